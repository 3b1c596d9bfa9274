#include "web/web_settings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "engine/text_file.h"

namespace app::web {
namespace {

using nlohmann::json;

// Deeper text is refused as the parser goes, before a deep document exists to be walked.
constexpr int kMaxDepth = 16;

struct TooDeep {};

// A key as a message names it: quoted, escaped to ASCII and cut short.
std::string Quoted(const std::string& key) {
  constexpr size_t kShown = 44;
  const std::string q = json(key).dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
  return q.size() > kShown ? q.substr(0, kShown) + "..." : q;
}

std::string Problem(std::string_view what) { return fmt::format("{}: {}", WebSettings::kFileName, what); }

}  // namespace

std::optional<WebSettings> WebSettings::Read(std::string_view text, std::string* error) {
  auto fail = [error](std::string what) -> std::optional<WebSettings> {
    if (error) *error = Problem(what);
    return std::nullopt;
  };
  if (text.size() > eng::kMaxStoredFileBytes)
    return fail(fmt::format("larger than {} bytes", eng::kMaxStoredFileBytes));
  json j;
  try {
    j = json::parse(text, [](int depth, json::parse_event_t event, json&) {
      if (depth > kMaxDepth && (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start))
        throw TooDeep{};
      return true;
    });
  } catch (const TooDeep&) {
    return fail(fmt::format("nested deeper than {} levels", kMaxDepth));
  } catch (const json::parse_error& e) {
    // The parser's own message quotes the text around the fault, which may be the key.
    return fail(fmt::format("not valid JSON (at byte {})", e.byte));
  } catch (const json::exception&) {
    return fail("not valid JSON (a number out of range)");
  }
  if (!j.is_object()) return fail("expected an object of settings");
  WebSettings settings;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (!key.empty() && key[0] == '_') continue;
    if (key != "adsSdkKey") return fail(fmt::format("unknown key {} (the one setting is adsSdkKey)", Quoted(key)));
    if (!it->is_string()) return fail("/adsSdkKey: expected a string");
    settings.adsSdkKey = it->get<std::string>();
  }
  return settings;
}

void WebSettings::ApplyToEnvironment(const std::string& sdkKeyEnv) const {
  if (adsSdkKey.empty() || sdkKeyEnv.empty()) return;
  ::setenv(sdkKeyEnv.c_str(), adsSdkKey.c_str(), 1);
}

}  // namespace app::web
