/*
 * Turns a building's kind, size and three colours into a flat list of coloured boxes and
 * cylinders, and maps kinds to and from their names. The origin is the middle of the footprint at
 * ground level: y runs up from 0, x is the width and the front wall faces +z. BuildingParts starts
 * most kinds from the shared walls, roof and door, then adds features placed as fractions of the
 * size plus fixed thicknesses. Nothing is kept between calls, so the result depends on the
 * definition alone.
 */
#include "gameplay/building_shapes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Door and glass colours are fixed; walls, roofs and accents take theirs from the definition.
constexpr glm::vec4 kDoor{0.30f, 0.22f, 0.15f, 1.0f};
constexpr glm::vec4 kGlass{0.62f, 0.80f, 0.92f, 1.0f};
// How far a front feature stands out of the wall, so it never fights the wall for depth.
constexpr float kProud = 0.06f;

// Both lookups scan this table. The count is explicit: an entry beyond 7 does not compile, while
// too few leave a blank pair at the end that an empty name would match.
constexpr std::array<std::pair<std::string_view, BuildingKind>, 7> kKinds{{{"Box", BuildingKind::Box},
                                                                          {"Stall", BuildingKind::Stall},
                                                                          {"Bakery", BuildingKind::Bakery},
                                                                          {"Shop", BuildingKind::Shop},
                                                                          {"Tower", BuildingKind::Tower},
                                                                          {"Hall", BuildingKind::Hall},
                                                                          {"House", BuildingKind::House}}};

ModelPartDef Part(eng::MeshShape shape, glm::vec3 centre, glm::vec3 size, glm::vec4 color) {
  ModelPartDef p;
  p.shape = shape;
  p.offset = centre;
  p.size = size;
  p.color = color;
  return p;
}

ModelPartDef Block(glm::vec3 centre, glm::vec3 size, glm::vec4 color) {
  return Part(eng::MeshShape::Box, centre, size, color);
}

// A door in the middle of the front wall, at most 1.4 high.
ModelPartDef Door(float w, float h, float d, float x = 0.0f) {
  const float dh = std::min(1.4f, 0.8f * h);
  // The centre lies half of kProud beyond the wall, so the back face touches the wall and the
  // front stands 0.06 out. A wall 3 wide and 1.5 high gets a door 0.9 by 1.2.
  return Block({x, dh * 0.5f, d * 0.5f + kProud * 0.5f}, {std::min(1.0f, 0.3f * w), dh, kProud}, kDoor);
}

// The walls, a flat roof slab a little wider than them, and a door.
void Body(std::vector<ModelPartDef>& out, const BuildingDef& b) {
  const float w = b.size.x, h = b.size.y, d = b.size.z;
  out.push_back(Block({0.0f, h * 0.5f, 0.0f}, {w, h, d}, b.color));
  // The slab fills h to h + 0.3 and overhangs 0.15 on each side; features standing on this roof
  // therefore start from h + 0.3.
  out.push_back(Block({0.0f, h + 0.15f, 0.0f}, {w + 0.3f, 0.3f, d + 0.3f}, b.roofColor));
  out.push_back(Door(w, h, d));
}

}  // namespace

std::optional<BuildingKind> BuildingKindNamed(std::string_view name) {
  // The match is exact, case included: "stall" finds nothing.
  for (const auto& [n, kind] : kKinds)
    if (n == name) return kind;
  return std::nullopt;
}

std::string_view BuildingKindName(BuildingKind kind) {
  for (const auto& [n, k] : kKinds)
    if (k == kind) return n;
  return "Box";
}

std::string_view BuildingKindNames() {
  // Written out by hand, so a kind added to kKinds has to be added here too.
  return "\"Box\", \"Stall\", \"Bakery\", \"Shop\", \"Tower\", \"Hall\" or \"House\"";
}

