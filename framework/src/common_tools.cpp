/*
 * Stateless helpers for scene objects, the main camera, number ranges and local time. The helpers
 * that destroy objects first move them under a temporary holder, so they leave their old parent
 * within the call. The camera helpers share one lookup, which logs an error when there is no main
 * camera; they then return a zero vector or no hits. The time helpers work on local wall-clock
 * values and count stamps from the local reading of the clock's epoch.
 */
#include "framework/common_tools.h"

#include <ctime>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"

// Roots already on their way out (destroyed this frame) are passed over.
eng::GameObject* CommonTools::FindSceneRoot(std::string_view name) { return eng::Engine::Get().FindSceneRoot(name); }

void CommonTools::ClearContainerGo(eng::Transform& container) { StableClearContainerGo(container); }

// Empties the container within this call: its child list no longer shows the old children to code
// that runs next, and destroying the holder takes them along.
void CommonTools::StableClearContainerGo(eng::Transform& container) {
  auto* holder = eng::GameObject::Create("_Destory");
  // Collected first: reparenting changes the container's child list.
  std::vector<eng::GameObject*> children;
  children.reserve(container.children().size());
  for (eng::Transform* child : container.children()) children.push_back(&child->gameObject());
  for (eng::GameObject* child : children) child->transform().SetParent(&holder->transform(), true);
  // One call on the holder hides all the moved children, whatever their own active flags say.
  holder->SetActive(false);
  eng::Object::Destroy(holder);
}

// Returns a copy of the list, so the caller may reparent children while walking it; the pointers
// own nothing.
std::vector<eng::Transform*> CommonTools::GetAllChildren(const eng::Transform& container) {
  return container.children();
}

void CommonTools::MoveUp(eng::Transform& tran, float delta) {
  glm::vec3 p = tran.position();
  p.y += delta;
  tran.SetPosition(p);
}

// The object leaves its parent and goes inactive at once; its destruction comes with the holder's.
void CommonTools::QuickDestroy(eng::Transform& trans) {
  auto* holder = eng::GameObject::Create("_Destory");
  trans.SetParent(&holder->transform(), true);
  trans.gameObject().SetActive(false);
  eng::Object::Destroy(holder);
}

void CommonTools::QuickDestroy(eng::Transform& pos, std::string_view name) {
  if (eng::Transform* child = pos.Find(name)) QuickDestroy(*child);
}

void CommonTools::ChildrenUnactive(eng::Transform& trans) {
  // Works on a copy, so a child that is moved in reaction to being switched off cannot disturb the
  // loop.
  std::vector<eng::Transform*> children = trans.children();
  for (eng::Transform* child : children) child->gameObject().SetActive(false);
}

namespace {

// The camera of the object tagged "MainCamera"; the scene must hold one.
eng::Camera* MainCamera() {
  eng::Camera* cam = eng::Camera::main();
  if (cam == nullptr) eng::Log::Error("no camera tagged MainCamera in the loaded scenes: tag the scene's camera");
  return cam;
}

}  // namespace

// Without a camera the result is the zero vector, which a caller cannot tell from a real screen
// point.
glm::vec3 CommonTools::GetScreenPosition(const glm::vec3& position) {
  eng::Camera* cam = MainCamera();
  return cam ? cam->WorldToScreenPoint(position) : glm::vec3(0.0f);
}

glm::vec3 CommonTools::ScreenPosition(const glm::vec3& worldPos) { return GetScreenPosition(worldPos); }

glm::vec3 CommonTools::CamWorldPosition(const glm::vec3& screenPos) {
  eng::Camera* cam = MainCamera();
  return cam ? cam->ScreenToWorldPoint(screenPos) : glm::vec3(0.0f);
}

// Keeps x and y of the screen point and replaces its depth by z.
glm::vec3 CommonTools::CamWorldPosition(const glm::vec3& screenPos, float z) {
  return CamWorldPosition(glm::vec3(screenPos.x, screenPos.y, z));
}

