#pragma once
// The Java bridge's tests run a second time with the JVM checking every JNI call
// (tests/CMakeLists.txt sets STACKYARD_TEST_CHECK_JNI for that run): a call with an exception
// pending, a wrong reference kind or too many local references becomes a warning on stderr,
// which that run counts as a failure, or a fatal error.
#include <cstdlib>

#include "engine/java_bridge.h"

namespace stackyard_test {

inline void ConfigureJniChecks() {
  const char* on = std::getenv("STACKYARD_TEST_CHECK_JNI");
  if (on && *on && *on != '0') eng::JavaBridge::Configure({.options = {"-Xcheck:jni"}});
}

}  // namespace stackyard_test
