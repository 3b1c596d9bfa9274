#pragma once
#include <string_view>

// Tag names the framework looks objects up by.
struct Tags {
  static constexpr std::string_view MainCamera = "MainCamera";
  // A place the mission guide marks; the renderer points at it from the screen's edge when it is
  // out of view.
  static constexpr std::string_view GuideTarget = "GuideTarget";
  // A solid model (a building, a tree): the renderer sees through it while it stands between
  // the camera and the player.
  static constexpr std::string_view Building = "Building";
};
