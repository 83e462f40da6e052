#pragma once
#include "engine/render/Material.h"

// Polygon flag bits of meshes stored in the older form that the converter
// reads; other bits are ignored.
enum EConvertedPolyFlags : DWORD
{
	CPF_Masked = 0x2,
	CPF_Translucent = 0x4,
	CPF_Modulated = 0x40,
	CPF_TwoSided = 0x100,
	CPF_AlphaTexture = 0x1000,
	CPF_Unlit = 0x400000,
};

// The material that draws Material with the polygon flags PolyFlags: a
// shader named after Material and the flags (found when it already exists,
// made in Material's outer otherwise), or Material itself when no flag
// calls for a change. A texture with an environment map gives a shiny
// shader whatever its other flags. Null gives null.
UMaterial* DeriveMaterialFromPolyFlags(UMaterial* Material, DWORD PolyFlags);
