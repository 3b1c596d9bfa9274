/*
 * Passes the pause flag to and from the current engine's services.
 */
#include "engine/audio.h"

#include "engine/engine.h"
#include "engine/services.h"

namespace eng {

bool Audio::paused() { return Engine::Get().services().audioPaused(); }
void Audio::SetPaused(bool paused) { Engine::Get().services().SetAudioPaused(paused); }

}  // namespace eng
