/*
 * Keeps the build list and the loaded scenes, and turns load requests into built scenes. Plain
 * requests queue in pendingLoads_ and asynchronous ones in asyncOps_; ProcessLoads drains both,
 * and LoadNow skips the queues. All three ways end in PerformLoad, which clears the old scenes for
 * a Single load, builds the new one and tells the listeners. Indices are checked when a request is
 * made, so PerformLoad indexes the build list directly.
 */
#include "scene_loader.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "object_registry.h"

namespace eng {

SceneLoader::SceneLoader(ObjectRegistry& objects) : objects_(objects) {
  auto persistent = std::make_unique<Scene>();
  persistent->name_ = "DontDestroyOnLoad";
  persistent->loaded_ = true;
  persistent->persistent_ = true;
  persistentScene_ = persistent.get();
  scenes_.push_back(std::move(persistent));
  // An empty scene is active from the start, so activeScene_ can be dereferenced before the first
  // load.
  auto initial = std::make_unique<Scene>();
  initial->name_ = "Untitled";
  initial->loaded_ = true;
  activeScene_ = initial.get();
  scenes_.push_back(std::move(initial));
}

int SceneLoader::SceneIndex(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& SceneLoader::SceneName(int index) const {
  // Static, so the returned reference outlives the call.
  static const std::string empty;
  if (index < 0 || index >= sceneCount()) return empty;
  return buildList_[static_cast<size_t>(index)].name;
}

std::vector<Scene*> SceneLoader::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (!s->persistent_) out.push_back(s.get());
  return out;
}

bool SceneLoader::ValidIndex(int buildIndex) const {
  if (buildIndex >= 0 && buildIndex < sceneCount()) return true;
  Log::Error("scene {} is not in the build list", buildIndex);
  return false;
}

void SceneLoader::RequestLoad(int buildIndex, LoadSceneMode mode) {
  if (ValidIndex(buildIndex)) pendingLoads_.push_back({buildIndex, mode});
}

std::shared_ptr<AsyncOperation> SceneLoader::RequestLoadAsync(int buildIndex, LoadSceneMode mode) {
  if (!ValidIndex(buildIndex)) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  op->sceneIndex_ = buildIndex;
  op->mode_ = mode;
  asyncOps_.push_back(op);
  return op;
}

void SceneLoader::LoadNow(int buildIndex, LoadSceneMode mode) {
  if (ValidIndex(buildIndex)) PerformLoad(buildIndex, mode);
}

void SceneLoader::ProcessLoads() {
  if (!pendingLoads_.empty()) {
    std::vector<PendingLoad> loads;
    // Swapped out first: a load requested by a build function or listener lands in the emptied
    // queue and runs at the next call, without disturbing this loop.
    loads.swap(pendingLoads_);
    for (auto& l : loads) PerformLoad(l.index, l.mode);
  }
  if (asyncOps_.empty()) return;
  // Loading takes three frames to reach 0.9; activation happens at the end of a frame once
  // allowed. One activation per frame keeps the order of requests.
  for (size_t i = 0; i < asyncOps_.size(); ++i) {
    auto op = asyncOps_[i];
    if (op->done_) continue;
    op->framesLoading_++;
    // Progress reads 0.3, 0.6, then 0.9 on the third call, and stays there while activation is not
    // allowed.
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
      // Erased before the load, since building the scene may append to asyncOps_; the local op
      // keeps the operation alive.
      asyncOps_.erase(asyncOps_.begin() + static_cast<long>(i));
      PerformLoad(op->sceneIndex_, op->mode_);
      op->progress_ = 1.0f;
      op->done_ = true;
      break;
    }
  }
}

void SceneLoader::PerformLoad(int index, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    for (auto& s : scenes_)
      if (!s->persistent_)
        for (GameObject* go : s->roots_) objects_.MarkDestroy(go);
    // Flushed while the old scenes still exist, because objects point back to their scene through
    // scene_.
    objects_.FlushDestroys();
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [](auto& s) { return !s->persistent_; }),
                  scenes_.end());
  }
  auto scene = std::make_unique<Scene>();
  scene->name_ = buildList_[static_cast<size_t>(index)].name;
  scene->buildIndex_ = index;
  Scene* s = scene.get();
  scenes_.push_back(std::move(scene));
  Scene* previousActive = activeScene_;
  // The new scene is active while it is being built, even for an Additive load, which hands the
  // role back afterwards.
  activeScene_ = s;
  {
    BuildScope scope;
    if (buildList_[static_cast<size_t>(index)].build) buildList_[static_cast<size_t>(index)].build(*s);
  }
  s->loaded_ = true;
  // The mode is tested first because a Single load has erased the scene previousActive points to.
  // A previous scene still being built does not get the role back here.
  if (mode == LoadSceneMode::Additive && previousActive && previousActive->loaded_) activeScene_ = previousActive;
  // Iterates over a copy so that a handler may add or remove listeners; one removed meanwhile is
  // still called this time.
  auto listeners = sceneLoaded_;
  for (auto& l : listeners) l.fn(*s, mode);
}

int SceneLoader::AddSceneLoaded(SceneManager::LoadedHandler h) {
  int token = nextListenerToken_++;
  sceneLoaded_.push_back({token, std::move(h)});
  return token;
}

void SceneLoader::RemoveSceneLoaded(int token) {
  std::erase_if(sceneLoaded_, [token](auto& l) { return l.token == token; });
}

void SceneLoader::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The whole hierarchy moves: passing a child moves its topmost ancestor, since scenes list only
  // roots.
  GameObject* root = &go->transform_.root()->gameObject();
  if (root->scene_ == persistentScene_) return;
  if (root->scene_) {
    auto& r = root->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), root), r.end());
  }
  root->scene_ = persistentScene_;
  persistentScene_->roots_.push_back(root);
}

GameObject* SceneLoader::FindSceneRoot(std::string_view name) const {
  for (GameObject* go : activeScene_->roots_)
    if (!go->pendingDestroy_ && go->name_ == name) return go;
  return nullptr;
}

GameObject* SceneLoader::FindPath(std::string_view path) const {
  const auto slash = path.find('/');
  // For "a/b/c" the root name is "a" and Find gets "b/c". Roots sharing a name are tried in turn
  // until one leads to an active object.
  std::string_view first = path.substr(0, slash);
  for (auto& s : scenes_)
    for (GameObject* root : s->roots_)
      if (root->name_ == first && !root->pendingDestroy_)
        if (Transform* t = root->transform_.Find(path.substr(slash + 1)))
          if (t->owner_->activeInHierarchy_) return t->owner_;
  return nullptr;
}

void SceneLoader::MarkAllForDestroy() {
  for (auto& s : scenes_)
    for (GameObject* go : s->roots_) objects_.MarkDestroy(go);
}

}  // namespace eng
