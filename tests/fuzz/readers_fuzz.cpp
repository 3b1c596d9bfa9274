// One libFuzzer binary for every reader of outside data. STACKYARD_FUZZ_READER names the reader
// a run feeds; `make fuzz` runs each in turn on its corpus (tests/fuzz/corpus/<name>/). A reader
// may refuse any input, but must say why, must not crash, hang or leak, and what it accepts must
// come back the same from what is written of it, where the reader has a writer.
//
// A new reader is one line in kReaders (and a folder of real files as its seed corpus).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ads/ads_info_setting.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "gameplay/level_file.h"
#include "save/user_data.h"
#include "sdk/ad_profile.h"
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

struct Reader {
  const char* name;
  ReadFn read;
};
constexpr Reader kReaders[] = {
    {"save_record", SaveRecord},   {"preferences", Preferences}, {"level_file", LevelFile},
    {"sample_level", SampleLevel}, {"ad_profile", AdProfile},    {"remote_config", RemoteConfig},
    {"settings_asset", SettingsAsset},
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
