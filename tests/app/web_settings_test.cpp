#include "web/web_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/text_file.h"

namespace {

using app::web::WebSettings;

// Shaped as a key is, so that a message quoting any part of it would be seen.
const std::string kSettingsKey = STACKYARD_FAKE_ADS_SDK_KEY;

TEST(WebSettings, TheKeyIsReadAndCommentsAreSkipped) {
  std::string error;
  std::optional<WebSettings> s =
      WebSettings::Read(R"({"_": "written by the deploy step", "adsSdkKey": ")" + kSettingsKey + R"("})", &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->adsSdkKey, kSettingsKey);
  s = WebSettings::Read("{}", &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->adsSdkKey, "");
  // The example the site folder ships reads, and holds no key.
  std::ifstream example(STACKYARD_TESTS_DIR "/../app/web/site/stackyard-settings.example.json");
  const std::string text((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  s = WebSettings::Read(text, &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->adsSdkKey, "");
}

// A served file holds a secret: whatever is wrong with it, the message names the file, the key
// and the fault, and never quotes the file's text (the JSON parser's own message would).
TEST(WebSettings, ABadFileIsRefusedWithAMessageThatQuotesNoValue) {
  const std::string deep = std::string(20, '[') + '"' + kSettingsKey + '"' + std::string(20, ']');
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"adsSdkKey": ")" + kSettingsKey, "stackyard-settings.json: not valid JSON (at byte 102)"},
      {R"({"adsSdkKey": ")" + kSettingsKey + R"(",})", "stackyard-settings.json: not valid JSON (at byte 104)"},
      {"", "stackyard-settings.json: not valid JSON (at byte 1)"},
      {R"({"adsSdkKey": 1e999})", "stackyard-settings.json: not valid JSON (a number out of range)"},
      {R"({"adsSdkKey": [")" + kSettingsKey + R"("]})", "stackyard-settings.json: /adsSdkKey: expected a string"},
      {R"({"adSdkKey": ")" + kSettingsKey + R"("})",
       R"(stackyard-settings.json: unknown key "adSdkKey" (the one setting is adsSdkKey))"},
      {'"' + kSettingsKey + '"', "stackyard-settings.json: expected an object of settings"},
      {deep, "stackyard-settings.json: nested deeper than 16 levels"},
      {std::string(eng::kMaxStoredFileBytes + 1, ' '), "stackyard-settings.json: larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    std::string error;
    EXPECT_FALSE(WebSettings::Read(c.text, &error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(error.find(kSettingsKey.substr(0, 8)), std::string::npos);
  }
}

TEST(WebSettings, TheKeyGoesIntoTheVariableTheBootSceneNamesAndAnEmptyOneLeavesItAlone) {
  const char* name = "STACKYARD_TEST_WEB_SDK_KEY";
  ::unsetenv(name);
  WebSettings{kSettingsKey}.ApplyToEnvironment(name);
  ASSERT_NE(std::getenv(name), nullptr);
  EXPECT_EQ(std::string(std::getenv(name)), kSettingsKey);
  WebSettings{""}.ApplyToEnvironment(name);
  EXPECT_EQ(std::string(std::getenv(name)), kSettingsKey);
  ::unsetenv(name);
}

}  // namespace
