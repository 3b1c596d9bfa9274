/*
 * Turns the boot scene's JSON file into a BootDef, then lets environment variables replace some of
 * its values. ReadBootDef checks each section's keys against a fixed list before reading it, and
 * an absent section leaves the values BootDef starts with. The JsonSite passed along grows with
 * each nested key, so a message can name the exact place in the file. WithEnvironment is a
 * separate step on the finished BootDef: the file supplies the names of the variables, so it has
 * to be read first.
 */
#include "screens/boot_file.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/json_site.h"

using nlohmann::json;
using namespace eng::reader;
using eng::JsonSite;

namespace {

constexpr std::string_view kBootKeys[] = {"splash", "loadingBar", "debugPanel", "adsManager", "publisher"};
constexpr std::string_view kSplashKeys[] = {"color", "title", "titleColor"};
constexpr std::string_view kBarKeys[] = {"position", "size", "backColor", "fillColor", "textColor"};
constexpr std::string_view kDebugKeys[] = {"openButton"};
// A new ads setting needs its key here as well as a Read in ReadBootDef. The sdkKey is not listed;
// ReadBootDef looks for it before this list is applied.
constexpr std::string_view kAdsKeys[] = {"name",      "interstitialId", "rewardedId",     "bannerId",
                                         "appOpenId", "sdkKeyEnv",      "connectivityUrl"};
constexpr std::string_view kPublisherKeys[] = {"appId",     "appIdEnv",  "appKey",
                                               "appKeyEnv", "appSecret", "appSecretEnv"};

// Runs `read` on j[key] when present, after checking it is an object of `keys`.
template <class F>
void Section(const json& j, const JsonSite& site, std::string_view key, Keys keys, F read) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const JsonSite s = site.Key(key);
  RequireObjectWith(*it, s, keys);
  read(*it, s);
}

// -1 is parsed as signed and 5.0 as a float, so both are refused. 9223372036854775808 is unsigned
// but one above INT64_MAX, and without the second test the conversion to int64_t would not keep
// its value.
void ReadAppId(const json& j, const JsonSite& site, int64_t& out) {
  auto it = j.find("appId");
  if (it == j.end()) return;
  // Parsed whole numbers of at least 0 are unsigned; negative ones signed.
  if (!it->is_number_unsigned() || it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    Fail(site.Key("appId"), "expected an integer of at least 0, got " + Shown(*it));
  out = it->get<int64_t>();
}

// Works on a copy, so `out` changes only after the prefix test. rfind with position 0 can match
// only at the start of the text.
void ReadUrl(const json& j, const JsonSite& site, std::string& out) {
  std::string url = out;
  if (!Read(j, site, "connectivityUrl", url)) return;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
    Fail(site.Key("connectivityUrl"), "expected an http:// or https:// address, got " + Shown(json(url)));
  out = url;
}

// The variable's value when it is set and not empty.
std::optional<std::string> Env(const std::string& name) {
  // A settings field that names no variable counts as a variable that is not set.
  if (name.empty()) return std::nullopt;
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

BootDef ReadBootDef(const json& j, const std::string& file) {
  const JsonSite root(file, "");
  RequireObjectWith(j, root, kBootKeys);
  BootDef def;
  Section(j, root, "splash", kSplashKeys, [&](const json& s, const JsonSite& site) {
    ReadColor(s, site, "color", def.splash.color);
    Read(s, site, "title", def.splash.title);
    ReadColor(s, site, "titleColor", def.splash.titleColor);
  });
  Section(j, root, "loadingBar", kBarKeys, [&](const json& s, const JsonSite& site) {
    Read(s, site, "position", def.loadingBar.position);
    ReadPositive(s, site, "size", def.loadingBar.size);
    ReadColor(s, site, "backColor", def.loadingBar.backColor);
    ReadColor(s, site, "fillColor", def.loadingBar.fillColor);
    ReadColor(s, site, "textColor", def.loadingBar.textColor);
  });
  Section(j, root, "debugPanel", kDebugKeys,
          [&](const json& s, const JsonSite& site) { Read(s, site, "openButton", def.debugPanel.openButton); });
  // Said plainly rather than as an unknown key: the key is a secret and has no place in a file.
  if (auto ads = j.find("adsManager"); ads != j.end() && ads->is_object() && ads->contains("sdkKey"))
    Fail(root.Key("adsManager").Key("sdkKey"),
         "the SDK key is not kept in this file; set the environment variable named by sdkKeyEnv");
  Section(j, root, "adsManager", kAdsKeys, [&](const json& s, const JsonSite& site) {
    AdsManagerSettings& ads = def.adsManager;
    Read(s, site, "name", ads.name);
    Read(s, site, "interstitialId", ads.interstitialId);
    Read(s, site, "rewardedId", ads.rewardedId);
    Read(s, site, "bannerId", ads.bannerId);
    Read(s, site, "appOpenId", ads.appOpenId);
    Read(s, site, "sdkKeyEnv", ads.sdkKeyEnv);
    ReadUrl(s, site, ads.connectivityUrl);
  });
  Section(j, root, "publisher", kPublisherKeys, [&](const json& s, const JsonSite& site) {
    PublisherSettings& pub = def.publisher;
    ReadAppId(s, site, pub.appId);
    Read(s, site, "appIdEnv", pub.appIdEnv);
    Read(s, site, "appKey", pub.appKey);
    Read(s, site, "appKeyEnv", pub.appKeyEnv);
    Read(s, site, "appSecret", pub.appSecret);
    Read(s, site, "appSecretEnv", pub.appSecretEnv);
  });
  return def;
}

std::optional<BootDef> LoadBootFile(const std::string& path, std::string* error) {
  return LoadFile<BootDef>(path, error, [](const json& j, const std::string& file) { return ReadBootDef(j, file); });
}

std::string BootFilePath() { return eng::Resources::AssetsDir() + "/scenes/boot.json"; }

// Works on its own copy of the definition and returns it. A variable that is unset or empty leaves
// the value already there.
BootDef WithEnvironment(BootDef def) {
  if (auto key = Env(def.adsManager.sdkKeyEnv)) def.adsManager.sdkKey = *key;
  PublisherSettings& pub = def.publisher;
  if (auto id = Env(pub.appIdEnv)) {
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(id->c_str(), &end, 10);
    // Each test catches a different input: a number beyond long long sets errno, "abc" leaves
    // `end` at the start, "12x" leaves it on the x, and "-5" parses but is negative.
    if (errno != 0 || end == id->c_str() || *end != '\0' || value < 0)
      eng::Log::Warning("{}: expected a whole number of at least 0; the scene's app id stays", pub.appIdEnv);
    else
      pub.appId = value;
  }
  if (auto key = Env(pub.appKeyEnv)) pub.appKey = *key;
  if (auto secret = Env(pub.appSecretEnv)) pub.appSecret = *secret;
  return def;
}
