#pragma once
#include "engine/actor/InventoryActors.h"
#include "engine/effects/ParticleTypes.h"

struct FCheckResult;

// The hit-scan fire mode of the game's infantry weapons ("InstantFire" of
// "jexInventory"). Script decides that a bullet leaves, from where and in
// which direction, and calls DoTrace once a bullet: the whole of its hit
// (the level's shot counters, the online service's reports, the impact
// effect and the damage) happens there. The direction is taken as given.
class AInstantFire : public AWeaponFire
{
	DECLARE_CLASS(AInstantFire, AWeaponFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/InstantFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Every default comes from the class's script defaults.
	AInstantFire()
	{}

	// The fire mode's own checks stay empty here.
	void CheckStopFiring() override {}
	void ResetFireDefaults() override {}
	// The engine's firing effects, then a game weapon's stamps: the
	// empty-clip notice when the shot emptied the clip, the ammunition's
	// change, a random delay in a burst; the fatigue layer blended out and
	// the shot marked for the weapon and its HUD.
	void PlayFiring() override;
	// The engine's shot; a zoomed game weapon that cancels its burst on a
	// refusal does not count it as fired.
	void ModeDoFire() override;

	// One bullet from Start along Direction (see InstantFire.cpp).
	void DoTrace(const FVector& Start, const FRotator& Direction);

	DECLARE_NATIVE(execTick)
	DECLARE_NATIVE(execDoTrace)

private:
	// The impact of an impact-eligible hit, shown where this mode shows it.
	void ShowImpact(const FCheckResult& Hit);
};

// The native event "PlayFiring" of the game's fire modes: the mode's
// firing effects (its PlayFiring), bound for each fire-mode class that
// declares the event in its script (FireEffectsNatives.cpp).
DWORD ExecFireModePlayFiring(UObject* Context, FFrame& Stack, void* Result);

// The trace's pure decisions, as DoTrace takes them.
// The damage of a rolled value scaled by Scale: a negative result cut
// toward zero, a positive one with a fraction rounded up.
INT ScaleInstantDamage(INT Rolled, FLOAT Scale);
// Whether a one-in-Chance impact shows for the random value Roll (in
// [0, 1)): a chance of 0 always shows, a negative one never.
bool ImpactRollShows(INT Chance, FLOAT Roll);
// The rolled damage of Range for the random value Roll.
INT RollInstantDamage(const FRange& Range, FLOAT Roll);
