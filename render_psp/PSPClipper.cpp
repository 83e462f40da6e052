/*
 * Cuts triangles against a set of planes on the CPU and sends what is left to the graphics engine
 * as triangle fans. The planes are set first and then made active, either all of them or just
 * those that cross a box; both draw calls work on the active planes and do nothing without one.
 * Each source triangle becomes three float vertices, is cut plane after plane, and its remains are
 * copied into a block of display-list memory that successive draws share. That block belongs to
 * the list it was taken from, so it has to be forgotten before the list's memory is used again.
 */
#include "render_psp/PSPClipper.h"
#include "core/base/Memory.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/GEFrame.h"

#include <cmath>
#include <cstring>

namespace
{
	constexpr DWORD INDEX_BITS = GFX_INDEX_8BIT | GFX_INDEX_16BIT;
	constexpr DWORD TYPE_TEX16_COLOUR = 0x11E; // 16-bit UV, 8888 colour, 16-bit position
	constexpr DWORD TYPE_TEXF_COLOUR = 0x11F;
	constexpr DWORD TYPE_TEX16_NORMAL = 0x122; // 8-bit normal instead of colour
	constexpr DWORD TYPE_TEXF_NORMAL = 0x123;

	// Positive on the kept side of the plane, negative beyond it, in units of the normal's length.
	FLOAT Distance(const FClipPlane& P, const FClipVertex& V)
	{
		return P.D - (P.NX * V.X + P.NY * V.Y + P.NZ * V.Z);
	}

	bool Inside(FLOAT D)
	{
		// Tests the sign bit, so +0 (a vertex on the plane) is inside and -0 is outside.
		return !std::signbit(D);
	}

	// B + T (A - B), the bytes as integers truncated.
	FClipVertex Intersect(const FClipVertex& A, const FClipVertex& B, FLOAT T)
	{
		FClipVertex R;
		R.U = B.U + T * (A.U - B.U);
		R.V = B.V + T * (A.V - B.V);
		R.X = B.X + T * (A.X - B.X);
		R.Y = B.Y + T * (A.Y - B.Y);
		R.Z = B.Z + T * (A.Z - B.Z);
		for (INT i = 0; i < 4; i++)
			R.Bytes[i] = (BYTE)(INT)((FLOAT)B.Bytes[i] + T * (FLOAT)((INT)A.Bytes[i] - (INT)B.Bytes[i]));
		return R;
	}

	// Where the parts of a source vertex of the four clipped types lie:
	// texture coordinates first, then the colour or normal, then the
	// 16-bit position, each at its own alignment.
	struct FSourceLayout
	{
		UBOOL FloatCoords;
		DWORD PositionOffset;
		DWORD Stride;
	};

	// Strides come out as 16 for 16-bit coordinates with colour, 14 with a normal (nothing there
	// needs 4-byte alignment), and 20 for both float forms: 12 + 6 = 18, rounded up to 4.
	FSourceLayout LayoutOf(DWORD Type)
	{
		const UBOOL FloatCoords = (Type & 3) == 3;
		const UBOOL Colour = (Type & 0x1C) != 0;
		const DWORD Position = FloatCoords ? 12 : 8;
		const DWORD Align = (FloatCoords || Colour) ? 4 : 2;
		return FSourceLayout{FloatCoords, Position, (Position + 6 + Align - 1) / Align * Align};
	}
} // namespace

FPSPClipper::~FPSPClipper()
{
	// The vertex block is display-list memory and is not freed here.
	if (Triangles)
		GlobalAllocator->Free(Triangles);
}

void FPSPClipper::SetUserPlanes(const FClipPlane* Planes, INT Count)
{
	if (Count < 0 || !Planes)
		Count = 0;
	if (Count > CLIP_MAX_USER_PLANES)
	{
		Errors.PlanesDropped += (DWORD)(Count - CLIP_MAX_USER_PLANES);
		Count = CLIP_MAX_USER_PLANES;
	}
	for (INT i = 0; i < Count; i++)
		UserPlanes[i] = Planes[i];
	NumUserPlanes = Count;
}

