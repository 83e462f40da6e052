// Moving actors in the box room: sweeps stop 2 units short of walls and
// actors, bump what blocks them and touch what they pass; carried actors
// turn with their base; encroachers push what is in their way and ask
// their scripts about what they cannot push clear.
#include "core/base/CoreGlobals.h"
#include "core/base/PoolAllocator.h"
#include "core/script/Script.h"
#include "devkit/bsp/MapWriter.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Primitive.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
	// MoveEvent(name Event, object Other): appends "Self Event Other;"; the
	// EncroachingOn handler answers MoveRefuses.
	constexpr INT NATIVE_RecordMoveEvent = 3121;
	std::string MoveLog;
	UBOOL MoveRefuses = 0;

	DWORD execRecordMoveEvent(UObject* Self, FFrame& Stack, void* Result)
	{
		const FName Event = Stack.ReadNameParm();
		UObject* Other = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		MoveLog += std::string(Self->GetName()) + " " + Event.ToText() + " " + (Other ? Other->GetName() : "None") + ";";
		*(UBOOL*)Result = MoveRefuses;
		return NR_Written;
	}

	constexpr DWORD Blocking = AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bCollideWorld |
		AActor::bBlockExtentTraces | AActor::bBlockRayTraces;
	constexpr DWORD Touchable = AActor::bCollideActors | AActor::bBlockExtentTraces;

	struct LevelMove : public testing::Test
	{
		UPackage* Map = nullptr;
		UClass* Recorder = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UPrimitive* Cylinder = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_RecordMoveEvent, &execRecordMoveEvent);
			ScriptingEnabled = 1;
			MoveLog.clear();
			MoveRefuses = 0;
			Map = UObject::CreatePackage(nullptr, "MoveMap");
			Recorder = MakeScriptClass(Map, "MoveRecorder", AShapedActor::GetClassObject());
			for (const TCHAR* Event : {"Touch", "UnTouch", "Bump", "RanInto", "EncroachedBy", "EncroachingOn"})
			{
				UFunction* F = MakeFunction(Recorder, Event);
				UObjectProperty* Other = AddParm<UObjectProperty>(F, "Other");
				Other->ObjectClass = AActor::GetClassObject();
				const bool Answers = std::string(Event) == "EncroachingOn";
				if (Answers)
					AddParm<UBoolProperty>(F, "ReturnValue", PF_ReturnParm);
				FScriptAssembler Code;
				if (Answers)
					Code.Return();
				Code.Native(NATIVE_RecordMoveEvent).NameConst(Event).Local(Other).EndParms();
				if (!Answers)
					Code.ReturnNothing();
				Code.Byte(0x53);
				LinkFunction(F);
				Code.InstallInto(F);
			}
			FinishScriptClass(Recorder);

			Level = MakeRoomsLevel(Map, BoxRoomFixture());
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			// The level's model is world geometry.
			Info->ActorFlags2 |= AActor::bWorldGeometry;
			Level->Actors.AddItem(Info);
			Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
			Level->SwitchActorCollision(1, 0);
		}
		void TearDown() override
		{
			Level->SwitchActorCollision(0, 0);
			ScriptingEnabled = 0;
			StopPackageSystem();
		}
		AShapedActor* Place(const TCHAR* Name, const FVector& Location, DWORD Bits, FLOAT Radius = 20.f)
		{
			auto* A = (AShapedActor*)UObject::ConstructObject(Recorder, Map, FName(Name), 0);
			A->OwningLevel = Level;
			A->Level = Info;
			A->Shape = Cylinder;
			A->Location = Location;
			A->CollisionRadius = Radius;
			A->CollisionHeight = 20.f;
			A->ActorFlags3 |= AActor::bMovable;
			A->ActorFlags4 |= Bits;
			Level->Actors.AddItem(A);
			if (HasBits(Bits, AActor::bCollideActors))
				Level->Hash->AddActor(A);
			return A;
		}
		bool Touches(const AActor* A, const AActor* B)
		{
			for (INT i = 0; i < A->Touching.Num; i++)
				if (A->Touching[i] == B)
					return true;
			return false;
		}
	};
}

