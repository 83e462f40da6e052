#pragma once
#include "engine/pawn/AnimPawn.h"

class AUnit;
class ATurretWeapon;
class AWeapon;
class AjexPawnList;

// The two rates at which a view offset returns to 0, and the fatigue
// recovery rates by the unit's state.
typedef FLOAT FViewRestoreRate[2];
typedef FLOAT FFatigueRecoveryRates[4];
// The aim poses looping on the infantry's channels 17 and 18.
typedef FName FAimPoseAnimsPlaying[2];

// The base of every soldier of the game ("jexPawn" of "jexBase"): the
// animated pawn with eye points by posture, a claimed navigation point and
// a current cover point, enemy and teammate searches over the level's pawn
// lists, a look at a point of interest, a burst-fire window for the AI, its
// own walk bob, interlaced ticking for soldiers (a soldier drawn lately
// ticks every frame), route costs that keep pawns off each other's routes,
// and team tests through the squads. Most of a soldier's behaviour is
// script's; its defaults come from the script class.
//
// Names by which other code knows these members: the AI's "CoverPoint" is
// ClaimedNavPoint, and its "current cover point" CoverPoint; "CrouchEyeDrop"
// and "AimEyeDrop" are CrouchEyeHeightDelta and EyeHeightLowering; the
// player controller's and the HUD's "PawnUnit", "MannedTurret" and
// "CountWeapons" are Unit, Turret and CountGameWeapons; the weapons'
// "SetAimPose" is SetUpperBodyBlend.
class AjexPawn : public AAnimPawn
{
	DECLARE_CLASS(AjexPawn, AAnimPawn, UObject)
public:
#define NATIVE_MEMBER_FILE "game/pawns/JexPawnMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexPawn()
	{}
	// Every new game pawn carries the game-pawn marker (bCustomInterlace),
	// by which the engine's iterators and the AI know it.
	static void AddConstructed(UObject* Object);
	void Destroy() override;

	// Postures of the eye point.
	static constexpr INT POSTURE_Crouched = 1;
	static constexpr INT POSTURE_Standing = 2;
	// The weapon state in which a game weapon may fire.
	static constexpr BYTE WEAPON_ReadyToFire = 4;

	// Actor and pawn operations.
	UBOOL IsInfantryOrMind() override { return 1; }
	// The pawn's tick, then the controller's direct look, the look at a
	// point of interest and the local player's assists.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// The game package's names exist before any script event of it runs.
	void NotifySpawned() override;
	UBOOL IsJexPawn() override { return 1; }
	// Every frame in network play, and while the pawn was drawn lately;
	// else the engine's phase. Decided once per level time.
	UBOOL IsInterlacedTickFrame(INT Frame, FLOAT DeltaSeconds) override;
	// Phase 0 or 1 only, to whichever the game pawns have fewer of.
	void ConfigureInterlacedTick() override;
	// The turret's gunner point while the pawn mans it, else the location.
	FVector GetTargetPoint() override;
	void AddRouteCostsOfOtherPawns(UBOOL bShortRange) override;
	UBOOL IsSameTeam(APawn* Other) override;
	// AdjustWalkingVelocity: a fast-moving pawn walks half as fast again.
	void VelocityUpdated() override;
	void CheckBob(FLOAT DeltaTime, FVector Axis) override;

	// The game pawn's own operations, in table order.
	// The upper body's aim poses (the infantry blends them); nothing here.
	virtual void SetUpperBodyBlend(INT EdgePose, INT CornerPose, UBOOL bFromSpine, FLOAT EdgeWeight, FLOAT CornerWeight, FLOAT ValueA,
		FLOAT ValueB);
	// Loops Sequence on the upper-body channel Channel (17 or 18) unless it
	// loops there already (AimPoseAnimPlaying holds what each one loops).
	void LoopUpperBodyAnim(INT Channel, FName Sequence);
	// The held game weapon's ResetFireState and TryStartFire.
	virtual void ResetWeaponFire();
	virtual void NotifyWeaponReady();
	// A game weapon with marked ammunition, rounds in the clip and ready
	// to fire.
	virtual UBOOL CanFireWeapon();
	// Whether a destination is safe from Weapon for this pawn (the AI rates
	// it without a penalty then).
	virtual UBOOL IsSafeFromWeapon(AActor* Weapon);

