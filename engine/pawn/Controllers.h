#pragma once
#include "core/math/Color.h"
#include "core/math/Matrix.h"
#include "engine/actor/Actor.h"
#include "engine/render/SceneViewLink.h"

class AController;
class AGameReplicationInfo;
class ASavedMove;
class UInteraction;
class UCameraEffect;
class USound;
// The controller's fixed arrays of references: recent route goals, the
// route of the last search, and the actors a move steers around.
typedef UActorLite* FControllerGoals[4];
typedef UActorLite* FControllerRoute[16];
typedef AActor* FControllerAvoids[2];
// A player's four progress lines and their colours, and its two HUD
// effects (each drawn over the view by the HUD).
typedef FString FPlayerProgressLines[4];
typedef FColor FPlayerProgressColours[4];
typedef UObject* FPlayerHudEffects[2];
// The aim error's multipliers, one per firing mode 0..3.
typedef FLOAT FControllerAimScales[4];
// The twelve buttons a triggered script's break and button wait read.
typedef BYTE FPlayerButtonsHeld[12];
// A skirmish's results as the result pages show them: the seconds
// remaining (time mode) or the waves held (defense mode), and the enemies
// defeated.
struct FPlayerResultsRecord
{
	INT TimeOrWaves;
	INT EnemiesDefeated;
};

// Sends "SpecialCalcView" to Receiver (a pawn, a camera object, a view
// actor) with the three view values, takes them back, and answers the
// event's result (false when Receiver's script has no such event). The
// parameters are laid out as Receiver's script declares them.
bool SendSpecialCalcView(UObject* Receiver, AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation);

// The controllers: what drives a pawn, the computer's and the players'.
// Here they carry their registration and members, possession, the level's
// controller chain, their tick, the latent waits and the binding of a
// player; most of their behaviour lives in script.
class AController : public AActor
{
	DECLARE_CLASS(AController, AActor, UObject)
public:
	// Online (ControllerReplication.cpp): the replication info and pawn
	// while changed (the pawn class too for its owner); while a demo
	// records, the rotation, the pawn again and an autonomous location.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// A sound an actor plays is offered to this controller
	// (ControllerSoundHearing.cpp): ValueA of the broadcast is its
	// bAttenuate, ValueB its bLipSync. A controller with a pawn whose
	// state takes "AIHearSound" and that passes the hearing test gets that
	// event (maker, Id, sound, the pawn's location, the parameters,
	// bAttenuate).
	virtual void HearSound(const FSoundBroadcast& Sound);
	// The hearing test: whether Hearer lies within 100 x Radius of the
	// sound, which is at Maker or, for a weapon with an instigator, at the
	// instigator.
	UBOOL CanHearSound(const FVector& Hearer, AActor* Maker, FLOAT Radius);
	// Where a sound of Maker is heard from (none: the origin).
	static FVector SoundPosition(AActor* Maker);
#define NATIVE_MEMBER_FILE "engine/pawn/ControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The latent actions: the poll of each is registered under its number
	// (the actor's own, Sleep among them, come with AActor).
	static constexpr INT LATENT_MoveTo = 501;
	static constexpr INT LATENT_MoveToward = 503;
	static constexpr INT LATENT_FinishRotation = 509;
	static constexpr INT LATENT_WaitForLanding = 528;
	// Seconds a landing wait runs before "LongFall" starts.
	static constexpr FLOAT LandingWaitSeconds = 4.f;
	// Yaw units within which a pawn faces its desired yaw.
	static constexpr INT FacingTolerance = 2000;
	AController()
	{}

	// Possession. Possess makes NewPawn this controller's pawn: the pawn
	// it drove before is let go, and so is NewPawn by the controller that
	// held it. UnPossess lets the pawn go. A pawn and the controller it
	// names always name each other.
	void Possess(APawn* NewPawn);
	void UnPossess();

	// The level's controller chain (the level info's FirstController,
	// linked through NextControllerLink). Add puts the controller at the
	// head unless it is in the chain already; Remove unlinks it where it
	// is. A destroyed controller leaves the chain (and the player
	// controllers' chain) by itself, so that clearing the references to it
	// does not cut off those behind it.
	void AddController();
	void RemoveController();
	bool IsInControllerChain();

