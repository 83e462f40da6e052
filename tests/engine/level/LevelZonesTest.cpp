// Zones and physics volumes: an actor learns its zone from the level's
// model and its physics volume by priority, and the zones, volumes and
// the actor hear of changes in order; brushes and volumes answer their
// kind and frames.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/bsp/MapWriter.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Primitive.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/engine/level/SolidBox.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
	// ZoneEvent(name Event, object Other): appends "Self Event Other;"; the
	// controller's NotifyHeadVolumeChange answers ZoneControllerTakesHead.
	constexpr INT NATIVE_RecordZoneEvent = 3122;
	std::string ZoneLog;
	UBOOL ZoneControllerTakesHead = 0;

	DWORD execRecordZoneEvent(UObject* Self, FFrame& Stack, void* Result)
	{
		const FName Event = Stack.ReadNameParm();
		UObject* Other = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		ZoneLog += std::string(Self->GetName()) + " " + Event.ToText() + " " + (Other ? Other->GetName() : "None") + ";";
		if (!Result)
			return NR_NoValue;
		*(UBOOL*)Result = ZoneControllerTakesHead;
		return NR_Written;
	}


	struct LevelZones : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UPrimitive* Cylinder = nullptr;
		UClass* Walker = nullptr;
		UClass* Zone = nullptr;
		UClass* Volume = nullptr;
		APhysicsVolume* Default = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_RecordZoneEvent, &execRecordZoneEvent);
			ScriptingEnabled = 1;
			ZoneLog.clear();
			ZoneControllerTakesHead = 0;
			Map = UObject::CreatePackage(nullptr, "ZoneMap");
			Walker = Recording("ZoneWalker", AShapedActor::GetClassObject());
			Zone = Recording("RecordedZone", AZoneInfo::GetClassObject());
			Volume = Recording("RecordedVolume", APhysicsVolume::GetClassObject());

			Level = MakeRoomsLevel(Map, TwoRoomsFixture());
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			Info->Level = Info;
			Info->OwningLevel = Level;
			Level->Actors.AddItem(Info);
			Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
			Level->SwitchActorCollision(1, 0);
			UModel* Model = (UModel*)Level->Model;
			Model->ZoneTable[1].ZoneInfoActor = InLevel<AZoneInfo>(Zone, "ZoneA");
			Model->ZoneTable[2].ZoneInfoActor = InLevel<AZoneInfo>(Zone, "ZoneB");
			Default = InLevel<APhysicsVolume>(Volume, "Default");
			Default->Priority = APhysicsVolume::DefaultVolumePriority;
			Info->PhysicsVolume = Default;
		}
		void TearDown() override
		{
			Level->SwitchActorCollision(0, 0);
			ScriptingEnabled = 0;
			StopPackageSystem();
		}
		UClass* Recording(const TCHAR* Name, UClass* Super)
		{
			UClass* Class = MakeScriptClass(Map, Name, Super);
			for (const TCHAR* Event : {"ZoneChange", "ActorEntered", "ActorLeaving", "PhysicsVolumeChange", "ActorEnteredVolume", "ActorLeavingVolume", "PawnEnteredVolume",
					 "PawnLeavingVolume", "HeadVolumeChange", "NotifyPhysicsVolumeChange", "NotifyHeadVolumeChange"})
			{
				UFunction* F = MakeFunction(Class, Event);
				UObjectProperty* Other = AddParm<UObjectProperty>(F, "Other");
				Other->ObjectClass = AActor::GetClassObject();
				const bool Answers = std::string(Event) == "NotifyHeadVolumeChange";
				if (Answers)
					AddParm<UBoolProperty>(F, "ReturnValue", PF_ReturnParm);
				FScriptAssembler Code;
				if (Answers)
					Code.Return();
				Code.Native(NATIVE_RecordZoneEvent).NameConst(Event).Local(Other).EndParms();
				if (!Answers)
					Code.ReturnNothing();
				Code.Byte(0x53);
				LinkFunction(F);
				Code.InstallInto(F);
			}
			FinishScriptClass(Class);
			return Class;
		}
		template<class T> T* InLevel(UClass* Class, const TCHAR* Name)
		{
			T* A = (T*)UObject::ConstructObject(Class, Map, FName(Name), 0);
			SetUnitDrawScale(A);
			A->OwningLevel = Level;
			A->Level = Info;
			Level->Actors.AddItem(A);
			return A;
		}
		AShapedActor* PlaceWalker(const FVector& Location)
		{
			AShapedActor* A = InLevel<AShapedActor>(Walker, "Walker");
			A->Shape = Cylinder;
			A->Location = Location;
			A->CollisionRadius = A->CollisionHeight = 10.f;
			A->ActorFlags3 |= AActor::bMovable;
			A->PhysicsVolume = Default;
			return A;
		}
		APhysicsVolume* PlaceVolume(const TCHAR* Name, INT Priority, const FVector& Min, const FVector& Max)
		{
			APhysicsVolume* V = InLevel<APhysicsVolume>(Volume, Name);
			V->Brush = SolidBox(Map, Min, Max);
			V->Priority = Priority;
			V->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockExtentTraces;
			Level->Hash->AddActor(V);
			return V;
		}
	};
}

