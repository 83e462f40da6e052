#pragma once
#include "game/pawns/Infantry.h"

// The regeneration rates by difficulty level (see HealRate).
typedef FLOAT FHealRates[3];

// The American soldier ("InfantryUSA" of "jexCharacters"), also the base of
// the player's own soldier: a soldier of the local player's side heals in
// whole points up to its class's health, at its rate for the level's
// difficulty (nobody heals on the hardest, on a network client, or while
// bRegenerationSuspended is set), and in network play it shows its status
// to a teammate that aims at it.
class AInfantryUSA : public AInfantry
{
	DECLARE_CLASS(AInfantryUSA, AInfantry, UObject)
public:
#define NATIVE_MEMBER_FILE "game/pawns/InfantryUSAMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInfantryUSA()
	{}

	// The regeneration, then the infantry's tick.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// Standalone: the status (and the hit marker with bMarker) is stamped,
	// true; a listen server or a client: the same when Shooter counts this
	// soldier a teammate, else false; any other net mode false.
	UBOOL NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker) override;

	// One frame's regeneration of DeltaSeconds.
	void Regenerate(FLOAT DeltaSeconds);
};

// The German soldier ("InfantryGermany" of "jexCharacters"): the infantry
// as it is.
class AInfantryGermany : public AInfantry
{
	DECLARE_CLASS(AInfantryGermany, AInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AInfantryGermany()
	{}
};
