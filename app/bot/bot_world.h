#pragma once
// What the bot and the simulator's recorder see of the running level: the game's own read-only
// view (game.h), under the bot's names. Nothing the bot reads changes the game; it plays through
// the pointer.
#include "game/game.h"

namespace bot {

using BotWorld = game::LevelView;
using game::PayZone;
using game::Place;
using game::Purchasable;
using game::Source;

}  // namespace bot
