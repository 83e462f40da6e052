#pragma once
#include "core/containers/Array.h"
#include "game/ai/mind/TargetInfo.h"
#include "game/ai/sight/JexAIController.h"

class AFiringControllerInfantry;
class ANavigationPoint;
class UActorLite;
class ANavigationController;
class APathExclusionTracker;
class AUnit;
class AjexPawn;

// One point the destination search weighs: the point (a navigation actor
// or a light record), its score and what it offers (DC_ bits).
struct FDestinationCandidate
{
	// Covers every threat; has a line of fire to the enemy; lies no closer
	// to the threats than the soldier's cover point.
	static constexpr INT DC_CoversAll = 1;
	static constexpr INT DC_LineOfFire = 4;
	static constexpr INT DC_NoCloser = 8;
	UActorLite* Point;
	FLOAT Score;
	INT CandidateFlags;
};

// What one destination search asks, shared by its gathering and scoring.
struct FDestinationQuery
{
	UBOOL bIgnoreCover = 0;
	UBOOL bAllowFallBack = 0;
	const TArray<FVector>* Threats = nullptr;
	APawn* Enemy = nullptr;
	// The threat to cover from when there are no threats.
	FVector DummyThreat = FVector(0.f, 0.f, 0.f);
	// The soldier's place in the formation, when Slot is valid.
	FVector Slot = FVector(0.f, 0.f, 0.f);
	bool bSlotValid = false;
	INT ThreatCount() const { return Threats ? Threats->Num : 0; }
};

