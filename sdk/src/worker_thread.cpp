/*
 * Runs jobs one at a time on its own thread while the caller waits. RunAndWait stores the job and
 * Loop picks it up, both signalling through wake_ under lock_. With STACKYARD_SINGLE_THREAD the
 * job runs on the caller's thread instead.
 */
#include "sdk/worker_thread.h"

#include <utility>

namespace sdk {

#ifdef STACKYARD_SINGLE_THREAD

WorkerThread::WorkerThread() = default;
WorkerThread::~WorkerThread() = default;
void WorkerThread::RunAndWait(std::function<void()> job) {
  if (job) job();
}
std::thread::id WorkerThread::id() const { return std::this_thread::get_id(); }
void WorkerThread::Loop() {}

#else

WorkerThread::WorkerThread() : thread_([this] { Loop(); }) {}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WorkerThread::RunAndWait(std::function<void()> job) {
  if (!job) return;
  std::unique_lock<std::mutex> guard(lock_);
  job_ = std::move(job);
  // Cleared before waiting, or the true left by the previous job would end the wait at once.
  done_ = false;
  wake_.notify_all();
  wake_.wait(guard, [this] { return done_; });
}

std::thread::id WorkerThread::id() const { return thread_.get_id(); }

void WorkerThread::Loop() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    wake_.wait(guard, [this] { return quit_ || job_; });
    if (quit_) return;
    std::function<void()> job = std::move(job_);
    // A moved-from function may still hold a target, and the loop would then run it again.
    job_ = nullptr;
    // The job runs unlocked: it may log or take other locks.
    guard.unlock();
    job();
    guard.lock();
    done_ = true;
    wake_.notify_all();
  }
}

#endif

}  // namespace sdk
