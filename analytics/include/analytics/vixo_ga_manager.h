#pragma once
// The publisher's session reports: initialises the publisher's reporting SDK (a Java class on
// the platform side, reached through the engine's Java bridge) once with the app's credentials,
// posts the game-start message right after, and the game-quit message when the app quits.
//
// The credentials are settings of the scene object (the start-up code fills them from its
// configuration); they are handed to Java and never logged. A bridge error (no JVM, a missing
// class, a Java exception) ends the operation that met it and is logged; the game runs on.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"

class VixoGAManager : public eng::Component {
 public:
  static constexpr const char* kSdkClass = "com.ostrevin.vixoinit.VixoSDKInit";

  static inline eng::Ref<VixoGAManager> Instance;

  // Set per scene object.
  int64_t appId = 0;
  std::string appKey;     // a credential: passed to the SDK, never logged
  std::string appSecret;  // a credential, handled like appKey
  std::string packName;   // replaced at initialisation by the app's package identifier

  // The reporting SDK's class; only tests name another (to meet a missing class).
  std::string sdkClass = kSdkClass;
  // Epoch seconds now (the device's local date and time, as CommonTools::ConvertTimeStamp reads
  // it). Tests set a clock of their own before the creation hook runs.
  std::function<int64_t()> epochSecondsNow;

  VixoGAManager();

  void InitSDK();
  void GameStart();
  void GameQuit();
  std::string GetDeviceCate() const;

  bool isInit() const { return _isInit; }
  int64_t startTime() const { return _startTime; }

  void Awake() override;
  void OnApplicationQuit() override;

 private:
  bool _isInit = false;
  int64_t _startTime;
};
