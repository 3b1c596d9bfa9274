#include "engine/physics.h"

namespace eng {
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step() {}
}  // namespace eng
