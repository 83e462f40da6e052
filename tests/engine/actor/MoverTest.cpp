// The mover: its placement operations (origin, keys, hand moves, placing at
// a key), its answers to the level's queries, a door whose script state
// drives the key interpolation over ticks, and the door closing on a pawn
// through the level's encroachment rules.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/Mover.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/pawn/physics/PawnWalkRoom.h"

#include <string>

namespace
{
	constexpr INT NATIVE_RecordMoverEvent = 3361;
	constexpr INT NATIVE_MoverFinishInterpolation = 3362;
	constexpr INT NATIVE_MoverGotoState = 113;

	// "Self Event Other;" for each event a door heard; the answer to
	// "EncroachingOn" is DoorRefuses.
	std::string DoorLog;
	UBOOL DoorRefuses = 0;

	DWORD execRecordMoverEvent(UObject* Self, FFrame& Stack, void* Result)
	{
		const FName Event = Stack.ReadNameParm();
		UObject* Other = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		DoorLog += std::string(Self->GetName()) + " " + Event.ToText() + " " + (Other ? Other->GetName() : "None") + ";";
		return PutBool(Result, DoorRefuses != 0);
	}

	// A tick: a quarter of a key move at the doors' rate of 2 keys a
	// second.
	constexpr FLOAT Step = 0.125f;
	constexpr DWORD DoorBits =
		AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockExtentTraces | AActor::bBlockRayTraces;
	const FVector DoorOrigin(100.f, 256.f, 42.15f);

	// A room whose actors have their script parts, a door class over the
	// mover, and pawns to close on.
	struct MoverRoom : public PawnWalkRoom
	{
		UClass* DoorClass = nullptr;

		void StartObjects() override { ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr); }

		void SetUp() override
		{
			PawnWalkRoom::SetUp();
			FNativeRow* Finish = FindEngineNative("intAActorexecFinishInterpolation");
			ASSERT_NE(Finish, nullptr);
			RegisterNative(NATIVE_MoverFinishInterpolation, Finish->Routine);
			RegisterNative(NATIVE_RecordMoverEvent, &execRecordMoverEvent);
			DoorLog.clear();
			DoorRefuses = 0;
			DoorClass = MakeDoorClass();
		}

		static UProperty* Field(UClass* Class, const TCHAR* Name)
		{
			UProperty* P = FindField<UProperty>(Class, Name);
			EXPECT_NE(P, nullptr) << Name;
			return P;
		}

		// Record(Event, Other): the statement that logs an event.
		static void Record(FScriptAssembler& Code, const TCHAR* Event, UProperty* Other)
		{
			Code.Native(NATIVE_RecordMoverEvent).NameConst(Event);
			if (Other)
				Code.Local(Other);
			else
				Code.Token(Tok::NoObject);
			Code.EndParms();
		}

		// An event of the door taking one actor, that logs itself; the
		// "EncroachingOn" one answers the log's answer.
		static void AddLoggedEvent(UStruct* Owner, const TCHAR* Name, bool Answers)
		{
			UFunction* F = MakeFunction(Owner, Name, FF_Event);
			UObjectProperty* Other = AddParm<UObjectProperty>(F, "Other");
			Other->ObjectClass = AActor::GetClassObject();
			if (Answers)
				AddParm<UBoolProperty>(F, "ReturnValue", PF_ReturnParm);
			LinkFunction(F);
			FScriptAssembler Code;
			if (Answers)
				Code.Return();
			Record(Code, Name, Other);
			if (!Answers)
				Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}

