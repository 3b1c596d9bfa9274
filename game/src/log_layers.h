#pragma once
// The layer each log line names ("[ads] [info] 30_3"), found from the source file that wrote it.
#include <string_view>

namespace game {

// "ads", "analytics", "publisher", "save", "boot" … for a file of this game's sources; "" for
// any other. The engine's log calls it for every line once it is installed (Install does).
std::string_view LogLayerOf(std::string_view sourceFile);

}  // namespace game
