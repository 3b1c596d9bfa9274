#include "physics_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::geom {

namespace {

// Mostly compared with squared lengths, where it stands for a length of 1e-6.
constexpr float kEps = 1e-12f;

glm::vec3 ToBoxLocal(const WorldShape& box, const glm::vec3& p) {
  glm::vec3 d = p - box.center;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

glm::vec3 ToBoxLocalDir(const WorldShape& box, const glm::vec3& d) {
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

glm::vec3 FromBoxLocal(const WorldShape& box, const glm::vec3& l) {
  return box.center + box.axes[0] * l.x + box.axes[1] * l.y + box.axes[2] * l.z;
}

float PointBoxLocalDistanceSq(const glm::vec3& p, const glm::vec3& h) {
  float s = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // Only the part beyond the face counts: for p = (3, 0.5, 0) and h = (1, 1, 1) the sum is 2 * 2
    // = 4, and a point inside gives 0.
    float e = std::abs(p[i]) - h[i];
    if (e > 0) s += e * e;
  }
  return s;
}

// Whether segment la-lb (box-local ends, lb = la + ld * 1 as the search computes it) lies beyond
// one face of the box by more than r on every point, with a margin far above the rounding of the
// search's points (la + ld t), so that the search would find every squared distance above r * r.
// Far-out or non-finite values (where the search's sums could overflow or go NaN) say nothing.
bool SeparatedBeyondRadius(const glm::vec3& la, const glm::vec3& lb, const glm::vec3& h, float r) {
  constexpr float kLimit = 1e15f;
  if (!(r <= kLimit)) return false;
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(la[i]) <= kLimit && std::abs(lb[i]) <= kLimit)) return false;
  for (int i = 0; i < 3; ++i) {
    const float reach = h[i] + r;
    const float margin = 1e-4f * (1.0f + std::abs(la[i]) + std::abs(lb[i]) + reach);
    const float out = reach + margin;
    if ((la[i] > out && lb[i] > out) || (la[i] < -out && lb[i] < -out)) return true;
  }
  return false;
}

bool BoxBoxOverlap(const WorldShape& A, const WorldShape& B) {
  // Separating axes: the 3 + 3 face normals and their 9 cross products.
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(A.axes[i], B.axes[j]);
      // The small addition widens the radii a little, so that a cross product of nearly zero
      // length cannot report a gap out of rounding noise.
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;  // parallel edges make the cross axes degenerate
    }
  glm::vec3 d = B.center - A.center;
  float t[3] = {glm::dot(d, A.axes[0]), glm::dot(d, A.axes[1]), glm::dot(d, A.axes[2])};
  const glm::vec3& a = A.half;
  const glm::vec3& b = B.half;
  for (int i = 0; i < 3; ++i) {
    float ra = a[i];
    float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    // Separated when the centres lie further apart on this axis than both projected radii: for
    // aligned boxes of half size 1, a distance of 2.5 is a gap and 1.5 is not. Touching counts as
    // overlap.
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
    float rb = b[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    // The axis is A's axis i crossed with B's axis j. It is perpendicular to both, so these two
    // drop out and only the other two of each box add to the radii. It need not be normalised, as
    // both sides of the comparison scale alike.
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      float dist = std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

// Entry distance of a ray into a sphere, for an origin outside it.
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
  glm::vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  float disc = b * b - cc;
  if (disc < 0) return false;
  // The nearer root, valid for a unit d. From 5 units away, straight at a ball of radius 1: b =
  // -5, cc = 24, disc = 1, t = 4. A negative t means the ball lies behind.
  t = -b - std::sqrt(disc);
  return t >= 0;
}

}  // namespace

float ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 <= kEps) return 0.0f;
  return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
  glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kEps && e <= kEps) {
    s = t = 0.0f;
  } else if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Closest point on the first line to the second, clamped to the segment. For parallel lines
      // denom vanishes and no single s is best, so it starts from 0.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // When t falls off the second segment it is pinned to that end, and s must be found again as
      // the point closest to the end.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

