#pragma once
#include "core/base/Types.h"

class UClass;

// Class objects of the engine's subsystems that the package saver and
// loader test objects against. Each subsystem installs the accessor of its
// registered class (package Engine) when it starts; an accessor left null
// means the class does not exist in this program, and nothing is an
// instance of it.
enum EEngineClass : INT
{
	ENGINE_StaticMeshActor,
	ENGINE_StaticMeshActorDestroy,
	ENGINE_Model,
	ENGINE_StaticMeshGroup,
	ENGINE_StaticMeshInstance,
	ENGINE_ReachSpec,
	ENGINE_NavigationPointLite,
	ENGINE_NavigationPoint,
	ENGINE_HudEffectBlood,
	ENGINE_HudEffectDirt,
	ENGINE_TerrainInfo,
	ENGINE_SceneManager,
	ENGINE_PathNode,
	ENGINE_ClassCount,
};

extern UClass* (*EngineClassAccessors[ENGINE_ClassCount])();

// The class object, or null while its subsystem has installed no accessor.
UClass* GetEngineClass(EEngineClass Which);
// True when the object is an instance of that class (or a class derived
// from it).
bool IsEngineClassInstance(const UObject* Object, EEngineClass Which);
