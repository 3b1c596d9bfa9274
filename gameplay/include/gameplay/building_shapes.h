#pragma once
// Buildings described by kind instead of part by part: a level file says "a bakery, this big, in
// these colours" and gets a body, a roof and the kind's own features (a stall's striped awning,
// a bakery's chimney, a shop's sign board ...), all boxes and cylinders of the engine's meshes.
// The parts come out in the model's frame, standing on the ground, centred on the origin, with
// the front (door, sign, awning) facing +z, the way an area faces its walkway.
#include <glm/glm.hpp>

#include <optional>
#include <string_view>
#include <vector>

#include "gameplay/level_def.h"

enum class BuildingKind {
  Box,     // a plain block under a flat roof, a door and a name band
  Stall,   // a low counter under a striped awning on four posts
  Bakery,  // a block with a chimney on the roof and a shop window
  Shop,    // a block with a tall sign board over its front and a display window
  Tower,   // a tall block, a narrower top storey and a mast
  Hall,    // a block behind a row of columns under a stepped gable
  House,   // a home with a stepped roof, a door and two windows (scenery)
};

struct BuildingDef {
  BuildingKind kind = BuildingKind::Box;
  glm::vec3 size{4.0f, 3.0f, 3.0f};  // width (x), wall height (y), depth (z)
  glm::vec4 color{0.85f, 0.55f, 0.35f, 1.0f};      // walls
  glm::vec4 roofColor{0.35f, 0.30f, 0.30f, 1.0f};  // roof, chimney, mast
  glm::vec4 accentColor{0.97f, 0.97f, 0.92f, 1.0f};  // awning stripes, sign, columns
};

// The kind's name as a level file writes it ("Box", "Stall", ...), or nothing.
std::optional<BuildingKind> BuildingKindNamed(std::string_view name);
std::string_view BuildingKindName(BuildingKind kind);
// The list of kind names for error messages: "\"Box\", \"Stall\", ... or \"House\"".
std::string_view BuildingKindNames();

std::vector<ModelPartDef> BuildingParts(const BuildingDef& def);
