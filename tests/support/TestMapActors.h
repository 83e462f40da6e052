#pragma once
// The frame of the hand-made map packages of the support folder: a level
// "MyLevel" of one box room (512 x 512 x 256) in a new package of the given
// name with its level info "LevelInfo0", and actors placed in it as a map
// holds them (importable, listed by the level, knowing their level info).
#include "devkit/bsp/BspRoom.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"

struct FTestMap
{
	UPackage* Package = nullptr;
	ULevel* Level = nullptr;
	ALevelInfo* Info = nullptr;

	explicit FTestMap(const char* PackageName)
	{
		Package = UObject::CreatePackage(nullptr, PackageName);
		Level = MakeRoomsLevel(Package, {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1)});
		Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Package, FName("LevelInfo0", FNAME_Add), OF_Importable);
		Info->Level = Info;
		Info->OwningLevel = Level;
		Level->Actors.AddItem(Info);
	}

	template<class T> T* Place(const char* Name, const FVector& At)
	{
		T* Actor = (T*)UObject::ConstructObject(T::GetClassObject(), Package, FName(Name, FNAME_Add), OF_Importable);
		Actor->Level = Info;
		Actor->OwningLevel = Level;
		Actor->Location = At;
		Level->Actors.AddItem(Actor);
		return Actor;
	}
};
