#pragma once
#include <string_view>

// Tag names the framework looks objects up by.
struct Tags {
  static constexpr std::string_view MainCamera = "MainCamera";
};
