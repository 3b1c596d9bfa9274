// The frame loop and the object model. Hooks run over snapshots of their lists (by index up to
// the size at the start of the phase) and destruction waits for the end of the frame, so any
// hook may create, deactivate or destroy anything without breaking the walk.
#include "engine/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
constexpr double kFixedStep = 0.02;
constexpr float kMaxFrameTime = 1.0f / 3.0f;  // a long hitch is not replayed in full
}  // namespace

struct Engine::RoutineSlot {
  uint64_t id = 0;
  Component* owner = nullptr;
  Handle ownerHandle{};
  std::string name;
  Routine::handle_type h{};
  bool dead = false;
  bool running = false;
};

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  assert(!g_current && "only one eng::Engine may exist at a time");
  g_current = this;
  auto persistent = std::make_unique<Scene>();
  persistent->name_ = "DontDestroyOnLoad";
  persistent->loaded_ = true;
  persistent->persistent_ = true;
  persistentScene_ = persistent.get();
  scenes_.push_back(std::move(persistent));
  auto initial = std::make_unique<Scene>();
  initial->name_ = "Untitled";
  initial->loaded_ = true;
  activeScene_ = initial.get();
  scenes_.push_back(std::move(initial));

  services_ = std::make_unique<Services>(config_);
  physics_ = std::make_unique<PhysicsWorld>(*this);
  tweens_ = std::make_unique<TweenManager>(*this);
  overlay_ = std::make_unique<Overlay>(*this);
  updates_.reserve(1024);
  lateUpdates_.reserve(256);
  fixedUpdates_.reserve(256);
  routines_.reserve(256);
}

Engine::~Engine() {
  // Everything goes, persistent objects included; destroy hooks run as for a scene unload.
  // A destroy hook may create objects (a singleton looked up during teardown); sweep again.
  for (int pass = 0; pass < 4 && !objects_.empty(); ++pass) {
    for (auto& s : scenes_)
      for (GameObject* go : s->roots_) MarkDestroy(go);
    FlushDestroys();
  }
  for (auto& slot : routines_)
    if (slot->h) slot->h.destroy();
  routines_.clear();
  tweens_.reset();
  overlay_.reset();
  physics_.reset();
  services_.reset();
  g_current = nullptr;
}

Engine& Engine::Get() {
  assert(g_current && "no eng::Engine exists: construct one before touching scene objects");
  return *g_current;
}
bool Engine::Exists() { return g_current != nullptr; }

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void Engine::Step(float unscaledDeltaTime) {
  ++frame_;
  float dt = std::clamp(unscaledDeltaTime, 0.0f, kMaxFrameTime);
  unscaledDeltaTime_ = dt;
  deltaTime_ = dt * timeScale_;
  realTime_ += dt;
  gameTime_ += deltaTime_;

  // Input: this frame's pointer sample, then the overlay's button handling.
  prevPointer_ = pointer_;
  if (!pointerScript_.empty()) {
    pointer_ = pointerScript_.front();
    pointerScript_.pop_front();
  } else {
    pointer_ = livePointer_;
  }
  overlay_->ProcessPointer();

  RunFixedSteps();
  RunStarts();
  RunHookList(updates_, &Component::Update);
  RunRoutines();
  RunHookList(lateUpdates_, &Component::LateUpdate);
  tweens_->Update(deltaTime_, unscaledDeltaTime_);
  FlushDestroys();
  ProcessAsyncLoads();
}

void Engine::RunFixedSteps() {
  fixedAccumulator_ += deltaTime_;
  while (fixedAccumulator_ + 1e-7 >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    inFixedStep_ = true;
    RunHookList(fixedUpdates_, &Component::FixedUpdate);
    physics_->Step();
    inFixedStep_ = false;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Engine::RunStarts() {
  // Components created by a first-frame hook start in the same phase.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c || c->pendingDestroy_ || c->started_) continue;
    if (!c->enabled_ || !c->gameObject_->activeInHierarchy_) {
      c->startQueued_ = false;  // queued again when enabled or activated
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    c->Start();
    RegisterHooks(c);
  }
  startQueue_.clear();
}

void Engine::RegisterHooks(Component* c) {
  if (c->hooks_ & kHookUpdate) updates_.push_back(c);
  if (c->hooks_ & kHookLateUpdate) lateUpdates_.push_back(c);
  if (c->hooks_ & kHookFixedUpdate) fixedUpdates_.push_back(c);
}

void Engine::RunHookList(std::vector<Component*>& list, void (Component::*hook)()) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->enabled_ && !c->pendingDestroy_ && c->gameObject_->activeInHierarchy_ && !c->gameObject_->pendingDestroy_)
      (c->*hook)();
  }
}

