#pragma once
#include "game/ai/units/UnitControllerAI.h"

// The unit controller of a tank that fights as a unit of its own
// ("UnitControllerAITank" of "jexAI"): the infantry's AI unit controller
// with what does not suit a tank replaced. A move sets the unit's
// destination directly (no formation); a changed destination that tanks
// cannot use is moved onto the nearest usable point; the unit takes over
// its supported unit's destination only when that lies far from its own;
// and a native picks the point to attack an enemy unit from. Only the
// offline build registers it.
class AUnitControllerAITank : public AUnitControllerAI
{
	DECLARE_CLASS(AUnitControllerAITank, AUnitControllerAI, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/UnitControllerAITankMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AUnitControllerAITank()
	{}

	// A supported unit's destination within this of the unit's own is not
	// taken over once following.
	static constexpr FLOAT FollowLeaderRange = 2000.f;

	// The enemy unit cleared, the destination set; no formation.
	void ExecuteMove(UActorLite* Point) override;
	// The destination put on a usable point when tanks cannot use it, the
	// AI unit controller's own change, then state "MovingOut" at "Begin".
	void NotifyFormationCenterChange() override;
	// Takes over the supported unit's destination when it lies beyond
	// FollowLeaderRange of the unit's own (or the unit does not follow
	// yet), but not one that just left the unit without a destination.
	void FollowParentDestination() override;

	// The point the tank attacks the enemy unit from: none without an
	// enemy unit or destination, or when the enemy's destination is in
	// range and in view already; else that destination when tanks may use
	// it, else the lead tank controller's assault point near it.
	UActorLite* GetAssaultDestination();

	DECLARE_NATIVE(execGetAssaultDestination)
};

// The tank unit controller's table (the offline part of "jexAI").
FNativeRow* FindNativeForAUnitControllerAITank(const TCHAR* Key);
