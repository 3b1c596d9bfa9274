// The Time facade: the current engine's frame clock.
#include "engine/time.h"

#include "engine/engine.h"

namespace eng {

// Every call forwards to the engine that Engine::Get() returns at that moment, with nothing cached
// here, so reads follow that engine's current state and the two setters change the engine itself
// rather than any state of this facade.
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

}  // namespace eng
