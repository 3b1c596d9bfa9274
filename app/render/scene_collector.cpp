/*
 * Turns the engine's live objects into the lists the renderer draws: instance matrices and colours
 * batched by mesh, plus shadows, labels, guide targets and the player's position. Collect first
 * walks the objects to sort out visuals, characters, particle systems and buildings, then settles
 * which buildings to see through, and last poses and batches the visuals and particles. The order
 * matters, as a visual's pose and fade depend on objects that may come later in the walk. WorldOf
 * caches matrices between calls, so no transform may move while Collect runs.
 */
#include "render/scene_collector.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <typeinfo>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/particle_system.h"
#include "engine/rect_transform.h"
#include "engine/text.h"

namespace app::render {
namespace {

constexpr const char* kBlendParameter = "InputMagnitude";
constexpr glm::vec4 kSkin{1.0f, 0.82f, 0.68f, 1.0f};
constexpr glm::vec4 kEyes{0.15f, 0.12f, 0.18f, 1.0f};
constexpr int32_t kCapsuleSteps = 20;  // ratio steps per unit of height / diameter
// The renderer's own copy of the framework's tag (it links no game library).
constexpr std::string_view kBuildingTag = "Building";
constexpr std::string_view kPlayerTag = "Player";
// Heights above the player's feet that must stay in view: the body, and a carried stack's top.
constexpr float kPlayerMiddle = 1.0f;
constexpr float kPlayerTop = 3.0f;

// Zero, negative and NaN sizes take the fallback, so a dimension left at 0 can copy another one.
float Or(float v, float fallback) { return v > 0.0f ? v : fallback; }

glm::mat4 Place(const glm::mat4& world, const glm::vec3& centre, const glm::vec3& scale) {
  return glm::scale(glm::translate(world, centre), scale);
}

// Every other item of a stack a shade darker: the parity of the item's height on its stack.
glm::vec4 StackShade(const eng::GameObject& go, const eng::MeshVisual& v) {
  if (v.shadeStep <= 0.0f) return v.color;
  const eng::Transform* item = go.transform().parent();
  if (!item) return v.color;
  // Rounding absorbs small errors in the height: with shadeStep 0.25, an item at y 0.74 is step 3,
  // odd, and gets the darker shade.
  const long step = std::lround(item->localPosition().y / v.shadeStep);
  if (step % 2 == 0) return v.color;
  return {glm::vec3(v.color) * SceneCollector::kStackShade, v.color.a};
}

}  // namespace

size_t SceneDrawList::instanceCount() const {
  size_t n = 0;
  for (const auto& b : opaque) n += b.instances.size();
  for (const auto& b : transparent) n += b.instances.size();
  for (const auto& b : figure) n += b.instances.size();
  return n;
}

// Empties the batches but keeps them with their keys, so the next frame reuses their storage. A
// list can thus be non-empty and still hold no instance.
void SceneDrawList::Clear() {
  for (auto& b : opaque) b.instances.clear();
  for (auto& b : transparent) b.instances.clear();
  for (auto& b : figure) b.instances.clear();
  for (auto& b : silhouette) b.instances.clear();
  shadows.clear();
  labels.clear();
  guideTargets.clear();
  player.reset();
}

MeshKey SceneCollector::KeyFor(const eng::MeshVisual& visual) {
  MeshKey key{visual.shape, 0};
  if (visual.shape == eng::MeshShape::Capsule) {
    const float d = Or(visual.size.x, 1.0f);
    const float ratio = std::max(visual.size.y / d, 1.0f);
    // Rounding lets capsules of nearly equal proportions share a mesh: size 0.6 by 1.8 gives ratio
    // 3 and variant 60. The variant stays within 20 to 400.
    key.variant = std::clamp(static_cast<int32_t>(std::lround(ratio * kCapsuleSteps)), kCapsuleSteps,
                             20 * kCapsuleSteps);
  }
  return key;
}

glm::vec3 SceneCollector::MeshScale(const eng::MeshVisual& visual) {
  const glm::vec3 s = visual.size;
  switch (visual.shape) {
    case eng::MeshShape::Box:
      return glm::max(s, glm::vec3(1e-4f));
    case eng::MeshShape::Quad:
      return {s.x, 1.0f, s.z};
    case eng::MeshShape::Ring:
      return {s.x, 1.0f, Or(s.z, s.x)};
    case eng::MeshShape::Sphere:
      return {s.x, Or(s.y, s.x), Or(s.z, s.x)};
    case eng::MeshShape::Cylinder:
      return {s.x, Or(s.y, s.x), Or(s.z, s.x)};
    case eng::MeshShape::Capsule: {
      // The unit mesh is one diameter wide and variant / steps diameters tall.
      const float ratio = static_cast<float>(KeyFor(visual).variant) / kCapsuleSteps;
      const float d = Or(s.x, 1.0f);
      // Dividing by the rounded ratio keeps the height right whatever variant was picked: 1.8 / 3
      // = 0.6, times a mesh 3 diameters tall. A capsule lower than its width uses ratio 1 and is
      // squashed.
      return {d, Or(s.y, d) / ratio, Or(s.z, d)};
    }
  }
  return s;
}

namespace {
void AddTo(std::vector<MeshBatch>& list, const MeshKey& key, const glm::mat4& model, const glm::vec4& color) {
  auto it = std::find_if(list.begin(), list.end(), [&](const MeshBatch& b) { return b.key == key; });
  if (it == list.end()) {
    list.push_back(MeshBatch{key, {}});
    it = list.end() - 1;
  }
  it->instances.push_back({model, color});
}
}  // namespace

void SceneCollector::Add(SceneDrawList& out, const MeshKey& key, const glm::mat4& model, const glm::vec4& color) {
  // The alpha picks the pass: below 0.999 the instance is blended after the ground, otherwise it
  // is drawn before it, unblended and writing depth.
  auto& list = color.a < 0.999f ? out.transparent : out.opaque;
  auto it = std::find_if(list.begin(), list.end(), [&](const MeshBatch& b) { return b.key == key; });
  if (it == list.end()) {
    list.push_back(MeshBatch{key, {}});
    it = list.end() - 1;
  }
  it->instances.push_back({model, color});
}

const SceneCollector::Character* SceneCollector::CharacterOf(const eng::GameObject& go) const {
  if (characters_.empty()) return nullptr;
  // The search starts at the object itself and climbs, so the nearest character wins. The returned
  // pointer leads into characters_ and lasts until that vector changes.
  for (const eng::Transform* t = &go.transform(); t; t = t->parent())
    for (const Character& c : characters_)
      if (c.object == &t->gameObject()) return &c;
  return nullptr;
}

void SceneCollector::AddFigure(SceneDrawList& out, const eng::MeshVisual& body, const glm::mat4& world, bool player) {
  auto add = [&](const MeshKey& key, const glm::mat4& model, const glm::vec4& color) {
    // The player stays out of the opaque list because Submit tests the silhouette against that
    // list's depth; mixed in, the figure would be tested against itself.
    if (player)
      AddTo(out.figure, key, model, color);
    else
      Add(out, key, model, color);
  };
  const float d = Or(body.size.x, 1.0f);
  const float h = std::max(Or(body.size.y, d), d);
  const float bottom = body.offset.y - h * 0.5f;
  // Head and body overlap by a fifth of the head: d 0.6 and h 1.8 give a head of 0.57 and a body
  // of 1.344, sharing 0.114. In squat figures the body is held at d, the least height of a round
  // capsule, and they overlap more.
  const float head = std::min(0.95f * d, 0.42f * h);
  const float bodyHeight = std::max(h - 0.8f * head, d);

  eng::MeshVisual part;
  part.shape = eng::MeshShape::Capsule;
  part.size = {d, bodyHeight, Or(body.size.z, d)};
  const glm::vec3 bodyCentre{body.offset.x, bottom + bodyHeight * 0.5f, body.offset.z};
  add(KeyFor(part), Place(world, bodyCentre, MeshScale(part)), body.color);

  const MeshKey sphere{eng::MeshShape::Sphere, 0};
  const glm::vec3 headCentre{body.offset.x, bottom + h - head * 0.5f, body.offset.z};
  add(sphere, Place(world, headCentre, glm::vec3(head)), glm::vec4(glm::vec3(kSkin), body.color.a));
  if (player) {
    AddTo(out.silhouette, KeyFor(part), Place(world, bodyCentre, MeshScale(part)),
          glm::vec4(glm::vec3(body.color), kSilhouetteAlpha));
    AddTo(out.silhouette, sphere, Place(world, headCentre, glm::vec3(head)), glm::vec4(glm::vec3(kSkin), kSilhouetteAlpha));
  }
  // Eyes on the front (+Z) show which way the character faces.
  for (float side : {-1.0f, 1.0f}) {
    // Offsets are fractions of the head's diameter. The eye's centre lies about 0.48 from the
    // head's, just under the surface at 0.5, so part of the eye bulges out.
    const glm::vec3 eye = headCentre + glm::vec3(side * 0.2f * head, 0.06f * head, 0.43f * head);
    add(sphere, Place(world, eye, glm::vec3(0.16f * head)), glm::vec4(glm::vec3(kEyes), body.color.a));
  }
}

// Puts one world-aligned box around the building's own enabled meshes, children not included, and
// tests the lines from the eye to two heights above the player's feet against it.
bool SceneCollector::HidesPlayer(const eng::GameObject& building, glm::vec3 eye, glm::vec3 player) {
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  const glm::mat4 world = WorldOf(building.transform());
  for (const auto& owned : building.components()) {
    const auto* v = dynamic_cast<const eng::MeshVisual*>(owned.get());
    if (!v || !v->enabled()) continue;
    const glm::mat4 m = Place(world, v->offset, MeshScale(*v));
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 c{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
      const glm::vec3 p = glm::vec3(m * glm::vec4(c, 1.0f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  // The player's middle and the top of a carried stack: either hidden is worth seeing through.
  for (const float up : {kPlayerMiddle, kPlayerTop}) {
    const glm::vec3 to = player + glm::vec3(0.0f, up, 0.0f);
    const glm::vec3 d = to - eye;
    // The stretch of the line inside the box, as fractions from the eye (0) to the player (1).
    // Starting from this range leaves out boxes behind the eye or beyond the player.
    float t0 = 0.0f, t1 = 1.0f;
    bool hit = true;
    for (int axis = 0; axis < 3 && hit; ++axis) {
      if (std::abs(d[axis]) < 1e-6f) {
        // A line parallel to these two faces would divide by nearly zero; it can hit only if it
        // already runs between them.
        hit = eye[axis] >= lo[axis] && eye[axis] <= hi[axis];
        continue;
      }
      // Fractions where the line crosses the two faces: eye at 0, target at 10 and a box from 4 to
      // 6 give 0.4 and 0.6. A line towards lower coordinates meets them in reverse, hence the
      // swap.
      float a = (lo[axis] - eye[axis]) / d[axis], b = (hi[axis] - eye[axis]) / d[axis];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      hit = t0 <= t1;
    }
    if (hit) return true;
  }
  return false;
}

// Reuses the matrices of the last call as far as both parent chains agree from the root down, so a
// sibling visited next costs one new product.
glm::mat4 SceneCollector::WorldOf(const eng::Transform& t) {
  chain_.clear();
  for (const eng::Transform* p = &t; p; p = p->parent()) chain_.push_back(p);
  glm::mat4 world(1.0f);
  bool shared = true;
  size_t depth = 0;
  for (size_t i = chain_.size(); i-- > 0; ++depth) {
    const eng::Transform* node = chain_[i];
    if (shared && depth < path_.size() && path_[depth].node == node) {
      world = path_[depth].world;
      continue;
    }
    // Once a node differs, the deeper ones are recomputed too, as their world matrices build on
    // it.
    shared = false;
    // The same product, in the same order, as Transform::localToWorldMatrix.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), node->localPosition()) * glm::mat4_cast(node->localRotation()) *
                            glm::scale(glm::mat4(1.0f), node->localScale());
    world = world * local;
    if (depth < path_.size())
      path_[depth] = {node, world};
    else
      path_.push_back({node, world});
  }
  path_.resize(depth);
  return world;
}

void SceneCollector::Collect(const eng::Engine& engine, SceneDrawList& out, std::optional<glm::vec3> eye) {
  out.Clear();
  visuals_.clear();
  characters_.clear();
  particleSystems_.clear();
  buildings_.clear();
  seeThrough_.clear();
  landed_.clear();
  // Objects may have moved since the last frame.
  path_.clear();

  for (const eng::GameObject* go : engine.allObjects()) {
    if (!go->activeInHierarchy() || go->pendingDestroy()) continue;
    // The first active object with the tag wins; without it, or without an eye position, no
    // building is faded.
    if (!out.player && go->CompareTag(kPlayerTag)) out.player = go->transform().position();
    if (eye && go->CompareTag(kBuildingTag)) buildings_.push_back(go);
    if (go->CompareTag("GuideTarget")) {
      const glm::vec3 at = go->transform().position();
      out.guideTargets.emplace_back(at.x, kGroundHeight, at.z);
    }
    for (const auto& owned : go->components()) {
      const eng::Component* c = owned.get();
      if (!c->enabled()) continue;
      // Most components are visuals of items: an exact type test keeps the walk cheap.
      if (typeid(*c) == typeid(eng::MeshVisual)) {
        // The exact test makes the static_cast valid, but a class derived from eng::MeshVisual
        // would not be collected here.
        visuals_.push_back({go, static_cast<const eng::MeshVisual*>(c)});
      } else if (const auto* text = dynamic_cast<const eng::Text*>(c)) {
        // Texts under an overlay tree are widgets; the rest float in the world.
        if (!text->text.empty() && go->GetComponentInParent<eng::RectTransform>() == nullptr)
          out.labels.push_back({text, go->transform().position()});
      } else if (const auto* particles = dynamic_cast<const eng::ParticleSystem*>(c)) {
        particleSystems_.push_back(particles);
      } else if (const auto* animator = dynamic_cast<const eng::Animator*>(c)) {
        const float blend = std::clamp(animator->GetFloat(kBlendParameter), 0.0f, 1.0f);
        glm::mat4 lean(1.0f);
        if (blend > 0.0f) {
          const glm::mat4 w = WorldOf(go->transform());
          // Going into the character's space, tilting about its X axis and coming back gives a
          // world-space matrix that can be put in front of a descendant's world matrix.
          lean = w * glm::rotate(glm::mat4(1.0f), glm::radians(kLeanDegrees * blend), glm::vec3(1, 0, 0)) *
                 glm::inverse(w);
        }
        // What the character carries sways from side to side with the walk and trails a little,
        // more the higher it sits.
        glm::mat4 sway(1.0f);
        if (blend > 0.0f) {
          const glm::mat4 w = WorldOf(go->transform());
          const float phase = glm::two_pi<float>() * kSwayHertz * engine.time();
          glm::mat4 shear(1.0f);
          // Column 1 is where the Y axis goes, so the shift grows with height: nothing moves at
          // the character's origin, and an item at height 2 moves twice as far as one at height 1.
          shear[1][0] = kSwayPerUnit * blend * std::sin(phase);
          shear[1][2] = -kTrailPerUnit * blend;
          sway = w * shear * glm::inverse(w);
        }
        characters_.push_back({go, lean, sway, go->transform().Find("Head") != nullptr});
      }
    }
  }

  if (eye && out.player)
    for (const eng::GameObject* b : buildings_)
      if (HidesPlayer(*b, *eye, *out.player)) seeThrough_.push_back(b);

  for (const Pending& p : visuals_) {
    const eng::MeshVisual& v = *p.visual;
    const bool faded = !seeThrough_.empty() && std::find(seeThrough_.begin(), seeThrough_.end(), p.object) != seeThrough_.end();
    const glm::mat4 world = WorldOf(p.object->transform());
    const Character* character = CharacterOf(*p.object);
    const glm::mat4 posed = character ? character->lean * world : world;

    MeshKey key = KeyFor(v);
    if (v.shape == eng::MeshShape::Ring) {
      if (const auto* image = p.object->GetComponent<eng::Image>(); image && image->enabled()) {
        const float fill = image->visibleFill();
        if (fill <= 0.0f) continue;
        // A sliver still shows one step, and a full ring wraps from kRingSteps to 0, the variant
        // of a ring without an image. An empty ring was skipped above, together with its shadow.
        key.variant = std::clamp(static_cast<int32_t>(std::lround(fill * kRingSteps)), 1, kRingSteps) % kRingSteps;
      }
    }
    if (v.shadeStep > 0.0f) {
      if (const eng::Transform* item = p.object->transform().parent(); item && item->parent()) {
        const glm::vec3 at = item->localPosition();
        // An item exactly over its anchor counts as landed, and a further visual at the same
        // anchor and height is skipped with its shadow. The comparisons are exact, so items off
        // centre or at a slightly different height are still drawn.
        if (at.x == 0.0f && at.z == 0.0f) {
          const eng::Transform* anchor = item->parent();
          if (std::any_of(landed_.begin(), landed_.end(),
                          [&](const Landed& l) { return l.anchor == anchor && l.height == at.y; }))
            continue;
          landed_.push_back({anchor, at.y});
        }
      }
    }
    // The character's own capsule becomes a figure; its other visuals just lean, while those on
    // objects below it lean and then sway. Fading replaces the stack shade instead of adding to
    // it.
    if (character && character->object == p.object && v.shape == eng::MeshShape::Capsule && !character->ownHead)
      AddFigure(out, v, posed, p.object->CompareTag(kPlayerTag));
    else
      Add(out, key, Place(character && character->object != p.object ? character->sway * posed : posed, v.offset,
                          MeshScale(v)),
          faded ? glm::vec4(glm::vec3(v.color), v.color.a * kSeeThroughAlpha) : StackShade(*p.object, v));

    if (v.castShadow) {
      // Measured from the unposed matrix, so the shadow neither leans nor sways.
      const glm::vec3 centre = glm::vec3(world * glm::vec4(v.offset, 1.0f));
      const glm::vec3 scale{glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                            glm::length(glm::vec3(world[2]))};
      // MeshScale divided a capsule's height by its ratio; multiplying it back gives the true
      // height.
      const glm::vec3 size = MeshScale(v) * (v.shape == eng::MeshShape::Capsule
                                                 ? glm::vec3(1.0f, static_cast<float>(KeyFor(v).variant) / kCapsuleSteps, 1.0f)
                                                 : glm::vec3(1.0f));
      const float footprint = std::max(size.x * scale.x, size.z * scale.z);
      const float lift = std::max(centre.y - 0.5f * size.y * scale.y - kGroundHeight, 0.0f);
      // Higher objects cast fainter shadows: a lift of 2 gives strength 0.5, and from 2.8 up it
      // stays at 0.3. A footprint of 1 gives radius 0.7.
      out.shadows.push_back({glm::vec3(centre.x, kGroundHeight, centre.z), 0.6f * footprint + 0.1f,
                             std::clamp(1.0f - lift / 4.0f, 0.3f, 1.0f)});
    }
  }

  // Particles: one instance each of its shape, turned by its spin, shrinking at the end of its life.
  for (const eng::ParticleSystem* ps : particleSystems_) {
    for (const eng::Particle& p : *ps) {
      const float k = p.Scale();
      if (k <= 0.0f) continue;
      // The particle's position is used as a world position; the system's own transform is not
      // applied here.
      const glm::mat4 model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p.position), p.angle, p.spinAxis),
                                         p.size * k);
      Add(out, MeshKey{p.shape, 0}, model, p.color);
    }
  }
}

}  // namespace app::render