std::vector<eng::RaycastHit> CommonTools::MainCamRayHit() {
  eng::Camera* cam = MainCamera();
  if (cam == nullptr) return {};
  return eng::Physics::RaycastAll(cam->ScreenPointToRay(eng::Input::pointerPosition()));
}

// Looks through all hits, so the target counts even behind another collider. The collider must sit
// on the target object itself; one on a child does not match.
bool CommonTools::MainCamHitTar(const eng::GameObject* tar) {
  for (const eng::RaycastHit& hit : MainCamRayHit())
    if (hit.collider != nullptr && &hit.collider->gameObject() == tar) return true;
  return false;
}

int32_t CommonTools::Clamp(int32_t val, int32_t min, int32_t max) {
  if (val > max) return max;
  if (val < min) return min;
  return val;
}

// Expects inMin <= inMax and holds values outside that range to the output ends. Remap(5, 0, 10,
// 100, 200) gives 100 + 5 * 100 / 10 = 150. With inMin equal to inMax, an ordinary number returns
// before the division.
float CommonTools::Remap(float inval, float inMin, float inMax, float outMin, float outMax) {
  if (inval <= inMin) return outMin;
  if (inval >= inMax) return outMax;
  return outMin + (inval - inMin) * (outMax - outMin) / (inMax - inMin);
}

// Like Remap, but the input range may also run downwards, which swaps the two end checks.
// LinearRemap(8, 10, 0, 0, 100) gives 0 + (8 - 10) * 100 / (0 - 10) = 20.
float CommonTools::LinearRemap(float inval, float inLeft, float inRight, float outLeft, float outRight) {
  if (inLeft <= inRight) {
    if (inval <= inLeft) return outLeft;
    if (inval >= inRight) return outRight;
  } else {
    if (inval <= inRight) return outRight;
    if (inval >= inLeft) return outLeft;
  }
  return outLeft + (inval - inLeft) * (outRight - outLeft) / (inRight - inLeft);
}

glm::vec4 CommonTools::AlphaColor(const glm::vec4& tar, float alpha) { return {tar.r, tar.g, tar.b, alpha}; }

namespace {

using std::chrono::seconds;

// Local wall clock of a UTC instant, by the zone offset that applied at that instant.
CommonTools::DateTime ToLocal(std::chrono::system_clock::time_point utc) {
  std::time_t t = std::chrono::system_clock::to_time_t(utc);
  std::tm parts{};
  localtime_r(&t, &parts);
  // Taken from the instant itself rather than from t, so the fraction of a second survives.
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(utc.time_since_epoch());
  // tm_gmtoff counts seconds east of UTC, so it is added: 12:00 UTC with an offset of 3600 becomes
  // 13:00.
  return CommonTools::DateTime{sinceEpoch + seconds(parts.tm_gmtoff)};
}

}  // namespace

CommonTools::DateTime CommonTools::DefaultDateTime() {
  return ToLocal(std::chrono::system_clock::time_point{});
}

// Whole seconds only: the cast drops the fraction towards zero. ConvertDateTime adds the same base
// back.
int64_t CommonTools::ConvertTimeStamp(DateTime time) {
  return std::chrono::duration_cast<seconds>(time - DefaultDateTime()).count();
}

CommonTools::DateTime CommonTools::ConvertDateTime(int64_t stamp) { return DefaultDateTime() + seconds(stamp); }

int64_t CommonTools::DefaultTimeStamp() { return ConvertTimeStamp(DefaultDateTime()); }

// Compares calendar days, so 23:59 and 00:01 two minutes later differ. floor rounds down before
// the epoch too, where a truncating cast would merge the days on either side of it.
bool CommonTools::IsSameDay(DateTime l, DateTime r) {
  return std::chrono::floor<std::chrono::days>(l) == std::chrono::floor<std::chrono::days>(r);
}

CommonTools::DateTime CommonTools::LocalNow() { return ToLocal(std::chrono::system_clock::now()); }
