#include "platform/graphics/GePixelRasteriser.h"

#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeMemory.h"
#include "platform/graphics/GeTextureFormats.h"
#include "platform/graphics/GeWorkers.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
	// Positions beyond this many 1/16 pixels are held to it, so that the
	// edge products stay well inside 64 bits.
	constexpr float GE_FIXED_LIMIT = (float)(1 << 24);

	int64_t Fixed(float V)
	{
		const float F = V * 16.f;
		if (!(F > -GE_FIXED_LIMIT))
			return -(int64_t)GE_FIXED_LIMIT;
		if (F > GE_FIXED_LIMIT)
			return (int64_t)GE_FIXED_LIMIT;
		return (int64_t)lrintf(F);
	}

	int64_t FloorDiv(int64_t A, int64_t B) // B > 0
	{
		return A >= 0 ? A / B : -((-A + B - 1) / B);
	}

	int64_t CeilDiv(int64_t A, int64_t B) // B > 0
	{
		return -FloorDiv(-A, B);
	}

	bool Through(const FGeState& S)
	{
		return (S.Regs[GE_CMD_VTYPE] >> 23) & 1;
	}

	float InverseW(const FGeScreenVertex& V)
	{
		return V.W > 0.f ? 1.f / V.W : 1.f;
	}

	void ConstantPlane(FGePlane* P, float V)
	{
		P->C = V;
		P->Dx = P->Dy = 0.f;
	}

	// Every value constant at V's; the texture coordinates as they are.
	void ConstantInterpolants(const FGeScreenVertex& V, int X, int Y, FGeInterpolants* I)
	{
		I->OriginX = X;
		I->OriginY = Y;
		ConstantPlane(&I->S, V.U);
		ConstantPlane(&I->T, V.V);
		ConstantPlane(&I->Q, V.Q);
		ConstantPlane(&I->Z, V.Z);
		for (int i = 0; i < 4; i++)
			ConstantPlane(&I->Colour[i], V.Colour[i]);
		for (int i = 0; i < 3; i++)
			ConstantPlane(&I->Secondary[i], V.Secondary[i]);
		ConstantPlane(&I->Fog, V.Fog);
		I->HasSecondary = V.Secondary[0] != 0.f || V.Secondary[1] != 0.f || V.Secondary[2] != 0.f;
	}

	float TextureSize(const FGeState& S, int Shift)
	{
		return (float)(1u << PlatformGeTextureLog2(S, 0, Shift));
	}

	// One triangle edge as E(x, y) = A x + B y + C over 1/16-pixel
	// positions; the inside is where E >= Bias.
	struct FEdge
	{
		int64_t A, B, C, Bias;
	};

	FEdge MakeEdge(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1)
	{
		FEdge E;
		E.A = -(Y1 - Y0);
		E.B = X1 - X0;
		E.C = -(E.B * Y0) - E.A * X0;
		const bool TopLeft = E.A > 0 || (E.A == 0 && E.B > 0);
		E.Bias = TopLeft ? 0 : 1;
		return E;
	}

	// Narrows [*Lo, *Hi] to the pixels of row Py inside the edge.
	void ClipRow(const FEdge& E, int64_t Py, int64_t* Lo, int64_t* Hi)
	{
		const int64_t Sy = Py * 16 + 8;
		const int64_t T = E.Bias - E.C - E.B * Sy - 8 * E.A;
		if (E.A > 0)
		{
			const int64_t L = CeilDiv(T, 16 * E.A);
			*Lo = L > *Lo ? L : *Lo;
		}
		else if (E.A < 0)
		{
			const int64_t H = FloorDiv(-T, -16 * E.A);
			*Hi = H < *Hi ? H : *Hi;
		}
		else if (T > 0)
			*Hi = *Lo - 1;
	}

	// The twelve values a triangle's planes go through, four to a vector:
	// Z, U / W, V / W, Q / W; the colour; the secondary colour and the fog
	// (a screen vertex's floats from Z to the fog, U, V and Q over W).
	typedef float FGeF4 __attribute__((vector_size(16)));
	constexpr int PLANE_VECTORS = 3;
	static_assert(offsetof(FGeScreenVertex, Fog) - offsetof(FGeScreenVertex, Colour) == 7 * sizeof(float), "the colour to the fog: eight floats");

	struct FPlaneValues
	{
		FGeF4 V[PLANE_VECTORS];
	};

	FPlaneValues PlaneValues(const FGeScreenVertex& V, float InvW)
	{
		FPlaneValues P;
		P.V[0] = FGeF4{V.Z, V.U * InvW, V.V * InvW, V.Q * InvW};
		memcpy(&P.V[1], V.Colour, 2 * sizeof(FGeF4));
		return P;
	}

	// The planes through three vertices' values at positions relative to
	// the origin's pixel centre, each value as a plane of its own would be
	// solved: Dx = (D1 (Y2 - Y0) - D2 (Y1 - Y0)) / det, Dy = (D2 (X1 - X0) -
	// D1 (X2 - X0)) / det, C = A0 - Dx X0 - Dy Y0 (D1 = A1 - A0, D2 = A2 -
	// A0). Out takes them in the values' order.
	void SolvePlanes(const float* X, const float* Y, float InvDet, const FPlaneValues* A, FGePlane* const* Out)
	{
		const float Y20 = Y[2] - Y[0], Y10 = Y[1] - Y[0], X10 = X[1] - X[0], X20 = X[2] - X[0];
		for (int k = 0; k < PLANE_VECTORS; k++)
		{
			const FGeF4 D1 = A[1].V[k] - A[0].V[k], D2 = A[2].V[k] - A[0].V[k];
			const FGeF4 Dx = (D1 * Y20 - D2 * Y10) * InvDet;
			const FGeF4 Dy = (D2 * X10 - D1 * X20) * InvDet;
			const FGeF4 C = A[0].V[k] - Dx * X[0] - Dy * Y[0];
			for (int l = 0; l < 4; l++)
				*Out[4 * k + l] = {C[l], Dx[l], Dy[l]};
		}
	}
} // namespace

