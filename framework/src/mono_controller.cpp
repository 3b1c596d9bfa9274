#include "framework/mono_controller.h"

#include "engine/engine.h"

void MonoController::AddUpdateEvent(Action<> action) { updateEvent.Add(std::move(action)); }

void MonoController::RemoveUpdateEvent(const Action<>& action) { updateEvent.Remove(action); }

// Persistent from its first frame on, not from creation.
void MonoController::Start() { eng::Engine::Get().DontDestroyOnLoad(&gameObject()); }

void MonoController::Update() {
  if (!updateEvent.empty()) updateEvent.Invoke();
}
