/*
 * Splits the shared front-end options into the engine's configuration and the game's install
 * options.
 */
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

game::InstallOptions AppOptions::ToInstallOptions(uint64_t engineSeed) const {
  game::InstallOptions install;
  install.debugPanel = debugPanel;
  // Naming a log file is enough to keep the log, even without verbose.
  install.keepLog = verbose || !logFile.empty();
  install.ads.enabled = ads;
  install.ads.profileFile = adsProfile;
  install.ads.remoteConfigFile = remoteConfig;
  // The engine's seed, not the option, which may be empty.
  install.ads.seed = engineSeed;
  install.priceScale = priceScale;
  install.levelFiles = levelFiles;
  return install;
}

}  // namespace app
