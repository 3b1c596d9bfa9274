// The web has no GL loader: WebGL2 is OpenGL ES 3.0, whose header declares every function the
// renderer calls. See stackyard_web_compat.h.
#pragma once
#include <GLES3/gl3.h>

// Desktop GL's double-precision depth clear; GLES has the float one only.
inline void glClearDepth(double depth) { glClearDepthf(static_cast<GLfloat>(depth)); }
