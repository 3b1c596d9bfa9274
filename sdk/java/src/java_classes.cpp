#include "sdk/java_classes.h"

#include "engine/java_bridge.h"

namespace sdk {

std::string JavaClassesJar() { return STACKYARD_JAVA_CLASSES_JAR; }

bool ConfigureJavaClasses(const std::string& packageIdentifier) {
  eng::JavaBridgeConfig config;
  config.classPath.push_back(JavaClassesJar());
  // A small heap, one GC thread, the quick compiler and no perf-data file in /tmp: a JVM that
  // starts fast and is all the stand-ins need.
  config.options = {"-Xmx64m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData",
                    "-Dstackyard.package=" + packageIdentifier};
  return eng::JavaBridge::Configure(config);
}

void ResetJavaRecord() {
  if (!eng::JavaBridge::Started()) return;
  eng::JavaBridge::Guard("ResetJavaRecord", [] {
    eng::JavaBridge::CallStatic(eng::JavaBridge::FindClass("com.ostrevin.vixoinit.VixoSDKInit"), "resetRecord");
  });
}

}  // namespace sdk