float PlatformGeLevelOfDetail(const FGeState& S, float TexelStep, float W)
{
	const uint32_t Level = S.Regs[GE_CMD_TLEVEL];
	const float Bias = (float)(int8_t)((Level >> 16) & 0xFF) / 16.f;
	switch (Level & 3)
	{
	case 0: return (TexelStep > 0.f ? log2f(TexelStep) : -16.f) + Bias;
	case 2:
	{
		const float Slope = PlatformGeRegFloat(S, GE_CMD_TSLOPE) * W;
		return (Slope > 0.f ? log2f(Slope) : -16.f) + Bias;
	}
	default: return Bias;
	}
}

FGePixelRasteriser::FGePixelRasteriser() : Batch(std::make_unique<FGeTileBatch>()),
										   Queued(std::make_unique<FGeTileBatch>()),
										   Shading(std::make_unique<FGeTileBatch>())
{
	Texture.SetChanging(&EntryChanging, this);
}

FGePixelRasteriser::~FGePixelRasteriser() = default;

void FGePixelRasteriser::EntryChanging(void* Rasteriser)
{
	((FGePixelRasteriser*)Rasteriser)->Finish();
}

void FGePixelRasteriser::Finish()
{
	WaitForWorkers();
	Batch->Flush();
	Texture.UnpinAll();
}

void FGePixelRasteriser::Advance(bool Block)
{
	if (Shading->Shading())
	{
		if (!Block && !FGeWorkers::Get().Idle())
			return;
		Shading->Wait();
	}
	if (!Queued->Empty())
	{
		std::swap(Shading, Queued);
		Shading->Start();
	}
}

void FGePixelRasteriser::WaitForWorkers()
{
	Advance(true);
	Shading->Wait();
}

void FGePixelRasteriser::StartShading()
{
	Advance(false);
	if (!Queued->Empty())
		Advance(true);
	std::swap(Batch, Queued);
	Advance(false);
}

