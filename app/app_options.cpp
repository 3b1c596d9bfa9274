#include "app_options.h"

namespace app {

eng::EngineConfig AppOptions::ToEngineConfig(bool headless) const {
  eng::EngineConfig config;
  config.dataDir = dataDir;
  if (seed) config.seed = *seed;
  config.headless = headless;
#ifdef NDEBUG
  config.debugBuild = false;
#else
  config.debugBuild = true;
#endif
  return config;
}

}  // namespace app