TEST_F(LevelZones, ZoneChangesAreToldInOrderAndTestMovesTellNobody)
{
	AShapedActor* A = PlaceWalker(FVector(100.f, 100.f, 64.f));
	A->SetZone(0, 1);
	EXPECT_EQ(A->Region.Zone, (AZoneInfo*)((UModel*)Level->Model)->ZoneTable[1].ZoneInfoActor);
	ZoneLog.clear();

	// Within the room: no events, a fresh leaf.
	const INT OldLeaf = A->Region.Leaf;
	A->Location = FVector(400.f, 400.f, 200.f);
	A->Region.Leaf = -7;
	A->SetZone(0, 0);
	EXPECT_EQ(ZoneLog, "");
	EXPECT_EQ(A->Region.Leaf, OldLeaf);

	// Into the other room: leaving, the actor's change, entering.
	A->Location = FVector(900.f, 100.f, 64.f);
	A->SetZone(0, 0);
	EXPECT_EQ(ZoneLog, "ZoneA ActorLeaving Walker;Walker ZoneChange ZoneB;ZoneB ActorEntered Walker;");
	EXPECT_EQ(A->Region.ZoneNumber, 2);

	// A test move updates the region quietly; the doorway has no zone
	// actor, so the level info stands for it.
	ZoneLog.clear();
	A->Location = FVector(576.f, 256.f, 64.f);
	A->SetZone(1, 0);
	EXPECT_EQ(ZoneLog, "");
	EXPECT_EQ(A->Region.Zone, Info);
	EXPECT_EQ(A->Region.ZoneNumber, 3);

	// The level info is its own zone, whatever its place.
	Info->Location = FVector(900.f, 100.f, 64.f);
	Info->SetZone(0, 0);
	EXPECT_EQ(Info->Region.Zone, Info);
	EXPECT_EQ(Info->Region.Leaf, -1);
}

