#pragma once
// Materials made in a fresh object system with the engine classes
// registered (no script part needed).
#include "core/object/CoreClasses.h"
#include "engine/render/Material.h"

// Starts the object system and registers the engine classes; answers a
// package to make materials in.
UPackage* StartMaterialTest();
void StopMaterialTest();

// A new material of Class in Outer (a fresh name when Name is null).
UMaterial* NewMaterialOf(UClass* Class, UObject* Outer, const TCHAR* Name = nullptr);
template<class T> T* NewMaterial(UObject* Outer, const TCHAR* Name = nullptr)
{
	return (T*)NewMaterialOf(T::GetClassObject(), Outer, Name);
}
