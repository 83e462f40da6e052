// The actor's placement, collision, drawing and lifetime natives, run from
// assembled script in a level that spawns: spawning with the spawner's
// place and instigator, the temporary-object rule, collision defaults,
// timers, mesh names, console commands, and the level's verdicts on moves
// and destruction.
#include "core/base/OutputDevice.h"
#include "core/script/NativeOperands.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Primitive.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/ControllerWorld.h"
#include "tests/support/ObjectFixture.h"

#include <string>

namespace
{
	// An actor that records how it was last based.
	class APlacementProbe : public AActor
	{
		DECLARE_CLASS(APlacementProbe, AActor, UObject)
	public:
		AActor* LastBase = nullptr;
		FVector LastFloor;
		UBOOL LastNotify = 0;
		INT BaseCalls = 0;
		APlacementProbe() {}
		// Records the arguments and does not call the base version, so Self->Base never changes.
		// The test sees exactly what the native passed, including the defaults it filled in.
		void SetBase(AActor* NewBase, FVector FloorNormal, UBOOL bNotifyActor) override
		{
			LastBase = NewBase;
			LastFloor = FloorNormal;
			LastNotify = bNotifyActor;
			BaseCalls++;
		}
	};
	IMPLEMENT_CLASS(APlacementProbe, "EngineTest", "PlacementProbe", 0)

	// A command interpreter that answers "ping" with "pong" and runs
	// "quiet" without a word.
	struct FEchoEngine : public FGameEngineLink
	{
		std::string Heard;
		// Every command is noted in Heard and counts as handled, but only "ping" writes to the
		// device. That separates a command that ran silently from one that never arrived.
		UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			Heard += std::string(Cmd) + ";";
			if (std::string(Cmd) == "ping")
				Ar.Log("pong");
			return 1;
		}
	};

	enum : INT
	{
		// The values below follow on from 3330. Each needs a row in the SetUp table, which ties it
		// to the native by name.
		NATIVE_SetLocation = 3330,
		NATIVE_SetRotation,
		NATIVE_Move,
		NATIVE_SetBase,
		NATIVE_SetOwner,
		NATIVE_SetCollision,
		NATIVE_SetCollisionSize,
		NATIVE_OnlyAffectPawns,
		NATIVE_SetDrawType,
		NATIVE_SetDrawScale,
		NATIVE_SetDrawScale3D,
		NATIVE_SetStaticMesh,
		NATIVE_GetMeshName,
		NATIVE_Spawn,
		NATIVE_Destroy,
		NATIVE_Error,
		NATIVE_SetTimer,
		NATIVE_ConsoleCommand,
	};

	// Runs the natives as script statements on Self, a probe in a level that can spawn. The Run
	// helpers differ in what they bring back: a plain value, nothing, or a string.
	struct ActorPlacementNatives : public ControllerWorld
	{
		APlacementProbe* Self = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			const struct
			{
				INT Number;
				const TCHAR* Name;
			} Natives[] = {
				{NATIVE_SetLocation, "intAActorexecSetLocation"},
				{NATIVE_SetRotation, "intAActorexecSetRotation"},
				{NATIVE_Move, "intAActorexecMove"},
				{NATIVE_SetBase, "intAActorexecSetBase"},
				{NATIVE_SetOwner, "intAActorexecSetOwner"},
				{NATIVE_SetCollision, "intAActorexecSetCollision"},
				{NATIVE_SetCollisionSize, "intAActorexecSetCollisionSize"},
				{NATIVE_OnlyAffectPawns, "intAActorexecOnlyAffectPawns"},
				{NATIVE_SetDrawType, "intAActorexecSetDrawType"},
				{NATIVE_SetDrawScale, "intAActorexecSetDrawScale"},
				{NATIVE_SetDrawScale3D, "intAActorexecSetDrawScale3D"},
				{NATIVE_SetStaticMesh, "intAActorexecSetStaticMesh"},
				{NATIVE_GetMeshName, "intAActorexecGetMeshName"},
				{NATIVE_Spawn, "intAActorexecSpawn"},
				{NATIVE_Destroy, "intAActorexecDestroy"},
				{NATIVE_Error, "intAActorexecError"},
				{NATIVE_SetTimer, "intAActorexecSetTimer"},
				{NATIVE_ConsoleCommand, "intAActorexecConsoleCommand"},
			};
			for (const auto& N : Natives)
				ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
			Self = Spawn<APlacementProbe>("Self");
			ASSERT_NE(Self, nullptr);
			Self->ActorFlags3 |= AActor::bMovable;
		}
		void TearDown() override
		{
			// Both globals may still point at locals of the test body, which no longer exist here,
			// so they are cleared before the world is taken down.
			SetGameEngineLink(nullptr);
			ScriptReportDevice = nullptr;
			ControllerWorld::TearDown();
		}

		template<class T> T Run(FScriptAssembler& Code, UObject* On = nullptr)
		{
			// Zeroed first, so a null or 0 is returned if the statement writes no result.
			T Value{};
			RunScriptStatements(On ? On : Self, Map, Code, 1, &Value, sizeof(T));
			return Value;
		}
		void RunStatement(FScriptAssembler& Code) { RunScriptStatements(Self, Map, Code); }
		std::string RunString(FScriptAssembler& Code)
		{
			// Raw bytes rather than an FString object, because the statement's result is placed in
			// them as a whole string. This function then owns it: it copies the text first and
			// calls the destructor by hand, since none would run for a byte array.
			alignas(FString) BYTE Raw[sizeof(FString)];
			RunScriptStatements(Self, Map, Code, 1, Raw, sizeof(Raw));
			FString* Text = (FString*)Raw;
			std::string Out = **Text;
			Text->~FString();
			return Out;
		}
		// A script class over the probe; Temporary puts bTempInGameObj on
		// its defaults.
		UClass* ProbeClass(const TCHAR* Name, bool Temporary)
		{
			// The class has to be made and finished before its default object is changed. The flag
			// belongs on the defaults because the spawn has only the class to go by.
			UClass* Class = MakeScriptClass(Map, Name, APlacementProbe::GetClassObject());
			FinishScriptClass(Class);
			if (Temporary)
				((AActor*)Class->GetDefaultObject())->ActorFlags5 |= AActor::bTempInGameObj;
			return Class;
		}
	};
}

