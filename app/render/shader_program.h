#pragma once
// One linked GL program. Sources are written in the subset GLSL 3.30 core and GLSL ES 3.00
// share; the version line (and, for ES, the default precision) is prepended here, so the same
// text runs on the desktop and on phones.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace app::render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure *error names the stage and holds the driver's log.
  bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
             std::string* error);
  // The line that starts every shader on this context: "#version 330 core" on the desktop,
  // "#version 300 es" plus precision lines on OpenGL ES.
  static std::string Preamble(bool es);

  void Use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }
  // -1 for a uniform the driver optimised away; glUniform ignores -1.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  void Set(GLint location, const glm::mat4& m) const;
  void Set(GLint location, const glm::vec3& v) const;
  void Set(GLint location, const glm::vec4& v) const;
  void Set(GLint location, float v) const;
  void Set(GLint location, int v) const;

 private:
  GLuint id_ = 0;
};

}  // namespace app::render
