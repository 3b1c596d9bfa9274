/*
 * Reads the asset's text, parses it and hands out a pointer to the one held copy.
 */
#include "ads/tarn_ads_base.h"

#include <string>

#include "engine/log.h"
#include "engine/resources.h"

const AdsInfoSetting* TarnAdsBase::Setting() {
  if (!_setting) Init();
  // The pointer leads into _setting itself, so it is invalid after Forget.
  return _setting ? &*_setting : nullptr;
}

void TarnAdsBase::Init() {
  std::optional<std::string> text = eng::Resources::LoadText("Tarn/AdsSetting");
  if (!text) return;
  std::string error;
  std::optional<AdsInfoSetting> setting = AdsInfoSetting::FromText(*text, &error);
  if (!setting) {
    eng::Log::Error("Error Tarn Setting{}", error);
    return;
  }
  _setting = std::move(setting);
}