float SegmentBoxDistanceSq(const glm::vec3& a, const glm::vec3& b, const WorldShape& box,
                           glm::vec3& onSegment, glm::vec3& onBox) {
  // In the box's frame the squared distance is a sum of per-axis terms, each zero inside the
  // slab and quadratic outside it; between the slab crossings it is one quadratic, minimised
  // exactly on each piece.
  const glm::vec3 la = ToBoxLocal(box, a);
  const glm::vec3 ld = ToBoxLocalDir(box, b - a);
  const glm::vec3& h = box.half;
  // Room for both ends and at most two slab crossings on each of three axes.
  float ts[8];
  int n = 0;
  ts[n++] = 0.0f;
  ts[n++] = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(ld[i]) <= kEps) continue;
    for (float bound : {h[i], -h[i]}) {
      float t = (bound - la[i]) / ld[i];
      if (t > 0.0f && t < 1.0f) ts[n++] = t;
    }
  }
  std::sort(ts, ts + n);

  float best = std::numeric_limits<float>::infinity();
  float bestT = 0.0f;
  auto consider = [&](float t) {
    float d = PointBoxLocalDistanceSq(la + ld * t, h);
    if (d < best) {
      best = d;
      bestT = t;
    }
  };
  for (int k = 0; k + 1 < n; ++k) {
    float t0 = ts[k], t1 = ts[k + 1];
    // No crossing lies inside a piece, so its midpoint tells for the whole piece which side of
    // each slab it is on.
    float tm = 0.5f * (t0 + t1);
    float A = 0.0f, B = 0.0f;
    for (int i = 0; i < 3; ++i) {
      float x = la[i] + ld[i] * tm;
      float off;
      if (x > h[i]) {
        off = la[i] - h[i];
      } else if (x < -h[i]) {
        off = la[i] + h[i];
      } else {
        continue;
      }
      A += ld[i] * ld[i];
      // The piece's squared distance is A t^2 + 2 B t plus a constant, lowest at t = -B / A. From
      // x = 3 to x = -3 past a box of half size 1, the first piece has off = 2, A = 36 and B =
      // -12, so t = 1/3, right at the face.
      B += off * ld[i];
    }
    consider(t0);
    // With A near zero the distance does not change along the piece, so one sample in the middle
    // is enough.
    if (A > kEps) consider(std::clamp(-B / A, t0, t1));
    else consider(tm);
  }
  consider(ts[n - 1]);

  glm::vec3 lp = la + ld * bestT;
  // If lp is inside the box the clamp leaves it alone, so both closest points coincide and the
  // caller gets no direction from them.
  glm::vec3 lq = glm::clamp(lp, -h, h);
  onSegment = a + (b - a) * bestT;
  onBox = FromBoxLocal(box, lq);
  return best;
}

bool Overlap(const WorldShape& x, const WorldShape& y) {
  if (!x.bounds.Overlaps(y.bounds)) return false;
  const bool xBox = x.kind == ColliderShape::Box, yBox = y.kind == ColliderShape::Box;
  if (xBox && yBox) return BoxBoxOverlap(x, y);
  if (xBox || yBox) {
    const WorldShape& box = xBox ? x : y;
    const WorldShape& round = xBox ? y : x;
    // The segment's ends are among the points the full search measures, in the same sums: an
    // end within reach of the box settles the answer without it.
    const float r2 = round.radius * round.radius;
    const glm::vec3 la = ToBoxLocal(box, round.a);
    if (PointBoxLocalDistanceSq(la, box.half) <= r2) return true;
    const glm::vec3 lb = la + ToBoxLocalDir(box, round.b - round.a) * 1.0f;
    if (PointBoxLocalDistanceSq(lb, box.half) <= r2) return true;
    // Most shapes whose bounds meet but that do not touch lie apart across one face.
    if (SeparatedBeyondRadius(la, lb, box.half, round.radius)) return false;
    glm::vec3 ps, pb;
    return SegmentBoxDistanceSq(round.a, round.b, box, ps, pb) <= r2;
  }
  glm::vec3 c1, c2;
  ClosestSegmentSegment(x.a, x.b, y.a, y.b, c1, c2);
  float r = x.radius + y.radius;
  glm::vec3 d = c1 - c2;
  return glm::dot(d, d) <= r * r;
}

bool CapsuleContact(const glm::vec3& a, const glm::vec3& b, float r, const WorldShape& shape,
                    Contact& out) {
  if (shape.kind == ColliderShape::Box) {
    glm::vec3 ps, pb;
    float d2 = SegmentBoxDistanceSq(a, b, shape, ps, pb);
    // Mere touching is no contact here, whereas Overlap counts it.
    if (d2 >= r * r) return false;
    // Below this the two points are too close together for their difference to give a reliable
    // normal.
    if (d2 > 1e-10f) {
      float d = std::sqrt(d2);
      out.normal = (ps - pb) / d;
      out.depth = r - d;
      return true;
    }
    // The segment reaches into the box: leave along the box axis that needs the least travel.
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 u = shape.axes[k];
      float pa = glm::dot(a - shape.center, u), pbk = glm::dot(b - shape.center, u);
      // The capsule's extent along u, radius included and measured from the box centre. With half
      // size 1, a ball at 0.8 and radius 0.5 it is 0.3 to 1.3, so up = 0.7 and down = 2.3: moving
      // 0.7 along +u brings its low end to the face at 1.
      float lo = std::min(pa, pbk) - r, hi = std::max(pa, pbk) + r;
      float up = shape.half[k] - lo;    // travel along +u
      float down = hi + shape.half[k];  // travel along -u
      if (up < best) {
        best = up;
        out.normal = u;
      }
      if (down < best) {
        best = down;
        out.normal = -u;
      }
    }
    out.depth = best;
    return best > 0;
  }
  glm::vec3 c1, c2;
  ClosestSegmentSegment(a, b, shape.a, shape.b, c1, c2);
  float rr = r + shape.radius;
  glm::vec3 d = c1 - c2;
  float d2 = glm::dot(d, d);
  if (d2 >= rr * rr) return false;
  float len = std::sqrt(d2);
  if (len > 1e-6f) {
    out.normal = d / len;
  } else {
    // Centres coincide: push sideways from the other capsule's axis, or up from a sphere.
    glm::vec3 axis = shape.b - shape.a;
    // An upright axis (0, 1, 0) gives (1, 0, 0). An axis along z gives zero, just like a sphere's,
    // and then falls back to up.
    glm::vec3 side = glm::cross(axis, glm::vec3(0, 0, 1));
    out.normal = glm::dot(side, side) > kEps ? glm::normalize(side) : glm::vec3(0, 1, 0);
  }
  out.depth = rr - len;
  return true;
}

