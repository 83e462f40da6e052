#pragma once
#include "core/object/CoreClasses.h"

// The script side of the sample's scene managers, added to the engine's
// script parts:
// - LevelInfo: the native "GetLocalPlayerController" returning
//   PlayerController;
// - SceneManager: "BeginPlay" starts the scene (bSceneRunning = True) and
//   "SceneStarted" makes the level's local player controller its viewer
//   and that controller its own view target, so the player sees the scene's
//   camera; "SceneEnded" clears the view target (the view goes back to the
//   pawn).
// False when a class lacks a member the script needs.
bool AddSceneManagerScript(UClass* SceneManager, UClass* LevelInfo);