void FGePixelRasteriser::MemoryRead(uint32_t Address, uint32_t Size)
{
	const uint64_t First = Address & GE_ADDRESS_MASK;
	if (Batch->Writes(First, First + Size) || Queued->Writes(First, First + Size) || Shading->Writes(First, First + Size))
		Finish();
}

bool FGePixelRasteriser::StartBatched(const FGeFragmentSetup& F)
{
	// Rows that reach into each other, or colour and depth in one another,
	// would let one band write what another reads.
	bool Batched = FGeWorkers::Get().Threads() > 1 && !PlatformGeGeneralSpans() && (uint32_t)F.X1 < F.Stride;
	if (Batched && F.Depth)
	{
		const uint8_t* ColourEnd = F.Colour + ((size_t)F.Y1 * F.Stride + (size_t)F.X1 + 1) * GePixelBytes(F.Format);
		const uint8_t* DepthEnd = F.Depth + ((size_t)F.Y1 * F.DepthStride + (size_t)F.X1 + 1) * 2;
		Batched = (uint32_t)F.X1 < F.DepthStride && (DepthEnd <= F.Colour || ColourEnd <= F.Depth);
	}
	if (!Batched)
		Finish();
	else if (!Batch->SameTarget(F) || Batch->Full())
		StartShading();
	return Batched;
}

void FGePixelRasteriser::Shade(const FGeState& S, const FGeFragmentSetup& F, const FGeInterpolants& I, const FGeSpriteTexels* Sprite, const FGeSpan* Spans, int Count, bool Batched)
{
	uint32_t First, End;
	PlatformGeTargetRange(F, Spans[0].Y, Spans[Count - 1].Y, &First, &End);
	NoteWritten(First, End);
	if (!Batched)
	{
		PlatformGeShadeSpans(F, I, Sprite, Spans, Count);
		return;
	}
	// Prepared from this primitive's setup (its level of detail is its
	// own), shaded with the kept copy.
	FGePreparedSpans P;
	PlatformGePrepareSpans(F, I, Sprite, &P);
	P.Setup = Batch->KeepSetup(F, S.Revision);
	// Blending two levels, the samples read the texture unit as bound now.
	if (F.Texture && !F.Clear && !P.Sampled && !P.Sprite)
	{
		Finish();
		PlatformGeShadeSpans(F, I, Sprite, Spans, Count);
		return;
	}
	// What the spans sample stays as it is until they are shaded.
	FGeSampledLevel* Levels[2] = {P.Sampled ? &P.Sampler.Level : nullptr, P.Sprite ? &((FGeSpriteTexels*)P.Sprite)->Source : nullptr};
	for (FGeSampledLevel* L : Levels)
	{
		if (!L)
			continue;
		if (L->Entry)
			Texture.Pin(L->Entry);
		else if (L->Format >= GE_TFMT_CLUT4)
			L->Lookup.Palette = Batch->KeepPalette(L->Lookup.Palette, Texture.PaletteGeneration());
	}
	Batch->Add(P, I, Spans, Count, First, End);
	// The workers take the queued batch as soon as they are free.
	if (!Queued->Empty())
		Advance(false);
}

void FGePixelRasteriser::NoteWritten(uint32_t First, uint32_t End)
{
	if (WrittenFirst == WrittenEnd)
	{
		WrittenFirst = First;
		WrittenEnd = End;
		return;
	}
	WrittenFirst = First < WrittenFirst ? First : WrittenFirst;
	WrittenEnd = End > WrittenEnd ? End : WrittenEnd;
}

void FGePixelRasteriser::TellTextureUnit()
{
	if (WrittenFirst == WrittenEnd)
		return;
	Texture.MemoryWritten(WrittenFirst, WrittenEnd - WrittenFirst);
	WrittenFirst = WrittenEnd = 0;
}

void FGePixelRasteriser::FlushTextures()
{
	WrittenFirst = WrittenEnd = 0;
	Texture.Flush();
}

void FGePixelRasteriser::ListStarted()
{
	Texture.ForgetDirect();
	SetupState = nullptr;
	TriangleTextureStands = false;
}

