#pragma once
#include "core/containers/String.h"
#include "engine/actor/Actor.h"

class AMind;
class AWeapon;
class AjexPawn;
class AGrenadeFiringController;
class AWeapDEMortar;

// The firing controllers of the AI package ("jexAI"): the actor that aims
// and fires a soldier's weapon for its mind, and its kinds for infantry,
// machine-gunners, the Flakvierling crew, mortar crews and scarecrows. Their
// script states decide when to fire; their natives answer the states'
// questions. The base's aim (FiringControllerBase.cpp): teammates in the
// line, the dead lock, the aim with its error and its purposeful misses,
// which deal no damage.
class AFiringControllerBase : public AActor
{
	DECLARE_CLASS(AFiringControllerBase, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/firing/FiringControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFiringControllerBase()
	{}

	// Ticks in phase with a pawn that has a tick divider.
	void ConfigureInterlacedTick() override;
	// Called by the mind's global timer; nothing here.
	virtual void MindTimerJob() {}
	// The concrete controller's job, run by NativeTick; nothing here.
	virtual void TickJob() {}

	// The end of the mind's assault: the primary fire mode's timing back
	// to its defaults, bAssault cleared.
	void StopAssault();
	// Whether a shot from FromLocation toward TargetLocation passes a
	// living teammate (the first one found in Friend); the offline game's
	// tanks are never in the way.
	bool FriendlyInTheWayFromLocation(const FVector& FromLocation, APawn*& Friend);
	// Whether the target, not a player, is in cover from the pawn and
	// Distance is at least the mind's dead-lock range.
	bool IsDeadLocked(FLOAT Distance);
	// The rotation to fire at from FireStart: DefaultAim without pawn,
	// target, weapon or mind; else the aim with its error, or a purposeful
	// miss. Tells the mind and the target of the shot.
	FRotator AdjustAimNew(const FVector& FireStart, const FRotator& DefaultAim);
	// A point near Target to miss at (the next hit deals no damage).
	FRotator PickMissAim(const FVector& FireStart, const FVector& AimPoint, AjexPawn* Victim);

	DECLARE_NATIVE(execFriendlyInTheWayFromLocation)
	DECLARE_NATIVE(execDoDeadLock)
	DECLARE_NATIVE(execAdjustAimNew)
	DECLARE_NATIVE(execNativeTick)
};

// An ordinary soldier's controller: the target ramp on the mind's timer,
// the pawn's game weapon followed with the mind its weapon needs
// ("RequiresSpecialMind", then "ChangeMind"), grenade candidates handed to
// the grenade controller. In the state "WaitingForDestruction" its timer
// job and the hand-in do nothing.
class AFiringControllerInfantry : public AFiringControllerBase
{
	DECLARE_CLASS(AFiringControllerInfantry, AFiringControllerBase, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/firing/FiringControllerInfantryMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFiringControllerInfantry()
	{}

	// The ramp climbs by the mind's timer interval while a target is held,
	// then the grenade controller's job runs.
	void MindTimerJob() override;
	// The weapon follow-up, then the mind the new weapon needs.
	void TickJob() override;
	virtual void AddGrenadeCandidate(AActor* Candidate, FLOAT Value);
	// InfantryPawn's game weapon can fire now (false without the pawn).
	virtual bool CanFireWeapon();
	// 0 prone, 1 crouched, 2 standing (also without InfantryPawn).
	INT GetCurrentPosture() const;

	DECLARE_NATIVE(execGetCurrentPosture)
	DECLARE_NATIVE(execCanFireWeapon)

protected:
	// Weapon follows a change of the pawn's weapon (a weapon that is not a
	// game weapon clears it): true when a game weapon was newly taken.
	bool FollowPawnWeapon();
	// The crews' pick: Weapon, while none, becomes the gun of Class (or a
	// subclass) that the pawn operates.
	void BindMountedGun(UClass* Class);
};

// A machine-gunner's: the weapon follow-up without a change of mind; its
// script's latent sleep can be ended early.
class AFiringControllerMG : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerMG, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerMG()
	{}