	// Fatigue grows by Amount within 0..1 (a value that is no number
	// counts as none); the pawn's weapon will hear of it once weapons
	// exist.
	void AddFatigue(FLOAT Amount);
	// Whether Other is on this controller's team in a team game.
	virtual UBOOL IsSameTeam(AController* Other);
	// Whether the pawn faces its desired yaw (within 2000 units).
	bool IsPawnFacingDesired();
	// Ends a ladder climb: the move goal becomes the pawn's anchor when
	// the pawn overlaps it, and the move toward it stops.
	void EndClimbLadder();
	// Turns Rotation to a random direction on the cone of half-angle
	// Angle around it (roll 0): the firing AI's spread.
	static void RandomSpread(FRotator& Rotation, INT Angle);
	// The firing AI's door to the same turn, the random roll taken in whole
	// rotation units.
	static void AddAimError(FRotator& Rotation, INT Angle);

	// The poll routines of the waits, run by the state code each tick
	// with the step in Result.
	static DWORD FinishRotationPoll(UObject* Context, FFrame& Stack, void* Result);
	static DWORD WaitForLandingPoll(UObject* Context, FFrame& Stack, void* Result);
	// The polls of MoveTo and MoveToward (ControllerMoves.cpp).
	static DWORD MoveToPoll(UObject* Context, FFrame& Stack, void* Result);
	static DWORD MoveTowardPoll(UObject* Context, FFrame& Stack, void* Result);
	// Turns the pawn's acceleration away from the AvoidActors it is about
	// to bump into (keeping its length); entries out of reach are cleared.
	void SteerAroundAvoidActors();
	// Registers the polls under their latent-action numbers.
	static void RegisterLatentPolls();

	// Sight (ControllerSight.cpp). Once per level tick: every controller's
	// countdown runs down, and of those with a pawn whose countdown ran
	// out the two most overdue look this tick (bSightCheckThisTick), their
	// countdowns restarting at 0.3 to 0.4 seconds.
	static void ScheduleSightChecks(ALevelInfo* Info, FLOAT DeltaSeconds);
	// Whether the pawn sees Other: at once within 1000 units, else by
	// range (the target's visibility shortens it), view cone (wider far
	// off) and a line of sight. bMaySkip makes a distant check give up at
	// random.
	UBOOL CanSee(AActor* Other, UBOOL bMaySkip);
	static constexpr FLOAT SureSightDistance = 1000.f;
	static constexpr INT LATENT_WaitToSeeEnemy = 511;
	// The sight traces' flags.
	static constexpr DWORD SightTraceFlags = 0x100286;
	DECLARE_NATIVE(execCanSee)
	DECLARE_NATIVE(execLineOfSightTo)

	// Targeting and hearing (ControllerHearing.cpp, ControllerTargeting.cpp).
	// The best-aligned visible pawn along FireDir from ProjStart within
	// MaxRange (a zoomed player has no range limit); the best-aligned
	// visible target that is no pawn within 2000 units.
	APawn* PickTarget(FLOAT* BestAim, FLOAT* BestDist, FVector FireDir, FVector ProjStart, FLOAT MaxRange);
	AActor* PickAnyTarget(FLOAT* BestAim, FLOAT* BestDist, FVector FireDir, FVector ProjStart);
	// Whether the pawn could see the point: range, cone and a clear line
	// from its eye.
	UBOOL CanSeeLocation(FVector Loc);
	// Whether the pawn hears a noise of Loudness at NoiseLoc made by
	// NoiseMaker: by distance, then zone, then line, wall and corner
	// tests as its hearing bits allow.
	UBOOL CanHear(FVector NoiseLoc, FLOAT Loudness, AActor* NoiseMaker);
	// A random aim error in rotation units, its spread (out) from the
	// weapon's accuracy record by posture, movement, network play, aiming,
	// firing mode and fatigue.
	INT RandomAimError(UBOOL bAlternate, UBOOL bAimed, UObject* Weapon, INT& Spread, INT FiringMode);
	// The game AI's door to the same error: the kind scale in place of the
	// aimed scale, the unit state's factor (0 to 3, any other none), and
	// network play as the game's code reads it (the level's NetPlayMode).
	INT GetAimError(UBOOL bFixedSet, UBOOL bKindScale, UObject* Weapon, INT UnitState, INT& Spread);
	// The script's fatigue ("GetFatigue"), 0 when it gives none.
	FLOAT AskFatigue();
	DECLARE_NATIVE(execPickTarget)
	DECLARE_NATIVE(execPickAnyTarget)
	DECLARE_NATIVE(execCanSeeLocation)

