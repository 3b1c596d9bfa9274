#pragma once
// Process-wide logger with one on/off switch, on top of the engine log's own switch: a message is
// written only while both are on.
#include <atomic>
#include <mutex>
#include <string_view>

#include "engine/log.h"

class LoggerW {
 public:
  // The single instance, made on first use (by any thread) and kept until the process ends.
  static LoggerW* INSTANCE();

  // Writes the message's text form as an info line while the switch is on; the line's layer is
  // the caller's (eng::Log's layer tag).
  template <class M>
  void DebugLog(const M& message, const char* callFile = __builtin_FILE()) {
    if (open.load(std::memory_order_relaxed) && eng::Log::Enabled())
      eng::Log::Write(eng::LogLevel::Info, fmt::format("{}", message), callFile);
  }
  void OpenLogger() { open.store(true, std::memory_order_relaxed); }
  void CloseLogger() { open.store(false, std::memory_order_relaxed); }

  template <class M>
  static void Log(const M& message, const char* callFile = __builtin_FILE()) {
    INSTANCE()->DebugLog(message, callFile);
  }
  static void Open() { INSTANCE()->OpenLogger(); }
  static void Close() { INSTANCE()->CloseLogger(); }

  // The switch: atomic, because it is read and written from any thread without the lock.
  std::atomic<bool> open{true};

 private:
  LoggerW() = default;

  static std::atomic<LoggerW*> instance;
  // Guards the creation only.
  static std::mutex obj;
};
