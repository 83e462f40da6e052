/*
 * Brings up the package system, then the engine classes, then a package named MatTest, and
 * constructs materials as importable objects of the class asked for.
 */
#include "tests/engine/render/MaterialFixture.h"
#include "engine/game_engine/EngineClasses.h"
#include "tests/support/PackageFixture.h"

UPackage* StartMaterialTest()
{
	StartPackageSystem();
	RegisterEngineClasses();
	return UObject::CreatePackage(nullptr, "MatTest");
}

void StopMaterialTest()
{
	StopPackageSystem();
}

UMaterial* NewMaterialOf(UClass* Class, UObject* Outer, const TCHAR* Name)
{
	return (UMaterial*)UObject::ConstructObject(Class, Outer, Name ? FName(Name, FNAME_Add) : FName(), OF_Importable);
}
