#include "tests/support/GamePawnMaps.h"
#include "devkit/bsp/BspRoom.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "tests/support/PackageFixture.h"

namespace
{
	template<class T> T* PlaceInMap(UObject* Map, ULevel* Level, ALevelInfo* Info, const char* Name, const FVector& At, bool bListed = true)
	{
		T* Actor = (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name, FNAME_Add), OF_Importable);
		Actor->Level = Info;
		Actor->OwningLevel = Level;
		Actor->Location = At;
		if (bListed)
			Level->Actors.AddItem(Actor);
		return Actor;
	}
}

std::string WriteGamePawnMap(const char* Filename)
{
	UPackage* Map = UObject::CreatePackage(nullptr, "GamePawnMap");
	ULevel* Level = MakeRoomsLevel(Map, {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1)});
	ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("LevelInfo0", FNAME_Add), OF_Importable);
	Info->Level = Info;
	Info->OwningLevel = Level;
	Level->Actors.AddItem(Info);

	auto* Node = PlaceInMap<APathNode>(Map, Level, Info, "PathNode0", FVector(100.f, 100.f, 45.f));
	Info->NavigationPointList = Node;
	auto* List = PlaceInMap<AjexPawnList>(Map, Level, Info, "PawnList0", FVector(0.f, 0.f, 0.f));
	List->GermanClass = AjexPawn::GetClassObject();
	Info->PawnList = List;

	auto* Living = PlaceInMap<AjexPawn>(Map, Level, Info, "Living", FVector(200.f, 200.f, 45.f));
	Living->InterlacedTick = 15;
	Living->Health = 100;
	Living->ClaimedNavPoint = Node;
	Living->CoverPoint = Node;
	Node->ClaimedBy = Living;
	auto* Item = PlaceInMap<AInventory>(Map, Level, Info, "LoopedItem", Living->Location);
	Item->Inventory = Item;
	Living->Inventory = Item;
	auto* Controller = PlaceInMap<AAIController>(Map, Level, Info, "LivingController", Living->Location);
	Controller->Pawn = Living;
	Controller->RoutePath[0] = Node;
	Controller->RoutePath[1] = Node;
	Living->Controller = Controller;
	auto* Dead = PlaceInMap<AjexPawn>(Map, Level, Info, "Dead", FVector(300.f, 300.f, 45.f));
	Dead->Health = 0;
	auto* Destroyed = PlaceInMap<AjexPawn>(Map, Level, Info, "Destroyed", FVector(300.f, 100.f, 45.f), false);
	Destroyed->Health = 100;
	Destroyed->ActorFlags2 |= AActor::bDeleted;

	for (APawn* P : {(APawn*)nullptr, (APawn*)Dead, (APawn*)Destroyed, (APawn*)Living})
		List->AllPawns.AddItem(P);
	for (APawn* P : {(APawn*)Destroyed, (APawn*)nullptr, (APawn*)Living})
		List->GermanPawns.AddItem(P);
	List->AmericanPawns.AddItem(Dead);
	return SavePackageToFile(Map, Filename);
}
