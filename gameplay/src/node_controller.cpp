/*
 * Runs one node of a level: which of its areas are bought, when it is finished, and which helpers
 * work in it. Progress lives in the save record found by nodeID, not in the controller, so methods
 * look the entry up afresh on each call. UnlockArea marks a purchase and, after the last one,
 * either shows the pay zones to the next node or goes straight to FinishNode. Coin and staff
 * levels are raised in the record first and then applied through the InitLevelUp methods, which
 * take the level as given and leave the record alone.
 */
#include "gameplay/node_controller.h"

#include <algorithm>

#include "engine/log.h"
#include "framework/level_events.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/level_manager.h"
#include "gameplay/prefabs.h"
#include "gameplay/staff_controller.h"
#include "save/save_manager.h"

void NodeController::Awake() {
  // An area's index in `areas` is also its ID and its position in the saved areaUnlock flags, so
  // reordering the list would shift existing purchases to other areas.
  for (size_t i = 0; i < areas.size(); ++i)
    if (AreaController* area = areas[i].get()) area->SetNode(this, static_cast<int>(i));
  for (auto& zone : buyAreas)
    if (BuyNodeController* z = zone.get()) z->SetNode(this);
}

// For callers that need the record to exist: a missing entry is logged as an error. FindEntry is
// the quiet form, for questions that have a sensible answer without a record.
Node* NodeController::Entry() const {
  auto& nodes = SaveManager::Instance()->data.nodes;
  if (!nodes || nodeID < 0 || static_cast<size_t>(nodeID) >= nodes->size()) {
    eng::Log::Error("NodeController {}: the save record has no entry for this node: the level start creates them "
                    "before play, so the node ids must run 0, 1, ... in the level manager's order",
                    nodeID);
    return nullptr;
  }
  return &(*nodes)[static_cast<size_t>(nodeID)];
}

const Node* NodeController::FindEntry() const {
  const SaveManager* save = SaveManager::Existing();
  if (save == nullptr || !save->data.nodes || nodeID < 0 || static_cast<size_t>(nodeID) >= save->data.nodes->size())
    return nullptr;
  return &(*save->data.nodes)[static_cast<size_t>(nodeID)];
}

// No record, no flags yet or an ID out of range all read as not bought.
bool NodeController::IsAreaBought(int ID) const {
  const Node* entry = FindEntry();
  if (entry == nullptr || !entry->areaUnlock || ID < 0 || static_cast<size_t>(ID) >= entry->areaUnlock->size())
    return false;
  return (*entry->areaUnlock)[static_cast<size_t>(ID)];
}

bool NodeController::IsFinished() const {
  const Node* entry = FindEntry();
  return entry != nullptr && entry->nodeUnlock;
}

std::vector<bool> NodeController::GetArea() const { return std::vector<bool>(areas.size(), false); }

void NodeController::UnlockArea(int ID) {
  Node* entry = Entry();
  if (entry == nullptr) return;
  // The flags come into being with the first purchase, one per area.
  if (!entry->areaUnlock) entry->areaUnlock.emplace(areas.size(), false);
  std::vector<bool>& bought = *entry->areaUnlock;
  if (ID < 0 || static_cast<size_t>(ID) >= bought.size()) {
    eng::Log::Error("NodeController {}: area {} is not in the node's save entry", nodeID, ID);
    return;
  }
  bought[static_cast<size_t>(ID)] = true;
  // Counted afresh from the flags, so unlocking the same area twice does no harm to the count.
  // With three flags, the third distinct purchase gives 3 == 3 and goes on to the steps below.
  size_t count = 0;
  for (size_t i = 0; i < areas.size() && i < bought.size(); ++i)
    if (bought[i]) ++count;
  // A purchase reaches the disk when it is made: a crash must not take back what was paid.
  if (count != bought.size()) {
    SaveManager::Instance()->RequestSave();
    return;
  }
  // A price for the next node keeps this one unfinished until FinishNode is called; a price of 0
  // finishes it at once, and FinishNode requests the save itself.
  if (nextNodeCost != 0) {
    ShowBuyArea();
    SaveManager::Instance()->RequestSave();
  } else {
    FinishNode();
  }
}

void NodeController::InitUnlock(int ID) {
  if (ID < 0 || static_cast<size_t>(ID) >= areas.size()) return;
  if (AreaController* area = areas[static_cast<size_t>(ID)].get()) area->InitUnlock();
}

