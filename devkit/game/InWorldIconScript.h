#pragma once

class UObject;

// The script of the in-world icons ("jexBase") beyond their member lists:
// - InWorldIcon: its eight natives (RenderIcon, GetWorldLocation,
//   GetScreenToWorldDelta, DoRenderCalculations, DrawJEXHud,
//   DetachFromParent, DetachIcon, AttachIcon);
// - InWorldOrderIconBase: ShowRing and Update; InWorldOrderIcon and
//   InWorldOrderIconB: UpdateIcons;
// - InWorldUnitIcon: RenderClock, MyDrawSuppressionClock, SetOrderMode;
// - the defaults: scales 1.0 near (within 300) and 0.4 far (from 3000),
//   an occlusion trace every 0.2 s with a tolerance of 40, culled beyond
//   6000 units, full opacity and alpha, white.
// - the states "Appearing" (shown at full opacity, then "Shown"), "Shown",
//   "Disappearing" (hidden; the quarter-second fades are still to come),
//   "StowedAway" (hidden at once), "Attaching" (shown in its slot at full
//   opacity) and "AttachedToParent" (as it is).
// The engine's script package
// must be in memory. False when a struct or member is missing.
bool AddInWorldIconScript(UObject* Package);