TEST_F(LevelZones, PhysicsVolumeGoesByPriorityWithEventsAndNeverNull)
{
	APhysicsVolume* Low = PlaceVolume("Low", 5, FVector(0.f, 0.f, 0.f), FVector(200.f, 200.f, 200.f));
	APhysicsVolume* Twin = PlaceVolume("Twin", 5, FVector(0.f, 0.f, 0.f), FVector(200.f, 200.f, 200.f));
	APhysicsVolume* High = PlaceVolume("High", 10, FVector(100.f, 0.f, 0.f), FVector(200.f, 200.f, 200.f));
	AShapedActor* A = PlaceWalker(FVector(50.f, 50.f, 50.f));
	A->Region.Zone = (AZoneInfo*)((UModel*)Level->Model)->ZoneTable[1].ZoneInfoActor;

	// Of two equals the first one found keeps the actor.
	APhysicsVolume* First = Info->GetPhysicsVolume(A->Location, A, false);
	EXPECT_TRUE(First == Low || First == Twin);
	A->SetZone(0, 0);
	EXPECT_EQ(A->PhysicsVolume, First);
	EXPECT_EQ(ZoneLog, "Default ActorLeavingVolume Walker;Walker PhysicsVolumeChange " + std::string(First->GetName()) + ";" + First->GetName() + " ActorEnteredVolume Walker;");
	A->Touching.AddItem(Twin);
	A->Touching.AddItem(Low);
	EXPECT_EQ(Info->GetPhysicsVolume(A->Location, A, true), Twin) << "touch order decides between equals";
	A->Touching.Empty();

	// The higher priority wins where both hold; outside every volume the
	// default one does.
	ZoneLog.clear();
	A->Location = FVector(150.f, 50.f, 50.f);
	A->SetZone(0, 0);
	EXPECT_EQ(A->PhysicsVolume, High);
	A->Location = FVector(400.f, 400.f, 50.f);
	A->SetZone(1, 0);
	EXPECT_EQ(A->PhysicsVolume, Default) << "a test move takes the volume";
	EXPECT_EQ(ZoneLog, std::string(First->GetName()) + " ActorLeavingVolume Walker;Walker PhysicsVolumeChange High;High ActorEnteredVolume Walker;");

	// With no default volume to be had (no level to spawn it in) and none
	// holding the place, the actor keeps its volume and no event names a
	// missing one.
	ZoneLog.clear();
	Info->PhysicsVolume = nullptr;
	Info->OwningLevel = nullptr;
	A->PhysicsVolume = High;
	A->SetZone(0, 0);
	EXPECT_EQ(A->PhysicsVolume, High);
	EXPECT_EQ(ZoneLog, "");

	// With its level, the default volume is spawned on first need.
	Info->OwningLevel = Level;
	A->SetZone(0, 0);
	APhysicsVolume* Made = Info->PhysicsVolume;
	ASSERT_NE(Made, nullptr);
	EXPECT_TRUE(Made->IsA(ADefaultPhysicsVolume::GetClassObject()));
	EXPECT_EQ(Made->Priority, APhysicsVolume::DefaultVolumePriority);
	EXPECT_TRUE(HasBits(Made->ActorFlags2, AActor::bNoDestroy));
	EXPECT_EQ(A->PhysicsVolume, Made);
	EXPECT_EQ(Info->GetDefaultPhysicsVolume(), Made) << "made once";

	// A deleted actor keeps its zone and volume.
	A->ActorFlags2 |= AActor::bDeleted;
	A->Location = FVector(150.f, 50.f, 50.f);
	A->SetZone(0, 1);
	EXPECT_EQ(A->PhysicsVolume, Made);
	EXPECT_NE(A->Region.Zone, Info);
}

// A pawn hears of its volumes in its own terms, and its eye point has a
// volume of its own (the head volume) that the controller may take alone.
TEST_F(LevelZones, APawnTracksItsHeadVolumeAndTellsItsController)
{
	APhysicsVolume* Water = PlaceVolume("Water", 5, FVector(0.f, 0.f, 0.f), FVector(200.f, 200.f, 70.f));
	APawn* P = InLevel<APawn>(Recording("ZonePawn", APawn::GetClassObject()), "Swimmer");
	AController* C = InLevel<AController>(Recording("ZoneController", AController::GetClassObject()), "Mind");
	P->Controller = C;
	P->EyeHeight = 60.f;
	P->PhysicsVolume = P->HeadVolume = Default;
	P->Region.Zone = (AZoneInfo*)((UModel*)Level->Model)->ZoneTable[1].ZoneInfoActor;

	// Feet in the water, eye above it: only the body's volume changes.
	P->Location = FVector(50.f, 50.f, 20.f);
	P->SetZone(0, 0);
	EXPECT_EQ(P->PhysicsVolume, Water);
	EXPECT_EQ(P->HeadVolume, Default);
	EXPECT_EQ(ZoneLog, "Default PawnLeavingVolume Swimmer;Swimmer PhysicsVolumeChange Water;Mind NotifyPhysicsVolumeChange Water;Water PawnEnteredVolume Swimmer;");

	// The eye goes under: the controller passes, the pawn hears of it.
	ZoneLog.clear();
	P->EyeHeight = 40.f;
	P->SetZone(0, 0);
	EXPECT_EQ(P->HeadVolume, Water);
	EXPECT_EQ(ZoneLog, "Mind NotifyHeadVolumeChange Water;Swimmer HeadVolumeChange Water;");

	// The eye comes up: a controller that takes the change keeps it from
	// the pawn, and the head volume follows all the same.
	ZoneLog.clear();
	ZoneControllerTakesHead = 1;
	P->EyeHeight = 90.f;
	P->SetZone(0, 0);
	EXPECT_EQ(P->HeadVolume, Default);
	EXPECT_EQ(ZoneLog, "Mind NotifyHeadVolumeChange Default;");

	// A test move and a pawn without a controller: the volumes follow,
	// quietly for the test move.
	ZoneLog.clear();
	P->Controller = nullptr;
	P->EyeHeight = 40.f;
	P->SetZone(1, 0);
	EXPECT_EQ(P->HeadVolume, Water);
	EXPECT_EQ(ZoneLog, "");
	P->EyeHeight = 90.f;
	P->SetZone(0, 0);
	EXPECT_EQ(ZoneLog, "Swimmer HeadVolumeChange Default;");
}

