/*
 * Makes a beacon class whose tick puts the beacon into the wargame HUD's first beacon slot, and
 * places one such beacon at the bunker's trigger. AddSampleBunkerBeacon has to run first, since
 * PlaceSampleBunkerBeacon looks the class up by name and places nothing without it.
 */
#include "devkit/game/SampleBunkerBeacon.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleMissionScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/hud/WargameHUD.h"
#include "game/props/LevelDressing.h"

#include <utility>

const char SampleBunkerBeaconClassName[] = "BunkerBeacon";

const char SampleBunkerObjectiveText[] = "Reach the bunker";

namespace
{
	// The beacon's ring is whole within this distance of the bunker.
	constexpr float BunkerBeaconRadius = 64.f;

	struct FPanelMembers
	{
		UProperty* Beacons = nullptr;

		// Must succeed before Beacons is used; false means the HUD's class has no such member.
		bool Find()
		{
			UClass* HUD = AWargameHUD::GetClassObject();
			Beacons = FindScriptMember(HUD, "Beacons");
			return Beacons != nullptr;
		}
	};

	// "foreach AllActors(class'WargameHUD', H) Body", H a local.
	template<class FBody> void ForEachWargameHUD(FScriptAssembler& Code, UProperty* HUD, FBody&& Body)
	{
		Code.ForEach([&] { Code.Native(GameNative::AllActors).ObjectConst(AWargameHUD::GetClassObject()).Local(HUD).EndParms(); },
			std::forward<FBody>(Body));
	}
}

bool AddSampleBunkerBeacon(UObject* Package)
{
	FPanelMembers M;
	if (!M.Find())
	{
		GlobalWarn->Logf("The bunker's beacon lacks a member of the HUD's");
		return false;
	}
	// A class already in the package counts as success, so a repeated call adds nothing.
	if (FindObject<UClass>(Package, SampleBunkerBeaconClassName))
		return true;
	UClass* Class = MakeScriptClass(Package, SampleBunkerBeaconClassName, AjexBeacons::GetClassObject());

	// event Tick(float DeltaTime)
	// {
	//     local WargameHUD H;
	//     foreach AllActors(class'WargameHUD', H) H.Beacons[0] = self;
	// }
	UFunction* F = MakeFunction(Class, "Tick", FF_Event);
	AddGameParm(F, FloatKind(), "DeltaTime");
	UProperty* HUD = AddGameLocal(F, ObjectKind(), "H", AWargameHUD::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	// The slot is written again on each tick, so a HUD spawned after the beacon still gets it.
	ForEachWargameHUD(Code, HUD,
		[&] {
			Code.Token(Tok::Let).Token(Tok::Context).Local(HUD);
			// The size is that of an object reference, because one element of Beacons is assigned,
			// not the whole array.
			const INT Hole = Code.BeginMember((BYTE)sizeof(UObject*));
			Code.Token(Tok::ArrayElement).Token(Tok::IntZero).Instance(M.Beacons);
			Code.EndMember(Hole);
			Code.Token(Tok::Self);
		});
	FinishGameScript(Code, F);
	FinishScriptClass(Class);
	Class->Flags |= OF_Importable;
	return true;
}

void PlaceSampleBunkerBeacon(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	// The class is sought in the jexHUD package, whereas Package is the one the placed actor is
	// made in.
	UClass* Class = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexHUD"), SampleBunkerBeaconClassName);
	if (!Class)
		return;
	auto* Beacon = (AjexBeacons*)PlaceMapActor(Class, Package, Level, Info, "BunkerBeacon0", SampleBunkerTriggerAt);
	Beacon->BeaconFlags |= AjexBeacons::bBeaconEnabled;
	Beacon->CollisionRadius = BunkerBeaconRadius;
	// It marks a place: it touches and blocks nothing.
	Beacon->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockRayTraces |
		AActor::bBlockExtentTraces);
	Beacon->SetZone(0, 1);
}
