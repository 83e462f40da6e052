// The level's frame: clocks and the clamped step, the order of the actors'
// events with timers and interlaced phases, the paused pass, owner-first
// deferral and state code waiting on a latent action. Script handlers of
// test classes record what reaches them.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// An actor that waits for its owner to tick first.
class AOwnerFirstTickActor : public AActor
{
	DECLARE_CLASS(AOwnerFirstTickActor, AActor, UObject)
public:
	AOwnerFirstTickActor() {}
	// Returning 0 tells the level that the actor did not tick. It is then put off and tried again
	// after the others, and stays unmarked until a try succeeds.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override
	{
		if (!IsOwnerUpdated())
			return 0;
		return AActor::Tick(TickType, DeltaSeconds);
	}
};
IMPLEMENT_CLASS(AOwnerFirstTickActor, "EngineTest", "OwnerFirstTickActor", 0)

namespace
{
	// RecordTick(name Event, float Value): appends "Self Event Value;"
	// ("Self Event;" for a value of -1).
	constexpr INT NATIVE_RecordTick = 3111;
	// WaitTicks(): a latent action ended by its poll on the second poll.
	constexpr INT NATIVE_WaitTicks = 3112;
	// No script code calls this one. execWaitTicks stores its number as the latent action, and the
	// tick calls it from there.
	constexpr INT NATIVE_WaitPoll = 3113;
	std::string TickLog;
	// One counter for all actors, so only one may be waiting at a time.
	INT PollsLeft = 0;
	// The actor whose next "Tick" spawns an actor of SpawnClass named
	// SpawnName.
	AActor* SpawnsOnTick = nullptr;
	UClass* SpawnClass = nullptr;
	const TCHAR* SpawnName = nullptr;

	// A step is printed with %g, which rounds to six digits: 0.1f is written as "0.1" and the
	// expected strings can use plain numbers. A value of -1 stands for none and is left out.
	DWORD execRecordTick(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		const FLOAT Value = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		TickLog += std::string(Self->GetName()) + " " + Event.ToText();
		if (Value != -1.f)
		{
			char Text[32];
			snprintf(Text, sizeof(Text), " %g", Value);
			TickLog += Text;
		}
		TickLog += ";";
		if (Self == SpawnsOnTick && Event == FName(NAME_Tick))
		{
			// Cleared before the spawn, so that it happens once even if the spawner ticks again in
			// a later frame.
			SpawnsOnTick = nullptr;
			AActor* Spawner = (AActor*)Self;
			EXPECT_NE(Spawner->OwningLevel->SpawnActor(SpawnClass, FName(SpawnName), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1), nullptr);
		}
		return NR_NoValue;
	}

	// Setting the latent action makes the state code stop after this call. The polls begin with
	// the next tick, not in the same one.
	DWORD execWaitTicks(UObject* Self, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		Self->StateFrame->LatentAction = NATIVE_WaitPoll;
		PollsLeft = 2;
		return NR_NoValue;
	}

	// For a poll, Result points at the step of the frame and is read, not written. Clearing the
	// latent action on the second poll lets the state code go on in that same tick.
	DWORD execWaitPoll(UObject* Self, FFrame&, void* Result)
	{
		char Text[48];
		snprintf(Text, sizeof(Text), "%s Poll %g;", Self->GetName(), *(FLOAT*)Result);
		TickLog += Text;
		if (--PollsLeft <= 0)
			Self->StateFrame->LatentAction = 0;
		return NR_NoValue;
	}

	// A local player's controller and its viewport.
	struct FTickClient : public FClientLink
	{
		UObject* Viewport = nullptr;
		INT InputReads = 0;
		INT MasterTicks = 0;
		// The null check matters: while no viewport is set, a missing player would otherwise equal
		// it and count as one.
		bool IsViewport(UObject* Player) override { return Player && Player == Viewport; }
		void ReadViewportInput(UObject*, FLOAT) override { InputReads++; }
		void TickInteractionMaster(FLOAT) override { MasterTicks++; }
	};
	struct FTickPawns : public FPawnLink
	{
		AActor* LocalController = nullptr;
		UObject* Viewport = nullptr;
		INT InputsProcessed = 0;
		UObject* GetPlayer(AActor* Controller) override { return Controller == LocalController ? Viewport : nullptr; }
		void ProcessPausedInput(AActor*, FLOAT) override { InputsProcessed++; }
	};

