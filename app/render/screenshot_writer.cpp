/*
 * Turns the drawn frame into a PNG on disk in two steps: Capture reads the pixels back from GL,
 * and WritePng flips them, drops the alpha and writes the file. The second step makes no GL calls,
 * so it also works on a picture built in memory. Both return false on failure and fill the error
 * string only when the caller passed one.
 */
#include "render/screenshot_writer.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app::render {

bool ScreenshotWriter::Capture(const std::string& path, int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = fmt::format("cannot capture a {}x{} window", width, height);
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows must lie in the buffer without padding, because its size and the row arithmetic in
  // WritePng count on that. GL's default of 4 is put back afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return WritePng(path, width, height, rgba, error);
}

bool ScreenshotWriter::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                                std::string* error) {
  // The products are taken in size_t so that a large picture does not overflow int. A negative
  // size wraps here, but the test below rejects it before w or h is used.
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  if (width <= 0 || height <= 0 || rgba.size() < w * h * 4) {
    if (error) *error = fmt::format("{}: no picture of {}x{} pixels to write", path, width, height);
    return false;
  }
  // Top row first, alpha dropped: the window is opaque whatever blending left in it.
  std::vector<uint8_t> rgb(w * h * 3);
  for (size_t y = 0; y < h; ++y) {
    // With h = 3, picture row 0 comes from source row 2, the top of the window, and picture row 2
    // from source row 0.
    const uint8_t* src = rgba.data() + (h - 1 - y) * w * 4;
    uint8_t* dst = rgb.data() + y * w * 3;
    for (size_t x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  // Beside the target, so that the rename stays within one directory.
  const std::string temporary = path + ".tmp";
  if (!stbi_write_png(temporary.c_str(), width, height, 3, rgb.data(), width * 3)) {
    if (error) *error = fmt::format("{}: cannot be written", temporary);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (error) *error = fmt::format("{}: cannot be written: {}", path, std::strerror(errno));
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace app::render
