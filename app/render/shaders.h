#pragma once
// The GLSL sources of the renderer, without their version line (ShaderProgram adds it). They
// keep to what GLSL 3.30 core and GLSL ES 3.00 both accept.
namespace app::render::shaders {

// Lit, instanced meshes: per vertex the unit mesh's position and normal (slots 0, 1); per
// instance the three rows of its model matrix (2-4) and its colour (5).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The ground: a paved yard with soft grout lines, lit like the meshes, fading into the sky.
extern const char* const kGroundVertex;
extern const char* const kGroundFragment;
// Ground marks (see-through quads: zones): a rounded box, its rim solid and its inside lighter.
extern const char* const kMarkFragment;
// Blob shadows: instanced unit quads, dark in the middle, soft at the rim.
extern const char* const kShadowFragment;
// The overlay's triangles from Dear ImGui: position, texture coordinate, colour; the font
// atlas holds coverage in its red channel.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace app::render::shaders