void NodeController::ShowBuyArea() {
  for (auto& zone : buyAreas)
    if (BuyNodeController* z = zone.get()) z->gameObject().SetActive(true);
}

void NodeController::ChangeText() {
  for (auto& zone : buyAreas)
    if (BuyNodeController* z = zone.get()) z->ChangeText();
}

// The flag is set before the event and the level manager's UnlockNode, so whatever they trigger
// already finds IsFinished true. From then on InitLevelUpStaff hires nobody here.
void NodeController::FinishNode() {
  if (Node* entry = Entry()) entry->nodeUnlock = true;
  SaveManager::Instance()->RequestSave();
  LevelEvent event;
  event.kind = LevelEventKind::NodeFinished;
  event.node = nodeID;
  event.source = this;
  event.at = transform().position();
  LevelEvents::Add(event);
  if (LevelManager* level = LevelManager::Instance()) level->UnlockNode(nodeID);
}

// The models are switched before the hiring, because InitLevelUpStaff does nothing while IsOpen is
// false.
void NodeController::ShowNode() {
  for (auto& model : openModles)
    if (eng::GameObject* go = model.get()) go->SetActive(true);
  for (auto& model : closeModles)
    if (eng::GameObject* go = model.get()) go->SetActive(false);
  // The staff level bought while the node was closed hires now.
  if (const Node* entry = FindEntry()) InitLevelUpStaff(entry->staffLevel);
}

bool NodeController::IsOpen() const {
  // Judged by the object helpers are parented to, and by its own switch rather than by those of
  // its ancestors.
  const eng::Transform* parent = staffParent ? staffParent : &transform();
  return parent->gameObject().activeSelf();
}

int NodeController::GetCoinLevel() const {
  const Node* entry = Entry();
  return entry ? entry->coinLevel : 0;
}

int NodeController::GetStaffLevel() const {
  const Node* entry = Entry();
  return entry ? entry->staffLevel : 0;
}

void NodeController::LevelUpCoin() {
  Node* entry = Entry();
  if (entry == nullptr) return;
  entry->coinLevel += 1;
  InitLevelUpCoin(entry->coinLevel);
}

void NodeController::InitLevelUpCoin(int level) {
  for (auto& area : areas)
    if (AreaController* a = area.get()) a->LevelUp(level);
}

// The record goes up even when the node is closed or staffCap is reached; the limits are applied
// at hiring, so the saved level may exceed the number of helpers.
void NodeController::LevelUpStaff(int /*level*/) {
  Node* entry = Entry();
  if (entry == nullptr) return;
  entry->staffLevel += 1;
  InitLevelUpStaff(entry->staffLevel);
}

// Tops the staff up to the wanted number and dismisses nobody, so a repeated call with the same
// level hires no one. With staffCap 3, level 5 and one helper present, wanted is 3 and two are
// hired, at x offsets 0.9 and 1.8.
void NodeController::InitLevelUpStaff(int level) {
  if (!IsOpen() || IsFinished()) return;
  const size_t wanted = static_cast<size_t>(std::clamp(level, 0, std::max(staffCap, 0)));
  eng::Transform* parent = staffParent ? staffParent : &transform();
  while (staff.size() < wanted) {
    const int index = static_cast<int>(staff.size());
    // Side by side, so that several hired at once do not start inside one another.
    const glm::vec3 at = staffSpawn + glm::vec3(0.9f * static_cast<float>(index), 0.0f, 0.0f);
    StaffController* helper = prefabs::BuildStaff(staffDef, parent, at).staff;
    // BuildStaff leaves node and index unset; they are filled in before the event announces the
    // helper.
    helper->node = this;
    helper->index = index;
    staff.emplace_back(helper);
    LevelEvent event;
    event.kind = LevelEventKind::HelperHired;
    event.node = nodeID;
    event.level = index;
    event.source = helper;
    event.at = helper->transform().position();
    LevelEvents::Add(event);
    ++hires;
  }
}

void NodeController::TakeOverStaff(NodeController& finished) {
  // Without this check the loop would append to the very vector it walks, invalidating its
  // iterators, and the clear would then drop everyone.
  if (&finished == this) return;
  for (auto& ref : finished.staff) {
    StaffController* helper = ref.get();
    if (helper == nullptr) continue;
    helper->node = this;
    // Numbered on from the staff already here, so indices stay unique. The newcomers also count
    // towards the wanted number in InitLevelUpStaff, which hires that many fewer.
    helper->index = static_cast<int32_t>(staff.size());
    staff.emplace_back(helper);
  }
  finished.staff.clear();
}
