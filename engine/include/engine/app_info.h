#pragma once
// Facts about the app and the device it runs on, read from the current engine.
#include <optional>
#include <string>

namespace eng {

enum class DeviceType { Desktop, Handheld };

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

class AppInfo {
 public:
  // EngineConfig::debugBuild: development builds show debug tools and keep the log on.
  static bool isDebugBuild();
  // The application id of the installed app (EngineConfig::packageIdentifier).
  static std::string packageIdentifier();
  // Desktop on a computer, Handheld on a phone or tablet.
  static DeviceType deviceType();
  // The machine's product name (from the firmware tables on a desktop), or "PC".
  static std::string deviceModel();
  // On a desktop: reachable over a local network while any interface other than loopback is up
  // and running, otherwise not reachable. An override replaces the probe (tests, the bot).
  static NetworkReachability internetReachability();

  static void SetDeviceType(DeviceType type);
  static void SetDeviceModel(std::string model);
  static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);
};

// The size of the game's screen (the window's drawable area) in pixels.
class Screen {
 public:
  static int width();
  static int height();
  // Called by the front-end when the window is resized; values below 1 are taken as 1.
  static void SetSize(int width, int height);
};

}  // namespace eng
