#pragma once
// The size of the game window, as the command line gives it ("540x960"). Apart from the window
// front-end so that the launcher can check the option without loading the window stack.
#include <optional>
#include <string_view>

namespace app {

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;

  // "540x960" -> {540, 960}; anything else (or a side outside 1..16384) -> empty.
  static std::optional<WindowSize> Parse(std::string_view text);
};

}  // namespace app
