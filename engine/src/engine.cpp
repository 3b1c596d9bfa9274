// The frame loop and the component lifecycle. Hooks run over snapshots of their lists (by index
// up to the size at the start of the phase) and destruction waits for the end of the frame, so
// any hook may create, deactivate or destroy anything without breaking the walk. Objects, scenes
// and routines are kept by their own parts (object_registry, scene_loader, routine_scheduler);
// Engine wires them together and owns the order of the frame.
#include "engine/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/java_bridge.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "block_pool.h"
#include "engine/game_object.h"
#include "object_registry.h"
#include "routine_scheduler.h"
#include "scene_loader.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
constexpr float kMaxFrameTime = 1.0f / 3.0f;  // a long hitch is not replayed in full
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  assert(!g_current && "only one eng::Engine may exist at a time");
  g_current = this;
  objects_ = std::make_unique<ObjectRegistry>(*this);
  scenes_ = std::make_unique<SceneLoader>(*objects_);
  routines_ = std::make_unique<RoutineScheduler>();
  services_ = std::make_unique<Services>(config_);
  physics_ = std::make_unique<PhysicsWorld>(*this);
  tweens_ = std::make_unique<TweenManager>(*this);
  overlay_ = std::make_unique<Overlay>(*this);
  updates_.items.reserve(1024);
  lateUpdates_.items.reserve(256);
  fixedUpdates_.items.reserve(256);
  JavaBridge::AfterStartQueued();  // its state is made on first use: now, not in the first frame
}

Engine::~Engine() {
  // Everything goes, persistent objects included; destroy hooks run as for a scene unload.
  // A destroy hook may create objects (a singleton looked up during teardown); sweep again.
  objects_->Close();
  for (int pass = 0; pass < 4 && !objects_->empty(); ++pass) {
    scenes_->MarkAllForDestroy();
    objects_->FlushDestroys();
  }
  JavaBridge::DropAfterStart();  // its tasks belong to this engine's objects
  routines_.reset();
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
  // Work that waited for the JVM started beside the game, once it is up (or known to be absent),
  // from the second frame on: the first frame is shown before it however the start races it
  // (in a window the JVM tends to be up just before the first frame, which it then held up).
  if (frame_ > 1 && JavaBridge::AfterStartQueued()) JavaBridge::RunAfterStart(/*wait=*/false);
  float dt = std::clamp(unscaledDeltaTime, 0.0f, kMaxFrameTime);
  unscaledDeltaTime_ = dt;
  deltaTime_ = dt * timeScale_;
  realTime_ += dt;
  gameTime_ += deltaTime_;

  // Input: this frame's pointer sample, then the overlay's button handling (clicks fire here).
  prevPointer_ = pointer_;
  if (!pointerScript_.empty()) {
    pointer_ = pointerScript_.front();
    pointerScript_.pop_front();
  } else {
    pointer_ = livePointer_;
  }
  // The overlay has something to do only on a press or while a button is held down.
  if (pointerDown() || overlay_->pressedButton()) overlay_->ProcessPointer();

  RunFixedSteps();
  if (!startQueue_.empty()) RunStarts();
  RunHookList(updates_);
  routines_->Run(frame_, deltaTime_, unscaledDeltaTime_);
  RunHookList(lateUpdates_);
  tweens_->Update(deltaTime_, unscaledDeltaTime_);
  objects_->FlushDestroys();
  if (scenes_->loading()) scenes_->ProcessLoads();
}

