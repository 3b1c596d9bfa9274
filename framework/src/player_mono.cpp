/*
 * Logs one info line when the self-recording singleton component starts.
 */
#include "framework/player_mono.h"

#include "engine/log.h"

void PlayerMono::Start() { eng::Log::Info("单例模式"); }
