// The publisher's session reports, read back from the Java side's record through the bridge.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/vixo_ga_manager.h"
#include "analytics_fixture.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/java_bridge.h"
#include "engine/scene.h"

namespace {

using eng::JavaBridge;
using nlohmann::json;

// Each manager reads the fixture's `now` through a lambda, so a test moves time by assigning to it
// before it steps or quits the engine. Tests build with Make, drive the engine, then compare Rows
// or the raw Record with the calls they expect.
class VixoGAManagerTest : public antest::JavaTest {
 protected:
  // A manager on a new object, with its settings and clock in place before its creation hook.
  VixoGAManager* Make(int64_t appId = 4242, std::string key = "", std::string secret = "") {
    // The scope stays open while the fields below are assigned and closes on return, which is when
    // the creation hook runs and reads them.
    eng::BuildScope scope;
    auto* m = eng::GameObject::Create("VixoGAManager")->AddComponent<VixoGAManager>();
    m->appId = appId;
    m->appKey = std::move(key);
    m->appSecret = std::move(secret);
    // Captures the fixture, not the value, so the quit message sees a `now` changed after
    // creation. The manager must not call this once the fixture is gone.
    m->epochSecondsNow = [this] { return now; };
    return m;
  }
  // "SetMsg(String game_id, String )" for each recorded call from `from` on.
  std::vector<std::string> Rows(size_t from = 0) {
    std::vector<std::string> rows;
    // One copy of the list, so the loop indexes a fixed snapshot. A `from` at or past its end
    // gives no rows.
    const json calls = Record()["calls"];
    for (size_t i = from; i < calls.size(); ++i) {
      std::string row = calls[i]["method"].get<std::string>() + "(";
      for (size_t k = 0; k < calls[i]["args"].size(); ++k) {
        const json& a = calls[i]["args"][k];
        // Strings go in without quotes and other values as JSON text, so the type name is what
        // tells a String 5 from an int 5. An empty string leaves just the space after its type.
        row += (k ? ", " : "") + a["type"].get<std::string>() + " " +
               (a["value"].is_string() ? a["value"].get<std::string>() : a["value"].dump());
      }
      rows.push_back(row + ")");
    }
    return rows;
  }

  int64_t now = 1'700'000'000;
};

TEST_F(VixoGAManagerTest, StartAndQuitMessagesRowByRowWithTheirJavaTypes) {
  VixoGAManager* m = Make();
  EXPECT_TRUE(m->isInit());
  EXPECT_TRUE(m->gameObject().scene()->persistent());
  const std::vector<std::string> start = {
      "SetDefaultRegion()",
      "InitVixoSDK()",
      "CreateMsg()",
      "SetMsg(String game_id, String )",
      "SetMsg(String pack_name, String com.stackyard.test)",
      "SetMsg(String gaid, String )",
      "SetMsg(String device_category, String pc)",
      "SetMsg(String enter_id, String )",
      "SetMsgInt(String client_time, int 1700000000)",
      "PostMsg(String 10001, String 101)",
      "CompleteMsg()",
  };
  // Comparing the whole list fixes the order of the calls and the Java types, and also shows that
  // nothing else was called.
  EXPECT_EQ(Rows(), start);
  EXPECT_EQ(Record()["init"], json::parse(R"({"appIn":"GameApplication{com.stackyard.test}","appId":4242,
                                              "appKey":"","appSecret":"","region":"default"})"));

  // The quit message reports the time since the start: 1700003600 - 1700000000 = 3600. It goes out
  // as a long, while client_time stays an int.
  now += 3600;
  engine.Step(0.02f);
  engine.SendApplicationQuit();
  const std::vector<std::string> quit = {
      "CreateMsg()",
      "SetMsg(String game_id, String )",
      "SetMsg(String pack_name, String com.stackyard.test)",
      "SetMsg(String gaid, String )",
      "SetMsg(String device_category, String pc)",
      "SetMsg(String uin, String )",
      "SetMsg(String role_name, String )",
      "SetMsg(String role_id, String )",
      "SetMsgInt(String allonline_time, long 3600)",
      "SetMsgInt(String client_time, int 1700003600)",
      "PostMsg(String 60001, String 601)",
      "CompleteMsg()",
  };
  // Skips the 11 start rows, leaving what the quit added.
  EXPECT_EQ(Rows(start.size()), quit);
  const json messages = Record()["messages"];
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1]["eventId"], "60001");
  // Field 7 is the eighth one set, after game_id, pack_name, gaid, device_category, uin, role_name
  // and role_id.
  EXPECT_EQ(messages[1]["fields"][7], json::parse(R"({"key":"allonline_time","type":"long","value":3600})"));

  for (const char* line : {"Game Start Time: 1700000000", "Vixo ApplicationGameApplication{com.stackyard.test}",
                           "Vixo App Id: 4242", "========== Game Start Vixo", "Vixo GA Init Success!",
                           "========== Game Quit Vixo"})
    EXPECT_EQ(log.Count(line), 1) << line;
}

