#pragma once
// The debug panel: live clocks of the advertising timers (since the last interstitial, since the
// last banner refresh, the touch timer, the forced timer), the last banner intervals, the tuning
// values as they were when the panel opened, and buttons for a test reward, the forced
// interstitials and sample analytics events.
//
// One panel per process: the first registers itself and becomes persistent; a later one destroys
// its own object at creation. The ads manager reports to the panel it was wired to at start-up
// (AdsClockReport) and skips its reports while there is none. The clocks count game time and run whether the panel shows or not;
// the opening button is switched on only in debug builds (release builds keep the state the scene
// gave it).
#include <cstdint>
#include <deque>
#include <limits>
#include <string>

#include "ads/ads_clock_report.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/text.h"

class DebugManager : public eng::Component, public AdsClockReport {
 public:
  static constexpr glm::vec4 kRewardGrantedColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
  static constexpr glm::vec4 kRewardIdleColor{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr float kRewardHighlightSeconds = 2.0f;
  // How many banner intervals the history keeps.
  static constexpr size_t kBannerHistory = 3;

  // The registered panel, or empty.
  static inline eng::Ref<DebugManager> instance;

  eng::Ref<eng::GameObject> debugPanel;  // the panel's root
  eng::Ref<eng::GameObject> fps;         // the frame-rate counter's object
  eng::Ref<eng::GameObject> button;      // opens the panel; switched on in debug builds
  eng::Ref<eng::Text> AdsProvider;       // the provider label
  eng::Ref<eng::Text> reward;            // the test-reward button's label

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- Reports of the ads manager ---
  void setInterTime() override;
  void UpdateAFKTimeInterval(float timeafk) override;
  void UpdateForceTimeInterval(float time) override;
  void resetForceTime();
  void setBannerTime() override;

  // --- Buttons ---
  void onClickDebugPanel();
  void OnClickFps();
  void ShowReward();
  void Test();
  void AddGold();
  void SkipLevel() {}

  // A clock as the panel writes it: one decimal ("12.3").
  static std::string Clock(float seconds);
  // The banner history: each interval with one decimal followed by "__", oldest first.
  static std::string History(const std::deque<float>& intervals);

  // Read by tests and the headless report.
  float interTime() const { return interTime_; }
  float afkTime() const { return afkTime_; }
  float bannerTime() const { return bannertime_; }
  float forceTime() const { return forceTime_; }
  const std::deque<float>& bannerIntervals() const { return timeQueue_; }

 private:
  void RefreshTuningValues();
  void RefreshProvider();
  // Writes a clock's text when it can have changed since `shown` last saw it (see the .cpp).
  static void WriteClock(const eng::Ref<eng::Text>& field, float seconds, double& shown);
  // The panel is on screen. Hidden, it writes no text (nobody reads them); shown, it writes
  // every clock and the banner history at once, then keeps them current.
  bool Showing() const;
  void WriteAllClocks();

  int32_t afkCd_ = 0, forceCd_ = 0, interCd_ = 0;
  eng::Ref<eng::Text> afkTimeText_, forceTimeText_, interTimeText_, bannerTimeText_, bannerHistText_;
  eng::Ref<eng::Text> afkCdText_, forceCdText_, interCdText_;
  float interTime_ = 0.0f;
  float afkTime_ = 0.0f;
  float bannertime_ = 0.0f;
  float forceTime_ = 0.0f;
  std::deque<float> timeQueue_;
  bool trigger_ = false;
  bool wasShowing_ = false;  // the panel was on screen at the last frame update
  // Where each clock's text was last written from (see WriteClock); NaN: write at the next call.
  double afkShown_ = kUnshown, forceShown_ = kUnshown, interShown_ = kUnshown, bannerShown_ = kUnshown;
  static constexpr double kUnshown = std::numeric_limits<double>::quiet_NaN();
};
