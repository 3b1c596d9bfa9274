#pragma once
// Options every front-end shares (the global command-line options).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace app {

struct AppOptions {
  std::string dataDir;            // empty: $STACKYARD_DATA_DIR, else the per-user default
  std::optional<uint64_t> seed;   // empty: the engine's default seed
  std::string logFile;            // empty: log to stderr only

  eng::EngineConfig ToEngineConfig(bool headless) const;
};

}  // namespace app
