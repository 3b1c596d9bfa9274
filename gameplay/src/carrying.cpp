/*
 * Moves items onto a carrier's stack, takes them off the top, and blends the carrier's walk
 * animation between 0 and 1.
 */
#include "gameplay/carrying.h"

#include "engine/time.h"
#include "engine/tween.h"

namespace carrying {

void FlyOnto(eng::Transform& item, eng::Transform* anchor, size_t depth) {
  // The item starts its flight where it lay.
  item.SetParent(anchor, true);
  const float height = static_cast<float>(StackSlot(depth)) * kStackSpacing;
  eng::Tweens::LocalJump(item, glm::vec3(0.0f, height, 0.0f), kJumpPower, 1, kFlightSeconds, false);
  eng::Tweens::LocalRotate(item, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), kFlightSeconds);
}

eng::Transform* Pop(ItemStack& stack) {
  if (stack.empty()) return nullptr;
  eng::GameObject* go = stack.back().get();
  // The entry is dropped even if its object is gone, so null can also mean a dead reference, not
  // just an empty stack.
  stack.pop_back();
  return go ? &go->transform() : nullptr;
}

eng::Routine BlendWalk(float& aniSpeed, eng::Ref<eng::Animator>& animator, bool walking) {
  for (;;) {
    const bool done = walking ? aniSpeed >= 1.0f : aniSpeed <= 0.0f;
    if (done) {
      if (animator) animator->SetFloat(kBlendParameter, walking ? 1.0f : 0.0f);
      co_return;
    }
    // At 2 per second a full blend takes half a second.
    aniSpeed += (walking ? 2.0f : -2.0f) * eng::Time::deltaTime();
    if (animator) animator->SetFloat(kBlendParameter, aniSpeed);
    co_await eng::NextFrame{};
  }
}

}  // namespace carrying