	// What other code asks of a game pawn.
	// Whether the game AI controller navigates now.
	UBOOL IsNavigating();
	// Location raised by the base eye height, adjusted to Posture (1
	// crouched, 2 standing; any other leaves it) and lowered by
	// EyeHeightLowering with bLowerEye.
	FVector GetEyePointAtPosture(INT Posture, const FVector& Location, UBOOL bLowerEye);
	// Gives up the claimed point when this pawn is its claimer.
	void UnClaimNavPoint();
	// Starts looking at Target (with the look-at control on): the eyes and
	// the head; without a Target the look is dropped.
	void UpdatePointOfInterestLook(AActor* Target);
	// Whether the pawn may look around for a point of interest.
	UBOOL MayLookAround();
	// The searches over the level's pawn lists: the next index to pass, or
	// -1 (P none) at the end; -1 with P untouched without a pawn list.
	INT GetNextEnemyByTeam(INT Team, INT Start, APawn*& P);
	INT GetNextEnemy(INT Start, APawn*& P);
	INT GetNextTeammateByTeam(INT Team, INT Start, APawn*& P);
	INT GetNextTeammate(INT Start, APawn*& P);
	// Returns a player's view offset toward 0, turning its controller.
	void RestoreViews(FLOAT DeltaTime);
	// The walk bob of a walking pawn (the body of the native event
	// "CalculateWalkingWalkBob").
	void CalculateWalkingWalkBob(FLOAT DeltaTime, const FVector& Axis);
	// Whether the current cover point, or else the claimed point, covers
	// the pawn against Location; Point is the point tried last.
	UBOOL HasCoverFrom(const FVector& Location, UActorLite*& Point);
	// Whether a navigation point (full or light) covers one crouched, or
	// else one lying low, against Location.
	static bool PointCoversFrom(UActorLite* Point, const FVector& Location);
	// The burst-fire window at level time T.
	UBOOL IsInFireWindow(FLOAT T);
	// Whether an AI shot at this pawn must miss now (the hit schedule).
	UBOOL ShouldAIMiss();
	// Whether the AI's hits on this pawn are limited to a range, and that
	// range.
	UBOOL GetAIHitRange(FLOAT& Range);
	UBOOL IsVulnerableToWeapon(AActor* Weapon);
	// Sets the waiting-animation mode: "PlayWaiting" on a change.
	void SetWaitingAnimMode(BYTE Mode);
	// The game weapons on the inventory chain.
	INT CountGameWeapons();
	// Where the pawn's centre would be standing.
	FVector GetStandingLocation();
	// The eye offset with the walk bob.
	FVector GetBobbedEyeOffset();

	// The level's game pawn list, or null.
	AjexPawnList* GetPawnList() const;
	// Whether Actor is a game pawn that is set, not being deleted and alive.
	static bool IsLivingGamePawn(AActor* Actor);
	// Whether Weapon is set and a game weapon (its bIsGameWeapon mark).
	static bool IsGameWeapon(const AActor* Weapon);

	// Script natives (game/pawns/JexPawnNatives.cpp).
	DECLARE_NATIVE(execIsNavigating)
	DECLARE_NATIVE(execGetEyePointAtPosture)
	DECLARE_NATIVE(execUnClaimNavPoint)
	DECLARE_NATIVE(execSetLookingAtTarget)
	DECLARE_NATIVE(execCalculateWalkingWalkBob)
	DECLARE_NATIVE(execGetNextEnemyByTeam)
	DECLARE_NATIVE(execGetNextEnemy)
	DECLARE_NATIVE(execGetNextTeammateByTeam)
	DECLARE_NATIVE(execGetNextTeammate)
	DECLARE_NATIVE(execCanFireWeapon)
	DECLARE_NATIVE(execRestoreViews)
};
