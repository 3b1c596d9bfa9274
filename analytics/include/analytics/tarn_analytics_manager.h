#pragma once
// Starts the game-analytics SDK and its session, sends the start reports before its first frame,
// and follows the app in and out of the foreground: a pause or the quit sends the play time
// ("Playtime", whole seconds of game time since the app started) and ends the session; a resume
// starts a new one. Persistent from its creation on.
#include "engine/component.h"

class TarnAnalyticsManager : public eng::Component {
 public:
  // Repeats the start reports (WebCondition, then TimeStamp); for binding to an event.
  void OnGameInit();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void ReportPlaytimeAndEndSession();
};
