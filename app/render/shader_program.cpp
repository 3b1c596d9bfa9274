/*
 * Builds a GL program from two GLSL bodies and sets its uniforms. Build asks the context which
 * dialect it speaks, puts the matching preamble in front of both stages, compiles and links them,
 * and only then replaces the program it holds. A GL context must be current for this, and also
 * when an object that holds a program is destroyed. The setters write to whichever program is in
 * use, so Use has to come before them.
 */
#include "render/shader_program.h"

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace app::render {
namespace {

bool ContextIsEs() {
  // glGetString gives null when no context is current; that counts as desktop GL.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::string_view(version).find("OpenGL ES") != std::string_view::npos;
}

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length includes the closing zero, so 0 or 1 means an empty log. One zero byte is kept
  // even then, so the string built below always finds its end.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  return std::string(log.data());
}

GLuint Compile(GLenum stage, const std::string& preamble, std::string_view source, std::string* log) {
  GLuint shader = glCreateShader(stage);
  // The preamble is a string of its own in front, because GLSL wants #version before anything
  // else. Lengths are passed along since a string_view need not end in a zero.
  const char* parts[] = {preamble.c_str(), source.data()};
  const GLint lengths[] = {static_cast<GLint>(preamble.size()), static_cast<GLint>(source.size())};
  glShaderSource(shader, 2, parts, lengths);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  *log = InfoLog(shader, false);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

std::string ShaderProgram::Preamble(bool es) {
  if (es) return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
  return "#version 330 core\n";
}

bool ShaderProgram::Build(std::string_view name, std::string_view vertexSource,
                          std::string_view fragmentSource, std::string* error) {
  const std::string preamble = Preamble(ContextIsEs());
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, preamble, vertexSource, &log);
  if (!vs) {
    if (error) *error = fmt::format("shader '{}': vertex stage: {}", name, log);
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, preamble, fragmentSource, &log);
  if (!fs) {
    glDeleteShader(vs);
    if (error) *error = fmt::format("shader '{}': fragment stage: {}", name, log);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes away with its program, so this is
  // right whether the link worked or not.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = fmt::format("shader '{}': link: {}", name, InfoLog(program, true));
    glDeleteProgram(program);
    return false;
  }
  // The old program is dropped only after a good link: a failed rebuild leaves the previous one
  // usable.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return true;
}

void ShaderProgram::Set(GLint location, const glm::mat4& m) const {
  // No transpose: glm stores matrices column by column, as GL expects them.
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::Set(GLint location, const glm::vec3& v) const { glUniform3fv(location, 1, glm::value_ptr(v)); }
void ShaderProgram::Set(GLint location, const glm::vec4& v) const { glUniform4fv(location, 1, glm::value_ptr(v)); }
void ShaderProgram::Set(GLint location, float v) const { glUniform1f(location, v); }
void ShaderProgram::Set(GLint location, int v) const { glUniform1i(location, v); }

}  // namespace app::render