void Engine::ForEachWithHook(uint32_t bit, const std::function<void(Component&)>& fn) {
  const size_t n = objects_.size();
  for (size_t i = 0; i < n && i < objects_.size(); ++i) {
    GameObject* go = objects_[i];
    if (!(go->hookUnion_ & bit) || !go->activeInHierarchy_ || go->pendingDestroy_) continue;
    for (size_t k = 0; k < go->components_.size(); ++k) {
      Component* c = go->components_[k].get();
      if ((c->hooks_ & bit) && c->awoken_ && !c->pendingDestroy_) fn(*c);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string_view name) {
  auto* go = new GameObject(name);
  go->scene_ = activeScene_;
  activeScene_->roots_.push_back(go);
  go->registryIndex_ = objects_.size();
  objects_.push_back(go);
  go->activeInHierarchy_ = true;
  return go;
}

void Engine::QueueAwake(Component* c) {
  if (buildDepth_ > 0) {
    awakeQueue_.push_back(c);
    return;
  }
  ActivateComponent(c);
}

void Engine::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_ || !c->awoken_ || !c->enabled_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

void Engine::ActivateComponent(Component* c) {
  if (c->pendingDestroy_ || !c->gameObject_->activeInHierarchy_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (c->pendingDestroy_ || !c->gameObject_->activeInHierarchy_) return;
  }
  if (c->enabled_) {
    c->OnEnable();
    QueueStart(c);
  }
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
  assert(buildDepth_ > 0 && "EndBuild without BeginBuild");
  if (--buildDepth_ > 0) return;
  for (size_t i = 0; i < awakeQueue_.size(); ++i) ActivateComponent(awakeQueue_[i]);
  awakeQueue_.clear();
}

void Engine::OnHierarchyActivated(GameObject* go) {
  for (size_t k = 0; k < go->components_.size(); ++k) QueueAwake(go->components_[k].get());
}

void Engine::OnHierarchyDeactivated(GameObject* go) {
  for (size_t k = 0; k < go->components_.size(); ++k) {
    Component* c = go->components_[k].get();
    if (!c->awoken_) continue;
    StopRoutinesOf(c);
    if (c->enabled_) c->OnDisable();
  }
}

void Engine::Destroy(Object* o) {
  if (!o) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    MarkDestroy(go);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
    destroyComponents_.push_back(c);
  }
}

void Object::Destroy(Object* o) {
  if (o && Engine::Exists()) Engine::Get().Destroy(o);
}

void Engine::MarkDestroy(GameObject* go) {
  if (go->pendingDestroy_) return;
  destroyObjects_.push_back(go);
  // The whole subtree is flagged now so searches skip it for the rest of the frame.
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->pendingDestroy_ = true;
    for (Transform* c : g->transform_.children_) stack.push_back(c->owner_);
  }
}

