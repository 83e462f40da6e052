/*
 * Builds a level and its model inside a package and saves that package as a map file.
 */
#include "devkit/bsp/MapWriter.h"
#include "core/object/ObjectFlags.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"

ULevel* MakeRoomsLevel(UObject* Package, const std::vector<FBspRoom>& Rooms)
{
	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Package, FName("MyLevel", FNAME_Add), OF_Importable);
	UModel* Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Package, FName("Model0", FNAME_Add), OF_Importable);
	BuildRoomsModel(*Model, Rooms);
	Level->Model = Model;
	return Level;
}

UBOOL WriteRoomsMap(const TCHAR* PackageName, const TCHAR* Filename, const std::vector<FBspRoom>& Rooms)
{
	UPackage* Package = UObject::CreatePackage(nullptr, PackageName);
	MakeRoomsLevel(Package, Rooms);
	// No base object is passed, so the OF_Importable flag given to both objects above is what
	// picks them for the save.
	return UObject::SavePackage(Package, nullptr, OF_Importable, Filename);
}
