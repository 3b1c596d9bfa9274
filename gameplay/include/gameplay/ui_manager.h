#pragma once
// The per-level screen manager. This holds the HUD money label; the next-level screen and the
// upgrade panel join it as their own members.
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/text.h"
#include "framework/scene_singleton.h"

class UIManager : public SceneSingleton<UIManager> {
 public:
  // The HUD label of the carried money; set per scene object.
  eng::Ref<eng::Text> moneyText;

  // The carrier is the only writer of the money label.
  void UpdateMoney(std::string_view text);
};
