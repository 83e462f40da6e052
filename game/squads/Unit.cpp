/*
 * Answers questions about a squad: where its centre lies, how many members live, how healthy it
 * is, who leads it and who its friends are. Centroid and living count descend into sub-units,
 * carrying a chain of stack records that stops the walk at a unit already above it or at the depth
 * limit. The centroid walk also keeps its chain in a file-wide pointer, because it goes through
 * CalculateUnitCentroid, which the centroid classes replace to move themselves onto the result.
 */
#include "game/squads/Unit.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/squads/UnitController.h"

IMPLEMENT_CLASS(AUnit, "jexBase", "Unit", 0)
IMPLEMENT_CLASS(AMultiplayerUnit, "jexBase", "MultiplayerUnit", 0)
IMPLEMENT_CLASS(AUnitCentroid, "jexBase", "UnitCentroid", 0)
IMPLEMENT_CLASS(AMultiplayerUnitCentroid, "jexBase", "MultiplayerUnitCentroid", 0)

#define NATIVE_MEMBER_CLASS AUnit
#define NATIVE_MEMBER_NAME "Unit"
#define NATIVE_MEMBER_FILE "game/squads/UnitMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AMultiplayerUnit
#define NATIVE_MEMBER_NAME "MultiplayerUnit"
#define NATIVE_MEMBER_FILE "game/squads/MultiplayerUnitMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(AUnitCentroid, "UnitCentroid")
NATIVE_EMPTY_MEMBER_LIST(AMultiplayerUnitCentroid, "MultiplayerUnitCentroid")

// One step of a walk down the sub-units: the unit, the step above and how
// deep it lies.
struct AUnit::FUnitPath
{
	const AUnit* Unit;
	// Points into a caller's stack frame, so a path is valid only while that call is running.
	const FUnitPath* Above;
	INT Depth;
};

namespace
{
	// The walk the running centroid computation is in, so that a sub-unit's
	// own CalculateUnitCentroid (which a subclass may replace) continues it.
	const AUnit::FUnitPath* CentroidWalk = nullptr;

	template<class TPath> bool OnPath(const TPath* Path, const AUnit* Unit)
	{
		// Only the units above are compared. This breaks cycles, but a unit listed under two
		// different parents is still visited once under each.
		for (; Path; Path = Path->Above)
			if (Path->Unit == Unit)
				return true;
		return false;
	}
	template<class TPath> INT DepthOf(const TPath* Path) { return Path ? Path->Depth : 0; }
}

bool AUnit::IsLivingMember(APawn* Member)
{
	return Member && !Member->IsPendingDelete() && Member->Health > 0;
}

FVector AUnit::StandingLocation(APawn* Member)
{
	const AActor* Defaults = (const AActor*)Member->GetClass()->GetDefaultObject();
	const FLOAT DefaultHeight = Defaults ? Defaults->CollisionHeight : Member->CollisionHeight;
	// Lifts a lowered pawn back to its class's default height. With a height of 50 against a
	// default of 80 the difference is -30, so Z rises by 30. Without a default object the location
	// is unchanged.
	return Member->Location - FVector(0.f, 0.f, Member->CollisionHeight - DefaultHeight);
}

INT AUnit::CalculateUnitCentroid()
{
	// A call from outside finds no walk and starts one; a call made by a parent's loop carries on
	// from the parent's record.
	return CentroidBelow(CentroidWalk);
}

INT AUnit::CentroidBelow(const FUnitPath* Above)
{
	// A refused unit answers 0 and keeps its Centroid as it was.
	if (OnPath(Above, this) || DepthOf(Above) >= MaxSubUnitDepth)
		return 0;
	const FUnitPath Here{this, Above, DepthOf(Above) + 1};
	FVector Sum(0.f, 0.f, 0.f);
	INT Count = 0;
	for (INT i = 0; i < SubUnitSlots(); i++)
	{
		AUnit* Sub = SubUnits[i];
		if (!Sub || OnPath(&Here, Sub) || Here.Depth >= MaxSubUnitDepth)
			continue;
		const FUnitPath* Before = CentroidWalk;
		// Both calls below need the extended walk, since GetCentroid may compute again on a proxy.
		// The old value is put back afterwards, as Here ends with this call.
		CentroidWalk = &Here;
		Count += Sub->CalculateUnitCentroid();
		FVector SubCentroid;
		Sub->GetCentroid(SubCentroid);
		CentroidWalk = Before;
		Sum += SubCentroid;
	}
	for (INT i = 0; i < MemberSlots(); i++)
		if (IsLivingMember(Members[i]))
		{
			Sum += StandingLocation(Members[i]);
			Count++;
		}
	// With nobody alive the last centroid stays, and the division by zero is avoided.
	if (Count > 0)
		Centroid = Sum * (1.f / (FLOAT)Count);
	return Count;
}

INT AUnit::CountLivingMembers(bool bIncludeSubUnits)
{
	return LivingBelow(bIncludeSubUnits, nullptr);
}

