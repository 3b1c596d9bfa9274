#pragma once
// Confetti over the next-level screen: paper bits in five colours, the first already over the
// upper half as the screen opens and the rest coming in from above the top edge, swaying and
// flipping as they fall, over the dimming and the summary card. They are
// widgets on a layer laid last on the screen, so the overlay draws them above everything else
// on it, and they take no presses: the button below stays reachable.
// The pieces are made once, hidden, when the level is gathered; a rain only moves them, so a
// frame allocates nothing. Positions are kept as parts of the screen (0..1 across and up), so
// a rain looks the same in a phone's window and in a desktop's. It draws from a random sequence
// of its own, leaving the game's (and so a replay) untouched.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>

#include "engine/ref.h"
#include "engine/rect_transform.h"

namespace eng {
class GameObject;
}

class ConfettiRain {
 public:
  static constexpr int kPieces = 140;
  // Pieces start between these heights (in screen heights from the bottom edge): a shower at
  // once, then a stream rather than a sheet.
  static constexpr float kLowestStart = 0.45f, kHighestStart = 1.65f;
  static constexpr float kSlowest = 0.22f, kFastest = 0.42f;  // screen heights a second
  // Past this the last piece has left the bottom edge and the rain is over.
  static constexpr float kSeconds = (kHighestStart + 0.05f) / kSlowest + 0.1f;

  // Lays the layer, its pieces hidden, as the last child of the next-level screen.
  void Build(eng::GameObject& screen);
  // A rain from the top; a rain under way starts over.
  void Start();
  // Moves the pieces by a frame of `dt` seconds (the player's clock: the celebration is timed in
  // real seconds).
  void Update(float dt);

  bool built() const { return static_cast<bool>(layer_); }
  bool raining() const { return raining_; }
  // Pieces on the screen now.
  int shown() const;

 private:
  struct Piece {
    eng::Ref<eng::RectTransform> rect;
    glm::vec2 at{0.0f};  // parts of the screen, from its bottom-left corner
    float fall = 0.0f;   // screen heights a second
    float swayPhase = 0.0f, swayHertz = 0.0f;
    float flipPhase = 0.0f, flipHertz = 0.0f;
    glm::vec2 size{0.0f};  // pixels, face on
    float x0 = 0.0f;
  };
  float Uniform();
  void Place(Piece& p) const;

  eng::Ref<eng::GameObject> layer_;
  std::array<Piece, kPieces> pieces_{};
  float age_ = 0.0f;
  bool raining_ = false;
  uint64_t state_ = 0x9E3779B97F4A7C15ull;
};