void FPSPClipper::ActivateUserPlanes()
{
	for (INT i = 0; i < NumUserPlanes; i++)
		Active[i] = UserPlanes[i];
	NumActive = NumUserPlanes;
}

void FPSPClipper::SetBox(const FLOAT Centre[3], const FLOAT Extent[3])
{
	for (INT i = 0; i < 3; i++)
	{
		BoxCentre[i] = Centre[i];
		BoxExtent[i] = Extent[i];
	}
}

// H is how far the box centre lies beyond the plane, R the box's reach along the normal. With
// normal (1,0,0), D 10 and extent 3, a centre at x = 14 gives H 4 > 3, wholly outside; x = 7 gives
// -3, wholly inside, so the plane is skipped; x = 12 gives 2, a crossing. The answer is 0 both for
// a box outside and for one that no plane crosses.
UBOOL FPSPClipper::CollectCrossingClipPlanes()
{
	NumActive = 0;
	for (INT i = 0; i < NumUserPlanes; i++)
	{
		const FClipPlane& P = UserPlanes[i];
		const FLOAT H = P.NX * BoxCentre[0] + P.NY * BoxCentre[1] + P.NZ * BoxCentre[2] - P.D;
		const FLOAT R = std::fabs(P.NX * BoxExtent[0]) + std::fabs(P.NY * BoxExtent[1]) + std::fabs(P.NZ * BoxExtent[2]);
		if (H > R)
			return 0;
		if (H <= -R)
			continue;
		Active[NumActive++] = P;
	}
	return NumActive > 0;
}

// Sets sizes only; the first fan takes the block. It must run before any drawing, since the refill
// and the draw addresses use these values.
void FPSPClipper::InitClipVertexBuffer()
{
	VertexBytes = CLIP_VERTEX_BYTES;
	BlockBytes = CLIP_BLOCK_BYTES;
}

void FPSPClipper::RefillClipVertexBuffer()
{
	BlockAddress = PlatformGfxGetMemory(BlockBytes);
	Block = BlockAddress ? (FClipVertex*)GEListWords(BlockAddress) : nullptr;
	Written = 0;
}

void FPSPClipper::ForgetBlock()
{
	Block = nullptr;
	BlockAddress = 0;
	Written = 0;
}

void FPSPClipper::ResetInput()
{
	PrimitiveType = 0;
	IndexData = nullptr;
	TriangleCount = 0;
	VertexType = 0;
	VertexData = nullptr;
	PositionScale = 1.f;
	DrawUnclipped = 0;
	// Zero turns off the index range check in DrawWithSoftwareClipping.
	VertexCount = 0;
}

void FPSPClipper::EmitFan(const FClipVertex* Polygon, INT Count, INT Primitive)
{
	// Never more than the reserve behind the limit; a block is taken when
	// there is none yet (or the last one was used up past its end).
	if (!Block || Written + Count > CLIP_BLOCK_VERTICES)
		RefillClipVertexBuffer();
	if (!Block)
	{
		Errors.NoBlock++;
		return;
	}
	memcpy(Block + Written, Polygon, sizeof(FClipVertex) * (size_t)Count);
	// The engine reads the vertices from the block later, so written ones must stay untouched;
	// each fan goes behind the last.
	PlatformGfxDrawArray(Primitive, OutputType, Count, 0, BlockAddress + (DWORD)Written * VertexBytes);
	Written += Count;
	if (Written > CLIP_BLOCK_LIMIT)
		RefillClipVertexBuffer();
}

