#pragma once
#include "core/math/Color.h"

class UMaterial;

// The canvas icon record ("HUDIcon"): a texture, its texel rectangle, a
// colour and the scales and pivots it is drawn with.
struct FHUDIcon
{
	UMaterial* Texture;
	INT U, V, UL, VL;
	FColor Color;
	FLOAT ScaleX, ScaleY;
	FLOAT PivotX, PivotY;
};

// The record as the canvas's DrawHUDIcon takes it: its colour as the HUD's
// records hold it (blue, green, red, alpha).
struct FCanvasIcon;
FCanvasIcon CanvasIconOfHUDIcon(const FHUDIcon& Icon);

// An icon of each unit type, and a backdrop for each unit state.
typedef FHUDIcon FHUDTypeIcons[6];
typedef FHUDIcon FHUDStateIcons[3];