TEST_F(LevelMove, SweepStopsShortOfTheWallAndRefusesToCreepCloser)
{
	AShapedActor* Mover = Place("Mover", FVector(256.f, 256.f, 128.f), Blocking);
	FCheckResult Hit;
	ASSERT_TRUE(Level->MoveActor(Mover, FVector(400.f, 0.f, 0.f), Mover->Rotation, Hit));
	// The wall is at x 512: the cylinder's edge stops 2 units short.
	EXPECT_NEAR(Mover->Location.X, 512.f - 20.f - 2.f, 0.1f);
	EXPECT_EQ(Mover->Location.Y, 256.f);
	EXPECT_EQ(Hit.Actor, Info);
	EXPECT_NEAR(Hit.Time, (Mover->Location.X - 256.f) / 400.f, 0.001f);
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level)) << "filed again at its new place";

	// Already 2 units off: no advance, no move, a zero time.
	const FVector Stopped = Mover->Location;
	EXPECT_FALSE(Level->MoveActor(Mover, FVector(10.f, 0.f, 0.f), Mover->Rotation, Hit));
	EXPECT_EQ(Mover->Location, Stopped);
	EXPECT_EQ(Hit.Time, 0.f);
	// A turn is still applied, and the answer is still false.
	EXPECT_FALSE(Level->MoveActor(Mover, FVector(10.f, 0.f, 0.f), FRotator(0, 4096, 0), Hit));
	EXPECT_EQ(Mover->Location, Stopped);
	EXPECT_EQ(Mover->Rotation, FRotator(0, 4096, 0));

	// Sliding along the wall is free; bNoFail goes through it.
	EXPECT_TRUE(Level->MoveActor(Mover, FVector(0.f, 100.f, 0.f), Mover->Rotation, Hit));
	EXPECT_EQ(Hit.Time, 1.f);
	EXPECT_EQ(Hit.Actor, nullptr);
	EXPECT_TRUE(Level->MoveActor(Mover, FVector(100.f, 0.f, 0.f), Mover->Rotation, Hit, false, false, false, true));
	EXPECT_NEAR(Mover->Location.X, Stopped.X + 100.f, 0.001f);
}

TEST_F(LevelMove, BlockedCloseAheadFollowsTheStopRule)
{
	// Contact is at 40 units between centres; Delta 10 sweeps 12 units.
	struct
	{
		FLOAT Gap;
		bool Moved;
		FLOAT Advance, Time;
	} const Cases[] = {{1.f, false, 0.f, 0.f}, {3.f, true, 1.f, 0.1f}, {7.f, true, 5.f, 0.5f}, {20.f, true, 10.f, 1.f}};
	AShapedActor* Mover = Place("Mover", FVector(100.f, 256.f, 128.f), Blocking);
	AShapedActor* Wall = Place("Wall", FVector(0.f, 256.f, 128.f), Blocking);
	for (const auto& C : Cases)
	{
		Mover->Location = FVector(100.f, 256.f, 128.f);
		Level->RefileActor(Mover);
		Level->Hash->RemoveActor(Wall);
		Wall->Location = FVector(100.f + 40.f + C.Gap, 256.f, 128.f);
		Level->Hash->AddActor(Wall);
		FCheckResult Hit;
		EXPECT_EQ(Level->MoveActor(Mover, FVector(10.f, 0.f, 0.f), Mover->Rotation, Hit), C.Moved) << C.Gap;
		// The cylinder check reports its contact a hair early.
		EXPECT_NEAR(Mover->Location.X, 100.f + C.Advance, 0.02f) << C.Gap;
		EXPECT_NEAR(Hit.Time, C.Time, 0.002f) << C.Gap;
		EXPECT_EQ(Hit.Actor, C.Time < 1.f ? Wall : nullptr) << C.Gap;
	}
}

