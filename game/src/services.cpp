#include <cerrno>
#include <cstdlib>

#include "analytics/tarn_analytics_manager.h"
#include "analytics/vixo_ga_manager.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/java_bridge.h"
#include "engine/log.h"
#include "game/game.h"
#include "sdk/java_classes.h"

namespace game {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

PublisherCredentials PublisherCredentialsFromEnvironment() {
  PublisherCredentials c;
  if (const std::string id = Env("STACKYARD_VIXO_APP_ID"); !id.empty()) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(id.c_str(), &end, 10);
    if (errno != 0 || end == id.c_str() || *end != '\0')
      eng::Log::Warning("STACKYARD_VIXO_APP_ID is not a whole number: the app id stays 0");
    else
      c.appId = v;
  }
  c.appKey = Env("STACKYARD_VIXO_APP_KEY");
  c.appSecret = Env("STACKYARD_VIXO_APP_SECRET");
  return c;
}

void PrepareServices(const std::string& packageIdentifier) {
  sdk::ConfigureJavaClasses(packageIdentifier);
  eng::JavaBridge::StartInBackground();
}

void StartServices(eng::Engine& engine, const PublisherCredentials& credentials) {
  engine.CreateObject("TarnAnalyticsManager")->AddComponent<TarnAnalyticsManager>();

  sdk::ConfigureJavaClasses(eng::AppInfo::packageIdentifier());
  // One JVM serves every engine of the process (tests run several games): the Java side's
  // record starts afresh with each game, so a report holds its own run only.
  sdk::ResetJavaRecord();
  eng::BuildScope scope;  // the settings are in place before the creation hook runs
  auto* vixo = engine.CreateObject("VixoGAManager")->AddComponent<VixoGAManager>();
  vixo->appId = credentials.appId;
  vixo->appKey = credentials.appKey;
  vixo->appSecret = credentials.appSecret;
}

std::string PublisherRecord() {
  if (!eng::JavaBridge::Started()) return {};
  std::string record;
  eng::JavaBridge::Guard("the publisher's record", [&] {
    record = eng::JavaBridge::CallStatic<std::string>(eng::JavaBridge::FindClass(VixoGAManager::kSdkClass),
                                                      "recordJson");
  });
  return record;
}

}  // namespace game
