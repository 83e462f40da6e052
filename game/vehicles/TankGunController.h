#pragma once
#include "engine/actor/Actor.h"

class ATank;
class ATankController;

// One queued target of a tank gun ("TankTarget" of "jexAI"): the actor,
// where it was when it first hid and where to aim without a sight point,
// its priority and the two levels script raises, the times that gate its
// ranking, its distance and exposures, the eight scoring terms and their
// weight sum, the anti-tank threat window and four bytes. The vectors
// start on 16-byte boundaries, as the script struct lays them out.
struct FTankTarget
{
	AActor* Target;
	FVector HiddenLocation;
	FVector AimLocation;
	FLOAT Priority;
	FLOAT Level1;
	FLOAT Level2;
	FLOAT NotBeforeTime;
	FLOAT ExposureCheckTime;
	FLOAT RecentTime;
	FLOAT SeenTime;
	FLOAT Distance;
	FLOAT ExposureToMe;
	FLOAT ExposureToTarget;
	FLOAT InArcFactor;
	FLOAT ProximityTerm;
	FLOAT LevelTerm;
	FLOAT WeaponThreatTerm;
	FLOAT EngagedUnitTerm;
	FLOAT CurrentTargetTerm;
	FLOAT PlayerTargetTerm;
	FLOAT ExposureToMeTerm;
	FLOAT ExposureToTargetTerm;
	FLOAT WeightSum;
	FLOAT ThreatStartTime;
	FLOAT ThreatEndTime;
	BYTE bMainGunTarget;
	BYTE bAntiTankThreat;
	BYTE bExcluded;
	BYTE bHiddenLocationSet;
};

// The base of a tank gun's controller ("TankGunController" of "jexAI"): a
// non-visual actor that keeps the gun's target queue, ranks it, picks the
// current target and answers the questions asked before a shot (a friend
// in the way, a clear shot, a target's exposure, the gun's sight, a dead
// lock), and steps the gun's angles. Script spawns one per gun and sets
// Tank and SightController. The queue, the questions and the natives:
// TankGunController.cpp; the timer and the scoring: TankGunScoring.cpp;
// the seven guns' aim steps: TankGuns.cpp.
class ATankGunController : public AActor
{
	DECLARE_CLASS(ATankGunController, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankGunControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankGunController()
	{}

	// Like the game's AI classes.
	UBOOL IsInfantryOrMind() override { return 1; }

	// Whether the current target is gone: true unless it is a living pawn
	// not pending deletion.
	virtual UBOOL ShouldDropTarget();
	// Every record's two levels fall by their decays, kept within 0..1.
	virtual void DecayTargetLevels();
	// The priority of Target, whose record is Index (-1: looked up), with
	// NearestDistance the queue's smallest distance (TankGunScoring.cpp).
	virtual FLOAT ScoreTarget(AActor* Target, INT Index, FLOAT NearestDistance);

	// Whether a living friend of the tank's side stands in the way of a
	// shot from L at the current target (the first one in Friend, else
	// none).
	UBOOL FriendlyInTheWayFromLocation(const FVector& L, AActor*& Friend);
	// Whether nothing but the target, or nothing nearer than 500, stops a
	// line from From to the current target's eye (its location for an
	// actor that is no pawn).
	UBOOL HasClearShot(const FVector& From);
	// No friend in the way from the tank and a clear shot from From; a
	// pawn target's sight test refreshes AimPoint.
	UBOOL ApproveShot(const FVector& From);
	// Current turned toward Desired the shorter way by at most |Step|
	// (16-bit angles; a half turn goes through 0).
	static INT GetNewRotation(INT Current, INT Desired, INT Step);
	// Queues A (once), telling script.
	void AddTarget(AActor* A);
	INT FindTargetInQueue(AActor* A);
	void RemoveTarget(AActor* A);
	void SetCurrentTarget(AActor* A);
	// Scores every record of a living target (the dead and gone ones
	// removed) and takes the best one not excluded as current.
	void PrioritizeTargets();
	// Among the records ready by their NotBeforeTime, the one of highest
	// priority becomes current; nothing without a current one.
	void PickBestTarget();
	// Whether a record must not be ranked now.
	UBOOL IsTargetExcluded(FTankTarget& Record, INT Index, FLOAT Now);
	// The three best records not excluded, highest first, and their
	// targets' locations.
	void UpdateTopTargets();
	// 1, 0.5, 0.25 or 0: how much of pawn A the tank sees.
	FLOAT GetTargetExposureToTank(AActor* A);
	// Whether A lies in the view cone of View from the tank, or within
	// NearSightRadius.
	UBOOL TankGunControllerCanSee(const FRotator& View, AActor* A);
	// Whether the current target, a pawn no player drives, has stayed in
	// cover from the tank for Seconds, at least the dead-lock time.
	UBOOL DoDeadLock(FLOAT Seconds);
	// The periodic job: the decay, the dead target, the ranking when due,
	// the current target and the top three (TankGunScoring.cpp).
	void TankGunControllerTimerNative();

	FLOAT LevelTime() const;

	DECLARE_NATIVE(execFriendlyInTheWayFromLocation)
	DECLARE_NATIVE(execApproveShot)
	DECLARE_NATIVE(execHasClearShot)
	DECLARE_NATIVE(execGetNewRotation)
	DECLARE_NATIVE(execAddTarget)
	DECLARE_NATIVE(execDoDeadLock)
	DECLARE_NATIVE(execGetTargetExposureToTankNative)
	DECLARE_NATIVE(execTankGunControllerCanSee)
	DECLARE_NATIVE(execFindTargetInQueue)
	DECLARE_NATIVE(execPrioritizeTargets)
	DECLARE_NATIVE(execTankGunControllerTimerNative)
};

// A gun's two shared rules for the tick jobs: taking up a target at level
// time T (the reaction time drawn into ReadyToFireTime) and starting a
// burst (its end and the next burst's earliest start).
void TakeUpTankGunTarget(ATankGunController* Gun, FLOAT& TargetAcquiredTime, FLOAT T);
void StartTankGunBurst(FLOAT T, FLOAT LengthMin, FLOAT LengthMax, FLOAT PauseMin, FLOAT PauseMax, FLOAT& BurstEndTime, FLOAT& NextBurstTime);

// "jexAI"'s offline natives of the gun controllers.
FNativeRow* FindNativeForATankGunController(const TCHAR* Key);
