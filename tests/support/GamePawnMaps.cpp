/*
 * Builds two map packages full of awkward pawn states and saves each to a file. MakeGameMapLevel
 * comes first and hands back the package, level and level info that PlaceInMap needs for each
 * actor. Actors are then tied together by plain pointers, and the pawn lists are filled last, once
 * their pawns exist. Both writers end by saving the package and passing on the answer of
 * SavePackageToFile.
 */
#include "tests/support/GamePawnMaps.h"
#include "devkit/bsp/BspRoom.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "tests/support/PackageFixture.h"

namespace
{
	// With bListed false the actor belongs to the package but not to Level->Actors, so only
	// references from other objects lead to it.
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

namespace
{
	// A level of one box room with its level info, in a new map package.
	ULevel* MakeGameMapLevel(const char* PackageName, UPackage*& Map, ALevelInfo*& Info)
	{
		Map = UObject::CreatePackage(nullptr, PackageName);
		ULevel* Level = MakeRoomsLevel(Map, {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1)});
		Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("LevelInfo0", FNAME_Add), OF_Importable);
		// The info is its own Level. It is built by hand because PlaceInMap needs an info already
		// made.
		Info->Level = Info;
		Info->OwningLevel = Level;
		// Added here, the info stands in the actor list before anything PlaceInMap adds.
		Level->Actors.AddItem(Info);
		return Level;
	}
}

std::string WriteGamePawnMap(const char* Filename)
{
	UPackage* Map = nullptr;
	ALevelInfo* Info = nullptr;
	ULevel* Level = MakeGameMapLevel("GamePawnMap", Map, Info);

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
	// The claim is stored on both sides: the pawn names the node and the node names the pawn.
	Node->ClaimedBy = Living;
	auto* Item = PlaceInMap<AInventory>(Map, Level, Info, "LoopedItem", Living->Location);
	// A walk along Inventory that stops only at null would never end on this item.
	Item->Inventory = Item;
	Living->Inventory = Item;
	auto* Controller = PlaceInMap<AAIController>(Map, Level, Info, "LivingController", Living->Location);
	Controller->Pawn = Living;
	// The same node fills two route entries in a row, giving a route leg of no length.
	Controller->RoutePath[0] = Node;
	Controller->RoutePath[1] = Node;
	Living->Controller = Controller;
	auto* Dead = PlaceInMap<AjexPawn>(Map, Level, Info, "Dead", FVector(300.f, 300.f, 45.f));
	Dead->Health = 0;
	// Left out of the actor list and marked deleted, this pawn can be met only through the pawn
	// lists below.
	auto* Destroyed = PlaceInMap<AjexPawn>(Map, Level, Info, "Destroyed", FVector(300.f, 100.f, 45.f), false);
	Destroyed->Health = 100;
	Destroyed->ActorFlags2 |= AActor::bDeleted;

	// The casts give the braced list one element type. The living pawn comes last, so a walk has
	// to get past the null, dead and destroyed entries to reach it.
	for (APawn* P : {(APawn*)nullptr, (APawn*)Dead, (APawn*)Destroyed, (APawn*)Living})
		List->AllPawns.AddItem(P);
	// Here the destroyed pawn leads and the null stands in the middle, an order unlike that of
	// AllPawns.
	for (APawn* P : {(APawn*)Destroyed, (APawn*)nullptr, (APawn*)Living})
		List->GermanPawns.AddItem(P);
	// The list of this side has an entry but no living pawn, and this map sets no AmericanClass.
	List->AmericanPawns.AddItem(Dead);
	return SavePackageToFile(Map, Filename);
}

std::string WriteSoldierMap(const char* Filename)
{
	UPackage* Map = nullptr;
	ALevelInfo* Info = nullptr;
	ULevel* Level = MakeGameMapLevel("SoldierMap", Map, Info);
	Info->DifficultyLevel = 1;
	Info->LevelFlags |= ALevelInfo::bAltTurnFatigue;
	auto* List = PlaceInMap<AjexPawnList>(Map, Level, Info, "PawnList0", FVector(0.f, 0.f, 0.f));
	List->GermanClass = AInfantryGermany::GetClassObject();
	List->AmericanClass = AInfantryUSA::GetClassObject();
	Info->PawnList = List;

	auto* German = PlaceInMap<AInfantryGermany>(Map, Level, Info, "German", FVector(300.f, 300.f, 45.f));
	German->Health = 100;
	// In an unsigned byte -1 becomes 255, the largest divider the field can hold.
	German->InterlacedTick = (BYTE)-1;
	German->TurnFatigueInterval = -1.f;
	German->TurnFatigueYaw = -5;
	// A full turn is 65536 units, so a yaw of 40000 is about 220 degrees. As a signed 16-bit angle
	// it reads 40000 - 65536 = -25536, a turn the other way.
	German->DesiredRotation = FRotator(0, 40000, 0);
	for (FName& Pose : German->AimPoseAnims)
		Pose = FName("NoSuchPose", FNAME_Add);
	// This name differs from the one put in the aim poses, so the pose said to be playing matches
	// none of them.
	German->AimPoseAnimPlaying[0] = FName("AlsoNoPose", FNAME_Add);
	German->AnimPawnFlags |= AAnimPawn::bWargameFaceRotation | AAnimPawn::bTurnLimited | AAnimPawn::bTurnToward;
	auto* Guard = PlaceInMap<AAIController>(Map, Level, Info, "GermanController", German->Location);
	Guard->Pawn = German;
	German->Controller = Guard;

	auto* Player = PlaceInMap<AInfantryUSA>(Map, Level, Info, "Player", FVector(200.f, 200.f, 45.f));
	Player->Health = 50;
	Player->PawnTeam = 1;
	Player->HealRate[0] = 0.f;
	Player->HealRate[1] = -2.f;
	Player->HealRate[2] = -0.5f;
	// Neighbouring floats near 1e30 lie about 7.6e22 apart, so adding or taking away a small
	// amount leaves the value unchanged. It is also far beyond a 32-bit integer.
	Player->HealAccumulator = 1.0e30f;
	Player->PawnFlags2 |= APawn::bTurretAiming;
	auto* Controller = PlaceInMap<APlayerController>(Map, Level, Info, "PlayerController0", Player->Location);
	Controller->Pawn = Player;
	Controller->PlayerControllerFlags |= APlayerController::bTurnRateLimited;
	Player->Controller = Controller;
	// The level info must name this controller for the American soldier to count as the local
	// player's.
	Info->LocalPlayerController = Controller;

	auto* Wargame = PlaceInMap<AWargamePawn>(Map, Level, Info, "Wargame", FVector(100.f, 300.f, 45.f));
	Wargame->Health = 100;
	Wargame->WargameFlags |= AWargamePawn::bFireBurstPending;
	Wargame->DrawType = 8;
	Wargame->Recovery = -1.0e30f;
	Wargame->RadarPulseTime = 1.0e30f;
	auto* Infantry = PlaceInMap<AInfantry>(Map, Level, Info, "Infantry", FVector(400.f, 100.f, 45.f));
	Infantry->Health = 100;
	Infantry->PawnTeam = 1;

	for (APawn* P : {(APawn*)German, (APawn*)Player, (APawn*)Wargame, (APawn*)Infantry})
		List->AllPawns.AddItem(P);
	// The wargame pawn and the plain infantry soldier stay off both side lists, although the
	// latter shares the player's PawnTeam of 1.
	List->GermanPawns.AddItem(German);
	List->AmericanPawns.AddItem(Player);
	return SavePackageToFile(Map, Filename);
}
