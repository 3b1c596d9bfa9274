#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/transform.h"
#include "engine/tween.h"

namespace eng {

namespace {

// Handle methods come through here, so without a current engine they do nothing, whereas starting
// a tween goes through RequireManager() and demands one.
TweenManager* CurrentManager() { return Engine::Exists() ? &Engine::Get().tweens() : nullptr; }

TweenManager& RequireManager() {
  // With NDEBUG defined this check is compiled out, and having an engine is then purely the
  // caller's duty.
  assert(Engine::Exists() && "No current Engine: construct an eng::Engine before starting tweens.");
  return Engine::Get().tweens();
}

glm::vec3 Snap(glm::vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// Plain spherical interpolation along the arc from a to b as given (the caller picks the sign),
// with the arc's angle and its sine taken once for the whole tween (arcAngle 0: nearly equal
// ends, where the arc is a line).
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float arcAngle, float arcSine, float t) {
  if (arcAngle == 0.0f) return glm::normalize(a + (b - a) * t);
  return (a * std::sin((1.0f - t) * arcAngle) + b * std::sin(t * arcAngle)) / arcSine;
}

}  // namespace

// Progress outside 0 to 1 is held to the ends. OutQuad starts fast and slows down: 0.5 gives 0.5 *
// 1.5 = 0.75.
float EvaluateEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
  }
  return t;
}

// --- TweenHandle -------------------------------------------------------------------------------

bool TweenHandle::IsActive() const {
  // A tween still waiting out its delay counts as active, since its slot is taken from creation
  // until release.
  TweenManager* m = CurrentManager();
  return m && m->Find(*this) != nullptr;
}

void TweenHandle::Kill(bool complete) const {
  TweenManager* m = CurrentManager();
  if (!m || !m->Find(*this)) return;
  // Completing writes to the target, so it needs a live one. Otherwise the tween is just released,
  // and the callback that Release() returns is dropped uncalled.
  if (complete && m->TargetAlive(m->slots_.at(index_))) {
    m->Complete(index_);
  } else {
    m->Release(index_);
  }
}

// Takes effect at the next step even on a running tween, where the value may jump: halfway, Linear
// gives 0.5 but OutQuad 0.75.
TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (TweenManager* m = CurrentManager())
    if (auto* t = m->Find(*this)) t->ease = ease;
  return *this;
}

// A tween holds one callback, so a second call replaces the first.
TweenHandle TweenHandle::OnComplete(SmallCallback callback) const {
  if (TweenManager* m = CurrentManager())
    if (auto* t = m->Find(*this)) t->onComplete = std::move(callback);
  return *this;
}

// Ignored once the start value has been captured; a negative delay becomes zero.
TweenHandle TweenHandle::SetDelay(float seconds) const {
  if (TweenManager* m = CurrentManager())
    if (auto* t = m->Find(*this))
      if (!t->started) t->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaled) const {
  if (TweenManager* m = CurrentManager())
    if (auto* t = m->Find(*this)) t->unscaled = unscaled;
  return *this;
}

// --- Factories ---------------------------------------------------------------------------------

namespace Tweens {

TweenHandle LocalJump(Transform& target, glm::vec3 endLocal, float jumpPower, int numJumps,
                      float duration, bool snapping) {
  return RequireManager().CreateLocalJump(target, endLocal, jumpPower, numJumps, duration, snapping);
}
TweenHandle LocalMove(Transform& target, glm::vec3 endLocal, float duration) {
  return RequireManager().CreateLocalMove(target, endLocal, duration);
}
TweenHandle LocalRotate(Transform& target, glm::quat endLocal, float duration) {
  return RequireManager().CreateLocalRotate(target, endLocal, duration);
}
TweenHandle Fill(Image& target, float endFill, float duration) {
  return RequireManager().CreateFill(target, endFill, duration);
}

}  // namespace Tweens

