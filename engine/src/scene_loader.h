#pragma once
// The scene loader: the build list, the loaded scenes (the persistent one first, always
// loaded), the active scene, and loads: requested ones at the end of the frame, asynchronous
// ones after their loading frames, immediate ones for front-ends.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"

namespace eng {

class GameObject;
class ObjectRegistry;

class SceneLoader {
 public:
  explicit SceneLoader(ObjectRegistry& objects);
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  void SetBuildList(std::vector<SceneDef> scenes) { buildList_ = std::move(scenes); }
  int sceneCount() const { return static_cast<int>(buildList_.size()); }
  int SceneIndex(std::string_view name) const;
  const std::string& SceneName(int index) const;
  Scene& activeScene() { return *activeScene_; }
  Scene& persistentScene() { return *persistentScene_; }
  std::vector<Scene*> loadedScenes() const;

  // Unknown indices are reported in the log and ignored.
  void RequestLoad(int buildIndex, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex, LoadSceneMode mode);
  void LoadNow(int buildIndex, LoadSceneMode mode);
  // End of frame: requested loads, then one asynchronous activation at most.
  void ProcessLoads();
  // A load asked for or under way: ProcessLoads has work.
  bool loading() const { return !pendingLoads_.empty() || !asyncOps_.empty(); }
  int AddSceneLoaded(SceneManager::LoadedHandler h);
  void RemoveSceneLoaded(int token);

  void DontDestroyOnLoad(GameObject* go);
  // A root of the active scene by name (active or not).
  GameObject* FindSceneRoot(std::string_view name) const;
  // An active object by path "root/child/..." from a root of any loaded scene.
  GameObject* FindPath(std::string_view path) const;
  // Marks every root of every scene, persistent ones included (engine teardown).
  void MarkAllForDestroy();

 private:
  bool ValidIndex(int buildIndex) const;
  void PerformLoad(int index, LoadSceneMode mode);

  ObjectRegistry& objects_;
  std::vector<SceneDef> buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes; [0] is the persistent scene
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;

  struct PendingLoad {
    int index = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
  };
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::shared_ptr<AsyncOperation>> asyncOps_;
  struct LoadedListener {
    int token;
    SceneManager::LoadedHandler fn;
  };
  std::vector<LoadedListener> sceneLoaded_;
  int nextListenerToken_ = 1;
};

}  // namespace eng
