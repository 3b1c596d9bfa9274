#pragma once
// The walking the bot shares with the hired helpers: a path around the level's walls to a
// place, with detours when stuck.
#include "gameplay/navigator.h"

namespace game {

using ::Navigator;

}  // namespace game
