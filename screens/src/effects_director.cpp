/*
 * Answers the level's events with particles, sounds and short animations. Read takes a batch of
 * events and starts the effects; Update advances them through Animate and starts the confetti when
 * the next-level screen opens. Pops, pulses and pay labels live in fixed pools used in turn, so a
 * new effect may take the slot of one still running. An effect on a mesh records the true size
 * first and writes scaled sizes over it, so whatever ends or replaces the effect has to put the
 * recorded size back.
 */
#include "screens/effects_director.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio_mixer.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/mesh_visual.h"
#include "engine/particle_system.h"
#include "engine/time.h"
#include "gameplay/area_controller.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"

namespace {

constexpr glm::vec4 kCoinGold{1.0f, 0.80f, 0.20f, 1.0f};
constexpr glm::vec4 kCoinDeep{0.95f, 0.62f, 0.10f, 1.0f};
constexpr glm::vec4 kConfetti[] = {{0.95f, 0.30f, 0.35f, 1.0f}, {0.30f, 0.70f, 0.95f, 1.0f},
                                   {1.0f, 0.85f, 0.25f, 1.0f}, {0.45f, 0.85f, 0.40f, 1.0f}};
constexpr glm::vec4 kFloatGreen{0.55f, 1.0f, 0.55f, 1.0f};

// Out-back easing: overshoots by about a tenth, then settles on 1.
float OutBack(float t) {
  // At t = 0 the terms cancel, 1 - 2.70158 + 1.70158 = 0; the curve peaks at about 1.1 near t =
  // 0.58 and comes back to 1 at t = 1.
  constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
  const float u = t - 1.0f;
  return 1.0f + c3 * u * u * u + c1 * u * u;
}

}  // namespace

// Returns exactly 1 from t = 1 on, so a finished mesh gets its true size. The outer max keeps
// rounding near t = 0 from giving a negative scale.
float EffectsDirector::RiseScale(float t) { return t >= 1.0f ? 1.0f : std::max(0.0f, OutBack(std::max(t, 0.0f))); }

void EffectsDirector::Start() { Gather(); }

void EffectsDirector::Gather() {
  gathered_ = true;
  eng::Engine& engine = eng::Engine::Get();
  particles_ = gameObject().GetComponent<eng::ParticleSystem>();
  // Looked up quietly: the boot scene has none of the level's parts.
  player_ = engine.FindObjectOfType<PlayerController>();

  level_ = engine.FindObjectOfType<LevelManager>();
  if (const UIManager* ui = engine.FindObjectOfType<UIManager>())
    if (eng::GameObject* screen = ui->nextLevelUI.get()) {
      summary.Build(*screen, eng::Time::time());
      // Laid after the card, so that it falls over it too.
      confetti.Build(*screen);
      nextLevelScreen_ = screen;
    }

  // Counts every component of the models, not only the mesh visuals, so the sum is an upper bound
  // on what Rise can add.
  size_t visuals = 0;
  if (LevelManager* level = level_.get())
    for (const auto& n : level->nodeControllers)
      if (NodeController* node = n.get())
        for (const auto& a : node->areas)
          if (AreaController* area = a.get())
            if (eng::GameObject* model = area->modle.get()) visuals += model->components().size();
  // Room for every building rising at once.
  parts_.reserve(visuals);

  // Pay labels, waiting hidden.
  for (Floater& f : floaters_) {
    eng::GameObject* go = eng::GameObject::Create("Floater");
    go->transform().SetParent(&transform(), false);
    auto* text = go->AddComponent<eng::Text>();
    text->fontSize = 30.0f;
    text->alignment = eng::TextAlignment::MiddleCenter;
    text->color = kFloatGreen;
    f.text = text;
  }

  // The handlers hold a Ref and look it up at each click, so a button that outlives this component
  // makes no call into it. Only the buttons found at this moment get the click sound.
  eng::Ref<EffectsDirector> self(this);
  for (eng::Button* b : engine.FindObjectsOfType<eng::Button>())
    b->onClick.AddListener([self] {
      if (EffectsDirector* d = self.get()) d->Sound(d->sounds.click);
    });
}

// Without a mixer the call does nothing, so callers need not check for sound.
void EffectsDirector::Sound(int clip, float gain, float pitch) {
  if (eng::AudioMixer* mixer = eng::AudioMixer::main()) mixer->Play(clip, gain, pitch);
}

