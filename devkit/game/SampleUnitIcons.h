#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class UClass;
class UFunction;
class ULevel;
class UObject;

// The sample mission's unit icons: what the disc's unit icon class holds
// by default (a marker of its own sheet over the HUD's dark backdrop and a
// clock sector, empty while the unit is not suppressed) and its clock's
// script, which shows the unit controller's suppression; placed over the
// leaders of "UnitUSA0" and "UnitGerman0". Run after the base package's
// icon classes have their script.
bool AddSampleUnitIconScript(UObject* Package);

// "UnitIconUSA0" and "UnitIconGerman0" over the squads' leaders, each its
// unit's UnitIcon; the squads know of each other from the start (each
// controller lists the other unit as seen). Run after the squads are
// placed.
void PlaceSampleUnitIcons(UObject* Package, ULevel* Level, ALevelInfo* Info);

// The HUD's event PostBeginPlay lists every in-world icon of the level in
// its InWorldIcons (the HUD is spawned for the player after the map's
// actors began play).
bool AddHudIconRegistration(UClass* HUD);

// "FarIcon0", a plain in-world icon that wants to be shown and ignores
// occlusion, placed 7300 units out along the rooms' axis: beyond the 6000
// units of the icons' range from anywhere in the rooms (which lie within
// about 1200), so the view culls it.
inline constexpr const TCHAR* SampleFarIconName = "FarIcon0";
inline constexpr FVector SampleFarIconAt(7300.f, 256.f, 120.f);

// The story rules' player pawn, after AfterPossess: the pawn leads the
// sample's squad of its side (the unit tagged SamplePlayerSquadTag).
// Answers the rules' new function to call after possessing, or null.
UFunction* AddSamplePlayerSquad(UClass* Game, UFunction* AfterPossess);

// The sample's stand-in for the unit AI's suppression: a hit on one of
// Soldier's class raises its unit controller's SuppressionLevel (a hit of
// 60 damage by 1, at most to 2), before the parent's TakeDamage; the unit
// AI's controller lowers it again.
bool AddSampleSuppression(UClass* Soldier);
