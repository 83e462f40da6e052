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
// The icons' script states are still to come. The engine's script package
// must be in memory. False when a struct or member is missing.
bool AddInWorldIconScript(UObject* Package);
