#pragma once
// The log lines of a test: every line given to the log while a LogCapture lives, from any
// thread, with its level; optionally a log file as well. The log is switched on for the
// capture and left as it was found.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/text_file.h"

namespace stackyard_test {

class LogCapture {
 public:
  struct Line {
    eng::LogLevel level;
    std::string text;
  };

  // `file`, when given, is where the log is also appended (read back by FileText).
  explicit LogCapture(std::string file = {}) : file_(std::move(file)), wasEnabled_(eng::Log::Enabled()) {
    eng::Log::SetEnabled(true);
    if (!file_.empty()) eng::Log::SetFile(file_);
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    eng::Log::SetSink({});
    if (!file_.empty()) eng::Log::SetFile("");
    eng::Log::SetEnabled(wasEnabled_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The lines of one level.
  std::vector<Line> Lines(eng::LogLevel level) const {
    std::vector<Line> out;
    for (Line& l : lines())
      if (l.level == level) out.push_back(std::move(l));
    return out;
  }
  // Lines whose whole text is `text`.
  int Count(std::string_view text) const {
    int n = 0;
    for (const Line& l : lines()) n += l.text == text ? 1 : 0;
    return n;
  }
  size_t Count(eng::LogLevel level) const {
    size_t n = 0;
    for (const Line& l : lines()) n += l.level == level ? 1 : 0;
    return n;
  }
  // Whether some line holds `part`.
  bool Contains(std::string_view part) const {
    for (const Line& l : lines())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }
  std::string FileText() const { return file_.empty() ? std::string() : eng::ReadTextFile(file_).value_or(""); }

 private:
  std::string file_;
  bool wasEnabled_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace stackyard_test
