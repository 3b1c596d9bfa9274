#pragma once
// The game as the front-ends, the bot and the benchmarks see it: the one door to the layers
// below (gameplay, screens, save, ads). A front-end owns a Session, which installs the game and
// advances it frame by frame; the bot reads the level through the session's LevelView and hears
// what happened from the frame's events. No header of the layers below passes through here.
#include "game/frame.h"
#include "game/level_view.h"
#include "game/session.h"
