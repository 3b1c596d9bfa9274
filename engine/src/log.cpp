#include "engine/log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace eng {
namespace {

// One mutex serialises every line, so an SDK worker thread can log while the main thread does,
// and a test sink sees whole lines without a lock of its own.
struct LogState {
  std::mutex mutex;
  std::atomic<bool> enabled{true};
  Log::Sink sink;
  std::FILE* file = nullptr;
  std::atomic<Log::LayerOf> layerOf{nullptr};
};

LogState& TheLogState() {
  // Never destroyed: objects with static storage may still log while the process exits.
  static LogState* state = new LogState;
  return *state;
}

std::string_view Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "[info] ";
}

void WriteLine(std::FILE* out, LogLevel level, std::string_view layer, std::string_view text) {
  std::string line;
  line.reserve(text.size() + layer.size() + 16);
  if (!layer.empty()) {
    line.push_back('[');
    line.append(layer);
    line.append("] ");
  }
  line.append(Prefix(level));
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

// A sink that logs from inside itself would otherwise deadlock on the mutex.
thread_local bool tInsideWrite = false;

}  // namespace

void Log::SetEnabled(bool enabled) { TheLogState().enabled.store(enabled, std::memory_order_relaxed); }

bool Log::Enabled() { return TheLogState().enabled.load(std::memory_order_relaxed); }

void Log::SetSink(Sink sink) {
  LogState& s = TheLogState();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

void Log::SetLayerOf(LayerOf layerOf) { TheLogState().layerOf.store(layerOf, std::memory_order_release); }

bool Log::SetFile(const std::string& path) {
  LogState& s = TheLogState();
  std::FILE* opened = nullptr;
  if (!path.empty()) {
    opened = std::fopen(path.c_str(), "a");
    if (!opened) {
      const int err = errno;
      Warning("cannot open log file \"{}\": {}", path, std::strerror(err));
      return false;
    }
  }
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = opened;
  return true;
}

void Log::Write(LogLevel level, std::string_view text, const char* sourceFile) {
  LogState& s = TheLogState();
  if (level == LogLevel::Info && !s.enabled.load(std::memory_order_relaxed)) return;
  const LayerOf layerOf = s.layerOf.load(std::memory_order_acquire);
  const std::string_view layer = layerOf && sourceFile ? layerOf(sourceFile) : std::string_view{};
  if (tInsideWrite) {
    WriteLine(stderr, level, layer, text);
    return;
  }
  std::lock_guard lock(s.mutex);
  struct Reentry {
    Reentry() { tInsideWrite = true; }
    ~Reentry() { tInsideWrite = false; }
  } reentry;
  if (s.file) WriteLine(s.file, level, layer, text);
  if (s.sink) {
    s.sink(level, text);
  } else {
    WriteLine(stderr, level, layer, text);
  }
}

}  // namespace eng
