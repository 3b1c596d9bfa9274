/*
 * Static access to facts about the app, the device and the screen. Nothing is stored here: each
 * call goes straight to the services of the current engine, so an engine must exist before the
 * first call.
 */
#include "engine/app_info.h"

#include "engine/engine.h"
#include "engine/services.h"

namespace eng {
namespace {
// Looked up anew on every call, so no reference to the services of an engine that is gone lingers.
Services& Current() { return Engine::Get().services(); }
}  // namespace

bool AppInfo::isDebugBuild() { return Current().debugBuild(); }
std::string AppInfo::packageIdentifier() { return Current().packageIdentifier(); }
DeviceType AppInfo::deviceType() { return Current().deviceType(); }
std::string AppInfo::deviceModel() { return Current().deviceModel(); }
NetworkReachability AppInfo::internetReachability() { return Current().reachability(); }
void AppInfo::SetDeviceType(DeviceType type) { Current().SetDeviceType(type); }
void AppInfo::SetDeviceModel(std::string model) { Current().SetDeviceModel(std::move(model)); }
void AppInfo::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
  Current().SetReachabilityOverride(reachability);
}

int Screen::width() { return Current().screenWidth(); }
int Screen::height() { return Current().screenHeight(); }
void Screen::SetSize(int width, int height) { Current().SetScreenSize(width, height); }

}  // namespace eng
