#pragma once
// The engine's log: one on/off switch, a replaceable sink, levels info / warning / error.
// Every line may name the layer that wrote it ("[ads] [info] 30_3"): the call's source file is
// taken at the call site (LogFormat) and the program's layer table, if any, names it. Lines
// keep their texts unchanged after the two tags, and the sink gets the bare text.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// A format string checked at compile time, with the source file of the call that gave it.
template <class... A>
struct LogFormat {
  template <class S, class = std::enable_if_t<std::is_convertible_v<const S&, std::string_view>>>
  FMT_CONSTEVAL LogFormat(const S& s, const char* callFile = __builtin_FILE()) : format(s), file(callFile) {}
  fmt::format_string<A...> format;
  const char* file;
};
template <class... A>
using LogFormatFor = LogFormat<std::type_identity_t<A>...>;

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
  // Names the layer of a line from the source file that wrote it ("" for none); nullptr (the
  // default) writes no layer tag. The program sets it once, before it logs from other threads.
  using LayerOf = std::string_view (*)(std::string_view sourceFile);
  static void SetLayerOf(LayerOf layerOf);

  // Thread-safe. Default output: standard error, prefixed "[info] ", "[warning] ", "[error] ",
  // and before that the layer's tag ("[save] ") when the layer table names `sourceFile`'s.
  // An info line is dropped while the switch is off.
  static void Write(LogLevel level, std::string_view text, const char* sourceFile = __builtin_FILE());

  template <class... A>
  static void Info(LogFormatFor<A...> f, A&&... a) {
    if (Enabled()) Write(LogLevel::Info, fmt::format(f.format, std::forward<A>(a)...), f.file);
  }
  template <class... A>
  static void Warning(LogFormatFor<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f.format, std::forward<A>(a)...), f.file);
  }
  template <class... A>
  static void Error(LogFormatFor<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f.format, std::forward<A>(a)...), f.file);
  }
};

}  // namespace eng
