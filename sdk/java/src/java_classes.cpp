#include "sdk/java_classes.h"

#include <filesystem>

#include "engine/install_layout.h"
#include "engine/java_bridge.h"

namespace sdk {

std::string JavaClassesJar() {
#if STACKYARD_JAVA_CLASSES
  // Beside the binary, not where the build put it: a moved build tree and an installed package
  // find it alike. Where it is missing, the path it was looked for at, which the JVM's error names.
  std::filesystem::path data = eng::InstallLayout::DataDir();
  if (data.empty()) data = eng::InstallLayout::ExecutableDir() / "share" / "stackyard";
  return (data / "java" / "stackyard-java-classes.jar").string();
#else
  return {};
#endif
}

bool ConfigureJavaClasses(const std::string& packageIdentifier) {
  eng::JavaBridgeConfig config;
  config.classPath.push_back(JavaClassesJar());
  // A small heap, one GC thread, the quick compiler and no perf-data file in /tmp: a JVM that
  // starts fast and is all the stand-ins need. The default collector with one thread rather
  // than the serial one: only with it does the JVM map its archived module graph instead of
  // building it (about 15 ms of every start).
  config.options = {"-Xmx64m", "-XX:ParallelGCThreads=1", "-XX:ConcGCThreads=1", "-XX:CICompilerCount=1",
                    "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData", "-Dstackyard.package=" + packageIdentifier};
  // What the publisher's start message calls first, read while the game's first frames run.
  config.preloadClasses = {std::string(eng::JavaBridge::kPlayerClass), "com.ostrevin.vixoinit.VixoSDKInit",
                           "com.ostrevin.vixoinit.VixoSDKInit$Message"};
  return eng::JavaBridge::Configure(config);
}

void ResetJavaRecord() {
  if (!eng::JavaBridge::Started()) return;
  eng::JavaBridge::Guard("ResetJavaRecord", [] {
    eng::JavaBridge::CallStatic(eng::JavaBridge::FindClass("com.ostrevin.vixoinit.VixoSDKInit"), "resetRecord");
  });
}

}  // namespace sdk