TEST_F(LevelZones, VolumeTouchSetUpAndPhysicsVolumesOwnZone)
{
	APhysicsVolume* Water = PlaceVolume("Water", 10, FVector(0.f, 0.f, 0.f), FVector(200.f, 200.f, 200.f));
	APhysicsVolume* Far = PlaceVolume("Far", 20, FVector(300.f, 0.f, 0.f), FVector(400.f, 200.f, 200.f));
	AShapedActor* A = PlaceWalker(FVector(50.f, 50.f, 50.f));
	A->ActorFlags4 |= AActor::bCollideActors;
	A->CheckVolumeTouches();
	ASSERT_EQ(A->Touching.Num, 1);
	EXPECT_EQ(A->Touching[0], Water);
	EXPECT_EQ(Water->Touching.Num, 1);
	EXPECT_EQ(A->PhysicsVolume, Water);
	EXPECT_EQ(ZoneLog, "") << "set up without events";
	(void)Far;
	// A second check lists no touch twice; an actor without a volume takes
	// the one it is in.
	A->PhysicsVolume = nullptr;
	A->CheckVolumeTouches();
	EXPECT_EQ(A->Touching.Num, 1);
	EXPECT_EQ(Water->Touching.Num, 1);
	EXPECT_EQ(A->PhysicsVolume, Water);
	// Volumes do neither.
	Water->CheckVolumeTouches();
	EXPECT_EQ(Water->Touching.Num, 1);

	// A physics volume follows its zone like an actor and is its own
	// volume, whether or not the zone changed.
	Water->Location = FVector(900.f, 100.f, 64.f);
	Water->SetZone(0, 0);
	EXPECT_EQ(ZoneLog, "Water ZoneChange ZoneB;ZoneB ActorEntered Water;");
	EXPECT_EQ(Water->PhysicsVolume, Water);
	ZoneLog.clear();
	Water->PhysicsVolume = nullptr;
	Water->SetZone(1, 0);
	EXPECT_EQ(ZoneLog, "");
	EXPECT_EQ(Water->PhysicsVolume, Water);
}

