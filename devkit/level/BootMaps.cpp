/*
 * Builds small box-room levels and saves them as map packages. RoomLevel makes what they share,
 * and the menu builder adds ambience, a player start, lights and sounds to it. Each Write function
 * passes a package name and a builder to WriteLevel, which creates the package, fills it and saves
 * it. Two of the maps use the menu builder, so a change there alters both.
 */
#include "devkit/level/BootMaps.h"
#include "core/object/ObjectFlags.h"
#include "devkit/bsp/MapWriter.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/SampleAmbience.h"
#include "devkit/level/SampleMapSounds.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"

const TCHAR EntryMapName[] = "Entry";
const TCHAR EntryMapFile[] = "Entry.jexmap";
const TCHAR MenuMapName[] = "Menumap0";
const TCHAR MenuMapFile[] = "Menumap0.jexmap";
const TCHAR NetworkMenuMapName[] = "Menumap01";
const TCHAR NetworkMenuMapFile[] = "Menumap01.jexmap";

namespace
{
	// The level of a box room with its level info (actor 0) and default
	// brush (actor 1).
	ULevel* RoomLevel(UObject* Package, const FVector& Min, const FVector& Max, ALevelInfo*& Info)
	{
		ULevel* Level = MakeRoomsLevel(Package, {MakeBoxRoom(Min, Max, 1)});
		Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Package, FName("LevelInfo0", FNAME_Add), OF_Importable);
		Info->ActorFlags2 |= AActor::bWorldGeometry;
		Info->OwningLevel = Level;
		// The level info is its own Level. It joins the actor list before the brush is placed,
		// which keeps it at index 0.
		Info->Level = Info;
		Level->Actors.AddItem(Info);
		AActor* Brush = PlaceMapActor(ABrush::GetClassObject(), Package, Level, Info, "Brush0", FVector(0.f, 0.f, 0.f));
		Brush->ActorFlags2 |= AActor::bStatic;
		if (APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume())
			Volume->Gravity = FVector(0.f, 0.f, -950.f);
		return Level;
	}

	ULevel* WriteLevel(const TCHAR* PackageName, const TCHAR* Filename, ULevel* (*Build)(UObject*))
	{
		UPackage* Package = UObject::CreatePackage(nullptr, PackageName);
		ULevel* Level = Build(Package);
		// The flag matches the one the builders construct their objects with. The level pointer
		// serves the callers only as a sign of success, null meaning that the save failed.
		return UObject::SavePackage(Package, nullptr, OF_Importable, Filename) ? Level : nullptr;
	}
}

ULevel* BuildEntryLevel(UObject* Package)
{
	ALevelInfo* Info = nullptr;
	return RoomLevel(Package, FVector(0.f, 0.f, 0.f), FVector(256.f, 256.f, 256.f), Info);
}

ULevel* BuildMenuLevel(UObject* Package)
{
	ALevelInfo* Info = nullptr;
	ULevel* Level = RoomLevel(Package, FVector(0.f, 0.f, 0.f), FVector(1024.f, 768.f, 384.f), Info);
	// The menu's ambience plays through its zone sounds.
	SetSampleZoneAmbience(Package, Info, "MenuAmbience");
	// Actor collision is on while the start, the lights and the sounds are placed, and off again
	// before the level is returned and saved. Further actors belong between the two calls.
	Level->SwitchActorCollision(1, 0);
	// The start stands at half the room's 1024 by 768 floor. Its height of 45 less the collision
	// half-height of 44 leaves it 1 unit clear of the floor.
	AActor* Start = PlaceMapActor(APlayerStart::GetClassObject(), Package, Level, Info, "PlayerStart0", FVector(512.f, 384.f, 45.f));
	Start->CollisionRadius = 40.f;
	Start->CollisionHeight = 44.f;
	Start->Base = Info;
	Start->SetZone(0, 1);
	const struct
	{
		const TCHAR* Name;
		FVector Location;
		BYTE Hue;
	} Lights[] = {{"Light0", FVector(256.f, 384.f, 352.f), 32}, {"Light1", FVector(768.f, 384.f, 352.f), 160}};
	for (const auto& L : Lights)
		PlaceMapLight(Package, Level, Info, L.Name, L.Location, L.Hue);
	PlaceSampleMenuSounds(Package, Level, Info);
	Level->SwitchActorCollision(0, 0);
	return Level;
}

UBOOL WriteEntryMap(const TCHAR* Filename)
{
	return WriteLevel(EntryMapName, Filename, &BuildEntryLevel) != nullptr;
}

UBOOL WriteMenuMap(const TCHAR* Filename)
{
	return WriteLevel(MenuMapName, Filename, &BuildMenuLevel) != nullptr;
}

UBOOL WriteNetworkMenuMap(const TCHAR* Filename)
{
	return WriteLevel(NetworkMenuMapName, Filename, &BuildMenuLevel) != nullptr;
}
