#pragma once
// Physics: colliders, trigger volumes, the character controller, ray casts.
// (Skeleton: the engine calls Step() once per physics step, after the fixed-update hooks.)
namespace eng {

class Engine;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
  ~PhysicsWorld();
  // Finds the overlapping trigger pairs and dispatches trigger stay / exit hooks.
  void Step();

 private:
  Engine& engine_;
};

}  // namespace eng
