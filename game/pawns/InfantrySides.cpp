// The American and German infantry: their classes, the American soldier's
// regeneration and what it shows when it is aimed at.
#include "game/pawns/InfantrySides.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"

#include <algorithm>

IMPLEMENT_CLASS_ADDING(AInfantryUSA, "jexCharacters", "InfantryUSA", CF_Config)
IMPLEMENT_CLASS_ADDING(AInfantryGermany, "jexCharacters", "InfantryGermany", CF_Config)

#define NATIVE_MEMBER_CLASS AInfantryUSA
#define NATIVE_MEMBER_NAME "InfantryUSA"
#define NATIVE_MEMBER_FILE "game/pawns/InfantryUSAMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(AInfantryGermany, "InfantryGermany")

namespace
{
	// The difficulty on which nobody regenerates; levels above it come
	// from a URL and have no rate either.
	constexpr BYTE NoRegenerationLevel = 3;
	// More whole points than any health holds: a rate's share of a frame
	// is counted at most this far.
	constexpr FLOAT MostPointsAFrame = 1.0e6f;
}

UBOOL AInfantryUSA::Tick(INT TickType, FLOAT DeltaSeconds)
{
	Regenerate(DeltaSeconds);
	return AInfantry::Tick(TickType, DeltaSeconds);
}

void AInfantryUSA::Regenerate(FLOAT DeltaSeconds)
{
	APlayerController* Local = Level ? Cast<APlayerController>(Level->GetLocalPlayerController()) : nullptr;
	if (Health <= 0 || (ActorFlags1 & bRegenerationSuspended) || !Local || !Local->Pawn || Local->Pawn->PawnTeam != PawnTeam ||
		Level->DifficultyLevel >= NoRegenerationLevel || Local->IsNetClientOrFlagged())
		return;
	HealAccumulator += DeltaSeconds;
	const FLOAT Rate = HealRate[Level->DifficultyLevel];
	// Whole points only; a rate that is not positive (or no number) heals
	// nothing.
	const FLOAT Points = std::min(HealAccumulator * Rate, MostPointsAFrame);
	if (!(Points >= 1.f))
		return;
	const INT Healed = (INT)Points;
	const AInfantryUSA* Defaults = (const AInfantryUSA*)GetClass()->GetDefaultObject();
	const INT Full = Defaults ? Defaults->Health : Health;
	Health = (INT)std::min((SQWORD)Health + Healed, (SQWORD)Full);
	HealAccumulator -= (FLOAT)Healed / Rate;
}

UBOOL AInfantryUSA::NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker)
{
	(void)HitLocation;
	if (!Level)
		return 0;
	const BYTE Mode = Level->NetPlayMode;
	const bool bShown = Mode == ALevelInfo::NM_Standalone ||
		((Mode == ALevelInfo::NM_ListenServer || Mode == ALevelInfo::NM_Client) && Shooter && Shooter->IsSameTeam(this));
	if (!bShown)
		return 0;
	StampCaption(bMarker);
	return 1;
}
