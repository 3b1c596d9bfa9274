#include "screens/debug_manager.h"

#include <fmt/format.h>

#include <cmath>

#include "ads/base_ads_manager.h"
#include "analytics/tarn_ga.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace {

eng::Ref<eng::Text> FieldText(eng::Transform* fields, std::string_view name) {
  if (fields == nullptr) return {};
  eng::Transform* child = fields->Find(name);
  if (child == nullptr) return {};
  return eng::Ref<eng::Text>(child->gameObject().GetComponent<eng::Text>());
}

void Write(const eng::Ref<eng::Text>& field, const std::string& text) {
  if (eng::Text* t = field.get()) t->text = text;
}

}  // namespace

std::string DebugManager::Clock(float seconds) { return fmt::format("{:.1f}", seconds); }

// The clocks run every frame but their one-decimal texts change ten times a second, and
// formatting them each frame cost more than the rest of a headless frame. The text is the same
// for every value strictly between two neighbouring odd multiples of 0.05 (where the rounding to
// tenths changes), so the number of that stretch is kept and the text is formatted again only
// when it moves; a value on an odd multiple (a tie, whichever way it rounds) or beyond plain
// numbers is always formatted, and so is the stretch around zero, whose texts differ in sign.
// 20 x a float is exact in a double, and so are the steps after it for the values that count
// (rounding near an odd integer lands on it: formatted, not skipped).
void DebugManager::WriteClock(const eng::Ref<eng::Text>& field, float seconds, double& shown) {
  eng::Text* text = field.get();
  if (text == nullptr) return;
  const double half = (static_cast<double>(seconds) * 20.0 + 1.0) * 0.5;
  const double stretch = std::floor(half);
  const bool between = std::abs(half) < 1e15 && half != stretch && stretch != 0.0;
  if (between && stretch == shown) return;
  text->text = Clock(seconds);
  shown = between ? stretch : kUnshown;
}

std::string DebugManager::History(const std::deque<float>& intervals) {
  std::string out;
  for (float interval : intervals) out += Clock(interval) + "__";
  return out;
}

void DebugManager::Awake() {
  if (instance) {
    eng::Engine::Get().Destroy(&gameObject());
    return;
  }
  instance = eng::Ref<DebugManager>(this);
  eng::Engine::Get().DontDestroyOnLoad(&gameObject());
}

void DebugManager::Start() {
  if (eng::AppInfo::isDebugBuild())
    if (eng::GameObject* open = button.get()) open->SetActive(true);
  timeQueue_.clear();
  // The value fields sit under child 2 of child 0.
  eng::Transform* fields = nullptr;
  if (eng::Transform* body = transform().childCount() > 0 ? transform().GetChild(0) : nullptr)
    if (body->childCount() > 2) fields = body->GetChild(2);
  afkTimeText_ = FieldText(fields, "AfkTime");
  afkCdText_ = FieldText(fields, "AfkCd");
  forceTimeText_ = FieldText(fields, "ForceTime");
  forceCdText_ = FieldText(fields, "ForceCd");
  interTimeText_ = FieldText(fields, "InterTime");
  interCdText_ = FieldText(fields, "InterCd");
  bannerTimeText_ = FieldText(fields, "BannerTime");
  bannerHistText_ = FieldText(fields, "BannerHist");
}

bool DebugManager::Showing() const {
  const eng::GameObject* panel = debugPanel.get();
  return panel != nullptr && panel->activeInHierarchy();
}

void DebugManager::WriteAllClocks() {
  afkShown_ = forceShown_ = interShown_ = bannerShown_ = kUnshown;
  WriteClock(afkTimeText_, afkTime_, afkShown_);
  WriteClock(forceTimeText_, forceTime_, forceShown_);
  WriteClock(interTimeText_, interTime_, interShown_);
  WriteClock(bannerTimeText_, bannertime_, bannerShown_);
  trigger_ = false;
  Write(bannerHistText_, History(timeQueue_));
}

