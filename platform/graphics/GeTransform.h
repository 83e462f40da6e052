#pragma once
#include "platform/graphics/GeRasteriser.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeVertexDecode.h"

// The vertex stage of transformed mode: skinning with the bone matrices,
// world, view and projection, lighting with up to four lights and the
// material, texture coordinate generation and the fog factor. The result
// is a clip-space vertex; the viewport turns it into screen space.
//
// Conventions this engine keeps:
// - A 4x3 matrix is four groups of three; a point p maps to
//   p.x*M[0..2] + p.y*M[3..5] + p.z*M[6..8] + M[9..11].
// - Lighting happens in world space; a directional light's position is the
//   direction towards the light; the viewer for specular highlights looks
//   along -Z (half vector L + (0, 0, 1)).
// - Fog = clamp((FOG1 + view z) * FOG2, 0, 1): with FOG1 = far and FOG2 =
//   1 / (far - near), 1 at the near distance and 0 at the far one.
// - Without lighting the vertex colour is the vertex's own, or the material
//   ambient colour and alpha when the vertex has none.

struct FGeClipVertex
{
	float Clip[4];
	float U, V, Q;
	float Colour[4];
	float Secondary[3];
	float Fog;
};

// The registers the vertex stage reads, decoded once per draw (they cannot
// change within one).
struct FGeLightRecord
{
	bool On;
	uint32_t Kind, Parts;
	float Position[3];  // normalised for a directional light
	float Direction[3]; // normalised
	float Attenuation[3];
	float SpotExponent, SpotCutoff;
	float Ambient[3], Diffuse[3], Specular[3];
};

struct FGeDrawRecord
{
	bool Lighting, Separate, ReverseNormals;
	float GlobalAmbient[3];
	float Emissive[3], Ambient[4], Diffuse[3], Specular[3];
	uint32_t MaterialMask;
	float Power;
	FGeLightRecord Lights[4];
	uint32_t Map;
	float EnvironmentLights[2][3];
	float TexScale[2], TexOffset[2];
	float Fog[2];
};

void PlatformGeDrawRecord(const FGeState& State, FGeDrawRecord* Record);
void PlatformGeTransformRecorded(const FGeState& State, const FGeDrawRecord& Record, const FGeVertexFormat& Format, const FGeVertex& In, FGeClipVertex* Out);

// The through-mode vertex: no matrices, no lighting; the position is in
// drawing-buffer pixels and the texture coordinates in texels of level 0.
void PlatformGeThroughVertex(const FGeState& State, const FGeVertexFormat& Format, const FGeVertex& In, FGeScreenVertex* Out);

// Clip space to the drawing buffer: the viewport, then the screen offset.
// With depth clamping (CLE) on, Z is held to 0..65535.
void PlatformGeViewport(const FGeState& State, const FGeClipVertex& In, FGeScreenVertex* Out);

// The viewport's registers as the viewport and the clipper read them, read
// once for all the vertices of a draw (they cannot change within one).
struct FGeViewport
{
	float XScale, XPos, YScale, YPos, ZScale, ZPos;
	float OffsetX, OffsetY; // the screen offset in pixels
	bool ClampZ;
};

FGeViewport PlatformGeViewportOf(const FGeState& State);

// PlatformGeViewport with the registers read.
inline void PlatformGeViewportWith(const FGeViewport& P, const FGeClipVertex& In, FGeScreenVertex* Out)
{
	const float InvW = 1.f / In.Clip[3];
	Out->X = In.Clip[0] * InvW * P.XScale + P.XPos - P.OffsetX;
	Out->Y = In.Clip[1] * InvW * P.YScale + P.YPos - P.OffsetY;
	float Z = In.Clip[2] * InvW * P.ZScale + P.ZPos;
	if (P.ClampZ)
		Z = Z > 65535.f ? 65535.f : (Z > 0.f ? Z : 0.f);
	Out->Z = Z;
	Out->U = In.U;
	Out->V = In.V;
	Out->Q = In.Q;
	for (int i = 0; i < 4; i++)
		Out->Colour[i] = In.Colour[i];
	for (int i = 0; i < 3; i++)
		Out->Secondary[i] = In.Secondary[i];
	Out->Fog = In.Fog;
	Out->W = In.Clip[3];
}

// p x M for a 4x3 matrix (W = 1 for points, 0 for directions).
inline void PlatformGeMul43(const float* M, const float* P, float W, float* Out)
{
	for (int i = 0; i < 3; i++)
		Out[i] = P[0] * M[i] + P[1] * M[3 + i] + P[2] * M[6 + i] + W * M[9 + i];
}
