#pragma once
// What the ads manager reports of its timers as they restart and run: the clocks the debug panel
// shows. It sits in the ads base, below both the mediation manager and the screens, so that the
// manager reaches the panel it is wired to at start-up without depending on the layer above.
class AdsClockReport {
 public:
  // An interstitial was shown (or the gate was reset): the clock since the last one restarts.
  virtual void setInterTime() = 0;
  // The touch timer's value, each frame it runs.
  virtual void UpdateAFKTimeInterval(float timeafk) = 0;
  // The forced timer's value, each second of its countdown.
  virtual void UpdateForceTimeInterval(float time) = 0;
  // The banner was shown or refreshed.
  virtual void setBannerTime() = 0;

 protected:
  ~AdsClockReport() = default;
};
