#include "jvm_library.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

std::string FindJvmLibrary(const std::string& configured, const std::string& buildJvm) {
  // Named on purpose: taken as given, so that a wrong name fails loudly instead of falling back.
  if (!configured.empty()) return configured;
  if (std::string lib = Env("STACKYARD_JVM_LIBRARY"); !lib.empty()) return lib;
  if (IsFile(buildJvm)) return buildJvm;
  if (std::string home = Env("JAVA_HOME"); !home.empty()) {
    std::string lib = home + "/lib/server/libjvm.so";
    if (IsFile(lib)) return lib;
  }
  if (std::string lib = "/usr/lib/jvm/default-java/lib/server/libjvm.so"; IsFile(lib)) return lib;
  return buildJvm;
}

}  // namespace eng