bool FGePixelRasteriser::UpdateSetup(const FGeState& S)
{
	const bool IsThrough = Through(S);
	if (&S != SetupState || S.Revision != SetupRevision || IsThrough != SetupThrough)
	{
		SetupDrawable = PlatformGeFragmentSetup(S, IsThrough, &Setup);
		SetupState = &S;
		SetupRevision = S.Revision;
		SetupThrough = IsThrough;
		TriangleTextureStands = false;
	}
	// As decoded: untextured until a primitive binds its texture.
	Setup.Texture = nullptr;
	Setup.Lod = 0.f;
	return SetupDrawable;
}

bool FGePixelRasteriser::PrepareSetup(const FGeState& S, FGeFragmentSetup* F)
{
	const bool Drawable = UpdateSetup(S);
	*F = Setup;
	return Drawable;
}

void FGePixelRasteriser::MemoryWritten(uint32_t Address, uint32_t Size)
{
	TellTextureUnit();
	Texture.MemoryWritten(Address, Size);
}

bool FGePixelRasteriser::BindTexture(const FGeState& S, const FGeFragmentSetup& F, float Lod, float TFirst, float TLast)
{
	if (F.Clear || !PlatformGeRegOn(S, GE_CMD_TME))
		return false;
	TriangleTextureStands = false;
	TellTextureUnit();
	if (PlatformGeGeneralSpans())
		return Texture.Bind(S);
	// The memory the primitive may draw into: its targets' rows within the
	// scissor.
	uint32_t First, End;
	PlatformGeTargetRange(F, F.Y0, F.Y1, &First, &End);
	uint64_t Lo, Hi;
	if (Texture.BindDirect(S, First, End, Lod, TFirst, TLast))
	{
		// The samples read memory when the primitive is shaded, after the
		// batch being shaded: the waiting primitives that draw into what
		// they read are drawn first.
		if (!Batch->Empty())
		{
			Texture.ReachOfDirect(Lod, TFirst, TLast, &Lo, &Hi);
			if (Batch->Writes(Lo, Hi))
				Finish();
		}
		return true;
	}
	// The texture's bytes are copied as it is bound: what either batch
	// draws into them is drawn first (and has been told to the unit).
	Texture.Reach(S, &Lo, &Hi);
	if (Shading->Writes(Lo, Hi) || Queued->Writes(Lo, Hi))
		WaitForWorkers();
	if (Batch->Writes(Lo, Hi))
	{
		uint64_t WrittenFirst, WrittenEnd;
		Batch->Written(&WrittenFirst, &WrittenEnd);
		Finish();
		Texture.MemoryWritten((uint32_t)WrittenFirst, (uint32_t)(WrittenEnd - WrittenFirst));
	}
	return Texture.Bind(S);
}

