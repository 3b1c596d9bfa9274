#pragma once
// Holder of the ads settings asset, loaded on the first read and kept for the process. A load
// that finds no asset keeps nothing and logs nothing, so the next read tries again; a load of a
// broken asset logs "Error Tarn Setting" with the reason and keeps what was held.
#include <optional>

#include "ads/ads_info_setting.h"

class TarnAdsBase {
 public:
  // The held asset, loading it first if none is held; nullptr while there is none.
  static const AdsInfoSetting* Setting();
  // Forgets the asset (tests; a new engine with other assets).
  static void Forget() { _setting.reset(); }

 private:
  static void Init();
  static inline std::optional<AdsInfoSetting> _setting;
};
