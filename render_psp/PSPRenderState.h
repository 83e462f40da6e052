#pragma once
#include "core/math/Matrix.h"

class UMaterial;
class UBitmapMaterial;
class FBaseTexture;
class FPSPRenderInterface;

// Bits of FPSPRenderState::Flags. Bits 16..23 hold the alpha reference,
// bits 24..31 the first byte of the colour modifier's colour.
enum EPSPStateFlags : DWORD
{
	PSF_ProjectedCoords = 0x1,
	PSF_TextureMatrix = 0x2,
	PSF_FinalBlend = 0x4,
	PSF_ColourModifier = 0x8,
	PSF_DepthWrite = 0x10,
	PSF_DepthTest = 0x20,
	PSF_AlphaTest = 0x40,
	PSF_TwoSided = 0x80,
	PSF_NoFog = 0x100,
	PSF_ColourAlpha = 0x200,
};

// Frame-buffer blend modes of the render state. Modes above 7 leave the
// graphics engine's blending as it is (the second pass of a combiner sets
// its own).
enum EPSPBlendMode : BYTE
{
	PSB_Opaque = 0,
	PSB_Modulate = 1,
	PSB_Alpha = 2,
	PSB_Premultiplied = 3,
	PSB_Additive = 4,
	PSB_Subtract = 5,
	PSB_AdditiveSorted = 6,
	PSB_KeepDestination = 7,
	PSB_LeaveAlone = 9,
};

// A material flattened for the graphics engine's one texture unit and
// fixed blend stage: what the material translation fills and the state
// commit reads.
struct FPSPRenderState
{
	FMatrix TextureMatrix;
	BYTE CoordSource;
	BYTE CoordCount;
	BYTE BlendMode;
	BYTE Spare;
	DWORD Flags;
	// The colour modifier's colour after its first byte (which sits in the
	// top byte of Flags), in the modifier's byte order.
	BYTE Colour[3];
	// The bitmap to bind, or null.
	UBitmapMaterial* Texture;

	FPSPRenderState() { Reset(); }
	// Identity matrix; source, count and blend 0; depth write and depth
	// test on, every other flag, the alpha reference and the colour 0; no
	// texture.
	void Reset();

	BYTE AlphaRef() const { return (BYTE)(Flags >> 16); }
	void SetAlphaRef(BYTE Ref) { Flags = (Flags & ~0x00FF0000u) | ((DWORD)Ref << 16); }
	// The colour modifier's four bytes in their order.
	void GetColour(BYTE Out[4]) const;
	void SetColour(const BYTE In[4]);

	// Folds the modifier chain from Top (texture-coordinate modifiers,
	// final blends, colour modifiers) into this record, the texture
	// modifiers' matrices taken at Time (seconds). Other modifiers only
	// lead on to their inner material.
	void ApplyModifiers(UMaterial* Top, FLOAT Time);
};

// The commit side's bookkeeping: textures waiting to be bound per stage,
// which stage the graphics engine holds, and which parts of the render
// state must be sent again.
struct FPSPPendingState
{
	FBaseTexture* PendingTexture[2] = {nullptr, nullptr};
	INT BoundStage = -1;
	INT RequestedStage = -1;
	UBOOL StateDirty = 1;
	UBOOL BlendDirty = 1;
	UBOOL DepthWriteDirty = 1;
	UBOOL DepthTestDirty = 1;
	UBOOL AlphaTestDirty = 1;
	// Paletted textures outside the cache are bound without their CLUT.
	UBOOL PaletteLoadOff = 0;
	// Every commit records alpha blending.
	UBOOL ForcedAlphaBlend = 0;
};

// Material translation steps (the render interface's SetMaterial and
// SetCanvasMaterial are built from them).
//
// Material itself when it has the kind bit; else, when it is a modifier,
// the first material below the chain of modifiers when that has the bit,
// after the chain was folded into Record; else null.
UMaterial* FindMaterialOfKind(UMaterial* Material, FPSPRenderState& Record, DWORD KindBit, FLOAT Time);
// Texture flags into Record, the current frame made the pending texture of
// stage 0, then the texture matrix.
void BindBitmapMaterial(FPSPRenderInterface& RI, UBitmapMaterial* Material, FPSPRenderState& Record);
// Merges Record into the interface's state; fog off for a record that
// asks for no fog.
void MergeMaterialState(FPSPRenderInterface& RI, FPSPRenderState& Record);
// The texture scale and offset, or the texture matrix, that Record and the
// interface's 16-bit texture-coordinate mode ask for.
void ApplyTextureMatrix(FPSPRenderInterface& RI, const FPSPRenderState& Record);

// The particle blend codes 0..6 as blend modes (other codes: alpha).
BYTE ParticleBlendMode(INT BlendCode);

// Kind 3 selects the texture matrix: its select word and the first three
// components of each row, written as raw words into the open list.
void EmitGETextureMatrix(INT Kind, const FPSPRenderState& State);