TEST_F(ActorPlacementNatives, SpawnStandsAtTheSpawnersPlaceWithItsInstigator)
{
	UClass* Spark = ProbeClass("Spark", false);
	APawn* Instigator = Spawn<APawn>("Culprit");
	AActor* Owner = Spawn<APlacementProbe>("Holder");
	Self->Location = FVector(40.f, 50.f, 60.f);
	// Place, facing and instigator are all non-default, so a value that the native failed to copy
	// would show up as zero or null.
	Self->Rotation = FRotator(100, 200, 300);
	Self->Instigator = Instigator;

	// Owner and tag given, place and facing left out.
	FScriptAssembler Plain;
	// The operands come in the order class, owner, tag, place, facing. Ending the list after the
	// tag leaves the last two out, and they fall back to Self's own.
	Plain.Native(NATIVE_Spawn).ObjectConst(Spark).ObjectConst(Owner).NameConst("Flash").EndParms();
	AActor* A = Run<AActor*>(Plain);
	ASSERT_NE(A, nullptr);
	EXPECT_EQ(A->GetClass(), Spark);
	EXPECT_EQ(A->Location, FVector(40.f, 50.f, 60.f));
	EXPECT_EQ(A->Rotation, FRotator(100, 200, 300));
	EXPECT_EQ(A->Owner, Owner);
	EXPECT_EQ(A->Instigator, Instigator) << "the spawner's instigator, not the owner";
	EXPECT_EQ(A->Tag, FName("Flash"));

	// A place and facing given; the tag left out keeps the class name.
	FScriptAssembler Placed;
	// The two empty operands hold the places of owner and tag, so that the vector is read as the
	// place. An owner left out means none, not the spawner.
	Placed.Native(NATIVE_Spawn).ObjectConst(Spark).Token(Tok::Nothing).Token(Tok::Nothing).VectorConst(1.f, 2.f, 3.f).RotationConst(4, 5, 6);
	Placed.EndParms();
	AActor* B = Run<AActor*>(Placed);
	ASSERT_NE(B, nullptr);
	EXPECT_EQ(B->Location, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(B->Rotation, FRotator(4, 5, 6));
	EXPECT_EQ(B->Owner, nullptr);
	EXPECT_EQ(B->Tag, FName("Spark"));

	// No class, or a class the level refuses: None.
	FScriptAssembler NoClass;
	// Tok::NoObject is a given operand with the value None, unlike Tok::Nothing, which marks one
	// that was left out.
	NoClass.Native(NATIVE_Spawn).Token(Tok::NoObject).EndParms();
	EXPECT_EQ(Run<AActor*>(NoClass), nullptr);
	FScriptAssembler NotAnActor;
	NotAnActor.Native(NATIVE_Spawn).ObjectConst(UPackage::GetClassObject()).EndParms();
	EXPECT_EQ(Run<AActor*>(NotAnActor), nullptr);
}

TEST_F(ActorPlacementNatives, TemporaryObjectClassesSpawnUnderTheSharedNameAndKeepTheirTag)
{
	UClass* Puff = ProbeClass("Puff", true);
	for (INT i = 0; i < 2; i++)
	{
		// The second spawn shares the name with the first.
		FScriptAssembler Code;
		// The tag "Given" is passed but must not stick: for such a class the actor keeps the class
		// name as its tag.
		Code.Native(NATIVE_Spawn).ObjectConst(Puff).Token(Tok::Nothing).NameConst("Given").EndParms();
		AActor* A = Run<AActor*>(Code);
		ASSERT_NE(A, nullptr) << i;
		EXPECT_STREQ(A->GetName(), "TempInGameObj");
		EXPECT_EQ(A->Tag, FName("Puff"));
	}
}

TEST_F(ActorPlacementNatives, SetCollisionDefaultsToTheCurrentFlags)
{
	const DWORD Collide = AActor::bCollideActors, BlockA = AActor::bBlockActors, BlockP = AActor::bBlockPlayers;
	const DWORD All = Collide | BlockA | BlockP;
	const struct
	{
		DWORD Before;
		std::vector<INT> Args; // -1: left out (an empty operand)
		// The flags after the call. An argument that is left out keeps its flag: from Collide,
		// {-1, 1} keeps Collide and adds BlockA, and from All, {0} clears Collide alone.
		DWORD After;
	} Cases[] = {
		{Collide | BlockP, {}, Collide | BlockP},
		{All, {}, All},
		{0, {1}, Collide},
		{All, {0}, BlockA | BlockP},
		{Collide, {-1, 1}, Collide | BlockA},
		{BlockA, {-1, -1, 1}, BlockA | BlockP},
		{All, {0, 0, 0}, 0},
	};
	for (const auto& C : Cases)
	{
		// Sets the starting state through the actor's own method, so each case begins with known
		// flags whatever the last one left behind.
		Self->SetCollision(C.Before & Collide, C.Before & BlockA, C.Before & BlockP);
		FScriptAssembler Code;
		Code.Native(NATIVE_SetCollision);
		// Arguments beyond the end of the list are not emitted at all, while -1 emits an empty
		// operand; the native must treat both as left out.
		for (INT Arg : C.Args)
			Arg < 0 ? Code.Token(Tok::Nothing) : Code.Token(Arg ? Tok::True : Tok::False);
		Code.EndParms();
		RunStatement(Code);
		EXPECT_EQ(Self->ActorFlags4 & All, C.After) << "before " << C.Before << ", " << C.Args.size() << " arguments";
	}
}

TEST_F(ActorPlacementNatives, OnlyAffectPawnsNeedsCollisionAndKeepsTheBlockingFlags)
{
	const auto Switch = [this](bool B) {
		FScriptAssembler Code;
		Code.Native(NATIVE_OnlyAffectPawns).Token(B ? Tok::True : Tok::False).EndParms();
		RunStatement(Code);
	};
	// Blocking is on but collision is off, so the refusal below depends on the collision flag
	// alone.
	Self->SetCollision(false, true, false);
	Switch(true);
	EXPECT_FALSE(Self->ActorFlags2 & AActor::bOnlyPawnsOverlap) << "an actor without collision is left alone";

	Self->SetCollision(true, true, false);
	Switch(true);
	EXPECT_TRUE(Self->ActorFlags2 & AActor::bOnlyPawnsOverlap);
	// Switching on must leave the three collision flags as SetCollision put them: colliding and
	// blocking actors, not players.
	EXPECT_EQ(Self->ActorFlags4 & (AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers),
		(DWORD)(AActor::bCollideActors | AActor::bBlockActors));
	Switch(false);
	EXPECT_FALSE(Self->ActorFlags2 & AActor::bOnlyPawnsOverlap);
	EXPECT_TRUE(Self->ActorFlags4 & AActor::bCollideActors);
}

TEST_F(ActorPlacementNatives, SettersStoreTheirValues)
{
	AActor* Other = Spawn<APlacementProbe>("Other");
	UObject* Shape = UObject::ConstructObject(UPackage::GetClassObject(), Map, FName("Shape"), 0);
	// Collision is turned off so that the result of 1 below cannot depend on it.
	Self->SetCollision(false, false, false);

	FScriptAssembler Size;
	Size.Native(NATIVE_SetCollisionSize).FloatConst(22.f).FloatConst(44.f).EndParms();
	EXPECT_EQ(Run<UBOOL>(Size), 1) << "true even without collision";
	EXPECT_EQ(Self->CollisionRadius, 22.f);
	EXPECT_EQ(Self->CollisionHeight, 44.f);

	FScriptAssembler Draw;
	// Six statements go into one stream and are run in order by a single call; the count passed to
	// RunScriptStatements has to match them.
	Draw.Native(NATIVE_SetDrawType).ByteConst(8).EndParms();
	Draw.Native(NATIVE_SetDrawScale).FloatConst(2.5f).EndParms();
	Draw.Native(NATIVE_SetDrawScale3D).VectorConst(1.f, 2.f, 3.f).EndParms();
	Draw.Native(NATIVE_SetStaticMesh).ObjectConst(Shape).EndParms();
	Draw.Native(NATIVE_SetOwner).ObjectConst(Other).EndParms();
	Draw.Native(NATIVE_SetTimer).FloatConst(1.5f).Token(Tok::True).EndParms();
	// A count already under way, set before the script runs. Finding 0 afterwards shows that
	// SetTimer starts the interval from the beginning.
	Self->TimerCounter = 0.7f;
	RunScriptStatements(Self, Map, Draw, 6);
	EXPECT_EQ(Self->DrawType, 8);
	EXPECT_EQ(Self->DrawScale, 2.5f);
	EXPECT_EQ(Self->DrawScale3D, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ((UObject*)Self->StaticMesh, Shape);
	EXPECT_EQ(Self->Owner, Other);
	EXPECT_EQ(Self->TimerInterval, 1.5f);
	EXPECT_EQ(Self->TimerCounter, 0.f);
	EXPECT_TRUE(Self->ActorFlags2 & AActor::bLoopTimer);

	FScriptAssembler Once;
	// The loop operand is left out and counts as false. The flag is still set from the previous
	// call, so the native has to clear it actively.
	Once.Native(NATIVE_SetTimer).FloatConst(3.f).EndParms();
	RunStatement(Once);
	EXPECT_EQ(Self->TimerInterval, 3.f);
	EXPECT_FALSE(Self->ActorFlags2 & AActor::bLoopTimer);
}

TEST_F(ActorPlacementNatives, SetBaseNotifiesWithTheUpwardFloorByDefault)
{
	AActor* Floor = Spawn<APlacementProbe>("Floor");
	FScriptAssembler Plain;
	Plain.Native(NATIVE_SetBase).ObjectConst(Floor).EndParms();
	RunStatement(Plain);
	EXPECT_EQ(Self->LastBase, Floor);
	// The script passed no floor, so this is the native's default, straight up. The notify flag
	// below is not a script operand here either, and arrives as 1.
	EXPECT_EQ(Self->LastFloor, FVector(0.f, 0.f, 1.f));
	EXPECT_EQ(Self->LastNotify, 1);

	FScriptAssembler Given;
	Given.Native(NATIVE_SetBase).Token(Tok::NoObject).VectorConst(1.f, 0.f, 0.f).EndParms();
	RunStatement(Given);
	EXPECT_EQ(Self->LastBase, nullptr);
	EXPECT_EQ(Self->LastFloor, FVector(1.f, 0.f, 0.f));
	// One SetBase call per statement: a None base still goes through the method instead of being
	// dropped.
	EXPECT_EQ(Self->BaseCalls, 2);
}

TEST_F(ActorPlacementNatives, GetMeshNameIsEmptyWithoutAMesh)
{
	FScriptAssembler None;
	None.Native(NATIVE_GetMeshName).EndParms();
	EXPECT_EQ(RunString(None), "");
	// The native only needs the object's name, so a plain primitive called Soldier_3 is enough.
	Self->Mesh = (UMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Soldier_3"), 0);
	FScriptAssembler Named;
	Named.Native(NATIVE_GetMeshName).EndParms();
	EXPECT_EQ(RunString(Named), "Soldier_3");
}

TEST_F(ActorPlacementNatives, ConsoleCommandAnswersWhatTheInterpreterWrote)
{
	// Without an engine nothing runs.
	FEchoEngine Engine;
	// The link is ready, but Level->Engine is still null. The native must stop there, which is why
	// Heard stays empty too.
	SetGameEngineLink(&Engine);
	FScriptAssembler Lonely;
	Lonely.Native(NATIVE_ConsoleCommand).StringConst("ping").EndParms();
	EXPECT_EQ(RunString(Lonely), "");
	EXPECT_EQ(Engine.Heard, "");

	Level->Engine = Map;
	const struct
	{
		const TCHAR* Command;
		const char* Answer;
	} Cases[] = {{"ping", "pong"}, {"quiet", ""}};
	for (const auto& C : Cases)
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_ConsoleCommand).StringConst(C.Command).EndParms();
		EXPECT_EQ(RunString(Code), C.Answer) << C.Command;
	}
	// "quiet" gave empty text but did reach the interpreter, and the "ping" sent before the level
	// had an engine is not in the list.
	EXPECT_EQ(Engine.Heard, "ping;quiet;");

	// The engine's own interpreter, until it has commands, writes nothing.
	SetGameEngineLink(nullptr);
	FScriptAssembler Default;
	Default.Native(NATIVE_ConsoleCommand).StringConst("ping").EndParms();
	// The level still has its engine, so the command does run this time; it simply produces no
	// text.
	EXPECT_EQ(RunString(Default), "");
}

TEST_F(ActorPlacementNatives, MovesAndTurnsAreTheLevelsVerdict)
{
	FScriptAssembler Teleport;
	// Assembling does not run anything, so this statement and Step can be run again later, against
	// the static actor.
	Teleport.Native(NATIVE_SetLocation).VectorConst(100.f, 0.f, 0.f).EndParms();
	EXPECT_EQ(Run<UBOOL>(Teleport), 1);
	EXPECT_EQ(Self->Location, FVector(100.f, 0.f, 0.f));

	FScriptAssembler Step;
	Step.Native(NATIVE_Move).VectorConst(0.f, 30.f, 0.f).EndParms();
	Self->Rotation = FRotator(0, 1000, 0);
	EXPECT_EQ(Run<UBOOL>(Step), 1);
	// Move adds its vector to the place: (100, 0, 0) plus (0, 30, 0). SetLocation above replaces
	// the place instead.
	EXPECT_EQ(Self->Location, FVector(100.f, 30.f, 0.f));
	EXPECT_EQ(Self->Rotation, FRotator(0, 1000, 0)) << "a move keeps the rotation";

	FScriptAssembler Turn;
	Turn.Native(NATIVE_SetRotation).RotationConst(0, 2000, 0).EndParms();
	EXPECT_EQ(Run<UBOOL>(Turn), 1);
	EXPECT_EQ(Self->Rotation, FRotator(0, 2000, 0));
	EXPECT_EQ(Self->Location, FVector(100.f, 30.f, 0.f));

	// A static actor refuses all three.
	Self->ActorFlags2 |= AActor::bStatic;
	EXPECT_EQ(Run<UBOOL>(Teleport), 0);
	EXPECT_EQ(Run<UBOOL>(Step), 0);
	FScriptAssembler TurnBack;
	// Asks for a rotation other than the current one, so a turn that was wrongly carried out would
	// show in the check below.
	TurnBack.Native(NATIVE_SetRotation).RotationConst(0, 0, 0).EndParms();
	EXPECT_EQ(Run<UBOOL>(TurnBack), 0);
	EXPECT_EQ(Self->Rotation, FRotator(0, 2000, 0));
	// A second teleport would have put Y back to 0 and a second step would have raised it to 60,
	// so Y at 30 rules out both.
	EXPECT_EQ(Self->Location, FVector(100.f, 30.f, 0.f));
	Self->ActorFlags2 &= ~AActor::bStatic;
}

TEST_F(ActorPlacementNatives, DestroyAndErrorTakeTheActorOut)
{
	AActor* Fixed = Spawn<APlacementProbe>("Fixed");
	Fixed->ActorFlags2 |= AActor::bNoDestroy;
	FScriptAssembler Refused;
	Refused.Native(NATIVE_Destroy).EndParms();
	// The statement runs on Fixed, not on Self; the native destroys the actor that it is called on
	// and returns 0 when the level refuses.
	EXPECT_EQ(Run<UBOOL>(Refused, Fixed), 0);
	EXPECT_FALSE(Fixed->IsPendingDelete());

	AActor* Doomed = Spawn<APlacementProbe>("Doomed");
	FScriptAssembler Destroy;
	Destroy.Native(NATIVE_Destroy).EndParms();
	EXPECT_EQ(Run<UBOOL>(Destroy, Doomed), 1);
	EXPECT_TRUE(Doomed->IsPendingDelete());

	FCollectingDevice Report;
	ScriptReportDevice = &Report;
	FScriptAssembler Error;
	Error.Native(NATIVE_Error).StringConst("bad state").EndParms();
	RunStatement(Error);
	// The message is logged as one line, and the same call also destroys Self.
	EXPECT_STREQ(*Report.Text, "bad state\n");
	EXPECT_TRUE(Self->IsPendingDelete());
	// A refused destruction still logs.
	Run<UBOOL>(Error, Fixed);
	// The count rises from 1 to 2 although Fixed survives, so the logging does not depend on the
	// outcome of the destruction.
	EXPECT_EQ(Report.Lines, 2);
	EXPECT_FALSE(Fixed->IsPendingDelete());
}