// --- TweenManager ------------------------------------------------------------------------------

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
  // Room for the tweens of busy play (every item on its way somewhere moves by one), so that
  // the first of them take nothing from the heap.
  slots_.Reserve(256);
  active_.reserve(256);
}
TweenManager::~TweenManager() = default;

TweenManager::Tween* TweenManager::Find(const TweenHandle& h) { return slots_.Get({h.index_, h.generation_}); }

// A negative duration becomes zero, which completes the tween on the first update after its delay.
// The slot reference is fetched after Insert(), because inserting may move the slots.
TweenHandle TweenManager::Allocate(Kind kind, float duration) {
  const SlotId id = slots_.Insert();
  Tween& t = slots_.at(id.index);
  t.kind = kind;
  t.duration = std::max(0.0f, duration);
  active_.push_back(id);
  return TweenHandle(id.index, id.generation);
}

TweenHandle TweenManager::CreateLocalJump(Transform& target, glm::vec3 endLocal, float jumpPower,
                                          int numJumps, float duration, bool snapping) {
  TweenHandle h = Allocate(Kind::LocalJump, duration);
  Tween& t = slots_.at(h.index_);
  t.object = &target.gameObject();
  t.endPos = endLocal;
  t.jumpPower = jumpPower;
  // With zero jumps the arc term in Apply() stays zero and the tween is a plain move.
  t.numJumps = std::max(0, numJumps);
  t.snapping = snapping;
  return h;
}

TweenHandle TweenManager::CreateLocalMove(Transform& target, glm::vec3 endLocal, float duration) {
  TweenHandle h = Allocate(Kind::LocalMove, duration);
  Tween& t = slots_.at(h.index_);
  t.object = &target.gameObject();
  t.endPos = endLocal;
  return h;
}

TweenHandle TweenManager::CreateLocalRotate(Transform& target, glm::quat endLocal, float duration) {
  TweenHandle h = Allocate(Kind::LocalRotate, duration);
  Tween& t = slots_.at(h.index_);
  t.object = &target.gameObject();
  t.endRot = endLocal;
  return h;
}

TweenHandle TweenManager::CreateFill(Image& target, float endFill, float duration) {
  TweenHandle h = Allocate(Kind::Fill, duration);
  Tween& t = slots_.at(h.index_);
  // Fill tweens set image and leave object unset, so code has to check kind before using either.
  t.image = &target;
  t.endFill = endFill;
  return h;
}

bool TweenManager::TargetAlive(const Tween& t) const {
  // An object already marked for destruction counts as gone: its tween must not call back into
  // code that believes the object is alive.
  if (t.kind == Kind::Fill) {
    Image* img = t.image.get();
    return img && !img->gameObject().pendingDestroy();
  }
  GameObject* go = t.object.get();
  return go && !go->pendingDestroy();
}

void TweenManager::CaptureStart(Tween& t) {
  t.started = true;
  switch (t.kind) {
    case Kind::LocalMove:
    case Kind::LocalJump:
      t.startPos = t.object->transform().localPosition();
      break;
    case Kind::LocalRotate: {
      t.startRot = t.object->transform().localRotation();
      // q and -q are the same rotation; heading for the one in the start's hemisphere takes the
      // short way round.
      t.arcEnd = glm::dot(t.startRot, t.endRot) < 0.0f ? -t.endRot : t.endRot;
      const float c = glm::dot(t.startRot, t.arcEnd);
      t.arcAngle = c > 0.9995f ? 0.0f : std::acos(std::clamp(c, -1.0f, 1.0f));
      t.arcSine = std::sin(t.arcAngle);
      break;
    }
    case Kind::Fill:
      t.startFill = t.image->fillAmount;
      break;
  }
}

