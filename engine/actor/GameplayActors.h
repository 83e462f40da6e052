#pragma once
#include "engine/actor/Actor.h"

class APlayerReplicationInfo;

// Actors of the game's rules that the engine registers for the game's
// packages: objects carried in play, kinds of damage, the character
// spawner, the difficulty manager, projectiles and vehicle factories.
class ACarriedObject : public AActor
{
	DECLARE_CLASS(ACarriedObject, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/CarriedObjectMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ACarriedObject()
	{}
};

class ADamageType : public AActor
{
	DECLARE_CLASS(ADamageType, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/DamageTypeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ADamageType()
	{}
};

class AjexCharacterSpawner : public AActor
{
	DECLARE_CLASS(AjexCharacterSpawner, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/CharacterSpawnerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexCharacterSpawner()
	{}
};

class AIDifficultyManager : public AActor
{
	DECLARE_CLASS(AIDifficultyManager, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AIDifficultyManager()
	{}
};

// Projectiles fly under PHYS_Projectile (engine/level/physics).
class AProjectile : public AActor
{
	DECLARE_CLASS(AProjectile, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/ProjectileMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AProjectile()
	{}
	UBOOL IsProjectile() override { return 1; }
	// No faster than MaxSpeed.
	void BoundVelocity() override;
	// A projectile that shrinks on hit flies on through an actor that does
	// not block rays (or a static mesh that lets projectiles through):
	// it takes no room until that actor no longer touches it.
	UBOOL PassThroughHit(AActor* HitActor) override;
	void UpdatePassThrough() override;
};

class ASVehicleFactory : public AActor
{
	DECLARE_CLASS(ASVehicleFactory, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	ASVehicleFactory()
	{}
};
