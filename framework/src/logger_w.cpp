/*
 * Creates the logger once by double-checked locking, so later calls take no lock.
 */
#include "framework/logger_w.h"

std::atomic<LoggerW*> LoggerW::instance{nullptr};
std::mutex LoggerW::obj;

LoggerW* LoggerW::INSTANCE() {
  if (LoggerW* existing = instance.load(std::memory_order_acquire)) return existing;
  std::lock_guard<std::mutex> guard(obj);
  LoggerW* current = instance.load(std::memory_order_relaxed);
  if (current == nullptr) {
    current = new LoggerW();
    // Pairs with the acquire load above: a thread that sees the pointer also sees the constructed
    // logger.
    instance.store(current, std::memory_order_release);
  }
  return current;
}
