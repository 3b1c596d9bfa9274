#pragma once
// The one seam through which the SDK stand-ins use a thread of their own. RunAndWait hands a
// job to the worker and returns when it has run, so a job's effects land at a fixed point of
// the caller's frame (the headless run stays deterministic) while the job itself really runs
// on another thread. Built with STACKYARD_SINGLE_THREAD (the web), it runs the job in place.
#include <condition_variable>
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

  void RunAndWait(std::function<void()> job);
  // The worker's id (the caller's own when single-threaded).
  std::thread::id id() const;

 private:
  void Loop();
  std::mutex lock_;
  std::condition_variable wake_;
  std::function<void()> job_;
  bool done_ = false;
  bool quit_ = false;
#ifndef STACKYARD_SINGLE_THREAD
  std::thread thread_;
#endif
};

}  // namespace sdk
