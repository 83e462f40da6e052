#include "devkit/game/SampleSquads.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleMissionScript.h"
#include "devkit/game/SampleMissionStory.h"
#include "devkit/game/UnitControllerAIScript.h"
#include "devkit/level/MapActors.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/squads/UnitController.h"

namespace
{
	struct FSampleSquad
	{
		const TCHAR* Name;
		const TCHAR* ControllerName;
		bool bStandsOnCentroid;
		// The controller queues SampleWaypoints.
		bool bWaypoints;
		const TCHAR* Members[AUnit::MaxMembers];
		const TCHAR* Destination;
		// The Tag the mission's script finds the unit by, or none.
		const TCHAR* Tag;
	};
	const FSampleSquad SampleSquads[] = {
		{"UnitUSA0", "UnitCtrlUSA0", false, true, {"Rifleman0", "Rifleman1"}, "PathNodeA1", nullptr},
		{"UnitGerman0", "UnitCtrlGerman0", true, false, {"German0", "German1", "German2"}, "PathNodeB2", SampleGermanSquadTag},
	};
	// The American controller's waypoints: to the doorway, and into room B
	// once the player reaches the bunker's trigger (its Event the
	// controller's Tag).
	const TCHAR* const SampleWaypoints[] = {"PathNodeDoor"};
	const TCHAR SampleHeldWaypoint[] = "PathNodeB1";
}

void PlaceSampleSquads(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UClass* UnitClass = AUnit::PrivateStaticClass;
	if (!UnitClass || !FindObject<UFunction>(UnitClass, "CalculateUnitCentroid"))
		return;
	for (const FSampleSquad& S : SampleSquads)
	{
		auto* Destination = FindObject<UActorLite>(Package, S.Destination);
		UClass* Class = S.bStandsOnCentroid ? AUnitCentroid::GetClassObject() : AUnit::GetClassObject();
		auto* Unit = (AUnit*)PlaceMapActor(Class, Package, Level, Info, S.Name, Destination ? Destination->Location : FVector(0.f, 0.f, 0.f));
		Unit->SetZone(0, 1);
		if (S.Tag)
			Unit->Tag = FName(S.Tag, FNAME_Add);
		// The unit AI's infantry controller once its package's script part
		// is in memory.
		UClass* ControllerClass = FindObject<UFunction>(AUnitControllerAI::GetClassObject(), "TickNative2") ? AUnitControllerAIInfantry::GetClassObject()
																											: AUnitController::GetClassObject();
		auto* Controller = (AUnitController*)PlaceMapActor(ControllerClass, Package, Level, Info, S.ControllerName, Unit->Location);
		Controller->SetZone(0, 1);
		Controller->Unit = Unit;
		for (const TCHAR* Name : SampleWaypoints)
			if (auto* Point = S.bWaypoints ? FindObject<UActorLite>(Package, Name) : nullptr)
				Controller->WaypointQueue.AddItem(Point);
		if (S.bWaypoints)
		{
			// The riflemen keep their places about the unit as it moves.
			Unit->UnitFlags |= AUnit::bFormationMove;
			SetScriptObjectMember(Controller, HeldWaypointName, FindObject<UActorLite>(Package, SampleHeldWaypoint));
			Controller->Tag = FName(SampleBunkerEventName, FNAME_Add);
		}
		Unit->UnitController = Controller;
		Unit->Destination = Destination;
		for (const TCHAR* Name : S.Members)
		{
			auto* Member = Name ? FindObject<AjexPawn>(Package, Name) : nullptr;
			if (!Member)
				continue;
			Member->Unit = Unit;
			Unit->Members[Unit->MemberCount++] = Member;
		}
		Unit->StartingMemberCount = (BYTE)Unit->MemberCount;
		Unit->Leader = Unit->Members[0];
	}
}
