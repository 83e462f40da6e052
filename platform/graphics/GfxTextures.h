#pragma once

#include <cstdint>

// The graphics library's texture calls. Each writes its words into the
// open list. Texture and palette addresses are console addresses.

enum EGfxTexturePixelFormat : int
{
	GFX_TPSM_5650 = 0,
	GFX_TPSM_5551 = 1,
	GFX_TPSM_4444 = 2,
	GFX_TPSM_8888 = 3,
	GFX_TPSM_T4 = 4,
	GFX_TPSM_T8 = 5,
	GFX_TPSM_T16 = 6,
	GFX_TPSM_T32 = 7,
	GFX_TPSM_DXT1 = 8,
	GFX_TPSM_DXT3 = 9,
	GFX_TPSM_DXT5 = 10,
};

enum EGfxTextureFunction : int
{
	GFX_TFX_MODULATE = 0,
	GFX_TFX_DECAL = 1,
	GFX_TFX_BLEND = 2,
	GFX_TFX_REPLACE = 3,
	GFX_TFX_ADD = 4,
};

enum EGfxTextureColourComponents : int
{
	GFX_TCC_RGB = 0,
	GFX_TCC_RGBA = 1,
};

enum EGfxTextureFilter : int
{
	GFX_NEAREST = 0,
	GFX_LINEAR = 1,
	GFX_NEAREST_MIPMAP_NEAREST = 4,
	GFX_LINEAR_MIPMAP_NEAREST = 5,
	GFX_NEAREST_MIPMAP_LINEAR = 6,
	GFX_LINEAR_MIPMAP_LINEAR = 7,
};

enum EGfxTextureWrap : int
{
	GFX_REPEAT = 0,
	GFX_CLAMP = 1,
};

enum EGfxTextureLevelMode : int
{
	GFX_LEVEL_AUTO = 0,
	GFX_LEVEL_CONSTANT = 1,
	GFX_LEVEL_SLOPE = 2,
};

enum EGfxTextureMapMode : int
{
	GFX_MAP_COORDS = 0,
	GFX_MAP_MATRIX = 1,
	GFX_MAP_ENVIRONMENT = 2,
};

enum EGfxTextureProjection : int
{
	GFX_PROJECT_POSITION = 0,
	GFX_PROJECT_UV = 1,
	GFX_PROJECT_NORMALISED_NORMAL = 2,
	GFX_PROJECT_NORMAL = 3,
};

// Palette formats of the CLUT.
enum EGfxClutFormat : int
{
	GFX_CLUT_5650 = 0,
	GFX_CLUT_5551 = 1,
	GFX_CLUT_4444 = 2,
	GFX_CLUT_8888 = 3,
};

// Pixel format and layout: MaxMips is the number of levels beyond the
// first, MultiClut 1 when each level has its own palette, Swizzled 1 for
// the engine's block layout.
void PlatformGfxTexMode(int Format, int MaxMips, int MultiClut, int Swizzled);
// One level: its size (powers of two; other sizes are taken as the next
// power of two), buffer width in texels and address. Ends with a texture
// flush.
void PlatformGfxTexImage(int Level, int Width, int Height, int BufferWidth, uint32_t Address);
void PlatformGfxTexFunc(int Function, int Components);
void PlatformGfxTexEnvColour(uint32_t Colour);
void PlatformGfxTexFilter(int Minify, int Magnify);
void PlatformGfxTexWrap(int U, int V);
void PlatformGfxTexScale(float U, float V);
void PlatformGfxTexOffset(float U, float V);
// Bias in levels, -8 .. 7.9375 (sixteenths).
void PlatformGfxTexLevelMode(int Mode, float Bias);
void PlatformGfxTexSlope(float Slope);
void PlatformGfxTexFlush();
void PlatformGfxTexSync();
// The environment map's two light sources follow the mode.
void PlatformGfxTexMapMode(int Mode, int LightU, int LightV);
void PlatformGfxTexProjMapMode(int Projection);
// Start is in units of 16 entries.
void PlatformGfxClutMode(int Format, int Shift, int Mask, int Start);
// Loads Blocks blocks of 32 bytes of palette from Address.
void PlatformGfxClutLoad(int Blocks, uint32_t Address);
