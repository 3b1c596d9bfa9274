/*
 * Builds the debug overlay: a hidden panel of live values and test buttons, a small button that
 * opens it, and an FPS counter beside it. The layout is a contract with DebugManager::Start, which
 * reaches the value fields by child position and then by name. Once the objects exist, the manager
 * is added, given references to the pieces it shows or hides, and bound to the buttons. The
 * returned parts let the caller reach the same pieces.
 */
#include <array>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "screens/boot_screen.h"
#include "screens/debug_manager.h"
#include "screens/fps.h"
#include "ui_build.h"

namespace screen_prefabs {

namespace {

using namespace ui_build;

constexpr glm::vec4 kPanelBack{0.05f, 0.06f, 0.09f, 0.9f};
constexpr glm::vec4 kButtonGrey{0.3f, 0.33f, 0.4f, 1.0f};
constexpr glm::vec4 kOpenGrey{0.2f, 0.22f, 0.28f, 0.8f};
constexpr glm::vec4 kCaption{0.7f, 0.74f, 0.8f, 1.0f};
// Over every game screen, the upgrade panel included.
constexpr int kDebugSortOrder = 100;
constexpr glm::vec2 kPanelSize{460.0f, 600.0f};
constexpr float kRowHeight = 40.0f;

struct FieldName {
  const char* name;     // the name the panel looks up
  const char* caption;  // what the tester reads beside it
};
// Each name must match one that DebugManager::Start looks up. A name that doesn't match leaves
// that value blank without an error, since writes to an unfound field are skipped. The order here
// is only the order of the rows.
constexpr std::array<FieldName, 8> kFields = {{{"InterTime", "since interstitial"},
                                               {"InterCd", "INTER_ADS"},
                                               {"AfkTime", "touch timer"},
                                               {"AfkCd", "AFK_ADS"},
                                               {"ForceTime", "forced timer"},
                                               {"ForceCd", "FORCE_ADS"},
                                               {"BannerTime", "since banner"},
                                               {"BannerHist", "banner history"}}};

// Places a button in a two-column grid counted from the top left of the parent. Index 3 is column
// 1, row 1, so it lands at x = 20 + 220 = 240 and y = -66. Two 200-wide buttons at x 20 and 240
// leave a margin of 20 on both sides of the 460-wide panel. The label is handed back only if the
// caller passes a pointer for it.
eng::Button* PanelButton(eng::GameObject& parent, std::string_view name, std::string_view text, int index,
                         eng::Text** label = nullptr) {
  constexpr glm::vec2 kSize{200.0f, 56.0f};
  const int column = index % 2, row = index / 2;
  eng::GameObject* go = Child(parent, name);
  Widget(*go, {0.0f, 1.0f}, {0.0f, 1.0f}, {20.0f + static_cast<float>(column) * 220.0f, -static_cast<float>(row) * 66.0f},
         kSize);
  eng::Button* button = ButtonOn(*go, kButtonGrey);
  eng::Text* t = InnerLabel(*go, text, 24.0f);
  if (label) *label = t;
  return button;
}

}  // namespace

DebugPanelParts BuildDebugPanel(const DebugPanelDef& def) {
  eng::BuildScope scope;
  DebugPanelParts parts;
  parts.root = eng::GameObject::Create("DebugManager");
  Stretch(*parts.root);
  parts.root->AddComponent<eng::Canvas>()->sortOrder = kDebugSortOrder;

  // Child 0: the panel; its child 2 holds the value fields.
  parts.panel = Child(*parts.root, "DebugPanel");
  Widget(*parts.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kPanelSize);
  Fill(*parts.panel, kPanelBack);
  eng::GameObject* title = Child(*parts.panel, "Title");
  Widget(*title, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -12.0f}, {400.0f, 40.0f});
  Label(*title, "DEBUG", 30.0f);
  eng::GameObject* buttons = Child(*parts.panel, "Buttons");
  // Three rows at the grid's step of 66, enough for six buttons; a seventh needs a taller holder.
  Widget(*buttons, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {kPanelSize.x, 3 * 66.0f});
  // Must stay the third child made under the panel, after Title and Buttons, because the manager
  // takes child 2 as the holder of the values.
  eng::GameObject* fields = Child(*parts.panel, "Fields");
  // The width of 420 is shared by a 220-wide caption on the left and a 200-wide value on the
  // right. The height counts eight rows, so it has to change along with kFields.
  Widget(*fields, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -64.0f}, {kPanelSize.x - 40.0f, 8 * kRowHeight});
  for (size_t i = 0; i < kFields.size(); ++i) {
    const float y = -static_cast<float>(i) * kRowHeight;
    eng::GameObject* value = Child(*fields, kFields[i].name);
    Widget(*value, {1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, y}, {200.0f, kRowHeight});
    Label(*value, "", 24.0f, eng::TextAlignment::MiddleRight);
    // The suffix keeps the caption's name apart from the value's, so a lookup by name finds the
    // value text.
    eng::GameObject* caption = Child(*fields, std::string(kFields[i].name) + "Caption");
    Widget(*caption, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, y}, {220.0f, kRowHeight});
    Label(*caption, kFields[i].caption, 22.0f, eng::TextAlignment::MiddleLeft)->color = kCaption;
  }
  // Kept for the manager, which recolours this label for a while when the test reward is granted.
  eng::Text* rewardLabel = nullptr;
  parts.showReward = PanelButton(*buttons, "ShowReward", "Test reward", 0, &rewardLabel);
  parts.test = PanelButton(*buttons, "Test", "Forced ads", 1);
  parts.addGold = PanelButton(*buttons, "AddGold", "Add gold", 2);
  parts.skipLevel = PanelButton(*buttons, "SkipLevel", "Skip level", 3);
  parts.fpsToggle = PanelButton(*buttons, "Fps", "FPS", 4);
  parts.close = PanelButton(*buttons, "Close", "Close", 5);
  eng::GameObject* provider = Child(*parts.panel, "AdsProvider");
  Widget(*provider, {1.0f, 1.0f}, {1.0f, 1.0f}, {-16.0f, -12.0f}, {100.0f, 40.0f});
  eng::Text* providerLabel = Label(*provider, "-", 24.0f, eng::TextAlignment::MiddleRight);
  // Starts closed. The manager refreshes the tuning values and the provider name when it opens the
  // panel, so they needn't be filled in here.
  parts.panel->SetActive(false);

  // Made after the panel, which has to remain child 0 of the root.
  eng::GameObject* open = Child(*parts.root, "DebugButton");
  Widget(*open, {0.0f, 0.0f}, {0.0f, 0.0f}, {8.0f, 8.0f}, {96.0f, 44.0f});
  parts.open = ButtonOn(*open, kOpenGrey);
  InnerLabel(*open, "DEBUG", 20.0f);
  // This is only the starting state: in a debug build DebugManager::Start turns the button on even
  // if the definition left it off.
  open->SetActive(def.openButton);

  // Beside the panel, so it shows with the panel closed and lives as long as the panel does.
  parts.fpsRoot = Child(*parts.root, "FPS");
  Stretch(*parts.fpsRoot);
  eng::GameObject* fpsText = Child(*parts.fpsRoot, "Text");
  Widget(*fpsText, {0.0f, 1.0f}, {0.0f, 1.0f}, {8.0f, -8.0f}, {200.0f, 32.0f});
  parts.fps = parts.fpsRoot->AddComponent<FPS>();
  parts.fps->fpsText = Label(*fpsText, "", 22.0f, eng::TextAlignment::MiddleLeft);
  parts.fpsRoot->SetActive(false);

  DebugManager* manager = parts.manager = parts.root->AddComponent<DebugManager>();
  manager->debugPanel = parts.panel;
  manager->fps = parts.fpsRoot;
  manager->button = open;
  manager->AdsProvider = providerLabel;
  manager->reward = rewardLabel;
  eng::Ref<DebugManager> ref(manager);
  // The listeners hold a Ref and check it on each click, so a button that outlives the manager
  // does nothing instead of calling into a destroyed object.
  const auto bind = [ref](eng::Button* button, void (DebugManager::*op)()) {
    button->onClick.AddListener([ref, op] {
      if (DebugManager* m = ref.get()) (m->*op)();
    });
  };
  bind(parts.open, &DebugManager::onClickDebugPanel);
  // Open and Close share one handler, which toggles on the panel's current state.
  bind(parts.close, &DebugManager::onClickDebugPanel);
  bind(parts.fpsToggle, &DebugManager::OnClickFps);
  bind(parts.showReward, &DebugManager::ShowReward);
  bind(parts.test, &DebugManager::Test);
  bind(parts.addGold, &DebugManager::AddGold);
  bind(parts.skipLevel, &DebugManager::SkipLevel);
  return parts;
}

}  // namespace screen_prefabs
