#pragma once
// The few lines `make run` prints after a headless run (`sim --summary`) in place of the full
// report: how much was played, how far it got, where the save went and how to watch the game.
#include <string>

#include "headless_app.h"

namespace app {

// `dataDir` is the folder the run saved in; `binary` the path the user ran (for the hints).
std::string RunSummary(const SimReport& report, const std::string& dataDir, const std::string& binary);

}  // namespace app
