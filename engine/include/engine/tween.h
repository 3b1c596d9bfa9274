#pragma once
// Tweens: timed interpolations of a transform's local position or rotation, or of an image's
// fill amount. The TweenManager owns every tween; callers hold a TweenHandle, which reads as
// inactive once the tween has finished or been killed (handles carry a generation, so a stale
// one never reaches a reused slot). A tween holds a Ref to its target and dies silently with it.
//
// Timing: a tween is advanced once per frame in the engine's tween phase (after late updates).
// Its start value is captured on its first update (after any delay), and that update already
// advances it by the frame time; on its last update the end value is assigned exactly.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "engine/ref.h"
#include "engine/small_callback.h"
#include "engine/slot_map.h"

namespace eng {

class Engine;
class GameObject;
class Image;
class Transform;
class TweenManager;

enum class Ease {
  Linear,
  OutQuad,  // the default: fast start, gentle arrival
};

// Maps linear progress t in [0, 1] to eased progress.
float EvaluateEase(Ease ease, float t);

// ---------------------------------------------------------------------------------------------
// TweenHandle: the caller's view of one tween. Every operation on an inactive handle does nothing.
// Setters return the handle, so they chain: Tweens::LocalMove(t, p, 0.5f).SetEase(...).OnComplete(...)
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;
  // Stops the tween. With complete = true the end value is applied and OnComplete runs first.
  void Kill(bool complete = false) const;

  TweenHandle SetEase(Ease ease) const;
  // Runs once, when the end value has been applied (not when killed, nor when the target dies).
  // Kept inside the tween (see small_callback.h), so setting one does not reach the heap.
  TweenHandle OnComplete(SmallCallback callback) const;
  // Seconds to wait before starting; ignored once the tween has started.
  TweenHandle SetDelay(float seconds) const;
  // True: advance by the unscaled frame time, so the tween runs while the time scale is 0.
  TweenHandle SetUpdate(bool unscaled) const;

  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 private:
  friend class TweenManager;
  TweenHandle(uint32_t index, uint64_t generation) : index_(index), generation_(generation) {}
  uint32_t index_ = 0;
  uint64_t generation_ = 0;  // 0 never names a tween
};

// ---------------------------------------------------------------------------------------------
// Factories. They need a current Engine; the tween starts on the next tween phase.
namespace Tweens {

// Jumps the local position to endLocal. x and z follow the eased straight line; y is the eased
// straight line plus numJumps parabolic arcs spread evenly over the linear time t:
//   f = fract(numJumps * t),  offset = jumpPower * 4 * f * (1 - f)
// so each arc starts and ends on the line and peaks at jumpPower above it halfway through.
// snapping rounds every written position (the end value included) to whole units.
TweenHandle LocalJump(Transform& target, glm::vec3 endLocal, float jumpPower, int numJumps,
                      float duration, bool snapping = false);
TweenHandle LocalMove(Transform& target, glm::vec3 endLocal, float duration);
// Rotates the local rotation to endLocal the shortest way round.
TweenHandle LocalRotate(Transform& target, glm::quat endLocal, float duration);
// Tweens the image's fill amount.
TweenHandle Fill(Image& target, float endFill, float duration);

}  // namespace Tweens

// ---------------------------------------------------------------------------------------------
class TweenManager {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every tween that existed when the call began; tweens created by a completion
  // callback start on the next call.
  void Update(float deltaTime, float unscaledDeltaTime);

  TweenHandle CreateLocalJump(Transform& target, glm::vec3 endLocal, float jumpPower,
                              int numJumps, float duration, bool snapping);
  TweenHandle CreateLocalMove(Transform& target, glm::vec3 endLocal, float duration);
  TweenHandle CreateLocalRotate(Transform& target, glm::quat endLocal, float duration);
  TweenHandle CreateFill(Image& target, float endFill, float duration);

  void KillAll();
  size_t activeCount() const { return slots_.liveCount(); }

 private:
  friend class TweenHandle;
  enum class Kind : uint8_t { LocalMove, LocalJump, LocalRotate, Fill };

  struct Tween {
    Kind kind = Kind::LocalMove;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool started = false;
    bool snapping = false;
    int numJumps = 1;
    float duration = 0, delay = 0, elapsed = 0, jumpPower = 0;
    Ref<GameObject> object;  // transform tweens: the owner of the transform
    Ref<Image> image;        // fill tweens
    glm::vec3 startPos{0.0f}, endPos{0.0f};
    glm::quat startRot{1, 0, 0, 0}, endRot{1, 0, 0, 0};
    // Rotations, from the start on: the end in the start's hemisphere, the arc's angle between
    // them (0 when they are nearly equal) and its sine.
    glm::quat arcEnd{1, 0, 0, 0};
    float arcAngle = 0, arcSine = 0;
    float startFill = 0, endFill = 0;
    SmallCallback onComplete;
  };

  Tween* Find(const TweenHandle& h);
  TweenHandle Allocate(Kind kind, float duration);
  bool TargetAlive(const Tween& t) const;
  void CaptureStart(Tween& t);
  void Apply(Tween& t, float linear);
  void ApplyEnd(Tween& t);
  // Frees the slot; returns the completion callback when the tween completed.
  SmallCallback Release(uint32_t index);
  void Complete(uint32_t index);

  Engine& engine_;
  SlotMap<Tween> slots_;
  // In creation order; entries of finished tweens stay until the end of the next Update, which
  // drops them in one pass (a tween ends by its slot's generation changing).
  std::vector<SlotId> active_;
  bool released_ = false;  // a tween ended since the last pass over active_
  uint64_t clears_ = 0;    // KillAll calls, so that an Update under way sees its list go
};

}  // namespace eng