	// The controller's own operations, in slot order.
	// The point the controlled pawn sees from instead of its own eyes; the
	// zero vector keeps the pawn's.
	virtual FVector GetEyeLocationOverride() { return FVector(0.f, 0.f, 0.f); }
	virtual UBOOL IsHostileTo(APawn* Other)
	{
		(void)Other;
		return 1;
	}
	// The pawn, or the controller itself without one.
	virtual AActor* GetViewTarget();
	// Whether a line from the view point reaches Other (a random point of
	// its cylinder); seeing the enemy records when and where. bMaySkip
	// lets a distant check leave out its costly third trace every other
	// time (ControllerSight.cpp).
	virtual UBOOL LineOfSightTo(AActor* Other, UBOOL bMaySkip = 0);
	// The level tick's sight work for a controller due for it: whether it
	// still sees its enemy ("EnemyNotVisible" when not), and showing its
	// pawn to the controllers that look this tick ("SeePlayer" or
	// "SeeMonster").
	virtual void CheckEnemyVisible();
	virtual void RevealToControllers();
	// Sets bAdjusting with a detour point in AdjustLocation; an AI's
	// operation, nothing for the others.
	virtual void SetAdjustTarget(FVector Target) { (void)Target; }
	// Whether the goal of the running MoveToward asks the pawn to jump
	// an obstacle rather than walk round it.
	virtual UBOOL ShouldJumpToGoal();
	// Stops the latent move unless the pawn may jump its obstacle.
	virtual UBOOL AbortMove();
	// The controller tick's questions: whether the tick pauses because the
	// pawn has been offstage a while (the pawn's 5-second rule), and the
	// point that gives a running monitored pawn's alarming direction, from
	// the controller's pawn toward it (the start point; a soldier's mind
	// answers the monitored pawn's own place: it runs off from the mind's
	// pawn).
	virtual bool IsPausedUnseen();
	// Whether this tick passes the controller over: the controller skips
	// ticks while unseen, the level ticks its viewports only, or the pawn
	// is paused unseen. The base tick then only marks it ticked and still
	// answers 1, so a subclass that drives its pawn asks this first.
	bool PassesTickOver(INT TickType);
	virtual FVector MonitorRunOffPoint() { return MonitorOrigin; }
	// Whether the monitored pawn has moved so that the controller must hear
	// of it ("MonitoredPawnAlert"): out of MonitorRange, out of a quarter
	// of it around MonitorOrigin, or running off (its squared speed above
	// 0.6 of its ground speed, along the direction MonitorRunOffPoint
	// gives) while beyond a quarter of it.
	bool MonitoredPawnAlarms();

	// Actor operations.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// The FinishAnim wait of a controller is on its pawn's animation: the
	// channel in the controller's LatentArgument (LatentTime).
	void StartAnimWait(INT Channel) override;
	UBOOL IsAnimFinished(INT Channel) override;
	void Destroy() override;

	// Script natives.
	DECLARE_NATIVE(execJogFatigue)
	DECLARE_NATIVE(execSameTeamAs)
	DECLARE_NATIVE(execIsFacingFocus)
	DECLARE_NATIVE(execStopWaiting)
	DECLARE_NATIVE(execInLatentExecution)
	DECLARE_NATIVE(execAddController)
	DECLARE_NATIVE(execRemoveController)
	DECLARE_NATIVE(execWaitForLanding)
	DECLARE_NATIVE(execFinishRotation)
	DECLARE_NATIVE(execEndClimbLadder)
	DECLARE_NATIVE(execMoveTo)
	DECLARE_NATIVE(execMoveToward)
	// MoveTo's set-up of a move of the pawn (there must be one) to Target
	// looking at ViewFocus (none: the target), without its first step:
	// the move goal cleared, the full desired speed, the move timer for the
	// distance, then Latent written into LatentOwner's state frame (none
	// for 0), the destination, the adjusting and strafing flags and the
	// path step cleared, the side-step reset. The triggered script's
	// scripted moves share it, waiting on their own frame.
	void SetUpMoveTo(const FVector& Target, AActor* ViewFocus, UObject* LatentOwner, INT Latent);

