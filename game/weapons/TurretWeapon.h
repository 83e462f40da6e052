#pragma once
#include "game/weapons/JexWeapon.h"
#include "engine/pawn/NavigationPoints.h"

class USound;

typedef FString FTurretTexts[5];

// The base of the game's mounted weapons ("TurretWeapon" of "jexBase"): a
// game weapon a pawn mans rather than carries. It stays where its mount
// puts it, refills an empty clip on a start request when its ammunition
// never runs out of clips, and answers for its gunner's target point, its
// aim, the end of a reload, its zoomed view and its cone of fire, which
// the mounted gun classes answer each their own way (here: the location
// given, no turn, nothing, not zoomed, nothing in the cone).
class ATurretWeapon : public AjexWeapon
{
	DECLARE_CLASS(ATurretWeapon, AjexWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/TurretWeaponMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATurretWeapon()
	{}

	// An empty clip of ammunition with unlimited clips is refilled (and the
	// turret marked changed), then the game weapon's request.
	bool TryStartFire() override;
	virtual FVector GetGunnerTargetPoint(const FVector& Location) { return Location; }
	virtual void SetAimRotation(const FRotator& Rotation) { (void)Rotation; }
	virtual void FinishReload() {}
	virtual bool IsZoomedView() { return false; }
	virtual bool IsInConeOfFire(const FVector& Location, bool bStrict)
	{
		(void)Location;
		(void)bStrict;
		return false;
	}

	DECLARE_NATIVE(execPointIsInMyConeOfFire)
	DECLARE_NATIVE(execTargetIsInMyConeOfFire)
	// The crew's script ends a reload with it (the gun's FinishReload).
	DECLARE_NATIVE(execFinishReload)
};

// A gun's script answers: its muzzle in the world ("GetMuzzleLocationWorld";
// false, Out left, when the script has no such function) and the rotation
// its shots leave along ("GetFireRotation"; zero without one).
bool GetMuzzleLocationWorld(AActor* Gun, FVector& Out);
FRotator GetTurretFireRotation(AActor* Gun);
// The game weapon's reset of Gun, then its script asked for a reload
// ("ReloadTurret") when the gun needs one (the crewed guns' reset).
void ResetTurretAskingReload(ATurretWeapon* Gun);

// A place for turrets in a map ("TurretTargetPoint").
class ATurretTargetPoint : public ANavigationPoint
{
	DECLARE_CLASS(ATurretTargetPoint, ANavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	ATurretTargetPoint()
	{}
};
