#pragma once
#include "engine/actor/Actor.h"

// Small classes of the engine package that scripts and the game's own
// packages derive from or pass around: a sound-property record, the
// interface bases of the game's speech manager, pawn list, machine-gun
// factory, impact manager and see-and-suppress cache, attached parts and
// fluid surfaces. None has behaviour of its own.
class USoundProps : public UObject
{
	DECLARE_CLASS(USoundProps, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/SoundPropsMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USoundProps()
	{}
};

class UIImpactManager : public UObject
{
	DECLARE_CLASS(UIImpactManager, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	UIImpactManager()
	{}
};

// The engine's side of the game's see-and-suppress cache, which the game
// info names (SeeAndSuppressCache).
class UISeeAndSuppressCache : public UObject
{
	DECLARE_CLASS(UISeeAndSuppressCache, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	UISeeAndSuppressCache()
	{}

	// Sets the cache's tuning values; nothing in the engine's base.
	virtual void Initialize() {}
};

class AAttachedPart : public AActor
{
	DECLARE_CLASS(AAttachedPart, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AAttachedPart()
	{}
};

class AIAISpeechManager : public AActor
{
	DECLARE_CLASS(AIAISpeechManager, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AIAISpeechManager()
	{}
};

// The engine's side of the game's pawn list, which the level info names.
class AIJexPawnList : public AActor
{
	DECLARE_CLASS(AIJexPawnList, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AIJexPawnList()
	{}

	// The array of every game pawn of the level (entries may be none), as
	// the game's pawn list holds it; none in the engine's base.
	virtual TArray<APawn*>* GetAllPawns() { return nullptr; }
};

class AIMG42Factory : public AActor
{
	DECLARE_CLASS(AIMG42Factory, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/MG42FactoryMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AIMG42Factory()
	{}
};

class AJexFluidSurface : public AActor
{
	DECLARE_CLASS(AJexFluidSurface, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/FluidSurfaceMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AJexFluidSurface()
	{}
};
