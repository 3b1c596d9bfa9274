#include "ads/ads_layer.h"

#include "ads/ad_screen.h"
#include "ads/max_ads_manager.h"
#include "ads/threaded_callback_manager.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "engine/transform.h"
#include "sdk/ad_network.h"
#include "sdk/game_analytics.h"

namespace {

eng::GameObject* Child(eng::GameObject& parent, const char* name, glm::vec2 size) {
  eng::GameObject* go = eng::GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  go->AddComponent<eng::RectTransform>()->sizeDelta = size;
  return go;
}

// The boot scene's values, as the manager's scene object holds them.
void ApplyBootData(MAXAdsManager& ads, const AdsLayer::ManagerValues& values) {
  ads.SDK_KEY_STR = values.sdkKey;
  ads.openScreenAppId = values.appOpenId;
  ads.interstitialAdsAppId = values.interstitialId;
  ads.bannerAppid = values.bannerId;
  ads.rewardedAppId = values.rewardedId;
  ads.connectivityUrl = values.connectivityUrl;
  if (values.sdkKey.empty())
    eng::Log::Warning("ads: no SDK key in the environment variable {}; the game plays without ads", values.sdkKeyEnv);
}

}  // namespace

sdk::AdProfile AdsLayer::DefaultProfile() {
  std::string error;
  if (auto p = sdk::LoadAdProfile(eng::Resources::AssetsDir() + "/ads_profile.json", &error)) return *p;
  eng::Log::Warning("ad network profile: {}; the built-in defaults apply", error);
  return {};
}

eng::GameObject* AdsLayer::BuildCountDown() {
  eng::GameObject* root = eng::GameObject::Create("CountDown");
  root->AddComponent<eng::RectTransform>();
  root->AddComponent<eng::Canvas>()->sortOrder = 90;
  eng::Engine::Get().DontDestroyOnLoad(root);
  eng::GameObject* overlay = Child(*root, "Overlay", {160.0f, 160.0f});
  auto* rect = overlay->GetComponent<eng::RectTransform>();
  rect->SetAnchor({0.5f, 0.62f});
  eng::GameObject* fill = Child(*overlay, "Fill", {160.0f, 160.0f});
  auto* ring = fill->AddComponent<eng::Image>();
  ring->color = {1.0f, 0.78f, 0.2f, 0.95f};
  ring->fillMethod = eng::FillMethod::Radial;
  ring->sprite = "ring";
  ring->fillAmount = 0.0f;
  ring->raycastTarget = false;
  eng::GameObject* label = Child(*overlay, "Label", {120.0f, 120.0f});
  auto* disc = Child(*label, "Disc", {120.0f, 120.0f})->AddComponent<eng::Image>();
  disc->color = {0.1f, 0.1f, 0.12f, 0.85f};
  disc->sprite = "circle";
  disc->raycastTarget = false;
  auto* seconds = Child(*label, "Seconds", {120.0f, 120.0f})->AddComponent<eng::Text>();
  seconds->fontSize = 56.0f;
  seconds->alignment = eng::TextAlignment::MiddleCenter;
  seconds->text = "5";
  overlay->SetActive(false);
  return root;
}

MAXAdsManager* AdsLayer::Install(const Options& options) {
  sdk::AdNetwork::Instance().Reset(options.profile, options.seed);
  sdk::GameAnalytics::Instance().Reset();
  eng::GameObject::Create("ThreadedCallbackManager")->AddComponent<ThreadedCallbackManager>();
  BuildCountDown();
  AdScreen::Create();
  // The fields set per scene object are filled before the creation hook runs, as a scene
  // object's are: the component is added to an inactive object, then the object is activated.
  eng::GameObject* go = eng::GameObject::Create(options.manager.name);
  go->SetActive(false);
  MAXAdsManager* ads = go->AddComponent<MAXAdsManager>();
  ApplyBootData(*ads, options.manager);
  go->SetActive(true);
  return ads;
}
