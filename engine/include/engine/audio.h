#pragma once
// The global audio pause: while on, every sound of the app is silent (ads turn it on while a
// full-screen ad covers the game).
namespace eng {

class Audio {
 public:
  static bool paused();
  static void SetPaused(bool paused);
};

}  // namespace eng
