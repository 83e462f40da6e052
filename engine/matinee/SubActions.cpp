/*
 * Applies the timed effects of a matinee scene to the scene manager, the viewing player or the
 * level. UpdateViewer calls Update on each sub-action that has not expired, with the scene
 * position, after placing the viewer and before computing the path view's rotation. The base
 * Update advances the status, and the effect is applied only while IsRunning holds. The
 * interpolating effects turn the position into a fraction of their window and mix Start and End by
 * it. UpdateViewer ignores the returned value, so what stops further calls is the Expired status.
 */
#include "engine/matinee/SubActions.h"
#include "core/base/Random.h"
#include "engine/actor/InfoActors.h"
#include "engine/matinee/MatineeUtil.h"
#include "engine/matinee/SceneManager.h"
#include "engine/pawn/Controllers.h"

#include <cmath>

// Each class needs its registration here and its own block of member rows below, with the class,
// name and member file matching.
IMPLEMENT_CLASS(USubActionCameraShake, "Engine", "SubActionCameraShake", 0)
IMPLEMENT_CLASS(USubActionFade, "Engine", "SubActionFade", 0)
IMPLEMENT_CLASS(USubActionFOV, "Engine", "SubActionFOV", 0)
IMPLEMENT_CLASS(USubActionGameSpeed, "Engine", "SubActionGameSpeed", 0)
IMPLEMENT_CLASS(USubActionOrientation, "Engine", "SubActionOrientation", 0)
IMPLEMENT_CLASS(USubActionSceneSpeed, "Engine", "SubActionSceneSpeed", 0)
IMPLEMENT_CLASS(USubActionTrigger, "Engine", "SubActionTrigger", 0)

#define NATIVE_MEMBER_CLASS USubActionCameraShake
#define NATIVE_MEMBER_NAME "SubActionCameraShake"
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionCameraShakeMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS USubActionFade
#define NATIVE_MEMBER_NAME "SubActionFade"
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionFadeMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS USubActionFOV
#define NATIVE_MEMBER_NAME "SubActionFOV"
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionFOVMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS USubActionGameSpeed
#define NATIVE_MEMBER_NAME "SubActionGameSpeed"
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionGameSpeedMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS USubActionOrientation
#define NATIVE_MEMBER_NAME "SubActionOrientation"
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionOrientationMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS USubActionSceneSpeed
#define NATIVE_MEMBER_NAME "SubActionSceneSpeed"
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionSceneSpeedMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS USubActionTrigger
#define NATIVE_MEMBER_NAME "SubActionTrigger"
#define NATIVE_MEMBER_FILE "engine/matinee/SubActionTriggerMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The window fraction: raised to 0.0001, above 1 or no number made 1,
	// and 1 while Ending. The field of view divides only by a span that
	// is not 0 (bAlwaysDivide false).
	FLOAT WindowFraction(const UMatSubAction* S, FLOAT Position, bool bAlwaysDivide)
	{
		// For a window from 0.25 to 0.75, position 0.5 gives 0.25 / 0.5 = 0.5.
		FLOAT A = Position - S->StartPct;
		// With bAlwaysDivide a span of 0 gives infinity or no number: at or after the start that
		// ends as 1, before it as 0.0001. Without it the plain distance from the start is kept.
		if (bAlwaysDivide || S->SpanPct != 0.f)
			A /= S->SpanPct;
		if (A < 0.0001f)
			A = 0.0001f;
		// A value that is not a number fails both comparisons, so it needs the explicit test.
		if (A > 1.f || std::isnan(A))
			A = 1.f;
		// Comes last so that the closing update lands on the full effect whatever the position
		// gave.
		if (S->Status == SASTATUS_Ending)
			A = 1.f;
		return A;
	}

	// Null when there is no scene or viewer, or when the viewer is not a player controller; the
	// callers then leave the player alone.
	APlayerController* ViewingPlayer(ASceneManager* Scene)
	{
		AActor* Viewer = Scene ? Scene->ViewerActor : nullptr;
		return Viewer && Viewer->IsA(APlayerController::GetClassObject()) ? (APlayerController*)Viewer : nullptr;
	}

	FString StartEndText(FLOAT Start, FLOAT End)
	{
		return FString::Printf(", Start : %1.1f, End : %1.1f\n", (double)Start, (double)End);
	}
}

UBOOL USubActionCameraShake::Update(ASceneManager* Scene, FLOAT Position)
{
	if (!UMatSubAction::Update(Scene, Position))
		return 0;
	if (!IsRunning())
		return 1;
	FLOAT Offset[3];
	// The bounds lie in pairs, one per axis. For a pair of 10 and -10 a random value of 0.25 gives
	// -10 + 20 * 0.25 = -5; swapping the two keeps the same range.
	for (INT Axis = 0; Axis < 3; Axis++)
	{
		const FLOAT First = ShakeBounds[Axis * 2];
		const FLOAT Second = ShakeBounds[Axis * 2 + 1];
		Offset[Axis] = Second + (First - Second) * RandomFloat();
	}
	// Added, not assigned, so several shakes running at once combine. UpdateViewer has cleared the
	// old offset beforehand unless it was told to keep it.
	Scene->CameraShakeOffset.X += Offset[0];
	Scene->CameraShakeOffset.Y += Offset[1];
	Scene->CameraShakeOffset.Z += Offset[2];
	// Makes the next update start again from no shake.
	Scene->SceneFlags &= ~ASceneManager::bKeepShake;
	return 1;
}

