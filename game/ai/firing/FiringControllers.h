#pragma once
#include "core/containers/String.h"
#include "engine/actor/Actor.h"

class AMind;
class AWeapon;
class AjexPawn;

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
	// living teammate (the first one found in Friend).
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

class AFiringControllerInfantry : public AFiringControllerBase
{
	DECLARE_CLASS(AFiringControllerInfantry, AFiringControllerBase, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerInfantry()
	{}

	DECLARE_NATIVE(execGetCurrentPosture)
	DECLARE_NATIVE(execCanFireWeapon)
};

class AFiringControllerMG : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerMG, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerMG()
	{}

	DECLARE_NATIVE(execStopWaiting)
};

class AFiringControllerFlakV : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerFlakV, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerFlakV()
	{}
};

class AFiringControllerMortar : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerMortar, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerMortar()
	{}
};

class AFiringControllerScarecrow : public AFiringControllerInfantry
{
	DECLARE_CLASS(AFiringControllerScarecrow, AFiringControllerInfantry, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerScarecrow()
	{}
};

// Keeps and rates a soldier's grenade targets and computes lob arcs.
class AGrenadeFiringController : public AActor
{
	DECLARE_CLASS(AGrenadeFiringController, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AGrenadeFiringController()
	{}

	DECLARE_NATIVE(execCalculateLobVector)
};