TEST_F(VixoGAManagerTest, TheClientTimeIsTheLow32BitsOfTheEpochSeconds) {
  // The value is 4294967301, and dropping 2^32 leaves 5. The cast comes before the shift because
  // shifting a 32-bit int by 32 is undefined.
  now = (int64_t{1} << 32) + 5;  // past 2106: the low half only
  Make();
  // Row 8 follows the three opening calls and five SetMsg rows.
  EXPECT_EQ(Rows()[8], "SetMsgInt(String client_time, int 5)");
  EXPECT_EQ(log.Count("Game Start Time: 5"), 1);
}

TEST_F(VixoGAManagerTest, DeviceCategory) {
  struct Case {
    eng::DeviceType type;
    const char* model;
    const char* category;
  };
  VixoGAManager* m = Make();
  // The device type is decided first: a desktop stays "pc" even with an iPad model, and the model
  // only splits handhelds into phone and tablet. The category is worked out at each call, so one
  // manager serves all three cases.
  for (const Case& c : {Case{eng::DeviceType::Desktop, "iPad8,1", "pc"},
                        Case{eng::DeviceType::Handheld, "Pixel 7", "phone"},
                        Case{eng::DeviceType::Handheld, "iPad8,1", "tablet"}}) {
    eng::AppInfo::SetDeviceType(c.type);
    eng::AppInfo::SetDeviceModel(c.model);
    EXPECT_EQ(m->GetDeviceCate(), c.category) << c.model;
  }
}

TEST_F(VixoGAManagerTest, ASecondManagerIsDestroyedAndPostsNothing) {
  VixoGAManager* first = Make();
  engine.Step(0.02f);
  // The baseline is taken after the first manager's start message, so any later difference would
  // come from the second.
  const size_t calls = Record()["calls"].size();
  // Held as a Ref because it tests false once the component is destroyed, where a raw pointer
  // would dangle.
  eng::Ref<VixoGAManager> second = Make();
  engine.Step(0.02f);
  EXPECT_FALSE(second);
  EXPECT_EQ(VixoGAManager::Instance.get(), first);
  EXPECT_EQ(Record()["calls"].size(), calls);
  engine.SendApplicationQuit();
  EXPECT_EQ(Record()["messages"].size(), 2u);  // one start, one quit
}

TEST_F(VixoGAManagerTest, AMissingClassIsLoggedAndTheGameGoesOn) {
  VixoGAManager* m;
  {
    // Built by hand because Make has no parameter for sdkClass, which must be set before the scope
    // closes.
    eng::BuildScope scope;
    m = eng::GameObject::Create("VixoGAManager")->AddComponent<VixoGAManager>();
    m->sdkClass = "com.ostrevin.vixoinit.Gone";
  }
  EXPECT_FALSE(m->isInit());
  // The object is made persistent only when the start succeeds, as the first test shows.
  EXPECT_FALSE(m->gameObject().scene()->persistent());
  EXPECT_EQ(log.Count("VixoGAManager.InitSDK: class com.ostrevin.vixoinit.Gone not found"), 1);
  EXPECT_EQ(log.Count("Vixo GA Init Success!"), 0);
  EXPECT_EQ(Record()["calls"].size(), 0u);
  for (int i = 0; i < 3; ++i) engine.Step(0.02f);
  EXPECT_EQ(engine.frameCount(), 3u);
  engine.SendApplicationQuit();
  // The quit looks the class up again and logs the failure under its own name.
  EXPECT_EQ(log.Count("VixoGAManager.GameQuit: class com.ostrevin.vixoinit.Gone not found"), 1);
}

TEST_F(VixoGAManagerTest, TheCredentialsReachJavaAndNoLogLine) {
  const std::string key = "KEY-7f3a-known", secret = "SECRET-91c2-known";
  Make(77, key, secret);
  engine.SendApplicationQuit();
  // Reading the static fields first proves that both values were really passed on, so their
  // absence below means something.
  eng::JavaClass sdk = JavaBridge::FindClass(VixoGAManager::kSdkClass);
  EXPECT_EQ(JavaBridge::GetStatic<std::string>(sdk, "AppKey"), key);
  EXPECT_EQ(JavaBridge::GetStatic<std::string>(sdk, "AppSecret"), secret);
  EXPECT_EQ(Record()["init"]["appKey"], "***");

  // Guards against an empty pass: the searches below would also succeed on a log that had recorded
  // nothing.
  ASSERT_GT(log.lines().size(), 5u);
  const std::string file = log.FileText();
  ASSERT_NE(file.find("Vixo App Id: 77"), std::string::npos);
  for (const std::string& s : {key, secret}) {
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(s), std::string::npos) << line.text;
    EXPECT_EQ(file.find(s), std::string::npos);
    // The dump covers the init entry, every call's arguments and the messages in one search.
    EXPECT_EQ(Record().dump().find(s), std::string::npos);
  }
}

}  // namespace
