#include "analytics/tarn_analytics_manager.h"

#include <cmath>

#include "analytics/tarn_ga.h"
#include "engine/engine.h"
#include "engine/services.h"
#include "engine/time.h"
#include "sdk/game_analytics.h"

void TarnAnalyticsManager::Awake() {
  sdk::GameAnalytics& sdk = sdk::GameAnalytics::Instance();
  // The boot screen and the ads manager ask for it too: only the first request does anything.
  sdk.Initialize(eng::Engine::Get().services().dataDir());
  sdk.StartSession();
  eng::Engine::Get().DontDestroyOnLoad(&gameObject());
}

void TarnAnalyticsManager::Start() { OnGameInit(); }

void TarnAnalyticsManager::OnGameInit() {
  TarnGA::WebCondition();
  TarnGA::TimeStamp();
}

void TarnAnalyticsManager::OnApplicationPause(bool paused) {
  if (paused)
    ReportPlaytimeAndEndSession();
  else
    sdk::GameAnalytics::Instance().StartSession();
}

void TarnAnalyticsManager::OnApplicationQuit() { ReportPlaytimeAndEndSession(); }

void TarnAnalyticsManager::ReportPlaytimeAndEndSession() {
  // Game time, so the time an ad held the game at time scale 0 does not count.
  sdk::GameAnalytics::Instance().AddDesignEvent("Playtime", std::floor(eng::Time::time()));
  sdk::GameAnalytics::Instance().EndSession();
}
