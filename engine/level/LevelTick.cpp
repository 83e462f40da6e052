// The level's frame: clocks, the actor pass (interlaced, or the paused
// pass), the timer queue, the deferred ticks and the clean-up of destroyed
// actors.
#include "core/object/CoreStartup.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/PawnLink.h"
#include "platform/ImageSection.h"

#include <algorithm>

ENGINE_IMAGE_DATA INT EngineFrameCounter = 0;
ENGINE_IMAGE_DATA UBOOL IgnoreTimeDilation = 0;

namespace
{
	// Every actor tick gets a step within these bounds.
	constexpr FLOAT MIN_TICK_STEP = 0.0005f;
	constexpr FLOAT MAX_TICK_STEP = 0.4f;
	// The route search's budget, renewed every frame.
	constexpr FLOAT PATH_SEARCH_BUDGET = 5.f;

	// The clamped step; a step that is no number gets the smallest.
	FLOAT ClampTickStep(FLOAT DeltaSeconds)
	{
		if (!(DeltaSeconds >= MIN_TICK_STEP))
			return MIN_TICK_STEP;
		return DeltaSeconds > MAX_TICK_STEP ? MAX_TICK_STEP : DeltaSeconds;
	}

	bool HasTicked(const AActor* Actor, DWORD Parity)
	{
		return ((Actor->ActorFlags2 & AActor::bTickedParity) != 0) == ((Parity & 1) != 0);
	}

	// Whether an interlaced actor ticks in this frame.
	bool IsTickFrame(AActor* Actor, FLOAT DeltaSeconds)
	{
		const DWORD Period = Actor->InterlacedTick & 0x0f;
		if (Period < 2)
			return true;
		if (Actor->ActorFlags1 & (AActor::bIsAIController | AActor::bCustomInterlace))
			return Actor->IsInterlacedTickFrame(EngineFrameCounter, DeltaSeconds) != 0;
		return (DWORD)EngineFrameCounter % Period == (DWORD)(Actor->InterlacedTick >> 4);
	}

	void ClearSkippedFrames(AActor* Actor)
	{
		Actor->InterlacedTickFlags &= AActor::bInterlacedPhaseSet;
	}

	void CountSkippedFrame(AActor* Actor)
	{
		const BYTE Flags = Actor->InterlacedTickFlags;
		Actor->InterlacedTickFlags = (BYTE)((Flags & AActor::bInterlacedPhaseSet) | ((Flags + 1) & AActor::SkippedFramesMask));
	}

	// Sets every input float of the controller's class chain to 0, so that
	// no input axis keeps its value across paused frames.
	void ClearInputProperties(AActor* Controller)
	{
		UClass* Class = Controller->Class;
		for (UProperty* P = Class ? Class->PropertyList : nullptr; P; P = P->NextLinked)
		{
			if (!(P->PropFlags & PF_Input) || !P->IsA(UFloatProperty::GetClassObject()))
				continue;
			const INT Bytes = (INT)sizeof(FLOAT) * P->ArrayCount;
			if (P->Offset < 0 || P->Offset + Bytes > Class->DataSize)
				continue;
			FLOAT* Value = (FLOAT*)((BYTE*)Controller + P->Offset);
			for (INT i = 0; i < P->ArrayCount; i++)
				Value[i] = 0.f;
		}
	}

	// Timer queue order: largest TimerCounter first, null entries last.
	bool TimerRunsAhead(const AActor* A, const AActor* B)
	{
		if (!A || !B)
			return A && !B;
		return A->TimerCounter > B->TimerCounter;
	}
}

FMemStack& GetFrameMem()
{
	return CoreStartupState.FrameMemStack;
}

UBOOL ULevel::IsPausedByPauser()
{
	ALevelInfo* Info = GetLevelInfo();
	return Info && Info->Pauser && TimeSeconds >= Info->PauseStartTime;
}

