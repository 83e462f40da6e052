#pragma once
#include "engine/actor/Actor.h"

// The firing controllers of the AI package ("jexAI"): the actor that aims
// and fires a soldier's weapon for its mind, and its kinds for infantry,
// machine-gunners, the Flakvierling crew, mortar crews and scarecrows. Their
// script states decide when to fire; their natives answer the states'
// questions. Their fields and behaviour come with the firing controllers'
// own code; until then the natives read their operands and answer zero.
class AFiringControllerBase : public AActor
{
	DECLARE_CLASS(AFiringControllerBase, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AFiringControllerBase()
	{}

	// What the mind asks of it. Until the firing code comes an assault's
	// end and the mind's timer job do nothing.
	virtual void StopAssault() {}
	virtual void MindTimerJob() {}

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
