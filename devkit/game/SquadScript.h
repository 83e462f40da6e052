#pragma once
class UObject;

// The squads' part of the game base package's script ("jexBase"): the
// natives of the unit and its controller, the unit's begin play (it lists
// itself in the level info's Units and starts a looping timer whose
// "Timer" recomputes its centroid) and its end (it leaves the list), and
// the squads' defaults. False when a member it needs is missing.
bool AddSquadScript(UObject* Package);