// Answers 1 only for a polygon that no plane touched, which is left undrawn for the caller; 0
// means it was drawn or nothing of it remained. Cut tells that the polygon already differs from
// the source triangle and must be drawn here.
UBOOL FPSPClipper::ClipFrom(const FClipVertex* Polygon, INT Count, INT First, UBOOL Cut)
{
	FClipVertex Buffers[2][CLIP_MAX_POLYGON + 1];
	FLOAT D[CLIP_MAX_POLYGON + 1];
	INT Which = 0;
	memcpy(Buffers[0], Polygon, sizeof(FClipVertex) * (size_t)Count);
	FClipVertex* In = Buffers[0];
	for (INT p = First; p < PlaneLimit; p++)
	{
		const FClipPlane& Plane = Active[p];
		INT InsideCount = 0;
		for (INT i = 0; i < Count; i++)
		{
			D[i] = Distance(Plane, In[i]);
			InsideCount += Inside(D[i]) ? 1 : 0;
		}
		if (InsideCount == 0)
			return 0;
		if (InsideCount == Count)
			continue;
		if (Count >= CLIP_MAX_POLYGON)
		{
			// One more vertex would not fit the reserve: each triangle of
			// the fan goes through the rest of the planes on its own.
			Errors.Splits++;
			for (INT k = 1; k + 1 < Count; k++)
			{
				// Starting at plane p with Cut set makes each piece draw itself even if the
				// remaining planes leave it whole.
				const FClipVertex Triangle[3] = {In[0], In[k], In[k + 1]};
				ClipFrom(Triangle, 3, p, 1);
			}
			return 0;
		}
		FClipVertex* Out = Buffers[Which ^ 1];
		INT OutCount = 0;
		for (INT i = 0; i < Count; i++)
		{
			const INT a = i, b = i + 1 < Count ? i + 1 : 0;
			const bool AIn = Inside(D[a]), BIn = Inside(D[b]);
			// T is A's share: distances 3 and -1 give -1 / (-1 - 3) = 0.25, the point where the
			// distance is 0. Differing signs with equal values are +0 and -0, which would divide 0
			// by 0.
			if (AIn != BIn && D[a] != D[b])
				Out[OutCount++] = Intersect(In[a], In[b], D[b] / (D[b] - D[a]));
			// Adding the crossing before B keeps the winding. Distances 3, 3, -1 yield vertex 1,
			// two crossings, then vertex 0: four vertices.
			if (BIn)
				Out[OutCount++] = In[b];
		}
		if (OutCount == 0)
			return 0;
		Which ^= 1;
		In = Out;
		Count = OutCount;
		Cut = 1;
	}
	if (!Cut)
		return 1;
	if (Count >= 3)
		EmitFan(In, Count, GFX_TRIANGLE_FAN);
	return 0;
}

UBOOL FPSPClipper::ClipAndDrawPolygon(const FClipVertex Triangle[3])
{
	return ClipFrom(Triangle, 3, 0, 0);
}

UBOOL FPSPClipper::GrowTriangles(INT Count)
{
	if (Count <= TriangleCapacity)
		return 1;
	// The allocator takes a 32-bit size: a count whose triples do not fit
	// one is refused rather than cut down to a buffer too small for it.
	const QWORD Bytes = sizeof(_WORD) * 3 * (QWORD)Count;
	if (Bytes > 0xFFFFFFFFull)
		return 0;
	_WORD* More = (_WORD*)GlobalAllocator->Malloc((DWORD)Bytes, "ClipTriangles");
	if (!More)
		return 0;
	// The old triples are not copied, as every draw fills the buffer anew; a failed allocation
	// leaves the old buffer usable.
	if (Triangles)
		GlobalAllocator->Free(Triangles);
	Triangles = More;
	TriangleCapacity = Count;
	return 1;
}