void FGePixelRasteriser::DrawTriangle(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C)
{
	// The decoded setup itself, not a copy: the triangle sets its texture
	// and level of detail on it, and the next primitive's UpdateSetup puts
	// them back.
	if (!UpdateSetup(S))
		return;
	FGeFragmentSetup& F = Setup;
	const FGeScreenVertex* V[3] = {&A, &B, &C};
	int64_t Fx[3], Fy[3];
	for (int i = 0; i < 3; i++)
		Fx[i] = Fixed(V[i]->X), Fy[i] = Fixed(V[i]->Y);
	int64_t Area = (Fx[1] - Fx[0]) * (Fy[2] - Fy[0]) - (Fx[2] - Fx[0]) * (Fy[1] - Fy[0]);
	if (Area == 0)
		return;
	if (Area < 0)
	{
		const FGeScreenVertex* T = V[1];
		V[1] = V[2], V[2] = T;
		int64_t Tx = Fx[1], Ty = Fy[1];
		Fx[1] = Fx[2], Fy[1] = Fy[2], Fx[2] = Tx, Fy[2] = Ty;
		Area = -Area;
	}
	int64_t MinX = Fx[0], MaxX = Fx[0], MinY = Fy[0], MaxY = Fy[0];
	for (int i = 1; i < 3; i++)
	{
		MinX = Fx[i] < MinX ? Fx[i] : MinX, MaxX = Fx[i] > MaxX ? Fx[i] : MaxX;
		MinY = Fy[i] < MinY ? Fy[i] : MinY, MaxY = Fy[i] > MaxY ? Fy[i] : MaxY;
	}
	int64_t X0 = CeilDiv(MinX - 8, 16), X1 = FloorDiv(MaxX - 8, 16);
	int64_t Y0 = CeilDiv(MinY - 8, 16), Y1 = FloorDiv(MaxY - 8, 16);
	X0 = X0 < F.X0 ? F.X0 : X0, X1 = X1 > F.X1 ? F.X1 : X1;
	Y0 = Y0 < F.Y0 ? F.Y0 : Y0, Y1 = Y1 > F.Y1 ? F.Y1 : Y1;
	if (X0 > X1 || Y0 > Y1)
		return;

	FGeInterpolants I;
	I.OriginX = (int)X0;
	I.OriginY = (int)Y0;
	float Px[3], Py[3];
	FPlaneValues Values[3];
	for (int i = 0; i < 3; i++)
	{
		Px[i] = (float)Fx[i] / 16.f - ((float)X0 + 0.5f);
		Py[i] = (float)Fy[i] / 16.f - ((float)Y0 + 0.5f);
		Values[i] = PlaneValues(*V[i], InverseW(*V[i]));
	}
	const float InvDet = 256.f / (float)Area;
	// The texture's planes are kept only when the triangle is textured.
	FGePlane TexS, TexT, TexQ;
	FGePlane* const Planes[4 * PLANE_VECTORS] = {&I.Z, &TexS, &TexT, &TexQ, &I.Colour[0], &I.Colour[1], &I.Colour[2], &I.Colour[3], &I.Secondary[0], &I.Secondary[1], &I.Secondary[2], &I.Fog};
	SolvePlanes(Px, Py, InvDet, Values, Planes);
	ConstantPlane(&I.S, 0.f);
	ConstantPlane(&I.T, 0.f);
	ConstantPlane(&I.Q, 1.f);
	I.HasSecondary = false;
	for (int c = 0; c < 3; c++)
		I.HasSecondary |= V[0]->Secondary[c] != 0.f || V[1]->Secondary[c] != 0.f || V[2]->Secondary[c] != 0.f;
	const bool Batched = StartBatched(F);
	if (TriangleTextureStands && Batch->Writes(StandingLo, StandingHi))
		Finish();
	const bool Textured = TriangleTextureStands || BindTexture(S, F);
	// A triangle reads every row of its texture: a binding straight from
	// memory stands for the next triangle of the same setup.
	if (!TriangleTextureStands && Textured && Texture.BoundDirect())
		Texture.Reach(S, &StandingLo, &StandingHi);
	TriangleTextureStands = Textured && Texture.BoundDirect();
	if (Textured)
	{
		I.S = TexS, I.T = TexT, I.Q = TexQ;
		// The texel steps at the centre of the triangle.
		const float Cx = (Px[0] + Px[1] + Px[2]) / 3.f, Cy = (Py[0] + Py[1] + Py[2]) / 3.f;
		const float Sc = I.S.C + I.S.Dx * Cx + I.S.Dy * Cy;
		const float Tc = I.T.C + I.T.Dx * Cx + I.T.Dy * Cy;
		const float Qc = I.Q.C + I.Q.Dx * Cx + I.Q.Dy * Cy;
		float Step = 0.f;
		if (Qc != 0.f)
		{
			const float Q2 = Qc * Qc, Tw = TextureSize(S, 0), Th = TextureSize(S, 8);
			const float Dudx = (I.S.Dx * Qc - Sc * I.Q.Dx) / Q2 * Tw, Dvdx = (I.T.Dx * Qc - Tc * I.Q.Dx) / Q2 * Th;
			const float Dudy = (I.S.Dy * Qc - Sc * I.Q.Dy) / Q2 * Tw, Dvdy = (I.T.Dy * Qc - Tc * I.Q.Dy) / Q2 * Th;
			const float Lx = sqrtf(Dudx * Dudx + Dvdx * Dvdx), Ly = sqrtf(Dudy * Dudy + Dvdy * Dvdy);
			Step = Lx > Ly ? Lx : Ly;
		}
		F.Texture = &Texture;
		F.Lod = PlatformGeLevelOfDetail(S, Step, (V[0]->W + V[1]->W + V[2]->W) / 3.f);
	}

	const FEdge E[3] = {MakeEdge(Fx[0], Fy[0], Fx[1], Fy[1]), MakeEdge(Fx[1], Fy[1], Fx[2], Fy[2]), MakeEdge(Fx[2], Fy[2], Fx[0], Fy[0])};
	// The scissor keeps the rows within 1024.
	FGeSpan Spans[1024];
	int Count = 0;
	for (int64_t Y = Y0; Y <= Y1; Y++)
	{
		int64_t Lo = X0, Hi = X1;
		for (int e = 0; e < 3 && Lo <= Hi; e++)
			ClipRow(E[e], Y, &Lo, &Hi);
		if (Lo <= Hi)
			Spans[Count++] = {(int)Y, (int)Lo, (int)Hi};
	}
	if (Count > 0)
		Shade(S, F, I, nullptr, Spans, Count, Batched);
}