void Engine::FlushDestroys() {
  if (destroyObjects_.empty() && destroyComponents_.empty()) return;
  // Destroy hooks may destroy more; loop until quiet.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Component*> comps;
    comps.swap(destroyComponents_);
    std::vector<GameObject*> objs;
    objs.swap(destroyObjects_);
    // An object destroyed together with one of its ancestors (a child destroyed, then its parent
    // in the same frame) goes with the ancestor's subtree: walking it twice would free it twice.
    {
      auto inBatch = [&objs](const GameObject* g) { return std::find(objs.begin(), objs.end(), g) != objs.end(); };
      std::vector<GameObject*> outer;
      outer.reserve(objs.size());
      for (GameObject* g : objs) {
        bool covered = false;
        for (Transform* p = g->transform_.parent_; p && !covered; p = p->parent_) covered = p->owner_->pendingDestroy_ && inBatch(p->owner_);
        if (!covered) outer.push_back(g);
      }
      objs.swap(outer);
    }

    std::vector<GameObject*> subtree;
    for (GameObject* root : objs) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (Transform* c : g->transform_.children_) stack.push_back(c->owner_);
      }
    }
    // Hooks first, while the whole hierarchy is still intact.
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      StopRoutinesOf(c);
      if (c->awoken_) {
        if (c->enabled_ && c->gameObject_->activeInHierarchy_) c->OnDisable();
        c->OnDestroy();
      }
    }
    for (GameObject* g : subtree)
      for (auto& up : g->components_) {
        Component* c = up.get();
        c->pendingDestroy_ = true;
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        StopRoutinesOf(c);
        if (c->awoken_) c->OnDestroy();
      }

    // Unhook from every list before anything is freed.
    auto dead = [](Component* c) { return c == nullptr || c->pendingDestroy_; };
    for (auto* list : {&updates_, &lateUpdates_, &fixedUpdates_, &startQueue_, &awakeQueue_})
      list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());

    for (Component* c : comps) {
      GameObject* g = c->gameObject_;
      if (g->pendingDestroy_) continue;  // goes with its object below
      auto& v = g->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
      g->hookUnion_ = 0;
      for (auto& p : v) g->hookUnion_ |= p->hooks_;
    }
    for (GameObject* root : objs) {
      Transform& t = root->transform_;
      if (t.parent_) {
        auto& sib = t.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
        t.parent_ = nullptr;
      } else if (root->scene_) {
        auto& r = root->scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), root), r.end());
      }
    }
    // Free children before parents is not needed: links are dropped, then each goes.
    for (GameObject* g : subtree) {
      size_t i = g->registryIndex_;
      GameObject* last = objects_.back();
      objects_[i] = last;
      last->registryIndex_ = i;
      objects_.pop_back();
    }
    for (GameObject* g : subtree) {
      g->transform_.children_.clear();
      g->components_.clear();  // components first: their destructors may look at the object
      delete g;
    }
  }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  GameObject* root = &go->transform_.root()->gameObject();
  if (root->scene_ == persistentScene_) return;
  if (root->scene_) {
    auto& r = root->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), root), r.end());
  }
  root->scene_ = persistentScene_;
  persistentScene_->roots_.push_back(root);
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  auto slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (GameObject* go : objects_)
      if (go->activeInHierarchy_ && !go->pendingDestroy_ && go->name_ == nameOrPath) return go;
    return nullptr;
  }
  std::string_view first = nameOrPath.substr(0, slash);
  for (auto& s : scenes_)
    for (GameObject* root : s->roots_)
      if (root->name_ == first && !root->pendingDestroy_)
        if (Transform* t = root->transform_.Find(nameOrPath.substr(slash + 1)))
          if (t->owner_->activeInHierarchy_) return t->owner_;
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (GameObject* go : objects_)
    if (go->activeInHierarchy_ && !go->pendingDestroy_ && go->tag_ == tag) return go;
  return nullptr;
}

GameObject* Engine::FindSceneRoot(std::string_view name) const {
  for (GameObject* go : activeScene_->roots_)
    if (!go->pendingDestroy_ && go->name_ == name) return go;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine r, std::string_view name) {
  if (!r.valid()) return {};
  if (!owner || owner->pendingDestroy_ || !owner->gameObject_->activeInHierarchy_) {
    Log::Warning("routine '{}' not started: its object is inactive or destroyed", name);
    return {};
  }
  std::unique_ptr<RoutineSlot> slot;
  if (!freeSlots_.empty()) {
    slot = std::move(freeSlots_.back());
    freeSlots_.pop_back();
  } else {
    slot = std::make_unique<RoutineSlot>();
  }
  slot->id = nextRoutineId_++;
  slot->owner = owner;
  slot->ownerHandle = owner->handle();
  slot->name.assign(name.data(), name.size());
  slot->h = r.release();
  slot->dead = false;
  RoutineSlot* s = slot.get();
  routines_.push_back(std::move(slot));
  RoutineHandle handle{s->id};

  // Runs at once up to its first wait.
  s->running = true;
  s->h.resume();
  s->running = false;
  if (s->h.done()) s->dead = true;
  if (s->dead && s->h) {
    s->h.destroy();
    s->h = {};
  }
  return handle;
}

void Engine::StopRoutine(RoutineHandle h) {
  if (!h) return;
  for (auto& s : routines_)
    if (s->id == h.id && !s->dead) {
      s->dead = true;
      if (!s->running && s->h) {
        s->h.destroy();
        s->h = {};
      }
      return;
    }
}