	// Routes (engine/pawn/RouteNatives.cpp). FindPath searches from the
	// pawn toward Goal (or Point without one) and answers the next move
	// target; NextPathTarget picks it from the new route, going back to
	// recent goals and breaking loops; ApplySpecialHandling lets a
	// navigation point's script send the pawn elsewhere.
	UActorLite* FindPath(FVector Point, AActor* Goal, UBOOL bAllowDetour, TArray<UActorLite*>* Corridor, FLOAT CorridorRadiusSq);
	UActorLite* NextPathTarget(UBOOL bNewRoute);
	UActorLite* ApplySpecialHandling(UActorLite* Target);
	// Writes the path that ends at End into RoutePath, RouteTarget and
	// RouteLength (engine/pawn/RouteSearch.cpp).
	void SetRouteFromPath(UActorLite* End, TArray<UActorLite*>* Corridor, FLOAT StartDistance, FLOAT GoalDistance, FLOAT CorridorRadiusSq);
	// The route search's weight for a random destination.
	static FLOAT RandomDestWeight(UActorLite* Candidate, APawn* Seeker, FLOAT BestWeight);
	// The cover route (engine/pawn/CoverRoutes.cpp). AdvanceRoute keeps
	// the route toward End (its RouteTarget) when the pawn stands at one of
	// its first 15 points: the points before it are dropped; false when the
	// route is for another end or no point is reached.
	// SetRouteFromCoverPath writes the cover search's path into RoutePath,
	// skipping the first points while the pawn can go straight on.
	UBOOL AdvanceRoute(UActorLite* End);
	void SetRouteFromCoverPath(UActorLite* Goal);
	// Inventory and intercept routes (engine/pawn/InventoryPaths.cpp).
	// FindBestInventoryPath answers a reachable pickup cached at the
	// anchor, else the next move target toward the most worthwhile pickup
	// the search reaches (MinWeight its weight); FindPathToIntercept routes
	// toward the pawn Goal, ending on its own route toward OtherRouteGoal
	// when the pawn's controller is not already coming this way.
	UActorLite* FindBestInventoryPath(FLOAT& MinWeight);
	UActorLite* FindPathToIntercept(AActor* Goal, AActor* OtherRouteGoal, UBOOL bAllowDetour);
	// The inventory search's weight of a record: its cached pickup's, or
	// its inventory spot's marked pickup's desirability over the way there.
	static FLOAT InventoryWeight(UActorLite* Candidate, APawn* Seeker, FLOAT BestWeight);
	DECLARE_NATIVE(execFindBestInventoryPath)
	DECLARE_NATIVE(execFindPathToIntercept)
	DECLARE_NATIVE(execFindPathTo)
	DECLARE_NATIVE(execFindPathToward)
	DECLARE_NATIVE(execFindPathTowardNearest)
	DECLARE_NATIVE(execFindRandomDest)
	DECLARE_NATIVE(execactorReachable)
	DECLARE_NATIVE(execpointReachable)
	DECLARE_NATIVE(execEAdjustJump)
	DECLARE_NATIVE(execPickWallAdjust)

	// What the pawn asks of its controller.
	// The controller's flag word (bits 8 and 9 are reach capabilities).
	virtual DWORD GetControllerFlags() { return ControllerFlags; }
	// Whether both of the controller's slow eye-smoothing flags are set;
	// they come with the game's controllers, none is set until then.
	virtual bool WantsSlowEyeSmoothing() { return false; }
	// Whether the controller would have its pawn's weapon reload now, asked
	// by a fire mode whose shot needs a reload; the game's controllers
	// answer, none does until then.
	virtual UBOOL CanReloadNow() { return 0; }
	// Whether the controller lets its pawn's weapon fire now (asked before
	// a shot); the game's player controller refuses in some of its views.
	virtual bool AllowsFiring() { return true; }
	// The aim of a shot of the pawn's weapon from Start, turned as the
	// controller aims (a player's view correction, an AI's marksmanship);
	// kept as it is here.
	virtual void AdjustAim(const FVector& Start, FRotator& Aim)
	{
		(void)Start;
		(void)Aim;
	}
	// How much of Target this controller's pawn sees: 1.0, 0.5, 0.25 or
	// 0.0 (the game's player controller and minds answer; none sees
	// anything until then).
	virtual FLOAT GetTargetExposure(AActor* Target)
	{
		(void)Target;
		return 0.f;
	}
	// The point the controlled pawn's shots start from; the zero vector
	// here.
	virtual FVector GetFireOrigin() { return FVector(0.f, 0.f, 0.f); }
	// Whether one of the controller's view timers still runs (the game's
	// player controller keeps them; none runs until then).
	virtual bool IsViewTimerRunning() { return false; }
	// The pawn's physics runs the move timer (MoveTimeLeft) down each step;
	// a flying pawn outside every zone is kept when this answers true
	// (bKeepPawnOutOfWorld, which comes with the game's controllers: none
	// keeps its pawn until then).
	virtual void AdvanceMoveTimer(FLOAT DeltaTime) { MoveTimeLeft -= DeltaTime; }
	virtual bool KeepsPawnOutOfWorld() { return false; }
	// The goal of the current move, and the actor a side-step move keeps
	// facing (none when not side-stepping; side-steps come with the
	// steering code).
	virtual AActor* GetMoveGoal() { return MoveGoal; }
	virtual AActor* GetSideStepFocus() { return nullptr; }
	// The side-step's reference actor (its radius bounds the side-step;
	// the pawn side-steps only while there is one) and the axis it steps
	// across. They come with the game's controllers: none until then.
	virtual AActor* GetSideStepReference() { return nullptr; }
	virtual FVector GetSideStepAxis() { return FVector(0.f, 0.f, 0.f); }
	// Called after the pawn's eye height was updated: unless a player
	// controller of the level views the pawn, its eye goes back to its
	// base height and stops updating.
	virtual void RestorePawnView(FLOAT DeltaTime);
	// What the pawn's turning asks: the actor looked at and the one
	// fought, the yaw rate while aiming at the enemy, whether the pawn has
	// come to face it (latched by SetFacingTarget), and a player's turn
	// rate (half the yaw rate of its pawn). These are the game's minds'
	// own targets and rates (not Focus and Enemy, which the route and
	// sight code keep): until the minds come there is no target and every
	// rate is 0.
	virtual AActor* GetFocusTarget() { return nullptr; }
	virtual AActor* GetEnemyTarget() { return nullptr; }
	virtual INT GetAimTurnRate() { return 0; }
	virtual bool IsFacingTarget() { return false; }
	virtual void SetFacingTarget() {}
	virtual INT GetPlayerTurnRate() { return 0; }

