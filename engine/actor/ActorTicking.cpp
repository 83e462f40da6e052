#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "core/script/Script.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"
#include "platform/ImageSection.h"

#include <cmath>

namespace
{
	// Network roles the tick tells apart.
	constexpr BYTE ROLE_DumbProxy = 2;
	constexpr BYTE ROLE_AutonomousProxy = 3;
	// Seconds off screen after which an actor flagged to skip unseen ticks
	// stops ticking; the life span that counts as run out.
	constexpr FLOAT UNSEEN_SECONDS = 5.f;
	constexpr FLOAT LIFETIME_END = 0.0001f;

	// The modes without a physics step of their own, which always run the
	// authoritative tick.
	bool IsAlwaysAuthoritativePhysics(BYTE Physics)
	{
		return Physics == 13 || Physics == 15 || Physics == 16;
	}

	// Keeps a remote player's actor moving when its client stops sending
	// moves: past half the move interval, the elapsed time is simulated.
	void CatchUpRemoteMoves(AActor* Actor, AActor* Controller)
	{
		if (Controller->IsLocalPlayerController() || !Actor->Level)
			return;
		FLOAT ServerMoveTime = 0.f, MaxMoveInterval = 0.f;
		if (!PawnLink->GetServerMoveTiming(Controller, ServerMoveTime, MaxMoveInterval) || ServerMoveTime == 0.f)
			return;
		const FLOAT Now = Actor->Level->TimeSeconds;
		const FLOAT Elapsed = Now - ServerMoveTime;
		if (Elapsed <= 0.5f * MaxMoveInterval)
			return;
		const FVector& V = Actor->Velocity;
		if (V.X != 0.f || V.Y != 0.f || V.Z != 0.f)
			Actor->PerformPhysics(Elapsed);
		PawnLink->SetServerMoveTime(Controller, Now);
	}

	// The periods that get phases: 2 to 15 (a nibble).
	constexpr INT FIRST_INTERLACE_PERIOD = 2;
	constexpr INT INTERLACE_PERIODS = 14;

	// How many actors of each tick period have been dealt a phase (entry
	// N - 2 for period N), and how many actors that choose their own tick
	// frames (bCustomInterlace) have each of the two phases they use;
	// emptied when the level deals the phases anew.
	ENGINE_IMAGE_DATA INT InterlacePhaseCounters[INTERLACE_PERIODS];
	ENGINE_IMAGE_DATA INT CustomInterlacePhaseCounts[2];
}

INT& AActor::InterlacePhaseCounter(INT Period)
{
	return InterlacePhaseCounters[Period - FIRST_INTERLACE_PERIOD];
}

INT& AActor::CustomInterlacePhaseCount(INT Phase)
{
	return CustomInterlacePhaseCounts[Phase & 1];
}

void AActor::ResetInterlacePhaseCounters()
{
	for (INT& Count : InterlacePhaseCounters)
		Count = 0;
	CustomInterlacePhaseCounts[0] = CustomInterlacePhaseCounts[1] = 0;
}

void AActor::MarkTicked()
{
	const bool Parity = OwningLevel && (OwningLevel->TickParity & 1);
	ActorFlags2 = Parity ? (ActorFlags2 | bTickedParity) : (ActorFlags2 & ~bTickedParity);
}

bool AActor::IsSkippedUnseen() const
{
	if (!(ActorFlags2 & bSkipTickWhenUnseen) || (Physics != PHYS_None && Physics != PHYS_Rotating))
		return false;
	if (!OwningLevel || !Level || Level->NetMode != ALevelInfo::NM_Standalone)
		return false;
	return OwningLevel->TimeSeconds - LastRenderedTime > UNSEEN_SECONDS;
}

bool AActor::IsLocalPlayerController()
{
	return (ActorFlags3 & bIsPlayerController) && ClientLink->IsViewport(PawnLink->GetPlayer(this));
}

void AActor::SendTickEvent(FLOAT DeltaSeconds)
{
	struct
	{
		FLOAT DeltaTime;
	} Parms = {DeltaSeconds};
	SendEvent(NAME_Tick, &Parms);
}

UBOOL AActor::Tick(INT TickType, FLOAT DeltaSeconds)
{
	(void)TickType;
	MarkTicked();
	if (IsSkippedUnseen())
		return 1;
	AdvanceAnimation(DeltaSeconds);
	if (RemoteRole != ROLE_AutonomousProxy)
	{
		if (Role >= ROLE_AutonomousProxy)
			TickAuthoritative(DeltaSeconds);
		else if (Role == ROLE_DumbProxy)
			TickSimulated(DeltaSeconds);
		else if (!(ActorFlags2 & bDeleted) && (Physics == PHYS_Falling || Physics == PHYS_Rotating))
			PerformPhysics(DeltaSeconds);
	}
	else
	{
		// A remote player drives this actor; the server runs what it can.
		AActor* Top = GetOwnerChainTop();
		const bool IsPlayer = (Top->ActorFlags3 & bIsPlayerController) != 0;
		if ((IsPlayer && Top->IsLocalPlayerController()) || IsAlwaysAuthoritativePhysics(Physics))
			TickAuthoritative(DeltaSeconds);
		else
		{
			SendTickEvent(DeltaSeconds);
			if (StateFrame)
				RunStateCode(DeltaSeconds);
			if (TimerInterval > 0.f)
				UpdateTimer(DeltaSeconds);
			if (!(ActorFlags2 & bDeleted) && Physics != PHYS_None && IsPlayer)
				CatchUpRemoteMoves(this, Top);
		}
	}
	if (!(ActorFlags2 & bDeleted) && (ActorFlags1 & bIsPawn))
		TickAfterPhysics(DeltaSeconds);
	return 1;
}