void Engine::StopRoutinesNamed(const Component* owner, std::string_view name) {
  for (auto& s : routines_)
    if (s->owner == owner && !s->dead && s->name == name && HandleTable::Alive(s->ownerHandle)) {
      s->dead = true;
      if (!s->running && s->h) {
        s->h.destroy();
        s->h = {};
      }
    }
}

void Engine::StopRoutinesOf(const Component* owner) {
  for (auto& s : routines_)
    if (s->owner == owner && !s->dead && HandleTable::Alive(s->ownerHandle)) {
      s->dead = true;
      if (!s->running && s->h) {
        s->h.destroy();
        s->h = {};
      }
    }
}

bool Engine::RoutineRunning(RoutineHandle h) const {
  for (auto& s : routines_)
    if (s->id == h.id) return !s->dead;
  return false;
}

float Engine::RoutineValue(RoutineHandle h) const {
  for (auto& s : routines_)
    if (s->id == h.id && !s->dead && s->h) return s->h.promise().current;
  return 0;
}

size_t Engine::routineCount() const {
  size_t n = 0;
  for (auto& s : routines_) n += s->dead ? 0 : 1;
  return n;
}

void Engine::RunRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot* s = routines_[i].get();
    if (s->dead) continue;
    if (!HandleTable::Alive(s->ownerHandle)) {
      s->dead = true;
      continue;
    }
    WaitState& w = s->h.promise().wait;
    if (w.setFrame >= frame_) continue;  // began waiting this frame
    bool ready = false;
    switch (w.kind) {
      case WaitKind::None:
      case WaitKind::NextFrame:
        ready = true;
        break;
      case WaitKind::Frames:
        ready = --w.frames <= 0;
        break;
      case WaitKind::Seconds:
        w.remaining -= deltaTime_;
        ready = w.remaining <= 0;
        break;
      case WaitKind::RealSeconds:
        w.remaining -= unscaledDeltaTime_;
        ready = w.remaining <= 0;
        break;
      case WaitKind::Until:
        ready = !w.until || w.until();
        break;
    }
    if (!ready) continue;
    w.kind = WaitKind::None;
    w.until = nullptr;
    s->running = true;
    s->h.resume();
    s = routines_[i].get();  // the vector may have grown; the slot itself did not move
    s->running = false;
    if (s->h.done()) s->dead = true;
  }
  // Compact, keeping start order; spent slots are kept for reuse.
  size_t out = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i]->dead) {
      if (routines_[i]->h) routines_[i]->h.destroy();
      routines_[i]->h = {};
      freeSlots_.push_back(std::move(routines_[i]));
    } else {
      if (out != i) routines_[out] = std::move(routines_[i]);
      ++out;
    }
  }
  routines_.resize(out);
}

// ---------------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------------

void Engine::SetBuildList(std::vector<SceneDef> scenes) { buildList_ = std::move(scenes); }

int Engine::SceneIndex(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& Engine::SceneName(int index) const {
  static const std::string empty;
  if (index < 0 || index >= sceneCount()) return empty;
  return buildList_[static_cast<size_t>(index)].name;
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (!s->persistent_) out.push_back(s.get());
  return out;
}

void Engine::RequestLoad(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    Log::Error("scene {} is not in the build list", buildIndex);
    return;
  }
  pendingLoads_.push_back({buildIndex, mode, nullptr});
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    Log::Error("scene {} is not in the build list", buildIndex);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneIndex_ = buildIndex;
  op->mode_ = mode;
  asyncOps_.push_back(op);
  return op;
}

void Engine::LoadNow(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    Log::Error("scene {} is not in the build list", buildIndex);
    return;
  }
  PerformLoad(buildIndex, mode);
}

void Engine::ProcessAsyncLoads() {
  if (!pendingLoads_.empty()) {
    std::vector<PendingLoad> loads;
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
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
      asyncOps_.erase(asyncOps_.begin() + static_cast<long>(i));
      PerformLoad(op->sceneIndex_, op->mode_);
      op->progress_ = 1.0f;
      op->done_ = true;
      break;
    }
  }
}