	// What the pawn's falling, wall hits and surface walking read and
	// write of the controller: where it moves the pawn (Destination) and
	// the end of the current move (MoveTimeLeft -1); and, answering as a
	// controller with them all clear until the game's controllers bring
	// them, the dot below which a wall hit is passed on, the armed
	// jump-apex notification and its follow-up, whether landings leave the
	// pawn's reaction alone and the view axis of a surface walker.
	// NotifyPawnHitWall is the native wall-hit notification, empty in
	// every controller.
	virtual FVector GetMoveDestination() { return Destination; }
	virtual FLOAT GetMinHitWallDot() { return 0.f; }
	virtual bool IsJumpApexArmed() { return false; }
	virtual void DisarmJumpApex() {}
	virtual void ClearJumpApexFollowUp() {}
	virtual bool SkipsLandingReaction() { return false; }
	virtual FVector GetSurfaceViewAxis() { return FVector(0.f, 0.f, 0.f); }
	virtual void EndMoveTimer() { MoveTimeLeft = -1.f; }
	virtual void NotifyPawnHitWall(FVector HitNormal, AActor* HitActor)
	{
		(void)HitNormal;
		(void)HitActor;
	}
};

// A controller driven by the game's AI. Every new one carries
// bIsAIController.
class AAIController : public AController
{
	DECLARE_CLASS(AAIController, AController, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/AIControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AAIController()
	{}
	// Sets bIsAIController on a new instance.
	static void AddConstructed(UObject* Object);
	// The controller's restore, then (while the eye updates, there is no
	// enemy and the step is short) the view rotation settles: its roll
	// goes back to 0.
	void RestorePawnView(FLOAT DeltaTime) override;
	// Ticks in the same frames as the pawn whenever the dividers allow:
	// the phase is the pawn's (configured first) modulo the divider.
	void ConfigureInterlacedTick() override;
	// Moves a detour point into AdjustLocation and walks to it.
	void SetAdjustTarget(FVector Target) override
	{
		ControllerFlags |= bAdjusting;
		AdjustLocation = Target;
	}
	UBOOL IsInfantryOrMind() override { return 1; }
	// An AI ticks in the frames its pawn ticks in when the pawn has a
	// tick period of its own.
	UBOOL IsInterlacedTickFrame(INT Frame, FLOAT DeltaSeconds) override;
	// The latent wait for a fresh sight of the enemy while facing it.
	static DWORD WaitToSeeEnemyPoll(UObject* Context, FFrame& Stack, void* Result);
	DECLARE_NATIVE(execWaitToSeeEnemy)
};

// One control as the HUD's texts with buttons name it: the action, its
// help text, the key of its button's name in "TrainingButtons" and the
// text its icon token becomes.
struct FActionBinding
{
	FString ActionName;
	FString ActionHelp;
	FString ButtonKey;
	FString IconText;
};

// A controller driven by a player. Every new one carries
// bIsPlayerController.
class APlayerController : public AController
{
	DECLARE_CLASS(APlayerController, AController, UObject)
public:
	// Online: only for its owner, with authority: the game's replication
	// info while changed, the rotation in the first update, and what it
	// sees of a view target that is another pawn.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// Relevant only to the connection it is a viewer of.
	UBOOL IsRelevantToViewers(const FReplicationViewers* Viewers) override;
#define NATIVE_MEMBER_FILE "engine/pawn/PlayerControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// A configured network speed up to this is not applied.
	static constexpr INT MinAppliedNetSpeed = 1800;
	APlayerController()
	{}
	// Sets bIsPlayerController on a new instance, starts its fog unfogged
	// and its look at full speed.
	static void AddConstructed(UObject* Object);

