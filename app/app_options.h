#pragma once
// Options every front-end shares (the global command-line options).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"

namespace app {

struct AppOptions {
  std::string dataDir;            // empty: $STACKYARD_DATA_DIR, else the per-user default
  std::optional<uint64_t> seed;   // empty: the engine's default seed
  std::string logFile;            // empty: log to stderr only
  bool ads = true;                // the ads layer on the simulated ad network
  std::string adsProfile;         // the network's profile; empty: assets/ads_profile.json
  std::string remoteConfig;       // remote configuration values read at start; empty: none
  bool verbose = false;           // keep the log on in a release build too
  bool debugPanel = false;        // the debug panel's opening button in a release build too
  float priceScale = 1.0f;        // every price of every level multiplied by this
  std::vector<std::string> levelFiles;  // designer's level files played in place of the shipped ones

  eng::EngineConfig ToEngineConfig(bool headless) const;
  // What every front-end passes to game::Install from these options; `seed` is the engine's.
  game::InstallOptions ToInstallOptions(uint64_t seed) const;
};

}  // namespace app