		// The door: closed until triggered; then it moves to key 1, key 2
		// and back to key 0, half a second a key, logging each arrival,
		// and is closed again.
		UClass* MakeDoorClass()
		{
			UClass* C = MakeScriptClass(Map, "Door", AMover::GetClassObject());
			AddLoggedEvent(C, "EncroachingOn", true);
			AddLoggedEvent(C, "RanInto", false);
			AddLoggedEvent(C, "InterpolateEnd", false);

			// Both states listen to every probe event ("Trigger" is one).
			UState* Closed = MakeState(C, "Closed");
			Closed->ProbeEventMask = ~(QWORD)0;
			UFunction* Trigger = MakeFunction(Closed, "Trigger", FF_Event);
			AddParm<UObjectProperty>(Trigger, "Other")->ObjectClass = AActor::GetClassObject();
			AddParm<UObjectProperty>(Trigger, "EventInstigator")->ObjectClass = APawn::GetClassObject();
			LinkFunction(Trigger);
			FScriptAssembler Open;
			Open.Native(NATIVE_MoverGotoState).NameConst("Opening").EndParms();
			Open.ReturnNothing();
			Open.Byte(0x53);
			Open.InstallInto(Trigger);
			FScriptAssembler Idle;
			Idle.Token(Tok::Stop);
			AddLabelTable(Idle, Closed, {{"Begin", 0}});
			Idle.InstallInto(Closed);

			UClass* Mover = AMover::GetClassObject();
			UClass* Actor = AActor::GetClassObject();
			UState* Opening = MakeState(C, "Opening");
			Opening->ProbeEventMask = ~(QWORD)0;
			FScriptAssembler Code;
			Code.Token(Tok::Let).Instance(Field(Actor, "Physics")).ByteConst(PM_MovingBrush);
			const struct
			{
				BYTE Key;
				const TCHAR* Arrived;
			} Keys[] = {{1, "AtKey1"}, {2, "AtKey2"}, {0, "AtKey0"}};
			for (const auto& K : Keys)
			{
				Code.Token(Tok::Let).Instance(Field(Mover, "PreviousKey")).Instance(Field(Mover, "CurrentKey"));
				Code.Token(Tok::Let).Instance(Field(Mover, "CurrentKey")).ByteConst(K.Key);
				Code.Token(Tok::Let).Instance(Field(Mover, "MoveStartLocation")).Instance(Field(Actor, "Location"));
				Code.Token(Tok::Let).Instance(Field(Mover, "MoveStartRotation")).Instance(Field(Actor, "Rotation"));
				Code.Token(Tok::Let).Instance(Field(Mover, "MoveAlpha")).FloatConst(0.f);
				Code.Token(Tok::Let).Instance(Field(Mover, "MoveRate")).FloatConst(2.f);
				Code.Token(Tok::LetBool).BoolInstance(Field(Actor, "bInterpolatingMove")).Token(Tok::True);
				Code.Native(NATIVE_MoverFinishInterpolation).EndParms();
				Record(Code, K.Arrived, nullptr);
			}
			Code.Native(NATIVE_MoverGotoState).NameConst("Closed").EndParms();
			Code.Token(Tok::Stop);
			AddLabelTable(Code, Opening, {{"Begin", 0}});
			Code.InstallInto(Opening);
			FinishScriptClass(C);
			return C;
		}

		// A door at its origin, colliding and blocking as Bits say, with
		// the cylinder standing in for its static mesh (the mesh makes it
		// an encroacher); key 1 is 100 along +X, key 2 a further 50 up
		// and turned.
		AMover* PlaceDoor(const TCHAR* Name, DWORD Bits = DoorBits)
		{
			auto* D = (AMover*)UObject::ConstructObject(DoorClass, Map, FName(Name, FNAME_Add), 0);
			D->StaticMesh = (UStaticMesh*)Cylinder;
			Settle(D, DoorOrigin, Bits, 40.f, 40.f);
			D->OriginLocation = DoorOrigin;
			D->KeyOffsets[1] = FVector(100.f, 0.f, 0.f);
			D->KeyOffsets[2] = FVector(100.f, 0.f, 50.f);
			D->KeyRotations[2] = FRotator(0, 4000, 0);
			return D;
		}

		void Trigger(AMover* Door)
		{
			struct
			{
				AActor* Other;
				APawn* EventInstigator;
			} Parms = {nullptr, nullptr};
			Door->SendEvent(FName("Trigger", FNAME_Add), &Parms);
		}

		static void StartClosed(AMover* Door)
		{
			Door->CreateStateFrame();
			ASSERT_EQ(Door->GotoStateAndLabel(FName("Closed", FNAME_Add), FName()), 1);
		}

		// Whether a point check at Spot finds Actor through the hash.
		bool HashFinds(AActor* Actor, const FVector& Spot)
		{
			FMemStack& Mem = GetScratchMem();
			FMemMark Mark(Mem);
			bool Found = false;
			for (FCheckResult* Hit = Level->Hash->PointCheckActors(Mem, Spot, FVector(1.f, 1.f, 1.f), TRACE_AllColliding, 0, 0); Hit; Hit = Hit->Next)
				Found |= Hit->Actor == Actor;
			Mark.Pop();
			return Found;
		}
	};
}

