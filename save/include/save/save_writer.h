#pragma once
// Writes save files beside the game: the frame that saves hands over the record's text and goes
// on, and a thread of the writer's own replaces the file atomically (eng::WriteTextFileAtomic:
// a temporary file flushed to the disk, renamed over the old one, the folder flushed), so that
// no frame waits for the disk, which takes about a millisecond a save. A kill at any moment
// still leaves the old file or the new one.
//
// Writes run one at a time in the order they were handed over, each of them (none is skipped for
// a newer one: every save is counted as written or failed, as the player's figures show). A
// failed write logs its warning from the writer's thread and keeps no temporary file.
// Finish() waits until every write handed over has ended: whoever reads, moves or deletes a save
// file, or lets the process go (quit, pause), calls it first. The writer finishes its writes
// when it is destroyed at exit.
//
// Built with STACKYARD_SINGLE_THREAD (the web), Write writes in place before it returns.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class SaveWriter {
 public:
  struct Figures {
    int64_t written = 0;
    int64_t failed = 0;
  };

  // The process's writer; its thread starts with the first write.
  static SaveWriter& Get();

  SaveWriter() = default;
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void Write(std::string path, std::string text);
  void Finish();
  // The writes ended so far, without waiting for those under way.
  Figures Ended() const;
  // Ends what was handed over, then counts from zero.
  void ResetFigures();

 private:
  struct Job {
    std::string path;
    std::string text;
  };

  mutable std::mutex mutex_;
  std::condition_variable wake_;   // a job came, or the writer goes
  std::condition_variable ended_;  // a job ended
  std::deque<Job> jobs_;
  bool writing_ = false;
  Figures figures_;
#ifndef STACKYARD_SINGLE_THREAD
  void Loop();
  bool quit_ = false;
  std::thread thread_;
#endif
};