// The soldier's AI brain ("Mind" of "jexAI") and its two kinds, the mind of
// an MG42 gunner and the mind of a soldier who keeps his place. The mind
// keeps the queue of the targets its soldier knows (game/ai/mind/
// TargetQueue.cpp) and scores them (TargetPriority.cpp); its decisions run
// in its script states, which call the natives. Operations whose code has
// not come yet answer false or do nothing.
class AMind : public AjexAIController
{
	DECLARE_CLASS(AMind, AjexAIController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/mind/MindMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The game AI controller's construction marks it (bIsAIController).
	AMind()
	{}
	// The arrays go in reverse order of declaration: the pooled bytes
	// back to their pool first, the target queue and the script's
	// objects last.
	~AMind() override = default;
	// The flank target of the last destination decision is a reference
	// the collector sees (script keeps only its address).
	void Serialize(FArchive& Ar) override;

	// The per-tick hook: "Tick" (unless the state masks it), the state
	// code, the timer on every tick (its own rules decide when it fires),
	// the life span, and physics as every actor runs it.
	UBOOL TickAuthoritative(FLOAT DeltaSeconds) override;
	// The controller tick's questions with the mind's rules (MindTick.cpp):
	// paused while its pawn has stood offstage five seconds in a
	// standalone game, and the watched pawn's alarm.
	bool IsPausedUnseen() override;
	FVector MonitorRunOffPoint() override;
	// The timer takes its turn in the level's queue: at most one mind's
	// timer fires a level tick, in the order they came due, and a timer
	// that waited drops the periods it missed. A rate of 0 is due on every
	// tick.
	void UpdateTimer(FLOAT DeltaSeconds) override;

	// The operations in slot order.
	// A living pawn of no team or of another team than the mind's pawn.
	UBOOL IsHostileTo(APawn* Other) override;
	// The TargetExposureToMe of the pawn's first record (no hint); 0 when
	// it is not queued.
	FLOAT GetTargetExposure(AActor* Target) override;
	UBOOL IsManeuvering() override;
	// Whether the navigation controller manoeuvres (bNoMove aside).
	UBOOL IsNavigating() override;
	// A shot's aim is the firing controller's (its error and purposeful
	// misses); kept without one.
	void AdjustAim(const FVector& Start, FRotator& Aim) override;
	// The destination decisions (CoverDecisions.cpp, FlankDecisions.cpp):
	// each searches, records its kind for the global timer's re-run and
	// answers "DecideDestCore"'s result (false when it refuses or raises
	// nothing). bKeepOwnCover false leaves the soldier's own cover point
	// out.
	virtual UBOOL DecideDestCoverOnly();
	virtual UBOOL DecideDestWithExclusions(UBOOL bRequireLineOfFire, UBOOL bKeepOwnCover);
	// Kind 5: widens the unit's threat radius until the cache search finds
	// a point, then tries the level's points near the unit's destination.
	virtual UBOOL DecideDestTowardThreats(UBOOL bRequireLineOfFire);
	// Kind 6: a point beside FlankTarget's flank; the points between the
	// soldier and the flank point stay out. FlankData is only kept.
	virtual UBOOL DecideDestFlank(AActor* FlankTarget, FVector FlankData);
	// The flank point: beside Target on the side away from Soldier's
	// facing cross, Target's CollisionRadius plus four of Soldier's away.
	static FVector GetFlankPoint(AActor* Target, AActor* Soldier);
	virtual UBOOL DecideDestPlain(UBOOL bKeepOwnCover);
	// Hands every record to the unit's AI controller and to the firing
	// controller's grenade candidates (each once it has one).
	virtual void ReportTargets();
	// Scores every record and chooses the best contacted one; needs the
	// mind's pawn.
	virtual void PrioritizeTargets();
	virtual void UpdateLosingAllies();
	// Removes the pawn's record (one "NotifyTargetRemovedFromQueue").
	virtual void RemoveTarget(APawn* Target);
	// No enemy, or one being destroyed or dead.
	virtual UBOOL IsEnemyGone();
	virtual UBOOL IsEnemyUntargetable();
	virtual UBOOL IsUnitSuppressed();
	// One step down of every record's threat and activity.
	virtual void DecayTargetLevels();
	virtual void ImplementFacingPolicy(FLOAT DeltaSeconds);
	virtual UBOOL SetFacingPolicy(BYTE NewPolicy);
	// The record's priority (stored in it), from its ten terms; Index is
	// its place in the queue, NearestDistance the least Distance there.
	virtual FLOAT ComputeTargetPriority(FTargetInfo& Record, INT Index, FLOAT NearestDistance);
	// The two destination decisions script also calls as natives.
	virtual UBOOL DecideDestAnywhere(UBOOL bSecondSwitch);
	virtual UBOOL DecideDestBetterCover(UBOOL bRequireLineOfFire, UBOOL bKeepOwnCover);

	// The sight questions with the shortcut for poorly visible targets
	// (SightShortcut.cpp): below exposure 0.5 one line to the last known
	// place answers, else the AI controller's query.
	UBOOL CanSeeOrSuppressFromPoint(AActor* Target, const FVector& FromPoint, FSeeOrSuppressAnswer& Out, INT Posture = -1);
	UBOOL CanSeeOrSuppress(AActor* Target, FSeeOrSuppressAnswer& Out, INT Posture = -1);

	// The destination search (DestinationSearch.cpp). Best is written only
	// when a point is found; bFoundCover then tells whether some gathered
	// point covered every threat; bSecondFlag is always false; DummyThreat
	// is written only without threats. Answers whether a point was found.
	UBOOL FindBestDestination(UActorLite*& Best, UBOOL bIgnoreCover, UBOOL bRequireLineOfFire, UBOOL bAllowFallBack,
		const TArray<FVector>& ThreatLocations, APawn* SearchEnemy, UBOOL bUseUnitCache, const FVector& SearchOrigin, FLOAT SearchRadius,
		const TArray<UObject*>& ExcludeList, UBOOL& bFoundCover, UBOOL& bSecondFlag, FVector& DummyThreat);
	// One point's gathering: skipped when it may not be used (or lies
	// beyond Radius of Origin with bLimitRadius), else appended with its
	// flags.
	void GatherDestinationCandidate(UActorLite* Point, const FDestinationQuery& Query, bool bLimitRadius, const FVector& Origin,
		FLOAT Radius, const TArray<UObject*>& ExcludeList, TArray<FDestinationCandidate>& Gathered);
	UBOOL IsPointBlocked(UActorLite* Point);
	UBOOL IsPointExcluded(UActorLite* Point, const TArray<UObject*>& ExcludeList);
	UBOOL IsPointClaimedByOther(UActorLite* Point);
	UBOOL IsPointDisabled(UActorLite* Point);
	UBOOL IsPointOtherTeam(UActorLite* Point);
	static FVector GetPointLocation(UActorLite* Point);
	// Whether a point of either kind covers against From in Band, asked
	// without an asker.
	static UBOOL PointProvidesCoverFrom(UActorLite* Point, const FVector& From, INT Band);
	// Whether the point covers every threat (the dummy threat without
	// threats); a corner point also covers the octants beside its back.
	UBOOL PointCoversFromThreats(UActorLite* Point, const FDestinationQuery& Query);
	// CoverWeight for each of the threat's octant and its two neighbours
	// that the point covers.
	FLOAT CoverSectorScore(UActorLite* Point, const FVector& Threat);
	FLOAT CoverScoreAgainstThreats(UActorLite* Point, const FDestinationQuery& Query);
	// Whether a soldier on the point could fire at Enemy without a
	// teammate in cover in the way.
	UBOOL HasLineOfFireFromPoint(UActorLite* Point, APawn* Enemy);
	// Whether the point lies, on the mean of the squared distances, no
	// closer to the threats than the soldier's cover point.
	UBOOL IsNoCloserThanCover(UActorLite* Point, const FDestinationQuery& Query);
	// The soldier's place in the formation once the unit turns to its new
	// heading at its destination; false (and zero) without both of the
	// unit's destinations.
	bool GetFormationSlotLocation(FVector& Slot);
	void ScoreCandidateAgainstThreats(FDestinationCandidate& Candidate, const FDestinationQuery& Query);
	void ScoreCandidateWithoutThreats(FDestinationCandidate& Candidate, const FDestinationQuery& Query);
	// The program's two candidate lists (emptied at each search, their
	// storage kept); FreeDestinationCandidates gives their storage back,
	// ForgetDestinationCandidates drops them with a heap that is gone.
	static TArray<FDestinationCandidate>& GatheredCandidates();
	static TArray<FDestinationCandidate>& KeptCandidates();
	static void FreeDestinationCandidates();
	static void ForgetDestinationCandidates();
	// The class's registration at each engine start.
	static void StaticConstructor(UObject* Defaults);

	// The navigation point farthest from FromLocation within MaxDistance
	// (FlankDecisions.cpp) that no other pawn claims, that lies away from
	// FromLocation by MinAwayDot (when above 0) and, with bNeedClearPath,
	// that the pawn sees without an actor in the way.
	UActorLite* FindFarthestDestinationFromVector(const FVector& FromLocation, FLOAT MaxDistance, UBOOL bNeedClearPath, FLOAT MinAwayDot);
	// Whether the soldier's cover point no longer shields him from a
	// target that can see him (or one within CloseRange).
	UBOOL CoverNoLongerValid();

	// In "Relaxed" or "InCombat" but not in "Melee" (a child of either).
	UBOOL IsRelaxedOrInCombat();

	// The native tick (MindTick.cpp): the soldier refreshed, the sweep,
	// the facing, fatigue, the view thresholds, the soldier's sight and
	// the unit's alert. False without a soldier.
	UBOOL NativeTick(FLOAT DeltaSeconds);
	// SoldierPawn follows Pawn when the two differ; whether there is one.
	bool RefreshSoldierPawn();
	// Moves the sweep's aim actor along its leg between SweepFrom and
	// SweepTo, turning at the leg's end.
	void RunSweep();
	void RelaxViewThresholds(FLOAT DeltaSeconds);
	void ApplySightRule();
	void ShareAlert();

	// Fatigue (Fatigue.cpp): one step of the model, and its parts. Every
	// change is handed to the pawn's weapon.
	void UpdateFatigue(FLOAT DeltaSeconds);
	void AddFatigue(FLOAT Rate, FLOAT DeltaSeconds);
	void AddFatigueFacingEnemy(APawn* Foe, FLOAT Rate, FLOAT DeltaSeconds);
	void RecoverFatigue(FLOAT Rate, FLOAT DeltaSeconds);
	// 1 while the unit is suppressed, 0 while it ignores suppression.
	void SettleFatigue();
	UBOOL UnitIgnoresSuppression();
	// The soldier's recovery rate for its unit's state.
	FLOAT FatigueRecoveryRate();
	void TellWeaponFatigue();

	// Appends every navigation point within Radius of Center to List.
	void AppendPointsWithin(TArray<UObject*>& List, const FVector& Center, FLOAT Radius);
	// Whether the controller tick turns the pawn toward the focus.
	void SetTurnToFocus(bool bTurn);

	// The global timer (MindGlobalTimer.cpp): the loop at
	// GlobalTimerInterval, the targets, the enemy, the assault, the
	// speeches and the script's decisions.
	void NativeGlobalTimer();
	// Rebuilds the top three and where they are; a new pawn among them
	// (or none left) re-runs the last destination decision.
	void RefreshTopTargets();
	void RerunLastDestDecision();
	// Voices the enemy unit's suppression: its end, and on a request its
	// hold or the chance to flank.
	void UpdateSuppressionSpeech();

	// Ends an assault: bAssaulting cleared, the firing controller told.
	void StopAssault();

	// The target queue (TargetQueue.cpp).
	// The pawn's record: CurrentTargetIndex when it still holds the pawn,
	// else the first from the front; -1 for none or a null pawn.
	INT FindTargetInQueue(APawn* Target);
	// Contacts record Index: the first contact clears bUncontacted and
	// tells the unit's controller ("MemberSurprisedByAttacker") unless the
	// awareness rules forbid it; every contact stamps the time and the
	// place. Answers whether this was the first contact.
	UBOOL ContactTarget(INT Index, AUnit* Unit);
	// Drops the records of dead or vanished pawns and measures the rest;
	// the least distance (10000000 for none).
	FLOAT PruneTargets();
	// Copies record Index into TopTargets (the best three, by priority)
	// when it ranks there.
	void InsertTopTarget(INT Index);
	// Where the pawn was last seen; zero when it is not queued.
	FVector GetLastKnownLocation(APawn* Target);
	// Both awareness rules of the level and the mind's obedience to them.
	bool AwarenessRulesHold() const;

	// The target priority (TargetPriority.cpp).
	// Whether the record's target has been out of contact long enough to
	// be dropped (ages the contact of a poorly seen one while others are
	// active).
	UBOOL ShouldForgetTarget(FTargetInfo& Record, INT Index, FLOAT Now);
	// Fills a fresh record's exposures, distance, view factor and place.
	void InitTargetInfo(FTargetInfo& Record);
	// The mean of the facing factor and the distance factor.
	FLOAT ComputeViewFactor(const FTargetInfo& Record);

	DECLARE_NATIVE(execStopAssault)
	DECLARE_NATIVE(execNativeTick)
	DECLARE_NATIVE(execNativeGlobalTimer)
	DECLARE_NATIVE(execGetTargetExposure)
	DECLARE_NATIVE(execDecideDestBetterCover)
	DECLARE_NATIVE(execDecideDestAnywhere)
	DECLARE_NATIVE(execInitTargetInfo)
	DECLARE_NATIVE(execUpdateFatigue)
	DECLARE_NATIVE(execBuildGrenadeExcludeList)
	DECLARE_NATIVE(execFindFarthestDestinationFromVector)
	DECLARE_NATIVE(execCanSeeOrSuppressFromPoint)
	DECLARE_NATIVE(execCanSeeOrSuppress)
	DECLARE_NATIVE(execSetContactedTarget)
	DECLARE_NATIVE(execCoverNoLongerValid)
	DECLARE_NATIVE(execFindTargetInQueue)
	DECLARE_NATIVE(execPrioritizeTargets)
	DECLARE_NATIVE(execFindBestDestination)
};

class AMindMG42Gunner : public AMind
{
	DECLARE_CLASS(AMindMG42Gunner, AMind, UObject)
public:
	static const FNativeMemberList MemberList;
	AMindMG42Gunner()
	{}
	// The soldier sees from 10 units ahead of his gun's muzzle; off the
	// gun, from the mind's own place.
	FVector GetEyeLocationOverride() override;
};

// The anti-tank gunner's (offline): his shots start 10 units ahead of his
// gun's muzzle; off the gun, at the mind's own place.
class AMindPak36Gunner : public AMind
{
	DECLARE_CLASS(AMindPak36Gunner, AMind, UObject)
public:
	static const FNativeMemberList MemberList;
	AMindPak36Gunner()
	{}
	FVector GetFireOrigin() override;
};

class AStaticMind : public AMind
{
	DECLARE_CLASS(AStaticMind, AMind, UObject)
public:
	static const FNativeMemberList MemberList;
	AStaticMind()
	{}
	// The reduced native tick: the sweep, the facing and recovery only.
	void NativeTickSM(FLOAT DeltaSeconds);
	// Removes the record without telling script.
	void RemoveTarget(APawn* Target) override;
	// Policy 1 without the look reset, policy 4 always the enemy itself.
	void ImplementFacingPolicy(FLOAT DeltaSeconds) override;
	// Refused while decisions are locked, even for the current policy; the
	// navigation controller is not told.
	UBOOL SetFacingPolicy(BYTE NewPolicy) override;

	DECLARE_NATIVE(execNativeTickSM)
};