	// Builds the level by hand without spawning anything, so no begin-play events run and each
	// test controls the fields of its actors. SetUp therefore fills in what a spawn would: the
	// info's own level, its owning level and its place at index 0.
	struct LevelTickFixture : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UClass* Recorder = nullptr;
		UClass* OwnerFirst = nullptr;
		UClass* Controller = nullptr;
		UFloatProperty* InputAxis = nullptr;
		UFloatProperty* PlainValue = nullptr;
		FTickClient Client;
		FTickPawns Pawns;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			AOwnerFirstTickActor::GetClassObject();
			RegisterNative(NATIVE_RecordTick, &execRecordTick);
			RegisterNative(NATIVE_WaitTicks, &execWaitTicks);
			RegisterNative(NATIVE_WaitPoll, &execWaitPoll);
			ScriptingEnabled = 1;
			TickLog.clear();
			SpawnsOnTick = nullptr;
			// The frame counter and the dilation switch are globals that tests change, so they
			// start from known values here.
			EngineFrameCounter = 0;
			IgnoreTimeDilation = 0;
			Map = UObject::CreatePackage(nullptr, "TickMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			Info->Level = Info;
			Info->OwningLevel = Level;
			Info->TimeDilation = 1.f;
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			Level->Actors.AddItem(Info);
			Level->FirstDynamicActor = 1;

			Recorder = MakeRecorderClass("TickRecorder", AActor::GetClassObject());
			OwnerFirst = MakeRecorderClass("OwnerFirstRecorder", AOwnerFirstTickActor::GetClassObject());
			Controller = MakeScriptClass(Map, "TickController", AActor::GetClassObject());
			AddTickHandlers(Controller);
			// Two floats that differ only in PF_Input. The paused pass may reset the first and
			// must leave the second.
			InputAxis = AddProperty<UFloatProperty>(Controller, "aForward", PF_Input);
			PlainValue = AddProperty<UFloatProperty>(Controller, "Plain");
			FinishScriptClass(Controller);
			SetClientLink(&Client);
			SetPawnLink(&Pawns);
		}
		void TearDown() override
		{
			SetClientLink(nullptr);
			SetPawnLink(nullptr);
			ScriptingEnabled = 0;
			StopPackageSystem();
		}
		// Handlers of "Tick" (recording the step) and "Timer".
		static void AddTickHandlers(UClass* Class)
		{
			UFunction* Tick = MakeFunction(Class, "Tick");
			UFloatProperty* Delta = AddParm<UFloatProperty>(Tick, "DeltaTime");
			FScriptAssembler TickCode;
			TickCode.Native(NATIVE_RecordTick).NameConst("Tick").Local(Delta).EndParms();
			TickCode.ReturnNothing().Byte(0x53);
			LinkFunction(Tick);
			TickCode.InstallInto(Tick);
			UFunction* Timer = MakeFunction(Class, "Timer");
			FScriptAssembler TimerCode;
			// The -1 keeps a value out of the log, so a timer shows as "A Timer;".
			TimerCode.Native(NATIVE_RecordTick).NameConst("Timer").FloatConst(-1.f).EndParms();
			TimerCode.ReturnNothing().Byte(0x53);
			LinkFunction(Timer);
			TimerCode.InstallInto(Timer);
		}
		UClass* MakeRecorderClass(const TCHAR* Name, UClass* Super)
		{
			UClass* Class = MakeScriptClass(Map, Name, Super);
			AddTickHandlers(Class);
			// State "Waiting": records "Begin", waits two polls, records
			// "After" and stops.
			UState* Waiting = MakeState(Class, "Waiting");
			// With all bits set the state holds back no probe event, so the class's Tick handler
			// still runs while the actor waits in it.
			Waiting->ProbeEventMask = ~(QWORD)0;
			FScriptAssembler Code;
			Code.Native(NATIVE_RecordTick).NameConst("Begin").FloatConst(-1.f).EndParms();
			Code.Native(NATIVE_WaitTicks).EndParms();
			Code.Native(NATIVE_RecordTick).NameConst("After").FloatConst(-1.f).EndParms();
			Code.Token(Tok::Stop);
			// The label sits at offset 0, the start of the code, which is where a jump to the
			// state without a label begins.
			AddLabelTable(Code, Waiting, {{"Begin", 0}});
			Code.InstallInto(Waiting);
			FinishScriptClass(Class);
			return Class;
		}
		// Makes an actor without the spawn's events. The level's parity decides the flag: with
		// parity 0 the bit is set and with parity 1 it stays clear, since a bit that differs from
		// the parity means "still to tick".
		AActor* Add(UClass* Class, const TCHAR* Name)
		{
			AActor* A = (AActor*)UObject::ConstructObject(Class, Map, FName(Name), 0);
			A->Level = Info;
			A->OwningLevel = Level;
			A->Role = AActor::ROLE_Authority;
			// Not ticked in the coming frame.
			if (!(Level->TickParity & 1))
				A->ActorFlags2 |= AActor::bTickedParity;
			Level->Actors.AddItem(A);
			return A;
		}
		// Whether the actor has been marked in the frame that just ended.
		bool MarkedLastFrame(const AActor* A) const
		{
			// The level flips its parity at the end of a tick. An actor ticked in a frame of
			// parity 0 has its bit cleared to match; the parity is 1 afterwards, so the two differ
			// exactly for the actors that were marked.
			return ((A->ActorFlags2 & AActor::bTickedParity) != 0) != ((Level->TickParity & 1) != 0);
		}
	};
}

