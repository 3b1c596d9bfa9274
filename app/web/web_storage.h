#pragma once
// The browser's storage for the data directory. Emscripten's file system lives in memory; the
// folder is mounted on IndexedDB (IDBFS), filled from it once at start (asynchronously: the
// game starts when `ready()`), and copied back after every file the game writes, so that a tab
// closed at any moment keeps what the desktop build would have kept on disk. Copies never
// overlap: a write during a copy asks for one more copy when it ends.
#include <cstdint>
#include <string>

namespace app::web {

class WebStorage {
 public:
  // Mounts `dir` (created if missing) and starts loading it from IndexedDB.
  explicit WebStorage(std::string dir);
  ~WebStorage();
  WebStorage(const WebStorage&) = delete;
  WebStorage& operator=(const WebStorage&) = delete;

  const std::string& dir() const { return dir_; }
  // The first load has finished (well or not: a browser without IndexedDB plays from memory).
  bool ready() const { return ready_; }
  bool loadFailed() const { return loadFailed_; }
  // Copies of the folder to IndexedDB that have completed.
  uint64_t syncs() const { return syncs_; }
  // Asks for a copy to IndexedDB; the files written by then are in it when `syncs()` grows.
  void Sync();

  // From the page's script: a load or copy finished.
  void OnLoaded(bool ok);
  void OnSynced(bool ok);

 private:
  void StartSync();

  std::string dir_;
  bool ready_ = false;
  bool loadFailed_ = false;
  bool syncing_ = false;
  bool syncAgain_ = false;
  uint64_t syncs_ = 0;
};

}  // namespace app::web