void EffectsDirector::Burst(glm::vec3 at, bool confetti, int count) {
  eng::ParticleSystem* ps = particles_.get();
  if (!ps) return;
  eng::ParticleBurst b;
  b.origin = at;
  b.count = count;
  if (confetti) {
    b.radius = 0.8f;
    b.speed = 8.0f;
    b.spreadDegrees = 40.0f;
    b.life = 1.6f;
    b.gravity = 7.0f;
    b.spin = 12.0f;
    b.shape = eng::MeshShape::Box;
    b.size = {0.22f, 0.03f, 0.12f};
    // The loop bound, colorCount and the number of entries in kConfetti have to stay equal.
    for (int i = 0; i < 4; ++i) b.colors[i] = kConfetti[i];
    b.colorCount = 4;
  } else {
    b.radius = 1.0f;
    b.speed = 7.0f;
    b.spreadDegrees = 30.0f;
    b.life = 1.1f;
    b.gravity = 14.0f;
    b.spin = 10.0f;
    b.shape = eng::MeshShape::Cylinder;
    b.size = {0.35f, 0.06f, 0.35f};
    b.colors[0] = kCoinGold;
    b.colors[1] = kCoinDeep;
    b.colorCount = 2;
  }
  ps->Emit(b);
}

void EffectsDirector::Rise(AreaController& area) {
  eng::GameObject* model = area.modle.get();
  if (!model) return;
  for (const auto& c : model->components()) {
    auto* v = dynamic_cast<eng::MeshVisual*>(c.get());
    if (!v) continue;
    // A building still rising from an earlier purchase keeps its full size on record.
    auto same = std::find_if(parts_.begin(), parts_.end(), [v](const Part& p) { return p.visual.get() == v; });
    // Only the clock starts over. Recording the visual again would take its half-grown size for
    // the full one.
    if (same != parts_.end()) {
      same->age = 0.0f;
      continue;
    }
    // Never grows the vector past what Gather reserved; a visual that finds no room simply stands
    // at full size without rising.
    if (parts_.size() < parts_.capacity()) parts_.push_back({v, v->size, v->offset, 0.0f});
  }
  // A step of zero applies the starting scale at once, so the building is not seen at full size
  // before its first animated frame. The other effects do not advance.
  Animate(0.0f);
}

// Takes the top of the stack as the item just made, so it has to run while that item is still the
// last one.
void EffectsDirector::PopIn(MoneyCreater& creater) {
  if (creater.moneyStack.empty()) return;
  eng::GameObject* item = creater.moneyStack.back().get();
  if (!item) return;
  // The item's shown kind: its one active child, whose visuals all pop together.
  for (eng::Transform* child : item->transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    for (const auto& c : child->gameObject().components()) {
      auto* v = dynamic_cast<eng::MeshVisual*>(c.get());
      if (!v) continue;
      Pop& p = pops_[nextPop_++ % pops_.size()];
      // The slot's last visual goes back to its full size before the slot is reused.
      if (eng::MeshVisual* old = p.visual.get(); old && p.age < kPopSeconds) old->size = p.size;
      // The true size is recorded before the next line shrinks the visual; in the other order the
      // item would stay tiny.
      p = {v, v->size, 0.0f};
      v->size = p.size * 0.01f;
    }
    return;
  }
}

// Writes the text without a terminating zero and returns its length, which the caller must use.
// For 15 items the digits are "1500", and at i = 1 three remain, so the result is "+$1,500". The
// longest case, 19 digits with 6 commas and the two signs, takes 27 of the 32 characters.
size_t EffectsDirector::PayText(int64_t items, char (&out)[32]) {
  char digits[24];
  // Items are whole hundreds; far below the range where the product could wrap.
  const auto end = fmt::format_to_n(digits, sizeof digits, "{}", 100 * std::clamp<int64_t>(items, 0, INT64_MAX / 100)).out;
  const size_t n = static_cast<size_t>(end - digits);
  size_t k = 0;
  out[k++] = '+';
  out[k++] = '$';
  for (size_t i = 0; i < n && k < sizeof out; ++i) {
    // A comma before every group of three from the right.
    if (i > 0 && (n - i) % 3 == 0) out[k++] = ',';
    out[k++] = digits[i];
  }
  return k;
}

