#pragma once

class UObject;

// The script of the game HUD base ("jexHUD" of "jexBase") beyond its
// member list: its natives NativeTimer, FindAndRegisterInWorldIcons,
// SpawnBloods (int Count, Viewport Viewport) and SpawnDirts (the same);
// the event "Timer", which calls NativeTimer; its font ("HUDFont" in the
// package, the devkit's bitmap font of 4 x 6 cells on a 64 x 64 page); and the defaults:
// eight blood and eight dirt records on 4 x 4 grids, green text, the info
// panel's texts. Then the HUD effects' natives ("Engine": IsActive,
// CreateParticles (int Count), Initialize). False when a member is
// missing. And the clock icon's RenderClock (Material M, float U, float V,
// float UL, float VL, vector Pos, float Radius, int Segments, float
// Fraction, HUD H, Canvas C), native.
bool AddJexHUDScript(UObject* Package);