void TweenManager::Apply(Tween& t, float linear) {
  const float e = EvaluateEase(t.ease, linear);
  switch (t.kind) {
    case Kind::LocalMove:
      t.object->transform().SetLocalPosition(glm::mix(t.startPos, t.endPos, e));
      break;
    case Kind::LocalJump: {
      glm::vec3 p = glm::mix(t.startPos, t.endPos, e);
      const float phase = static_cast<float>(t.numJumps) * linear;
      const float f = phase - std::floor(phase);
      p.y += t.jumpPower * 4.0f * f * (1.0f - f);
      t.object->transform().SetLocalPosition(t.snapping ? Snap(p) : p);
      break;
    }
    case Kind::LocalRotate:
      t.object->transform().SetLocalRotation(glm::normalize(Slerp(t.startRot, t.arcEnd, t.arcAngle, t.arcSine, e)));
      break;
    case Kind::Fill:
      t.image->fillAmount = t.startFill + (t.endFill - t.startFill) * e;
      break;
  }
}

// Writes the stored end rather than applying progress 1, so no rounding is left over and a
// rotation ends on the quaternion given, not its negated twin.
void TweenManager::ApplyEnd(Tween& t) {
  switch (t.kind) {
    case Kind::LocalMove:
      t.object->transform().SetLocalPosition(t.endPos);
      break;
    case Kind::LocalJump:
      t.object->transform().SetLocalPosition(t.snapping ? Snap(t.endPos) : t.endPos);
      break;
    case Kind::LocalRotate:
      t.object->transform().SetLocalRotation(t.endRot);
      break;
    case Kind::Fill:
      t.image->fillAmount = t.endFill;
      break;
  }
}

SmallCallback TweenManager::Release(uint32_t index) {
  released_ = true;
  Tween& t = slots_.at(index);
  SmallCallback cb = std::move(t.onComplete);
  t.onComplete = nullptr;
  t.object = nullptr;
  t.image = nullptr;
  slots_.Erase(index);
  return cb;
}

void TweenManager::Complete(uint32_t index) {
  Tween& t = slots_.at(index);
  // Still unstarted only when Kill(true) comes before the tween's first step.
  if (!t.started) CaptureStart(t);
  ApplyEnd(t);
  // Free the slot before calling back: the callback may start tweens (reusing this slot) or kill
  // this one through a stale handle, and must not see it as still running.
  SmallCallback cb = Release(index);
  cb();
}

void TweenManager::KillAll() {
  for (const SlotId& e : active_)
    if (slots_.Contains(e)) Release(e.index);
  active_.clear();
  ++clears_;
}

// Walks the entries the active list had when the call began: callbacks may create tweens (they
// are appended behind those and wait for the next call), kill others (their slots no longer
// match the entry's generation), destroy targets, or kill every tween (nothing of the walk is
// left then).
void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  const size_t count = active_.size();
  if (count == 0) return;
  const uint64_t clears = clears_;
  for (size_t i = 0; i < count && clears == clears_; ++i) {
    const SlotId e = active_[i];  // a copy: a callback's new tween may move the list
    {
      Tween* live = slots_.Get(e);
      if (live == nullptr) continue;
      Tween& t = *live;
      if (!TargetAlive(t)) {
        Release(e.index);  // dies with its target, without its callback
        continue;
      }
      float step = t.unscaled ? unscaledDeltaTime : deltaTime;
      if (t.delay > 0.0f) {
        t.delay -= step;
        if (t.delay > 0.0f) continue;
        step = -t.delay;  // the part of the frame left after the delay ran out
        t.delay = 0.0f;
      }
      if (!t.started) CaptureStart(t);
      t.elapsed += step;
      if (t.elapsed < t.duration) {
        Apply(t, t.elapsed / t.duration);
        continue;
      }
    }
    Complete(e.index);  // may reallocate slots_: no Tween& is held across it
  }
  // The entries of tweens that ended (here or by a kill since the last call) go in one pass.
  if (released_) {
    released_ = false;
    std::erase_if(active_, [this](const SlotId& e) { return !slots_.Contains(e); });
  }
}

}  // namespace eng