void EffectsDirector::Float(const LevelEvent& paid) {
  eng::Component* zone = paid.source.get();
  Floater* f = nullptr;
  // The zone's label is still up: this item joins its pay.
  for (Floater& g : floaters_)
    if (zone != nullptr && g.zone.get() == zone && g.text && !g.text->text.empty()) {
      f = &g;
      break;
    }
  // A pay without a source zone cannot be matched to a label, so it takes a new slot each time.
  const bool fresh = f == nullptr;
  if (fresh) {
    // Slots are taken in turn; when all are in use, the next one is overwritten even if its label
    // is still up.
    f = &floaters_[nextFloater_++ % floaters_.size()];
    f->zone = zone;
    f->items = 0;
    f->from = paid.at + glm::vec3(0.0f, 1.0f, 0.0f);
    f->age = 0.0f;
    if (zone != nullptr) PulsePad(*zone);
  }
  eng::Text* text = f->text.get();
  if (!text) return;
  f->items += paid.amount;
  // Moves the label's clock back to kFloatHold at the latest, so it does not run out while pay
  // keeps coming. Three joined items of amount 1 read "+$300".
  f->age = std::min(f->age, kFloatHold);
  char buffer[32];
  text->text.assign(buffer, PayText(f->items, buffer));
  text->color.a = 1.0f;
  // Only a new label is placed here; a joined one is moved by Animate from its age.
  if (fresh) text->transform().SetPosition(f->from);
}

void EffectsDirector::PulsePad(eng::Component& zone) {
  eng::MeshVisual* pad = zone.GetComponent<eng::MeshVisual>();
  if (pad == nullptr) return;
  for (Pulse& p : pulses_)
    if (p.visual.get() == pad) {
      // Still pulsing from the last pay: start over from its true size.
      p.age = 0.0f;
      return;
    }
  Pulse& p = pulses_[nextPulse_++ % pulses_.size()];
  // The pad losing its slot in mid-pulse would otherwise keep its swollen size for good.
  if (eng::MeshVisual* old = p.visual.get(); old && p.age < kPulseSeconds) old->size = p.size;
  p = {pad, pad->size, 0.0f};
}

void EffectsDirector::Animate(float dt) {
  // The index advances only past a part that stays, since a removed part's place is filled by the
  // last one, which still needs its step.
  for (size_t i = 0; i < parts_.size();) {
    Part& p = parts_[i];
    p.age += dt;
    eng::MeshVisual* v = p.visual.get();
    const float t = p.age / kRiseSeconds;
    if (!v || t >= 1.0f) {
      if (v) v->size = p.size, v->offset = p.offset;
      p = parts_.back();
      parts_.pop_back();
      continue;
    }
    // Up from the ground with a bounce; a little narrower while it shoots up.
    const float s = RiseScale(t);
    // At s = 0 the part is flat and 0.7 wide; at the overshoot of s = 1.1 it is 1.1 high and 1.03
    // wide.
    const glm::vec3 k{0.7f + 0.3f * s, s, 0.7f + 0.3f * s};
    v->size = p.size * k;
    // The offset scales with the size, so the parts of one building keep their places relative to
    // each other while it grows.
    v->offset = p.offset * k;
    ++i;
  }
  for (Pop& p : pops_) {
    // An age at or past the limit marks an idle slot. That is also why a slot whose visual is gone
    // gets its age set to kPopSeconds below.
    if (p.age >= kPopSeconds) continue;
    p.age += dt;
    eng::MeshVisual* v = p.visual.get();
    if (!v) {
      p.age = kPopSeconds;
      continue;
    }
    // The min makes the last step land on 1, which writes back the exact recorded size.
    v->size = p.size * RiseScale(std::min(p.age / kPopSeconds, 1.0f));
  }
  for (Pulse& p : pulses_) {
    if (p.age >= kPulseSeconds) continue;
    p.age += dt;
    eng::MeshVisual* v = p.visual.get();
    if (!v) {
      p.age = kPulseSeconds;
      continue;
    }
    const float u = std::min(p.age / kPulseSeconds, 1.0f);
    // Up and back down once, flat on the ground.
    const float grow = 1.0f + kPulseGrow * std::sin(3.14159265f * u);
    // Halfway through, the width and depth are 1 + kPulseGrow times the true size; the height
    // never changes.
    v->size = glm::vec3(p.size.x * grow, p.size.y, p.size.z * grow);
  }
  for (Floater& f : floaters_) {
    eng::Text* text = f.text.get();
    if (!text || text->text.empty()) continue;
    f.age += dt;
    if (f.age >= kFloatSeconds) {
      // An empty text marks the slot as idle, both for the loop here and for Float's search for a
      // label to join.
      text->text.clear();
      continue;
    }
    const float u = f.age / kFloatSeconds;
    // Fast at first, then slowing: at u = 0.5 the label has already climbed three quarters of
    // kFloatRise.
    text->transform().SetPosition(f.from + glm::vec3(0.0f, kFloatRise * (1.0f - (1.0f - u) * (1.0f - u)), 0.0f));
    // Opaque for the first 60 % of its life, then fading evenly: at u = 0.8 the alpha is 0.5.
    text->color.a = u < 0.6f ? 1.0f : 1.0f - (u - 0.6f) / 0.4f;
  }
}