void Engine::PerformLoad(int index, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    for (auto& s : scenes_)
      if (!s->persistent_)
        for (GameObject* go : s->roots_) MarkDestroy(go);
    FlushDestroys();
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [](auto& s) { return !s->persistent_; }),
                  scenes_.end());
  }
  auto scene = std::make_unique<Scene>();
  scene->name_ = buildList_[static_cast<size_t>(index)].name;
  scene->buildIndex_ = index;
  Scene* s = scene.get();
  scenes_.push_back(std::move(scene));
  Scene* previousActive = activeScene_;
  activeScene_ = s;
  {
    BuildScope scope;
    if (buildList_[static_cast<size_t>(index)].build) buildList_[static_cast<size_t>(index)].build(*s);
  }
  s->loaded_ = true;
  if (mode == LoadSceneMode::Additive && previousActive && previousActive->loaded_) activeScene_ = previousActive;
  auto listeners = sceneLoaded_;
  for (auto& l : listeners) l.fn(*s, mode);
}

int Engine::AddSceneLoaded(SceneManager::LoadedHandler h) {
  int token = nextListenerToken_++;
  sceneLoaded_.push_back({token, std::move(h)});
  return token;
}

void Engine::RemoveSceneLoaded(int token) {
  sceneLoaded_.erase(std::remove_if(sceneLoaded_.begin(), sceneLoaded_.end(),
                                    [token](auto& l) { return l.token == token; }),
                     sceneLoaded_.end());
}

// ---------------------------------------------------------------------------------------------
// App events
// ---------------------------------------------------------------------------------------------

void Engine::SendApplicationPause(bool paused) {
  ForEachWithHook(kHookAppPause, [paused](Component& c) {
    if (c.enabled()) c.OnApplicationPause(paused);
  });
  // The process may be killed while in the background: preferences go to disk now.
  if (paused) services_->Flush();
}

void Engine::SendApplicationQuit() {
  ForEachWithHook(kHookAppQuit, [](Component& c) { c.OnApplicationQuit(); });
  services_->Flush();
}

// ---------------------------------------------------------------------------------------------
// Static facades
// ---------------------------------------------------------------------------------------------

float Time::deltaTime() { return Engine::Get().deltaTime(); }
float Time::unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
float Time::timeScale() { return Engine::Get().timeScale(); }
void Time::SetTimeScale(float s) { Engine::Get().SetTimeScale(s); }
float Time::time() { return Engine::Get().time(); }
float Time::realtimeSinceStartup() { return Engine::Get().realtime(); }
uint64_t Time::frameCount() { return Engine::Get().frameCount(); }
int Time::targetFrameRate() { return Engine::Get().targetFrameRate(); }
void Time::SetTargetFrameRate(int fps) { Engine::Get().SetTargetFrameRate(fps); }
bool Time::inFixedTimeStep() { return Engine::Get().inFixedStep(); }

bool Input::GetPointerDown() { return Engine::Get().pointerDown(); }
bool Input::GetPointer() { return Engine::Get().pointer().held; }
bool Input::GetPointerUp() { return Engine::Get().pointerUp(); }
glm::vec2 Input::pointerPosition() { return Engine::Get().pointer().position; }
void Input::SetPointer(bool held, glm::vec2 position) { Engine::Get().SetLivePointer({held, position}); }
void Input::QueueScript(PointerSample s) { Engine::Get().pointerScript().push_back(s); }
void Input::ClearScript() { Engine::Get().pointerScript().clear(); }
bool Input::scriptPending() { return !Engine::Get().pointerScript().empty(); }

int SceneManager::sceneCountInBuildSettings() { return Engine::Get().sceneCount(); }
Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }
std::vector<Scene*> SceneManager::loadedScenes() { return Engine::Get().loadedScenes(); }
void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  Engine& e = Engine::Get();
  int i = e.SceneIndex(name);
  if (i < 0) {
    Log::Error("scene '{}' is not in the build list", name);
    return;
  }
  e.RequestLoad(i, mode);
}
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { Engine::Get().RequestLoad(buildIndex, mode); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  Engine& e = Engine::Get();
  int i = e.SceneIndex(name);
  if (i < 0) {
    Log::Error("scene '{}' is not in the build list", name);
    return nullptr;
  }
  return e.RequestLoadAsync(i, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  return Engine::Get().RequestLoadAsync(buildIndex, mode);
}
int SceneManager::AddSceneLoaded(LoadedHandler h) { return Engine::Get().AddSceneLoaded(std::move(h)); }
void SceneManager::RemoveSceneLoaded(int token) { Engine::Get().RemoveSceneLoaded(token); }

}  // namespace eng
