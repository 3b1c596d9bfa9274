#pragma once
// Platform services of one engine: the private data directory, preferences, the random source,
// app and device facts, the screen size and the global audio pause. Game code reaches them
// through the facades (Prefs, Random, AppInfo, Screen, Audio); front-ends and tests may use
// this class directly through Engine::services().
#include <memory>
#include <optional>
#include <string>

#include "engine/app_info.h"
#include "engine/random.h"

namespace eng {

struct EngineConfig;
class PrefsStore;

class Services {
 public:
  explicit Services(const EngineConfig& config);
  // Writes pending preferences.
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // --- Data directory ---
  // Resolved and created on first use (a failure to create it is logged; the path is kept).
  const std::string& dataDir();
  // The first of: `configured`, $STACKYARD_DATA_DIR, $XDG_DATA_HOME/stackyard (an absolute
  // XDG_DATA_HOME only), $HOME/.local/share/stackyard (the home from the user database when
  // HOME is unset). Empty variables count as unset.
  static std::string ResolveDataDir(const std::string& configured);

  // --- Preferences ---
  // Loaded from the data directory on first use.
  PrefsStore& prefs();
  // Writes what is pending (the engine calls this at pause and quit). False if a write failed.
  bool Flush();

  // --- Random source (seeded from EngineConfig::seed) ---
  Pcg32& random() { return random_; }

  // --- App and device ---
  bool debugBuild() const { return debugBuild_; }
  const std::string& packageIdentifier() const { return packageIdentifier_; }
  DeviceType deviceType() const { return deviceType_; }
  void SetDeviceType(DeviceType type) { deviceType_ = type; }
  const std::string& deviceModel();
  void SetDeviceModel(std::string model) { deviceModel_ = std::move(model); }
  NetworkReachability reachability() const;
  void SetReachabilityOverride(std::optional<NetworkReachability> r) { reachability_ = r; }
  // What the network interfaces say, ignoring any override.
  static NetworkReachability ProbeReachability();

  // --- Screen ---
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);

  // --- Audio ---
  bool audioPaused() const { return audioPaused_; }
  void SetAudioPaused(bool paused) { audioPaused_ = paused; }

 private:
  std::string configuredDataDir_;
  std::optional<std::string> dataDir_;
  std::unique_ptr<PrefsStore> prefs_;
  Pcg32 random_;
  bool debugBuild_;
  std::string packageIdentifier_;
  DeviceType deviceType_;
  std::optional<std::string> deviceModel_;
  std::optional<NetworkReachability> reachability_;
  int screenWidth_ = 1;
  int screenHeight_ = 1;
  bool audioPaused_ = false;
};

}  // namespace eng