void FGePixelRasteriser::DrawSprite(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B)
{
	FGeFragmentSetup F;
	if (!PrepareSetup(S, &F))
		return;
	const int64_t Ax = Fixed(A.X), Ay = Fixed(A.Y), Bx = Fixed(B.X), By = Fixed(B.Y);
	const int64_t MinX = Ax < Bx ? Ax : Bx, MaxX = Ax < Bx ? Bx : Ax;
	const int64_t MinY = Ay < By ? Ay : By, MaxY = Ay < By ? By : Ay;
	int64_t X0 = CeilDiv(MinX - 8, 16), X1 = CeilDiv(MaxX - 8, 16) - 1;
	int64_t Y0 = CeilDiv(MinY - 8, 16), Y1 = CeilDiv(MaxY - 8, 16) - 1;
	X0 = X0 < F.X0 ? F.X0 : X0, X1 = X1 > F.X1 ? F.X1 : X1;
	Y0 = Y0 < F.Y0 ? F.Y0 : Y0, Y1 = Y1 > F.Y1 ? F.Y1 : Y1;
	if (X0 > X1 || Y0 > Y1)
		return;
	FGeInterpolants I;
	ConstantInterpolants(B, (int)X0, (int)Y0, &I);
	const float Cx = (float)X0 + 0.5f, Cy = (float)Y0 + 0.5f;
	const float Dx = (float)(Bx - Ax) / 16.f, Dy = (float)(By - Ay) / 16.f;
	FGeInterpolants Textured = I;
	Textured.S.Dx = Dx != 0.f ? (B.U - A.U) / Dx : 0.f;
	Textured.S.C = A.U + Textured.S.Dx * (Cx - A.X);
	Textured.T.Dy = Dy != 0.f ? (B.V - A.V) / Dy : 0.f;
	Textured.T.C = A.V + Textured.T.Dy * (Cy - A.Y);
	ConstantPlane(&Textured.Q, 1.f);
	// The texture rows the sprite reads lie between its first and last
	// rows' T (T does not change along a row).
	const float T0 = Textured.T.C + Textured.T.Dx * 0.f + Textured.T.Dy * 0.f;
	const float T1 = Textured.T.C + Textured.T.Dx * 0.f + Textured.T.Dy * (float)(Y1 - Y0);
	const float Su = fabsf(Textured.S.Dx) * TextureSize(S, 0), Sv = fabsf(Textured.T.Dy) * TextureSize(S, 8);
	const float Lod = PlatformGeLevelOfDetail(S, Su > Sv ? Su : Sv, B.W);
	const bool Batched = StartBatched(F);
	const FGeSpriteTexels* Sprite = nullptr;
	if (BindTexture(S, F, Lod, T0 < T1 ? T0 : T1, T0 < T1 ? T1 : T0))
	{
		I = Textured;
		F.Texture = &Texture;
		F.Lod = Lod;
		// Every row starts at the same S (the span's start in the plane:
		// S does not change down the sprite).
		FGeSpriteTexels* Columns = Batched ? Batch->NewSprite() : SpriteTexels.get();
		if (Texture.PrepareSprite(I.S.C + I.S.Dx * 0.f + I.S.Dy * 0.f, I.S.Dx, F.Lod, (int)(X1 - X0 + 1), Columns))
			Sprite = Columns;
	}
	FGeSpan Spans[1024];
	for (int64_t Y = Y0; Y <= Y1; Y++)
		Spans[Y - Y0] = {(int)Y, (int)X0, (int)X1};
	Shade(S, F, I, Sprite, Spans, (int)(Y1 - Y0 + 1), Batched);
}

