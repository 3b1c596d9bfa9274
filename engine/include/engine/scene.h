#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  bool persistent() const { return persistent_; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

 private:
  friend class ObjectRegistry;
  friend class SceneLoader;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = false;
  bool persistent_ = false;
  std::vector<GameObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Builds a scene's objects; runs inside a BuildScope with the new scene active.
using SceneBuilder = std::function<void(Scene&)>;

struct SceneDef {
  std::string name;
  SceneBuilder build;
};

// An asynchronous load: progress rises to 0.9 while loading; with activation held it stays at
// 0.9 until allowSceneActivation is set; then the scene replaces the others at the end of a
// frame and isDone turns true with progress 1.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

private:
  friend class SceneLoader;
  float progress_ = 0;
  bool done_ = false;
  int sceneIndex_ = -1;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  int framesLoading_ = 0;
};

class SceneManager {
 public:
  static int sceneCountInBuildSettings();
  static Scene& GetActiveScene();
  static std::vector<Scene*> loadedScenes();
  // Loads are carried out at the end of the current frame. Unknown names or indices are
  // reported in the log and ignored.
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  using LoadedHandler = std::function<void(Scene&, LoadSceneMode)>;
  static int AddSceneLoaded(LoadedHandler h);  // returns a token for RemoveSceneLoaded
  static void RemoveSceneLoaded(int token);
};

}  // namespace eng