TEST_F(LevelMove, PassingTouchesBlockingBumpsAndLeavingUntouches)
{
	AShapedActor* Mover = Place("Mover", FVector(60.f, 256.f, 128.f), Blocking);
	AShapedActor* Trigger = Place("Trigger", FVector(160.f, 256.f, 128.f), Touchable);
	AShapedActor* Aside = Place("Aside", FVector(160.f, 400.f, 128.f), Touchable);
	AShapedActor* Wall = Place("Wall", FVector(300.f, 256.f, 128.f), Blocking);
	FCheckResult Hit;
	EXPECT_TRUE(Level->MoveActor(Mover, FVector(200.f, 0.f, 0.f), Mover->Rotation, Hit));
	EXPECT_NEAR(Mover->Location.X, 300.f - 40.f - 2.f, 0.25f);
	EXPECT_EQ(Hit.Actor, Wall);
	// The bump first (blocker, then mover); the trigger passed is touched on
	// both sides but left behind, so the touch ends at once.
	EXPECT_EQ(MoveLog, "Wall Bump Mover;Mover Bump Wall;Mover Touch Trigger;Trigger Touch Mover;Mover UnTouch Trigger;Trigger UnTouch Mover;");
	EXPECT_FALSE(Touches(Mover, Trigger));
	EXPECT_FALSE(Touches(Mover, Aside));

	// Stopping inside the trigger keeps the touch; leaving it ends it.
	MoveLog.clear();
	EXPECT_TRUE(Level->MoveActor(Mover, FVector(-90.f, 0.f, 0.f), Mover->Rotation, Hit));
	EXPECT_EQ(MoveLog, "Mover Touch Trigger;Trigger Touch Mover;");
	EXPECT_TRUE(Touches(Mover, Trigger) && Touches(Trigger, Mover));
	MoveLog.clear();
	EXPECT_TRUE(Level->MoveActor(Mover, FVector(0.f, -150.f, 0.f), Mover->Rotation, Hit));
	EXPECT_EQ(MoveLog, "Mover UnTouch Trigger;Trigger UnTouch Mover;");

	// A test move tells nobody and touches nothing.
	MoveLog.clear();
	EXPECT_TRUE(Level->MoveActor(Mover, FVector(0.f, 150.f, 0.f), Mover->Rotation, Hit, true));
	EXPECT_EQ(MoveLog, "");
	EXPECT_EQ(Mover->Touching.Num, 0);
}

TEST_F(LevelMove, RefusedAndFreeMoves)
{
	AShapedActor* Fixed = Place("Fixed", FVector(100.f, 100.f, 100.f), Blocking);
	FCheckResult Hit;
	Fixed->ActorFlags2 |= AActor::bStatic;
	EXPECT_FALSE(Level->MoveActor(Fixed, FVector(10.f, 0.f, 0.f), Fixed->Rotation, Hit));
	EXPECT_FALSE(Level->TeleportActor(Fixed, FVector(200.f, 200.f, 100.f), false, false, false));
	Fixed->ActorFlags2 &= ~AActor::bStatic;
	Fixed->ActorFlags3 &= ~AActor::bMovable;
	EXPECT_FALSE(Level->MoveActor(Fixed, FVector(10.f, 0.f, 0.f), Fixed->Rotation, Hit));
	EXPECT_EQ(Fixed->Location, FVector(100.f, 100.f, 100.f));

	// No collision at all: the whole delta, outside the room too.
	AShapedActor* Ghost = Place("Ghost", FVector(100.f, 100.f, 100.f), 0);
	EXPECT_TRUE(Level->MoveActor(Ghost, FVector(1000.f, 0.f, 0.f), FRotator(0, 100, 0), Hit));
	EXPECT_EQ(Ghost->Location, FVector(1100.f, 100.f, 100.f));
	EXPECT_EQ(Ghost->Rotation, FRotator(0, 100, 0));
	// Nothing to do, and a pure turn of a cylinder, answer true at once.
	AShapedActor* Spinner = Place("Spinner", FVector(300.f, 300.f, 100.f), Blocking);
	EXPECT_TRUE(Level->MoveActor(Ghost, FVector(0.f, 0.f, 0.f), Ghost->Rotation, Hit));
	EXPECT_TRUE(Level->MoveActor(Spinner, FVector(0.f, 0.f, 0.f), FRotator(0, 50, 0), Hit));
	EXPECT_EQ(Spinner->Rotation, FRotator(0, 50, 0));
}

