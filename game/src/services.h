#pragma once
// Private to the game library: the service objects every first scene holds, and the boot scene's
// builder.
#include <memory>

#include "engine/scene.h"
#include "screens/boot_file.h"

namespace game {

// Creates the service layers' persistent objects in the active scene, with the boot file's
// settings (secrets from the environment, see boot_file.h). debugPanel: the opening button shows
// in a release build too.
void StartServices(const BootDef& def, bool debugPanel);

// `first` with the service objects created before its own objects.
eng::SceneBuilder WithServices(eng::SceneBuilder first, std::shared_ptr<const BootDef> def, bool debugPanel);

// The boot scene: the loading screen, which hands over to the game scene (build index 1) after
// the start-up delay; with skipBoot the hand-over is at once.
eng::SceneBuilder BootScene(std::shared_ptr<const BootDef> def, bool skipBoot);

}  // namespace game