TEST_F(LevelZones, BrushesAndVolumesAnswerTheirKindFramesAndScales)
{
	struct
	{
		UClass* Class;
		bool Volume;
	} const Kinds[] = {{ABrush::GetClassObject(), false}, {AVolume::GetClassObject(), true}, {ABlockingVolume::GetClassObject(), true},
		{APhysicsVolume::GetClassObject(), true}, {ADefaultPhysicsVolume::GetClassObject(), true}, {AVisBlockingVolume::GetClassObject(), true}};
	for (const auto& K : Kinds)
	{
		AActor* A = (AActor*)UObject::ConstructObject(K.Class, Map, FName(), 0);
		EXPECT_TRUE(A->IsBrush()) << K.Class->GetName();
		EXPECT_EQ(A->IsVolume() != 0, K.Volume) << K.Class->GetName();
	}

	ABrush* B = (ABrush*)UObject::ConstructObject(ABrush::GetClassObject(), Map, FName("B"), 0);
	EXPECT_EQ(B->GetPrimitive(1), nullptr) << "no model: the actor's own primitive";
	B->PostEditChange();
	EXPECT_EQ(B->BrushScale.SkewAxis, 5);

	// The pivot is taken off before the turn: the local pivot lies at the
	// world location, and the way back brings it there again.
	B->Location = FVector(100.f, 0.f, 0.f);
	B->Rotation = FRotator(0, 16384, 0);
	B->PrePivot = FVector(10.f, 0.f, 0.f);
	auto Apply = [](const FCoords& C, const FVector& V) { return C.Origin + C.XAxis * V.X + C.YAxis * V.Y + C.ZAxis * V.Z; };
	for (const auto& [Frame, From, To] : {std::tuple(B->GetLocalToWorldCoords(), B->PrePivot, B->Location),
			 std::tuple(B->GetWorldToLocalCoords(), B->Location, B->PrePivot)})
	{
		const FVector Got = Apply(Frame, From);
		EXPECT_NEAR(Got.X, To.X, 0.05f);
		EXPECT_NEAR(Got.Y, To.Y, 0.05f);
		EXPECT_NEAR(Got.Z, To.Z, 0.05f);
	}

	ABrush* C = (ABrush*)UObject::ConstructObject(ABrush::GetClassObject(), Map, FName("C"), 0);
	C->Brush = SolidBox(Map, FVector(0.f, 0.f, 0.f), FVector(10.f, 10.f, 10.f));
	B->BrushScale.Scale = FVector(2.f, 2.f, 2.f);
	C->CopyPosRotScaleFrom(B);
	EXPECT_EQ(C->Location, B->Location);
	EXPECT_EQ(C->Rotation, B->Rotation);
	EXPECT_EQ(C->PrePivot, B->PrePivot);
	EXPECT_EQ(C->BrushScale.Scale, FVector(2.f, 2.f, 2.f));
	EXPECT_EQ(C->GetPrimitive(0), C->Brush);
	C->InitPosRotScale();
	EXPECT_EQ(C->Location, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(C->Rotation, FRotator());
	EXPECT_EQ(C->BrushScale.Scale, FVector(1.f, 1.f, 1.f));

	// A volume holds what its brush does; without one, nothing.
	AVolume* V = (AVolume*)UObject::ConstructObject(AVolume::GetClassObject(), Map, FName("V"), 0);
	SetUnitDrawScale(V);
	EXPECT_FALSE(V->Encompasses(FVector(5.f, 5.f, 5.f)));
	V->Brush = C->Brush;
	EXPECT_TRUE(V->Encompasses(FVector(5.f, 5.f, 5.f)));
	EXPECT_FALSE(V->Encompasses(FVector(15.f, 5.f, 5.f)));
}

// A zone actor of the map that is destroyed (as a client's copy is when its
// channel closes) leaves the model's zone table when it is freed: regions
// found afterwards take the level info, never the freed actor.
TEST_F(LevelZones, AFreedZoneActorLeavesTheZoneTable)
{
	UModel* Model = (UModel*)Level->Model;
	AActor* ZoneA = (AActor*)Model->ZoneTable[1].ZoneInfoActor;
	AShapedActor* A = PlaceWalker(FVector(100.f, 100.f, 64.f));
	A->SetZone(1, 1);
	ASSERT_EQ(A->Region.Zone, (AZoneInfo*)ZoneA);
	ASSERT_TRUE(Level->DestroyActor(ZoneA, 1));
	EXPECT_EQ(Model->ZoneTable[1].ZoneInfoActor, ZoneA) << "kept until the destroyed actors are freed";
	Level->CleanupDestroyed(1);
	EXPECT_EQ(Model->ZoneTable[1].ZoneInfoActor, nullptr);
	EXPECT_NE(Model->ZoneTable[2].ZoneInfoActor, nullptr);
	A->SetZone(1, 1);
	EXPECT_EQ(A->Region.Zone, Info);
	EXPECT_EQ(A->Region.ZoneNumber, 1);
}