TEST_F(LevelMove, MovesThatEndNowhereAreRefused)
{
	// A finite delta from a huge place, or from a place that is no number,
	// ends at no number: refused before the actor is filed anew.
	const FLOAT Huge = 3e38f;
	for (DWORD Bits : {(DWORD)0, Blocking})
	{
		AShapedActor* Far = Place(Bits ? "FarBlocking" : "FarGhost", FVector(Huge, 100.f, 100.f), Bits);
		FCheckResult Hit;
		EXPECT_FALSE(Level->MoveActor(Far, FVector(Huge, 0.f, 0.f), Far->Rotation, Hit)) << Bits;
		EXPECT_FALSE(Level->MoveActorDeferred(Far, FVector(Huge, 0.f, 0.f), Far->Rotation, Hit, false)) << Bits;
		EXPECT_EQ(Far->Location, FVector(Huge, 100.f, 100.f)) << Bits;
		Far->Location.Y = std::numeric_limits<FLOAT>::quiet_NaN();
		EXPECT_FALSE(Level->MoveActor(Far, FVector(1.f, 0.f, 0.f), Far->Rotation, Hit)) << Bits;
		EXPECT_EQ(Far->Location.X, Huge) << Bits;
	}
}

TEST_F(LevelMove, TurningBaseCarriesSoftAttachedActors)
{
	AShapedActor* Base = Place("Base", FVector(256.f, 256.f, 128.f), 0);
	AShapedActor* Rider = Place("Rider", FVector(356.f, 256.f, 128.f), 0);
	AShapedActor* OnBone = Place("OnBone", FVector(256.f, 256.f, 200.f), 0);
	Rider->Base = Base;
	Rider->RelativeLocation = FVector(100.f, 0.f, 0.f);
	OnBone->Base = Base;
	OnBone->AttachmentBone = FName("Hand");
	Base->Attached.AddItem(Rider);
	Base->Attached.AddItem(OnBone);
	FCheckResult Hit;
	// A quarter turn plus low bits that do not count, and a step along Z.
	ASSERT_TRUE(Level->MoveActor(Base, FVector(0.f, 0.f, 10.f), FRotator(0, 16384 + 3, 0), Hit));
	EXPECT_NEAR(Rider->Location.X, 256.f, 0.05f);
	EXPECT_NEAR(Rider->Location.Y, 356.f, 0.05f);
	EXPECT_NEAR(Rider->Location.Z, 138.f, 0.01f);
	EXPECT_EQ(Rider->Rotation, FRotator(0, 16384, 0));
	EXPECT_EQ(OnBone->Location, FVector(256.f, 256.f, 200.f)) << "bone attachments are left to the mesh";

	// Teleporting the base takes the rider along, keeping its offset.
	Rider->Base = nullptr;
	ASSERT_TRUE(Level->TeleportActor(Base, FVector(100.f, 100.f, 100.f), false, true, true));
	EXPECT_EQ(Base->Location, FVector(100.f, 100.f, 100.f));
	EXPECT_NEAR(Rider->Location.X, 100.f, 0.05f);
	EXPECT_NEAR(Rider->Location.Y, 200.f, 0.05f);
	EXPECT_TRUE(HasBits(Rider->ActorFlags4, AActor::bJustTeleported));
}

