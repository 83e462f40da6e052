/*
 * Registers UPolys and stores its polygon list. Saving writes the element count twice, as count
 * and capacity, then the polygons; loading runs them through one scratch polygon, which moves the
 * archive past them and keeps none.
 */
#include "engine/level/Polys.h"

IMPLEMENT_CLASS(UPolys, "Engine", "Polys", 0x10000080)

const FNativeMemberList UPolys::MemberList = {"Polys", (INT)sizeof(UPolys), nullptr, 0};

FArchive& operator<<(FArchive& Ar, FPoly& Poly)
{
	Ar << AR_INDEX(Poly.VertexCount);
	// Checked before the vertex loop, which would otherwise index past the fixed array; the reset
	// leaves a usable, empty polygon.
	if (Poly.VertexCount < 0 || Poly.VertexCount > FPOLY_MAX_VERTICES)
	{
		Ar.IsError = 1;
		Poly.VertexCount = 0;
		return Ar;
	}
	Ar << Poly.Base << Poly.Normal << Poly.TextureU << Poly.TextureV;
	for (INT i = 0; i < Poly.VertexCount; i++)
		Ar << Poly.Vertices[i];
	Ar << Poly.PolyBits;
	Ar.SerializeObjectRef(Poly.BrushActor);
	Ar.SerializeObjectRef(Poly.Material);
	Ar << Poly.TagName << AR_INDEX(Poly.LinkIndex) << AR_INDEX(Poly.BrushPolyIndex) << Poly.PolyExtra;
	return Ar;
}

void UPolys::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	if (Ar.IsTransacting || Ar.IsError)
		return;
	if (Ar.IsLoading)
	{
		INT Count = 0, Capacity = 0;
		Ar << Count << Capacity;
		if (Ar.IsError || Ar.RejectCount(Count, FPOLY_MIN_STORED_BYTES))
			return;
		FPoly Scratch;
		for (INT i = 0; i < Count && !Ar.IsError; i++)
			Ar << Scratch;
		return;
	}
	Ar.CountBytes((SQWORD)Element.Num * sizeof(FPoly), (SQWORD)Element.Max * sizeof(FPoly));
	INT Count = Element.Num;
	Ar << Count << Count;
	for (INT i = 0; i < Element.Num; i++)
		Ar << Element[i];
}
