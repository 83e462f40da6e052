#pragma once
#include "engine/matinee/MatObjects.h"

// The seven kinds of matinee effect. Each Update calls the base first,
// stops when that answers false (the sub-action has just expired), does
// nothing while Waiting, and otherwise applies its effect.
//
// The interpolating kinds and the fade use the window fraction
// a = (position - StartPct) / SpanPct, raised to 0.0001, lowered to 1 (a
// value that is not a number becomes 1), and 1 while Ending.

typedef FLOAT FShakeBounds[6];

// Adds a random rotation offset, within the bounds, to the scene's camera
// shake in every update of its window.
class USubActionCameraShake : public UMatSubAction
{
	DECLARE_CLASS(USubActionCameraShake, UMatSubAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionCameraShakeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USubActionCameraShake()
	{}
	UBOOL Update(ASceneManager* Scene, FLOAT Position) override;
	FString Describe() override { return FString(); }
};

// Fades the viewing player's screen flash to or from FadeColor.
class USubActionFade : public UMatSubAction
{
	DECLARE_CLASS(USubActionFade, UMatSubAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionFadeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USubActionFade()
	{}
	UBOOL Update(ASceneManager* Scene, FLOAT Position) override;
	FString Describe() override;
};

// Turns the viewing player's field of view from Start to End. A Start of 0
// takes the player's angle on the first update and keeps it.
class USubActionFOV : public UMatSubAction
{
	DECLARE_CLASS(USubActionFOV, UMatSubAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionFOVMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USubActionFOV()
	{}
	UBOOL Update(ASceneManager* Scene, FLOAT Position) override;
	FString Describe() override;
};

// Moves the level's time dilation from Start to End.
class USubActionGameSpeed : public UMatSubAction
{
	DECLARE_CLASS(USubActionGameSpeed, UMatSubAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionGameSpeedMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USubActionGameSpeed()
	{}
	UBOOL Update(ASceneManager* Scene, FLOAT Position) override;
	FString Describe() override;
};

// Makes its Orientation the scene's, once, and expires.
class USubActionOrientation : public UMatSubAction
{
	DECLARE_CLASS(USubActionOrientation, UMatSubAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionOrientationMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USubActionOrientation()
	{}
	// Drops a LookAtActor that is pending delete.
	void PostLoad() override;
	UBOOL Update(ASceneManager* Scene, FLOAT Position) override;
	FString Describe() override;
	UBOOL IsRunning() override { return UMatSubAction::IsRunning(); }
};

// Moves the scene's own speed from Start to End.
class USubActionSceneSpeed : public UMatSubAction
{
	DECLARE_CLASS(USubActionSceneSpeed, UMatSubAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionSceneSpeedMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USubActionSceneSpeed()
	{}
	UBOOL Update(ASceneManager* Scene, FLOAT Position) override;
	FString Describe() override;
};

// Fires the scene's TriggerEvent with Event in every update of its window
// and once more when Ending: once for a Duration of 0.
class USubActionTrigger : public UMatSubAction
{
	DECLARE_CLASS(USubActionTrigger, UMatSubAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionTriggerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USubActionTrigger()
	{}
	UBOOL Update(ASceneManager* Scene, FLOAT Position) override;
	FString Describe() override;
};
