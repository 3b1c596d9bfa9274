/*
 * Builds the sound overlay: a round note button in the top right corner and, below it, a panel
 * with two switches and a volume row. The widgets are made first and then handed to a SoundButton,
 * which reacts to the clicks and rewrites the texts. The same pointers go back to the caller in
 * SoundButtonParts.
 */
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "screens/screen_prefabs.h"
#include "screens/sound_button.h"
#include "ui_build.h"

namespace screen_prefabs {

namespace {

using namespace ui_build;

constexpr glm::vec4 kPlate{0.10f, 0.12f, 0.18f, 0.88f};
constexpr glm::vec4 kKey{0.24f, 0.30f, 0.42f, 1.0f};
// Over the HUD (0), under the upgrade panel (10).
constexpr int kSortOrder = 5;

// Places a key by the top centre of its parent, so x counts from the middle and y down from the
// top. The label is handed out through text only when the caller needs to rewrite it later.
eng::Button* Key(eng::GameObject& parent, const char* name, glm::vec2 at, glm::vec2 size, const char* label,
                 eng::Text** text = nullptr) {
  eng::GameObject* go = Child(parent, name);
  Widget(*go, {0.5f, 1.0f}, {0.5f, 1.0f}, at, size);
  eng::Button* button = ButtonOn(*go, kKey);
  button->targetGraphic->sprite = "rounded";
  eng::Text* t = InnerLabel(*go, label, 26.0f);
  if (text) *text = t;
  return button;
}

}  // namespace

SoundButtonParts BuildSoundButton() {
  eng::BuildScope scope;
  SoundButtonParts parts;
  parts.root = eng::GameObject::Create("SoundUI");
  Stretch(*parts.root);
  parts.root->AddComponent<eng::Canvas>()->sortOrder = kSortOrder;

  eng::GameObject* button = Child(*parts.root, "SoundButton");
  Widget(*button, {1.0f, 1.0f}, {1.0f, 1.0f}, {-14.0f, -20.0f}, {64.0f, 64.0f});
  parts.toggle = ButtonOn(*button, kPlate);
  parts.toggle->targetGraphic->sprite = "circle";
  InnerLabel(*button, "\u266a", 38.0f);

  eng::GameObject* panel = Child(*parts.root, "SoundPanel");
  // The button above ends 84 below the top (20 + 64), which leaves a gap of 8.
  Widget(*panel, {1.0f, 1.0f}, {1.0f, 1.0f}, {-14.0f, -92.0f}, {230.0f, 206.0f});
  Fill(*panel, kPlate)->sprite = "rounded";
  eng::Text* soundText = nullptr;
  eng::Text* musicText = nullptr;
  // Keys are 54 high and start 64 apart, at 12, 76 and 140. The last ends at 194, leaving 12 at
  // the foot of the 206 high panel.
  parts.sound = Key(*panel, "Sound", {0.0f, -12.0f}, {206.0f, 54.0f}, "Sound: On", &soundText);
  parts.music = Key(*panel, "Music", {0.0f, -76.0f}, {206.0f, 54.0f}, "Music: On", &musicText);
  parts.quieter = Key(*panel, "Quieter", {-76.0f, -140.0f}, {54.0f, 54.0f}, "\u2212");
  parts.louder = Key(*panel, "Louder", {76.0f, -140.0f}, {54.0f, 54.0f}, "+");
  eng::GameObject* volume = Child(*panel, "Volume");
  // Fits between the two volume keys: it spans -48 to 48, while they end at -49 and begin at 49.
  Widget(*volume, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -140.0f}, {96.0f, 54.0f});
  eng::Text* volumeText = Label(*volume, "80 %", 26.0f);
  panel->SetActive(false);
  parts.panel = panel;

  // The root is active: the controller's creation hook wires the buttons now.
  auto* controller = parts.root->AddComponent<SoundButton>();
  controller->toggle = parts.toggle;
  controller->panel = panel;
  controller->sound = parts.sound;
  controller->music = parts.music;
  controller->quieter = parts.quieter;
  controller->louder = parts.louder;
  controller->soundText = soundText;
  controller->musicText = musicText;
  controller->volumeText = volumeText;
  parts.controller = controller;
  return parts;
}

}  // namespace screen_prefabs
