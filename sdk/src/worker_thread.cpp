/*
 * Runs posted jobs one at a time, in posting order, on one background thread, or at once on the
 * caller's thread when STACKYARD_SINGLE_THREAD is defined. Post queues under lock_ and signals
 * wake_; Loop signals it again after each job, which is what Drain waits for. Destruction lets a
 * running job finish but leaves queued ones unrun.
 */
#include "sdk/worker_thread.h"

#include <utility>

namespace sdk {

#ifdef STACKYARD_SINGLE_THREAD

WorkerThread::WorkerThread() = default;
WorkerThread::~WorkerThread() = default;
void WorkerThread::Post(std::function<void()> job) {
  if (job) job();
}
void WorkerThread::RunAndWait(std::function<void()> job) { Post(std::move(job)); }
void WorkerThread::Drain() {}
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

void WorkerThread::Post(std::function<void()> job) {
  if (!job) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back(std::move(job));
  }
  // Loop and Drain wait on the same condition variable, so notify_one could wake a Drain and leave
  // the job lying.
  wake_.notify_all();
}

void WorkerThread::RunAndWait(std::function<void()> job) {
  Post(std::move(job));
  Drain();
}

void WorkerThread::Drain() {
  std::unique_lock<std::mutex> guard(lock_);
  wake_.wait(guard, [this] { return jobs_.empty() && !running_; });
}

std::thread::id WorkerThread::id() const { return thread_.get_id(); }

void WorkerThread::Loop() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    wake_.wait(guard, [this] { return quit_ || !jobs_.empty(); });
    if (quit_) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set under the same lock as the pop, so Drain cannot take the emptied queue for finished
    // work.
    running_ = true;
    // The job runs unlocked: it may log, take other locks or post another job.
    guard.unlock();
    job();
    guard.lock();
    running_ = false;
    wake_.notify_all();
  }
}

#endif

}  // namespace sdk
