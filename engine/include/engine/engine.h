#pragma once
// The runtime: owns every scene object, the hook lists, the routine scheduler, scenes, time and
// the subsystems (physics, tweens, overlay, services). One Engine is current at a time; game
// code reaches it through the static facades (Time, Input, SceneManager, ...).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace eng {

class PhysicsWorld;
class TweenManager;
class Overlay;
class Services;
class ObjectRegistry;
class SceneLoader;
class RoutineScheduler;

struct EngineConfig {
  std::string dataDir;    // private data directory; empty: the per-user default
  std::string assetsDir;  // empty: $STACKYARD_ASSETS_DIR or the one beside the binary
  uint64_t seed = 1;
  int screenWidth = 540;
  int screenHeight = 960;
  bool headless = true;
  bool debugBuild = true;
  std::string packageIdentifier = "com.stackyard.game";  // the installed app's id
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();

  const EngineConfig& config() const { return config_; }

  // Runs one frame of the given unscaled length:
  //   input (this frame's pointer sample; the overlay's buttons fire their clicks here) ->
  //   physics steps (fixed-update hooks, then trigger contacts; kFixedStep of game time each) ->
  //   first-frame hooks of new components -> frame updates -> timed routines -> late updates ->
  //   tweens -> deferred destroys -> a requested scene load.
  //
  // The frame hook lists (update, late update, fixed update) hold only the components that can
  // run: started, enabled, on an active object, not sleeping (Component::Sleep) and not being
  // destroyed. Each list keeps the order of first starts; a component that leaves (disabled,
  // deactivated, asleep) and comes back takes its old place, so leaving changes no order. A
  // walk visits what the list holds when it reaches it: a component that becomes able to run
  // during the walk runs in it if its place is still ahead, one that stops is skipped. Leaving
  // costs nothing at once (the entry is dropped before the list's next walk); coming back is a
  // binary search and an insert. A frame costs the components that run, not all there are.
  void Step(float unscaledDeltaTime);

  // --- Objects ---
  GameObject* CreateObject(std::string_view name);
  void Destroy(Object* o);
  void DontDestroyOnLoad(GameObject* go);
  // Takes from the heap now, at load, the storage that `objects` scene objects to come and
  // `components` components of up to `componentBytes` each will use (their storage blocks,
  // their component and child lists, with room for two, and their handles), so that making them
  // during play allocates nothing. What is already free counts. Resources::ReserveInstances
  // does the same from a template's own shape.
  void ReserveObjects(size_t objects, size_t components, size_t componentBytes);
  // Room for `objects` more live objects, and spare component and child lists with room for
  // `room` entries each, for the objects to come.
  void ReserveObjectLists(size_t objects, size_t componentLists, size_t childLists, size_t room);
  // First active component of type T (or derived) in the loaded scenes, persistent ones included.
  template <class T>
  T* FindObjectOfType() const {
    for (GameObject* go : allObjects())
      if (go->activeInHierarchy_ && !go->pendingDestroy_)
        if (auto* c = go->GetComponent<T>())
          if (!c->pendingDestroy_) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (GameObject* go : allObjects())
      if (go->activeInHierarchy_ && !go->pendingDestroy_)
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    return out;
  }
  // An active object by name, or a path "root/child/..." from a root.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // A root object of the active scene by name (active or not).
  GameObject* FindSceneRoot(std::string_view name) const;
  const std::vector<GameObject*>& allObjects() const;

  // Awake calls are held while a build scope is open and run in creation order when the
  // outermost scope closes, so builders can wire components before any hook sees them.
  void BeginBuild();
  void EndBuild();

  // --- Scenes ---
  void SetBuildList(std::vector<SceneDef> scenes);
  int sceneCount() const;
  int SceneIndex(std::string_view name) const;
  const std::string& SceneName(int index) const;
  Scene& activeScene();
  Scene& persistentScene();
  std::vector<Scene*> loadedScenes() const;
  void RequestLoad(int buildIndex, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex, LoadSceneMode mode);
  // Loads at once (used by front-ends to enter the first scene).
  void LoadNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  int AddSceneLoaded(SceneManager::LoadedHandler h);
  void RemoveSceneLoaded(int token);

