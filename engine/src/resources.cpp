#include "engine/resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"

namespace eng {

namespace {
std::map<std::string, Resources::TemplateBuilder, std::less<>>& templates() {
  static std::map<std::string, Resources::TemplateBuilder, std::less<>> t;
  return t;
}
std::string& assetsOverride() {
  static std::string s;
  return s;
}
}  // namespace

void Resources::RegisterTemplate(std::string_view path, TemplateBuilder builder) {
  templates()[std::string(path)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view path) { return templates().find(path) != templates().end(); }

void Resources::ClearTemplates() { templates().clear(); }

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
  auto it = templates().find(path);
  if (it == templates().end()) {
    Log::Error("no template at resource path '{}'", path);
    return nullptr;
  }
  auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  Engine& e = Engine::Get();
  BuildScope scope;
  GameObject* go = e.CreateObject(name);
  it->second(*go);
  if (parent) go->transform().SetParent(parent, false);
  return go;
}

std::string Resources::AssetsDir() {
  if (!assetsOverride().empty()) return assetsOverride();
  if (Engine::Exists() && !Engine::Get().config().assetsDir.empty()) return Engine::Get().config().assetsDir;
  if (const char* env = std::getenv("STACKYARD_ASSETS_DIR"); env && *env) return env;
  return STACKYARD_ASSETS_DIR;
}

void Resources::SetAssetsDir(std::string dir) { assetsOverride() = std::move(dir); }

std::optional<std::string> Resources::LoadText(std::string_view path) {
  std::string file = AssetsDir() + "/resources/" + std::string(path) + ".json";
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
  auto text = LoadText(path);
  if (!text) {
    Log::Error("resource '{}' not found under {}/resources", path, AssetsDir());
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& ex) {
    Log::Error("resource '{}' is not valid JSON: {}", path, ex.what());
    return std::nullopt;
  }
}

}  // namespace eng