void DebugManager::Update() {
  const float dt = eng::Time::deltaTime();
  interTime_ += dt;
  bannertime_ += dt;
  const bool showing = Showing();
  const bool opened = showing && !wasShowing_;
  wasShowing_ = showing;
  // Hidden, the clocks count on and the history waits (trigger_ stays set) for the opening.
  if (!showing) return;
  if (opened) {
    WriteAllClocks();
    return;
  }
  WriteClock(interTimeText_, interTime_, interShown_);
  if (trigger_) {
    trigger_ = false;
    Write(bannerHistText_, History(timeQueue_));
  }
  WriteClock(bannerTimeText_, bannertime_, bannerShown_);
}

void DebugManager::setInterTime() {
  interTime_ = 0.0f;
  eng::Log::Info("InterTime");
}

void DebugManager::UpdateAFKTimeInterval(float timeafk) {
  afkTime_ = timeafk;
  if (Showing()) WriteClock(afkTimeText_, afkTime_, afkShown_);
}

void DebugManager::UpdateForceTimeInterval(float time) {
  forceTime_ = time;
  if (Showing()) WriteClock(forceTimeText_, forceTime_, forceShown_);
}

void DebugManager::resetForceTime() {
  forceTime_ = 0.0f;
  if (Showing()) WriteClock(forceTimeText_, 0.0f, forceShown_);
}

void DebugManager::setBannerTime() {
  timeQueue_.push_back(bannertime_);
  bannertime_ = 0.0f;
  trigger_ = true;
  if (timeQueue_.size() > kBannerHistory) timeQueue_.pop_front();
}

void DebugManager::RefreshTuningValues() {
  // Truncated toward zero, as the panel shows whole seconds.
  afkCd_ = static_cast<int32_t>(std::trunc(BaseAdsManager::AFK_ADS));
  forceCd_ = static_cast<int32_t>(std::trunc(BaseAdsManager::FORCE_ADS));
  interCd_ = static_cast<int32_t>(std::trunc(BaseAdsManager::INTER_ADS));
  Write(afkCdText_, std::to_string(afkCd_));
  Write(forceCdText_, std::to_string(forceCd_));
  Write(interCdText_, std::to_string(interCd_));
}

void DebugManager::RefreshProvider() {
  if (eng::Engine::Get().Find("MAXAdsManager") == nullptr) return;
  if (eng::Text* label = AdsProvider.get()) label->text = "MAX";
}

void DebugManager::onClickDebugPanel() {
  eng::GameObject* panel = debugPanel.get();
  if (panel == nullptr) return;
  if (panel->activeSelf()) {
    panel->SetActive(false);
    wasShowing_ = false;
    return;
  }
  RefreshTuningValues();
  RefreshProvider();
  panel->SetActive(true);
  WriteAllClocks();
}

void DebugManager::OnClickFps() {
  if (eng::GameObject* counter = fps.get()) counter->SetActive(!counter->activeSelf());
}

void DebugManager::ShowReward() {
  BaseAdsManager* ads = BaseAdsManager::INSTANCE.get();
  if (ads == nullptr) {
    eng::Log::Warning("no ads manager: the test reward is skipped");
    return;
  }
  eng::Ref<DebugManager> self(this);
  ads->ShowRewardAds(BaseAdsManager::RewardType::Test, [self] {
    DebugManager* panel = self.get();
    if (panel == nullptr) return;
    eng::Text* label = panel->reward.get();
    if (label == nullptr) return;
    label->color = kRewardGrantedColor;
    panel->StartRoutine([](eng::Ref<DebugManager> owner) -> eng::Routine {
      co_await eng::Seconds{kRewardHighlightSeconds};
      if (DebugManager* p = owner.get())
        if (eng::Text* l = p->reward.get()) l->color = kRewardIdleColor;
    }(self));
  });
}

void DebugManager::Test() {
  if (BaseAdsManager* ads = BaseAdsManager::INSTANCE.get()) ads->ShowForceInterstitial();
}

void DebugManager::AddGold() {
  // Sample design events for checking the analytics pipe; no money is added.
  TarnGA::IndependentEventRecord("YourEvent");
  TarnGA::IndependentEventRecord("YourEvent", 1.0f);
  TarnGA::IndependentEventRecord("Detail1", "Detail2");
  TarnGA::IndependentEventRecord("Level8", "Number", 3.0f);
}
