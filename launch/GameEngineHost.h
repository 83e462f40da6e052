#pragma once

// Installs the launcher as the game engine tick's host
// (engine/game_engine/GameEngineHostLink.h): the exit callback's request
// and the end of the game, the module switch, the display-list cache, the
// system state's swap suppression, the checkpoint-saved flag and whether
// the boot runs the menu map.
// LaunchMain does it; idempotent.
void InstallGameEngineHost();
