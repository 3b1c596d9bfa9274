// The game-analytics stand-in: one event file per run, bounded; ad events with the SDK's names;
// remote values from the data folder and from a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sdk/ad_network.h"
#include "sdk/game_analytics.h"

namespace {

namespace fs = std::filesystem;
using sdk::GameAnalytics;

// Checks what the analytics object writes to disk and which remote values it hands out. The object
// is a single shared instance, so the fixture resets it around each test and gives every test an
// empty folder of its own. Tests call Initialize with that folder, send events, then read the
// event file back as JSON, one value per line. Remote values go the other way: a test writes a
// JSON file, has it loaded and asks for values by key.
class GameAnalyticsTest : public ::testing::Test {
 protected:
  // The test's name is part of the folder's name, so tests do not share files. Removing the folder
  // first clears what a broken-off run left behind.
  GameAnalyticsTest()
      : dir(fs::temp_directory_path() /
            ("stackyard-ga-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ga.Reset();
  }
  ~GameAnalyticsTest() override {
    // The shared instance outlives the fixture, so it is reset before the folder it was given goes
    // away.
    ga.Reset();
    fs::remove_all(dir);
  }
  std::vector<nlohmann::json> Lines(const std::string& file) const {
    std::ifstream in(file);
    std::vector<nlohmann::json> out;
    // A line cut off in the middle makes parse throw, which fails the test.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call reads it.
  void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  fs::path dir;
  GameAnalytics& ga = GameAnalytics::Instance();
};

TEST_F(GameAnalyticsTest, RepeatedInitialiseKeepsOneFileAndAdEventsCarryTheSdksNames) {
  ga.AddAdEvent(sdk::GAAdAction::Show, sdk::GAAdType::Interstitial, "applovin", "Interstitial");  // too early
  ga.Initialize(dir.string());
  const std::string file = ga.eventFile();
  ga.Initialize(dir.string());
  // Even another folder changes nothing once a run has its file.
  ga.Initialize((dir / "elsewhere").string());
  EXPECT_EQ(ga.eventFile(), file);
  ga.AddAdEvent(sdk::GAAdAction::FailedShow, sdk::GAAdType::RewardedVideo, "applovin", "Upgrade");
  ga.AddAdEvent(sdk::GAAdAction::Show, sdk::GAAdType::Banner, "notanetwork", "Banner");  // not a listed name
  auto lines = Lines(file);
  // Of three ad events one is written: the first came before Initialize and the last names an
  // unlisted network.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["category"], "ads");
  EXPECT_EQ(lines[0]["action"], "failedshow");
  EXPECT_EQ(lines[0]["ad_type"], "rewardedvideo");
  EXPECT_EQ(lines[0]["ad_sdk_name"], "applovin");
  EXPECT_EQ(lines[0]["ad_placement"], "Upgrade");
  EXPECT_EQ(fs::path(file).parent_path(), dir);
}

TEST_F(GameAnalyticsTest, TheEventFileIsBoundedAndOnlyTheNewestRunsAreKept) {
  // Seven files of earlier runs, whose names date them well before the run started below.
  for (int i = 0; i < 7; ++i) Write(dir / ("analytics-2020010" + std::to_string(i) + "-000000-1.jsonl"), "{}\n");
  ga.Initialize(dir.string(), /*maxFileBytes=*/1000);
  for (int i = 0; i < 100; ++i) ga.WriteEvent("design", {{"event_id", "step:" + std::to_string(i)}});
  EXPECT_LE(fs::file_size(ga.eventFile()), 1000u);
  // A full file is moved aside under ".1", and the limit holds for each of the two files.
  EXPECT_LE(fs::file_size(ga.eventFile() + ".1"), 1000u);
  // The count goes on across the change of files, so the hundredth event is number 100 although
  // the file no longer starts at 1.
  EXPECT_EQ(Lines(ga.eventFile()).back()["n"], 100);
  int runs = 0;
  // The file moved aside ends in ".1", so it is not counted as a run.
  for (const auto& e : fs::directory_iterator(dir))
    runs += e.path().extension() == ".jsonl";
  EXPECT_EQ(runs, GameAnalytics::kRunsKept);
}

TEST_F(GameAnalyticsTest, RemoteValuesComeFromTheDataFolderAndFromAFileOnRequest) {
  // Must exist before Initialize, which loads it and raises the first update.
  Write(dir / "remote_config.json", R"({"INTER_ADS": "12.5", "START_ADS_LV": 5, "ON": true})");
  int updates = 0;
  ga.onRemoteConfigsUpdated += [&] { ++updates; };
  ga.Initialize(dir.string());
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("INTER_ADS", "30"), "12.5");
  // Numbers and booleans are handed out as text: 5 becomes "5" and true becomes "true". A key that
  // is not there gives the caller's default.
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("START_ADS_LV", "3"), "5");
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("ON", ""), "true");
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("AFK_ADS", "20"), "20");

  // A file that cannot be read changes nothing and raises nothing.
  Write(dir / "bad.json", R"({"INTER_ADS": [1]})");
  std::string error;
  EXPECT_FALSE(ga.LoadRemoteConfigs((dir / "bad.json").string(), &error));
  EXPECT_EQ(error, (dir / "bad.json").string() + ": /INTER_ADS: expected a text, a number or true/false, got [1]");
  EXPECT_FALSE(ga.LoadRemoteConfigs((dir / "missing.json").string(), &error));
  // A huge file is refused by its size before anything of it is held (a sparse 100 MB file).
  Write(dir / "huge.json", "{}");
  // 100 times 1048576 bytes is the 104857600 in the message; the limit is 1048576.
  fs::resize_file(dir / "huge.json", 100u << 20);
  EXPECT_FALSE(ga.LoadRemoteConfigs((dir / "huge.json").string(), &error));
  EXPECT_NE(error.find("104857600 bytes, more than the 1048576"), std::string::npos) << error;
  // Still the one from Initialize: the three refused files raised no update, and the earlier
  // values stay in use.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("INTER_ADS", "30"), "12.5");

  Write(dir / "next.json", R"({"AFK_ADS": "40"})");
  EXPECT_TRUE(ga.LoadRemoteConfigs((dir / "next.json").string(), &error)) << error;
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("INTER_ADS", "30"), "30");  // replaced, not merged
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("AFK_ADS", "20"), "40");
}

TEST_F(GameAnalyticsTest, TheNetworksRevenueReportsBecomeImpressionEventsOnce) {
  ga.Initialize(dir.string());
  sdk::AdNetwork network;
  std::string error;
  network.Reset(*sdk::ReadAdProfile(R"({"interstitial": {"loadLatency": 0, "revenue": 0.25}})", &error), 1);
  ga.SubscribeAdNetworkImpressions(network);
  // A second subscription to the same network must not double the events; the single line checked
  // below shows it.
  ga.SubscribeAdNetworkImpressions(network);
  network.Load(sdk::AdKind::Interstitial, "i");
  // With no latency this Tick completes the load, so the show that follows has an ad to use.
  network.Tick(0.1f);
  network.Show(sdk::AdKind::Interstitial, "i");
  network.Tick(0.1f);
  auto lines = Lines(ga.eventFile());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["category"], "impression");
  EXPECT_EQ(lines[0]["revenue"], 0.25);
  EXPECT_EQ(lines[0]["ad_format"], "interstitial");
}

}  // namespace
