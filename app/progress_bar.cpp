#include "progress_bar.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>

namespace app {

namespace {

// The clock is read once per this many frames.
constexpr uint32_t kFramesPerClockRead = 64;
// A line that wrapped would leave rows behind, since a carriage return only reaches the start of
// the last one.
constexpr size_t kMaxColumns = 110;

std::string Bar(double fraction, int width) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  // Adding a half rounds to the nearest cell: 0.33 of 20 is 6.6, which gives 7 filled and 13
  // empty.
  const int filled = static_cast<int>(fraction * width + 0.5);
  return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '-') + "]";
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, bool enabled) : out_(out), enabled_(enabled && out != nullptr) {}

bool ProgressBar::StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool ProgressBar::Due() {
  if (!enabled_) return false;
  // Until something is drawn every call passes; after that 63 of 64 calls end here.
  if (++counter_ < kFramesPerClockRead && drawn_) return false;
  counter_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_ < kRedrawEvery) return false;
  last_ = now;
  return true;
}

std::string ProgressBar::Line(const ProgressStatus& s) {
  std::string line;
  if (s.targetTime > 0)
    // The run's own clock: under a full-screen ad game time stands still, and a bar of game time
    // would end short of its mark.
    line = fmt::format("{} {:7.1f}/{:.0f} s", Bar(s.runTime / s.targetTime, 20), s.runTime, s.targetTime);
  else
    line = fmt::format("{} {:7.1f} s  levels {}/{}",
                       Bar(s.purchasables > 0 ? static_cast<double>(s.bought) / s.purchasables : 0.0, 20), s.gameTime,
                       s.levelsDone, s.levelsWanted);
  if (!s.scene.empty()) line += fmt::format("  {}", s.scene);
  line += fmt::format("  money {}/{}  bought {}/{}", s.carried, s.carryLimit, s.bought, s.purchasables);
  if (!s.doing.empty()) line += "  " + s.doing;
  if (line.size() > kMaxColumns) line.resize(kMaxColumns);
  return line;
}

void ProgressBar::Draw(const ProgressStatus& status) {
  if (!enabled_) return;
  std::string line = Line(status);
  // Carriage return, the line, and clear what a longer previous line left behind.
  fmt::print(out_, "\r{}\x1b[K", line);
  std::fflush(out_);
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (!enabled_ || !drawn_) return;
  fmt::print(out_, "\n");
  std::fflush(out_);
  // A second Finish then prints nothing, and the next Due is true at once.
  drawn_ = false;
}

}  // namespace app
