#pragma once
#include "core/containers/Name.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

class AActor;
class AController;
class ATurretWeapon;
class AUnit;

// What the game pawn asks of the game's classes that sit beside or above
// it: the game's player controller, its AI controller, its weapons and
// turrets and its squads. Each of those classes answers its questions when
// it is built (it derives from this class and installs itself); until then
// the answers below hold: no view lock and no assists, no navigation, no
// fire to reset or start, no hold bone of a weapon's own and no burst to
// break off, no weapon is a turret (and none turns), a turret gunner's
// point is his location, and no unit is a multiplayer unit.
class FPawnQueries
{
public:
	virtual ~FPawnQueries() = default;

	// The game's player controller: whether its view is locked (its pawn's
	// walk bob stops); the auto-turn it asks for now (zero when its auto
	// turn is off, or needs a moving pawn while bPawnMoving is false); the
	// auto pitch it asks for over DeltaTime (zero when off). The pawn adds
	// a turn to the controller's rotation.
	virtual bool IsViewLocked(AController* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual FRotator GetViewAssistTurn(AController* Controller, bool bPawnMoving)
	{
		(void)Controller;
		(void)bPawnMoving;
		return FRotator(0, 0, 0);
	}
	virtual FRotator GetMoveAssistTurn(AController* Controller, FLOAT DeltaTime)
	{
		(void)Controller;
		(void)DeltaTime;
		return FRotator(0, 0, 0);
	}

	// The game's AI controller: whether it navigates now (false for any
	// other controller).
	virtual bool IsNavigating(AController* Controller)
	{
		(void)Controller;
		return false;
	}

	// The game weapon (an actor with bIsGameWeapon): its fire state reset,
	// and its try to start firing once it is ready.
	// The game weapon's own operations answer them
	// (game/weapons/WeaponPawnQueries.cpp); nothing for any other actor.
	virtual void ResetFireState(AActor* Weapon);
	virtual void TryStartFire(AActor* Weapon);
	// Whether the game weapon names the bone it is held at
	// (bCustomHoldBone), and that bone (HoldBoneName).
	virtual bool HasCustomHoldBone(AActor* Weapon)
	{
		(void)Weapon;
		return false;
	}
	virtual FName GetHoldBoneName(AActor* Weapon)
	{
		(void)Weapon;
		return FName();
	}
	// A big turn of its holder: a burst that runs (its burst counter above
	// 0) and may be interrupted is broken off (the counter becomes -1, the
	// weapon and its fire mode stop firing); anything else is left alone.
	virtual void BreakOffBurst(AActor* Weapon) { (void)Weapon; }

	// The turret weapon: whether Weapon is one, and the turn of its aim to
	// its gunner's new view Rotation (the turret's own answers,
	// game/weapons/WeaponPawnQueries.cpp).
	virtual bool IsTurretWeapon(AActor* Weapon);
	virtual void AimTurret(AActor* Weapon, const FRotator& Rotation);

	// The turret weapon: the point it gives for its gunner at Location
	// (Location itself without a turret).
	virtual FVector GetGunnerTargetPoint(ATurretWeapon* Turret, const FVector& Location);

	// The squads: 1 when Unit and Other are both multiplayer units and
	// Unit counts Other friendly, 0 when both are and it does not, -1 when
	// either is not a multiplayer unit (or is none).
	virtual INT CompareMultiplayerUnits(AUnit* Unit, AUnit* Other);
	// The squads: the team number of Unit when it is a multiplayer unit,
	// -1 when it is not (or is none).
	virtual INT GetMultiplayerUnitTeam(AUnit* Unit);
};

// The queries in use; never null.
extern FPawnQueries* PawnQueries;
// Installs Queries (null: the answers above).
void SetPawnQueries(FPawnQueries* Queries);
