#pragma once
#include "core/object/CoreClasses.h"

// The script side of the sample's scene managers, added to the engine's
// script parts:
// - LevelInfo: the native "GetLocalPlayerController" returning
//   PlayerController;
// - SceneManager: "BeginPlay" starts the scene (bSceneRunning = True) and
//   "SceneStarted" makes the level's local player controller its viewer.
// False when a class lacks a member the script needs.
bool AddSceneManagerScript(UClass* SceneManager, UClass* LevelInfo);
