// The SceneManager facade: scene loads of the current engine by name or build index.
#include "engine/scene.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

int SceneManager::sceneCountInBuildSettings() { return Engine::Get().sceneCount(); }
Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }
std::vector<Scene*> SceneManager::loadedScenes() { return Engine::Get().loadedScenes(); }
// Only queues the load, so the current scene is still in place when this returns. An unknown name
// is logged and changes nothing.
void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  Engine& e = Engine::Get();
  int i = e.SceneIndex(name);
  // Caught here so that the log shows the name asked for, not the index -1.
  if (i < 0) {
    Log::Error("scene '{}' is not in the build list", name);
    return;
  }
  e.RequestLoad(i, mode);
}
// The index is passed on unchecked; the loader tests it against the build list.
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { Engine::Get().RequestLoad(buildIndex, mode); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  Engine& e = Engine::Get();
  int i = e.SceneIndex(name);
  if (i < 0) {
    Log::Error("scene '{}' is not in the build list", name);
    // Callers must check for null before they poll the operation.
    return nullptr;
  }
  return e.RequestLoadAsync(i, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  return Engine::Get().RequestLoadAsync(buildIndex, mode);
}
// The returned token is what RemoveSceneLoaded needs to find this handler again.
int SceneManager::AddSceneLoaded(LoadedHandler h) { return Engine::Get().AddSceneLoaded(std::move(h)); }
void SceneManager::RemoveSceneLoaded(int token) { Engine::Get().RemoveSceneLoaded(token); }

}  // namespace eng
