#pragma once

// The graphics library's matrix calls. Matrices are 4 x 4 floats in row
// order (row vectors, translation in the last row); the engine keeps the
// projection whole and the others as 4 x 3 (the first three columns of
// each row).

enum EGfxMatrix : int
{
	GFX_PROJECTION = 0,
	GFX_VIEW = 1,
	GFX_MODEL = 2,
	GFX_TEXTURE = 3,
};

// The select word (element 0), then 16 data words for the projection or
// 12 for the others.
void PlatformGfxSetMatrix(int Kind, const float Matrix[16]);
// Bone 0..7: BOFS with the bone's first element, then 12 data words.
void PlatformGfxBoneMatrix(int Bone, const float Matrix[16]);
// Weight of morph target 0..7.
void PlatformGfxMorphWeight(int Target, float Weight);
