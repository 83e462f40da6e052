#include "devkit/level/SkirmishMap.h"
#include "core/object/ObjectFlags.h"
#include "devkit/bsp/MapWriter.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/GameplayScript.h"
#include "devkit/game/SampleSkirmishEnd.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/MissionMap.h"
#include "devkit/level/PathBuilder.h"
#include "devkit/level/SampleSky.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"

const TCHAR SampleSkirmishName[] = "SKR_SAMPLE";
const TCHAR SampleSkirmishFile[] = "SKR_SAMPLE.jexmap";

namespace
{
	// The two players start in room A, apart; the nodes lead through the
	// doorway into room B.
	constexpr FSampleMapPoint SkirmishPoints[] = {
		{"PlayerStart0", 96.f, 96.f, true},
		{"PlayerStart1", 176.f, 300.f, true},
		{"PathNodeA1", 160.f, 256.f, false},
		{"PathNodeA2", 416.f, 256.f, false},
		{"PathNodeDoor", 576.f, 256.f, false},
		{"PathNodeB1", 736.f, 256.f, false},
		{"PathNodeB2", 1024.f, 128.f, false},
		{"PathNodeB3", 960.f, 416.f, false},
	};

	// class SampleSkirmishInfo extends LevelInfo; the start page's two
	// questions to the level:
	// event IsClientReady(out int Ready)
	// {
	//     local PlayerController P;
	//     Ready = -1;
	//     foreach DynamicActors(class'PlayerController', P) Ready++;
	// }
	// (non-zero once a second player's controller is in the level: the
	// client has logged in), and
	// event StartSkirmishGame()
	// {
	//     local GameReplicationInfo G;
	//     foreach DynamicActors(class'GameReplicationInfo', G) G.bMatchHasBegun = true;
	// }
	// the sample's game begins with the pause lifted, and a client waiting
	// on the host's start sees the match begun.
	UClass* AddSampleSkirmishInfoClass(UObject* Package)
	{
		UClass* Class = MakeScriptClass(Package, "SampleSkirmishInfo", ALevelInfo::GetClassObject());
		UFunction* Ready = MakeFunction(Class, "IsClientReady", FF_Event);
		UProperty* Answer = AddGameParm(Ready, IntKind(), "Ready", PF_OutParm);
		UProperty* Player = AddGameLocal(Ready, ObjectKind(), "P", APlayerController::GetClassObject());
		LinkFunction(Ready);
		FScriptAssembler Count;
		Count.Token(Tok::Let).Local(Answer).IntConst(-1);
		Count.ForEach([&] { Count.Native(GameNative::DynamicActors).ObjectConst(APlayerController::GetClassObject()).Local(Player).EndParms(); },
			[&] { Count.Token(Tok::Let).Local(Answer).Native(GameNative::AddIntInt).Local(Answer).IntConst(1).EndParms(); });
		FinishGameScript(Count, Ready);
		UFunction* Start = MakeFunction(Class, "StartSkirmishGame", FF_Event);
		UClass* State = AGameReplicationInfo::GetClassObject();
		UProperty* Game = AddGameLocal(Start, ObjectKind(), "G", State);
		LinkFunction(Start);
		UProperty* Begun = FindScriptMember(State, "bMatchHasBegun");
		FScriptAssembler Begin;
		if (Begun)
			Begin.ForEach([&] { Begin.Native(GameNative::DynamicActors).ObjectConst(State).Local(Game).EndParms(); },
				[&] {
					Begin.Token(Tok::LetBool);
					EmitMemberOf(
						Begin, [&] { Begin.Local(Game); }, Begun);
					Begin.Token(Tok::True);
				});
		FinishGameScript(Begin, Start);
		FinishScriptClass(Class);
		Class->Flags |= OF_Importable;
		return Class;
	}
}

ULevel* BuildSampleSkirmishLevel(UObject* Package)
{
	ULevel* Level = MakeRoomsLevel(Package, SampleMissionRooms());
	ALevelInfo* Info = MakeSampleRoomsLevelInfo(Package, Level, AddSampleSkirmishInfoClass(Package));
	Level->SwitchActorCollision(1, 0);
	SetSampleRoomGravity(Info);
	PlaceSampleMapPoints(Package, Level, Info, SkirmishPoints, (INT)(sizeof(SkirmishPoints) / sizeof(SkirmishPoints[0])));
	LinkNavigationList(Level, Info);
	BuildLevelPaths(Level, Info);
	PlaceMapLight(Package, Level, Info, "Light0", FVector(256.f, 256.f, 224.f), 32);
	PlaceMapLight(Package, Level, Info, "Light1", FVector(896.f, 256.f, 224.f), 160);
	BuildLeafLightLists(Level);
	SetSampleSkirmishRules(Info);
	// How the skirmish is won and lost (devkit/game/SampleSkirmishEnd.h).
	PlaceSampleSkirmishEnd(Package, Level, Info);
	PlaceSampleMissionWalls(Package, Level, Info);
	PlaceSampleSky(Package, Level, Info);
	MeasureLevelCover(Level, Info);
	KeepMapActorsOnClients(Level);
	Level->SwitchActorCollision(0, 0);
	return Level;
}

UBOOL WriteSampleSkirmishMap(const TCHAR* Filename)
{
	UPackage* Package = UObject::CreatePackage(nullptr, SampleSkirmishName);
	BuildSampleSkirmishLevel(Package);
	return UObject::SavePackage(Package, nullptr, OF_Importable, Filename);
}
