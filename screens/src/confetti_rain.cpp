/*
 * Drops a shower of paper pieces over a UI screen. Build makes the pieces once, hidden; Start
 * scatters them around the top and shows them; Update moves them until the last has left the
 * bottom or kSeconds have passed, then hides what remains. Positions are anchors, fractions of the
 * screen with y falling towards 0, so the rain fits any screen size.
 */
#include "screens/confetti_rain.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/image.h"
#include "ui_build.h"

namespace {

constexpr glm::vec4 kColors[] = {{0.95f, 0.30f, 0.35f, 1.0f}, {0.30f, 0.70f, 0.95f, 1.0f},
                                 {1.0f, 0.85f, 0.25f, 1.0f},  {0.45f, 0.85f, 0.40f, 1.0f},
                                 {0.85f, 0.45f, 0.95f, 1.0f}};
constexpr float kTwoPi = 6.28318531f;
constexpr float kSway = 0.025f;  // screen widths either side

}  // namespace

// Gives a value from 0 up to but not including 1: the shift keeps the product's top 24 bits, which
// a float holds exactly, so the largest result is 16777215/16777216. state_ must not start at 0,
// as the shifts and xors would keep it there.
float ConfettiRain::Uniform() {
  // xorshift64*: plenty for where paper falls.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<float>((state_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

void ConfettiRain::Build(eng::GameObject& screen) {
  eng::GameObject* layer = ui_build::Child(screen, "Confetti");
  ui_build::Stretch(*layer);
  int n = 0;
  for (Piece& p : pieces_) {
    eng::GameObject* go = ui_build::Child(*layer, "Piece");
    // The size stays zero until Place writes sizeDelta.
    p.rect = ui_build::Widget(*go, {0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // The pieces lie over the screen's buttons and must not catch their taps.
    ui_build::Fill(*go, kColors[n++ % std::size(kColors)], /*takesPointer=*/false);
    go->SetActive(false);
  }
  layer_ = layer;
  raining_ = false;
}

// Called during a rain, it scatters every piece afresh.
void ConfettiRain::Start() {
  if (!layer_) return;
  age_ = 0.0f;
  raining_ = true;
  for (Piece& p : pieces_) {
    // From 0.02 to 0.98; with the sway of 0.025 a piece passes the edge by at most 0.005.
    p.x0 = 0.02f + 0.96f * Uniform();
    p.at = {p.x0, kLowestStart + (kHighestStart - kLowestStart) * Uniform()};
    p.fall = kSlowest + (kFastest - kSlowest) * Uniform();
    p.swayPhase = kTwoPi * Uniform();
    p.swayHertz = 0.4f + 0.5f * Uniform();
    p.flipPhase = kTwoPi * Uniform();
    p.flipHertz = 0.8f + 1.6f * Uniform();
    const bool strip = Uniform() < 0.35f;
    p.size = strip ? glm::vec2(9.0f, 26.0f) : glm::vec2(17.0f + 7.0f * Uniform(), 11.0f + 4.0f * Uniform());
    if (eng::RectTransform* r = p.rect.get()) r->gameObject().SetActive(true);
    Place(p);
  }
}

void ConfettiRain::Place(Piece& p) const {
  eng::RectTransform* r = p.rect.get();
  if (!r) return;
  r->SetAnchor(p.at);
  // A bit of paper turning over shows its edge and then its face again.
  const float face = 0.2f + 0.8f * std::abs(std::cos(p.flipPhase));
  // Only the width follows the flip: a strip 9 wide narrows to 1.8 when edge-on, and never to
  // nothing.
  r->sizeDelta = {p.size.x * face, p.size.y};
}

void ConfettiRain::Update(float dt) {
  // Written as a negated comparison so that a NaN step is turned away along with zero and negative
  // ones.
  if (!raining_ || !(dt > 0.0f)) return;
  age_ += dt;
  bool any = false;
  for (Piece& p : pieces_) {
    eng::RectTransform* r = p.rect.get();
    if (!r || !r->gameObject().activeSelf()) continue;
    p.at.y -= p.fall * dt;
    p.swayPhase += kTwoPi * p.swayHertz * dt;
    p.flipPhase += kTwoPi * p.flipHertz * dt;
    // Taken from x0 each time rather than added up, so the sway cannot drift sideways.
    p.at.x = p.x0 + kSway * std::sin(p.swayPhase);
    if (p.at.y < -0.05f) {
      r->gameObject().SetActive(false);
      continue;
    }
    any = true;
    Place(p);
  }
  raining_ = any && age_ < kSeconds;
  if (!raining_)
    for (Piece& p : pieces_)
      if (eng::RectTransform* r = p.rect.get()) r->gameObject().SetActive(false);
}

int ConfettiRain::shown() const {
  int n = 0;
  for (const Piece& p : pieces_)
    if (const eng::RectTransform* r = p.rect.get(); r && r->gameObject().activeSelf()) ++n;
  return n;
}