	void TickJob() override;
	// A latent Sleep of the script ends on the next tick; any other wait
	// goes on.
	void StopWaiting();

	DECLARE_NATIVE(execStopWaiting)
};

// The crews pick the gun their pawn operates once, on the first tick it
// operates one of their class; later changes of the pawn's gun keep it.
class AFiringControllerFlakV : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerFlakV, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerFlakV()
	{}

	void TickJob() override;
};

class AFiringControllerMortar : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerMortar, AFiringControllerInfantry, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/firing/FiringControllerMortarMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFiringControllerMortar()
	{}

	void TickJob() override;
};

// The anti-tank crews' (offline): like the Flakvierling crew's, each binds
// the gun of its class (or a subclass) that its pawn operates, once; the
// soldier keeps his mind.
class AFiringControllerPak36_ : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerPak36_, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerPak36_()
	{}

	void TickJob() override;
};

class AFiringControllerPAK88_ : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerPAK88_, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerPAK88_()
	{}

	void TickJob() override;
};

// The one-shot launcher's (offline): the soldier may fire as the infantry
// controller says, once PanzerfaustReadyTime is past (or 1e-5 or less).
class AFiringControllerPanzerfaust : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerPanzerfaust, AFiringControllerInfantry, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/firing/FiringControllerPanzerfaustMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFiringControllerPanzerfaust()
	{}

	bool CanFireWeapon() override;

	DECLARE_NATIVE(execCanFireWeapon)
};

// The anti-tank controllers' natives, offline only.
struct FNativeRow;
FNativeRow* FindNativeForAntiTankFiring(const TCHAR* Key);

// A scarecrow follows his own weapon as the machine-gunner does.
class AFiringControllerScarecrow : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerScarecrow, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerScarecrow()
	{}

	void TickJob() override;
};

// One grenade candidate ("GrenadeCandidate" of "jexAI"): the pawn, the
// value last handed in with it, its rating's effect and score and when it
// was added or last rated. The script's own fields (the points, the arc
// and the words) native code copies and never sets; the vectors start on
// 16-byte boundaries.
struct FGrenadeCandidate
{
	AActor* Target;
	FLOAT Value;
	FVector AimPoint;
	FVector LobVelocity;
	INT ThrowCount;
	FLOAT Effect;
	FLOAT Score;
	FLOAT LastRatedTime;
	FLOAT FlightTime;
	FLOAT LastThrowTime;
	FVector ApexPoint;
	FVector LandPoint;
};
static_assert(sizeof(FGrenadeCandidate) == 112, "the script struct's layout");

// Keeps a soldier's grenade candidates, rates them through the script's
// "CalculateEffect", drops the gone, dead, stale and far ones on the mind's
// timer, and finds lob arcs from the pawn that clear the ground, the
// ceiling and the actors between.
class AGrenadeFiringController : public AActor
{
	DECLARE_CLASS(AGrenadeFiringController, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/firing/GrenadeFiringControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AGrenadeFiringController()
	{}

	// Drops stale candidates, one at a time from the list's start, unless
	// held or waiting for destruction.
	virtual void MindTimerJob();
	// Effect from "CalculateEffect", then the score.
	virtual void RateCandidate(INT Index);
	// Refreshes a living record of Candidate, or adds one within
	// LobDistance (strictly), rating it.
	virtual void AddGrenadeCandidate(AActor* Candidate, FLOAT Value);
	// Gone, dead, unrated for CandidateLifetime, or beyond LobDistance.
	bool IsCandidateStale(INT Index) const;
	// The launch velocity and flight time of an arc from the pawn to
	// TargetLocation; false (both left) when none clears.
	bool CalculateLobVector(const FVector& TargetLocation, FVector& LobVelocity, FLOAT& FlightTime);

	DECLARE_NATIVE(execCalculateLobVector)
};

// Whether a controller is in the state "WaitingForDestruction" (or one
// under it): its soldier is gone.
bool IsWaitingForDestruction(AActor* Controller);
