#pragma once
#include "game/vehicles/JexVehicle.h"

class ATankCornerPoint;
class UVariableTexPanner;
class UVariableTexRotator;
class AWeapon;

// One wheel record of a tank: its size (the spin and the lift divide by
// it), its last world place, its spin and its offset in the tank's frame.
// The records alternate by track: 0 and 1 are the tracks' first wheels, the
// last two their last; only those four corner wheels are read.
struct FTankWheel
{
	FLOAT Radius;
	FVector LastPosition;
	FRotator Spin;
	FVector Offset;
};

typedef INT FTrackPair[2];
typedef FLOAT FTrackSpeeds[2];
typedef UVariableTexPanner* FTreadPanners[2];
typedef ATankCornerPoint* FTankCornerPoints[8];
typedef FName FTankMovementAnims[9];

// The tank ("Tank" of "jexVehicles"): a tracked vehicle that drives on four
// ground probes under its corner wheels, turns by steering, shows its
// motion by spinning wheel textures and panning treads, spawns an effect
// while it moves and keeps out of other tanks' footprints. Script calls
// TankTickJob each frame; the engine runs PhysicsStep as the tank's
// physics.
class ATank : public ATreadCraft
{
	DECLARE_CLASS(ATank, ATreadCraft, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATank()
	{}

	// The tank's physics is its own step, whatever the physics mode.
	void PerformPhysics(FLOAT DeltaTime) override { PhysicsStep(DeltaTime); }
	// A tank is no soldier.
	UBOOL IsJexPawn() override { return 0; }
	// The game pawn's weapon query, for a tank whether the weapon threatens
	// armour (IsArmourThreat): a game weapon marked bArmourThreat.
	UBOOL IsSafeFromWeapon(AActor* InWeapon) override;
	// The route search never ends a tank's step at a point without
	// bTankFriendly (a light record's or an actor's).
	UBOOL RefusesRouteEnd(UActorLite* End) override;
	// The tank's own movement step (a scripted path's): it steers and
	// drives by its two inputs as its AI's drive toward one actor does
	// (TankController.h), without the blocker check; true once there.
	// Without a controller it stands.
	UBOOL MoveTowardGoal(FVector Destination, AActor* Goal) override;
	// The actor reachability ends with the vehicle's step.
	INT ReachLastStep(FVector Destination, AActor* Goal) override { return ReachableStep(Destination, Goal); }
	// PlayDirectionalAnims: selectors A and B (0..8) pick the movement
	// animations looped on channels 17 and 18, alphas A and B blend them.
	void SetUpperBodyBlend(INT SelectorA, INT SelectorB, UBOOL bFromSpine, FLOAT AlphaA, FLOAT AlphaB, FLOAT ValueA, FLOAT ValueB) override;
	// Aimed at: only in standalone play, then as a game pawn is.
	UBOOL NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker) override;

	// The per-frame job: the wheels, the moving effect, the claims once a
	// second.
	void TankTickJob(FLOAT DeltaTime);
	// The track speeds from the corner wheels' travel, the wheels' spin and
	// the treads' pan rates.
	void UpdateWheels(FLOAT DeltaTime);
	// Takes Actor's wheel rotators and tread panner for track 0 (bFirst) or
	// track 1.
	void CheckAddToWheels(AActor* Actor, UBOOL bFirst);
	// One physics step: steer, drive, probe the ground under the corner
	// wheels and move when nothing blocks.
	void PhysicsStep(FLOAT DeltaTime);
	// Whether the track counts name four corner wheels the records hold
	// (none negative, their sum from 4 to the records' count); the physics
	// step leaves the tank as it is otherwise.
	bool CornerWheelsFit() const;
	// Whether another tank ahead along Delta stands in the footprint.
	UBOOL IsBlockedByTank(const FVector& Delta);
	// Whether A's and B's footprints overlap (touching edges do).
	static UBOOL FootprintsOverlap(const ATank* A, const ATank* B);
	// Moves the tank by Delta to NewRotation: its attached pawns swept by
	// the delta, anything else attached placed with it
	// (ULevel::MoveActorPlacingAttached).
	void MoveTank(const FVector& Delta, const FRotator& NewRotation);
	// The navigation claims (game/vehicles/TankClaims.cpp): points left
	// more than 500 units behind are released; points within 500 are
	// blocked when under the footprint and claimed, farther ones claimed
	// within ClaimRangeSq and strictly inside the cone ClaimConeCos ahead
	// (none while reversing). A point an AI soldier holds changes hands
	// with "PawnUnClaimNavPoint" (the soldier) before and
	// "ControllerCoverPointStolen" (his controller, the point) after; any
	// other holder keeps it.
	void ClaimUnClaimNavPoints();
	// Takes each corner point out of every unit controller's formation
	// cache, at most once per cache (the last entry naming it).
	void RemoveCornerPointsFromNavPointCaches();
	// Whether Point lies strictly inside the footprint grown by 50 on each
	// side, in the frame of the tank's yaw alone; false for no point.
	UBOOL IsNavPointInFootprint(UActorLite* Point);
	// Interns the tank's two claim events' names (once per name table).
	static void RegisterNames();

	// The eye of the tanks with an eye tag: the origin of the mesh tag
	// EyeBoneName, the animated pawn's eye without a mesh.
	FVector GetTagEyeLocation();
	// Whether the local player's pawn stands on the tank: above it and
	// nearer its location along the ground than 1.5 collision radii.
	UBOOL IsLocalPlayerOnTop();

	// Loops on Channel the movement animation Selector picks, unless it is
	// playing there already; a selector outside 0..8 leaves the channel.
	void LoopMovementAnim(INT Channel, INT Selector);

	// Each track's wheel rotators.
	TArray<UVariableTexRotator*>& WheelRotatorsOf(INT Track) { return Track ? WheelRotators1 : WheelRotators0; }

	DECLARE_NATIVE(execUpdateWheels)
	DECLARE_NATIVE(execCheckAddToWheels)
	DECLARE_NATIVE(execTankTickJob)
	DECLARE_NATIVE(execRemoveCornerPointsFromNavPointCaches)
	DECLARE_NATIVE(execClaimUnClaimNavPoints)
};

// The four tanks of the game. All but the M10 see from their eye tag; the
// Sherman and the Stuart count as aimed at only by a shooter whose weapon
// threatens armour. Each model lists the gun fields its gun controllers
// use.
class ATankM10_ : public ATank
{
	DECLARE_CLASS(ATankM10_, ATank, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankM10Members.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankM10_()
	{}
};
class ATankPanzerIV : public ATank
{
	DECLARE_CLASS(ATankPanzerIV, ATank, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankPanzerIVMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankPanzerIV()
	{}
	FVector GetEyeLocation() override { return GetTagEyeLocation(); }
};
class ATankSherman : public ATank
{
	DECLARE_CLASS(ATankSherman, ATank, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankSherman()
	{}
	FVector GetEyeLocation() override { return GetTagEyeLocation(); }
	UBOOL NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker) override;
};
class ATankStuart : public ATank
{
	DECLARE_CLASS(ATankStuart, ATank, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankStuart()
	{}
	FVector GetEyeLocation() override { return GetTagEyeLocation(); }
	UBOOL NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker) override;
};

// "jexVehicles"'s natives: the tank's table.
FNativeRow* FindNativeForATank(const TCHAR* Key);