UBOOL AActor::TickAuthoritative(FLOAT DeltaSeconds)
{
	SendTickEvent(DeltaSeconds);
	if (StateFrame)
		RunStateCode(DeltaSeconds);
	if (TimerInterval > 0.f)
		UpdateTimer(DeltaSeconds);
	TickLifetime(DeltaSeconds);
	if (!(ActorFlags2 & bDeleted) && Physics != PHYS_None && Role != ROLE_AutonomousProxy)
		PerformPhysics(DeltaSeconds);
	return 1;
}

void AActor::UpdateTimer(FLOAT DeltaSeconds)
{
	// A stopped timer (or a broken interval) never fires.
	if (!(TimerInterval > 0.f))
		return;
	TimerCounter += DeltaSeconds;
	if (TimerCounter < TimerInterval)
		return;
	// The remainder carries over; missed periods fire one event.
	TimerCounter -= floorf(TimerCounter / TimerInterval) * TimerInterval;
	if (!(ActorFlags2 & bLoopTimer))
		TimerInterval = 0.f;
	SendEvent(NAME_Timer, nullptr);
}

void AActor::TickLifetime(FLOAT DeltaSeconds)
{
	if (RemainingLifetime == 0.f)
		return;
	RemainingLifetime -= DeltaSeconds;
	if (RemainingLifetime <= LIFETIME_END && OwningLevel)
		OwningLevel->DestroyActor(this, 0);
}

UBOOL AActor::IsOwnerUpdated()
{
	if (!Owner || !OwningLevel || ((Owner->ActorFlags2 & bTickedParity) != 0) == ((OwningLevel->TickParity & 1) != 0))
		return 1;
	OwningLevel->DeferTick(this);
	return 0;
}

namespace
{
	// The state code's watch between statements: it stops once the actor is
	// being destroyed, and after the last state change a tick allows.
	class FActorStateCodeGate : public FStateCodeGate
	{
	public:
		FActorStateCodeGate(AActor* InActor, UState* InState) : Actor(InActor),
																State(InState) {}
		bool ContinueAfterStatement(UObject* Object) override
		{
			(void)Object;
			if (Actor->ActorFlags2 & AActor::bDeleted)
				return false;
			UState* Now = Actor->StateFrame ? Actor->StateFrame->StateNode : nullptr;
			if (Now != State)
			{
				State = Now;
				if (++Changes >= AActor::MaxStateChangesPerTick)
					return false;
			}
			return true;
		}

	private:
		AActor* Actor;
		UState* State;
		INT Changes = 0;
	};
}

void AActor::RunStateCode(FLOAT DeltaSeconds)
{
	FStateFrame* Frame = StateFrame;
	if (!Frame || !Frame->Code || IsPendingDelete())
		return;
	// A proxy runs only the code of simulated states.
	if (Role < ROLE_Authority && !(Frame->StateNode && (Frame->StateNode->StateFlags & SF_Simulated)))
		return;
	UState* State = Frame->StateNode;
	// A latent action's poll gets the step in its result and ends the wait
	// by clearing the frame's action.
	if (Frame->LatentAction > 0 && Frame->LatentAction < NATIVE_TABLE_SIZE)
	{
		FLOAT Step = DeltaSeconds;
		NativeTable[Frame->LatentAction](this, *Frame, &Step);
	}
	else
	{
		Frame->LatentAction = 0;
	}
	if (ActorFlags2 & bDeleted)
		return;
	FActorStateCodeGate Gate(this, State);
	ExecuteStateCode(this, &Gate);
}

void AActor::ConfigureInterlacedTick()
{
	const INT Period = InterlacedTick & 0x0f;
	if (Period < FIRST_INTERLACE_PERIOD)
		return;
	INT& Count = InterlacePhaseCounters[Period - FIRST_INTERLACE_PERIOD];
	InterlacedTick = (BYTE)(Period | ((Count % Period) << 4));
	if (!(InterlacedTickFlags & bInterlacedPhaseSet))
		Count++;
	InterlacedTickFlags |= bInterlacedPhaseSet;
}

void AActor::ConfigureInterlacedTickInPhaseWith(AActor* Leader)
{
	const INT Period = InterlacedTick & 0x0f;
	if (Period < FIRST_INTERLACE_PERIOD)
		return;
	INT& Count = InterlacePhaseCounters[Period - FIRST_INTERLACE_PERIOD];
	INT Phase = Count % Period;
	if (Leader && Leader != this && (Leader->InterlacedTick & 0x0f) > 1)
	{
		if (!(Leader->InterlacedTickFlags & bInterlacedPhaseSet))
			Leader->ConfigureInterlacedTick();
		Phase = (Leader->InterlacedTick >> 4) % Period;
	}
	InterlacedTick = (BYTE)(Period | (Phase << 4));
	if (!(InterlacedTickFlags & bInterlacedPhaseSet))
		Count++;
	InterlacedTickFlags |= bInterlacedPhaseSet;
}

UBOOL AActor::IsInterlacedTickFrame(INT Frame, FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	const INT Period = InterlacedTick & 0x0f;
	if (Period < FIRST_INTERLACE_PERIOD)
		return 1;
	// Online, a network game ticks everything every frame.
	if (!IsOfflineBuild() && Level && Level->NetMode != ALevelInfo::NM_Standalone)
		return 1;
	// The frame counter is taken as unsigned, so that its wrap keeps the
	// phases in turn.
	return (DWORD)Frame % (DWORD)Period == (DWORD)(InterlacedTick >> 4);
}