TEST_F(LevelTickFixture, ClocksAdvanceAndActorsGetTheClampedStep)
{
	Add(Recorder, "A");
	const struct
	{
		const char* Case;
		FLOAT Delta;
		FLOAT Dilation;
		INT TickType;
		bool PlayerTicksOnly;
		bool IgnoreDilation;
		FLOAT TimeGain;
		const char* Log;
	} Cases[] = {
		{"long frame, half speed", 1.f, 0.5f, 2, false, false, 0.5f, "A Tick 0.4;"},
		{"tiny frame", 0.0001f, 1.f, 2, false, false, 0.0001f, "A Tick 0.0005;"},
		{"dilation switched off", 0.2f, 0.5f, 2, false, true, 0.2f, "A Tick 0.2;"},
		{"time only", 0.1f, 1.f, 0, false, false, 0.1f, ""},
		{"players only turns time only into a tick", 0.1f, 1.f, 0, true, false, 0.1f, "A Tick 0.1;"},
	};
	for (const auto& C : Cases)
	{
		TickLog.clear();
		Level->TimeSeconds = 10.f;
		Info->UndilatedTime = 3.f;
		Info->TimeDilation = C.Dilation;
		IgnoreTimeDilation = C.IgnoreDilation;
		Info->LevelFlags = ALevelInfo::bBegunPlay | (C.PlayerTicksOnly ? ALevelInfo::bPlayerTicksOnly : 0);
		Level->Tick(C.TickType, C.Delta);
		EXPECT_FLOAT_EQ(Info->UndilatedTime, 3.f + C.Delta) << C.Case;
		EXPECT_FLOAT_EQ(Level->TimeSeconds, 10.f + C.TimeGain) << C.Case;
		EXPECT_EQ(Info->TimeSeconds, Level->TimeSeconds) << C.Case;
		EXPECT_EQ(TickLog, C.Log) << C.Case;
		EXPECT_EQ(Level->InTick, 0) << C.Case;
		EXPECT_EQ(Level->DeferredTicks, nullptr) << C.Case;
	}
	// One for each case, the one that only advances time included.
	EXPECT_EQ(Client.MasterTicks, 5);
	EXPECT_FLOAT_EQ(Info->PathSearchBudget, 5.f);
}

