#pragma once
// The boot scene's driver, on the root object "GameInit". It loads the game scene (build index 1)
// in the background with activation held, and lets it take over once the game may be entered:
// after the start-up delay of the ads settings (game time, so an app-open ad on the boot screen
// postpones it) or when the loading bar fills, whichever comes first. Entering also closes the
// start-up window of app-open ads when the settings ask for that protection.
#include <memory>

#include "engine/component.h"
#include "engine/scene.h"

class GameInit : public eng::Component {
 public:
  static constexpr int kGameSceneIndex = 1;

  float ForceEnterGameCd = 5.0f;  // seconds; taken from the ads settings at the first frame
  bool isNext = false;            // the game scene may be activated; never reset

  // The log is on in development builds and off in release builds from the first frame on; a
  // desktop front-end asked for a log (a log file, --verbose) keeps it on in release too.
  static inline bool keepLogInRelease = false;

  void Awake() override;
  void Start() override;

  // Marks that the game may be entered.
  void LoadNext();
  // The start-up timer's target: the same as LoadNext.
  void DestroyAd();
  // Starts the background load routine.
  void LoadSceneAsync();

  // The background load, for tests and the boot report; empty before the first pass.
  const std::shared_ptr<eng::AsyncOperation>& loadOperation() const { return load_; }

 private:
  eng::Routine LoadRoutine();
  std::shared_ptr<eng::AsyncOperation> load_;
};