  // --- App events ---
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // --- Time ---
  float deltaTime() const { return inFixedStep_ ? Time::kFixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float time() const { return static_cast<float>(gameTime_); }
  float realtime() const { return static_cast<float>(realTime_); }
  uint64_t frameCount() const { return frame_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool inFixedStep() const { return inFixedStep_; }

  // --- Input ---
  PointerSample& pointer() { return pointer_; }
  void SetLivePointer(PointerSample s) { livePointer_ = s; }
  const PointerSample& previousPointer() const { return prevPointer_; }
  std::deque<PointerSample>& pointerScript() { return pointerScript_; }
  bool pointerDown() const { return pointer_.held && !prevPointer_.held; }
  bool pointerUp() const { return !pointer_.held && prevPointer_.held; }

  // --- Routines (used through Component) ---
  RoutineHandle StartRoutine(Component* owner, Routine r, std::string_view name);
  void StopRoutine(RoutineHandle h);
  void StopRoutinesNamed(const Component* owner, std::string_view name);
  void StopRoutinesOf(const Component* owner);
  bool RoutineRunning(RoutineHandle h) const;
  float RoutineValue(RoutineHandle h) const;
  size_t routineCount() const;

  // --- Subsystems ---
  PhysicsWorld& physics() { return *physics_; }
  TweenManager& tweens() { return *tweens_; }
  Overlay& overlay() { return *overlay_; }
  Services& services() { return *services_; }

  // Hook lists for components; exposed for the physics dispatch and for tests.
  void ForEachWithHook(uint32_t bit, const std::function<void(Component&)>& fn);
  // The entries of the update list (stale ones, dropped at the next walk, included).
  size_t updateListSize() const { return updates_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class ObjectRegistry;
#ifndef NDEBUG
  friend void detail::CheckListed(const Component* c);
#endif

  // A frame hook list, in the order of first starts (Component::hookSerial_).
  // A hook list is dense: each entry holds its class's run (HookCallsOf), and a component that
  // can no longer run has its entry emptied at once (Unlist), so a walk calls whatever is not
  // empty, and the empty entries go at the next compaction. The last entry is the end mark.
  // During a walk the entries never move: a component that can run again waits in `joining`,
  // and the entry it goes before is marked (`marked` keeps that entry's own run), so the walk
  // stops there and takes it in.
  struct Marked {
    size_t index;
    HookRun run;
  };
  struct HookList {
    HookList(uint8_t b, HookRun HookCalls::*f);
    uint8_t bit;                        // the HookBits value of its hook
    HookRun HookCalls::*field;          // its run in a class's HookCalls
    std::vector<HookEntry> items;       // sorted by serial, the end mark last
    std::vector<HookEntry> joining;     // put on the list during the walk, in the order they came
    std::vector<Marked> marked;         // the entries marked for them
    bool stale = false;                 // some entry is empty
    bool walking = false;
    size_t size() const { return items.size() - 1; }
  };
  static bool CanRun(const Component* c);
  // Puts the component on, or marks it off, each frame hook list of its hooks as it now can or
  // cannot run. Called when one of the things CanRun reads changes.
  void Relist(Component* c);
  void Insert(HookList& list, Component* c);
  // Empties the component's entries: it cannot run any more (it or its object is going).
  void Unlist(Component* c);
  static void Unlist(HookList& list, Component* c);
  void Compact(HookList& list);
  // Takes the components that joined during a walk into the list; `next` (the entry the walk
  // visits next) moves with the entries put before it, so they wait for the next walk.
  static size_t TakeJoining(HookList& list, size_t next);

  void RunFixedSteps();
  void RunStarts();
  void RunHookList(HookList& list);
  void ActivateComponent(Component* c);  // awake/enable on activation
  void OnHierarchyActivated(GameObject* go);
  void OnHierarchyDeactivated(GameObject* go);
  void QueueAwake(Component* c);
  void QueueStart(Component* c);
  void RegisterHooks(Component* c);
  // Drops components marked for destruction from the hook lists and queues.
  void UnhookDestroyed();

  EngineConfig config_;
  // Declared in the order they are built; torn down explicitly in ~Engine.
  std::unique_ptr<ObjectRegistry> objects_;
  std::unique_ptr<SceneLoader> scenes_;
  std::unique_ptr<RoutineScheduler> routines_;

  HookList updates_{kHookUpdate, &HookCalls::update}, lateUpdates_{kHookLateUpdate, &HookCalls::lateUpdate},
      fixedUpdates_{kHookFixedUpdate, &HookCalls::fixedUpdate};
  uint64_t nextHookSerial_ = 1;
  std::vector<Component*> startQueue_;
  std::vector<Component*> awakeQueue_;
  int buildDepth_ = 0;

  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  double gameTime_ = 0, realTime_ = 0, fixedAccumulator_ = 0;
  uint64_t frame_ = 0;
  int targetFrameRate_ = -1;
  bool inFixedStep_ = false;
  bool quitRequested_ = false;

  PointerSample pointer_, prevPointer_, livePointer_;
  std::deque<PointerSample> pointerScript_;

  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Overlay> overlay_;
  std::unique_ptr<Services> services_;
};

// RAII build scope (see Engine::BeginBuild).
class BuildScope {
 public:
  BuildScope() { Engine::Get().BeginBuild(); }
  ~BuildScope() { Engine::Get().EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace eng