	// Binds Player (a viewport or a network connection, never null) to
	// this controller: the controller it drove before loses it; in a
	// network game as a client a configured speed above 1800 goes to the
	// server connection and the player, capped by the driver's rate; a
	// viewport gets "InitInputSystem". The offline build has no network
	// steps.
	virtual void SetPlayer(UObject* InPlayer);

	// The player view (PlayerView.cpp).
	// The per-tick field-of-view update: aim zoom with its sounds, the
	// pawn's own zoom, the move toward the goal at FovRate, the zoom ramp.
	// It leaves the pawn's eye alone.
	void RestorePawnView(FLOAT DeltaTime) override;
	// Keeps the view target valid and answers it: the set target, else
	// the pawn (unless it is going or not viewable) or the controller
	// itself; through ViewTargetController, that controller's pawn or own
	// view target. A remote player hears of a change
	// ("ClientSetViewTarget").
	AActor* GetViewTarget() override;
	// Whether the player looks from behind its view target.
	virtual UBOOL IsInBehindView() { return (PlayerFlags1 & bThirdPersonView) != 0; }
	// Views NewTarget (a controller other than this one is also kept as
	// ViewTargetController); GetViewTarget then corrects the choice.
	void SetViewTarget(AActor* NewTarget);
	// The player's own operations, in slot order after the controller's.
	// A camera behind CameraLocation by up to Distance, pulled in front of
	// walls, turned as the view target or the controller; the result is
	// the trace's, or the rotation change's when a lifted camera would sit
	// inside the target and the saved one is kept.
	virtual INT CalcThirdPersonView(FVector& CameraLocation, FRotator& CameraRotation, FLOAT Distance);
	// First person: the controller's rotation, and the pawn's eye offset
	// plus the view shake added to the location.
	virtual void GetEyeViewOffset(FVector& CameraLocation, FRotator& CameraRotation);
	// The camera's actor, location and rotation of this frame, kept as the
	// cached view.
	virtual INT PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation);
	// The aim correction of a shot from Start: the view is traced from the
	// pawn's eye over AimTraceRange (PlayerView.cpp) and Aim turned from
	// Start toward what it meets, or toward the trace's end, so that a shot
	// from beside the eye lands where the view looks. Kept without a pawn.
	void AdjustAim(const FVector& Start, FRotator& Aim) override;
	// Whether the view is zoomed in: its field of view below the default.
	virtual UBOOL IsZoomed() { return CurrentFOV < DefaultFOV; }
	// The walking hook a move runs before it is processed; empty.
	virtual void HandleWalking() {}
	// Whether the controller answers as a network client: its own flag,
	// or the level's network mode.
	bool IsNetClientOrFlagged();
	// Runs Command for this player (its player object's handlers, or the
	// engine's and the first viewport's without one) and answers what it
	// printed.
	FString ConsoleCommand(const TCHAR* Command);
	// The level's player-controller chain: added at the head (not twice),
	// removed where it first stands.
	void AddPlayerController();
	void RemovePlayerController();
	// Whether the engine's client shows more than one viewport, or none.
	bool IsSharingScreen();

	// Script natives of the view, the URL and travel.
	DECLARE_NATIVE(execSetViewTarget)
	DECLARE_NATIVE(execPlayerCalcView)
	DECLARE_NATIVE(execConsoleCommand)
	DECLARE_NATIVE(execGetDefaultURL)
	DECLARE_NATIVE(execUpdateURL)
	DECLARE_NATIVE(execGetEntryLevel)
	DECLARE_NATIVE(execSetNetSpeed)
	DECLARE_NATIVE(execQuitToMainMenu)
	DECLARE_NATIVE(execAddPlayerController)
	DECLARE_NATIVE(execRemovePlayerController)
	DECLARE_NATIVE(execHandleWalking)
	DECLARE_NATIVE(execIsSharingScreen)
	DECLARE_NATIVE(execSetViewportTacticalViewFlag)
	UBOOL AbortMove() override { return 0; }
	// A crouched or walking player's pawn jumps toward its goal.
	UBOOL ShouldJumpToGoal() override;
	// The player's tick: its input and script on the machine that drives
	// it, the watched view target's view on the server of a remote
	// player, and its own physics.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;

