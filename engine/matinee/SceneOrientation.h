#pragma once
#include "core/base/Types.h"
#include "core/math/Rotator.h"

class AActor;
class UMatSubAction;

// How a scene turns its camera.
enum ESceneOrientMode : INT
{
	SOM_None = 0,
	SOM_LookAtActor = 1,
	SOM_FacePath = 2,
	SOM_Interpolation = 3,
	SOM_Dolly = 4,
};

// A camera orientation of a scene: the mode, its target, and the ease-in
// window over which the camera blends into it from StartRotation. The
// scene manager holds the current one; an orientation sub-action carries
// one it applies. Script sees it as the struct "SceneOrientation".
struct FSceneOrientation
{
	INT Mode = SOM_FacePath;
	AActor* LookAtActor = nullptr;
	FLOAT EaseInTime = 0.f;
	INT bLongWayPitch = 0;
	INT bLongWayYaw = 0;
	INT bLongWayRoll = 0;
	UMatSubAction* OwnerSubAction = nullptr;
	// The blend's window in scene positions, set when a scene begins.
	FLOAT EaseStartPct = 0.f;
	FLOAT EaseEndPct = 0.f;
	FLOAT EaseSpanPct = 0.f;
	FRotator StartRotation;
};

// The blend from one camera rotation into another: Alpha rises from 0
// with constant acceleration over the first half of TimeTotal and falls
// back with the same deceleration in the second, reaching about 1. Script
// sees it as the struct "EaseInterpolator".
struct FEaseInterpolator
{
	INT bFinished = 1;
	FLOAT Alpha = 1.f;
	FLOAT TimeLeft = 0.f;
	FLOAT TimeTotal = 0.f;
	FLOAT AlphaRate = 0.f;
	FLOAT AlphaRateChange = 0.f;
};