UBOOL USubActionFade::Update(ASceneManager* Scene, FLOAT Position)
{
	if (!UMatSubAction::Update(Scene, Position))
		return 0;
	if (!IsRunning())
		return 1;
	if (APlayerController* PC = ViewingPlayer(Scene))
	{
		const FLOAT A = WindowFraction(this, Position, true);
		// Scales the colour bytes to 0 .. 1: 51 becomes 0.2.
		PC->ViewFlashFog = FVector(FadeColor.R / 255.f, FadeColor.G / 255.f, FadeColor.B / 255.f);
		// Fading out takes the scale from 1 down to 0, fading in from 0 up to 1. Only X is
		// written.
		PC->ViewFlashScale.X = (FadeFlags & bFadeOut) ? 1.f - A : A;
	}
	// Answers 0 although the fade goes on; the status is unchanged, so the next update calls it
	// again.
	return 0;
}

FString USubActionFade::Describe()
{
	FString Text = UMatSubAction::Describe();
	Text += *FString::Printf("Fade [%s], Color : %d,%d,%d\n", (FadeFlags & bFadeOut) ? "Out" : "In", FadeColor.R, FadeColor.G, FadeColor.B);
	return Text;
}

UBOOL USubActionFOV::Update(ASceneManager* Scene, FLOAT Position)
{
	if (!UMatSubAction::Update(Scene, Position))
		return 0;
	if (!IsRunning())
		return 1;
	APlayerController* PC = ViewingPlayer(Scene);
	// The captured angle is written into Start itself and the scene's timing does not reset it, so
	// a replay starts from the same angle. Without a player Start stays 0 and can still be
	// captured later.
	if (Start == 0.f && PC)
		Start = PC->CurrentFOV;
	const FLOAT A = WindowFraction(this, Position, false);
	// From 90 to 30 a fraction of 0.5 gives 60.
	if (PC)
		PC->CurrentFOV = Start + A * (End - Start);
	return 1;
}

FString USubActionFOV::Describe()
{
	FString Text = UMatSubAction::Describe();
	Text += *StartEndText(Start, End);
	return Text;
}

UBOOL USubActionGameSpeed::Update(ASceneManager* Scene, FLOAT Position)
{
	if (!UMatSubAction::Update(Scene, Position))
		return 0;
	if (!IsRunning())
		return 1;
	ALevelInfo* Info = Scene ? Scene->Level : nullptr;
	// Captured once, because the dilation is changed below: reading it afresh in each update would
	// make the start drift towards End.
	if (Start == 0.f && Info)
		Start = Info->TimeDilation;
	const FLOAT A = WindowFraction(this, Position, true);
	// From 1 to 0.25 a fraction of 0.5 gives 0.625. The level keeps the last value after the
	// window; nothing here puts the old one back.
	if (Info)
		Info->TimeDilation = Start + A * (End - Start);
	return 1;
}

FString USubActionGameSpeed::Describe()
{
	FString Text = UMatSubAction::Describe();
	Text += *StartEndText(Start, End);
	return Text;
}

void USubActionOrientation::PostLoad()
{
	UObject::PostLoad();
	// Cleared on load, so the orientation then behaves as one without an actor and keeps the
	// viewer's rotation as its target.
	if (Orientation.LookAtActor && Orientation.LookAtActor->IsPendingDelete())
		Orientation.LookAtActor = nullptr;
}

UBOOL USubActionOrientation::Update(ASceneManager* Scene, FLOAT Position)
{
	if (!UMatSubAction::Update(Scene, Position))
		return 0;
	if (!IsRunning())
		return 1;
	Scene->SetOrientation(Orientation);
	// Expires at once, whatever its Duration. Another update would call SetOrientation again and
	// restart the blend from the viewer's current rotation.
	Status = SASTATUS_Expired;
	return 0;
}

FString USubActionOrientation::Describe()
{
	FString Text = UMatSubAction::Describe();
	FString Actor;
	// The actor is named only in the look-at mode, the one that uses it; in the others this part
	// stays empty.
	if (Orientation.Mode == SOM_LookAtActor)
		Actor = FString::Printf(" Actor : %s,", Orientation.LookAtActor ? Orientation.LookAtActor->GetName() : "NULL");
	Text += *FString::Printf(", Orientation : %s,%s EaseInTime : %1.1f\n", *FMatineeUtil::GetOrientationName(Orientation.Mode), *Actor,
		(double)Orientation.EaseInTime);
	return Text;
}

UBOOL USubActionSceneSpeed::Update(ASceneManager* Scene, FLOAT Position)
{
	if (!UMatSubAction::Update(Scene, Position))
		return 0;
	if (!IsRunning())
		return 1;
	// Keeps the speed found on the first running update, 1 if nothing has changed it since
	// BeginScene.
	if (Start == 0.f)
		Start = Scene->SceneSpeed;
	const FLOAT A = WindowFraction(this, Position, true);
	// Tick multiplies its time by this speed before it calls UpdateViewer, so the new value counts
	// from the next tick. It also stretches or shortens the real time this window takes.
	Scene->SceneSpeed = Start + A * (End - Start);
	return 1;
}

FString USubActionSceneSpeed::Describe()
{
	FString Text = UMatSubAction::Describe();
	Text += *StartEndText(Start, End);
	return Text;
}

UBOOL USubActionTrigger::Update(ASceneManager* Scene, FLOAT Position)
{
	if (!UMatSubAction::Update(Scene, Position))
		return 0;
	if (!IsRunning())
		return 1;
	// The scene adds its viewer and its TriggerInstigator to the event. The status is left alone,
	// so a window of several updates fires several times.
	Scene->FireTriggerEvent(Event);
	return 0;
}

FString USubActionTrigger::Describe()
{
	FString Text = UMatSubAction::Describe();
	Text += *FString::Printf(", Event : %s\n", Event.ToText());
	return Text;
}
