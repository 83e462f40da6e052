#include "tests/support/SquadMaps.h"
#include "devkit/bsp/BspRoom.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "tests/support/PackageFixture.h"

namespace
{
	template<class T> T* PlaceSquadActor(UObject* Map, ULevel* Level, ALevelInfo* Info, const char* Name, const FVector& At)
	{
		T* Actor = (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name, FNAME_Add), OF_Importable);
		Actor->Level = Info;
		Actor->OwningLevel = Level;
		Actor->Location = At;
		Level->Actors.AddItem(Actor);
		return Actor;
	}
}

std::string WriteSquadMap(const char* Filename)
{
	UPackage* Map = UObject::CreatePackage(nullptr, "SquadMap");
	ULevel* Level = MakeRoomsLevel(Map, {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1)});
	auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("LevelInfo0", FNAME_Add), OF_Importable);
	Info->Level = Info;
	Info->OwningLevel = Level;
	Level->Actors.AddItem(Info);
	auto* Node = PlaceSquadActor<APathNode>(Map, Level, Info, "PathNode0", FVector(100.f, 100.f, 45.f));
	Info->NavigationPointList = Node;

	auto* Living = PlaceSquadActor<AjexPawn>(Map, Level, Info, "Living", FVector(200.f, 200.f, 45.f));
	Living->Health = 100;
	auto* Dead = PlaceSquadActor<AjexPawn>(Map, Level, Info, "Dead", FVector(300.f, 300.f, 45.f));
	Dead->Health = 0;
	auto* Loop = PlaceSquadActor<AUnit>(Map, Level, Info, "LoopUnit", FVector(250.f, 250.f, 45.f));
	auto* Cycle = PlaceSquadActor<AUnitCentroid>(Map, Level, Info, "CycleUnit", FVector(250.f, 250.f, 45.f));
	Loop->MemberCount = 40;
	Loop->StartingMemberCount = 200;
	Loop->Members[0] = Living;
	Loop->Members[2] = Dead;
	Loop->SubUnitCount = 40;
	Loop->SubUnits[0] = Loop;
	Loop->SubUnits[1] = Cycle;
	Loop->Destination = Node;
	Loop->ThreatRadius = 100.f;
	Cycle->MemberCount = -3;
	Cycle->SubUnitCount = 3;
	Cycle->SubUnits[2] = Loop;
	Living->Unit = Loop;
	Dead->Unit = Loop;
	auto* Controller = PlaceSquadActor<AUnitController>(Map, Level, Info, "LoopController", Loop->Location);
	Controller->Unit = Loop;
	Controller->WaypointQueue.AddItem(Node);
	Controller->WaypointQueue.AddItem(Node);
	Loop->UnitController = Controller;
	Info->Units.AddItem(Loop);
	Info->Units.AddItem(Cycle);
	return SavePackageToFile(Map, Filename);
}

void ExerciseSquads(ULevel* Level)
{
	for (INT i = 0; Level && i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor || Actor->IsPendingDelete())
			continue;
		if (AUnit* Unit = Cast<AUnit>(Actor))
		{
			Unit->CalculateUnitCentroid();
			FVector Centroid;
			Unit->GetCentroid(Centroid);
			Unit->CountLivingMembers(true);
			Unit->AnyLivingMembers();
			Unit->GetHealthLevel();
			Unit->CountHealthyMembers();
			Unit->IsLedByPlayer();
			Unit->IsSuppressed();
			Unit->UpdateThreatRadius();
			Unit->CalculateDummyThreat(Unit->Destination);
			Unit->GrowThreatRadius();
			Unit->SetEnemyUnit(Unit->EnemyUnit);
			Unit->TargetOrderIconNonNone();
		}
		else if (AUnitController* Controller = Cast<AUnitController>(Actor))
		{
			Controller->AllMembersArrived();
			Controller->CheckWaypointArrival();
		}
	}
}
