/*
 * Draws ImGui's draw data with OpenGL. Init builds the shader program and one vertex array with
 * its two buffers, UploadFont makes the font texture, and Render streams each draw list into those
 * buffers and draws it command by command. Init has to succeed before Render, and the GL context
 * must be current for all of them, the destructor included.
 */
#include "render/draw_data_renderer.h"

#include <imgui.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>
#include <cstdint>

#include "render/shaders.h"

namespace app::render {

DrawDataRenderer::~DrawDataRenderer() {
  if (font_) glDeleteTextures(1, &font_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool DrawDataRenderer::Init(std::string* error) {
  // Built first, so a shader failure returns before any buffer or vertex array has been generated.
  if (!program_.Build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, error)) return false;
  projection_ = program_.Uniform("uProjection");
  texture_ = program_.Uniform("uTexture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array records this binding, so Render gets the index buffer back by binding the
  // array. The GL_ARRAY_BUFFER binding is not recorded, which is why Render binds that one itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Normalized: colour bytes 0 to 255 reach the shader as 0.0 to 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  return true;
}

GLuint DrawDataRenderer::UploadFont(const unsigned char* pixels, int width, int height) {
  // A later upload reuses the same texture name, so ids handed out earlier stay valid.
  if (!font_) glGenTextures(1, &font_);
  glBindTexture(GL_TEXTURE_2D, font_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are packed one byte per pixel. With GL's default alignment of 4, a width of 510 would be
  // read as 512 bytes per row and the image would shear; the default is restored afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return font_;
}

void DrawDataRenderer::Render(const ImDrawData* data, int framebufferWidth, int framebufferHeight) {
  if (!data || data->CmdListsCount == 0 || framebufferWidth <= 0 || framebufferHeight <= 0) return;

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, framebufferWidth, framebufferHeight);

  const ImVec2 pos = data->DisplayPos;
  const ImVec2 size = data->DisplaySize;
  // ImGui's y runs down from the top.
  const glm::mat4 projection = glm::ortho(pos.x, pos.x + size.x, pos.y + size.y, pos.y);
  program_.Use();
  program_.Set(projection_, projection);
  program_.Set(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);

  // Framebuffer pixels per ImGui unit, 2 for a 540-wide display on a 1080-wide framebuffer. Only
  // the scissor needs it; the projection covers the vertices.
  const float sx = static_cast<float>(framebufferWidth) / size.x;
  const float sy = static_cast<float>(framebufferHeight) / size.y;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const float x0 = (cmd.ClipRect.x - pos.x) * sx, y0 = (cmd.ClipRect.y - pos.y) * sy;
      const float x1 = (cmd.ClipRect.z - pos.x) * sx, y1 = (cmd.ClipRect.w - pos.y) * sy;
      // Also keeps negative sizes from glScissor, which would reject them with an error.
      if (x1 <= x0 || y1 <= y0) continue;
      // GL measures the scissor from the bottom left, so the lower edge is flipped: a clip from y
      // 100 to 300 in a 960-high framebuffer starts at 660 and is 200 high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebufferHeight) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.GetTexID())));
      const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
      const auto* indices = reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx));
#ifdef __EMSCRIPTEN__
      // No vertex offsets on WebGL2 (the overlay does not ask ImGui for them there).
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType, indices);
#else
      // VtxOffset is added to every index, so 16-bit indices can reach past the first 65,536
      // vertices of a list.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType, indices,
                               static_cast<GLint>(cmd.VtxOffset));
#endif
    }
  }
  // A scissor left on would also clip later clears. Blending stays on, and culling and depth
  // testing stay off, so whatever draws next has to set its own state.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace app::render