UBOOL ULevel::IsPausedByOracle()
{
	ALevelInfo* Info = GetLevelInfo();
	return Info && Info->OraclePauser;
}

void ULevel::DeferTick(AActor* Actor)
{
	FTickLink* Link = (FTickLink*)GetFrameMem().PushBytes((INT)sizeof(FTickLink), 16);
	if (!Link)
		return;
	Link->Actor = Actor;
	Link->Next = DeferredTicks;
	DeferredTicks = Link;
}

namespace
{
	// The deferred pass: sweeps over the deferred links (most recent
	// first) while the previous sweep ticked something. Links made during
	// a sweep go into the next one.
	void TickDeferred(ULevel* Level, INT TickType, FLOAT DeltaSeconds, INT Ticked)
	{
		while (Level->DeferredTicks && Ticked > 0)
		{
			FTickLink* List = Level->DeferredTicks;
			Level->DeferredTicks = nullptr;
			Ticked = 0;
			for (FTickLink* Link = List; Link; Link = Link->Next)
			{
				AActor* Actor = Link->Actor;
				if (!Actor || HasTicked(Actor, Level->TickParity) || (Actor->ActorFlags2 & AActor::bDeleted))
					continue;
				if (Actor->Tick(TickType, DeltaSeconds))
				{
					Ticked++;
					ClearSkippedFrames(Actor);
				}
			}
		}
	}

	// The normal actor pass over the dynamic actors, then the frame's
	// bookkeeping and the deferred ticks.
	void TickActors(ULevel* Level, ALevelInfo* Info, INT TickType, FLOAT DeltaSeconds)
	{
		Level->DeferredTicks = nullptr;
		if (Info)
			Info->EmitterCount = 0;
		INT Ticked = 1;
		// The count is read again at every step: actors spawned by a tick
		// tick in this frame.
		for (INT i = std::max(Level->FirstDynamicActor, 0); i < Level->Actors.Num; i++)
		{
			AActor* Actor = Level->Actors[i];
			if (!Actor || (Actor->ActorFlags2 & AActor::bDeleted))
				continue;
			if (IsTickFrame(Actor, DeltaSeconds))
			{
				// An interlaced actor gets the time of the frames it missed.
				const INT Skipped = Actor->InterlacedTickFlags & AActor::SkippedFramesMask;
				if (Actor->Tick(TickType, DeltaSeconds * (FLOAT)(1 + Skipped)))
				{
					Ticked++;
					ClearSkippedFrames(Actor);
				}
			}
			else
			{
				CountSkippedFrame(Actor);
				Actor->MarkTicked();
			}
		}
		if (Info)
			Info->EmitterCountLast = Info->EmitterCount;

		Level->TimerFiredCount = 0;
		Level->TimerQueuedCount = 0;
		TArray<AActor*>& Queue = Level->TimerQueue;
		for (INT i = Queue.Num - 1; i >= 0; i--)
			if (Queue[i] && (Queue[i]->ActorFlags2 & AActor::bDeleted))
				Queue.Remove(i);
		if (Queue.Num > 1)
			std::stable_sort(&Queue[0], &Queue[0] + Queue.Num, TimerRunsAhead);

		PawnLink->UpdateSightChecks(Info, DeltaSeconds);
		if (Info)
			Info->PathSearchBudget = PATH_SEARCH_BUDGET;
		TickDeferred(Level, TickType, DeltaSeconds, Ticked);
	}