bool FGePixelRasteriser::PixelSetup(const FGeState& S, FGeFragmentSetup* F)
{
	if (!PrepareSetup(S, F))
		return false;
	// Points and lines are drawn at once.
	Finish();
	if (BindTexture(S, *F))
		F->Texture = &Texture;
	return true;
}

void FGePixelRasteriser::DrawPixel(const FGeState& S, FGeFragmentSetup& F, const FGeScreenVertex& V)
{
	// Anything outside the 1024 x 1024 reach of the scissor (or NaN) is
	// not drawn.
	if (!(V.X >= 0.f && V.X < 1024.f && V.Y >= 0.f && V.Y < 1024.f))
		return;
	const int X = (int)V.X, Y = (int)V.Y;
	if (X < F.X0 || X > F.X1 || Y < F.Y0 || Y > F.Y1)
		return;
	FGeInterpolants I;
	ConstantInterpolants(V, X, Y, &I);
	if (F.Texture)
		F.Lod = PlatformGeLevelOfDetail(S, 0.f, V.W);
	const FGeSpan Span = {Y, X, X};
	PlatformGeShadeSpans(F, I, nullptr, &Span, 1);
	uint32_t First, End;
	PlatformGeTargetRange(F, Y, Y, &First, &End);
	NoteWritten(First, End);
}

void FGePixelRasteriser::DrawPoint(const FGeState& S, const FGeScreenVertex& A)
{
	FGeFragmentSetup F;
	if (PixelSetup(S, &F))
		DrawPixel(S, F, A);
}

void FGePixelRasteriser::DrawLine(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B)
{
	const float Dx = B.X - A.X, Dy = B.Y - A.Y;
	const float Length = fabsf(Dx) > fabsf(Dy) ? fabsf(Dx) : fabsf(Dy);
	// Lines longer than the 4096-pixel space are cut there.
	const int Steps = Length < 4096.f ? (int)ceilf(Length) : 4096;
	FGeFragmentSetup F;
	if (Steps == 0 || !PixelSetup(S, &F))
		return;
	for (int i = 0; i < Steps; i++)
	{
		const float T = (float)i / (float)Steps;
		FGeScreenVertex P;
		// Multiplied before the division, so that a whole-pixel step stays
		// whole and no pixel of a straight line is skipped.
		P.X = A.X + Dx * (float)i / (float)Steps;
		P.Y = A.Y + Dy * (float)i / (float)Steps;
		P.Z = A.Z + (B.Z - A.Z) * T;
		P.U = A.U + (B.U - A.U) * T;
		P.V = A.V + (B.V - A.V) * T;
		P.Q = A.Q + (B.Q - A.Q) * T;
		for (int c = 0; c < 4; c++)
			P.Colour[c] = A.Colour[c] + (B.Colour[c] - A.Colour[c]) * T;
		for (int c = 0; c < 3; c++)
			P.Secondary[c] = A.Secondary[c] + (B.Secondary[c] - A.Secondary[c]) * T;
		P.Fog = A.Fog + (B.Fog - A.Fog) * T;
		P.W = A.W + (B.W - A.W) * T;
		DrawPixel(S, F, P);
	}
}
