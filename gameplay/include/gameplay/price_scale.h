#pragma once
// A price scale over a whole level: every area's and node's price and the upgrade rows' base
// prices multiplied by one factor, the way a designer tries a dearer or cheaper economy without
// editing each price. Rounded to whole items; a price of at least one item stays at least one
// (a price of 0 is never paid), and a next-node price of 0 stays 0 (the node finishes with its
// last area).
#include "gameplay/level_def.h"

// The game's own bounds on the factor (the command line checks them too).
inline constexpr float kMinPriceScale = 0.01f;
inline constexpr float kMaxPriceScale = 100.0f;

void ScalePrices(LevelDef& def, float scale);
