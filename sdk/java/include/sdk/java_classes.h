#pragma once
// Where the platform's Java stand-ins are, and the bridge set-up that puts them on the class path.
#include <string>

namespace sdk {

// The jar of the Java classes in the data folder beside the binary (engine/install_layout.h);
// empty in a build without the Java bridge.
std::string JavaClassesJar();

// Adds the jar to the bridge's class path and tells the Java side the app's package identifier
// (the application object's text form names it). Before the bridge's first use; false after.
bool ConfigureJavaClasses(const std::string& packageIdentifier);

// Clears what the reporting stand-in recorded and its settings, if the JVM runs (it is not
// started for this); a bridge error is logged.
void ResetJavaRecord();

}  // namespace sdk
