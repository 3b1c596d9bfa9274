#include "analytics/vixo_ga_manager.h"

#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/java_bridge.h"
#include "engine/log.h"
#include "framework/common_tools.h"

using eng::JavaBridge;

namespace {

// The low 32 bits read as signed: the full value until 2038.
int32_t Low32(int64_t seconds) { return static_cast<int32_t>(static_cast<uint32_t>(seconds)); }

// Adds one text field to the message that CreateMsg opened; numbers go through SetMsgInt instead.
void Msg(const eng::JavaClass& sdk, const char* key, std::string value) {
  JavaBridge::CallStatic(sdk, "SetMsg", {std::string(key), std::move(value)});
}

// The fields both messages open with, after "CreateMsg".
void CommonFields(const eng::JavaClass& sdk, const VixoGAManager& m) {
  // Has to come before any field is set, so callers run CommonFields first and add their own
  // fields after it.
  JavaBridge::CallStatic(sdk, "CreateMsg");
  Msg(sdk, "game_id", "");
  Msg(sdk, "pack_name", m.packName);
  Msg(sdk, "gaid", "");
  Msg(sdk, "device_category", m.GetDeviceCate());
}

}  // namespace

VixoGAManager::VixoGAManager()
    : epochSecondsNow([] { return CommonTools::ConvertTimeStamp(CommonTools::LocalNow()); }),
      _startTime(CommonTools::DefaultTimeStamp()) {}

void VixoGAManager::Awake() {
  if (Instance && Instance.get() != this) {
    Destroy(&gameObject());
    return;
  }
  if (Instance) return;
  Instance = this;
  // The JVM starts beside the game: while it does, the initialisation and its game-start message
  // wait for it (at the beginning of a frame, or before the quit message at the latest), and the
  // game's first frames do not. The manager is kept across scene loads meanwhile, so that a
  // scene change before the JVM is up does not lose the start message.
  const bool waiting = JavaBridge::Starting();
  if (waiting) eng::Engine::Get().DontDestroyOnLoad(&gameObject());
  JavaBridge::AfterStart([self = eng::Ref<VixoGAManager>(this), waiting] {
    VixoGAManager* m = self.get();
    if (m == nullptr) return;
    // A bridge error ends the initialisation here: the game-start message and the persistence
    // step are skipped and _isInit stays false. A manager kept while it waited then goes, as
    // its scene would have taken it.
    if (JavaBridge::Guard("VixoGAManager.InitSDK", [m] { m->InitSDK(); })) {
      if (!waiting) eng::Engine::Get().DontDestroyOnLoad(&m->gameObject());
    } else if (waiting) {
      Destroy(&m->gameObject());
    }
  });
}

void VixoGAManager::OnApplicationQuit() {
  JavaBridge::Guard("VixoGAManager.GameQuit", [this] { GameQuit(); });
}

void VixoGAManager::InitSDK() {
  if (_isInit) return;
  // Must be set before GameStart below, which sends it as "pack_name".
  packName = eng::AppInfo::packageIdentifier();
  _startTime = epochSecondsNow();
  eng::Log::Info("Game Start Time: {}", Low32(_startTime));

  eng::JavaClass player = JavaBridge::FindClass(JavaBridge::kPlayerClass);
  eng::JavaObject activity = JavaBridge::GetStatic<eng::JavaObject>(player, "currentActivity");
  eng::JavaObject application = JavaBridge::Call<eng::JavaObject>(activity, "getApplication");
  eng::Log::Info("Vixo Application{}", application ? JavaBridge::ToString(application) : std::string());

  eng::JavaClass sdk = JavaBridge::FindClass(sdkClass);
  JavaBridge::SetStatic(sdk, "appIn", application);
  JavaBridge::CallStatic(sdk, "SetDefaultRegion");
  JavaBridge::SetStatic(sdk, "AppId", appId);
  // Reads the id back from the Java class rather than logging the member, so the line shows what
  // the SDK holds.
  eng::Log::Info("Vixo App Id: {}", JavaBridge::GetStatic<int64_t>(sdk, "AppId"));
  JavaBridge::SetStatic(sdk, "AppKey", appKey);
  JavaBridge::SetStatic(sdk, "AppSecret", appSecret);
  // Comes after the application, region, id and credentials have been set on the class.
  JavaBridge::CallStatic(sdk, "InitVixoSDK");

  GameStart();
  // Set last: a bridge error in any step above leaves it false, so another call to InitSDK runs
  // all the steps again.
  _isInit = true;
  eng::Log::Info("Vixo GA Init Success!");
}

void VixoGAManager::GameStart() {
  eng::JavaClass sdk = JavaBridge::FindClass(sdkClass);
  CommonFields(sdk, *this);
  Msg(sdk, "enter_id", "");
  JavaBridge::CallStatic(sdk, "SetMsgInt", {std::string("client_time"), Low32(epochSecondsNow())});
  JavaBridge::CallStatic(sdk, "PostMsg", {std::string("10001"), std::string("101")});
  JavaBridge::CallStatic(sdk, "CompleteMsg");
  eng::Log::Info("========== Game Start Vixo");
}

void VixoGAManager::GameQuit() {
  // One reading of the clock for both the run's length and the client time.
  const int64_t t = epochSecondsNow();
  eng::JavaClass sdk = JavaBridge::FindClass(sdkClass);
  CommonFields(sdk, *this);
  Msg(sdk, "uin", "");
  Msg(sdk, "role_name", "");
  Msg(sdk, "role_id", "");
  // The seconds between initialisation and now: a start at 1000 and a quit at 1090 give 90.
  JavaBridge::CallStatic(sdk, "SetMsgInt", {std::string("allonline_time"), int64_t{t - _startTime}});
  JavaBridge::CallStatic(sdk, "SetMsgInt", {std::string("client_time"), Low32(t)});
  JavaBridge::CallStatic(sdk, "PostMsg", {std::string("60001"), std::string("601")});
  JavaBridge::CallStatic(sdk, "CompleteMsg");
  eng::Log::Info("========== Game Quit Vixo");
}

std::string VixoGAManager::GetDeviceCate() const {
  if (eng::AppInfo::deviceType() != eng::DeviceType::Handheld) return "pc";
  // The prefix covers every iPad model, such as "iPad13,4"; any other handheld counts as a phone.
  return eng::AppInfo::deviceModel().starts_with("iPad") ? "tablet" : "phone";
}