TEST_F(LevelMove, EncroacherPushesWhatItCanAndAsksAboutTheRest)
{
	// A physics-driven encroacher (radius 40) closing on a free actor.
	AShapedActor* Door = Place("Door", FVector(100.f, 256.f, 128.f), Blocking, 40.f);
	Door->Physics = 14;
	AShapedActor* Crate = Place("Crate", FVector(161.f, 256.f, 128.f), Blocking);
	FCheckResult Hit;
	ASSERT_TRUE(Level->MoveActor(Door, FVector(10.f, 0.f, 0.f), Door->Rotation, Hit));
	EXPECT_EQ(Door->Location.X, 110.f) << "encroachers are not swept";
	// Carried along by the door's move, pushed a step further, then slid
	// back by the door's move: clear of the door at its new place.
	EXPECT_NEAR(Crate->Location.X, 171.f, 1.01f);
	EXPECT_FALSE(Door->IsOverlapping(Crate, nullptr));
	EXPECT_EQ(MoveLog.find("EncroachingOn"), std::string::npos);
	EXPECT_NE(MoveLog.find("Door RanInto Crate;"), std::string::npos) << MoveLog;

	// Pinned against the wall, the crate cannot be pushed clear: the door
	// asks, and a true answer keeps it where it was.
	Level->Hash->RemoveActor(Crate);
	Crate->Location = FVector(512.f - 22.f, 256.f, 128.f);
	Level->Hash->AddActor(Crate);
	Level->Hash->RemoveActor(Door);
	Door->Location = FVector(512.f - 22.f - 70.f, 256.f, 128.f);
	Level->Hash->AddActor(Door);
	MoveLog.clear();
	MoveRefuses = 1;
	const FVector Before = Door->Location;
	EXPECT_FALSE(Level->MoveActor(Door, FVector(20.f, 0.f, 0.f), Door->Rotation, Hit));
	EXPECT_EQ(Door->Location, Before);
	EXPECT_EQ(MoveLog, "Door EncroachingOn Crate;");
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));

	// Answered false, the door moves in and the crate is told.
	MoveLog.clear();
	MoveRefuses = 0;
	EXPECT_TRUE(Level->MoveActor(Door, FVector(20.f, 0.f, 0.f), Door->Rotation, Hit));
	EXPECT_EQ(MoveLog, "Door EncroachingOn Crate;Door RanInto Crate;Crate EncroachedBy Door;");
}

TEST_F(LevelMove, EncroachmentTouchesWhatDoesNotBlockAndSkipsRiders)
{
	AShapedActor* Door = Place("Door", FVector(100.f, 256.f, 128.f), Blocking, 40.f);
	Door->Physics = 14;
	Place("Trigger", FVector(160.f, 256.f, 128.f), Touchable);
	AShapedActor* Rider = Place("Rider", FVector(100.f, 256.f, 168.f), Blocking);
	Rider->Base = Door;
	EXPECT_FALSE(Level->CheckEncroachment(Door, FVector(110.f, 256.f, 128.f), Door->Rotation, true));
	EXPECT_EQ(MoveLog, "Door Touch Trigger;Trigger Touch Door;");
	EXPECT_EQ(Rider->Location, FVector(100.f, 256.f, 168.f)) << "an actor based on the encroacher is never pushed";

	// An actor that collides with nothing and blocks nothing is never
	// refused.
	AShapedActor* Ghost = Place("Ghost", FVector(110.f, 256.f, 128.f), 0);
	MoveRefuses = 1;
	EXPECT_FALSE(Level->CheckEncroachment(Ghost, Door->Location, Ghost->Rotation, true));
}