	// Client moves. ReplicateMove simulates one move of the local player
	// at once and keeps it in a saved move: it is merged into the held
	// move while little time has gathered, sent when it matters or when
	// enough time has gathered (80 bytes of NetSpeed a move), each full
	// send repeating the newest important older move. ApplyMove sets the
	// move's inputs, processes it ("ProcessMove") and runs the autonomous
	// physics of the pawn (or of the controller without one).
	void ReplicateMove(FLOAT DeltaTime, FVector NewAccel, BYTE TapMove, FRotator DeltaRot);
	void ApplyMove(FLOAT DeltaTime, UBOOL bRun, UBOOL bCrouch, UBOOL bPressedJump, UBOOL bSecondary, BYTE TapMove, FVector Accel,
		FRotator DeltaRot);
	// The server's side of a client move (the packed values as the client
	// sent them); refuses stale, malformed and too-early moves, and tells
	// the client where its pawn really is when it has drifted.
	void ServerMove(FLOAT TimeStamp, FVector PackedAccel, FVector ClientLoc, UBOOL bRun, UBOOL bCrouch, UBOOL bNewJumpStatus,
		UBOOL bSecondary, BYTE TapMove, BYTE ClientRoll, INT View, BYTE OldTimeDelta, INT OldAccel);
	// The walking state's player move and move processing.
	void WalkingPlayerMove(FLOAT DeltaTime);
	void WalkingProcessMove(FLOAT DeltaTime, FVector NewAccel);
	// The player's network speed (bytes per second), 0 when it has none.
	INT GetNetSpeed();
	// The stair look's pitch: the view's own.
	virtual INT FindStairRotation(FLOAT DeltaTime)
	{
		(void)DeltaTime;
		return Rotation.Pitch;
	}
	// The tap move the player's input object detects this frame; none is
	// detected without it.
	BYTE CheckTapMove(FLOAT DeltaTime);

	DECLARE_NATIVE(execReplicateMove)
	DECLARE_NATIVE(execMoveAutonomous)
	DECLARE_NATIVE(execNativeServerMove)
	DECLARE_NATIVE(execWalkingPlayerMove_PlayerController_CPP)
	DECLARE_NATIVE(execWalkingProcessMove_PlayerController_CPP)
	DECLARE_NATIVE(execSetTickRate)

	// Key-action blocking. The tables live in the input object of the
	// client's first viewport (null without one): a blocked flag per
	// action name stops its bound command, an intercepted flag records
	// that the player performed it. Both are filled with the 31 game
	// actions on the first blocking call.
	static constexpr INT KeyActionCount = 31;
	// The first this many actions are the game group, the rest the
	// tactical view's (the two axis actions included).
	static constexpr INT GameKeyActionCount = 23;
	static FName KeyActionName(INT Index);
	// The actions an action type names ("FIRE", "ALTFIRE", ...); none for
	// any other type.
	static void ActionNamesOfType(FName Type, TArray<FName>& Out);
	class UInput* GetActionTables();
	void EnsureActionTables();
	void SetActionBlocked(FName Action);
	void ClearActionBlocked(FName Action);
	void MarkActionIntercepted(FName Action);
	UBOOL IsActionBlocked(FName Action);
	UBOOL IsActionIntercepted(FName Action);
	void InterceptActions(const TArray<FName>& Actions);
	void ClearInterceptedActions();
	void BlockAllActions();
	void UnblockAllActions();
	// The input object's key group (0..4), then "InitKeyBindings".
	void SetKeyGroup(INT Group);
	INT GetKeyGroup();
	void SetMenuInputFocus() { MenuInputFocus = 1; }
	void ClearMenuInputFocus() { MenuInputFocus = 0; }

	// The view effects of a frame: the screen flash and fog ease toward
	// the pawn's volume's, the view shakes, and the view turns by the
	// player's input (or stays locked).
	void ViewFlash(FLOAT DeltaTime);
	void ViewShake(FLOAT DeltaTime);
	virtual void UpdateRotation(FLOAT DeltaTime, FLOAT MaxPitch);
	// With a player: "PreClientTravel", then the engine's client travel.
	void ClientTravel(const TCHAR* URL, BYTE TravelType, UBOOL bItems);

