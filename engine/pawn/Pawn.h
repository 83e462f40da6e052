#pragma once
#include "engine/actor/Actor.h"

class AController;
class APlayerController;
class ASoundVolume;
struct FNearbyNavList;
struct FRouteSearchStats;
struct FCoverRouteStats;
// A route search's weight of a reached record (the search keeps the
// highest above the best so far and stops at 1).
typedef FLOAT (*FRouteWeight)(UActorLite* Candidate, APawn* Seeker, FLOAT BestWeight);
// The surface bytes of a floor hit (FCheckResult::ExtraBytes).
typedef BYTE FPawnSurfaceBytes[4];
// The movement animation names, by channel.
typedef FName FPawnMovementAnims[14];

// A pawn's movement as one replicated value: its location, rotation and
// velocity (the script struct "CompressedPosition"; on the wire the
// rotation keeps only its pitch and yaw bytes).
struct FCompressedPosition
{
	FVector Location;
	FRotator Rotation;
	FVector Velocity;
};

// The physical body of every character: moved by physics, steered by the
// controller that possesses it, standing, crouched or prone, with an eye
// that follows it smoothly. Most of its behaviour is script's; this class
// holds what must be fast or physical. Game pawns override the virtual
// operations below.
class APawn : public AActor
{
	DECLARE_CLASS(APawn, AActor, UObject)
public:
	// Online: the pawn's replication list (PawnReplication.cpp): for a
	// connection that does not own it, at most one full update per
	// FullUpdateInterval seconds of level time, and between them only its
	// replication info; the actor's list in the middle.
	static constexpr FLOAT FullUpdateInterval = 0.09f;
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// Script-condition values go with the full updates only.
	UBOOL HoldScriptReplication(FLOAT LastFullUpdateTime) override;
	// A received update (PawnReplication.cpp): a changed animation action
	// ("SetAnimAction") and head scale ("SetHeadScale") after the actor's
	// update; a simulated pawn's received location is checked for room
	// and approached smoothly from where it was.
	void SaveStateBeforeNetUpdate() override;
	void ApplyNetUpdate() override;
	void ApplyNetLocation() override;
	// The actor's relevancy test, sight from the eye point first (then
	// from the location); each answer is kept, and asked again at the
	// same level time by the same single viewer and view target it is
	// answered from the cache (PawnRelevance.cpp).
	UBOOL IsRelevantToViewers(const FReplicationViewers* Viewers) override;

#define NATIVE_MEMBER_FILE "engine/pawn/PawnMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	APawn()
	{}

	// The pawn's reach capabilities (against reach-record flags): walk 1,
	// fly 2, swim 4, jump 8, the controller's bits 8 and 9 as 16 and 32,
	// 64, the player bit 512, and 256, 1024 and 2048 always.
	static constexpr INT ReachAlways = 0xd00;
	static constexpr INT ReachPlayer = 0x200;
	// How far above the collision top the eye may rise, and how far it
	// keeps from a ceiling.
	static constexpr FLOAT EyeCeilingRoom = 35.f;
	static constexpr FLOAT EyeCeilingGap = 14.f;