TEST_F(LevelMove, TheTanksMovePlacesWhatIsAttachedWhereTheOrdinaryMoveSweepsIt)
{
	// A rider 100 ahead of its base, a wall on the arc it sweeps through
	// when the base makes a quarter turn, and a trigger where it starts.
	Place("Wall", FVector(306.f, 306.f, 133.f), Blocking);
	AShapedActor* Trigger = Place("Trigger", FVector(356.f, 256.f, 128.f), Touchable);
	const FVector Turned(256.f, 356.f, 138.f);
	const struct
	{
		const char* What;
		const TCHAR* Base;
		const TCHAR* Rider;
		bool bTank;
		bool bKeepsTouch;
	} Cases[] = {
		{"the ordinary move sweeps the rider into the wall", "Base0", "Rider0", false, false},
		{"the tank's places it where it keeps its place and ends its touches", "Base1", "Rider1", true, false},
		{"the context-use trigger keeps its touches", "Base2", "jexContextUseTrigger", true, true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		AShapedActor* Base = Place(C.Base, FVector(256.f, 256.f, 128.f), 0);
		AShapedActor* Rider = Place(C.Rider, FVector(356.f, 256.f, 128.f), Blocking);
		Rider->SetBase(Base, FVector(0.f, 0.f, 1.f), 0);
		AActor::BeginMutualTouch(Rider, Trigger);
		MoveLog.clear();
		FCheckResult Hit;
		const FRotator Quarter(0, 16384, 0);
		if (C.bTank)
			ASSERT_TRUE(Level->MoveActorPlacingAttached(Base, FVector(0.f, 0.f, 10.f), Quarter, Hit));
		else
			ASSERT_TRUE(Level->MoveActor(Base, FVector(0.f, 0.f, 10.f), Quarter, Hit));
		if (!C.bTank)
		{
			EXPECT_GT((Rider->Location - Turned).Size(), 10.f) << "stopped by the wall";
			continue;
		}
		EXPECT_NEAR((Rider->Location - Turned).Size(), 0.f, 0.05f);
		EXPECT_EQ(Rider->Rotation, Quarter);
		EXPECT_NEAR((Rider->RelativeLocation - FVector(0.f, 100.f, 0.f)).Size(), 0.f, 0.05f) << "its offset stored again";
		EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level)) << "filed again at its new place";
		EXPECT_EQ(Touches(Rider, Trigger), C.bKeepsTouch);
		EXPECT_EQ(MoveLog.find("UnTouch") != std::string::npos, !C.bKeepsTouch) << MoveLog;
		// Ended now, so that the next case's rider starts alone in it.
		AActor::EndTouch(Rider, Trigger, false);
	}

	// An attached pawn is swept by the base's delta alone, not turned about it.
	AShapedActor* Base = Place("Base3", FVector(100.f, 100.f, 100.f), 0);
	AShapedActor* Rider = Place("PawnRider", FVector(200.f, 100.f, 100.f), Blocking);
	Rider->ActorFlags1 |= AActor::bIsPawn;
	Rider->SetBase(Base, FVector(0.f, 0.f, 1.f), 0);
	FCheckResult Hit;
	ASSERT_TRUE(Level->MoveActorPlacingAttached(Base, FVector(0.f, 0.f, 10.f), FRotator(0, 16384, 0), Hit));
	EXPECT_NEAR((Rider->Location - FVector(200.f, 100.f, 110.f)).Size(), 0.f, 0.05f);
}

TEST_F(LevelMove, TheTanksMoveKeepsTheAttachedActorsEncroachmentCheck)
{
	// A blocking rider that overlaps its blocking base: the base asks, and
	// a true answer keeps both where they were.
	AShapedActor* Base = Place("Base", FVector(200.f, 256.f, 128.f), Blocking);
	AShapedActor* Rider = Place("Rider", FVector(230.f, 256.f, 128.f), Blocking);
	Rider->SetBase(Base, FVector(0.f, 0.f, 1.f), 0);
	MoveRefuses = 1;
	FCheckResult Hit;
	EXPECT_FALSE(Level->MoveActorPlacingAttached(Base, FVector(10.f, 0.f, 0.f), Base->Rotation, Hit));
	EXPECT_EQ(Base->Location, FVector(200.f, 256.f, 128.f));
	EXPECT_NEAR(Rider->Location.X, 230.f, 0.01f);
	EXPECT_NE(MoveLog.find("Base EncroachingOn Rider;"), std::string::npos) << MoveLog;
	MoveRefuses = 0;
	EXPECT_TRUE(Level->MoveActorPlacingAttached(Base, FVector(10.f, 0.f, 0.f), Base->Rotation, Hit));
	EXPECT_EQ(Base->Location, FVector(210.f, 256.f, 128.f));
	EXPECT_NEAR(Rider->Location.X, 240.f, 0.01f);
}
