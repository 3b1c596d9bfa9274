/*
 * Answers questions about the host: data directory, preferences, device model, network and screen
 * size. The costlier answers are worked out on first use and then kept: prefs() needs dataDir(),
 * which resolves the path and creates the directory. Reachability is probed again on each call
 * unless a value has been set. Saved preferences depend on Flush, which the destructor also calls.
 */
#include "engine/services.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text_file.h"

namespace eng {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system states no limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry, so found must be tested too. pw_dir
  // points into buffer and is copied into the returned string before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return {};
}

std::string Trim(std::string s) {
  const char* ws = " \t\r\n";
  // "  PC\n" becomes "PC\n", then "PC". For all blanks the first erase empties the string, and
  // npos + 1 wraps to 0 in the second, which is valid on an empty string.
  s.erase(0, s.find_first_not_of(ws));
  s.erase(s.find_last_not_of(ws) + 1);
  return s;
}

}  // namespace

Services::Services(const EngineConfig& config)
    : configuredDataDir_(config.dataDir),
      random_(config.seed),
      debugBuild_(config.debugBuild),
      packageIdentifier_(config.packageIdentifier),
#if defined(__ANDROID__)
      deviceType_(DeviceType::Handheld)
#else
      deviceType_(DeviceType::Desktop)
#endif
{
  SetScreenSize(config.screenWidth, config.screenHeight);
}

Services::~Services() { Flush(); }

std::string Services::ResolveDataDir(const std::string& configured) {
  namespace fs = std::filesystem;
  // The order of preference is the configured path, the environment override, the XDG directory,
  // the home directory and last a temporary one.
  if (!configured.empty()) return configured;
  if (std::string dir = Env("STACKYARD_DATA_DIR"); !dir.empty()) return dir;
  // The base directory rules ignore a relative XDG_DATA_HOME.
  if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
    return (fs::path(xdg) / "stackyard").string();
  std::string home = HomeDir();
  if (home.empty()) {
    // No home at all (a bare service account): somewhere writable rather than nowhere.
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ((ec ? fs::path("/tmp") : tmp) / "stackyard").string();
  }
  return (fs::path(home) / ".local" / "share" / "stackyard").string();
}

const std::string& Services::dataDir() {
  if (!dataDir_) {
    dataDir_ = ResolveDataDir(configuredDataDir_);
    std::error_code ec;
    std::filesystem::create_directories(*dataDir_, ec);
    // Only a warning: the path is kept and returned even when the directory could not be created.
    if (ec) Log::Warning("cannot create the data directory \"{}\": {}", *dataDir_, ec.message());
  }
  return *dataDir_;
}

PrefsStore& Services::prefs() {
  if (!prefs_) {
    prefs_ = std::make_unique<PrefsStore>(
        (std::filesystem::path(dataDir()) / PrefsStore::kFileName).string());
  }
  return *prefs_;
}

// If prefs() was never called there is nothing to save, which counts as success.
bool Services::Flush() { return prefs_ ? prefs_->Save() : true; }

const std::string& Services::deviceModel() {
  if (!deviceModel_) {
    std::string name;
    if (auto text = ReadTextFile("/sys/devices/virtual/dmi/id/product_name")) name = Trim(*text);
    // The file may be missing, unreadable or blank; each case falls back to the generic name.
    deviceModel_ = name.empty() ? std::string("PC") : name;
  }
  return *deviceModel_;
}

NetworkReachability Services::reachability() const {
  return reachability_ ? *reachability_ : ProbeReachability();
}

NetworkReachability Services::ProbeReachability() {
#ifdef __EMSCRIPTEN__
  // A page sees no network interfaces; the browser says whether it is online (node, running
  // the tests, has no navigator and counts as online).
  const int online = EM_ASM_INT({ return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0; });
  return online ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
#else
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // getifaddrs may list interfaces without an address.
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    const unsigned flags = a->ifa_flags;
    // One IPv4 or IPv6 interface that is up, running and not loopback is enough and ends the loop.
    // This tells of a link, not that a remote host answers.
    up = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
         !(flags & IFF_LOOPBACK);
  }
  ::freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
#endif
}

void Services::SetScreenSize(int width, int height) {
  // Zero and negative sizes become 1.
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

}  // namespace eng
