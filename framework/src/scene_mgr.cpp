#include "framework/scene_mgr.h"

#include "engine/scene.h"
#include "framework/mono_mgr.h"

void SceneMgr::LoadScene(const std::string& name, const std::function<void()>& fun) {
  eng::SceneManager::LoadScene(name);
  if (fun) fun();
}

void SceneMgr::LoadScenceAsy(const std::string& name) { MonoMgr::GetInstance()->StartRoutine(Load(name)); }

eng::Routine SceneMgr::Load(std::string name) {
  auto operation = eng::SceneManager::LoadSceneAsync(name);
  // An unknown scene is reported by the engine; there is nothing to wait for then.
  if (!operation) co_return;
  while (!operation->isDone()) co_yield operation->progress();
}