void EffectsDirector::Update() {
  if (!gathered_) Gather();
  Animate(eng::Time::deltaTime());
  const eng::GameObject* screen = nextLevelScreen_.get();
  const bool open = screen != nullptr && screen->activeInHierarchy();
  // Compares with the last frame's state, so the rain starts once per opening and not on every
  // frame the screen is up.
  if (open && !screenOpen_) confetti.Start();
  screenOpen_ = open;
  // Runs on unscaled time, so the paper keeps falling at its own pace when game time is slowed or
  // stopped; the scene's effects above follow game time.
  confetti.Update(eng::Time::unscaledDeltaTime());
}

void EffectsDirector::Read(std::span<const LevelEvent> events) {
  if (events.empty()) return;
  if (!gathered_) Gather();
  // Gathered over the batch so that many pickups or upgrades give one sound each. The pickup pitch
  // starts again every 50 items: 1.196 at 49, back to 1.0 at 50.
  bool picked = false, upgraded = false;
  for (const LevelEvent& e : events) {
    switch (e.kind) {
      case LevelEventKind::ItemPicked:
        picked = picked || e.by == EventCarrier::Player;
        break;
      case LevelEventKind::ItemPaid:
        Float(e);
        if (e.into == EventPayTarget::Node) {
          Sound(sounds.pay, 0.8f, 1.2f);
        } else {
          // The pitch climbs as the price fills: 0.8 for nothing paid, 1.25 at half, 1.7 when
          // full. A price of 0 counts as full, which also avoids the division.
          const float filled = e.price > 0 ? static_cast<float>(e.paid) / static_cast<float>(e.price) : 1.0f;
          Sound(sounds.pay, 0.8f, 0.8f + 0.9f * std::min(filled, 1.0f));
        }
        break;
      case LevelEventKind::AreaBought:
        // The cast is not checked at run time: whoever raises AreaBought must set an
        // AreaController as its source. ItemMade needs a MoneyCreater in the same way.
        if (auto* area = static_cast<AreaController*>(e.source.get())) Rise(*area);
        Burst(e.at + glm::vec3(0.0f, 0.5f, 0.0f), false, 36);
        Sound(sounds.unlock);
        break;
      case LevelEventKind::ItemMade:
        if (auto* creater = static_cast<MoneyCreater*>(e.source.get())) PopIn(*creater);
        break;
      case LevelEventKind::NodeFinished: {
        const glm::vec3 at = player_ ? player_->transform().position() : e.at;
        Burst(at + glm::vec3(0.0f, 2.0f, 0.0f), true, 60);
        Sound(sounds.unlock, 1.0f, 1.5f);
        break;
      }
      case LevelEventKind::LevelFinished: {
        // With a next-level screen its own rain celebrates, above the dimming; confetti in the
        // scene would only fall muddied under it.
        if (!confetti.built()) {
          const glm::vec3 at = player_ ? player_->transform().position() : glm::vec3(0.0f);
          // Three bursts side by side, at -2.5, 0 and 2.5 along x from the player.
          for (int i = 0; i < 3; ++i) Burst(at + glm::vec3(2.5f * static_cast<float>(i - 1), 1.0f, 1.5f), true, 70);
        }
        Sound(sounds.fanfare);
        break;
      }
      case LevelEventKind::UpgradeBought:
        upgraded = true;
        break;
      default:
        break;
    }
  }
  // One tick a frame for the stack however many items joined it, pitched by its height.
  if (picked)
    if (PlayerController* player = player_.get())
      Sound(sounds.pickUp, 0.8f, 1.0f + 0.004f * static_cast<float>(player->GetMoney() % 50));
  if (upgraded) Sound(sounds.upgrade);
  // Gets the whole batch, including the kinds the switch passes over.
  summary.Read(events, level_.get(), eng::Time::time());
}
