#pragma once
// What the player sees and hears when something happens in the level, without touching how it
// happens: the game session hands it each frame's events after the step, and it answers each.
//   - an area bought: its building rises with a bounce (its visuals only, never its collider),
//     a burst of coins, the unlock chime;
//   - a paid item: "+100" rising and fading over the zone, a pay tick pitched up as the price fills;
//   - an item joining the carrier's stack: the pick-up tick; a generator's new item pops in;
//   - a node finished: confetti over the player; the level finished: the fanfare, the level's
//     summary card and a rain of confetti on the next-level screen, above its dimming;
//   - an upgrade bought: the upgrade sweep; any button clicked: the click.
// Sounds go to AudioMixer::main() when a front-end opened one; particles to the scene's
// ParticleSystem. Its frame update only animates what is under way. Every list it keeps is sized
// when the level is gathered: a frame allocates nothing.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/mesh_visual.h"
#include "engine/ref.h"
#include "engine/text.h"
#include "framework/level_event.h"
#include "screens/confetti_rain.h"
#include "screens/game_sounds.h"
#include "screens/level_summary_card.h"

class AreaController;
class LevelManager;
class MoneyCreater;
class PlayerController;

namespace eng {
class ParticleSystem;
}

class EffectsDirector : public eng::Component {
 public:
  static constexpr float kRiseSeconds = 0.5f;
  static constexpr float kPopSeconds = 0.2f;
  static constexpr float kFloatSeconds = 0.8f;
  // While a zone keeps taking items its one label stays this young: up and fully drawn.
  static constexpr float kFloatHold = 0.25f;
  static constexpr float kFloatRise = 1.4f;  // units a pay's label climbs over its life
  static constexpr float kPulseSeconds = 0.25f;
  static constexpr float kPulseGrow = 0.15f;  // a pad's size grows by this part at the pulse's top
  static constexpr int kPads = 8;
  static constexpr int kFloaters = 24;
  static constexpr int kPops = 48;

  GameSounds sounds;
  LevelSummaryCard summary;
  ConfettiRain confetti;  // starts as the next-level screen opens

  // How far a building has grown back to its full size, 0 .. about 1.1 (the bounce) .. 1.
  static float RiseScale(float t);

  // Answers one frame's events: called after the frame's step.
  void Read(std::span<const LevelEvent> events);

  void Start() override;
  void Update() override;

 private:
  struct Part {  // a visual of a rising building, with its full size
    eng::Ref<eng::MeshVisual> visual;
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};
    float age = 0.0f;
  };
  struct Pop {
    eng::Ref<eng::MeshVisual> visual;
    glm::vec3 size{1.0f};
    float age = kPopSeconds;
  };
  // One pay's label over its zone: "+$1,200", the total of the items the zone took in a row.
  struct Floater {
    eng::Ref<eng::Text> text;
    eng::Ref<eng::Component> zone;
    int64_t items = 0;
    glm::vec3 from{0.0f};
    float age = kFloatSeconds;
  };
  // A pay zone's pad growing and shrinking back once as a pay begins.
  struct Pulse {
    eng::Ref<eng::MeshVisual> visual;
    glm::vec3 size{1.0f};
    float age = kPulseSeconds;
  };

 public:
  // "+$1,200" for 12 items (a money item is 100 on every label), written into `out` without
  // allocating; returns its length.
  static size_t PayText(int64_t items, char (&out)[32]);

 private:

  void Gather();
  void Rise(AreaController& area);
  void PopIn(MoneyCreater& creater);
  // Adds a paid item to its zone's label, or starts a label (and pulses the pad) for a new pay.
  void Float(const LevelEvent& paid);
  void PulsePad(eng::Component& zone);
  void Burst(glm::vec3 at, bool confetti, int count);
  void Sound(int clip, float gain = 1.0f, float pitch = 1.0f);
  void Animate(float dt);

  std::vector<Part> parts_;
  std::array<Pop, kPops> pops_{};
  size_t nextPop_ = 0;
  std::array<Floater, kFloaters> floaters_{};
  size_t nextFloater_ = 0;
  std::array<Pulse, kPads> pulses_{};
  size_t nextPulse_ = 0;
  eng::Ref<PlayerController> player_;
  eng::Ref<LevelManager> level_;
  eng::Ref<eng::ParticleSystem> particles_;
  eng::Ref<eng::GameObject> nextLevelScreen_;
  bool screenOpen_ = false;
  bool gathered_ = false;
};
