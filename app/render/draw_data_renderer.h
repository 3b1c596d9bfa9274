#pragma once
// Draws Dear ImGui's triangles (the overlay) with our own small GL program, so the overlay
// needs no second GL loader and keeps to what OpenGL ES 3 offers (plus base vertices).
#include <epoxy/gl.h>

#include <string>

#include "render/shader_program.h"

struct ImDrawData;

namespace app::render {

class DrawDataRenderer {
 public:
  DrawDataRenderer() = default;
  ~DrawDataRenderer();
  DrawDataRenderer(const DrawDataRenderer&) = delete;
  DrawDataRenderer& operator=(const DrawDataRenderer&) = delete;

  bool Init(std::string* error);
  // Uploads a coverage-only font atlas; returns the texture for ImGui's TexID.
  GLuint UploadFont(const unsigned char* pixels, int width, int height);
  // Draws into the current framebuffer of the given pixel size; leaves blending on, depth off.
  void Render(const ImDrawData* data, int framebufferWidth, int framebufferHeight);

 private:
  ShaderProgram program_;
  GLint projection_ = -1;
  GLint texture_ = -1;
  GLuint vao_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLuint font_ = 0;
};

}  // namespace app::render
