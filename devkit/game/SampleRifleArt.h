#pragma once
#include "core/base/Types.h"

class UClass;
class UObject;

// What the sample's rifle looks like, made in the inventory package beside
// its class: a rifle-long box on the second bone of a two-bone skeleton
// (the first bone takes the view lag, the second the zoomed sway, so the
// box follows both), drawn in first person at the lower right of the
// view; and its crosshair texture, holding the four corner pieces and the
// two side pieces at the regions the crosshair draws from. The mesh's tag
// SampleRifleMuzzleTag marks the muzzle, at the box's front end.
extern const TCHAR SampleRifleMeshName[];
extern const TCHAR SampleRifleLagBone[];
extern const TCHAR SampleRifleSwayBone[];
extern const TCHAR SampleRifleMuzzleTag[];
extern const TCHAR SampleCrosshairTextureName[];

// Builds the mesh and the textures in Package and writes Rifle's defaults
// to draw and sway them. False when a default cannot be written.
bool AddSampleRifleArt(UObject* Package, UClass* Rifle);
