// The settings asset and the remote tuning values the ads manager seeds and updates at creation.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "../framework/framework_fixture.h"
#include "ads/base_ads_manager.h"
#include "ads/tarn_ads_base.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "sdk/game_analytics.h"

namespace {

namespace fs = std::filesystem;

class AdsSettingsTest : public fwtest::EngineTest {
 protected:
  AdsSettingsTest() : assets(fs::path(engine.config().dataDir) / "assets") {
    fs::create_directories(assets / "resources" / "Tarn");
    // The assets directory is shared state: it is remembered here and put back by the destructor,
    // so later tests read their usual assets.
    previousAssets = eng::Resources::AssetsDir();
    eng::Resources::SetAssetsDir(assets.string());
    TarnAdsBase::Forget();
    sdk::GameAnalytics::Instance().Reset();
    // These statics survive from one test to the next, so each test starts from the same four
    // numbers.
    BaseAdsManager::INTER_ADS = 30.0f;
    BaseAdsManager::START_ADS_LV = 3;
    BaseAdsManager::AFK_ADS = 20.0f;
    BaseAdsManager::FORCE_ADS = 60.0f;
  }
  ~AdsSettingsTest() override {
    eng::Resources::SetAssetsDir(previousAssets);
    TarnAdsBase::Forget();
    sdk::GameAnalytics::Instance().Reset();
  }
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // next call reads it; a second call replaces the file.
  void WriteAsset(const std::string& text) { std::ofstream(assets / "resources" / "Tarn" / "AdsSetting.json") << text; }
  // Hands over the whole set, not a change to the last one: a key left out falls back to its
  // default.
  void Remote(std::map<std::string, std::string> values) {
    sdk::GameAnalytics::Instance().SetRemoteConfigs(std::move(values));
  }
  // The asset has to be written first, as creation reads it and applies the remote values before
  // this returns.
  void CreateManager() { eng::GameObject::Create("AdsManager")->AddComponent<BaseAdsManager>(); }