TEST_F(MoverRoom, EditingAndHandMovesKeepOriginAndKeysConsistent)
{
	AMover* Door = PlaceDoor("Door");
	EXPECT_TRUE(Door->IsMover());
	Door->KeyOffsets[23] = FVector(0.f, 40.f, 0.f);

	// An edited key past the last is kept on the last; the origin stays.
	Door->CurrentKey = 30;
	Door->PostEditChange();
	EXPECT_EQ(Door->CurrentKey, 23);
	EXPECT_EQ(Door->OriginLocation, DoorOrigin);
	EXPECT_EQ(Door->Location, DoorOrigin + FVector(0.f, 40.f, 0.f));
	EXPECT_EQ(Door->LastKeyOffset, FVector(0.f, 40.f, 0.f));

	// At key 0 a hand move takes the origin along and leaves the keys.
	Door->CurrentKey = 0;
	Door->PostEditChange();
	ASSERT_EQ(Door->Location, DoorOrigin);
	Door->Location += FVector(10.f, 0.f, 0.f);
	Door->NotifyMoved();
	EXPECT_EQ(Door->OriginLocation, DoorOrigin + FVector(10.f, 0.f, 0.f));
	EXPECT_EQ(Door->Location, DoorOrigin + FVector(10.f, 0.f, 0.f));
	EXPECT_EQ(Door->KeyOffsets[1], FVector(100.f, 0.f, 0.f));

	// At another key the move redefines that key relative to key 0.
	const struct
	{
		FVector Key0;
		FVector Stored;
		FVector Ends;
	} Cases[] = {
		{FVector(0.f, 0.f, 0.f), FVector(30.f, 5.f, 0.f), FVector(30.f, 5.f, 0.f)},
		{FVector(0.f, 0.f, 8.f), FVector(30.f, 5.f, -8.f), FVector(30.f, 5.f, -8.f)},
	};
	for (const auto& C : Cases)
	{
		Door->OriginLocation = DoorOrigin;
		Door->KeyOffsets[0] = C.Key0;
		Door->CurrentKey = 2;
		Door->Location = DoorOrigin + FVector(30.f, 5.f, 0.f);
		Door->Rotation = FRotator(0, 1000, 0);
		Door->NotifyMoved();
		EXPECT_EQ(Door->KeyOffsets[2], C.Stored);
		EXPECT_EQ(Door->KeyRotations[2], FRotator(0, 1000, 0) - Door->OriginRotation);
		EXPECT_EQ(Door->LastKeyOffset, C.Stored);
		EXPECT_EQ(Door->Location, DoorOrigin + C.Ends);
		EXPECT_EQ(Door->Rotation, FRotator(0, 1000, 0)) << "a hand move keeps its turn";
	}

	// A key byte past the keys (loaded or replicated) writes the last key,
	// never past the array.
	Door->KeyOffsets[0] = FVector(0.f, 0.f, 0.f);
	Door->CurrentKey = 200;
	Door->Location = DoorOrigin + FVector(0.f, 0.f, 20.f);
	Door->NotifyMoved();
	EXPECT_EQ(Door->CurrentKey, 23);
	EXPECT_EQ(Door->KeyOffsets[23], FVector(0.f, 0.f, 20.f));
	EXPECT_EQ(Door->Location, DoorOrigin + FVector(0.f, 0.f, 20.f));
}

