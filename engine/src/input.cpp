// The Input facade: the current engine's pointer.
#include "engine/input.h"

#include "engine/engine.h"

namespace eng {

// Passes pointer queries and changes straight to the engine that Engine::Get() returns, fetched
// afresh on each call. No state is kept here: the live sample and the queue of scripted samples
// both belong to the engine.
bool Input::GetPointerDown() { return Engine::Get().pointerDown(); }
bool Input::GetPointer() { return Engine::Get().pointer().held; }
bool Input::GetPointerUp() { return Engine::Get().pointerUp(); }
glm::vec2 Input::pointerPosition() { return Engine::Get().pointer().position; }
void Input::SetPointer(bool held, glm::vec2 position) { Engine::Get().SetLivePointer({held, position}); }
void Input::QueueScript(PointerSample s) { Engine::Get().pointerScript().push_back(s); }
void Input::ClearScript() { Engine::Get().pointerScript().clear(); }
bool Input::scriptPending() { return !Engine::Get().pointerScript().empty(); }

}  // namespace eng