  fs::path assets;
  std::string previousAssets;
};

TEST_F(AdsSettingsTest, CreationSeedsFromTheAssetThenAppliesTheRemoteValues) {
  WriteAsset(R"({"interstitialAdsCd": 45.5, "forceAdsCd": 60})");
  CreateManager();
  // 45.5 is seeded, but with no remote INTER_ADS the value's own text, cut to whole seconds, is
  // applied over it: 45.
  EXPECT_EQ(BaseAdsManager::INTER_ADS, 45.0f);
  EXPECT_EQ(BaseAdsManager::FORCE_ADS, 60.0f);
  EXPECT_EQ(BaseAdsManager::START_ADS_LV, 3);
  EXPECT_EQ(BaseAdsManager::AFK_ADS, 20.0f);
  EXPECT_EQ(log.Count("45_3"), 1);
  EXPECT_EQ(log.Count("20_60"), 1);
  EXPECT_TRUE(sdk::GameAnalytics::Instance().IsInitialized());

  // The manager listens to later updates: a fraction survives for INTER_ADS only, and a key
  // that comes and goes returns to its default.
  Remote({{"INTER_ADS", "12.5"}, {"START_ADS_LV", "5"}});
  EXPECT_EQ(BaseAdsManager::INTER_ADS, 12.5f);
  EXPECT_EQ(BaseAdsManager::START_ADS_LV, 5);
  EXPECT_EQ(log.Count("12.5_5"), 1);
  // INTER_ADS falls back on the value it has now, so 12.5 gives 12 and not the 45 from creation,
  // while START_ADS_LV goes from 5 back to 3.
  Remote({{"AFK_ADS", "40"}});
  EXPECT_EQ(BaseAdsManager::INTER_ADS, 12.0f);  // its own default text, cut to whole seconds
  EXPECT_EQ(BaseAdsManager::START_ADS_LV, 3);
  EXPECT_EQ(BaseAdsManager::AFK_ADS, 40.0f);
}

TEST_F(AdsSettingsTest, ARemoteTextThatDoesNotParseKeepsItsValueAndTheOtherKeysStillApply) {
  WriteAsset("{}");
  CreateManager();
  // AFK_ADS takes whole numbers, so it refuses a 12.5 that INTER_ADS would accept; "1,5" must be
  // refused whole, not read as 1 up to the comma.
  const struct {
    const char* key;
    const char* text;
  } cases[] = {{"AFK_ADS", "12.5"}, {"START_ADS_LV", "five"}, {"INTER_ADS", "1,5"}, {"FORCE_ADS", ""}};
  for (const auto& c : cases) {
    log.Clear();
    std::map<std::string, std::string> values = {{"INTER_ADS", "50"}, {"START_ADS_LV", "7"}, {"AFK_ADS", "33"},
                                                 {"FORCE_ADS", "90"}};
    // The old values differ from the remote ones, so the checks can tell a kept value from an
    // applied one.
    BaseAdsManager::INTER_ADS = 1.0f;
    BaseAdsManager::START_ADS_LV = 2;
    BaseAdsManager::AFK_ADS = 4.0f;
    BaseAdsManager::FORCE_ADS = 8.0f;
    values[c.key] = c.text;
    Remote(values);
    const std::string key = c.key;
    EXPECT_EQ(BaseAdsManager::INTER_ADS, key == "INTER_ADS" ? 1.0f : 50.0f) << key;
    EXPECT_EQ(BaseAdsManager::START_ADS_LV, key == "START_ADS_LV" ? 2 : 7) << key;
    EXPECT_EQ(BaseAdsManager::AFK_ADS, key == "AFK_ADS" ? 4.0f : 33.0f) << key;
    EXPECT_EQ(BaseAdsManager::FORCE_ADS, key == "FORCE_ADS" ? 8.0f : 90.0f) << key;
    int warned = 0;
    for (const auto& l : log.lines())
      warned += l.level == eng::LogLevel::Warning && l.text.find(key) != std::string::npos &&
                l.text.find(std::string("\"") + c.text + "\"") != std::string::npos;
    EXPECT_EQ(warned, 1) << key;
  }
}

TEST_F(AdsSettingsTest, ARemoteValueOutOfItsRangeIsNamedWithItsKeyAndTheOldValueKept) {
  WriteAsset("{}");
  CreateManager();
  // 1e39 is too big for a float and 99999999999 for a 32-bit integer, so neither may overflow
  // unnoticed. 10000000.5 rounds to 10000000 as a float, so the range has to be checked before
  // narrowing.
  const struct {
    const char* key;
    const char* text;
  } cases[] = {{"INTER_ADS", "-1"},           {"FORCE_ADS", "-2147483648"}, {"AFK_ADS", "-5"},
               {"START_ADS_LV", "-3"},        {"INTER_ADS", "1e39"},        {"INTER_ADS", "inf"},
               {"FORCE_ADS", "99999999999"},  {"AFK_ADS", "10000001"},      {"INTER_ADS", "10000000.5"}};
  for (const auto& c : cases) {
    BaseAdsManager::INTER_ADS = 1.0f;
    BaseAdsManager::START_ADS_LV = 2;
    BaseAdsManager::AFK_ADS = 4.0f;
    BaseAdsManager::FORCE_ADS = 8.0f;
    log.Clear();
    // The other keys send the value already held, so after every case all four must still read 1,
    // 2, 4 and 8.
    std::map<std::string, std::string> values = {{"INTER_ADS", "1"}, {"START_ADS_LV", "2"}, {"AFK_ADS", "4"},
                                                 {"FORCE_ADS", "8"}};
    values[c.key] = c.text;
    Remote(values);
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 1.0f) << c.key << " " << c.text;
    EXPECT_EQ(BaseAdsManager::START_ADS_LV, 2) << c.key << " " << c.text;
    EXPECT_EQ(BaseAdsManager::AFK_ADS, 4.0f) << c.key << " " << c.text;
    EXPECT_EQ(BaseAdsManager::FORCE_ADS, 8.0f) << c.key << " " << c.text;
    const std::string key = c.key;
    const std::string top = key == "START_ADS_LV" ? "2147483647" : "10000000";
    const std::string kept = key == "INTER_ADS" ? "1" : key == "START_ADS_LV" ? "2" : key == "AFK_ADS" ? "4" : "8";
    // For INTER_ADS and "inf" this reads: remote value "inf" for INTER_ADS is out of range
    // 0..10000000: kept 1.
    EXPECT_EQ(log.Count(fmt::format("remote value \"{}\" for {} is out of range 0..{}: kept {}", c.text, key, top, kept)), 1)
        << key << " " << c.text;
  }
  // The ends of the ranges are taken.
  Remote({{"INTER_ADS", "0"}, {"START_ADS_LV", "2147483647"}, {"AFK_ADS", "10000000"}, {"FORCE_ADS", "0"}});
  EXPECT_EQ(BaseAdsManager::INTER_ADS, 0.0f);
  EXPECT_EQ(BaseAdsManager::START_ADS_LV, 2147483647);
  EXPECT_EQ(BaseAdsManager::AFK_ADS, 1e7f);
  EXPECT_EQ(BaseAdsManager::FORCE_ADS, 0.0f);
}

