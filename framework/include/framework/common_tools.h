#pragma once
#include <glm/glm.hpp>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace eng {
struct RaycastHit;
}

// Small static tools shared by the framework and the game.
class CommonTools {
 public:
  // A local wall-clock date-time, finer than a second.
  using DateTime = std::chrono::local_time<std::chrono::microseconds>;

  // --- Scene objects ---
  // The first root object of the active scene with exactly this name (active or not), in the
  // engine's order of roots; nullptr if none.
  static eng::GameObject* FindSceneRoot(std::string_view name);
  static void ClearContainerGo(eng::Transform& container);
  // Moves every direct child under a "_Destory" holder that is deactivated and destroyed at the
  // end of the frame, so the container is empty (and can be refilled) at once.
  static void StableClearContainerGo(eng::Transform& container);
  static std::vector<eng::Transform*> GetAllChildren(const eng::Transform& container);
  static void MoveUp(eng::Transform& tran, float delta);
  // Takes trans out of the hierarchy and deactivates it at once; it is destroyed at the end of
  // the frame.
  static void QuickDestroy(eng::Transform& trans);
  // The same for the child of pos at `name` (a name or a path "a/b"); nothing if there is none.
  static void QuickDestroy(eng::Transform& pos, std::string_view name);
  static void ChildrenUnactive(eng::Transform& trans);

  // --- Main camera (the object tagged "MainCamera", looked up on every call) ---
  static glm::vec3 GetScreenPosition(const glm::vec3& position);
  static glm::vec3 ScreenPosition(const glm::vec3& worldPos);
  static glm::vec3 CamWorldPosition(const glm::vec3& screenPos);
  static glm::vec3 CamWorldPosition(const glm::vec3& screenPos, float z);
  // Every hit of the ray from the main camera through the pointer position.
  static std::vector<eng::RaycastHit> MainCamRayHit();
  static bool MainCamHitTar(const eng::GameObject* tar);

  // --- Numbers and colours ---
  // The maximum is tested first, so min > max gives max.
  static int32_t Clamp(int32_t val, int32_t min, int32_t max);
  // Expects inMin < inMax; the input is held to the interval.
  static float Remap(float inval, float inMin, float inMax, float outMin, float outMax);
  // The line through (inLeft, outLeft) and (inRight, outRight), the input held to its interval;
  // both intervals may run either way.
  static float LinearRemap(float inval, float inLeft, float inRight, float outLeft, float outRight);
  // tar with its alpha replaced (rgba).
  static glm::vec4 AlphaColor(const glm::vec4& tar, float alpha);

  // --- Date-times and epoch seconds ---
  // The local epoch is 1970-01-01 00:00:00 UTC as the device's zone shows it; epoch seconds are
  // the whole seconds from it, cut toward zero.
  static int64_t ConvertTimeStamp(DateTime time);
  static DateTime ConvertDateTime(int64_t stamp);
  static DateTime DefaultDateTime();
  static int64_t DefaultTimeStamp();
  static bool IsSameDay(DateTime l, DateTime r);
  // The device's local date-time now.
  static DateTime LocalNow();
};