void FPSPClipper::DrawWithSoftwareClipping()
{
	if (NumActive <= 0 || !VertexData || TriangleCount <= 0)
		return;
	const DWORD Type = VertexType & ~INDEX_BITS;
	if (Type != TYPE_TEX16_COLOUR && Type != TYPE_TEXF_COLOUR && Type != TYPE_TEX16_NORMAL && Type != TYPE_TEXF_NORMAL)
		return;
	OutputType = (Type & 0x1FF) | GFX_VERTEX_32BITF;
	// The float code has both bits of its field set, so OR turns the 16-bit code 2 into 3.
	if (Type == TYPE_TEX16_COLOUR || Type == TYPE_TEX16_NORMAL)
		OutputType |= GFX_TEXTURE_32BITF;

	// The primitive as index triples.
	const DWORD IndexFormat = VertexType & INDEX_BITS;
	auto IndexAt = [&](INT Position) -> _WORD {
		if (!IndexData || IndexFormat == 0)
			return (_WORD)Position;
		if (IndexFormat == GFX_INDEX_8BIT)
			return ((const BYTE*)IndexData)[Position];
		return ((const _WORD*)IndexData)[Position];
	};
	const UBOOL Strip = PrimitiveType == 1;
	if (!GrowTriangles(TriangleCount))
		return;
	INT Count = 0;
	auto Add = [&](INT A, INT B, INT C) {
		const _WORD I0 = IndexAt(A), I1 = IndexAt(B), I2 = IndexAt(C);
		if (Strip && (I0 == I1 || I1 == I2 || I0 == I2))
			return;
		// Indices read back from a cache file are outside input.
		if (VertexCount > 0 && (I0 >= VertexCount || I1 >= VertexCount || I2 >= VertexCount))
		{
			Errors.BadIndices++;
			return;
		}
		Triangles[3 * Count] = I0;
		Triangles[3 * Count + 1] = I1;
		Triangles[3 * Count + 2] = I2;
		Count++;
	};
	if (Strip)
	{
		for (INT i = 0; i < TriangleCount / 2; i++)
		{
			// The second triangle of each pair swaps its first two corners to keep the strip's
			// winding. Five triangles give (0,1,2), (2,1,3), (2,3,4), (4,3,5) and, as the odd one,
			// (4,5,6).
			Add(2 * i, 2 * i + 1, 2 * i + 2);
			Add(2 * i + 2, 2 * i + 1, 2 * i + 3);
		}
		if (TriangleCount % 2)
			Add(TriangleCount - 1, TriangleCount, TriangleCount + 1);
	}
	else
		for (INT t = 0; t < TriangleCount; t++)
			Add(3 * t, 3 * t + 1, 3 * t + 2);

	const FSourceLayout Layout = LayoutOf(Type);
	const BYTE* Source = (const BYTE*)VertexData;
	PlaneLimit = NumActive;
	for (INT t = 0; t < Count; t++)
	{
		FClipVertex Tri[3];
		for (INT k = 0; k < 3; k++)
		{
			const BYTE* S = Source + (size_t)Triangles[3 * t + k] * Layout.Stride;
			FClipVertex& V = Tri[k];
			if (Layout.FloatCoords)
			{
				memcpy(&V.U, S, 4);
				memcpy(&V.V, S + 4, 4);
				memcpy(V.Bytes, S + 8, 4);
			}
			else
			{
				_WORD UV[2];
				memcpy(UV, S, 4);
				V.U = (FLOAT)UV[0] / 32767.f;
				V.V = (FLOAT)UV[1] / 32767.f;
				memcpy(V.Bytes, S + 4, 4);
			}
			if ((Type & 0x1C) == 0)
				V.Bytes[3] = 0; // the normal's spare byte
			SWORD P[3];
			memcpy(P, S + Layout.PositionOffset, 6);
			// Scaling comes before the plane test, so the planes must be in the scaled space.
			V.X = (FLOAT)P[0] * PositionScale;
			V.Y = (FLOAT)P[1] * PositionScale;
			V.Z = (FLOAT)P[2] * PositionScale;
		}
		if (ClipAndDrawPolygon(Tri) && DrawUnclipped)
			EmitFan(Tri, 3, GFX_TRIANGLES);
	}
}

void FPSPClipper::DrawClippedTriangleList(INT PlaneCount, DWORD InVertexType, INT IndexCount, const void* Vertices, const _WORD* Indices, INT Stride)
{
	if (!Vertices || !Indices || IndexCount < 3 || Stride < (INT)sizeof(FClipVertex))
		return;
	OutputType = InVertexType;
	// Only the first PlaneCount active planes cut, at most as many as are active.
	PlaneLimit = PlaneCount < 0 ? 0 : (PlaneCount > NumActive ? NumActive : PlaneCount);
	if (PlaneLimit == 0)
		return;
	const BYTE* Source = (const BYTE*)Vertices;
	for (INT i = 0; i + 3 <= IndexCount; i += 3)
	{
		FClipVertex Tri[3];
		for (INT k = 0; k < 3; k++)
			memcpy(&Tri[k], Source + (size_t)Indices[i + k] * (size_t)Stride, sizeof(FClipVertex));
		// The answer is ignored: triangles that no plane cuts are not drawn by this call.
		ClipAndDrawPolygon(Tri);
	}
}
