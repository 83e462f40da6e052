#pragma once

#include <cstdint>

// The graphics library's state calls: enable states, shading, material and
// lights, the per-pixel tests and blending. Each writes its words into the
// open list. Colours are 32-bit with red in the low byte, then green, blue
// and alpha.

enum EGfxState : int
{
	GFX_ALPHA_TEST = 0,
	GFX_DEPTH_TEST = 1,
	GFX_SCISSOR_TEST = 2,
	GFX_STENCIL_TEST = 3,
	GFX_BLEND = 4,
	GFX_CULL_FACE = 5,
	GFX_DITHER = 6,
	GFX_FOG = 7,
	GFX_CLIP_PLANES = 8,
	GFX_TEXTURE_2D = 9,
	GFX_LIGHTING = 10,
	GFX_LIGHT0 = 11, // lights 1..3 follow
	GFX_LINE_SMOOTH = 15,
	GFX_PATCH_CULL_FACE = 16,
	GFX_COLOUR_TEST = 17,
	GFX_COLOUR_LOGIC_OP = 18,
	GFX_FACE_NORMAL_REVERSE = 19,
	GFX_PATCH_FACE = 20,
	GFX_FRAGMENT_2X = 21, // every fragment colour doubled
	GFX_STATE_COUNT = 22,
};

// Material and light colour components (or-able).
enum EGfxColourComponent : int
{
	GFX_AMBIENT = 1,
	GFX_DIFFUSE = 2,
	GFX_SPECULAR = 4,
};

enum EGfxLightType : int
{
	GFX_LIGHT_DIRECTIONAL = 0,
	GFX_LIGHT_POINT = 1,
	GFX_LIGHT_SPOT = 2,
};

// Light components as the engine takes them (bits 0..1 of the light type).
enum EGfxLightComponents : int
{
	GFX_LIGHT_AMBIENT_DIFFUSE = 0,
	GFX_LIGHT_DIFFUSE_SPECULAR = 1,
	GFX_LIGHT_POWERED_DIFFUSE = 2,
};

// Comparison functions of the alpha, stencil and depth tests.
enum EGfxTestFunction : int
{
	GFX_NEVER = 0,
	GFX_ALWAYS = 1,
	GFX_EQUAL = 2,
	GFX_NOTEQUAL = 3,
	GFX_LESS = 4,
	GFX_LEQUAL = 5,
	GFX_GREATER = 6,
	GFX_GEQUAL = 7,
};

enum EGfxBlendOp : int
{
	GFX_BLEND_ADD = 0,
	GFX_BLEND_SUBTRACT = 1,
	GFX_BLEND_REVERSE_SUBTRACT = 2,
	GFX_BLEND_MIN = 3,
	GFX_BLEND_MAX = 4,
	GFX_BLEND_ABS = 5,
};

// Blend factors (source column / destination column where they differ).
enum EGfxBlendFactor : int
{
	GFX_FACTOR_COLOUR = 0, // destination colour as source factor, source colour as destination factor
	GFX_FACTOR_ONE_MINUS_COLOUR = 1,
	GFX_FACTOR_SRC_ALPHA = 2,
	GFX_FACTOR_ONE_MINUS_SRC_ALPHA = 3,
	GFX_FACTOR_DST_ALPHA = 4,
	GFX_FACTOR_ONE_MINUS_DST_ALPHA = 5,
	GFX_FACTOR_FIX = 10,
};

enum EGfxShadeModel : int
{
	GFX_FLAT = 0,
	GFX_SMOOTH = 1,
};

enum EGfxFrontFace : int
{
	GFX_CLOCKWISE = 0,
	GFX_COUNTER_CLOCKWISE = 1,
};

void PlatformGfxEnable(int State);
void PlatformGfxDisable(int State);
// Whether the state is on, as last set through this library.
bool PlatformGfxGetStatus(int State);
// Every enable state as one bit each (bit n = EGfxState n).
uint32_t PlatformGfxGetAllStatus();
// Sets every enable state to its bit of Status, writing each one.
void PlatformGfxSetAllStatus(uint32_t Status);

void PlatformGfxShadeModel(int Model);
void PlatformGfxFrontFace(int Order);
// Global ambient light.
void PlatformGfxAmbient(uint32_t Colour);
// Material ambient colour with its alpha.
void PlatformGfxAmbientColour(uint32_t Colour);
// Components: EGfxColourComponent bits.
void PlatformGfxMaterial(int Components, uint32_t Colour);
// Ambient, diffuse and specular material colour at once.
void PlatformGfxColour(uint32_t Colour);
// Which material components follow the vertex colour.
void PlatformGfxColourMaterial(int Components);
void PlatformGfxSpecularPower(float Power);
void PlatformGfxLightMode(int Mode);
void PlatformGfxLight(int Light, int Type, int Components, const float Position[3]);
void PlatformGfxLightColour(int Light, int Component, uint32_t Colour);
void PlatformGfxLightAttenuation(int Light, float Constant, float Linear, float Quadratic);
void PlatformGfxLightSpot(int Light, const float Direction[3], float Exponent, float Cutoff);
void PlatformGfxFog(float Near, float Far, uint32_t Colour);

void PlatformGfxAlphaFunc(int Function, int Reference, int Mask);
void PlatformGfxDepthFunc(int Function);
// 1: depth writes off.
void PlatformGfxDepthMask(int Mask);
void PlatformGfxStencilFunc(int Function, int Reference, int Mask);
void PlatformGfxStencilOp(int Fail, int DepthFail, int Pass);
void PlatformGfxColourFunc(int Function, uint32_t Reference, uint32_t Mask);
void PlatformGfxLogicalOp(int Op);
// Fixed colours are written only for the factors that use them.
void PlatformGfxBlendFunc(int Op, int Source, int Destination, uint32_t SourceFix, uint32_t DestinationFix);
// Sixteen values -8..7, row by row.
void PlatformGfxSetDither(const int Matrix[16]);
// Set bits are not written (red in the low byte; alpha in the top byte).
void PlatformGfxPixelMask(uint32_t Mask);
