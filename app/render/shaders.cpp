/*
 * Holds the GLSL bodies for the lit scene, the see-through quads on the ground and the overlay.
 * The mesh and ground vertex stages share one lighting block, pasted in front of each, and leave
 * little work for the pixels. The mark and shadow sources are fragment stages only: their inputs,
 * vColor and vLocal, match what the mesh vertex stage puts out. A change to such a name or type
 * has to be made in every stage that shares it, or the program no longer links.
 */
#include "render/shaders.h"

namespace app::render::shaders {

// Shared lighting: a warm sun, a sky-to-ground ambient and distance fog towards the sky colour,
// all worked out per vertex: faces are flat or gently curved, and a software rasteriser then
// spends almost nothing per pixel. Colours are given as they should look on the screen; the
// light is worked out on their linear values (a gamma of 2, close to sRGB: squares going in,
// square roots coming out, which also split over products so the ground can multiply encoded
// values). The default framebuffer is not sRGB-aware.
#define STACKYARD_LIGHTING                                                         \
  "uniform vec3 uLightDirection;\n"                                                \
  "uniform vec3 uSunColor;\n"                                                      \
  "uniform vec3 uSkyAmbient;\n"                                                    \
  "uniform vec3 uGroundAmbient;\n"                                                 \
  "uniform vec3 uEye;\n"                                                           \
  "uniform vec2 uFogRange;\n"                                                      \
  "vec3 Light(vec3 n) {\n"                                                         \
  "  float diffuse = max(dot(n, uLightDirection), 0.0);\n"                         \
  "  return mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * diffuse;\n" \
  "}\n"                                                                            \
  "float Fog(vec3 world) {\n"                                                      \
  "  float d = distance(world, uEye);\n"                                           \
  "  return clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);\n"   \
  "}\n"                                                                            \
  "vec3 Encode(vec3 c) { return sqrt(clamp(c, 0.0, 1.0)); }\n"

// Each matrix row dotted with (position, 1) gives one world coordinate, so the constant fourth row
// is never sent. For a scale of (2, 1, 1) the cofactor matrix is diag(1, 2, 2): a normal along (1,
// 1, 0) turns to (1, 2, 0), away from the stretched axis, and normalize repairs its length. Fog is
// mixed in before Encode, so uFogColor has to be linear, unlike the ground's uFogEncoded. vLocal
// is taken before the instance's matrix, so it does not change with the instance's size.
const char* const kMeshVertex = STACKYARD_LIGHTING R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance: the three rows of its model matrix, then its colour.
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uFogColor;
out vec4 vColor;
out vec2 vLocal;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
  // The cofactor matrix carries normals through non-uniform scales without an inverse.
  vec3 c0 = vec3(aRow0.x, aRow1.x, aRow2.x);
  vec3 c1 = vec3(aRow0.y, aRow1.y, aRow2.y);
  vec3 c2 = vec3(aRow0.z, aRow1.z, aRow2.z);
  vec3 n = normalize(mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * aNormal);
  vec3 lit = mix(aColor.rgb * aColor.rgb * Light(n), uFogColor, Fog(world));
  vColor = vec4(Encode(lit), aColor.a);
  vLocal = aPosition.xz;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Light, fog and encoding are already in the colour, so it is passed through as it is.
const char* const kMeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

const char* const kGroundVertex = STACKYARD_LIGHTING R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform float uExtent;
out vec3 vWorld;
out vec3 vLight;
out float vFog;
void main() {
  vec3 world = uCentre + vec3(aPosition.x * uExtent, 0.0, aPosition.z * uExtent);
  vWorld = world;
  vLight = Encode(Light(vec3(0.0, 1.0, 0.0)));
  vFog = Fog(world);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Tile, grout and fog colours come as shown on the screen (encoded).
const char* const kGroundFragment = R"(
uniform vec3 uTileA;
uniform vec3 uTileB;
uniform vec3 uGrout;
uniform vec3 uFogEncoded;
uniform float uTileSize;
in vec3 vWorld;
in vec3 vLight;
in float vFog;
out vec4 fragColor;
void main() {
  vec2 p = vWorld.xz / uTileSize;
  vec2 cell = floor(p);
  vec3 albedo = mix(uTileA, uTileB, mod(cell.x + cell.y, 2.0));
  // Grout lines a twentieth of a tile wide, smoothed over a pixel.
  vec2 f = abs(fract(p) - 0.5);
  float toEdge = 0.5 - max(f.x, f.y);
  float w = max(fwidth(p.x), fwidth(p.y));
  float line = 1.0 - smoothstep(0.025, 0.025 + w * 1.5, toEdge);
  albedo = mix(albedo, uGrout, line * 0.6);
  fragColor = vec4(mix(albedo * vLight, uFogEncoded, vFog), 1.0);
}
)";

const char* const kMarkFragment = R"(
in vec4 vColor;
in vec2 vLocal;
out vec4 fragColor;
void main() {
  // A rounded box over the quad: 0 on its rim, negative inside.
  vec2 q = abs(vLocal) * 2.0;
  const float radius = 0.22;
  vec2 b = vec2(1.0 - radius);
  float d = length(max(q - b, 0.0)) + min(max(q.x - b.x, q.y - b.y), 0.0) - radius;
  float aa = fwidth(d);
  float inside = 1.0 - smoothstep(-aa, 0.0, d);
  float rim = smoothstep(-0.09 - aa, -0.09, d);
  fragColor = vec4(vColor.rgb, vColor.a * inside * mix(0.55, 1.0, rim));
}
)";

// On a quad from -0.5 to 0.5, r is 1 halfway along an edge, so the shadow ends in an ellipse
// inside the quad and the corners stay clear. It is at full strength up to r = 0.25 and at half
// strength at r = 0.625. Only the alpha of the instance's colour counts; the tint is fixed.
const char* const kShadowFragment = R"(
in vec4 vColor;
in vec2 vLocal;
out vec4 fragColor;
void main() {
  float r = length(vLocal) * 2.0;
  float a = vColor.a * (1.0 - smoothstep(0.25, 1.0, r));
  fragColor = vec4(0.12, 0.10, 0.22, a);
}
)";

// No lighting and no Encode: overlay colours are passed on as given.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Coverage scales the alpha alone and the colour is not premultiplied, so blending has to weight
// the source by its alpha. Dear ImGui points solid shapes at a white texel of the atlas, which
// lets text and filled boxes share this shader.
const char* const kOverlayFragment = R"(
uniform sampler2D uTexture;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUV).r);
}
)";

#undef STACKYARD_LIGHTING

}  // namespace app::render::shaders
