#pragma once
// Private to the game library: the service objects every first scene holds, and the boot scene's
// builder.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads/ads_layer.h"
#include "engine/scene.h"
#include "game/game.h"
#include "screens/boot_file.h"

class DebugManager;
class MAXAdsManager;

namespace game {

// The ads layer's start-up, read and checked before any scene exists.
struct PreparedAds {
  bool enabled = true;
  AdsLayer::Options layer;
  std::optional<std::map<std::string, std::string>> remoteConfig;
};
// Nothing and *error when the profile or the remote configuration cannot be read.
std::optional<PreparedAds> PrepareAds(const AdsOptions& options, std::string* error);
// The ads layer's persistent objects in the active scene (nothing but a fresh network when off),
// the manager with the boot scene's values for it. The manager, or nullptr with ads off.
MAXAdsManager* StartAds(const PreparedAds& ads, const AdsManagerSettings& manager);

// Creates the service layers' persistent objects in the active scene, with the boot file's
// settings (secrets from the environment, see boot_file.h). debugPanel: the opening button shows
// in a release build too.
// The debug panel, which takes the ads manager's clock reports.
DebugManager* StartServices(const BootDef& def, bool debugPanel);

// `first` with the service objects created before its own objects: the ads layer first, then
// the others.
eng::SceneBuilder WithServices(eng::SceneBuilder first, std::shared_ptr<const BootDef> def, PreparedAds ads,
                               bool debugPanel);

// The boot scene: the loading screen, which hands over to the game scene (build index 1) after
// the start-up delay; with skipBoot the hand-over is at once.
eng::SceneBuilder BootScene(std::shared_ptr<const BootDef> def, bool skipBoot);

}  // namespace game