void Engine::RunFixedSteps() {
  fixedAccumulator_ += deltaTime_;
  while (fixedAccumulator_ + 1e-7 >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    inFixedStep_ = true;
    RunHookList(fixedUpdates_);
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

// ---------------------------------------------------------------------------------------------
// Hook lists
// ---------------------------------------------------------------------------------------------

bool Engine::CanRun(const Component* c) {
  return c->enabled_ && !c->sleeping_ && !c->pendingDestroy_ && c->gameObject_->activeInHierarchy_ &&
         !c->gameObject_->pendingDestroy_;
}

namespace {
// The run of an emptied entry: it calls nothing and passes the walk on.
const HookEntry* SkipEmpty(const HookEntry* p) { return p + 1; }
// The run of the end mark, and of an entry before which a component joined during the walk: the
// walk stops there.
const HookEntry* StopWalk(const HookEntry*) { return nullptr; }
constexpr uint64_t kEndSerial = UINT64_MAX;  // after every component's
}  // namespace

Engine::HookList::HookList(uint8_t b, HookRun HookCalls::*f) : bit(b), field(f) {
  items.push_back(HookEntry{nullptr, &StopWalk, kEndSerial});
}

#ifndef NDEBUG
void detail::CheckListed(const Component* c) {
  assert(c && Engine::CanRun(c) && "a component that cannot run is still on a hook list: Unlist it where it stops");
  (void)c;
}
#endif

void Engine::RegisterHooks(Component* c) {
  // Serials grow, so the newcomer belongs at the end of each list.
  c->hookSerial_ = nextHookSerial_++;
  if (!CanRun(c)) return;  // its own first-frame hook put it to sleep or switched it off
  for (HookList* list : {&updates_, &lateUpdates_, &fixedUpdates_})
    if (c->hooks_ & list->bit) Insert(*list, c);
}

void Engine::Relist(Component* c) {
  if (c->hookSerial_ == 0) return;  // not started: it joins when it is
  const bool run = CanRun(c);
  for (HookList* list : {&updates_, &lateUpdates_, &fixedUpdates_}) {
    if (!(c->hooks_ & list->bit)) continue;
    if (c->listed_ & list->bit) {
      if (!run) Unlist(*list, c);
    } else if (run) {
      Insert(*list, c);
    }
  }
}

void Engine::Unlist(Component* c) {
  if (c->listed_ == 0) return;
  for (HookList* list : {&updates_, &lateUpdates_, &fixedUpdates_})
    if (c->listed_ & list->bit) Unlist(*list, c);
}

void Engine::Unlist(HookList& list, Component* c) {
  // The entry stays in its place, empty (a walk may be under way); compaction drops it. Coming
  // back inserts a new entry beside it.
  auto& v = list.items;
  auto it = std::lower_bound(v.begin(), v.end(), c->hookSerial_,
                             [](const HookEntry& e, uint64_t s) { return e.serial < s; });
  for (; it != v.end() && it->serial == c->hookSerial_; ++it) {
    if (it->c != c) continue;
    it->c = nullptr;
    if (it->run != &StopWalk) {
      it->run = &SkipEmpty;
      continue;
    }
    // Marked for a newcomer: the walk still stops here, and then passes it.
    const size_t index = static_cast<size_t>(it - v.begin());
    for (Marked& m : list.marked)
      if (m.index == index) m.run = &SkipEmpty;
  }
  // One that joined during this walk and leaves again before the walk took it in.
  std::erase_if(list.joining, [c](const HookEntry& e) { return e.c == c; });
  c->listed_ &= static_cast<uint8_t>(~list.bit);
  list.stale = true;
}

namespace {
std::vector<HookEntry>::iterator PlaceOf(std::vector<HookEntry>& v, uint64_t serial) {
  return std::upper_bound(v.begin(), v.end(), serial, [](uint64_t s, const HookEntry& e) { return s < e.serial; });
}
}  // namespace

void Engine::Insert(HookList& list, Component* c) {
  const HookEntry entry{c, c->calls_->*list.field, c->hookSerial_};
  c->listed_ |= list.bit;
  auto& v = list.items;
  const auto at = PlaceOf(v, c->hookSerial_);  // never past the end mark
  if (!list.walking) {
    v.insert(at, entry);
    return;
  }
  // The entries must not move under the walk: the newcomer waits, and the entry it goes before
  // stops the walk when reached (one already passed stops nothing; it joins when the walk ends).
  list.joining.push_back(entry);
  if (at->run != &StopWalk) {
    list.marked.push_back({static_cast<size_t>(at - v.begin()), at->run});
    at->run = &StopWalk;
  }
}

size_t Engine::TakeJoining(HookList& list, size_t next) {
  auto& v = list.items;
  for (const Marked& m : list.marked) v[m.index].run = m.run;
  list.marked.clear();
  for (const HookEntry& e : list.joining) {
    auto it = PlaceOf(v, e.serial);
    // Behind the walk: its place was passed already this frame. Ahead: the walk reaches it.
    if (static_cast<size_t>(it - v.begin()) < next) ++next;
    v.insert(it, e);
  }
  list.joining.clear();
  return next;
}

void Engine::Compact(HookList& list) {
  assert(!list.walking && "a hook list is compacted during its own walk");
  const uint8_t bit = list.bit;
  auto& v = list.items;
  v.erase(std::remove_if(v.begin(), v.end() - 1,
                         [bit](const HookEntry& e) {
                           if (e.c == nullptr) return true;
                           if (CanRun(e.c)) return false;
                           e.c->listed_ &= static_cast<uint8_t>(~bit);
                           return true;
                         }),
          v.end() - 1);
  list.stale = false;
}

void Engine::UnhookDestroyed() {
  // Components that go were unlisted when they were marked (which left their lists stale), so
  // compacting those lists drops them with any other emptied entry.
  for (HookList* list : {&updates_, &lateUpdates_, &fixedUpdates_})
    if (list->stale) Compact(*list);
  auto dead = [](Component* c) { return c == nullptr || c->pendingDestroy_; };
  for (auto* list : {&startQueue_, &awakeQueue_}) list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
}

void Engine::RunHookList(HookList& list) {
  if (list.size() == 0) return;  // nothing to call, nothing emptied to drop
  if (list.stale) Compact(list);
  list.walking = true;
  // Each run goes over the consecutive entries of one class and hands back the first entry it
  // did not visit; an emptied entry's run skips it. Entries stay where they are for the whole
  // walk, and the walk stops at the end mark or at an entry marked for a newcomer; it then takes
  // the newcomers in (those whose place is still ahead run in this walk) and goes on from there.
  const HookEntry* p = list.items.data();
  for (;;) {
    for (const HookEntry* q; (q = p->run(p)) != nullptr;) p = q;
    if (list.marked.empty() && list.joining.empty()) break;  // at the end mark
    p = list.items.data() + TakeJoining(list, static_cast<size_t>(p - list.items.data()));
  }
  list.walking = false;
  if (list.stale) Compact(list);  // what the hooks emptied goes now, not a frame later
}

void Engine::ForEachWithHook(uint32_t bit, const std::function<void(Component&)>& fn) {
  const auto& objects = objects_->all();
  const size_t n = objects.size();
  for (size_t i = 0; i < n && i < objects.size(); ++i) {
    GameObject* go = objects[i];
    if (!(go->hookUnion_ & bit) || !go->activeInHierarchy_ || go->pendingDestroy_) continue;
    for (size_t k = 0; k < go->components_.size(); ++k) {
      Component* c = go->components_[k].get();
      if ((c->hooks_ & bit) && c->awoken_ && !c->pendingDestroy_) fn(*c);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Component lifecycle
// ---------------------------------------------------------------------------------------------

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
  for (size_t k = 0; k < go->components_.size(); ++k) Relist(go->components_[k].get());
  for (size_t k = 0; k < go->components_.size(); ++k) QueueAwake(go->components_[k].get());
}

void Engine::OnHierarchyDeactivated(GameObject* go) {
  for (size_t k = 0; k < go->components_.size(); ++k) Relist(go->components_[k].get());
  for (size_t k = 0; k < go->components_.size(); ++k) {
    Component* c = go->components_[k].get();
    if (!c->awoken_) continue;
    StopRoutinesOf(c);
    if (c->enabled_) c->OnDisable();
  }
}

// ---------------------------------------------------------------------------------------------
// Objects, scenes and routines: the parts that keep them
// ---------------------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string_view name) { return objects_->Create(name, scenes_->activeScene()); }
void Engine::Destroy(Object* o) { objects_->Destroy(o); }
void Object::Destroy(Object* o) {
  if (o && Engine::Exists()) Engine::Get().Destroy(o);
}
void Engine::DontDestroyOnLoad(GameObject* go) { scenes_->DontDestroyOnLoad(go); }
void Engine::ReserveObjects(size_t objects, size_t components, size_t componentBytes) {
  BlockPool& pool = ObjectStoragePool();
  pool.Reserve(sizeof(GameObject), objects);
  pool.Reserve(componentBytes, components);
  ReserveObjectLists(objects, objects, objects, 2);
  HandleTable::Reserve(objects + components);
}
void Engine::ReserveObjectLists(size_t objects, size_t componentLists, size_t childLists, size_t room) {
  objects_->ReserveObjects(objects);
  objects_->ReserveBuffers(componentLists, childLists, room);
}
const std::vector<GameObject*>& Engine::allObjects() const { return objects_->all(); }

GameObject* Engine::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') == std::string_view::npos) return objects_->FindByName(nameOrPath);
  return scenes_->FindPath(nameOrPath);
}
GameObject* Engine::FindWithTag(std::string_view tag) const { return objects_->FindWithTag(tag); }
GameObject* Engine::FindSceneRoot(std::string_view name) const { return scenes_->FindSceneRoot(name); }

void Engine::SetBuildList(std::vector<SceneDef> scenes) { scenes_->SetBuildList(std::move(scenes)); }
int Engine::sceneCount() const { return scenes_->sceneCount(); }
int Engine::SceneIndex(std::string_view name) const { return scenes_->SceneIndex(name); }
const std::string& Engine::SceneName(int index) const { return scenes_->SceneName(index); }
Scene& Engine::activeScene() { return scenes_->activeScene(); }
Scene& Engine::persistentScene() { return scenes_->persistentScene(); }
std::vector<Scene*> Engine::loadedScenes() const { return scenes_->loadedScenes(); }
void Engine::RequestLoad(int buildIndex, LoadSceneMode mode) { scenes_->RequestLoad(buildIndex, mode); }
std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int buildIndex, LoadSceneMode mode) {
  return scenes_->RequestLoadAsync(buildIndex, mode);
}
void Engine::LoadNow(int buildIndex, LoadSceneMode mode) { scenes_->LoadNow(buildIndex, mode); }
int Engine::AddSceneLoaded(SceneManager::LoadedHandler h) { return scenes_->AddSceneLoaded(std::move(h)); }
void Engine::RemoveSceneLoaded(int token) { scenes_->RemoveSceneLoaded(token); }

RoutineHandle Engine::StartRoutine(Component* owner, Routine r, std::string_view name) {
  if (!r.valid()) return {};
  if (!owner || owner->pendingDestroy_ || !owner->gameObject_->activeInHierarchy_) {
    Log::Warning("routine '{}' not started: its object is inactive or destroyed", name);
    return {};
  }
  return routines_->Start(owner, std::move(r), name);
}
void Engine::StopRoutine(RoutineHandle h) { routines_->Stop(h); }
void Engine::StopRoutinesNamed(const Component* owner, std::string_view name) { routines_->StopNamed(owner, name); }
void Engine::StopRoutinesOf(const Component* owner) { routines_->StopAllOf(owner); }
bool Engine::RoutineRunning(RoutineHandle h) const { return routines_->Running(h); }
float Engine::RoutineValue(RoutineHandle h) const { return routines_->Value(h); }
size_t Engine::routineCount() const { return routines_->count(); }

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
  // What waited for the JVM comes before the quit hooks (a start message before the quit one).
  JavaBridge::RunAfterStart(/*wait=*/true);
  ForEachWithHook(kHookAppQuit, [](Component& c) { c.OnApplicationQuit(); });
  services_->Flush();
}

}  // namespace eng
