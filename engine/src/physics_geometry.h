#pragma once
// Closest points, overlap tests, push-out contacts and ray hits for the three collider shapes.
// Boxes are oriented; capsules are segments with a radius (a sphere is a capsule whose segment
// is a point), so most tests reduce to a segment against a box or against another segment.
#include <glm/glm.hpp>

#include "engine/collider.h"

namespace eng::geom {

// Point on segment a-b closest to p, as the parameter t in [0, 1].
float ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);

// Closest points of segments p1-q1 and p2-q2 (c1 on the first, c2 on the second).
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2);

// Squared distance from segment a-b to a box shape, with the closest points on each.
float SegmentBoxDistanceSq(const glm::vec3& a, const glm::vec3& b, const WorldShape& box,
                           glm::vec3& onSegment, glm::vec3& onBox);

bool Overlap(const WorldShape& x, const WorldShape& y);

// How far and along which direction a capsule (segment a-b, radius r) must move to leave the
// shape; false when they do not overlap.
struct Contact {
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // from the shape towards the capsule
  float depth = 0.0f;
};
bool CapsuleContact(const glm::vec3& a, const glm::vec3& b, float r, const WorldShape& shape,
                    Contact& out);

// First hit of the ray (unit direction) with the shape within maxDistance; a ray starting
// inside the shape does not hit it.
bool RayHit(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const WorldShape& shape,
            float& distance, glm::vec3& normal);

Aabb BoundsOf(const WorldShape& s);

}  // namespace eng::geom
