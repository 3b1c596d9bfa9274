/*
 * Reads typed values out of parsed JSON and reports bad input with the file and the place in it.
 * ParseText turns text into a document. The keyed readers then look up one member, check its type
 * and range, and convert it. A JsonSite goes along and grows by one step at each descent, so Fail
 * can name the exact spot in the ReadError it throws. An absent key is no error to those readers:
 * they return false and leave the output as it was, so callers can set defaults beforehand and use
 * Require for what must be present.
 */
#include "engine/json_site.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/text_file.h"

namespace eng {

using nlohmann::json;

namespace {

// JSON pointer escaping of one key.
std::string Escape(std::string_view key) {
  // Going character by character means the '~' of an inserted "~1" is not escaped again: "a/b~c"
  // becomes "a~1b~0c".
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// The pointer refers into j and lasts only as long as j does. On a non-object find() gives end(),
// so the key counts as absent; callers that care check with RequireObject first.
const json* Find(const json& j, std::string_view key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

}  // namespace

// Key and Index leave this site unchanged and return a longer one: from "/items", Index(2) gives
// "/items/2" and Key("a/b") gives "/items/a~1b".
JsonSite JsonSite::Key(std::string_view key) const { return JsonSite(file_, pointer_ + "/" + Escape(key)); }
JsonSite JsonSite::Index(size_t i) const { return JsonSite(file_, pointer_ + "/" + std::to_string(i)); }
std::string JsonSite::Message(std::string_view what) const {
  return fmt::format("{}: {}: {}", file_, pointer_.empty() ? "/" : pointer_, what);
}

namespace reader {

namespace {

// Appends the compact text of v, as dump() writes it, until out holds more than `limit`
// characters. Each level of nesting adds a character, so the recursion ends within `limit`
// levels.
void ShowInto(const json& v, std::string& out, size_t limit) {
  if (out.size() > limit) return;
  if (v.is_object() || v.is_array()) {
    const bool object = v.is_object();
    out += object ? '{' : '[';
    bool first = true;
    // Stopping here as well as on entry keeps a huge array cheap, since its remaining elements are
    // not even visited.
    for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      if (object) {
        // Wrapping the key as a JSON string gives it the same quoting, escaping and length cut as
        // a string value.
        ShowInto(json(it.key()), out, limit);
        out += ':';
      }
      ShowInto(it.value(), out, limit);
    }
    out += object ? '}' : ']';
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // A prefix of limit + 1 bytes is enough to push out past the limit, so a long string is not
    // escaped whole. The cut can split a UTF-8 sequence, and dump() would throw on that by
    // default; the replace handler writes a replacement character instead.
    out += json(s.substr(0, limit + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
  } else {
    out += v.dump();
  }
}

}  // namespace

std::string Shown(const json& v) {
  std::string s;
  ShowInto(v, s, kShownChars);
  // The dots count towards the limit, so a shortened text is exactly kShownChars long.
  if (s.size() > kShownChars) s = s.substr(0, kShownChars - 3) + "...";
  return s;
}

json ParseText(std::string_view text, const std::string& path) {
  // The depth is checked as the parser goes, before a deep document exists to be walked.
  const json::parser_callback_t depthCheck = [&path](int depth, json::parse_event_t event, json&) {
    // Only the start of an object or array can add a level, so other events are let through.
    if (depth > kMaxDepth && (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start))
      throw ReadError(fmt::format("{}: nested deeper than {} levels", path, kMaxDepth));
    // Returning false would make the parser drop the value from the result.
    return true;
  };
  try {
    return json::parse(text, depthCheck);
  } catch (const json::exception& e) {
    // parse_error for bad text, out_of_range for a number beyond a double ("1e400").
    throw ReadError(NotJsonMessage(path, e.what()));
  }
}

// Does not return. The readers rely on this and convert the value right after the check, with no
// else branch.
void Fail(const JsonSite& site, std::string_view what) { throw ReadError(site.Message(what)); }

// On failure returns nullopt and, if error is not null, stores the reason there. On success error
// is not touched.
std::optional<std::string> ReadFileText(const std::string& path, std::string* error) {
  StoredFileRead file = ReadStoredFile(path);
  switch (file.status) {
    case StoredFileRead::Status::Ok: return std::move(file.text);
    case StoredFileRead::Status::Missing:
      if (error) *error = fmt::format("{}: cannot be opened", path);
      break;
    case StoredFileRead::Status::Unreadable:
    case StoredFileRead::Status::TooLarge:
      if (error) *error = fmt::format("{}: {}", path, file.problem);
      break;
  }
  return std::nullopt;
}

std::string NotJsonMessage(const std::string& path, const char* parserMessage) {
  return fmt::format("{}: not valid JSON: {}", path, parserMessage);
}


void RequireObject(const json& j, const JsonSite& site) {
  if (!j.is_object()) Fail(site, fmt::format("expected an object, got {}", Shown(j)));
}

void RequireObjectWith(const json& j, const JsonSite& site, Keys keys) {
  RequireObject(j, site);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // Keys that start with an underscore are accepted whatever they hold, and are not listed as
    // expected.
    if (!key.empty() && key[0] == '_') continue;
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    std::string list;
    for (std::string_view k : keys) {
      if (!list.empty()) list += ", ";
      list += k;
    }
    // The site is that of the unknown key, not of the object, so the message points at the
    // offending member.
    Fail(site.Key(key), fmt::format("unknown key (expected one of: {})", list));
  }
}

// Checks presence only: a member that is null or of the wrong type passes here and is left to the
// reader.
void Require(const json& j, const JsonSite& site, std::string_view key, std::string_view what) {
  if (j.find(key) == j.end()) Fail(site.Key(key), fmt::format("missing: expected {}", what));
}

namespace {
// A number that a float holds: a larger double would not convert to one.
float FloatOf(const json& v, const JsonSite& site) {
  if (!v.is_number()) Fail(site, fmt::format("expected a number, got {}", Shown(v)));
  const double d = v.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is rejected too.
  if (!(std::fabs(d) <= static_cast<double>(FLT_MAX)))
    Fail(site, fmt::format("expected a number within the float range, got {}", Shown(v)));
  return static_cast<float>(d);
}
}  // namespace

bool Read(const json& j, const JsonSite& site, std::string_view key, float& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  out = FloatOf(*v, site.Key(key));
  return true;
}

bool Read(const json& j, const JsonSite& site, std::string_view key, int32_t& out, int32_t min, int32_t max) {
  const json* v = Find(j, key);
  if (!v) return false;
  // Anything that is not an integer, such as "abc" or 1.5, keeps this value. It lies below every
  // possible min, so the one range check below also rejects wrong types.
  int64_t value = INT64_MIN;
  // Must be tested first, because is_number_integer() is true for unsigned values as well.
  if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    // Values above INT32_MAX all become INT64_MAX, which exceeds every possible max and avoids a
    // wrap to negative in the cast.
    value = u > static_cast<uint64_t>(INT32_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  } else if (v->is_number_integer()) {
    value = v->get<int64_t>();
  }
  if (value < min || value > max) {
    // Names only the bound that was broken: with min 1 and max 100, 0 gives "an integer of at
    // least 1" and 3000000000 gives "an integer of at most 100". A bound at the int32_t limit is
    // described as "a 32-bit integer".
    std::string range = value < min ? (min == INT32_MIN ? "a 32-bit integer" : fmt::format("an integer of at least {}", min))
                        : max == INT32_MAX ? "a 32-bit integer"
                                           : fmt::format("an integer of at most {}", max);
    Fail(site.Key(key), fmt::format("expected {}, got {}", range, Shown(*v)));
  }
  out = static_cast<int32_t>(value);
  return true;
}

bool Read(const json& j, const JsonSite& site, std::string_view key, bool& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  if (!v->is_boolean()) Fail(site.Key(key), fmt::format("expected true or false, got {}", Shown(*v)));
  out = v->get<bool>();
  return true;
}

bool Read(const json& j, const JsonSite& site, std::string_view key, std::string& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  if (!v->is_string()) Fail(site.Key(key), fmt::format("expected a string, got {}", Shown(*v)));
  out = v->get<std::string>();
  return true;
}

namespace {
template <int N>
void ReadVector(const json& v, const JsonSite& site, glm::vec<N, float>& out) {
  // The length has to match before the loop, since indexing a const array past its end is
  // undefined.
  if (!v.is_array() || v.size() != N) Fail(site, fmt::format("expected an array of {} numbers, got {}", N, Shown(v)));
  for (int i = 0; i < N; ++i) out[i] = FloatOf(v[static_cast<size_t>(i)], site.Index(static_cast<size_t>(i)));
}
}  // namespace

bool Read(const json& j, const JsonSite& site, std::string_view key, glm::vec3& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  ReadVector<3>(*v, site.Key(key), out);
  return true;
}

bool Read(const json& j, const JsonSite& site, std::string_view key, glm::vec2& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  ReadVector<2>(*v, site.Key(key), out);
  return true;
}

// A max of DBL_MAX or more stands for no upper bound and is left out of the text. With aboveMin
// the minimum itself is excluded: min 0.5 and max 2.5 read "a number above 0.5 and at most 2.5".
std::string NumberRange::Text() const {
  if (max >= DBL_MAX && aboveMin) return fmt::format("a number above {}", min);
  if (max >= DBL_MAX) return fmt::format("a number of at least {}", min);
  if (aboveMin) return fmt::format("a number above {} and at most {}", min, max);
  return fmt::format("a number from {} to {}", min, max);
}

namespace {
double NumberIn(const json& v, const JsonSite& site, NumberRange range) {
  // The type test comes first because get<double>() throws the library's own exception on a
  // non-number, which would carry no site.
  if (!v.is_number() || !range.Holds(v.get<double>()))
    Fail(site, fmt::format("expected {}, got {}", range.Text(), Shown(v)));
  return v.get<double>();
}
}  // namespace

bool ReadIn(const json& j, const JsonSite& site, std::string_view key, float& out, NumberRange range) {
  const json* v = Find(j, key);
  if (!v) return false;
  out = static_cast<float>(NumberIn(*v, site.Key(key), range));
  return true;
}

bool ReadIn(const json& j, const JsonSite& site, std::string_view key, double& out, NumberRange range) {
  const json* v = Find(j, key);
  if (!v) return false;
  out = NumberIn(*v, site.Key(key), range);
  return true;
}

bool ReadPositive(const json& j, const JsonSite& site, std::string_view key, glm::vec3& out) {
  // Reads into a copy, so a vector with a zero or negative component is rejected before it reaches
  // out.
  glm::vec3 v = out;
  if (!Read(j, site, key, v)) return false;
  if (!(v.x > 0 && v.y > 0 && v.z > 0)) Fail(site.Key(key), "expected three numbers above 0");
  out = v;
  return true;
}

bool ReadPositive(const json& j, const JsonSite& site, std::string_view key, glm::vec2& out) {
  glm::vec2 v = out;
  if (!Read(j, site, key, v)) return false;
  if (!(v.x > 0 && v.y > 0)) Fail(site.Key(key), "expected two numbers above 0");
  out = v;
  return true;
}

bool ReadColor(const json& j, const JsonSite& site, std::string_view key, glm::vec4& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  const JsonSite s = site.Key(key);
  if (!v->is_array() || (v->size() != 3 && v->size() != 4))
    Fail(s, fmt::format("expected a colour [r, g, b] or [r, g, b, a], got {}", Shown(*v)));
  // Starting from ones makes alpha 1 when only three numbers are given: [0.2, 0.4, 0.6] gives
  // (0.2, 0.4, 0.6, 1).
  glm::vec4 c{1.0f};
  for (size_t i = 0; i < v->size(); ++i) {
    const json& e = (*v)[i];
    if (!e.is_number() || e.get<double>() < 0.0 || e.get<double>() > 1.0)
      Fail(s.Index(i), fmt::format("expected a number from 0 to 1, got {}", Shown(e)));
    c[static_cast<int>(i)] = e.get<float>();
  }
  // Assigned only after every component has passed, so a bad one leaves out unchanged.
  out = c;
  return true;
}

// Takes the value itself instead of a parent and key, which suits elements of an array; site must
// already point at v.
glm::vec3 ReadVec3(const json& v, const JsonSite& site) {
  glm::vec3 p{0.0f};
  ReadVector<3>(v, site, p);
  return p;
}

}  // namespace reader

}  // namespace eng