std::vector<ModelPartDef> BuildingParts(const BuildingDef& b) {
  std::vector<ModelPartDef> out;
  const float w = b.size.x, h = b.size.y, d = b.size.z;
  const float front = d * 0.5f;
  // There is no default case: a value outside the enum gives an empty list.
  switch (b.kind) {
    case BuildingKind::Box:
      Body(out, b);
      out.push_back(Block({0.0f, 0.55f * h + 0.3f, front + kProud * 0.5f}, {0.6f * w, 0.6f, kProud}, b.accentColor));
      break;
    case BuildingKind::Stall: {
      // The counter is a third of the height; the awning's stripes run front to back.
      const float counter = std::max(0.9f, 0.33f * h);
      // The 0.9 minimum holds until h passes about 2.73: at h = 2.4 a third would be only 0.79.
      out.push_back(Block({0.0f, counter * 0.5f, 0.0f}, {w, counter, d}, b.color));
      out.push_back(Block({0.0f, counter + 0.05f, front * 0.4f}, {w + 0.1f, 0.1f, 0.6f * d}, b.roofColor));
      for (const float x : {-0.45f * w, 0.45f * w})
        for (const float z : {-0.42f * d, 0.42f * d})
          out.push_back(Part(eng::MeshShape::Cylinder, {x, h * 0.5f, z}, {0.14f, h, 0.14f}, b.roofColor));
      constexpr int kStripes = 6;
      const float stripe = (w + 0.4f) / kStripes;
      for (int i = 0; i < kStripes; ++i) {
        // Centres of six equal stripes across the width plus 0.2 on each side. For w = 2.6 a
        // stripe is 0.5 wide and the centres run from -1.25 to 1.25.
        const float x = -0.5f * (w + 0.4f) + stripe * (static_cast<float>(i) + 0.5f);
        const glm::vec4 c = i % 2 == 0 ? b.accentColor : glm::vec4(0.97f, 0.97f, 0.95f, 1.0f);
        // The shift of 0.15 puts the awning's front edge at front + 0.45, where the valance is
        // centred; the back edge overhangs by only 0.15.
        out.push_back(Block({x, h + 0.1f, 0.15f}, {stripe, 0.2f, d + 0.6f}, c));
        // The valance hanging over the front.
        out.push_back(Block({x, h - 0.2f, front + 0.45f}, {stripe, 0.45f, 0.08f}, c));
      }
      break;
    }
    case BuildingKind::Bakery:
      Body(out, b);
      // The chimney runs from h + 0.15 to h + 1.45, its foot sunk in the roof slab so no gap
      // shows.
      out.push_back(Block({0.3f * w, h + 0.3f + 0.5f, -0.2f * d}, {0.5f, 1.3f, 0.5f}, b.roofColor));
      out.push_back(Block({0.3f * w, h + 0.3f + 1.2f, -0.2f * d}, {0.65f, 0.15f, 0.65f}, b.accentColor));
      // A wide window beside the door, and an awning strip over both.
      out.push_back(Block({-0.28f * w, 0.45f * h, front + kProud * 0.5f}, {0.32f * w, 0.35f * h, kProud}, kGlass));
      out.push_back(Block({0.0f, 0.75f * h, front + 0.3f}, {0.9f * w, 0.12f, 0.6f}, b.accentColor));
      break;
    case BuildingKind::Shop:
      Body(out, b);
      // The sign board stands on the roof's front edge, taller than a name band.
      out.push_back(Block({0.0f, h + 0.3f + 0.55f, front - 0.1f}, {0.85f * w, 1.1f, 0.2f}, b.accentColor));
      out.push_back(Block({0.28f * w, 0.45f * h, front + kProud * 0.5f}, {0.32f * w, 0.4f * h, kProud}, kGlass));
      out.push_back(Block({-0.28f * w, 0.45f * h, front + kProud * 0.5f}, {0.25f * w, 0.4f * h, kProud}, kGlass));
      break;
    case BuildingKind::Tower: {
      Body(out, b);
      const float top = 0.4f * h;
      // The upper tier stands on the roof slab, and each piece above starts where the last ends.
      // With h = 5 the tier spans 5.3 to 7.3, its roof ends at 7.5 and the mast at 9.1.
      out.push_back(Block({0.0f, h + 0.3f + top * 0.5f, -0.1f * d}, {0.6f * w, top, 0.6f * d}, b.color));
      out.push_back(Block({0.0f, h + 0.3f + top + 0.1f, -0.1f * d}, {0.66f * w, 0.2f, 0.66f * d}, b.roofColor));
      out.push_back(Part(eng::MeshShape::Cylinder, {0.0f, h + 0.5f + top + 0.8f, -0.1f * d}, {0.12f, 1.6f, 0.12f},
                         b.roofColor));
      // Window bands up the front.
      for (float y = 0.45f * h; y < h - 0.4f; y += 1.1f)
        out.push_back(Block({0.0f, y + 0.6f, front + kProud * 0.5f}, {0.75f * w, 0.45f, kProud}, kGlass));
      break;
    }
    case BuildingKind::Hall: {
      // The block stands back to make room for the portico of columns.
      const float back = 0.75f * d;
      // Moving the centre back keeps the rear wall at -d / 2. With d = 4 the block is 3 deep, from
      // z = -2 to 1, leaving 1 for the portico.
      out.push_back(Block({0.0f, h * 0.5f, -(d - back) * 0.5f}, {w, h, back}, b.color));
      out.push_back(Block({0.0f, h + 0.15f, 0.0f}, {w + 0.3f, 0.3f, d + 0.2f}, b.roofColor));
      // This slab and the next each rest on the one below, 0.3 higher and narrower, forming a
      // stepped pediment.
      out.push_back(Block({0.0f, h + 0.45f, 0.0f}, {0.7f * w, 0.3f, d}, b.roofColor));
      out.push_back(Block({0.0f, h + 0.75f, 0.0f}, {0.4f * w, 0.3f, d - 0.2f}, b.roofColor));
      out.push_back(Block({0.0f, 0.1f, 0.0f}, {w + 0.2f, 0.2f, d + 0.2f}, b.accentColor));
      constexpr int kColumns = 4;
      for (int i = 0; i < kColumns; ++i) {
        // Dividing by kColumns - 1 puts the outer columns exactly at -0.4 w and 0.4 w; for w = 6
        // they stand at -2.4, -0.8, 0.8 and 2.4.
        const float x = -0.4f * w + 0.8f * w * static_cast<float>(i) / (kColumns - 1);
        out.push_back(Part(eng::MeshShape::Cylinder, {x, h * 0.5f, front - 0.35f}, {0.35f, h, 0.35f}, b.accentColor));
      }
      out.push_back(Door(w, h, d));
      // Door placed it on the full footprint's front, so it is moved back to the recessed wall: z
      // = 1.03 for d = 4. This relies on the door being the last part pushed.
      out.back().offset.z = -(d - back) * 0.5f + back * 0.5f + kProud * 0.5f;
      break;
    }
    case BuildingKind::House: {
      out.push_back(Block({0.0f, h * 0.5f, 0.0f}, {w, h, d}, b.color));
      // A gable of three narrowing slabs along the ridge (x).
      for (int i = 0; i < 3; ++i) {
        // The depth factors are 1, 0.7 and 0.4: with d = 3.6 the slabs are 4, 2.8 and 1.6 deep,
        // stacked from h to h + 1.5.
        const float k = 1.0f - 0.3f * static_cast<float>(i);
        out.push_back(Block({0.0f, h + 0.25f + 0.5f * static_cast<float>(i), 0.0f}, {w + 0.3f, 0.5f, (d + 0.4f) * k},
                            b.roofColor));
      }
      out.push_back(Door(w, h, d));
      // Each window covers 0.19 w to 0.41 w from the middle, clear of the door, whose half width
      // is at most 0.15 w.
      for (const float x : {-0.3f * w, 0.3f * w})
        out.push_back(Block({x, 0.6f * h, front + kProud * 0.5f}, {0.22f * w, 0.3f * h, kProud}, kGlass));
      break;
    }
  }
  return out;
}
