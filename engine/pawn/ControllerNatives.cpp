// The script natives of the controller, its latent waits and their polls,
// and the actor natives that live with the controllers and pawns.
#include "core/base/CoreGlobals.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/ActorSoundPlay.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

// Answers script calls on controllers, pawns and actors, and runs the waits some of those calls
// start. A call reads its operands in order, closes the list with P_FINISH, and only then acts or
// returns early, so the script stream stays in step. A starting call such as execFinishRotation
// stores a latent number in the object's StateFrame; the poll registered under that number later
// clears it to 0 to let the script go on. LatentTime on the controller is shared between waits, so
// its meaning depends on which latent number is set.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// A noise made while the instigator is barely visible carries less.
	constexpr FLOAT HiddenNoiseScale = 0.3f;
	constexpr BYTE HiddenVisibility = 2;
	// How long after its last drawing an actor counts as seen.
	constexpr FLOAT SeenSeconds = 1.f;
	// The view test: the range grows with the actor's radius, and the
	// actor must lie within 60 degrees of the view axis, either way.
	constexpr FLOAT ViewRangeRadiusPad = 3.6f;
	// Multiplies into a squared distance, so no root is taken. With a collision radius of 21.4,
	// (21.4 + 3.6) * 100000 gives 2500000, a reach of about 1581 units.
	constexpr FLOAT ViewRangeScale = 100000.f;
	constexpr FLOAT ViewConeCosSquared = 0.25f;
	constexpr INT MaxChainLinks = 1 << 16;

	// May be null, for an object that has no state frame; callers test it before touching
	// LatentAction.
	FStateFrame* LatentFrame(UObject* Context) { return Context->StateFrame; }

	// Whether the player controller C can see Actor (a network server's
	// answer).
	bool PlayerViewSees(AActor* Actor, APlayerController* C)
	{
		AActor* Target = C->GetViewTarget();
		if (Target == Actor)
			return true;
		// The distance and the view axis are measured from ViewTarget itself when it is set; what
		// GetViewTarget answered is only the fallback.
		AActor* From = C->ViewTarget ? C->ViewTarget : Target;
		if (!From)
			return false;
		const FVector D = Actor->Location - From->Location;
		const FLOAT D2 = D.SizeSquared();
		if (!(D2 < (Actor->CollisionRadius + ViewRangeRadiusPad) * ViewRangeScale))
			return false;
		// A player looking from behind the target skips the cone test, but range and line of sight
		// still apply.
		if (!C->IsInBehindView())
		{
			const FVector X = (GlobalMath.UnitCoords / C->Rotation).XAxis.NormalOrZero();
			const FLOAT Along = X | D;
			// Both sides are squared, which saves a root and drops the sign of Along. At distance
			// 100 with Along 50, 2500 is not below 0.25 * 10000, so an actor exactly on the edge
			// of the cone still passes.
			if (Along * Along < ViewConeCosSquared * D2)
				return false;
		}
		return C->LineOfSightTo(Actor) != 0;
	}

	DWORD execPlayerCanSeeMe(UObject* Context, FFrame& Stack, void* Result)
	{
		P_FINISH;
		AActor* Self = (AActor*)Context;
		ALevelInfo* Info = Self->Level;
		// Standalone games and clients answer from the actor's own last drawn time; the other net
		// modes ask the player controllers instead. Without a level info the clock is taken as 0.
		if (!Info || Info->NetMode == ALevelInfo::NM_Standalone || Info->NetMode == ALevelInfo::NM_Client)
		{
			const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
			return PutBool(Result, Now - Self->LastRenderedTime < SeenSeconds);
		}
		INT Steps = 0;
		// One player who sees the actor is enough and ends the walk. Players beyond the link limit
		// are not asked, and the answer is then false.
		for (AController* C = Info->FirstController; C && Steps < MaxChainLinks; C = C->NextControllerLink, Steps++)
		{
			if (!(C->ActorFlags3 & AActor::bIsPlayerController))
				continue;
			if (APlayerController* Player = Cast<APlayerController>(C))
				if (PlayerViewSees(Self, Player))
					return PutBool(Result, true);
		}
		return PutBool(Result, false);
	}

	DWORD execMakeNoise(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Result;
		FLOAT Loudness = Stack.ReadFloatParm();
		P_FINISH;
		AActor* Self = (AActor*)Context;
		// A client drops the noise, but only after the operand has been read and the call closed.
		if (Self->Level && Self->Level->NetMode == ALevelInfo::NM_Client)
			return NR_NoValue;
		APawn* Instigator = Self->Instigator;
		if (!Instigator)
			return NR_NoValue;
		// The instigator's own scale counts only for noise from itself or from something it owns
		// directly, not for other actors it merely instigated.
		if (Self == Instigator || Self->Owner == Instigator)
			Loudness *= Instigator->NoiseScale;
		// Stacks with the scale above: loudness 1 with a NoiseScale of 0.5 and a visibility of 1
		// is broadcast as 0.15.
		if (Instigator->VisibilityLevel < HiddenVisibility)
			Loudness *= HiddenNoiseScale;
		Self->BroadcastNoise(Loudness);
		return NR_NoValue;
	}

	DWORD execSetTickRateActor(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Result;
		const INT Rate = Stack.ReadIntParm();
		P_FINISH;
		AActor* Self = (AActor*)Context;
		// Only the low four bits take the rate; the high four keep what they held. A stored 0x35
		// with Rate 18 (0x12) becomes 0x32, so rates above 15 wrap.
		Self->InterlacedTick = (BYTE)((Self->InterlacedTick & 0xf0) | (Rate & 0x0f));
		return NR_NoValue;
	}

	// The row of nulls at the end closes the table and must stay last; new rows go before it.
	FNativeRow ControllerNatives[] = {
		{"intAControllerexecJogFatigue", &AController::execJogFatigue, nullptr},
		{"intAControllerexecSameTeamAs", &AController::execSameTeamAs, nullptr},
		{"intAControllerexecIsFacingFocus", &AController::execIsFacingFocus, nullptr},
		{"intAControllerexecStopWaiting", &AController::execStopWaiting, nullptr},
		{"intAControllerexecInLatentExecution", &AController::execInLatentExecution, nullptr},
		{"intAControllerexecAddController", &AController::execAddController, nullptr},
		{"intAControllerexecRemoveController", &AController::execRemoveController, nullptr},
		{"intAControllerexecWaitForLanding", &AController::execWaitForLanding, nullptr},
		{"intAControllerexecFinishRotation", &AController::execFinishRotation, nullptr},
		{"intAControllerexecEndClimbLadder", &AController::execEndClimbLadder, nullptr},
		{"intAPawnexecCheckEncroachment", &APawn::execCheckEncroachment, nullptr},
		{"intAActorexecPlayerCanSeeMe", &execPlayerCanSeeMe, nullptr},
		{"intAActorexecMakeNoise", &execMakeNoise, nullptr},
		{"intAActorexecSetTickRateActor", &execSetTickRateActor, nullptr},
		// The actor's play natives and the player's native hearing.
		{"intAActorexecPlaySound", &execPlaySound, nullptr},
		{"intAActorexecPlayOwnedSound", &execPlayOwnedSound, nullptr},
		{"intAActorexecPlaySoundCue", &execPlaySoundCue, nullptr},
		{"intAActorexecPlayOwnedSoundCue", &execPlayOwnedSoundCue, nullptr},
		{"intAActorexecDemoPlaySound", &execDemoPlaySound, nullptr},
		{"intAPlayerControllerexecClientHearSound", &APlayerController::execClientHearSound, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindControllerNative(const TCHAR* Name)
{
	return FindNativeRow(ControllerNatives, Name);
}

void AController::RegisterLatentPolls()
{
	// Each number must match the one the starting call puts in LatentAction, or the wait would get
	// the wrong poll or none. The two move polls are started by execMoveTo and execMoveToward.
	RegisterNative(LATENT_WaitForLanding, &ClassBoundNative<&AController::WaitForLandingPoll, &AController::GetClassObject>);
	RegisterNative(LATENT_MoveTo, &ClassBoundNative<&AController::MoveToPoll, &AController::GetClassObject>);
	RegisterNative(LATENT_MoveToward, &ClassBoundNative<&AController::MoveTowardPoll, &AController::GetClassObject>);
	RegisterNative(LATENT_FinishRotation, &ClassBoundNative<&AController::FinishRotationPoll, &AController::GetClassObject>);
	RegisterNative(LATENT_WaitToSeeEnemy, &ClassBoundNative<&AAIController::WaitToSeeEnemyPoll, &AAIController::GetClassObject>);
}

DWORD AController::FinishRotationPoll(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	AController* Self = (AController*)Context;
	FStateFrame* Frame = LatentFrame(Context);
	// Losing the pawn ends the wait too, since without one there is no rotation left to finish.
	if (Frame && (!Self->Pawn || Self->IsPawnFacingDesired()))
		Frame->LatentAction = 0;
	return NR_NoValue;
}

DWORD AController::WaitForLandingPoll(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	AController* Self = (AController*)Context;
	FStateFrame* Frame = LatentFrame(Context);
	// Any physics other than falling counts as landed. Without a pawn this test fails, so the wait
	// and its countdown go on.
	if (Self->Pawn && Self->Pawn->Physics != PM_Falling)
	{
		if (Frame)
			Frame->LatentAction = 0;
		return NR_NoValue;
	}
	// For a poll, Result is an input: it points to the tick's seconds rather than to a place for
	// an answer. Null counts as no time passed.
	const FLOAT DeltaSeconds = Result ? *(const FLOAT*)Result : 0.f;
	Self->LatentTime -= DeltaSeconds;
	// The wait does not end by itself: script hears of the long fall
	// every tick until it does something about it.
	if (Self->LatentTime < 0.f)
		Self->SendEvent(FName("LongFall"), nullptr);
	return NR_NoValue;
}

DWORD AController::execJogFatigue(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT Amount = Stack.ReadFloatParm();
	P_FINISH;
	((AController*)Context)->AddFatigue(Amount);
	return NR_NoValue;
}

DWORD AController::execSameTeamAs(UObject* Context, FFrame& Stack, void* Result)
{
	AController* Other = Cast<AController>(Stack.ReadObjectParm());
	P_FINISH;
	// An operand that is not a controller reaches IsSameTeam as null.
	return PutBool(Result, ((AController*)Context)->IsSameTeam(Other) != 0);
}

DWORD AController::execIsFacingFocus(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutBool(Result, ((AController*)Context)->IsPawnFacingDesired());
}

DWORD AController::execStopWaiting(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	FStateFrame* Frame = LatentFrame(Context);
	// Limited to Sleep because LatentTime is shared: a negative value during WaitForLanding would
	// make its poll send LongFall early.
	if (Frame && Frame->LatentAction == LATENT_Sleep)
		((AController*)Context)->LatentTime = -1.f;
	return NR_NoValue;
}

DWORD AController::execInLatentExecution(UObject* Context, FFrame& Stack, void* Result)
{
	const INT Number = Stack.ReadIntParm();
	P_FINISH;
	FStateFrame* Frame = LatentFrame(Context);
	return PutBool(Result, Frame && Frame->LatentAction == Number);
}

DWORD AController::execAddController(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((AController*)Context)->AddController();
	return NR_NoValue;
}

DWORD AController::execRemoveController(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((AController*)Context)->RemoveController();
	return NR_NoValue;
}

DWORD AController::execWaitForLanding(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	AController* Self = (AController*)Context;
	// Restarts the countdown to LongFall on each call, and must be set before the poll first
	// subtracts from it.
	Self->LatentTime = LandingWaitSeconds;
	FStateFrame* Frame = LatentFrame(Context);
	// A pawn that is not falling leaves LatentAction alone, so the script does not wait.
	if (Frame && Self->Pawn && Self->Pawn->Physics == PM_Falling)
		Frame->LatentAction = LATENT_WaitForLanding;
	return NR_NoValue;
}

DWORD AController::execFinishRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	// Set without looking at the pawn; if it already faces the right way, or there is none, the
	// first poll ends the wait.
	if (FStateFrame* Frame = LatentFrame(Context))
		Frame->LatentAction = LATENT_FinishRotation;
	return NR_NoValue;
}

DWORD AController::execEndClimbLadder(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	// The offline build has no ladders.
	if (!IsOfflineBuild())
		((AController*)Context)->EndClimbLadder();
	return NR_NoValue;
}

DWORD APawn::execCheckEncroachment(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector TestLocation = ReadVectorParm(Stack);
	const FRotator TestRotation = ReadRotatorParm(Stack);
	P_FINISH;
	APawn* Self = (APawn*)Context;
	// A pawn outside a level answers false, as if nothing were encroached.
	return PutBool(Result, Self->OwningLevel && Self->OwningLevel->CheckEncroachment(Self, TestLocation, TestRotation, false));
}