TEST_F(LevelTickFixture, EventsInListOrderWithTimersAndInterlacedPhases)
{
	AActor* A = Add(Recorder, "A");
	A->TimerInterval = 0.375f;
	A->ActorFlags2 |= AActor::bLoopTimer;
	AActor* B = Add(Recorder, "B");
	AActor* C = Add(Recorder, "C");
	B->InterlacedTick = 2;
	C->InterlacedTick = 2;
	// An empty entry in the middle of the list, which the pass has to step over.
	Level->Actors.AddItem(nullptr);
	AActor* Gone = Add(Recorder, "Gone");
	Gone->ActorFlags2 |= AActor::bDeleted;
	AActor* D = Add(Recorder, "D");
	D->InterlacedTick = 4;
	Level->ReconfigureInterlacedTicks();
	ASSERT_EQ(B->InterlacedTick >> 4, 0);
	ASSERT_EQ(C->InterlacedTick >> 4, 1);
	ASSERT_EQ(D->InterlacedTick >> 4, 0);
	// The low four bits hold the period and the bits above them the phase. The reconfiguration
	// gave D phase 0; phase 2 is written by hand so that D first ticks in frame 2.
	D->InterlacedTick = 4 | (2 << 4);

	const char* Frames[] = {
		"A Tick 0.125;B Tick 0.125;",
		"A Tick 0.125;C Tick 0.25;",
		// A's timer is due; D (period 4, phase 2) gets the two frames it
		// missed with its own.
		"A Tick 0.125;A Timer;B Tick 0.25;D Tick 0.375;",
		"A Tick 0.125;C Tick 0.25;",
		"A Tick 0.125;B Tick 0.25;",
		"A Tick 0.125;A Timer;C Tick 0.25;",
		"A Tick 0.125;B Tick 0.25;D Tick 0.5;",
	};
	for (INT Frame = 0; Frame < (INT)(sizeof(Frames) / sizeof(Frames[0])); Frame++)
	{
		TickLog.clear();
		// The frame number picks the phase: an actor ticks when the number modulo its period
		// equals its phase. B has the even frames, C the odd ones, D frames 2 and 6. The step
		// covers the frames passed over, so D gets 3 * 0.125 and then 4 * 0.125.
		EngineFrameCounter = Frame;
		// A step of 0.125 adds up exactly in binary, so A's timer of 0.375 is due on the third
		// frame and not one late from rounding.
		Level->Tick(2, 0.125f);
		EXPECT_EQ(TickLog, Frames[Frame]) << "frame " << Frame;
		// Every live actor counts as ticked, whether it ticked or was passed
		// over; the deleted one is left alone.
		for (AActor* Actor : {A, B, C, D})
			EXPECT_TRUE(MarkedLastFrame(Actor)) << Actor->GetName() << " frame " << Frame;
		// Gone's bit is never touched while the parity flips every frame, so it looks marked in
		// every second one.
		EXPECT_EQ(MarkedLastFrame(Gone), Frame % 2 == 1) << "frame " << Frame;
	}
	EXPECT_EQ(B->InterlacedTickFlags, AActor::bInterlacedPhaseSet) << "B's missed frames count from 0 after its tick";
	// C last ticked in frame 5, so the final frame, number 6, counts as one missed.
	EXPECT_EQ(C->InterlacedTickFlags, AActor::bInterlacedPhaseSet | 1);
}

TEST_F(LevelTickFixture, TimerFiresOnceForSeveralPeriods)
{
	AActor* A = Add(Recorder, "A");
	const struct
	{
		const char* Case;
		FLOAT Interval;
		FLOAT Counter;
		bool Loop;
		FLOAT Delta;
		const char* Log;
		FLOAT CounterAfter;
		FLOAT IntervalAfter;
	} Cases[] = {
		{"two and a half periods, once", 1.f, 0.f, false, 2.5f, "A Timer;", 0.5f, 0.f},
		{"looping keeps its interval", 1.f, 0.f, true, 2.5f, "A Timer;", 0.5f, 1.f},
		{"not yet due", 1.f, 0.2f, true, 0.5f, "", 0.7f, 1.f},
		{"exactly due", 0.5f, 0.25f, true, 0.25f, "A Timer;", 0.f, 0.5f},
		{"stopped timer", 0.f, 0.3f, true, 5.f, "", 0.3f, 0.f},
	};
	for (const auto& C : Cases)
	{
		TickLog.clear();
		A->TimerInterval = C.Interval;
		A->TimerCounter = C.Counter;
		A->ActorFlags2 = C.Loop ? AActor::bLoopTimer : 0;
		// Called directly and not through the level, so no Tick entries mix into the log.
		A->UpdateTimer(C.Delta);
		EXPECT_EQ(TickLog, C.Log) << C.Case;
		EXPECT_NEAR(A->TimerCounter, C.CounterAfter, 1e-6) << C.Case;
		EXPECT_EQ(A->TimerInterval, C.IntervalAfter) << C.Case;
	}
}

