#pragma once
// Shared bits of the renderer tests: an engine with a scratch data directory and a screen size,
// and small scene builders.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/mesh_visual.h"
#include "support/unique_dir.h"

namespace rendertest {

inline eng::EngineConfig Config(int width = 540, int height = 960) {
  eng::EngineConfig c;
  c.dataDir = stackyard_test::UniqueDir("render");
  c.screenWidth = width;
  c.screenHeight = height;
  return c;
}

inline eng::MeshVisual* Visual(eng::GameObject& go, eng::MeshShape shape, glm::vec3 size, glm::vec4 color,
                               glm::vec3 offset = glm::vec3(0.0f)) {
  auto* v = go.AddComponent<eng::MeshVisual>();
  v->shape = shape;
  v->size = size;
  v->color = color;
  v->offset = offset;
  return v;
}

inline eng::GameObject* Child(eng::GameObject& parent, const char* name, glm::vec3 local = glm::vec3(0.0f)) {
  eng::GameObject* go = eng::GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  go->transform().SetLocalPosition(local);
  return go;
}

// The folder of this test's fixture files.
inline std::string FixturePath(const std::string& name) {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/fixtures/" + name;
}

}  // namespace rendertest
