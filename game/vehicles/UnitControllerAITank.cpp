// The tank unit controller's class, its moves, its following of the
// supported unit and its assault point.
#include "game/vehicles/UnitControllerAITank.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/ai/AIEvents.h"
#include "game/squads/Unit.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankNavPoints.h"
#include "game/weapons/JexWeapon.h"
#include "platform/ImageSection.h"

// Steers a tank unit through its AUnit: plain moves and following the parent unit both hand a
// destination to Unit->SetDestination, and a formation centre change swaps a destination tanks
// cannot use before entering MovingOut. Following keeps its state in bFollowingLeader and
// RejectedLeaderDestination between calls, and a formation centre change clears the former. The
// assault query moves nothing; it only answers where the lead tank should go to attack the enemy
// unit.
IMPLEMENT_CLASS(AUnitControllerAITank, "jexAI", "UnitControllerAITank", 0)

#define NATIVE_MEMBER_CLASS AUnitControllerAITank
#define NATIVE_MEMBER_NAME "UnitControllerAITank"
#define NATIVE_MEMBER_FILE "game/vehicles/UnitControllerAITankMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The state a changed destination sends the controller to, interned
	// (native) once per name table.
	const TCHAR* const UnitAITankNameTexts[1] = {"MovingOut"};
	ENGINE_IMAGE_DATA FName UnitAITankStateMovingOut;
	// Paired by index with UnitAITankNameTexts; the count given to InternNativeNames has to match
	// both arrays.
	FName* const UnitAITankNameVariables[1] = {&UnitAITankStateMovingOut};
	ENGINE_IMAGE_DATA DWORD UnitAITankNamesTable = 0;

	constexpr DWORD AssaultTraceFlags = 0x286;
	constexpr FLOAT AssaultEyeRaise = 50.f;

	// Whether a member makes its unit armoured: an armoured target, or one
	// holding a game weapon that threatens armour.
	bool IsArmouredMember(APawn* Member)
	{
		if (!Member)
			return false;
		if (Member->ActorFlags1 & AActor::bArmourTarget)
			return true;
		// The cast gives null for an unarmed member or a weapon of another class, so neither makes
		// the unit armoured.
		const AjexWeapon* Weapon = Cast<AjexWeapon>(Member->Weapon);
		return Weapon && (Weapon->JexWeaponFlags & AjexWeapon::bArmourThreat);
	}
}

void AUnitControllerAITank::ExecuteMove(UActorLite* Point)
{
	if (!Unit)
		return;
	Unit->SetEnemyUnit(nullptr);
	Unit->SetDestination(Point);
}

void AUnitControllerAITank::NotifyFormationCenterChange()
{
	if (!Unit)
		return;
	// Ends following, so the next FollowParentDestination skips its distance test unless the flag
	// has been set again by then.
	TankUnitFlags &= ~bFollowingLeader;
	const FTankNavPoint Dest = FTankNavPoint::Of(Unit->Destination);
	// A destination that is no tank nav point is treated like one closed to tanks. It stays as it
	// is when the unit has no leader or the leader has no tank controller.
	if (!Dest || !Dest.IsTankFriendly())
	{
		APawn* Lead = Unit->Leader;
		if (ATankController* Driver = Lead ? Cast<ATankController>(Lead->Controller) : nullptr)
		{
			Unit->Destination = Driver->GetNearestTankFriendlyNavpoint(Unit->Destination);
		}
	}
	// Runs after the swap, so the base class sees the corrected destination.
	AUnitControllerAI::NotifyFormationCenterChange();
	// Has to come before the state change, as it fills in UnitAITankStateMovingOut.
	FName::InternNativeNames(UnitAITankNameTexts, UnitAITankNameVariables, 1, UnitAITankNamesTable);
	GotoStateAndLabel(UnitAITankStateMovingOut, FName(NAME_Begin));
}

void AUnitControllerAITank::FollowParentDestination()
{
	AUnit* Parent = Unit ? Unit->ParentUnit : nullptr;
	if (!Parent || !(Unit->UnitFlags & AUnit::bFormationMove))
		return;
	// While following, a parent destination 1500 units from the unit's own is ignored and one 2500
	// away is taken over. A parent without a destination is not held back here, so its null is
	// passed on.
	if ((TankUnitFlags & bFollowingLeader) && Unit->Destination)
	{
		const UActorLite* Theirs = Parent->Destination;
		if (Theirs && (Theirs->Location - Unit->Destination->Location).Size() <= FollowLeaderRange)
			return;
	}
	// A destination that just left the unit without one (the change found
	// no usable point near it) would do so again on every tick.
	UActorLite* Theirs = Parent->Destination;
	if (Theirs && Theirs == RejectedLeaderDestination)
		return;
	Unit->SetDestination(Theirs);
	// Any other outcome resets this, so a rejected point can be tried again once the parent has
	// gone elsewhere in between.
	RejectedLeaderDestination = (Theirs && !Unit->Destination) ? Theirs : nullptr;
	// Set after SetDestination because NotifyFormationCenterChange clears this flag.
	TankUnitFlags |= bFollowingLeader;
}

UActorLite* AUnitControllerAITank::GetAssaultDestination()
{
	AUnit* Enemy = Unit ? Unit->EnemyUnit : nullptr;
	if (!Enemy)
		return nullptr;
	bool bArmoured = false;
	// One armoured member is enough to select ArmourAssaultRange for the whole unit; empty slots
	// count as not armoured.
	for (INT i = 0; i < Enemy->MemberSlots() && !bArmoured; i++)
		bArmoured = IsArmouredMember(Enemy->Members[i]);
	UActorLite* D = Enemy->Destination;
	// Without a destination there is nothing to attack toward.
	if (!D)
		return nullptr;
	APawn* Lead = Unit->Leader;
	if (!Lead || !Lead->Controller)
		return D;
	const FLOAT Range = bArmoured ? ArmourAssaultRange : InfantryAssaultRange;
	// Recorded before the range and view test, so it is set even when the answer below is null.
	AssaultTank = Lead;
	const FLOAT Distance = (D->Location - Lead->Location).Size();
	FCheckResult Hit;
	// Without a level the view counts as clear. The trace has no extent and starts 50 units above
	// the lead tank's location.
	const bool bClear = !OwningLevel ||
		OwningLevel->LineCheckFirstHit(Hit, this, D->Location, Lead->Location + FVector(0.f, 0.f, AssaultEyeRaise), AssaultTraceFlags, FVector(0.f, 0.f, 0.f));
	// Both must hold: a tank in range but with a blocked view still gets a point, and so does one
	// at exactly Range.
	if (Distance < Range && bClear)
		return nullptr;
	if (const FTankNavPoint View = FTankNavPoint::Of(D); View && View.IsTankFriendly())
		return D;
	ATankController* Driver = Cast<ATankController>(Lead->Controller);
	return Driver ? Driver->FindAssaultPoint(D, Range) : D;
}

DWORD AUnitControllerAITank::execGetAssaultDestination(UObject* Context, FFrame& Stack, void* Result)
{
	Stack.SkipEndOfParms();
	// A point that is not an AActor reaches script as null, the same as no point.
	return PutObject(Result, Cast<AActor>(((AUnitControllerAITank*)Context)->GetAssaultDestination()));
}

namespace
{
	FNativeRow UnitControllerAITankNatives[] = {
		{"intAUnitControllerAITankexecGetAssaultDestination", &AUnitControllerAITank::execGetAssaultDestination, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAUnitControllerAITank(const TCHAR* Key)
{
	return FindNativeRow(UnitControllerAITankNatives, Key);
}
