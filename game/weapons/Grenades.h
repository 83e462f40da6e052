#pragma once
#include "engine/actor/GameplayActors.h"

class APawn;

// The game's explosive projectile ("jexExplosive" of "jexBase"): its fuse,
// blast and damage are its script's. Two settings of its own travel with
// a grenade that network play throws as a fresh copy.
class AjexExplosive : public AProjectile
{
	DECLARE_CLASS(AjexExplosive, AProjectile, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/ExplosiveMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexExplosive()
	{}
	// Frees the explosive's list with the actor.
	void Destroy() override;
};

// A hand grenade ("jexGrenade" of "jexBase"): held by a pawn (its Holder)
// until the throw releases it into falling physics with a launch
// velocity, given or aimed.
//
// The lob: from its Location to a target under its volume's gravity
// (times GravityScale), over the midpoint raised by LobHeight (scaled by
// the distance over LobDistance, up to the full height), kept
// CeilingClearance below a ceiling on the way up. It fails, leaving its
// outputs as they were, when the apex lies below the target, or when there
// is no gravity to fall by or no time to fly (a volume without gravity, a
// GravityScale of 0 or less).
//
// The aimed throw (no velocity given): a lob at what the thrower looks at
// within LobDistance; failing that, a throw whose strength follows the
// view pitch over ThrowPitchRange (a range of 0 or less throws at the low
// speeds), cut to 0.6 (bShortThrow) when the head of the grenade's
// instigator is in a swimming volume; never faster than MaxThrowSpeed. A
// given velocity is used as it is.
//
// The release: standalone, the held grenade itself flies, from 16 units
// beside its holder's eye in first person; in network play the authority
// throws a fresh grenade (spawned even where blocked) whose fuse runs from
// the throw, and the held one goes.
class AjexGrenade : public AjexExplosive
{
	DECLARE_CLASS(AjexGrenade, AjexExplosive, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/GrenadeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexGrenade()
	{}

	// How far from the eye, beside it, a first-person throw leaves the
	// hand; the share of an aimed throw left in a swimming volume.
	static constexpr FLOAT ReleaseOffset = 16.f;
	static constexpr FLOAT ShortThrowScale = 0.6f;

	bool CalculateLobVector(const FVector& Target, FVector& OutVelocity, FLOAT& OutTime);
	// Fills ThrowVelocity for a throw given none; nothing without a
	// Thrower.
	void AimThrow();
	// ThrowCopy in network play (the level's NetPlayMode not 0), else
	// ThrowSelf.
	void ThrowGrenade(const FVector& Velocity);
	void ThrowSelf(const FVector& Velocity);
	void ThrowCopy(const FVector& Velocity);

	DECLARE_NATIVE(execCalculateLobVector)
	DECLARE_NATIVE(execThrowGrenade)

private:
	// Where a first-person throw of Hand's grenade leaves the hand, when
	// Hand is seen in first person locally and the grenade has an
	// instigator; false otherwise.
	bool FirstPersonReleasePoint(APawn* Hand, FVector& Point);
	// Touching actors only, colliding with the world, thrown and falling.
	void StartFlight();
};
