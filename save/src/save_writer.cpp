/*
 * Queues file writes and carries them out one by one on a background thread. Write adds a job and
 * wakes Loop, which signals ended_ after each one for Finish and ResetFigures; mutex_ guards the
 * state they share.
 */
#include "save/save_writer.h"

#include <utility>

#include "engine/text_file.h"

SaveWriter& SaveWriter::Get() {
  // Destroyed at exit after main returns, finishing what it was handed.
  static SaveWriter writer;
  return writer;
}

SaveWriter::~SaveWriter() {
#ifndef STACKYARD_SINGLE_THREAD
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
#endif
}

void SaveWriter::Write(std::string path, std::string text) {
#ifdef STACKYARD_SINGLE_THREAD
  const bool ok = eng::WriteTextFileAtomic(path, text);
  ++(ok ? figures_.written : figures_.failed);
#else
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(path), std::move(text)});
    // Started under the lock, so two first calls cannot both start a thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  wake_.notify_one();
#endif
}

void SaveWriter::Finish() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

SaveWriter::Figures SaveWriter::Ended() const {
  std::lock_guard lock(mutex_);
  return figures_;
}

void SaveWriter::ResetFigures() {
  std::unique_lock lock(mutex_);
  // Waiting and zeroing share one lock, so no write can end in between.
  ended_.wait(lock, [this] { return jobs_.empty() && !writing_; });
  figures_ = Figures{};
}

#ifndef STACKYARD_SINGLE_THREAD
void SaveWriter::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // What was handed over before the writer goes is written too: a save is never dropped.
    wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
    // With quit_ set and two jobs queued, both are written before this returns.
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set before unlocking; otherwise Finish could see an empty queue and return mid-write.
    writing_ = true;
    lock.unlock();
    const bool ok = eng::WriteTextFileAtomic(job.path, job.text);
    lock.lock();
    ++(ok ? figures_.written : figures_.failed);
    writing_ = false;
    ended_.notify_all();
  }
}
#endif
