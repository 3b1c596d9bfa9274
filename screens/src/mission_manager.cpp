#include "screens/mission_manager.h"

#include <glm/gtc/quaternion.hpp>

#include <climits>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "framework/mono_controller.h"
#include "framework/mono_mgr.h"
#include "save/static_data.h"

namespace {

bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

void MissionManager::Awake() {
  for (Mission& mission : missions) {
    eng::GameObject* go = mission.missionGameobject.get();
    mission.missionEvent = go ? go->GetComponent<IMissionBase>() : nullptr;
  }
}

void MissionManager::Start() {
  StaticData::SetMissionProgress(eng::Prefs::GetInt(StaticData::kMissionProgressKey, 0));
  NextMission(StaticData::MissionProgress());
}

void MissionManager::OnDestroy() { RemoveListeners(INT32_MAX); }

void MissionManager::RemoveListeners(int32_t before) {
  // Straight on the hub's component: a guide destroyed with the engine must not make a new hub.
  MonoController* hub = MonoMgr::GetInstance()->monoController.get();
  std::erase_if(registered_, [&](const Registration& r) {
    if (r.mission >= before) return false;
    if (hub != nullptr) hub->RemoveUpdateEvent(r.listener);
    return true;
  });
}

void MissionManager::NextMission(int32_t num) {
  // Every run of the guide would otherwise leave its listeners on the process-wide hub, each
  // called every frame for the rest of the process.
  RemoveListeners(num);
  // A negative stored index is as far outside the list as one past its end.
  if (!InRange(num, missions.size())) {
    isMissionCameraOn = false;
    return;
  }
  IMissionBase* listener = missions[static_cast<size_t>(num)].missionEvent;
  if (listener == nullptr) {
    eng::Log::Error("MissionManager: mission {} has no IMissionBase component: add one to its missionGameobject",
                    num);
    return;
  }
  // The hub outlives the scene, and nothing takes a listener off it again: a listener whose
  // component has been destroyed (a level change) must fall silent rather than run on freed
  // memory. A listener that is not a component is the caller's to keep alive.
  auto* component = dynamic_cast<eng::Component*>(listener);
  eng::Ref<eng::Component> owner(component);
  const bool tracked = component != nullptr;
  Action<> call = [listener, owner, tracked] {
    if (tracked && !owner) return;
    listener->MissionStartListener();
  };
  MonoMgr::GetInstance()->AddUpdateEvent(call);
  registered_.push_back({num, std::move(call)});
}

void MissionManager::SetMissionGameObject(int32_t num, IMissionBase* missionGameObject) {
  if (!InRange(num, missions.size())) {
    eng::Log::Error("MissionManager: SetMissionGameObject({}) with {} missions", num, missions.size());
    return;
  }
  missions[static_cast<size_t>(num)].missionEvent = missionGameObject;
}

void MissionManager::ShowGuide(int32_t index) {
  isMissionCameraOn = true;
  if (index == 0) ShowArrowInTable(0);
}

void MissionManager::ShowArrowInTable(int32_t index) {
  if (!InRange(index, missions.size())) {
    eng::Log::Error("MissionManager: ShowArrowInTable({}) with {} missions", index, missions.size());
    return;
  }
  for (const eng::Ref<eng::GameObject>& place : missions[static_cast<size_t>(index)].arrowsPosition) {
    eng::GameObject* placeObject = place.get();
    if (placeObject == nullptr) continue;
    const glm::vec3 p = placeObject->transform().position();
    eng::GameObject* marker = eng::Resources::Instantiate(tableArrow, &transform());
    if (marker == nullptr) return;  // an unknown template is logged by Instantiate
    marker->transform().SetPosition(glm::vec3(p.x, kArrowHeight, p.z));
    marker->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

void MissionManager::CleanArrowAndText() {
  for (eng::Transform* child : transform().children()) eng::Object::Destroy(&child->gameObject());
}

void MissionManager::DeleteArrow(eng::GameObject* arrowObject) {
  if (arrowObject) eng::Object::Destroy(arrowObject);
}

int32_t MissionManager::IndexOf(const IMissionBase* mission) const {
  for (size_t i = 0; i < missions.size(); ++i)
    if (missions[i].missionEvent == mission) return static_cast<int32_t>(i);
  return -1;
}
