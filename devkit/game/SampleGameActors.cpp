#include "devkit/game/SampleBunkerBeacon.h"
#include "devkit/game/SampleGlyphSheets.h"
#include "devkit/game/SampleObjectiveIcon.h"
#include "devkit/game/SampleGameActors.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/JexBaseScript.h"
#include "devkit/game/SampleK98Pickup.h"
#include "devkit/game/SampleMortar.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleSoldierStance.h"
#include "devkit/game/SampleSoldierWeapons.h"
#include "devkit/game/SampleSquadHud.h"
#include "devkit/game/SampleSquads.h"
#include "devkit/game/SampleUnitIcons.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/MissionMap.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/JexPawnList.h"


namespace
{
	// Whether the class is registered and carries the script part the
	// devkit writes for it (its events are there).
	bool HasScriptPart(UClass* Class, const TCHAR* Event) { return Class && FindObject<UFunction>(Class, Event) != nullptr; }

	// The mission's soldiers: German0 where the sentry stood, keeping his
	// post with the static mind, German1 and German2 behind room B's ramp
	// facing back down it, the two riflemen beside the player start facing
	// the way it does (Rifleman1 wounded).
	struct FSampleSoldier
	{
		const TCHAR* Name;
		bool bGerman;
		FVector At;
		INT Yaw;
		INT Health;
		bool bStaticMind;
	};
	const FSampleSoldier SampleSoldiers[] = {
		{"German0", true, SampleSentryAt, SampleSentryYaw, 0, true},
		{"German1", true, SampleGerman1At, 32768, 0, false},
		{"German2", true, SampleGerman2At, 32768, 0, false},
		{"Rifleman0", false, SampleRifleman0At, 0, 0, false},
		{"Rifleman1", false, SampleRifleman1At, 0, SampleWoundedHealth, false},
	};
}

void PlaceSampleGameActors(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	const bool Game = HasScriptPart(AjexPawn::PrivateStaticClass, "FindPointOfInterest") && AjexPawnList::PrivateStaticClass;
	const bool Soldiers = Game && HasScriptPart(AInfantryGermany::PrivateStaticClass, "SetInitialState") && AInfantryUSA::PrivateStaticClass;
	if (!Soldiers)
	{
		// The engine's pawn stands sentry alone.
		AActor* Sentry = PlaceMapActor(APawn::GetClassObject(), Package, Level, Info, "German0", SampleSentryAt);
		Sentry->Rotation = FRotator(0, SampleSentryYaw, 0);
		Sentry->SetZone(0, 1);
		return;
	}
	auto* List = (AjexPawnList*)PlaceMapActor(AjexPawnList::GetClassObject(), Package, Level, Info, "PawnList0", FVector(0.f, 0.f, 0.f));
	Info->PawnList = List;
	List->GermanClass = AInfantryGermany::GetClassObject();
	List->AmericanClass = AInfantryUSA::GetClassObject();
	List->SetZone(0, 1);
	for (const FSampleSoldier& S : SampleSoldiers)
	{
		UClass* Class = S.bGerman ? AInfantryGermany::GetClassObject() : AInfantryUSA::GetClassObject();
		auto* Soldier = (APawn*)PlaceMapActor(Class, Package, Level, Info, S.Name, S.At);
		Soldier->Rotation = FRotator(0, S.Yaw, 0);
		if (S.Health)
			Soldier->Health = S.Health;
		// The soldier's begin play spawns the mind his entry names.
		if (S.bStaticMind)
			SetScriptObjectMember(Soldier, SoldierMindClassName, AStaticMind::GetClassObject());
		// The story rules find the soldiers they arm by their tags.
		if (IsSampleArmedSoldier(S.Name))
			Soldier->Tag = FName(S.Name, FNAME_Add);
		Soldier->SetZone(0, 1);
		SetSampleSoldierStance(Soldier, S.bGerman);
	}
	PlaceSampleSquads(Package, Level, Info);
	PlaceSampleSubUnits(Package, Level, Info);
	SetSampleHintSheet(Info);
	PlaceSampleUnitIcons(Package, Level, Info);
	PlaceSampleK98Pickup(Package, Level, Info);
	PlaceSampleMountedGuns(Package, Level, Info);
	PlaceSampleMortar(Package, Level, Info);
	PlaceSampleBunkerBeacon(Package, Level, Info);
	PlaceSampleObjectiveIcon(Package, Level, Info);
}
