#pragma once
// Which libjvm.so the Java bridge loads. Kept apart from the bridge so that the search order has
// one home (and one test) whatever else the bridge does at start.
#include <string>

namespace eng {

// The first of: `configured` (the program's own setting), $STACKYARD_JVM_LIBRARY, the JVM of the
// JDK the build found (when that file exists here), $JAVA_HOME/lib/server/libjvm.so (when it
// exists), Debian's default JVM (/usr/lib/jvm/default-java). The build's JDK comes before
// $JAVA_HOME because it is the one the Java classes were compiled for: a JAVA_HOME left pointing
// at an older JDK would otherwise lose the publisher's reports. When none exists, the build's
// path, so that the load error names a file.
std::string FindJvmLibrary(const std::string& configured, const std::string& buildJvm);

}  // namespace eng
