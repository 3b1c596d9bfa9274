/*
 * Logs one info line when the on-demand singleton component starts.
 */
#include "framework/player_auto_mono.h"

#include "engine/log.h"

void PlayerAutoMono::Start() { eng::Log::Info("单例创建新物体"); }