TEST_F(LevelTickFixture, PausedPassServesInputAndActorsThatAlwaysTick)
{
	AActor* Plain = Add(Recorder, "Plain");
	AActor* Always = Add(Recorder, "Always");
	Always->ActorFlags3 |= AActor::bAlwaysTick;
	AActor* Player = Add(Controller, "Player");
	Player->ActorFlags3 |= AActor::bIsPlayerController;
	UObject* Viewport = UObject::CreatePackage(nullptr, "Viewport");
	Client.Viewport = Pawns.Viewport = Viewport;
	Pawns.LocalController = Player;
	FLOAT& Axis = *(FLOAT*)((BYTE*)Player + InputAxis->Offset);
	FLOAT& Kept = *(FLOAT*)((BYTE*)Player + PlainValue->Offset);

	// Whether the level is paused, by whom and from when.
	AActor* Pauser = Add(Recorder, "Pauser");
	// The deleted flag keeps the pauser out of the tick, so it doesn't show up in the expected
	// logs.
	Pauser->ActorFlags2 |= AActor::bDeleted;
	Level->TimeSeconds = 5.f;
	const struct
	{
		AActor* Pauser;
		FLOAT Start;
		AActor* Oracle;
		bool Paused;
	} PauseCases[] = {
		{nullptr, 0.f, nullptr, false},
		{Pauser, 5.f, nullptr, true},
		{Pauser, 6.f, nullptr, false},
		{nullptr, 6.f, Pauser, true},
	};
	for (const auto& C : PauseCases)
	{
		Info->Pauser = C.Pauser;
		Info->PauseStartTime = C.Start;
		Info->OraclePauser = C.Oracle;
		EXPECT_EQ(Level->IsPaused() != 0, C.Paused) << C.Start;
	}

	Info->Pauser = Pauser;
	Info->PauseStartTime = 0.f;
	Info->OraclePauser = nullptr;
	Axis = 3.f;
	Kept = 7.f;
	Level->Tick(2, 0.1f);
	EXPECT_EQ(TickLog, "Always Tick 0.1;");
	EXPECT_FLOAT_EQ(Level->TimeSeconds, 5.f);
	EXPECT_EQ(Client.InputReads, 1);
	EXPECT_EQ(Pawns.InputsProcessed, 1);
	// The input value is cleared once it has been read and processed, while the property without
	// PF_Input keeps its 7.
	EXPECT_EQ(Axis, 0.f);
	EXPECT_EQ(Kept, 7.f);
	// Passed-over actors are marked too. Left with a stale bit, they would look already ticked
	// when the parity comes round again.
	for (AActor* A : {Plain, Always, Player})
		EXPECT_TRUE(MarkedLastFrame(A)) << A->GetName();

	// Paused by the oracle alone, the controller is just passed over.
	Info->Pauser = nullptr;
	Info->OraclePauser = Pauser;
	Axis = 3.f;
	TickLog.clear();
	Level->Tick(2, 0.1f);
	EXPECT_EQ(TickLog, "Always Tick 0.1;");
	EXPECT_EQ(Axis, 3.f);
	EXPECT_EQ(Client.InputReads, 1);
}

TEST_F(LevelTickFixture, OwnersTickFirstAndOwnerLoopsEnd)
{
	AActor* Child = Add(OwnerFirst, "Child");
	AActor* Parent = Add(OwnerFirst, "Parent");
	// Child stands before its owner in the list, so its first try comes too early and it has to be
	// put off.
	Child->Owner = Parent;
	// Two actors that own each other wait for each other for ever.
	AActor* X = Add(OwnerFirst, "X");
	AActor* Y = Add(OwnerFirst, "Y");
	X->Owner = Y;
	Y->Owner = X;
	// A remote player's actor whose owner chain comes back on itself.
	AActor* Remote = Add(Recorder, "Remote");
	AActor* LoopA = Add(Recorder, "LoopA");
	AActor* LoopB = Add(Recorder, "LoopB");
	// The two loop actors are deleted so that they don't tick themselves. They only form the owner
	// chain that is walked for Remote: LoopA, LoopB, LoopA and so on.
	LoopA->ActorFlags2 |= AActor::bDeleted;
	LoopB->ActorFlags2 |= AActor::bDeleted;
	Remote->RemoteRole = 3;
	Remote->Owner = LoopA;
	LoopA->Owner = LoopB;
	LoopB->Owner = LoopA;

	Level->Tick(2, 0.1f);
	// Child comes last, after the whole list has been gone through. X and Y are missing: neither
	// can go first, and the tick gives up on them instead of trying for ever.
	EXPECT_EQ(TickLog, "Parent Tick 0.1;Remote Tick 0.1;Child Tick 0.1;");
	EXPECT_TRUE(MarkedLastFrame(Child));
	EXPECT_FALSE(MarkedLastFrame(X));
	EXPECT_FALSE(MarkedLastFrame(Y));
}

