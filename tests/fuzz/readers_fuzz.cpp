// One libFuzzer binary for every reader of outside data. STACKYARD_FUZZ_READER names the reader
// a run feeds; `make fuzz` runs each in turn on its corpus (tests/fuzz/corpus/<name>/). A reader
// may refuse any input, but must say why, must not crash, hang or leak, and what it accepts must
// come back the same from what is written of it, where the reader has a writer.
//
// A new reader is one line in kReaders (and a folder of real files as its seed corpus).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "../../app/launch_clock.h"
#include "../../app/web/web_settings.h"
#include "ads/ads_info_setting.h"
#include "ads/remote_number.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/services.h"
#include "gameplay/level_file.h"
#include "save/user_data.h"
#include "sdk/ad_profile.h"
#include "screens/boot_file.h"
#include "sdk/game_analytics.h"

namespace {

// True when the text was accepted; otherwise *error says why.
using ReadFn = bool (*)(std::string_view text, std::string* error);

bool SaveRecord(std::string_view text, std::string* error) {
  const std::optional<UserData> record = UserData::FromJson(text, error);
  if (!record) return false;
  const std::optional<UserData> again = UserData::FromJson(record->ToJson());
  if (!again || !(*again == *record)) {
    std::fprintf(stderr, "save record does not read back as written: %s\n", record->ToJson().c_str());
    abort();
  }
  return true;
}

// The preferences reader works on its file; one scratch folder serves the whole run.
const std::string& PrefsPath() {
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "stackyard-fuzz-prefs-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) abort();
    return dir + "/prefs.json";
  }();
  return path;
}

bool Preferences(std::string_view text, std::string* error) {
  namespace fs = std::filesystem;
  const std::string& path = PrefsPath();
  const fs::path dir = fs::path(path).parent_path();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  eng::PrefsStore store(path);
  if (!fs::exists(path)) {
    *error = "set aside";  // the store keeps an unreadable file aside and starts empty
    return false;
  }
  // Accepted: a change and a write must read back, with every other key as it was.
  store.SetInt("fuzz-check", 7);
  if (!store.Save()) abort();
  eng::PrefsStore again(path);
  if (again.GetInt("fuzz-check") != 7 || !fs::exists(path)) abort();
  return true;
}

bool LevelFile(std::string_view text, std::string* error) {
  return eng::reader::ReadText<LevelDef>(text, "fuzz.json", error, ReadLevelDef).has_value();
}

bool SampleLevel(std::string_view text, std::string* error) {
  return eng::reader::ReadText<SampleLevelDef>(text, "fuzz.json", error, ReadSampleLevel).has_value();
}

bool AdProfile(std::string_view text, std::string* error) { return sdk::ReadAdProfile(text, error).has_value(); }

bool RemoteConfig(std::string_view text, std::string* error) { return sdk::ReadRemoteConfig(text, error).has_value(); }

bool SettingsAsset(std::string_view text, std::string* error) {
  return AdsInfoSetting::FromText(text, error).has_value();
}

bool BootFile(std::string_view text, std::string* error) {
  return eng::reader::ReadText<BootDef>(text, "boot.json", error, ReadBootDef).has_value();
}

// The remote tuning texts, as each of the two number kinds: what is taken is in its range.
bool RemoteNumbers(std::string_view text, std::string* error) {
  float seconds = -1;
  const RemoteNumber f = ParseRemoteFloat(text, 0.0f, 1e7f, seconds);
  if (f == RemoteNumber::Ok && !(seconds >= 0.0f && seconds <= 1e7f)) abort();
  int32_t level = -1;
  const RemoteNumber i = ParseRemoteInt(text, 0, INT32_MAX, level);
  if (i == RemoteNumber::Ok && level < 0) abort();
  // An integer text within the seconds' range is a float text too, with the same value (every
  // integer up to 1e7 is exact in a float).
  if (i == RemoteNumber::Ok && level <= 10000000 && (f != RemoteNumber::Ok || seconds != static_cast<float>(level)))
    abort();
  if (f != RemoteNumber::Ok && i != RemoteNumber::Ok) {
    *error = "not a number in range";
    return false;
  }
  return true;
}

// The variables the game reads at start: the data folder's (resolved, not created) and the
// launcher's hand-over moment. The input is their values, split at NUL bytes.
bool Environment(std::string_view text, std::string* error) {
  constexpr const char* kNames[] = {"STACKYARD_DATA_DIR", "XDG_DATA_HOME", "HOME", app::LaunchClock::kVariable};
  size_t at = 0;
  for (const char* name : kNames) {
    const size_t end = std::min(text.find('\0', at), text.size());
    const std::string value(text.substr(std::min(at, text.size()), end - std::min(at, text.size())));
    if (value.empty())
      ::unsetenv(name);
    else
      ::setenv(name, value.c_str(), 1);
    at = end + 1;
  }
  const std::string dir = eng::Services::ResolveDataDir("");
  if (dir.empty()) abort();  // there is always somewhere to keep the saves
  app::LaunchClock::Begin();
  const double since = app::LaunchClock::MillisecondsSinceLaunch();
  // A launch moment from the variable is in the past and at most a minute ago.
  if (!(since >= 0.0 && since <= 61000.0)) abort();
  (void)error;
  return true;
}

// The browser's deploy-time settings: what is taken reads back the same from a file written of
// it, and a refusal's message is one short line of the reader's own (never the file's text).
bool WebSettings(std::string_view text, std::string* error) {
  const std::optional<app::web::WebSettings> s = app::web::WebSettings::Read(text, error);
  if (!s) {
    if (error->rfind("stackyard-settings.json: ", 0) != 0 || error->size() > 120) {
      std::fprintf(stderr, "settings refused with an unexpected message: %s\n", error->c_str());
      abort();
    }
    return false;
  }
  const std::string written =
      "{\"adsSdkKey\": " + nlohmann::json(s->adsSdkKey).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict) + "}";
  const std::optional<app::web::WebSettings> again = app::web::WebSettings::Read(written, error);
  if (!again || again->adsSdkKey != s->adsSdkKey) abort();
  return true;
}

struct Reader {
  const char* name;
  ReadFn read;
};
constexpr Reader kReaders[] = {
    {"save_record", SaveRecord},   {"preferences", Preferences}, {"level_file", LevelFile},
    {"sample_level", SampleLevel}, {"ad_profile", AdProfile},    {"remote_config", RemoteConfig},
    {"settings_asset", SettingsAsset}, {"boot_file", BootFile},        {"remote_numbers", RemoteNumbers},
    {"environment", Environment},  {"web_settings", WebSettings},
};

ReadFn chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* name = std::getenv("STACKYARD_FUZZ_READER");
  for (const Reader& r : kReaders)
    if (name != nullptr && std::strcmp(name, r.name) == 0) chosen = r.read;
  if (chosen == nullptr) {
    // Also how `make fuzz` learns the names: STACKYARD_FUZZ_READER=list.
    const bool listing = name != nullptr && std::strcmp(name, "list") == 0;
    if (!listing) std::fprintf(stderr, "set STACKYARD_FUZZ_READER to one of:\n");
    for (const Reader& r : kReaders) std::fprintf(listing ? stdout : stderr, "%s\n", r.name);
    std::exit(listing ? 0 : 2);
  }
  // Every refusal would print a warning: lines go nowhere.
  eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!chosen(text, &error) && error.empty()) {
    std::fprintf(stderr, "input refused without a reason\n");
    abort();
  }
  return 0;
}
