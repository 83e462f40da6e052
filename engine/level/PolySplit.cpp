// Polygon operations: reset, reversal and cutting by planes.
#include "engine/level/Polys.h"

namespace
{
	// Vertices closer to a plane than this lie on it.
	constexpr FLOAT SplitThreshold = 0.25f;

	// A cut can give a part at most two vertices per edge.
	constexpr INT MaxCutVertices = 2 * FPOLY_MAX_VERTICES;

	FLOAT PlaneDistance(const FPlane& Plane, const FVector& P) { return (P | Plane) - Plane.W; }

	// The vertex count the loops may trust: in-memory polygons are made by
	// code, but a count outside 0..32 must still never index past the array.
	INT SafeVertexCount(const FPoly& Poly)
	{
		return Poly.VertexCount < 0 ? 0 : (Poly.VertexCount > FPOLY_MAX_VERTICES ? FPOLY_MAX_VERTICES : Poly.VertexCount);
	}

	INT Classify(const FPoly& Poly, const FPlane& Plane, FLOAT* Distances)
	{
		bool ClearlyFront = false, ClearlyBack = false;
		const INT Count = SafeVertexCount(Poly);
		for (INT i = 0; i < Count; i++)
		{
			const FLOAT D = PlaneDistance(Plane, Poly.Vertices[i]);
			Distances[i] = D;
			ClearlyFront |= D > SplitThreshold;
			ClearlyBack |= D < -SplitThreshold;
		}
		if (!ClearlyFront)
			return ClearlyBack ? SP_Back : SP_Coplanar;
		return ClearlyBack ? SP_Split : SP_Front;
	}

	// The two parts' vertices: the edges are walked from the last vertex to
	// the first, then from each vertex to the next. An edge's end goes to
	// its side; an edge that changes side first gives both parts the point
	// where it meets the plane.
	struct FCut
	{
		FVector Front[MaxCutVertices];
		FVector Back[MaxCutVertices];
		INT FrontCount = 0;
		INT BackCount = 0;

		void Make(const FPoly& Poly, const FPlane& Plane, const FLOAT* Distances)
		{
			const INT Count = SafeVertexCount(Poly);
			INT Prev = Count - 1;
			for (INT i = 0; i < Count; Prev = i++)
			{
				const bool PrevBack = Distances[Prev] < 0.f;
				const bool Back = Distances[i] < 0.f;
				if (PrevBack != Back)
				{
					const FVector Cross = LinePlaneIntersection(Poly.Vertices[Prev], Poly.Vertices[i], Plane);
					this->Front[FrontCount++] = Cross;
					this->Back[BackCount++] = Cross;
				}
				if (Back)
					this->Back[BackCount++] = Poly.Vertices[i];
				else
					this->Front[FrontCount++] = Poly.Vertices[i];
			}
		}
		bool Fits() const { return FrontCount <= FPOLY_MAX_VERTICES && BackCount <= FPOLY_MAX_VERTICES; }
	};

	void FillPart(FPoly* Part, const FPoly& Source, const FVector* Vertices, INT Count)
	{
		if (!Part)
			return;
		*Part = Source;
		for (INT i = 0; i < Count; i++)
			Part->Vertices[i] = Vertices[i];
		Part->VertexCount = Count;
	}
}

FVector LinePlaneIntersection(const FVector& P1, const FVector& P2, const FPlane& Plane)
{
	const FVector Delta = P2 - P1;
	return P1 + Delta * ((Plane.W - (P1 | Plane)) / (Delta | Plane));
}

void FPoly::Init()
{
	Base = Normal = TextureU = TextureV = FVector();
	PolyBits = 0;
	BrushActor = nullptr;
	Material = nullptr;
	TagName = FName();
	VertexCount = 0;
	LinkIndex = BrushPolyIndex = LinkSurfIndex = INDEX_NONE;
	ExtraVector = FVector();
	// The first 24 bytes of the texture data: one vector and a half.
	TextureData[0] = FVector();
	TextureData[1].X = TextureData[1].Y = 0.f;
	PolyExtra = 0;
	LightMapScale = 32.f;
}

void FPoly::Reverse()
{
	Normal = -Normal;
	const INT Count = SafeVertexCount(*this);
	for (INT i = 0; i < Count / 2; i++)
	{
		const FVector Swap = Vertices[i];
		Vertices[i] = Vertices[Count - 1 - i];
		Vertices[Count - 1 - i] = Swap;
	}
}

INT FPoly::SplitWithPlane(const FPlane& Plane, FPoly* Front, FPoly* Back) const
{
	FLOAT Distances[FPOLY_MAX_VERTICES];
	const INT Side = Classify(*this, Plane, Distances);
	if (Side != SP_Split || !Front)
		return Side;
	FCut Cut;
	Cut.Make(*this, Plane, Distances);
	if (!Cut.Fits())
		return SP_Split;
	// Copies first: either output may be this polygon.
	const FPoly Source = *this;
	FillPart(Front, Source, Cut.Front, Cut.FrontCount);
	FillPart(Back, Source, Cut.Back, Cut.BackCount);
	return SP_Split;
}

INT FPoly::Split(const FVector& InNormal, const FVector& InBase, UBOOL NoOverflow)
{
	const FPlane Plane(InNormal, InBase | InNormal);
	if (NoOverflow && VertexCount >= 30)
		return SplitWithPlane(Plane, nullptr, nullptr) == SP_Back ? 0 : VertexCount;
	FPoly Front, Back;
	Front.Init();
	Back.Init();
	const INT Side = SplitWithPlane(Plane, &Front, &Back);
	if (Side == SP_Back)
		return 0;
	// A cut always leaves the front part a vertex and two crossings; an
	// untouched front part means the cut could not be held, and the polygon
	// stays whole.
	if (Side == SP_Split && Front.VertexCount > 0)
		*this = Front;
	return VertexCount;
}