TEST_F(LevelTickFixture, StateCodeWaitsOnItsLatentActionAcrossTicks)
{
	AActor* A = Add(Recorder, "A");
	// A spawn would have made the state frame. Add doesn't, and the state and its latent action
	// are kept there.
	A->CreateStateFrame();
	ASSERT_EQ(A->GotoStateAndLabel(FName("Waiting", FNAME_Add), FName()), 1);
	// The code starts in the first frame and is polled from the second on. The second poll ends
	// the wait, so After follows it in the same frame; the Stop token then leaves the last frame
	// with the Tick event alone.
	const char* Frames[] = {
		"A Tick 0.1;A Begin;",
		"A Tick 0.1;A Poll 0.1;",
		"A Tick 0.1;A Poll 0.1;A After;",
		"A Tick 0.1;",
	};
	for (const char* Expected : Frames)
	{
		TickLog.clear();
		Level->Tick(2, 0.1f);
		EXPECT_EQ(TickLog, Expected);
	}

	// A deleted actor's state code does not run.
	A->GotoStateAndLabel(FName("Waiting", FNAME_Add), FName());
	A->ActorFlags2 |= AActor::bDeleted;
	TickLog.clear();
	A->RunStateCode(0.1f);
	EXPECT_EQ(TickLog, "");
}

TEST_F(LevelTickFixture, ActorsBornOrExpiringInTheFrame)
{
	((AActor*)Recorder->GetDefaultObject())->Role = AActor::ROLE_Authority;
	SpawnClass = Recorder;
	// Spawned in the actor pass: appended ahead of the pass, it ticks there
	// once, and the deferred pass passes it over.
	AActor* Spawner = Add(Recorder, "Spawner");
	// Stands between the spawner and the new actor, which shows that Late waits for its turn in
	// the list and isn't ticked where it was spawned.
	Add(Recorder, "B");
	SpawnsOnTick = Spawner;
	SpawnName = "Late";
	Level->Tick(2, 0.1f);
	EXPECT_EQ(TickLog, "Spawner Tick 0.1;B Tick 0.1;Late Tick 0.1;");

	// Spawned in the deferred pass (by an actor waiting for its owner): it
	// ticks in the next sweep, with the plain step although its class
	// ticks every other frame.
	AActor* Child = Add(OwnerFirst, "Child");
	AActor* Parent = Add(Recorder, "Parent");
	Child->Owner = Parent;
	((AActor*)Recorder->GetDefaultObject())->InterlacedTick = 2;
	SpawnsOnTick = Child;
	SpawnName = "Later";
	TickLog.clear();
	// An odd frame: an actor with period 2 and phase 0 would be passed over in it. Later ticks all
	// the same, because the deferred pass leaves the interlacing out.
	EngineFrameCounter = 1;
	Level->Tick(2, 0.1f);
	EXPECT_EQ(TickLog, "Spawner Tick 0.1;B Tick 0.1;Late Tick 0.1;Parent Tick 0.1;Child Tick 0.1;Later Tick 0.1;");
	((AActor*)Recorder->GetDefaultObject())->InterlacedTick = 0;

	// A life span that runs out in a tick destroys the actor there; a
	// longer one counts down.
	AActor* Brief = Add(Recorder, "Brief");
	AActor* Longer = Add(Recorder, "Longer");
	Brief->RemainingLifetime = 0.00005f;
	Longer->RemainingLifetime = 0.5f;
	// One step is 0.1, far more than Brief has left, while Longer goes from 0.5 to 0.4.
	Level->Tick(2, 0.1f);
	EXPECT_TRUE(Brief->ActorFlags2 & AActor::bDeleted);
	// The entry is gone from the list after the frame, though Brief was destroyed in the middle of
	// it.
	EXPECT_EQ(Level->Actors.FindItem(Brief), INDEX_NONE);
	EXPECT_FALSE(Longer->ActorFlags2 & AActor::bDeleted);
	EXPECT_NEAR(Longer->RemainingLifetime, 0.4f, 1e-6);
	TickLog.clear();
	Level->Tick(2, 0.1f);
	EXPECT_EQ(TickLog.find("Brief"), std::string::npos);
}
