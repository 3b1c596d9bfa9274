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
  // A plate under the HUD that reads "Ad in 5": the words on the left, the seconds in the ring
  // on the right. The manager drives the ring (child 0) and the seconds (child 1's child 1) by
  // their places; the words are child 2 and never change.
  eng::GameObject* overlay = Child(*root, "Overlay", {250.0f, 104.0f});
  auto* rect = overlay->GetComponent<eng::RectTransform>();
  rect->SetAnchor({0.5f, 0.74f});
  auto* plate = overlay->AddComponent<eng::Image>();
  plate->color = {0.1f, 0.1f, 0.12f, 0.85f};
  plate->sprite = "rounded";
  plate->raycastTarget = false;
  const glm::vec2 ringAt{66.0f, 0.0f};
  eng::GameObject* fill = Child(*overlay, "Fill", {92.0f, 92.0f});
  fill->GetComponent<eng::RectTransform>()->anchoredPosition = ringAt;
  auto* ring = fill->AddComponent<eng::Image>();
  ring->color = {1.0f, 0.78f, 0.2f, 0.95f};
  ring->fillMethod = eng::FillMethod::Radial;
  ring->sprite = "ring";
  ring->fillAmount = 0.0f;
  ring->raycastTarget = false;
  eng::GameObject* label = Child(*overlay, "Label", {72.0f, 72.0f});
  label->GetComponent<eng::RectTransform>()->anchoredPosition = ringAt;
  auto* disc = Child(*label, "Disc", {72.0f, 72.0f})->AddComponent<eng::Image>();
  disc->color = {0.18f, 0.18f, 0.22f, 1.0f};
  disc->sprite = "circle";
  disc->raycastTarget = false;
  auto* seconds = Child(*label, "Seconds", {72.0f, 72.0f})->AddComponent<eng::Text>();
  seconds->fontSize = 44.0f;
  seconds->alignment = eng::TextAlignment::MiddleCenter;
  seconds->text = "5";
  eng::GameObject* words = Child(*overlay, "Words", {130.0f, 80.0f});
  words->GetComponent<eng::RectTransform>()->anchoredPosition = {-50.0f, 0.0f};
  auto* caption = words->AddComponent<eng::Text>();
  caption->fontSize = 40.0f;
  caption->alignment = eng::TextAlignment::MiddleRight;
  caption->text = "Ad in";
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
