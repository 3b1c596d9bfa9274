#pragma once
// `stackyard check-level FILE`: every problem of a level file with its JSON path (the game's own
// reader, then the designer's checks of gameplay/level_checker.h); a good file is then played by
// the bot headless from its start, and its pacing is held against the band the file names.
#include <CLI/CLI.hpp>

#include <string>

#include "app_options.h"

namespace app {

class CheckLevelCommand {
 public:
  static constexpr int kGood = 0;
  static constexpr int kBadFile = 2;
  static constexpr int kOutsideBand = 4;  // also a level the bot could not finish

  explicit CheckLevelCommand(CLI::App& cli);

  bool parsed() const { return command_->parsed(); }
  // `options` are the global ones (the seed; the data folder is a scratch one of its own).
  int Run(const AppOptions& options);

 private:
  CLI::App* command_ = nullptr;
  std::string file_;
  bool noPlay_ = false;
  float frameTime_ = 1.0f / 60.0f;
};

}  // namespace app
