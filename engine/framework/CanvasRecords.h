#pragma once
// The records the canvas's icon and quad operations take.
#include "core/math/Rotator.h"
#include "engine/render/RenderInterface.h"

class UMaterial;

// An icon: a window of a material (texels), its colour bytes, its draw
// scale and its pivot as fractions of the drawn size.
struct FCanvasIcon
{
	UMaterial* Material = nullptr;
	INT U = 0, V = 0, UL = 0, VL = 0;
	BYTE Colour[4] = {};
	FLOAT DrawScaleX = 1.f, DrawScaleY = 1.f;
	FLOAT PivotX = 0.f, PivotY = 0.f;
};

// Screen vertices written for the render interface: Count of the
// Capacity vertices at Vertices are taken, and the next ones go at
// Vertices + Count. The writer of the vertices leaves Count to the owner.
struct FCanvasVertexOutput
{
	FScreenVertex* Vertices = nullptr;
	INT Capacity = 0;
	INT Count = 0;
};

// A quad for UCanvas::DrawQuad: texels (U1, V1) at screen (X1, Y1) and
// (U2, V2) at (X2, Y2), one colour (bytes red, green, blue, alpha), and
// the output that receives its vertices.
struct FCanvasQuadRecord
{
	FLOAT U1 = 0.f, V1 = 0.f, U2 = 0.f, V2 = 0.f;
	FLOAT X1 = 0.f, Y1 = 0.f, X2 = 0.f, Y2 = 0.f;
	BYTE Colour[4] = {};
	FCanvasVertexOutput* Output = nullptr;
};

// The same turned by Rotation about (XOffset, YOffset) in screen pixels.
struct FCanvasRotatedQuad : FCanvasQuadRecord
{
	FRotator Rotation;
	FLOAT XOffset = 0.f, YOffset = 0.f;
};