TEST_F(MoverRoom, PlacingAtKeysAndQueries)
{
	AMover* Door = PlaceDoor("Door");
	Door->KeyOffsets[23] = FVector(200.f, 0.f, 0.f);
	Door->KeyRotations[23] = FRotator(0, 0, 500);

	// No world key: nothing moves.
	Door->WorldKey = AMover::NoKey;
	Door->PlaceAtWorldKey();
	EXPECT_EQ(Door->Location, DoorOrigin);
	EXPECT_EQ(Door->WorldKey, AMover::NoKey);

	// A key past the last is stored as the last; the hash follows.
	Door->WorldKey = 40;
	Door->PlaceAtWorldKey();
	EXPECT_EQ(Door->WorldKey, 23);
	EXPECT_EQ(Door->Location, DoorOrigin + FVector(200.f, 0.f, 0.f));
	EXPECT_EQ(Door->Rotation, FRotator(0, 0, 500));
	EXPECT_TRUE(HashFinds(Door, Door->Location));
	EXPECT_FALSE(HashFinds(Door, DoorOrigin));
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));

	Door->BrushKey = 1;
	Door->PlaceAtBrushKey();
	EXPECT_EQ(Door->Location, DoorOrigin + FVector(100.f, 0.f, 0.f));
	EXPECT_EQ(Door->Rotation, FRotator(0, 0, 0));
	EXPECT_TRUE(HashFinds(Door, Door->Location));

	// A door that collides with no actor stays out of the hash.
	AMover* Ghost = PlaceDoor("Ghost", 0);
	Ghost->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers);
	Ghost->BrushKey = 2;
	Ghost->PlaceAtBrushKey();
	EXPECT_EQ(Ghost->Location, DoorOrigin + FVector(100.f, 0.f, 50.f));
	EXPECT_EQ(Ghost->OctreeNodes.Num, 0);
	EXPECT_GT(Door->OctreeNodes.Num, 0);

	// The physics reads a mover's key move from the mover; other actors
	// have none.
	FMoverKeyMove Move;
	Door->MoveRate = 2.f;
	ASSERT_TRUE(MoverLink->GetKeyMove(Door, Move));
	EXPECT_EQ(Move.KeyOffsets, Door->KeyOffsets);
	EXPECT_EQ(Move.MoveRate, 2.f);
	MoverLink->SetMoveAlpha(Door, 0.5f);
	EXPECT_EQ(Door->MoveAlpha, 0.5f);
	EXPECT_FALSE(MoverLink->RotatesOnlyWhenSeen(Door));
	Door->MoverFlags |= AMover::bRotateOnlyWhenSeen;
	EXPECT_TRUE(MoverLink->RotatesOnlyWhenSeen(Door));
	APhysicsTestPawn* Walker = PlaceWalker("Walker", 300.f, 100.f);
	EXPECT_FALSE(MoverLink->GetKeyMove(Walker, Move));
	MoverLink->SetMoveAlpha(Walker, 0.5f);
	EXPECT_FALSE(MoverLink->RotatesOnlyWhenSeen(Walker));

	// Movers answer the checks that ask for movers only.
	EXPECT_TRUE(Door->AcceptsTraceFrom(nullptr, 0x86));
	EXPECT_FALSE(Door->AcceptsTraceFrom(nullptr, 0x84));
	EXPECT_TRUE(Door->AcceptsTraceFrom(nullptr, 0x80002)) << "the mover's filter ignores the base's refusing bit";
}

TEST_F(MoverRoom, LoadingAndSpawningSetTheOrigin)
{
	AMover* Door = PlaceDoor("Door");
	UModel* Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName("DoorBrush", FNAME_Add), 0);
	Model->PolyList = (UPolys*)UObject::ConstructObject(UPolys::GetClassObject(), Map, FName("DoorPolys", FNAME_Add), 0);
	for (INT i = 0; i < 3; i++)
	{
		FPoly Poly;
		Poly.Init();
		Poly.LinkIndex = 7 - i;
		Model->PolyList->Element.AddItem(Poly);
	}
	Door->Brush = Model;
	Door->PostLoad();
	EXPECT_EQ(Door->RefreshLocation, FVector(-12345.f, -12345.f, -12345.f));
	EXPECT_EQ(Door->RefreshRotation, FRotator(123, 456, 789));
	for (INT i = 0; i < 3; i++)
		EXPECT_EQ(Model->PolyList->Element[i].LinkIndex, i);
	// Without a polygon list the brush is left alone.
	Model->PolyList = nullptr;
	Door->PostLoad();

	// A spawned door's origin is where it was spawned.
	AMover* Spawned =
		(AMover*)Level->SpawnActor(DoorClass, FName("Spawned", FNAME_Add), FVector(300.f, 100.f, 60.f), FRotator(0, 2000, 0));
	ASSERT_NE(Spawned, nullptr);
	EXPECT_EQ(Spawned->OriginLocation, FVector(300.f, 100.f, 60.f));
	EXPECT_EQ(Spawned->OriginRotation, FRotator(0, 2000, 0));
}

