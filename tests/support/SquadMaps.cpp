/*
 * Builds a map package whose squads contradict themselves, and runs the squad code over the units
 * and controllers of a level. The writer only sets fields on placed actors and leaves the
 * references between them to the package saver. The exerciser walks the actor list, sorts actors
 * by class and returns nothing, so a run passes simply by coming back.
 */
#include "tests/support/SquadMaps.h"
#include "tests/support/TestMapActors.h"
#include "devkit/bsp/BspRoom.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "tests/support/PackageFixture.h"


std::string WriteSquadMap(const char* Filename)
{
	FTestMap Map("SquadMap");
	ALevelInfo* Info = Map.Info;
	auto* Node = Map.Place<APathNode>("PathNode0", FVector(100.f, 100.f, 45.f));
	Info->NavigationPointList = Node;

	auto* Living = Map.Place<AjexPawn>("Living", FVector(200.f, 200.f, 45.f));
	Living->Health = 100;
	auto* Dead = Map.Place<AjexPawn>("Dead", FVector(300.f, 300.f, 45.f));
	Dead->Health = 0;
	auto* Loop = Map.Place<AUnit>("LoopUnit", FVector(250.f, 250.f, 45.f));
	auto* Cycle = Map.Place<AUnitCentroid>("CycleUnit", FVector(250.f, 250.f, 45.f));
	// The count claims 40 members, yet only slots 0 and 2 are filled, so a walk by count meets an
	// empty slot as early as slot 1.
	Loop->MemberCount = 40;
	Loop->StartingMemberCount = 200;
	Loop->Members[0] = Living;
	Loop->Members[2] = Dead;
	Loop->SubUnitCount = 40;
	// A descent through sub-units comes back to this unit after one step by slot 0, or after two
	// by way of CycleUnit.
	Loop->SubUnits[0] = Loop;
	Loop->SubUnits[1] = Cycle;
	Loop->Destination = Node;
	Loop->ThreatRadius = 100.f;
	Cycle->MemberCount = -3;
	Cycle->SubUnitCount = 3;
	Cycle->SubUnits[2] = Loop;
	Living->Unit = Loop;
	Dead->Unit = Loop;
	auto* Controller = Map.Place<AUnitController>("LoopController", Loop->Location);
	Controller->Unit = Loop;
	Controller->WaypointQueue.AddItem(Node);
	Controller->WaypointQueue.AddItem(Node);
	Loop->UnitController = Controller;
	Info->Units.AddItem(Loop);
	Info->Units.AddItem(Cycle);
	return SavePackageToFile(Map.Package, Filename);
}

void ExerciseSquads(ULevel* Level)
{
	// A null Level ends the loop before its first pass.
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
