#pragma once
// The scenes of the game in build order. The front-ends install this list before entering the
// first scene, so the window and the headless run play the very same game.
#include <string>

namespace eng {
class Engine;
}

namespace app {

// Boot (index 0, the scene the app starts in), World 0, World 1, built from the level files
// with every subsystem's part of a level. False, with the one message naming the bad level file
// in *error, when a level file cannot be used; the boot scene alone is installed then.
bool InstallBuildList(eng::Engine& engine, std::string* error);
// The same, the message going to the log.
void InstallBuildList(eng::Engine& engine);

}  // namespace app
