#pragma once
// The scenes of the game in build order. The front-ends install this list before entering the
// first scene, so the window and the headless run play the very same game.
namespace eng {
class Engine;
}

namespace app {

// Index 0 is the boot scene, the one the app starts in.
void InstallBuildList(eng::Engine& engine);

}  // namespace app
