/*
 * Drives the engine one frame at a time and shows each finished frame to those who watch it.
 * Advance lets the input act, steps the engine, fills one reused Frame, then passes it to the
 * view, the effects and the added readers, in that order. Level events gather in a shared store,
 * which is emptied after every frame and at both ends of a session.
 */
#include "game/session.h"

#include <algorithm>

#include "engine/engine.h"
#include "framework/level_events.h"
#include "screens/effects_director.h"
#include "sdk/ad_network.h"

namespace game {

Session::Session(eng::Engine& engine) : engine_(engine), view_(engine) {
  // What an earlier session, or code run before this one, left unread is no part of its frames.
  LevelEvents::GetInstance()->Clear();
  loadedToken_ = engine_.AddSceneLoaded([this](eng::Scene&, eng::LoadSceneMode) { sceneLoaded_ = true; });
}

Session::~Session() {
  // The engine may be gone before the session; engine_ is then a dangling reference and must not
  // be touched. Otherwise the hook has to go, as it captures this.
  if (eng::Engine::Exists()) engine_.RemoveSceneLoaded(loadedToken_);
  LevelEvents::GetInstance()->Clear();
}

bool Session::Install(const InstallOptions& options, std::string* error) { return game::Install(engine_, options, error); }

void Session::Start() { engine_.LoadNow(0); }

void Session::AddEffects(eng::AudioMixer* mixer) {
  effects_ = true;
  game::AddEffects(engine_, mixer);
}

void Session::AddReader(FrameReader* reader) {
  // Null and repeated readers are ignored, so a reader sees each frame once.
  if (reader != nullptr && std::find(readers_.begin(), readers_.end(), reader) == readers_.end())
    readers_.push_back(reader);
}

void Session::RemoveReader(FrameReader* reader) { std::erase(readers_, reader); }

const Frame& Session::Advance(float unscaledDeltaTime) {
  // A full-screen ad covers the game: nobody can touch it until the ad closes.
  const bool covered = sdk::AdNetwork::Instance().CurrentAd().has_value();
  // Covered is taken before the step, so an ad that opens during the step blocks input from the
  // next frame on.
  if (input_ != nullptr && !covered) input_->BeforeStep();
  const double before = engine_.time();
  engine_.Step(unscaledDeltaTime);

  LevelEvents& events = *LevelEvents::GetInstance();
  frame_.events = events.events();
  ++frame_.index;
  frame_.unscaledDeltaTime = unscaledDeltaTime;
  frame_.time = engine_.time();
  // Measured on the engine's clock, not taken from the argument: from 10.0 to 10.5 gives 0.5.
  frame_.gameTimeStepped = frame_.time - before;
  frame_.covered = covered;
  frame_.sceneLoaded = sceneLoaded_;

  view_.Read(frame_);
  if (effects_) ReadEffects(frame_);
  for (FrameReader* reader : readers_) reader->Read(frame_);
  // Cleared only after the last reader. The returned frame therefore has no events; they can be
  // read only inside Read.
  events.Clear();
  frame_.events = {};
  sceneLoaded_ = false;
  return frame_;
}

void Session::ReadEffects(const Frame& frame) {
  // The director is made with each scene; it is looked up once per scene, not per frame.
  if (frame.sceneLoaded) director_ = engine_.FindObjectOfType<EffectsDirector>();
  // A scene without a director leaves this null, and the effects are skipped.
  if (auto* director = static_cast<EffectsDirector*>(director_.get())) director->Read(frame.events);
}

Status Session::status() const {
  Status s;
  s.ad = AdShowing();
  s.banner = BannerShowing();
  s.loading = ReadLoadingScreen();
  s.clocks = ReadDebugClocks();
  return s;
}

int Session::FillPiles(int items) {
  constexpr float kDt = 1.0f / 60.0f;
  const auto steps = [this](int n) {
    // Going through Advance means input and readers take part in these frames too; 60 of them pass
    // one unscaled second.
    for (int i = 0; i < n; ++i) Advance(kDt);
  };
  return game::FillPiles(engine_, items, steps);
}

bool Session::StageLevel(const Staging& staging) {
  constexpr float kDt = 1.0f / 60.0f;
  const auto steps = [this](int n) {
    for (int i = 0; i < n; ++i) Advance(kDt);
  };
  return game::StageLevel(engine_, staging, steps);
}

}  // namespace game
