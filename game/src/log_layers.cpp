#include "log_layers.h"

#include <array>
#include <utility>

namespace game {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Files that speak for a layer other than their folder's: the publisher's reports sit among the
// analytics and the engine, the boot scene's set-up among the screens, and the platform
// stand-ins in sdk/ belong to the layer they stand in for.
constexpr std::array kByFile = {
    Pair{"vixo_ga_manager", "publisher"}, Pair{"java_classes", "publisher"}, Pair{"java_bridge", "java"},
    Pair{"game_init", "boot"},            Pair{"boot_file", "boot"},         Pair{"loading_progress", "boot"},
    Pair{"ad_network", "ads"},            Pair{"ad_profile", "ads"},         Pair{"worker_thread", "ads"},
    Pair{"game_analytics", "analytics"},  Pair{"ga_validator", "analytics"},
};

// The library folder (the one holding src/ or include/) and its layer.
constexpr std::array kByFolder = {
    Pair{"ads", "ads"},           Pair{"base", "ads"},       Pair{"analytics", "analytics"}, Pair{"save", "save"},
    Pair{"screens", "screens"},   Pair{"gameplay", "gameplay"}, Pair{"framework", "framework"},
    Pair{"engine", "engine"},     Pair{"game", "game"},       Pair{"sdk", "sdk"},
    Pair{"app", "app"},           Pair{"bot", "bot"},        Pair{"render", "render"},
    Pair{"web", "web"},
};

std::string_view Stem(std::string_view file) {
  const size_t slash = file.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  return name.substr(0, name.find('.'));
}

// "…/ads/base/src/x.cpp" -> "base"; "…/framework/include/framework/x.h" -> "framework";
// "…/app/bot/bot.cpp" (no src/) -> "bot".
std::string_view Folder(std::string_view file) {
  size_t end = std::string_view::npos;
  for (std::string_view mark : {"/src/", "/include/"})
    if (size_t at = file.rfind(mark); at != std::string_view::npos && (end == std::string_view::npos || at > end))
      end = at;
  if (end == std::string_view::npos) end = file.find_last_of('/');
  if (end == std::string_view::npos) return {};
  const std::string_view before = file.substr(0, end);
  const size_t start = before.find_last_of('/');
  return start == std::string_view::npos ? before : before.substr(start + 1);
}

}  // namespace

std::string_view LogLayerOf(std::string_view sourceFile) {
  const std::string_view stem = Stem(sourceFile);
  for (const auto& [file, layer] : kByFile)
    if (stem == file) return layer;
  const std::string_view folder = Folder(sourceFile);
  for (const auto& [name, layer] : kByFolder)
    if (folder == name) return layer;
  return {};
}

}  // namespace game