	// The pawn's own operations, in table order.
	// The controller's eye point when it gives one (not the zero vector),
	// else BaseEyeHeight above the pawn's location.
	virtual FVector GetEyeLocation();
	virtual FVector GetTargetPoint() { return Location; }
	virtual FName GetWeaponBoneName();
	// Whether the pawn is a foot soldier (its far poses evaluate fewer
	// animation channels); the soldier classes say so.
	virtual UBOOL IsInfantryPawn() { return 0; }
	// Smooths EyeHeight toward BaseEyeHeight, under any ceiling.
	virtual void UpdateEyeHeight(FLOAT DeltaTime);
	// One steering step of a latent move: sets Acceleration toward
	// Destination (side-stepping when the controller asks), slows down
	// near the end, and answers whether Destination (or Goal) is reached.
	// A facing-mode pawn (flying or swimming, not moving independently of
	// its facing) keeps going along its facing and answers true.
	virtual UBOOL MoveTowardGoal(FVector Destination, AActor* Goal);
	// Turns the pawn (DesiredRotation) toward Focus, or FocalPoint without.
	virtual void RotateTowardFocus(AActor* Focus, FVector FocalPoint);
	// Reachability (engine/pawn/physics/PawnReach.cpp): the reach flags
	// (walk 1, fly 2, swim 4, jump 8; 0 unreachable) of a point or an
	// actor, found by test-moving the pawn there and putting it back.
	virtual INT PointReachable(FVector Point, UBOOL bKnownVisible);
	virtual INT ActorReachable(AActor* Goal, UBOOL bKnownVisible, UBOOL bSkipAnchorCheck);
	// Whether Anchor is a navigation point the pawn still stands at (the
	// route search's IsAnchorValid).
	virtual UBOOL ValidAnchor();
	// Whether Actor touches a volume that hurts this pawn. Volumes carry
	// no pain yet, so nothing hurts.
	virtual UBOOL TouchesPainVolume(AActor* Actor)
	{
		(void)Actor;
		return 0;
	}
	// Whether the route search must not end a step at End; no pawn of
	// the engine refuses one.
	virtual UBOOL RefusesRouteEnd(UActorLite* End)
	{
		(void)End;
		return 0;
	}
	virtual INT UnnamedPawnQueryA() { return 0; }
	virtual INT GetReachFlags();
	// The last step of the actor reachability test: the point reachability
	// toward Destination with Goal (a vehicle ends with its own).
	virtual INT ReachLastStep(FVector Destination, AActor* Goal) { return Reachable(Destination, Goal); }
	// Drives the movement channels of the skeletal mesh instance (turn in
	// place 2 and 3, directional 4 to 7, their hand-over copies 8 to 11)
	// and fires the script events that pick whole-body animations
	// (engine/pawn/PawnMoveAnimation.cpp).
	virtual void UpdateMovementAnimation(FLOAT DeltaTime);
	// Takes the view rotation as the facing (no pitch on the ground).
	virtual void FaceRotation(FRotator ViewRotation, FLOAT DeltaTime);
	virtual INT UnnamedPawnQueryB() { return 0; }
	// Whether the pawn carries no mission objective: no item of the
	// objective class (or of a class under it) on its inventory chain, or
	// no such class at all. Actors that block objective carriers block the
	// pawns that answer false.
	virtual UBOOL LacksObjectiveItem();
	// Before a route search: game pawns add to the navigation points'
	// one-search costs (OneSearchCost) where other pawns' routes and
	// claims lie, over a short or a long range; engine pawns add nothing.
	virtual void AddRouteCostsOfOtherPawns(UBOOL bShortRange) { (void)bShortRange; }
	virtual FVector GetEyeOffset() { return FVector(0.f, 0.f, EyeHeight) + ViewBobOffset; }
	// Team 0 (or no pawn) is everyone's team.
	virtual UBOOL IsSameTeam(APawn* Other);
	// Only checks that ask for pawns consider one (a visible-geometry check
	// also takes a pawn drawn as a static mesh): world-geometry checks, a
	// free-spot search among them, pass through every pawn, the searching
	// one too. Checks for flagged targets (0x100) need bFlag100TraceTarget;
	// a pawn that only affects pawns is passed through by other sources.
	UBOOL AcceptsTraceFrom(AActor* Source, DWORD TraceFlags) override;
	virtual void UnnamedPawnHookB() {}
	// The walking view bob; Y is the view's sideways axis.
	virtual void CheckBob(FLOAT DeltaTime, FVector Y);
	// Turns a controlled pawn toward its desired rotation after its
	// physics step (OldVelocity is the velocity before the step): at the
	// player's turn rate, an AI's aiming rate while it faces its enemy, or
	// a rate that grows with the angle left; keeps walking and falling
	// pawns upright and banks pawns into their acceleration.
	virtual void UpdatePawnRotation(FVector OldVelocity, FLOAT DeltaTime);
	// The rotation that lines the pawn up with the floor under it: a
	// controlled surface walker takes the frame of its floor normal and its
	// controller's view axis, every other pawn the actor's slope rotation.
	FRotator FloorSlopeRotation(FVector InFloorNormal, FRotator NewRotation) override;

