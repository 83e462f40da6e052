#pragma once
class ALevelInfo;
class ULevel;
class UObject;
class UPackage;

// The sample's part of the squad HUD:
// - in the interface package's group "HUD", "hud_icons" (the game HUD's
//   HudIconTexture), 128 x 128, holding the squad HUD's tiles at their
//   texels (the health figure standing and crouched, the unit icons, the
//   near indicators, the hit marker), each a flat colour of its own inside
//   a one-texel dark outline, clear elsewhere; and "hud_hitmarker" (its
//   HitMarkerTexture), 64 x 64, the hit marker's tile alone;
// - the wargame HUD's defaults naming the two;
// - on M01_BEACH, "UnitUSA0"'s two sub-units "SubUnitUSA0" (Rifleman0)
//   and "SubUnitUSA1" (Rifleman1), so that the player's ring has icons,
//   and German0 showing its status when aimed at (bStatusOnAim).
bool BuildSampleSquadHudTextures(UPackage* HUD);
bool AddSampleSquadHudDefaults(UObject* Package);
void PlaceSampleSubUnits(UObject* Package, ULevel* Level, ALevelInfo* Info);

// The sub-units' names, in UnitUSA0's slots, and their soldiers.
inline constexpr const TCHAR* SampleSubUnitNames[2] = {"SubUnitUSA0", "SubUnitUSA1"};
inline constexpr const TCHAR* SampleSubUnitSoldiers[2] = {"Rifleman0", "Rifleman1"};