TEST_F(AdsSettingsTest, TheAssetIsLoadedOnceAndAMissingOneIsTriedAgainSilently) {
  // A failed lookup is not remembered, so the call after WriteAsset finds the file without a
  // Forget between.
  EXPECT_EQ(TarnAdsBase::Setting(), nullptr);
  EXPECT_TRUE(log.lines().empty());
  WriteAsset(R"({"bannerId": "b", "topBanner": true})");
  const AdsInfoSetting* first = TarnAdsBase::Setting();
  ASSERT_NE(first, nullptr);
  WriteAsset(R"({"bannerId": "changed"})");
  // The file has changed, but the loaded setting stays, same pointer and old fields, until Forget
  // is called.
  EXPECT_EQ(TarnAdsBase::Setting(), first);
  EXPECT_EQ(first->bannerId, "b");
  EXPECT_TRUE(first->topBanner);
  EXPECT_EQ(first->forceAdsCd, 60.0f);  // missing fields take the constructor defaults
  EXPECT_EQ(first->appOpenAdsProtectionCd, 5.0f);

  TarnAdsBase::Forget();
  WriteAsset(R"({"topBanner": "yes"})");
  EXPECT_EQ(TarnAdsBase::Setting(), nullptr);
  // Unlike a missing file, one with a field of the wrong kind is reported, with the path of that
  // field.
  EXPECT_EQ(log.Count("Error Tarn SettingTarn/AdsSetting: /topBanner: expected true or false, got \"yes\""), 1);
}

TEST_F(AdsSettingsTest, ASecondsFieldOutOfRangeIsBroughtIntoItAndTheRestOfTheAssetIsKept) {
  WriteAsset(R"({"bannerId": "b", "rewardId": "r", "interstitialAdsCd": -5, "forceAdsCd": 1e30,
                 "appOpenAdsProtectionCd": 3})");
  const AdsInfoSetting* s = TarnAdsBase::Setting();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bannerId, "b");
  EXPECT_EQ(s->rewardId, "r");
  // A number in the asset is clamped to the nearer end, -5 to 0 and 1e30 to 10000000, where a
  // remote value out of range leaves the old one in place.
  EXPECT_EQ(s->interstitialAdsCd, 0.0f);
  EXPECT_EQ(s->forceAdsCd, 1e7f);
  EXPECT_EQ(s->appOpenAdsProtectionCd, 3.0f);
  EXPECT_EQ(log.Count("Tarn/AdsSetting: /interstitialAdsCd: -5 is out of range 0..10000000: using 0"), 1);
  EXPECT_EQ(log.Count("Tarn/AdsSetting: /forceAdsCd: 1e+30 is out of range 0..10000000: using 10000000"), 1);
  EXPECT_EQ(log.Count("Error Tarn Setting"), 0);
}

TEST(AdsInfoSettingReader, WrongKindsAreNamedAndNothingIsHalfRead) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"[1]", "expected an object"},
      {"{", "not valid JSON"},
      {R"({"interstitialId": 5})", "Tarn/AdsSetting: /interstitialId: expected a string, got 5"},
      {R"({"interstitialAdsCd": "30"})", "/interstitialAdsCd: expected seconds from 0 to 10000000, got \"30\""},
      {R"({"noRewardAd": 1})", "/noRewardAd: expected true or false"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AdsInfoSetting::FromText(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
  std::string error;
  // This test has no fixture, so LoadText reads the assets directory in force, which relies on
  // AdsSettingsTest having restored it. The word "missing" is not JSON, so an absent asset fails
  // the assertion below with a parse error.
  auto shipped = AdsInfoSetting::FromText(
      eng::Resources::LoadText("Tarn/AdsSetting").value_or("missing"), &error);
  ASSERT_TRUE(shipped) << error;
  EXPECT_FALSE(shipped->rewardId.empty());
}

}  // namespace
