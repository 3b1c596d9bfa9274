/*
 * Mirrors one in-memory folder to IndexedDB through two asynchronous script calls, whose answers
 * come back through exported C functions and the `active` pointer to the object. The constructor
 * starts the load, and until it succeeds Sync does nothing. After that, Sync and OnSynced together
 * keep at most one copy running.
 */
#include "web/web_storage.h"

#include <emscripten.h>

#include "engine/log.h"

namespace app::web {
namespace {
WebStorage* active = nullptr;
}  // namespace

extern "C" {
// Called by the script below when IndexedDB answers.
EMSCRIPTEN_KEEPALIVE void stackyard_storage_loaded(int ok) {
  if (active) active->OnLoaded(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void stackyard_storage_synced(int ok) {
  if (active) active->OnSynced(ok != 0);
}
}

WebStorage::WebStorage(std::string dir) : dir_(std::move(dir)) {
  active = this;
  // clang-format off
  EM_ASM({
    const dir = UTF8ToString($0);
    try { FS.mkdirTree(dir); } catch (e) {}
    try {
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      console.warn("stackyard: no browser storage, saves last until the tab closes:", e);
      // Deferred, so this answer also arrives after the constructor has returned.
      setTimeout(() => Module._stackyard_storage_loaded(0), 0);
      return;
    }
    FS.syncfs(true, (err) => {
      if (err) console.warn("stackyard: cannot read the browser storage:", err);
      Module._stackyard_storage_loaded(err ? 0 : 1);
    });
  }, dir_.c_str());
  // clang-format on
}

WebStorage::~WebStorage() {
  // A newer instance may have taken over the pointer; answers arriving once it is null are
  // dropped.
  if (active == this) active = nullptr;
}

void WebStorage::OnLoaded(bool ok) {
  ready_ = true;
  loadFailed_ = !ok;
  if (!ok) eng::Log::Warning("the browser storage could not be read: saves last until the tab closes");
}

void WebStorage::Sync() {
  // Before the load has finished, a copy would overwrite the stored files with empty ones.
  if (!ready_ || loadFailed_) return;
  if (syncing_) {
    // Three calls during one copy still lead to a single further copy.
    syncAgain_ = true;
    return;
  }
  StartSync();
}

void WebStorage::StartSync() {
  syncing_ = true;
  syncAgain_ = false;
  EM_ASM({
    FS.syncfs(false, (err) => {
      if (err) console.warn("stackyard: cannot write the browser storage:", err);
      Module._stackyard_storage_synced(err ? 0 : 1);
    });
  });
}

void WebStorage::OnSynced(bool ok) {
  syncing_ = false;
  if (ok) ++syncs_;
  else eng::Log::Warning("the browser storage could not be written");
  // Runs after a failed copy too, but a failure alone is not retried.
  if (syncAgain_) StartSync();
}

}  // namespace app::web
