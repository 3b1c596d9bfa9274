#pragma once
// PNG pictures of the window, as the player sees it (tests look at these).
#include <cstdint>
#include <string>
#include <vector>

namespace app::render {

class ScreenshotWriter {
 public:
  // Reads the colour of the current framebuffer (before the swap: the frame just drawn) and
  // writes it as an RGB PNG. On failure *error says why.
  static bool Capture(const std::string& path, int width, int height, std::string* error);

  // `rgba` holds height rows of width pixels, the bottom row first (as GL reads them). Written
  // through a temporary file and renamed, so a reader never sees half a picture.
  static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                       std::string* error);
};

}  // namespace app::render