	// Runs the step of the current physics mode for a time slice; the
	// mode steps call it again with their left-over time when the mode
	// changes during a step. Short slices and long chains do nothing.
	void DispatchPhysics(FLOAT DeltaTime, INT Iterations);
	// The end of a root-motion step (the actor's root motion has moved the
	// pawn from OldLocation): without ground below, the pawn stops at a
	// ledge it may not leave, or falls and runs the rest of the step.
	void EndRootMotion(FLOAT DeltaSeconds, const FVector& OldLocation);
	// Called after each velocity update of the pawn's physics (walking,
	// flying, swimming and falling); game pawns adjust their walking
	// velocity here.
	virtual void VelocityUpdated() {}
	// The pawn's frame step: out of the world below the kill height or
	// outside every zone, the crouch and prone requests, the mode's step,
	// turning, and one pending touch.
	void PerformPhysics(FLOAT DeltaTime) override;
	// The velocity update of walking, flying and swimming: a player's
	// acceleration capped by its input, braking or turning by friction,
	// fluid drag, buoyancy, and the speed limit by facing and posture.
	void ComputeVelocity(FVector AccelDir, FLOAT DeltaTime, FLOAT MaxSpeed, FLOAT Friction, UBOOL bFluid, UBOOL bBrake, UBOOL bBuoyant);
	// Up 35 units, along, and down again, all with deferred moves; a pawn
	// blocked from the start does not end up on top of the wall.
	void StepUp(FVector GravDir, FVector DesiredDir, FVector& Delta, FCheckResult& Hit) override;
	// One move in the water; a move that leaves it is clipped back to the
	// surface, and the answer is the share of the move spent out of it.
	FLOAT SwimMove(FVector Delta, FCheckResult& Hit);
	// Where the line from OutOfWater back to InWater crosses the surface of
	// a water volume (OutOfWater when level geometry or nothing comes first).
	FVector WaterSurfacePoint(FVector InWater, FVector OutOfWater);
	// The steps of the pawn's physics modes.
	void PhysWalking(FLOAT DeltaTime, INT Iterations);
	void PhysFlying(FLOAT DeltaTime);
	void PhysSwimming(FLOAT DeltaTime, INT Iterations);
	void PhysSpider(FLOAT DeltaTime, INT Iterations);