	DECLARE_NATIVE(execBlockAction)
	DECLARE_NATIVE(execUnBlockAction)
	DECLARE_NATIVE(execBlockActionByType)
	DECLARE_NATIVE(execUnBlockActionByType)
	DECLARE_NATIVE(execLookAction)
	DECLARE_NATIVE(execMoveAction)
	DECLARE_NATIVE(execIsLookLocked)
	DECLARE_NATIVE(execIsMoveLocked)
	DECLARE_NATIVE(execPushBlockActionState)
	DECLARE_NATIVE(execPopBlockActionState)
	DECLARE_NATIVE(execClearKeyDownTable)
	DECLARE_NATIVE(execSetKeyGroup)
	DECLARE_NATIVE(execGetKeyGroup)
	DECLARE_NATIVE(execResetKeyboard)
	DECLARE_NATIVE(execAOpenMenu)
	DECLARE_NATIVE(execViewFlash)
	DECLARE_NATIVE(execViewShake)
	DECLARE_NATIVE(execUpdateRotation)
	DECLARE_NATIVE(execClientTravel)
	DECLARE_NATIVE(execCopyToClipboard)
	DECLARE_NATIVE(execPasteFromClipboard)
	DECLARE_NATIVE(execChangeVoiceChatter)
	DECLARE_NATIVE(execLeaveVoiceChat)
	DECLARE_NATIVE(execGetServerNetworkAddress)
	DECLARE_NATIVE(execGetPlayerNetworkAddress)
	// A sound reaches the player from its view target's place: one that
	// fails the hearing test is dropped only when it attenuates; the rest
	// go to "ClientHearSound" with volume and pitch scaled by 1000.
	void HearSound(const FSoundBroadcast& Sound) override;
	// ClientHearSound(Maker, Slot, Id, Sound, SoundLocation, Parameters,
	// bAttenuate, bLipSync, SequenceNumber): a local player with sound
	// plays it at the maker (none when it is going), by its sequence
	// number; the place, parameters and bAttenuate are the sound engine's.
	DECLARE_NATIVE(execClientHearSound)
};

// One axis of the player's view shake, after the caller has moved Offset
// on by the frame's time times Rate. Once Offset reaches Limit it stops
// there and the swing turns: Count swings are left (Count 1 or less ends
// the shake, all three values 0); a swing too short to make the way back
// at Rate within the swings left shrinks Limit towards 0, any other
// reverses it. A Rate of 0 never makes the way back.
void ShakeAxis(FLOAT& Limit, FLOAT& Offset, FLOAT& Rate, FLOAT& Count);

// The camera a viewport looks through when no game gives it a player
// controller: a player controller in all but name.
class ACamera : public APlayerController
{
	DECLARE_CLASS(ACamera, APlayerController, UObject)
public:
	static const FNativeMemberList MemberList;
	ACamera()
	{}
};

// An AI controller whose behaviour is all in the script of the game's
// packages: natively only a class, made and destroyed as any AI controller
// (every new one carries bIsAIController).
class AScriptedController : public AAIController
{
	DECLARE_CLASS(AScriptedController, AAIController, UObject)
public:
	static const FNativeMemberList MemberList;
	AScriptedController()
	{}
};

// The natives of the controllers and of the actor natives that live with
// them, by their registered names ("int", class, "exec", function), or
// null.
struct FNativeRow;
FNativeRow* FindControllerNative(const TCHAR* Name);
// The player controller's move natives, by their registered names, or null.
FNativeRow* FindPlayerMoveNative(const TCHAR* Name);

// The player controller's key-action natives, and its menu, view-effect,
// travel, clipboard, voice and address natives.
FNativeRow* FindPlayerKeyActionNative(const TCHAR* Name);
FNativeRow* FindPlayerMenuNative(const TCHAR* Name);

// The latent move natives (MoveTo, MoveToward), by name, or null.
FNativeRow* FindControllerMoveNative(const TCHAR* Name);

// The same for the player controller's view, URL and travel natives.
FNativeRow* FindPlayerViewNative(const TCHAR* Name);

// Whether Object's current state takes Event: always without a state
// frame or for an event that is not a probe event, else by its probe mask.
bool StateListensTo(UObject* Object, FName Event);

// The route natives (engine/pawn/RouteNatives.cpp) by name.
FNativeRow* FindRouteNative(const TCHAR* Name);
// The sight, targeting and hearing natives by name.
FNativeRow* FindControllerSightNative(const TCHAR* Name);
