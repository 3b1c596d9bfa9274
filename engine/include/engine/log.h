#pragma once
// The engine's log: one on/off switch, a replaceable sink, levels info / warning / error.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // The one switch for info lines (development builds turn it on, release builds off at boot).
  // Warnings and errors are written whatever the switch says: a save that fails or a file set
  // aside must never pass in silence. Tools that want no output at all set an empty-bodied sink.
  static void SetEnabled(bool enabled);
  static bool Enabled();
  // Replaces the standard-error output (tests capture lines here); an empty sink restores it.
  // The sink is called under the log's lock, one line at a time, from whichever thread logs.
  static void SetSink(Sink sink);
  // Appends every line ("[info] text") to this file as well, whatever the sink; empty closes
  // it. False, with a warning, when the file cannot be opened (the old one stays open).
  static bool SetFile(const std::string& path);

  // Thread-safe. Default output: standard error, prefixed "[info] ", "[warning] ", "[error] ".
  // An info line is dropped while the switch is off.
  static void Write(LogLevel level, std::string_view text);

  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    if (Enabled()) Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
  }
};

}  // namespace eng