	// Falling: gravity in sub-steps, the jump apex, the horizontal cap at
	// GroundSpeed, and the hand-over to landing on a walkable floor.
	void PhysFalling(FLOAT DeltaTime, INT Iterations) override;
	// The mid-step velocity of one falling sub-step.
	FVector FallVelocity(FVector OldVelocity, FVector InAcceleration, FLOAT TimeTick);
	// A fall ended on a floor: the landing reaction, walking (or none when
	// dead) and the rest of the time in the new mode. A pawn resting on an
	// edge is shoved off it and keeps falling.
	void ProcessLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations) override;
	// Wall hits: the controller hears of them first, a computer-driven
	// walker may duck under, then "HitWall". A walking pawn's HitNormal is
	// flattened in the caller's record.
	void ProcessHitWall(FVector& HitNormal, AActor* HitActor) override;
	void SendHitWall(FVector& HitNormal, AActor* HitActor) override;
	// Whether the crouched cylinder passes from Start to End; if so a timed
	// crouch is asked for.
	UBOOL CanPassCrouched(FVector Start, FVector End);
	// Stores the floor normal, then bases the pawn as any actor.
	void SetBase(AActor* NewBase, FVector InFloorNormal, UBOOL bNotifyActor) override;
	// Surface walking: a floor in one of the six axis directions (false,
	// and the pawn falls, when there is none), one direction's probe, and
	// the step over or onto what blocks a move along the surface.
	UBOOL SearchFloor(FVector OldLocation, INT Iterations, FLOAT DeltaTime, FLOAT RemainingTime);
	UBOOL TryFloorDirection(FVector Dir, FCheckResult& Hit);
	void SurfaceStepUp(FVector DesiredDir, FVector Delta, FCheckResult& Hit);

	// The pawn's rotation switches and its turn mode as an enemy. They
	// read the pawn's flags; the turn mode is none until the controllers
	// keep it.
	// Aligns a walking pawn with the floor (and levels it off the floor).
	virtual UBOOL FollowsFloorSlope() { return (PawnFlags1 & bFollowFloorSlope) != 0; }
	// Turns the roll toward the desired roll and leaves the pitch free.
	virtual UBOOL TurnsRollToDesired() { return (PawnFlags2 & bTurnRollToDesired) != 0; }
	// Computes the rotation but does not apply it.
	virtual UBOOL HasNoPhysicsRotation() { return (PawnFlags2 & bNoPhysicsRotation) != 0; }
	// From 2 up, a foe facing this pawn turns at its full rate.
	virtual BYTE GetEnemyTurnMode() { return 0; }

	// Posture. Each resizes the collision cylinder, keeps the feet where
	// they were and offsets the mesh (PrePivot). In test mode (reach
	// tests) only size and place change and the result is whether the
	// pawn could be placed; outside it the flag and the script event
	// follow and a refused change leaves the pawn as it was.
	INT Crouch(UBOOL bTest);
	INT UnCrouch(UBOOL bTest);
	INT GoProne(UBOOL bTest);
	INT UnProne(UBOOL bTest);

	// The reach tests. Each test restores Location and Velocity. The step
	// results: 0 blocked, 1 moved, 2 would fall, 5 touched the goal.
	enum
	{
		REACH_Walk = 1,
		REACH_Fly = 2,
		REACH_Swim = 4,
		REACH_Jump = 8
	};
	enum
	{
		STEP_Blocked = 0,
		STEP_Moved = 1,
		STEP_WouldFall = 2,
		STEP_Goal = 5
	};
	static constexpr FLOAT ReachStepHeight = 35.f;
	static constexpr FLOAT ReachGroundProbe = 37.f;
	static constexpr INT ReachMaxSteps = 100;
	static constexpr INT JumpMaxSteps = 36;
	// Whether the pawn, Offset short of the destination, has reached it
	// (or the goal).
	UBOOL ReachedDestination(FVector Offset, AActor* Goal);
	INT Reachable(FVector Destination, AActor* Goal);
	INT WalkReachable(FVector Destination, INT ReachFlags, AActor* Goal);
	INT FlyReachable(FVector Destination, INT ReachFlags, AActor* Goal);
	INT SwimReachable(FVector Destination, INT ReachFlags, AActor* Goal);
	INT WalkMove(FVector Delta, FCheckResult& Hit, AActor* Goal, FLOAT Threshold);
	INT FlyMove(FVector Delta, FCheckResult& Hit, AActor* Goal, FLOAT Threshold);
	INT SwimMoveTest(FVector Delta, FCheckResult& Hit, AActor* Goal, FLOAT Threshold);
	FVector SuggestJumpVelocity(FVector Destination, FLOAT MaxXYSpeed, FLOAT BaseZSpeed);
	// Simulates a jump with StartVelocity; true when it landed elsewhere.
	UBOOL JumpLanding(FVector StartVelocity, UBOOL bKeepLanding);
	UBOOL JumpReachable(FVector Destination);
	// The launch velocity that carries Actor from Start to Destination
	// under its volume's gravity, from a base Z speed BaseZ (plus up to
	// JumpZ more) and at most MaxXYSpeed across (MaxXYSpeed2 when the
	// base speed already carries it high enough).
	static FVector SuggestFallVelocity(AActor* Actor, FVector Destination, FVector Start, FLOAT MaxXYSpeed, FLOAT BaseZ, FLOAT JumpZ, FLOAT MaxXYSpeed2);
	INT JumpUpStep(FVector Delta);

	// Route search (engine/pawn/RouteSearch.cpp). FindRouteToward finds
	// the route from the pawn's anchor toward Goal (a navigation record or
	// any actor; GoalLocation without one) and
	// writes it into the controller's route; the answer is the best
	// weight (0 for no route), or the distance to the goal when the goal
	// is the anchor itself. A Corridor that holds records steers the
	// search along them; an empty one receives the route and its
	// neighbours within the corridor radius.
	FLOAT FindRouteToward(UActorLite* Goal, FVector GoalLocation, FRouteWeight Weight, UBOOL bAllowDetour, TArray<UActorLite*>* Corridor,
		UBOOL bUseCover, FVector ThreatLocation, FLOAT InitialBest, FLOAT CorridorRadiusSq, FRouteSearchStats* Stats = nullptr);
	// The best-first search from Start: the best-weighted record reached
	// (BestWeight its weight), or none.
	UActorLite* SearchNavGraph(FRouteWeight Weight, UActorLite* Start, INT MoveFlags, FLOAT& BestWeight, UBOOL bAllowDetour,
		UBOOL bUseCover, FVector ThreatLocation, FRouteSearchStats* Stats = nullptr);
	// The first candidate in sight and reachable, else the nearest.
	UActorLite* ChooseAnchor(const FNearbyNavList& Candidates);
	UBOOL IsAnchorValid();
	// Lets the controller's script take a neighbour of the anchor first.
	UActorLite* TryRouteDetour(UActorLite* Best, UActorLite* Start, UBOOL bAllowDetour);
	// The cover route search (engine/pawn/CoverRoutes.cpp): a route toward
	// the navigation record nearest GoalLocation that, with bUseThreat,
	// keeps out of sight of ThreatLocation as far as ThreatWeight (0..1)
	// asks. 1 when the controller has a route (the one it follows still, or
	// a new one), 0 when not. A Corridor given empty receives the path and
	// its neighbours within the corridor radius.
	INT FindCoverRouteToward(FVector GoalLocation, TArray<UActorLite*>* Corridor, UBOOL bUseThreat, FVector ThreatLocation,
		FLOAT CorridorRadiusSq, FLOAT ThreatWeight, FCoverRouteStats* Stats = nullptr);

	// The full speed of the current physics mode.
	FLOAT GetMaxSpeed() const;
	// Steps the blend alpha of the movement channels First .. End - 1 toward
	// 0 by at most Step; when none was blended in, they stop and rewind.
	void FadeMovementChannels(INT First, INT End, FLOAT Step);

	// Actor operations.
	APawn* GetPlayerPawn() override;
	UBOOL IsHumanControlled() override;
	UBOOL IsPawn() override { return 1; }
	APawn* GetPawn() override { return this; }
	UBOOL UnnamedTimeQuery(FLOAT Value) override;

	// Script natives.
	DECLARE_NATIVE(execSameTeamAs)
	DECLARE_NATIVE(execEyePosition)
	DECLARE_NATIVE(execCheckBob_Pawn_CPP)
	DECLARE_NATIVE(execFaceRotation)
	DECLARE_NATIVE(execForceCrouch)
	DECLARE_NATIVE(execForceUnCrouch)
	DECLARE_NATIVE(execForceGoProne)
	DECLARE_NATIVE(execrotateToward)

	// The pawn's tick, its controller and its destruction.
	// Whether this pawn is driven from this machine: always in standalone
	// play; else by its controller (an AI, or a player at a local
	// viewport).
	UBOOL IsLocallyControlled() override;
	// A player's own first-person view of the pawn at a local viewport.
	bool IsFirstPersonLocalView();
	// The pawn's controller when a player drives it, else null.
	APlayerController* GetPlayerController();
	// With TickType 1 only a locally controlled pawn ticks; the after-
	// physics step follows every tick of a live pawn.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// A simulated pawn (a client's copy of another's) predicts its move:
	// along its velocity, onto the ground or into a fall.
	UBOOL TickSimulated(FLOAT DeltaSeconds) override;
	// The movement animation, the carried weapon, the eye.
	void TickAfterPhysics(FLOAT DeltaSeconds) override;
	// Waits (a deferred tick) for the controller as well as the owner.
	UBOOL IsOwnerUpdated() override;
	// "AnimEnd" goes to the controller when it listens, else to the pawn.
	void NotifyAnimEnd(INT Channel) override;
	// A destroyed pawn leaves its controller without a pawn.
	void Destroy() override;
	// The zone as for any actor, then the physics volume at the pawn's
	// location and the one at its eye point (HeadVolume), with the pawn's
	// volume events and the controller's notices (PawnZone.cpp).
	void SetZone(UBOOL bTest, UBOOL bForceRefresh) override;
	// The navigation point the pawn stands at; a new one is also kept as
	// LastAnchor with the level's time.
	void SetAnchor(AActor* NewAnchor);

	// Steering (PawnSteering.cpp). SetMoveTimer gives the controller's
	// MoveTimeLeft for a move of Distance: twice the time at 60% of the
	// desired speed (more when crouched), plus half a second, plus two
	// while a prepared move waits; half a second when there is no speed.
	void SetMoveTimer(FLOAT Distance);
	// Side-stepping across the axis through Focus: a new side and
	// distance (SetupSideStep) or none (ClearSideStep: timer 999).
	void SetupSideStep(FVector Axis, FVector Focus);
	void ClearSideStep();
	// After bumping into a wall on the way to the controller's
	// Destination: a detour point to one side (set with the controller's
	// SetAdjustTarget), or a jump over the obstacle for a walker that may
	// jump obstacles; false when neither works, and for a falling pawn.
	UBOOL PickWallAdjust(FVector WallNormal);
	// Bit 15 of PawnFlags1, cleared by every new latent move.
	static constexpr DWORD bMoveFlag15 = 1u << 15;
	// Side-step timer value while no side-step runs.
	static constexpr FLOAT SideStepIdle = 999.f;
	DECLARE_NATIVE(execCheckEncroachment)

private:
	// Whether the pawn placed at Where, resized, would be blocked by
	// another actor.
	bool IsEncroachBlocked(const FVector& Where);
	// The shared part of the two stand-ups: back to the class's default
	// size, or to (FallbackRadius, FallbackHeight) when that is refused.
	INT StandUp(UBOOL bTest, DWORD PostureFlag, FName Event, FLOAT FallbackRadius, FLOAT FallbackHeight);
	INT LieDown(UBOOL bTest, FLOAT NewRadius, FLOAT NewHeight, DWORD PostureFlag, FName Event);
};
