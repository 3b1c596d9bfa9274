#pragma once
// The browser build's deploy-time settings: what the environment gives the desktop game, for a
// page that has no environment. The operator (or the deploy step) writes them into
// "stackyard-settings.json" beside index.html; it is never committed with a real key. The page
// fetches the file before the game starts, and the values go into the game's own environment
// under the names the desktop reads, so the same checks apply to them (an SDK key that is not 86
// letters, digits and underscores keeps the ad network from starting, as on the desktop).
//
// Keys, all optional; keys starting with "_" are comments, any other key is an error (most often
// a typo that would silently leave the ads off):
//   adsSdkKey   "": the ad network's SDK key, set as the variable boot.json's sdkKeyEnv names
//               (STACKYARD_ADS_SDK_KEY by default). Empty or absent: the game plays without ads,
//               as without the variable.
// The file is at most eng::kMaxStoredFileBytes, as every file read from outside.
//
// A served settings file holds a secret: no message of the reader ever quotes a value of the
// file (nor the JSON parser's own text, which does), only keys, kinds and byte offsets; and the
// key is never logged or put in the page's status.
#include <optional>
#include <string>
#include <string_view>

namespace app::web {

struct WebSettings {
  std::string adsSdkKey;

  // The name the page serves the file under, beside index.html.
  static constexpr const char* kFileName = "stackyard-settings.json";

  // Nothing and *error ("stackyard-settings.json: /adsSdkKey: expected a string") when the text
  // is not a settings file.
  static std::optional<WebSettings> Read(std::string_view text, std::string* error);

  // Puts the values into the process's environment: the SDK key under `sdkKeyEnv`, replacing
  // what was there, unless the key is empty (then an earlier value stays).
  void ApplyToEnvironment(const std::string& sdkKeyEnv) const;
};

}  // namespace app::web