TEST_F(MoverRoom, TriggeredDoorInterpolatesThroughItsKeys)
{
	AMover* Door = PlaceDoor("Door");
	StartClosed(Door);
	Door->Tick(0, Step);
	EXPECT_EQ(Door->Location, DoorOrigin) << "closed until triggered";
	Trigger(Door);

	// The state code starts each key move and waits for its end; the
	// physics moves the door a quarter of a key a tick (rate 2, 0.125 s).
	const struct
	{
		FVector At;
		INT Yaw;
		const TCHAR* Heard;
	} Ticks[] = {
		{FVector(25.f, 0.f, 0.f), 0, ""},
		{FVector(50.f, 0.f, 0.f), 0, ""},
		{FVector(75.f, 0.f, 0.f), 0, ""},
		{FVector(100.f, 0.f, 0.f), 0, "Door InterpolateEnd None;"},
		{FVector(100.f, 0.f, 12.5f), 1000, "Door AtKey1 None;"},
		{FVector(100.f, 0.f, 25.f), 2000, ""},
		{FVector(100.f, 0.f, 37.5f), 3000, ""},
		{FVector(100.f, 0.f, 50.f), 4000, "Door InterpolateEnd None;"},
		{FVector(75.f, 0.f, 37.5f), 3000, "Door AtKey2 None;"},
	};
	INT Tick = 0;
	for (const auto& T : Ticks)
	{
		Tick++;
		Door->Tick(0, Step);
		const FVector Expected = DoorOrigin + T.At;
		EXPECT_NEAR(Door->Location.X, Expected.X, 1e-3f) << "tick " << Tick;
		EXPECT_NEAR(Door->Location.Y, Expected.Y, 1e-3f) << "tick " << Tick;
		EXPECT_NEAR(Door->Location.Z, Expected.Z, 1e-3f) << "tick " << Tick;
		EXPECT_NEAR(Door->Rotation.Yaw, T.Yaw, 1) << "tick " << Tick;
		EXPECT_EQ(DoorLog, T.Heard) << "tick " << Tick;
		DoorLog.clear();
	}
	EXPECT_EQ(Door->CurrentKey, 0);
	EXPECT_EQ(Door->PreviousKey, 2);
	for (INT i = 0; i < 4; i++)
		Door->Tick(0, Step);
	EXPECT_EQ(Door->Location, DoorOrigin);
	EXPECT_EQ(Door->Rotation, FRotator(0, 0, 0));
	EXPECT_EQ(DoorLog, "Door InterpolateEnd None;Door AtKey0 None;");
	EXPECT_EQ(Door->GetStateName(), FName("Closed", FNAME_Add)) << "closed again";
}

TEST_F(MoverRoom, ClosingDoorPushesPawnsAndAsksAboutPinnedOnes)
{
	// The door moves 25 a tick along +X towards a pawn that it can push
	// clear: the pawn is pushed along, the door runs into it and the move
	// goes on.
	AMover* Door = PlaceDoor("Door");
	StartClosed(Door);
	APhysicsTestPawn* Walker = PlaceWalker("Walker", 200.f, 256.f);
	Trigger(Door);
	Door->Tick(0, Step);
	Door->Tick(0, Step);
	EXPECT_NEAR(Door->Location.X, DoorOrigin.X + 50.f, 1e-3f);
	EXPECT_NE(DoorLog.find("Door RanInto Walker;"), std::string::npos) << DoorLog;
	EXPECT_EQ(DoorLog.find("EncroachingOn"), std::string::npos) << DoorLog;
	EXPECT_GE(Walker->Location.X, Door->Location.X + 60.f - 1.f) << "pushed out of the door's way";
	EXPECT_FALSE(Door->IsOverlapping(Walker, nullptr));

	// A pawn pinned against the wall cannot be pushed clear: the door
	// asks, and a true answer holds the door where it is.
	Level->Hash->RemoveActor(Walker);
	Walker->Location.X = 512.f - 21.f;
	Level->Hash->AddActor(Walker);
	Level->Hash->RemoveActor(Door);
	Door->Location.X = Walker->Location.X - 61.f;
	Door->MoveStartLocation = Door->Location;
	Door->OriginLocation = Door->Location;
	Door->MoveAlpha = 0.f;
	Level->Hash->AddActor(Door);
	DoorLog.clear();
	DoorRefuses = 1;
	const FVector Held = Door->Location;
	Door->Tick(0, Step);
	EXPECT_EQ(Door->Location, Held);
	EXPECT_EQ(Door->MoveAlpha, 0.f) << "a refused move takes no time off the key move";
	EXPECT_NE(DoorLog.find("Door EncroachingOn Walker;"), std::string::npos) << DoorLog;
	EXPECT_EQ(DoorLog.find("RanInto"), std::string::npos) << DoorLog;
	EXPECT_TRUE(HasBits(Door->ActorFlags5, AActor::bInterpolatingMove));

	// Answered false, the door moves in on the pawn.
	DoorLog.clear();
	DoorRefuses = 0;
	Door->Tick(0, Step);
	EXPECT_NEAR(Door->Location.X, Held.X + 25.f, 1e-3f);
	EXPECT_EQ(Door->MoveAlpha, 0.25f);
	EXPECT_NE(DoorLog.find("Door EncroachingOn Walker;Door RanInto Walker;"), std::string::npos) << DoorLog;
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}
