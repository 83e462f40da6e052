#pragma once
#include "engine/actor/Actor.h"

// The actor that moves a soldier to a goal for its mind, with or without
// cover ("NavigationController" of "jexAI"). Its manoeuvres come with the
// navigation code; until then its natives read their operands and answer
// that no manoeuvre started.
class ANavigationController : public AActor
{
	DECLARE_CLASS(ANavigationController, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	ANavigationController()
	{}

	// The AI package's event names exist before the controller raises any.
	void NotifySpawned() override;

	// What its mind asks of it. Until the manoeuvres come no manoeuvre is
	// in progress (bManeuvering) and the facing policy handed over is
	// dropped.
	virtual UBOOL IsManeuvering() { return 0; }
	virtual void SetFacingPolicy(BYTE NewPolicy) { (void)NewPolicy; }

	DECLARE_NATIVE(execManeuverToActorWithCover)
	DECLARE_NATIVE(execManeuverToActor)
};
