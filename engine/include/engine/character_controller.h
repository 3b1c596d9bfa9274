#pragma once
// A character moved by game code with collision: an upright capsule that slides along the
// solid colliders it meets (static ones and those on a Rigidbody; triggers and other
// controllers do not block it) and rests on the ground plane (y = 0) or on whatever stands on
// it. It is itself a dynamic collider, so trigger volumes see it.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/collider.h"

namespace eng {

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool Any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController : public Collider {
 public:
  CharacterController();

  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included; the capsule stays upright whatever the rotation

  // Moves the object by `motion` (world units) and reports what it touched. The horizontal part
  // moves first, in steps of at most half the radius so that no wall is passed through; then the
  // vertical part, which stops on the first surface below (or above). Nothing happens while the
  // controller is inactive or disabled.
  CollisionFlags Move(glm::vec3 motion);

  // What the last Move touched; grounded when it stood on something (ground plane included).
  CollisionFlags collisionFlags() const { return flags_; }
  bool isGrounded() const { return Any(flags_ & CollisionFlags::Below); }

 private:
  friend class Collider;
  // The world shape and its bounds from the object's local-to-world matrix and the fields. Only
  // the centre and the segment follow a move: the rest of the shape is written when the sizing
  // changes, and stays as written (nothing else writes this collider's shape).
  void BuildCapsule(const Transform& t, const Params& p);

  CollisionFlags flags_ = CollisionFlags::None;
  // What the capsule's size and the rotation-scale part of its centre depend on: the matrix's
  // columns 0 to 2 (known unchanged while the transform's columnsVersion stays) and the fields.
  // A character mostly just moves, so they are worked out again only when one of them changes.
  // Four lanes aligned as floats are: a component's storage has only the heap's alignment,
  // which is 8 bytes in the browser's build.
  typedef float Lanes __attribute__((vector_size(16), aligned(alignof(float))));
  struct Sizing {
    float fields[5];  // centre x, y, z, radius, height, as stored
    float halfSeg;
    Lanes xy, z;  // column 0 times centre x plus column 1 times centre y; column 2 times centre z
  };
  Sizing sizing_{};
  uint64_t sizedAt_ = 0;  // the columns version sizing_ was worked out at; 0: never
};

}  // namespace eng
