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
	constexpr BYTE ObjectiveCompleted = 2;

	struct FPanelMembers
	{
		UProperty* Beacons = nullptr;
		UProperty* Message = nullptr;
		UProperty* Kind = nullptr;
		UProperty* Start = nullptr;
		UProperty* Duration = nullptr;
		UProperty* Level = nullptr;
		UProperty* TimeSeconds = nullptr;

		bool Find()
		{
			UClass* HUD = AWargameHUD::GetClassObject();
			Beacons = FindScriptMember(HUD, "Beacons");
			Message = FindScriptMember(HUD, "ObjectiveMessage");
			Kind = FindScriptMember(HUD, "ObjectiveKind");
			Start = FindScriptMember(HUD, "ObjectiveStart");
			Duration = FindScriptMember(HUD, "ObjectiveDuration");
			Level = FindScriptMember(AActor::GetClassObject(), "Level");
			TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
			return Beacons && Message && Kind && Start && Duration && Level && TimeSeconds;
		}
	};

	// "foreach AllActors(class'WargameHUD', H) Body", H a local.
	template<class FBody> void ForEachWargameHUD(FScriptAssembler& Code, UProperty* HUD, FBody&& Body)
	{
		Code.ForEach([&] { Code.Native(GameNative::AllActors).ObjectConst(AWargameHUD::GetClassObject()).Local(HUD).EndParms(); },
			std::forward<FBody>(Body));
	}

	// event Trigger(Actor Other, Pawn EventInstigator)
	// {
	//     local WargameHUD H;
	//     foreach AllActors(class'WargameHUD', H)
	//     {
	//         H.ObjectiveMessage = "Reach the bunker";
	//         H.ObjectiveKind = 2;
	//         H.ObjectiveStart = Level.TimeSeconds;
	//         H.ObjectiveDuration = SampleObjectivePanelSeconds;
	//     }
	// }
	void AddObjectiveDone(UClass* Class, const FPanelMembers& M)
	{
		UFunction* F = MakeFunction(Class, "Trigger", FF_Event);
		AddGameParm(F, ObjectKind(), "Other", 0, AActor::GetClassObject());
		AddGameParm(F, ObjectKind(), "EventInstigator", 0, APawn::GetClassObject());
		UProperty* HUD = AddGameLocal(F, ObjectKind(), "H", AWargameHUD::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		ForEachWargameHUD(Code, HUD,
			[&] {
				Code.Token(Tok::Let);
				EmitLocalMember(Code, HUD, M.Message);
				Code.StringConst(SampleBunkerObjectiveText);
				Code.Token(Tok::Let);
				EmitLocalMember(Code, HUD, M.Kind);
				Code.ByteConst(ObjectiveCompleted);
				Code.Token(Tok::Let);
				EmitLocalMember(Code, HUD, M.Start);
				EmitMemberOf(
					Code, [&] { Code.Instance(M.Level); }, M.TimeSeconds);
				Code.Token(Tok::Let);
				EmitLocalMember(Code, HUD, M.Duration);
				Code.FloatConst(SampleObjectivePanelSeconds);
			});
		FinishGameScript(Code, F);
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
	ForEachWargameHUD(Code, HUD,
		[&] {
			Code.Token(Tok::Let).Token(Tok::Context).Local(HUD);
			const INT Hole = Code.BeginMember((BYTE)sizeof(UObject*));
			Code.Token(Tok::ArrayElement).Token(Tok::IntZero).Instance(M.Beacons);
			Code.EndMember(Hole);
			Code.Token(Tok::Self);
		});
	FinishGameScript(Code, F);
	AddObjectiveDone(Class, M);
	FinishScriptClass(Class);
	Class->Flags |= OF_Importable;
	return true;
}

void PlaceSampleBunkerBeacon(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UClass* Class = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexHUD"), SampleBunkerBeaconClassName);
	if (!Class)
		return;
	auto* Beacon = (AjexBeacons*)PlaceMapActor(Class, Package, Level, Info, "BunkerBeacon0", SampleBunkerTriggerAt);
	Beacon->BeaconFlags |= AjexBeacons::bBeaconEnabled;
	Beacon->CollisionRadius = BunkerBeaconRadius;
	// It marks a place: it touches and blocks nothing.
	Beacon->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockRayTraces |
		AActor::bBlockExtentTraces);
	// The bunker trigger's event reaches it too.
	Beacon->Tag = FName(SampleBunkerEventName, FNAME_Add);
	Beacon->SetZone(0, 1);
}
