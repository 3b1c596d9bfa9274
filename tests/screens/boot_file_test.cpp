// The boot scene file: the shipped file reads, bad values name file and JSON path, and the
// environment's secrets replace the file's without reaching the log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/json_site.h"
#include "screens/boot_file.h"

namespace {

// Reads the real boot.json from the assets directory, so a change to these settings there needs
// the same change here. A key or secret written into that file makes the test fail.
TEST(BootFile, TheShippedFileReadsWithItsServiceSettings) {
  std::string error;
  std::optional<BootDef> def = LoadBootFile(std::string(STACKYARD_ASSETS_DIR) + "/scenes/boot.json", &error);
  ASSERT_TRUE(def) << error;
  EXPECT_EQ(def->adsManager.name, "MAXAdsManager");
  EXPECT_EQ(def->adsManager.connectivityUrl, "https://www.example.com/");
  EXPECT_TRUE(def->adsManager.sdkKey.empty()) << "no secret is shipped in the file";
  EXPECT_TRUE(def->publisher.appKey.empty());
  EXPECT_TRUE(def->publisher.appSecret.empty());
  EXPECT_FALSE(def->debugPanel.openButton);
}

// ReadBootDef reports a bad value by throwing eng::ReadError. Each text has its own try block, so
// one case that is wrongly accepted is recorded and the remaining ones still run.
TEST(BootFile, BadValuesNameTheFileAndThePath) {
  struct Case {
    const char* json;
    const char* message;
  };
  const std::vector<Case> cases = {
      {R"({"splashh": {}})", "boot.json: /splashh: unknown key"},
      {R"({"loadingBar": {"size": [0, 30]}})", "boot.json: /loadingBar/size: expected"},
      {R"({"adsManager": {"connectivityUrl": "file:///etc/passwd"}})",
       "boot.json: /adsManager/connectivityUrl: expected an http:// or https:// address"},
      {R"({"adsManager": {"sdkKey": "QJGQ"}})",
       "boot.json: /adsManager/sdkKey: the SDK key is not kept in this file; set the environment variable named by "
       "sdkKeyEnv"},
      {R"({"publisher": {"appId": -4}})", "boot.json: /publisher/appId: expected an integer of at least 0, got -4"},
      {R"({"publisher": {"appId": 1.5}})", "boot.json: /publisher/appId: expected an integer of at least 0"},
      {R"({"debugPanel": {"openButton": "yes"}})", "boot.json: /debugPanel/openButton: expected"},
  };
  for (const Case& c : cases) {
    try {
      ReadBootDef(nlohmann::json::parse(c.json), "boot.json");
      ADD_FAILURE() << c.json << " was read";
    } catch (const eng::ReadError& e) {
      // rfind from position 0 can match only at the start, so the real message may go on after the
      // expected part. For appId 1.5 whatever follows "at least 0" is left open.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(BootFile, SecretsFromTheEnvironmentReplaceTheFileAndStayOutOfTheLog) {
  std::vector<std::string> lines;
  eng::Log::SetEnabled(true);
  // The sink writes into the local lines vector, so it has to be taken out before the test
  // returns.
  eng::Log::SetSink([&](eng::LogLevel, std::string_view line) { lines.emplace_back(line); });
  BootDef def;
  // Set directly on the struct, since ReadBootDef refuses a key given in the file, as the test
  // above shows.
  def.adsManager.sdkKey = "from-the-file";
  def.adsManager.sdkKeyEnv = "STACKYARD_TEST_SDK_KEY";
  def.publisher.appKeyEnv = "STACKYARD_TEST_APP_KEY";
  def.publisher.appSecretEnv = "STACKYARD_TEST_APP_SECRET";
  def.publisher.appIdEnv = "STACKYARD_TEST_APP_ID";
  ::setenv("STACKYARD_TEST_SDK_KEY", "sdk-secret-123", 1);
  ::setenv("STACKYARD_TEST_APP_KEY", "key-secret-456", 1);
  ::setenv("STACKYARD_TEST_APP_SECRET", "", 1);  // empty: the file's value stays
  ::setenv("STACKYARD_TEST_APP_ID", "12x", 1);
  // 12x begins with digits but is not a whole number, so appId keeps the value from def and a line
  // is logged.
  BootDef applied = WithEnvironment(def);
  ::setenv("STACKYARD_TEST_APP_ID", "77", 1);
  // Starts again from the same def, now with an id that can be read.
  BootDef withId = WithEnvironment(def);
  // Environment variables belong to the process, so leftovers would reach tests that run later in
  // it.
  for (const char* name : {"STACKYARD_TEST_SDK_KEY", "STACKYARD_TEST_APP_KEY", "STACKYARD_TEST_APP_SECRET",
                           "STACKYARD_TEST_APP_ID"})
    ::unsetenv(name);
  eng::Log::SetSink({});

  EXPECT_EQ(applied.adsManager.sdkKey, "sdk-secret-123");
  EXPECT_EQ(applied.publisher.appKey, "key-secret-456");
  EXPECT_EQ(applied.publisher.appSecret, "");
  EXPECT_EQ(applied.publisher.appId, 0) << "not a whole number: the scene's id stays";
  EXPECT_EQ(withId.publisher.appId, 77);
  // Counts both WithEnvironment calls: the one with 12x logs a line, the one with 77 adds none.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("STACKYARD_TEST_APP_ID"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("12x"), std::string::npos) << "the value is not shown: " << lines[0];
}

}  // namespace
