#pragma once
// Reading the boot scene file (assets/scenes/boot.json) into a BootDef: the boot screen's look and
// the settings of the service objects placed in the boot scene (the ads manager, the publisher's
// reporting manager), kept in one place. The file is read with the level files' reader pieces
// (engine/json_site.h): the first bad value stops the read with one message naming the file,
// the JSON path and what was expected; keys starting with "_" are comments, any other unknown key
// is an error.
//
// Keys, all optional, with their defaults:
//   splash       color [0.11,0.13,0.19], title "STACKYARD", titleColor [1,0.84,0.3]
//   loadingBar   position [0,220]: the bar's centre, in pixels above the screen's bottom centre;
//                size [440,34] (each > 0), backColor [0.2,0.23,0.3], fillColor [0.35,0.85,0.45],
//                textColor [1,1,1]
//   debugPanel   openButton false: the opening button's state as the scene places it (debug builds
//                switch it on at the panel's first frame)
//   adsManager   the ads manager's own values, as its scene object holds them (applied by
//                AdsLayer::Install before the manager's creation hook):
//                name "MAXAdsManager" (its object's name; the debug panel finds the manager by it);
//                interstitialId, rewardedId, bannerId, appOpenId "": the ad unit ids; a value set
//                here wins over the settings asset (resources Tarn/AdsSetting), an empty one takes
//                the asset's;
//                sdkKeyEnv "STACKYARD_ADS_SDK_KEY": the variable the SDK key is read from. The key
//                itself is never in this file (a "sdkKey" key is refused); without the variable
//                the ad network does not start and the game plays without ads;
//                connectivityUrl "https://www.example.com/" (http or https)
//   publisher    appId 0 (integer >= 0) and appIdEnv "STACKYARD_VIXO_APP_ID"; appKey "" and
//                appKeyEnv "STACKYARD_VIXO_APP_KEY"; appSecret "" and appSecretEnv
//                "STACKYARD_VIXO_APP_SECRET"
// Secrets come from the environment: the variable named by each *Env key, when set and not empty,
// gives the value (the publisher's key and secret replace the file's, which is better left empty).
// Secrets are never written to the log.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct SplashDef {
  glm::vec4 color{0.11f, 0.13f, 0.19f, 1.0f};
  std::string title = "STACKYARD";
  glm::vec4 titleColor{1.0f, 0.84f, 0.3f, 1.0f};
};

struct LoadingBarDef {
  glm::vec2 position{0.0f, 220.0f};
  glm::vec2 size{440.0f, 34.0f};
  glm::vec4 backColor{0.2f, 0.23f, 0.3f, 1.0f};
  glm::vec4 fillColor{0.35f, 0.85f, 0.45f, 1.0f};
  glm::vec4 textColor{1.0f};
};

struct DebugPanelDef {
  bool openButton = false;
};

struct AdsManagerSettings {
  std::string name = "MAXAdsManager";
  std::string interstitialId, rewardedId, bannerId, appOpenId;
  std::string sdkKey;  // from the environment only (WithEnvironment)
  std::string sdkKeyEnv = "STACKYARD_ADS_SDK_KEY";
  std::string connectivityUrl = "https://www.example.com/";
};

struct PublisherSettings {
  int64_t appId = 0;
  std::string appIdEnv = "STACKYARD_VIXO_APP_ID";
  std::string appKey;
  std::string appKeyEnv = "STACKYARD_VIXO_APP_KEY";
  std::string appSecret;
  std::string appSecretEnv = "STACKYARD_VIXO_APP_SECRET";
};

struct BootDef {
  SplashDef splash;
  LoadingBarDef loadingBar;
  DebugPanelDef debugPanel;
  AdsManagerSettings adsManager;
  PublisherSettings publisher;
};

// Throws eng::ReadError (engine/json_site.h) with the message described above.
BootDef ReadBootDef(const nlohmann::json& j, const std::string& file);
// Reads and checks the boot scene file; nothing and *error on failure.
std::optional<BootDef> LoadBootFile(const std::string& path, std::string* error);
// <assets>/scenes/boot.json.
std::string BootFilePath();

// The settings with every *Env variable that is set and not empty applied. An appId from the
// environment that is not a whole number >= 0 is ignored with a warning (naming the variable, not
// its value).
BootDef WithEnvironment(BootDef def);
