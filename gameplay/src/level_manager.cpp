#include "gameplay/level_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "ads/base_ads_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "framework/level_events.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "save/save_manager.h"

float LevelManager::MoveSpeedFor(int level) { return 5.0f + 0.5f * static_cast<float>(level); }

float LevelManager::CarrySpeedFor(int level) {
  return 0.15f * std::pow(0.9f, static_cast<float>(level));
}

void LevelManager::UpgradeMoveSpeed(int level) { moveSpeed = MoveSpeedFor(level); }

void LevelManager::UpgradeCarrySpeed(int level) { carrySpeed = CarrySpeedFor(level); }

std::string LevelManager::SceneNameOf(int level) { return "World " + std::to_string(level); }

void LevelManager::Start() {
  if (!nodeControllers.empty()) StartLevel();
}

void LevelManager::StartLevel() {
  SaveManager* save = SaveManager::Instance();
  UserData& data = save->data;

  if (level != data.level) {
    if (eng::Engine::Get().SceneIndex(SceneNameOf(data.level)) >= 0) {
      // The saved level's scene runs its own start once loaded.
      JumpLevel(data.level);
      return;
    }
    // A record naming a level the game does not have would otherwise leave the player in a
    // scene whose nodes have no save entries.
    eng::Log::Warning("the save record's level {} has no scene \"{}\": starting level {} from a new record",
                      data.level, SceneNameOf(data.level), level);
    save->SetFileAside(fmt::format("its level {} has no scene", data.level));
    data = UserData{};
    data.level = level;
  }

  ClampSavedLevels(data);
  moveSpeed = MoveSpeedFor(data.moveSpeedLevel);
  carrySpeed = CarrySpeedFor(data.collectSpeedLevel);
  if (PlayerController* player = PlayerController::Instance()) player->UpgradeMoneyCarry(data.carryLevel);

  if (!data.nodes) {
    std::vector<Node> nodes;
    nodes.reserve(nodeControllers.size());
    for (auto& ref : nodeControllers) {
      Node n;
      n.areaUnlock = ref ? ref->GetArea() : std::vector<bool>{};
      nodes.push_back(std::move(n));
    }
    save->SetNodes(std::move(nodes));
    return;
  }

  std::vector<Node>& nodes = *data.nodes;
  FitNodeList(nodes);
  // Bringing back what was bought before is no happening of this frame.
  LevelEvents::Quiet replay;
  for (size_t i = 0; i < nodeControllers.size(); ++i) {
    NodeController* node = nodeControllers[i].get();
    const Node& entry = nodes[i];
    if (node == nullptr) continue;
    if (entry.nodeUnlock) UnlockNode(static_cast<int>(i));
    const std::vector<bool>& bought = *entry.areaUnlock;
    size_t count = 0;
    for (size_t j = 0; j < bought.size(); ++j) {
      if (!bought[j]) continue;
      node->InitUnlock(static_cast<int>(j));
      ++count;
    }
    if (count == bought.size() && !entry.nodeUnlock) {
      // A node without a next-node price has nothing to show: it is finished (it is only found
      // unfinished here when its price was removed after the record was saved).
      if (node->nextNodeCost != 0)
        node->ShowBuyArea();
      else
        node->FinishNode();
    }
    // The helpers come back with the staff level; they find the zones as replayed above.
    node->InitLevelUpStaff(entry.staffLevel);
  }
}

void LevelManager::ClampSavedLevels(UserData& data) const {
  // An edited record would otherwise feed any 32-bit level into the formulas: a carry limit
  // past the int range, a negative speed, an upgrade price below zero.
  const auto clamp = [](int32_t& value, std::string_view key, int32_t top) {
    const int32_t fitted = std::clamp(value, 0, top);
    if (fitted == value) return;
    eng::Log::Warning("the save record's {} {} is out of range 0..{}: using {}", key, value, top, fitted);
    value = fitted;
  };
  const int32_t top = std::max(maxUpgradeLevel, 0);
  clamp(data.moveSpeedLevel, "moveSpeedLevel", top);
  clamp(data.collectSpeedLevel, "collectSpeedLevel", top);
  clamp(data.carryLevel, "carryLevel", top);
  if (!data.nodes) return;
  // The staff and coin rows are upgrade rows too, with the same top.
  for (size_t i = 0; i < data.nodes->size(); ++i) {
    Node& node = (*data.nodes)[i];
    clamp(node.staffLevel, fmt::format("nodes[{}].staffLevel", i), top);
    clamp(node.coinLevel, fmt::format("nodes[{}].coinLevel", i), top);
  }
}

bool LevelManager::FitNodeList(std::vector<Node>& nodes) const {
  // The record is created in this scene's shape, but a level whose nodes or areas changed since
  // the record was saved, or an edited file, would otherwise index past the lists. Keep what
  // fits, give new nodes and areas fresh entries, drop what the scene no longer has.
  bool changed = false;
  if (nodes.size() != nodeControllers.size()) {
    nodes.resize(nodeControllers.size());
    changed = true;
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    const NodeController* node = nodeControllers[i].get();
    const size_t areas = node ? node->areas.size() : 0;
    if (!nodes[i].areaUnlock) {
      nodes[i].areaUnlock.emplace();
      changed = true;
    }
    if (nodes[i].areaUnlock->size() != areas) {
      nodes[i].areaUnlock->resize(areas, false);
      changed = true;
    }
  }
  if (changed)
    eng::Log::Warning("the save record's node list does not have the shape of the scene \"{}\": fitted to its {} nodes",
                      SceneNameOf(level), nodeControllers.size());
  return changed;
}

void LevelManager::UnlockNode(int nodeID) {
  const size_t next = static_cast<size_t>(nodeID) + 1;
  if (nodeID >= 0 && next < nodeControllers.size()) {
    if (NodeController* node = nodeControllers[next].get()) {
      // The finished node's helpers carry for the next one; it hires only what they fall short.
      if (NodeController* finished = nodeControllers[static_cast<size_t>(nodeID)].get())
        node->TakeOverStaff(*finished);
      node->ShowNode();
    }
    return;
  }
  if (UIManager* ui = UIManager::Instance()) ui->OpenNextLevelUI();
  LevelEvent event;
  event.kind = LevelEventKind::LevelFinished;
  if (PlayerController* player = PlayerController::Instance()) {
    event.source = player;
    event.at = player->transform().position();
  }
  LevelEvents::Add(event);
}

void LevelManager::NextLevel() {
  level = level + 1 > kHighestLevel ? 0 : level + 1;
  SaveManager* save = SaveManager::Instance();
  // The new record replaces the old file in one atomic rename, and only then are the
  // preferences cleared. Deleting the file first, as a full clear does, would leave no record
  // at all to a kill in between; this way a kill at any moment leaves the old level's record or
  // the new one. A kill after the rename leaves the old level's preferences beside the new
  // record: the guide's index and the play time, which the next level change clears.
  save->data = UserData{};
  save->SetLevel(level);
  SaveManager::ClearPlayerPrefs();
  // A game scene started without the boot scene has no ads manager.
  if (BaseAdsManager* ads = BaseAdsManager::INSTANCE.get())
    ads->ShowNormalInterstitial();
  else
    eng::Log::Warning("no ads manager: the level change shows no interstitial");
  JumpLevel(level);
}

void LevelManager::JumpLevel(int target) { eng::SceneManager::LoadScene(SceneNameOf(target)); }
