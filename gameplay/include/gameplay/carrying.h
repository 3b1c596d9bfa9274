#pragma once
// What every carrier shares, the player and the hired helpers alike: the stack of items on its
// back, how a picked-up item flies onto it, and the walk blend of its animator.
#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/transform.h"

namespace carrying {

// Bottom to top. A Ref per item, so an item destroyed behind the carrier's back reads empty
// instead of dangling.
using ItemStack = std::vector<eng::Ref<eng::GameObject>>;

// Items on a stack sit this far apart along the anchor's up axis.
inline constexpr float kStackSpacing = 0.15f;
// A stack is drawn this many items high at most, so a full back stays on the screen and off the
// character: every item past it lands on the top slot, and the stack's count tag says how many
// there are in all.
inline constexpr size_t kDrawnStackItems = 25;
// The slot an item of the stack at `depth` sits on.
inline constexpr size_t StackSlot(size_t depth) { return depth < kDrawnStackItems ? depth : kDrawnStackItems - 1; }
inline constexpr float kJumpPower = 5.0f;
inline constexpr float kFlightSeconds = 0.5f;
// Name of the animator parameter the walk blend drives.
inline constexpr const char* kBlendParameter = "InputMagnitude";

// Makes `item` a child of `anchor` where it lies and starts its jump to the slot of `depth` on
// the stack (height StackSlot(depth) x 0.15) and its turn upright. The caller pushes it on its
// stack.
void FlyOnto(eng::Transform& item, eng::Transform* anchor, size_t depth);
// Pops the top item; nullptr for an empty stack (or an item destroyed meanwhile).
eng::Transform* Pop(ItemStack& stack);

// The walk blend: moves `aniSpeed` towards 1 (walking) or 0 (standing) by 2 per second of game
// time, publishing it to the animator each frame, and ends there. `aniSpeed` and `animator`
// belong to the component that owns the routine, which stops it before it goes.
eng::Routine BlendWalk(float& aniSpeed, eng::Ref<eng::Animator>& animator, bool walking);

}  // namespace carrying