	// While paused only a local player's input is read and actors marked
	// bAlwaysTick tick; the rest are passed over.
	void TickPaused(ULevel* Level, ALevelInfo* Info, INT TickType, FLOAT DeltaSeconds)
	{
		Level->DeferredTicks = nullptr;
		INT Ticked = 0;
		for (INT i = std::max(Level->FirstDynamicActor, 0); i < Level->Actors.Num; i++)
		{
			AActor* Actor = Level->Actors[i];
			if (!Actor)
				continue;
			if ((Actor->ActorFlags3 & AActor::bIsPlayerController) && Info && Info->Pauser)
			{
				UObject* Player = PawnLink->GetPlayer(Actor);
				if (ClientLink->IsViewport(Player))
				{
					ClientLink->ReadViewportInput(Player, DeltaSeconds);
					PawnLink->ProcessPausedInput(Actor, DeltaSeconds);
					ClearInputProperties(Actor);
					Actor->MarkTicked();
					continue;
				}
			}
			if ((Actor->ActorFlags3 & AActor::bAlwaysTick) && !(Actor->ActorFlags2 & AActor::bDeleted))
				Ticked += Actor->Tick(TickType, DeltaSeconds) ? 1 : 0;
			else
				Actor->MarkTicked();
		}
		TickDeferred(Level, TickType, DeltaSeconds, Ticked);
	}
}

void ULevel::Tick(INT TickType, FLOAT DeltaSeconds)
{
	FMemMark FrameMark(GetFrameMem());
	FMemMark ScratchMark(GetScratchMem());
	BeforeScriptCall();
	InTick = 1;
	// Online: the demo driver's frame clock (playback replaces the step
	// with the recorded one) and what it read; then the net driver hands
	// out what it received, and a client checks its server connection.
	const bool Online = !IsOfflineBuild();
	bool RecordDemoFrame = false;
	if (Online && DemoRecDriver)
	{
		RecordDemoFrame = NetDriverLink->UpdateDemoTime(DemoRecDriver, DeltaSeconds);
		NetDriverLink->TickDispatch(DemoRecDriver, DeltaSeconds);
		if (DemoRecDriver && NetDriverLink->HasServerConnection(DemoRecDriver))
			DemoPlaybackStep(DeltaSeconds);
	}
	if (Online && NetDriver)
	{
		NetDriverLink->TickDispatch(NetDriver, DeltaSeconds);
		if (NetDriver && NetDriverLink->HasServerConnection(NetDriver))
			ClientNetStep(DeltaSeconds);
	}
	if (Online)
		CheckConnectionFailures();
	if (Hash)
		Hash->Tick();

	ALevelInfo* Info = GetLevelInfo();
	if (Info)
	{
		Info->UndilatedTime += DeltaSeconds;
		if (!IgnoreTimeDilation)
			DeltaSeconds *= Info->TimeDilation;
	}
	if (!IsPaused())
		TimeSeconds += DeltaSeconds;
	if (Info)
	{
		Info->TimeSeconds = TimeSeconds;
		StoreDateAndTime(Info);
		if (Info->LevelFlags & ALevelInfo::bPlayerTicksOnly)
			TickType = 1;
	}
	// The clocks took the step as it came; actors get it clamped.
	DeltaSeconds = ClampTickStep(DeltaSeconds);

	const bool Paused = IsPaused() != 0;
	if (TickType != 0 && !Paused)
		TickActors(this, Info, TickType, DeltaSeconds);
	else if (Paused)
		TickPaused(this, Info, TickType, DeltaSeconds);
	ClientLink->TickInteractionMaster(DeltaSeconds);

	// Online: a server replicates to its clients; what is queued goes.
	if (Online && NetDriver)
	{
		if (!NetDriverLink->HasServerConnection(NetDriver))
			ServerNetStep(DeltaSeconds);
		if (NetDriver)
			NetDriverLink->TickFlush(NetDriver);
	}
	// Online: a recording demo records this frame when its clock says so.
	if (Online && DemoRecDriver)
	{
		if (RecordDemoFrame && !NetDriverLink->HasServerConnection(DemoRecDriver))
			DemoRecordStep(DeltaSeconds);
		if (DemoRecDriver)
			NetDriverLink->TickFlush(DemoRecDriver);
	}

	TickParity ^= 1;
	InTick = 0;
	// No link outlives the frame memory it came from.
	DeferredTicks = nullptr;
	ScratchMark.Pop();
	FrameMark.Pop();
	CleanupDestroyed(0);
}