bool RayHit(const glm::vec3& o, const glm::vec3& d, float maxDistance, const WorldShape& s,
            float& distance, glm::vec3& normal) {
  if (s.kind == ColliderShape::Box) {
    glm::vec3 lo = ToBoxLocal(s, o), ld = ToBoxLocalDir(s, d);
    const glm::vec3& h = s.half;
    if (std::abs(lo.x) <= h.x && std::abs(lo.y) <= h.y && std::abs(lo.z) <= h.z) return false;
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 1.0f;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(ld[i]) <= kEps) {
        if (std::abs(lo[i]) > h[i]) return false;
        continue;
      }
      // Distances to the two faces of this slab. The ray is inside the box from the latest entry,
      // tmin, to the earliest exit, tmax; if these cross, it misses. From x = -5 along +x with
      // half size 1, t1 = 4 and t2 = 6, so it hits at 4 with the normal along -x.
      float t1 = (-h[i] - lo[i]) / ld[i], t2 = (h[i] - lo[i]) / ld[i];
      float enterSign = -1.0f;  // entering through the -h face when moving along +axis
      if (t1 > t2) {
        std::swap(t1, t2);
        enterSign = 1.0f;
      }
      if (t1 > tmin) {
        tmin = t1;
        axis = i;
        sign = enterSign;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    // The origin is known to be outside, so a negative entry means the box lies behind the ray.
    if (axis < 0 || tmin < 0 || tmin > maxDistance) return false;
    distance = tmin;
    normal = s.axes[axis] * sign;
    return true;
  }

  // Capsule (a sphere when a == b): the union of a cylinder and two balls, so the first entry
  // is the nearest entry into any of them.
  glm::vec3 seg = s.b - s.a;
  float L = glm::length(seg);
  {
    glm::vec3 q = s.a + seg * ClosestOnSegment(s.a, s.b, o);
    if (glm::dot(o - q, o - q) <= s.radius * s.radius) return false;
  }
  float best = std::numeric_limits<float>::infinity();
  glm::vec3 bestN{0.0f};
  float t;
  if (RaySphere(o, d, s.a, s.radius, t) && t < best) {
    best = t;
    bestN = (o + d * t - s.a) / s.radius;
  }
  if (L > 1e-6f) {
    if (RaySphere(o, d, s.b, s.radius, t) && t < best) {
      best = t;
      bestN = (o + d * t - s.b) / s.radius;
    }
    glm::vec3 u = seg / L;
    glm::vec3 oc = o - s.a;
    // Dropping the parts along the axis turns the cylinder into a circle in the plane across it.
    // dp is no longer a unit vector, hence the division by A. A ray parallel to the axis has A
    // near zero and can only enter through an end ball.
    glm::vec3 dp = d - u * glm::dot(d, u);
    glm::vec3 op = oc - u * glm::dot(oc, u);
    float A = glm::dot(dp, dp), B = glm::dot(op, dp), C = glm::dot(op, op) - s.radius * s.radius;
    if (A > kEps) {
      float disc = B * B - A * C;
      if (disc >= 0) {
        t = (-B - std::sqrt(disc)) / A;
        float along = glm::dot(oc + d * t, u);
        // The quadratic describes an endless cylinder; only hits between the two ends count, and
        // the balls cover the rest.
        if (t >= 0 && along >= 0 && along <= L && t < best) {
          best = t;
          bestN = glm::normalize(op + dp * t);
        }
      }
    }
  }
  // best is still infinite if nothing was hit, so with a finite maxDistance one test covers both a
  // miss and a hit too far away.
  if (!(best <= maxDistance)) return false;
  distance = best;
  normal = bestN;
  return true;
}

Aabb BoundsOf(const WorldShape& s) {
  if (s.kind == ColliderShape::Box) {
    // Each world axis collects the reach of all three box axes: a unit half size turned 45 degrees
    // about y reaches about 0.707 + 0.707 = 1.414 in x and z, and 1 in y.
    glm::vec3 e{0.0f};
    for (int i = 0; i < 3; ++i)
      e[i] = std::abs(s.axes[0][i]) * s.half.x + std::abs(s.axes[1][i]) * s.half.y +
             std::abs(s.axes[2][i]) * s.half.z;
    return {s.center - e, s.center + e};
  }
  glm::vec3 r(s.radius);
  return {glm::min(s.a, s.b) - r, glm::max(s.a, s.b) + r};
}

}  // namespace eng::geom
