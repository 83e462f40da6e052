// The scene manager's timing, begin and end steps, orientation and tick,
// and its natives.
#include "engine/matinee/SceneManager.h"
#include "core/object/ObjectFlags.h"
#include "core/script/NativeOperands.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/matinee/SubActions.h"
#include "engine/pawn/Controllers.h"

#include <cstring>

// Steps the script stream past the end of a native's parameter list; the natives without
// parameters do this before their own work.
#define P_FINISH Stack.SkipEndOfParms()

IMPLEMENT_CLASS(ASceneManager, "Engine", "SceneManager", CF_Config)

#define NATIVE_MEMBER_CLASS ASceneManager
#define NATIVE_MEMBER_NAME "SceneManager"
#define NATIVE_MEMBER_FILE "engine/matinee/SceneManagerMembers.inc"
#define NATIVE_EVENT_FILE "engine/matinee/SceneManagerEvents.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The row of nulls closes the table, so new natives go above it.
	FNativeRow SceneManagerNatives[] = {
		{"intASceneManagerexecStopBeforeLoad", &ASceneManager::execStopBeforeLoad, nullptr},
		{"intASceneManagerexecMatineeCalcView", &ASceneManager::execMatineeCalcView, nullptr},
		{"intASceneManagerexecGetTotalSceneTime", &ASceneManager::execGetTotalSceneTime, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindSceneManagerNative(const TCHAR* Name)
{
	return FindNativeRow(SceneManagerNatives, Name);
}

ASceneManager::ASceneManager()
{
	// The object system zeroes the rest; the orientations face the path
	// and the blend stands finished at its end.
	ViewOrientation = FSceneOrientation();
	LastOrientation = FSceneOrientation();
	OrientationEase = FEaseInterpolator();
}

ASceneManager::~ASceneManager()
{
	ActiveSubActions.Empty();
	PathSamples.Empty();
	ActionList.Empty();
}

// Rebuilds the paths so that the samples and path lengths follow the edited actions.
void ASceneManager::PostEditChange()
{
	AActor::PostEditChange();
	BuildPaths();
}

void ASceneManager::PostBeginPlay()
{
	AActor::PostBeginPlay();
	BuildPaths();
}

// Sums afresh on each call and skips null entries: durations 2, null and 6 give 8, an empty list
// 0.
FLOAT ASceneManager::ComputeTotalTime() const
{
	FLOAT Total = 0.f;
	for (INT i = 0; i < ActionList.Num; i++)
		if (const UMatAction* A = ActionList[i])
			Total += A->Duration;
	return Total;
}

// Turns seconds into scene positions by a running Sum of the durations before each action. With
// actions of 2 and 6 seconds the total is 8 and the windows are 0 to 0.25 and 0.25 to 1. A
// sub-action of the second action with Delay 1 and Duration 2 gets (2 + 1) / 8 = 0.375 to 0.625.
void ASceneManager::PrepareTiming()
{
	TotalSceneTime = ComputeTotalTime();
	// Leaves before any division by the total; the windows, the clock and ActiveSubActions then
	// keep their previous values.
	if (TotalSceneTime == 0.f)
		return;
	SceneTime = 0.f;
	// Emptied before refilling, or a scene played again would list each sub-action twice.
	ActiveSubActions.Empty();
	FLOAT Sum = 0.f;
	for (INT i = 0; i < ActionList.Num; i++)
	{
		UMatAction* A = ActionList[i];
		if (!A)
			continue;
		A->StartPct = Sum / TotalSceneTime;
		A->EndPct = (Sum + A->Duration) / TotalSceneTime;
		A->SpanPct = A->EndPct - A->StartPct;
		for (INT j = 0; j < A->SubActionList.Num; j++)
		{
			UMatSubAction* S = A->SubActionList[j];
			if (!S)
				continue;
			// Expired sub-actions are skipped by UpdateViewer, so a replay depends on this reset.
			S->Status = SASTATUS_Waiting;
			S->StartPct = (Sum + S->Delay) / TotalSceneTime;
			S->EndPct = (Sum + S->Delay + S->Duration) / TotalSceneTime;
			S->SpanPct = S->EndPct - S->StartPct;
			if (S->IsA(USubActionOrientation::GetClassObject()))
			{
				// The ease window starts with the sub-action but its length comes from EaseInTime,
				// not from Duration.
				FSceneOrientation& O = ((USubActionOrientation*)S)->Orientation;
				O.OwnerSubAction = S;
				O.EaseStartPct = S->StartPct;
				O.EaseEndPct = S->StartPct + O.EaseInTime / TotalSceneTime;
				O.EaseSpanPct = O.EaseEndPct - O.EaseStartPct;
			}
			ActiveSubActions.AddItem(S);
		}
		Sum += A->Duration;
	}
}

UObject* ASceneManager::CinematicViewport() const
{
	if (!(SceneFlags & bCinematicViewport) || !ViewerActor || !ViewerActor->IsA(APlayerController::GetClassObject()))
		return nullptr;
	UObject* Player = ((APlayerController*)ViewerActor)->Player;
	return Player && ClientLink->IsViewport(Player) ? Player : nullptr;
}

// The timing is prepared before SceneStarted is sent, so script already sees the new windows. The
// speed goes back to 1 because a scene speed sub-action of an earlier run may have changed it.
void ASceneManager::BeginScene()
{
	SceneFlags |= bSceneRunning;
	PrepareTiming();
	SendEvent(FName("SceneStarted"), nullptr);
	ActiveAction = nullptr;
	SceneSpeed = 1.f;
	FSceneOrientation Facing;
	// Clears the default Mode too, so Mode has to be set after this. The zero EaseInTime makes
	// SetOrientation mark the blend finished at once.
	std::memset((void*)&Facing, 0, sizeof(Facing));
	Facing.Mode = SOM_FacePath;
	SetOrientation(Facing);
	if (UObject* Viewport = CinematicViewport())
		ClientLink->SetViewportCinematic(Viewport);
}

void ASceneManager::EndScene()
{
	// Both flags fall before SceneEnded is sent, so a handler that sets bSceneRunning again is not
	// undone here. With bSceneStarted clear, the next running tick goes through BeginScene.
	SceneFlags &= ~(bSceneRunning | bSceneStarted);
	LastOrientation.OwnerSubAction = nullptr;
	SendEvent(FName("SceneEnded"), nullptr);
	ClearPathSamples();
	if (UObject* Viewport = CinematicViewport())
		ClientLink->ClearViewportCinematic(Viewport);
}

void ASceneManager::SetOrientation(const FSceneOrientation& Orientation)
{
	ViewOrientation = Orientation;
	// Overwrites the StartRotation copied from the argument: a blend starts from where the viewer
	// faces now, or from zero without a viewer.
	ViewOrientation.StartRotation = ViewerActor ? ViewerActor->Rotation : FRotator(0, 0, 0);
	OrientationEase.bFinished = 0;
	const FLOAT Time = ViewOrientation.EaseInTime;
	// The negated test also catches a time that is not a number, so the division below only sees
	// times above 0.
	if (!(Time > 0.f))
	{
		OrientationEase.bFinished = 1;
		return;
	}
	OrientationEase.Alpha = 0.f;
	OrientationEase.AlphaRate = 0.f;
	OrientationEase.TimeLeft = Time;
	OrientationEase.TimeTotal = Time;
	// Chosen so that the two halves add up to 1. For 2 seconds the change is 1 / (2 * 2 * 0.25) =
	// 1: in small steps the rate climbs to 1 after one second, where Alpha is 0.5, and falls back
	// to 0 as Alpha nears 1.
	OrientationEase.AlphaRateChange = 1.f / (Time * Time * 0.25f);
}

void ASceneManager::FireTriggerEvent(FName EventName)
{
	// The event gets its parameters as this block of memory, so the fields must keep the order of
	// the event's parameters.
	struct
	{
		FName EventName;
		AActor* Other;
		AActor* EventInstigator;
	} Parms = {EventName, ViewerActor, TriggerInstigator};
	SendEvent(FName("TriggerEvent"), &Parms);
}

void ASceneManager::TurnViewer(const FRotator& NewRotation)
{
	if (!ViewerActor || !ViewerActor->OwningLevel)
		return;
	FCheckResult Hit;
	// A move of zero length, so the turn goes through the level instead of writing Rotation
	// directly.
	ViewerActor->OwningLevel->MoveActor(ViewerActor, FVector(0.f, 0.f, 0.f), NewRotation, Hit);
}

// The base tick runs even while the scene is paused, and its answer is then the result. A running
// scene answers 1.
UBOOL ASceneManager::Tick(INT TickType, FLOAT DeltaSeconds)
{
	const UBOOL Ticked = AActor::Tick(TickType, DeltaSeconds);
	if (!(SceneFlags & bSceneRunning))
		return Ticked ? 1 : 0;
	LastDeltaTime = DeltaSeconds;
	if (SceneFlags & bSceneStarted)
	{
		// The blend runs on unscaled tick time, while the scene clock below is scaled by
		// SceneSpeed.
		FEaseInterpolator& E = OrientationEase;
		if (!E.bFinished)
		{
			// Accelerates over the first half, decelerates over the second.
			E.TimeLeft -= DeltaSeconds;
			if (E.TimeLeft < E.TimeTotal * 0.5f)
				E.AlphaRate -= E.AlphaRateChange * DeltaSeconds;
			else
				E.AlphaRate += E.AlphaRateChange * DeltaSeconds;
			E.Alpha += E.AlphaRate * DeltaSeconds;
			E.bFinished = E.TimeLeft < 0.f ? 1 : 0;
		}
		SceneTime += DeltaSeconds * SceneSpeed;
	}
	else
	{
		// The beginning tick does not advance the clock, so a scene with a length is first shown
		// at position 0.
		SceneFlags |= bSceneStarted;
		BeginScene();
		if (ActionList.Num > 0 && ViewerActor && ActionList[0] && ActionList[0]->TargetPoint)
			TurnViewer(ActionList[0]->TargetPoint->Rotation);
	}
	ScenePosition = SceneTime / TotalSceneTime;
	if (ScenePosition <= 1.f)
	{
		if (ViewerActor)
		{
			// Kept to derive the velocity from the distance really moved: 5 units in 0.05 seconds
			// give 100 per second. A tick of no time leaves Velocity alone.
			const FVector Before = ViewerActor->Location;
			UpdateViewer(ScenePosition);
			if (DeltaSeconds > 0.f)
				ViewerActor->Velocity = (ViewerActor->Location - Before) * (1.f / DeltaSeconds);
		}
		return 1;
	}
	// Past the end, or a scene of no length (its position is no number).
	EndScene();
	// A follow-up takes precedence over looping: bLoopScene counts only when no follow-up tag is
	// set.
	if (!FollowUpSceneTag.IsNone())
	{
		FireTriggerEvent(FollowUpSceneTag);
		INT Own = -1, FollowUp = -1;
		ULevel* L = OwningLevel;
		// Finds the places of this manager and of the follow-up, and stops once both are known.
		// With matching managers at 5 and 7 and this one at 9, the later match, 7, is kept.
		for (INT i = 2; L && i < L->Actors.Num && (Own < 0 || FollowUp < 0); i++)
		{
			AActor* A = L->Actors[i];
			if (!A || !A->IsA(ASceneManager::GetClassObject()))
				continue;
			if (A == this)
				Own = i;
			else if (A->Tag == FollowUpSceneTag)
				FollowUp = i;
		}
		// Only a follow-up listed before this manager is ticked here. Without a level both indices
		// stay -1, so L is not used.
		if (FollowUp >= 0 && FollowUp < Own)
			L->Actors[FollowUp]->Tick(TickType, DeltaSeconds);
	}
	else if (SceneFlags & bLoopScene)
		FireTriggerEvent(Tag);
	return 1;
}

// Takes the viewport out of cinematic mode without ending the scene: the scene flags stay and no
// event is sent.
DWORD ASceneManager::execStopBeforeLoad(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	ASceneManager* Self = (ASceneManager*)Context;
	Self->LastOrientation.OwnerSubAction = nullptr;
	if (UObject* Viewport = Self->CinematicViewport())
		ClientLink->ClearViewportCinematic(Viewport);
	return NR_NoValue;
}

DWORD ASceneManager::execMatineeCalcView(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RunViewCalculationNative<AActor>(Stack, [Context](AActor*& ViewActor, FVector& Location, FRotator& Rotation) {
		((ASceneManager*)Context)->CalcBoneView(ViewActor, Location, Rotation);
	});
	return NR_NoValue;
}

DWORD ASceneManager::execGetTotalSceneTime(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	// Summed from the actions instead of read from TotalSceneTime, so the answer is right before
	// the scene has begun.
	const FLOAT Total = ((ASceneManager*)Context)->ComputeTotalTime();
	if (Result)
		std::memcpy(Result, &Total, sizeof(Total));
	return NR_Written;
}
