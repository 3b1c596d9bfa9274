#pragma once
// The one seam through which the SDK stand-ins use a thread of their own. Jobs run on the worker
// one at a time, in the order they were handed in:
// - Post hands a job over and returns at once: it runs beside the caller, at whatever moment the
//   worker gets to it (the network's "any-moment" reward delivery, as a real SDK's thread).
// - RunAndWait returns when its job (and every job before it) has run, so the job's effects land
//   at a fixed point of the caller's frame (the headless run stays deterministic) while the job
//   itself really runs on another thread.
// - Drain waits until nothing is queued or running: whoever owns what the jobs touch calls it
//   before changing or freeing that.
// Jobs still queued when the worker is destroyed are dropped. Built with STACKYARD_SINGLE_THREAD
// (the web), every job runs in place.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sdk {

class WorkerThread {
 public:
  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> job);
  void RunAndWait(std::function<void()> job);
  void Drain();
  // The worker's id (the caller's own when single-threaded).
  std::thread::id id() const;

 private:
  void Loop();
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
  bool quit_ = false;
#ifndef STACKYARD_SINGLE_THREAD
  std::thread thread_;
#endif
};

}  // namespace sdk