INT AUnit::LivingBelow(bool bIncludeSubUnits, const FUnitPath* Above)
{
	if (OnPath(Above, this) || DepthOf(Above) >= MaxSubUnitDepth)
		return 0;
	INT Count = 0;
	for (INT i = 0; i < MemberSlots(); i++)
		if (IsLivingMember(Members[i]))
			Count++;
	// The flag is tested before any descent; below this point it is known to be set, so the
	// recursion passes true.
	if (!bIncludeSubUnits)
		return Count;
	const FUnitPath Here{this, Above, DepthOf(Above) + 1};
	for (INT i = 0; i < SubUnitSlots(); i++)
		if (SubUnits[i])
			Count += SubUnits[i]->LivingBelow(true, &Here);
	return Count;
}

bool AUnit::AnyLivingMembers()
{
	for (INT i = 0; i < MemberSlots(); i++)
		if (IsLivingMember(Members[i]))
			return true;
	return false;
}

INT AUnit::CountHealthyMembers()
{
	// Stricter than CountLivingMembers about the unit, which needs both counts set, but looser
	// about members: one pending deletion still counts while its health is positive.
	if (MemberCount <= 0 || StartingMemberCount == 0)
		return 0;
	INT Count = 0;
	for (INT i = 0; i < MemberSlots(); i++)
		if (Members[i] && Members[i]->Health > 0)
			Count++;
	return Count;
}

INT AUnit::GetHealthLevel()
{
	if (MemberCount < 1 || StartingMemberCount == 0)
		return 0;
	INT Sum = 0;
	for (INT i = 0; i < MemberSlots(); i++)
	{
		APawn* Member = Members[i];
		if (!Member)
			continue;
		const APawn* Defaults = (const APawn*)Member->GetClass()->GetDefaultObject();
		// A class without a positive default health gives no share.
		if (!Defaults || Defaults->Health <= 0)
			continue;
		// Each share is a percentage cut to a whole number: 50 health of a default 80 is 62.5 and
		// adds 62.
		Sum += (INT)((FLOAT)Member->Health / (FLOAT)Defaults->Health * 100.f);
	}
	// Dividing by the starting strength makes losses count. Of four starters, two at full health
	// and two empty slots give 200 / 4 = 50, which is level 1. The steps are 80 and up for 3, 51
	// to 79 for 2, 31 to 50 for 1, and 0 below.
	const INT Average = Sum / (INT)StartingMemberCount;
	return Average >= 80 ? 3 : Average >= 51 ? 2
		: Average >= 31                      ? 1
											 : 0;
}

void AUnit::GetCentroid(FVector& Out)
{
	// The value held on entry is what Out receives, so a refresh made below shows from the next
	// call on.
	const FVector Before = Centroid;
	const bool Proxy = Role > 0 && Role < ROLE_Authority;
	// A proxy recomputes at most once per refresh interval of level time; with any other role the
	// stored centroid is used as it stands.
	if (Proxy && Level && NextCentroidTime < Level->TimeSeconds)
	{
		CalculateUnitCentroid();
		NextCentroidTime = Level->TimeSeconds + CentroidRefreshInterval;
	}
	Out = Before;
}

bool AUnit::IsLedByPlayer()
{
	if (!Leader)
		return false;
	// In this mode the flag on the leader itself decides and its controller is not consulted. In
	// the others a leader without a controller does not count as a player.
	if (Level && Level->NetPlayMode == 3)
		return (Leader->ActorFlags3 & bIsPlayerPawn) != 0;
	return Leader->Controller && (Leader->Controller->ActorFlags3 & bIsPlayerController) != 0;
}

bool AUnit::IsSuppressed()
{
	return UnitController && UnitController->IsSuppressed();
}

bool AUnit::IgnoresSuppression()
{
	return UnitController && UnitController->IgnoresSuppression();
}

UBOOL AUnit::IsFriendlyUnit(AUnit* Other)
{
	// A unit without a leader is friendly to everyone, even to None.
	if (!Leader)
		return 1;
	return Leader->IsSameTeam(Other ? Other->Leader : nullptr);
}

UBOOL AMultiplayerUnit::IsFriendlyUnit(AUnit* Other)
{
	// Teams decide here, not leaders. None and units of other classes are never friendly, unlike
	// in the base version.
	return Other && Other->IsA(AMultiplayerUnit::GetClassObject()) && ((AMultiplayerUnit*)Other)->UnitTeam == UnitTeam;
}

INT AUnitCentroid::StandOnCentroid(AUnit* Unit, INT Count)
{
	// Moves only when a new centroid was computed. The count is passed through unchanged because a
	// parent's walk adds it up.
	if (Count > 0 && Unit->OwningLevel)
		Unit->OwningLevel->TeleportActor(Unit, Unit->Centroid, false, false, false);
	return Count;
}

INT AUnitCentroid::CalculateUnitCentroid()
{
	// The base version is named explicitly: it does the computing and joins any walk in progress,
	// and an unqualified call would come back here.
	return StandOnCentroid(this, AUnit::CalculateUnitCentroid());
}

INT AMultiplayerUnitCentroid::CalculateUnitCentroid()
{
	return AUnitCentroid::StandOnCentroid(this, AUnit::CalculateUnitCentroid());
}

AUnit* AUnit::ListedUnit(ALevelInfo* Info, INT Index)
{
	if (!Info || Index < 0 || Index >= Info->Units.Num)
		return nullptr;
	// The list holds plain actors, so the class is checked before the cast; callers must expect
	// null even for an index in range.
	AActor* Entry = Info->Units[Index];
	return Entry && Entry->IsA(AUnit::GetClassObject()) ? (AUnit*)Entry : nullptr;
}
