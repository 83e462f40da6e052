#pragma once
#include "core/base/Types.h"

class UObject;

// The unit AI controllers' part of JEXAI.U ("UnitControllerAI" and
// "UnitControllerAIInfantry"): the recovery rates, the enemy-unit memory,
// the timer and the icon height as defaults, and the script that runs
// them: "Tick" calls TickNative2, begin play starts the looping timer at
// TimerInterval and builds the formation cache around the unit's first
// destination (NotifyFormationCenterChange), the native Timer is the timer's event, and a member's
// first surprise by an attacker ("MemberSurprisedByAttacker") raises the
// unit's SuppressionLevel to SurpriseSuppression (members surprised
// together count once; a higher level stays). Run after the package's
// natives are declared. False when a member or function is missing.
inline constexpr float SurpriseSuppression = 0.6f;
// The infantry controller's script-only HeldWaypoint (an ActorLite): a
// point the map holds back from the waypoint queue until a trigger whose
// Event is the controller's Tag fires ("Trigger"), which moves the unit
// there once.
inline constexpr const TCHAR* HeldWaypointName = "HeldWaypoint";
bool AddUnitControllerAIScript(UObject* Package);
