#include "platform/graphics/GePixelRasteriser.h"

#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeMemory.h"
#include "platform/graphics/GeTextureFormats.h"
#include "platform/graphics/GeTriangleSetup.h"
#include "platform/graphics/GeTriangleSetup.inc"
#include "platform/graphics/GeWorkers.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
	bool Through(const FGeState& S)
	{
		return (S.Regs[GE_CMD_VTYPE] >> 23) & 1;
	}

	// Every value constant at V's; the texture coordinates as they are.
	void ConstantInterpolants(const FGeScreenVertex& V, int X, int Y, FGeInterpolants* I)
	{
		I->OriginX = X;
		I->OriginY = Y;
		PlatformGeConstantPlane(&I->S, V.U);
		PlatformGeConstantPlane(&I->T, V.V);
		PlatformGeConstantPlane(&I->Q, V.Q);
		PlatformGeConstantPlane(&I->Z, V.Z);
		for (int i = 0; i < 4; i++)
			PlatformGeConstantPlane(&I->Colour[i], V.Colour[i]);
		for (int i = 0; i < 3; i++)
			PlatformGeConstantPlane(&I->Secondary[i], V.Secondary[i]);
		PlatformGeConstantPlane(&I->Fog, V.Fog);
		I->HasSecondary = V.Secondary[0] != 0.f || V.Secondary[1] != 0.f || V.Secondary[2] != 0.f;
	}
} // namespace

FGePixelRasteriser::FGePixelRasteriser() : Batch(std::make_unique<FGeTileBatch>()),
										   Prepared(std::make_unique<FGePreparedSpans>())
{
	memset(Prepared.get(), 0, sizeof(FGePreparedSpans));
	Texture.SetChanging(&EntryChanging, this);
}

FGePixelRasteriser::~FGePixelRasteriser() = default;

void FGePixelRasteriser::EntryChanging(void* Rasteriser)
{
	((FGePixelRasteriser*)Rasteriser)->Finish();
}

void FGePixelRasteriser::Finish()
{
	PreparedStands = false;
	WaitForWorkers();
	Batch->Flush();
	BatchAfterAll = false;
	Texture.UnpinAll();
}

bool FGePixelRasteriser::OutWrites(uint64_t Lo, uint64_t Hi) const
{
	for (int k = 0; k < OutCount; k++)
		if (Out[(OutFirst + k) % OUT]->Writes(Lo, Hi))
			return true;
	return false;
}

bool FGePixelRasteriser::TakeBack(bool Block)
{
	std::unique_ptr<FGeTileBatch>& Oldest = Out[OutFirst];
	if (!Block && !Oldest->Shaded())
		return false;
	Oldest->Wait();
	Spare.push_back(std::move(Oldest));
	OutFirst = OutFirst + 1 < OUT ? OutFirst + 1 : 0;
	OutCount--;
	return true;
}

void FGePixelRasteriser::WaitForWorkers()
{
	while (OutCount > 0)
		TakeBack(true);
}

void FGePixelRasteriser::StartShading()
{
	// Those the workers are through give back the records they shade
	// from.
	while (OutCount > 0 && TakeBack(false))
		;
	if (OutCount == OUT)
		TakeBack(true);
	PreparedStands = false;
	// Band by band only behind a batch of the same target: another
	// target's bands are other rows (or the same memory in other rows).
	const FGeTileBatch* Newest = OutCount > 0 ? Out[(OutFirst + OutCount - 1) % OUT].get() : nullptr;
	Batch->Start(BatchAfterAll || (Newest && !Newest->SameTarget(*Batch)));
	Out[(OutFirst + OutCount) % OUT] = std::move(Batch);
	OutCount++;
	StandingClearOfOut = false;
	if (Spare.empty())
		Batch = std::make_unique<FGeTileBatch>();
	else
	{
		Batch = std::move(Spare.back());
		Spare.pop_back();
	}
	BatchAfterAll = false;
}

void FGePixelRasteriser::MemoryRead(uint32_t Address, uint32_t Size)
{
	const uint64_t First = Address & GE_ADDRESS_MASK;
	if (Batch->Writes(First, First + Size) || OutWrites(First, First + Size))
		Finish();
}

[[gnu::always_inline]] inline bool FGePixelRasteriser::Batchable(const FGeFragmentSetup& F)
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
	return Batched;
}

[[gnu::always_inline]] inline bool FGePixelRasteriser::StartBatched(const FGeFragmentSetup& F, bool CanBatch)
{
	if (!CanBatch)
		Finish();
	else if (!Batch->SameTarget(F) || Batch->Full())
		StartShading();
	return CanBatch;
}

bool FGePixelRasteriser::Shade(const FGeState& S, const FGeFragmentSetup& F, const FGeInterpolants& I, const FGeSpriteTexels* Sprite, const FGeSpan* Spans, int Count, int FirstRow, int LastRow, bool Batched, FGeSetupHold* Hold, bool Plain)
{
	uint32_t First, End;
	PlatformGeTargetRange(F, FirstRow, LastRow, &First, &End);
	NoteWritten(First, End);
	PreparedStands = false;
	if (!Batched)
	{
		PlatformGeShadeSpans(F, I, Sprite, Spans, Count);
		return false;
	}
	// Prepared from this primitive's setup (its level of detail is its
	// own), shaded with the kept copy; prepared over the last one's, whose
	// bytes the batch compares with it (a cleared copy would take longer
	// to clear than to compare).
	FGePreparedSpans& P = *Prepared;
	PlatformGePrepareSpans(F, I, Sprite, &P);
	P.Setup = Batch->KeepSetup(F, S.Revision);
	// Blending two levels, the samples read the texture unit as bound now.
	if (F.Texture && !F.Clear && !P.Sampled && !P.Sprite)
	{
		Finish();
		PlatformGeShadeSpans(F, I, Sprite, Spans, Count);
		return false;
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
	Batch->Add(P, I, Spans, Count, FirstRow, LastRow, First, End, Hold, Plain);
	return true;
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
	PreparedStands = false;
	WrittenFirst = WrittenEnd = 0;
	Texture.Flush();
}

void FGePixelRasteriser::ListStarted()
{
	Texture.ForgetDirect();
	PreparedStands = false;
	SetupState = nullptr;
	TriangleTextureStands = false;
}

bool FGePixelRasteriser::UpdateSetup(const FGeState& S, const FGeFragmentSetup* Decoded, bool Drawable)
{
	const bool IsThrough = Through(S);
	if (&S != SetupState || S.Revision != SetupRevision || IsThrough != SetupThrough)
	{
		if (Decoded)
			Setup = *Decoded, SetupDrawable = Drawable;
		else
			SetupDrawable = PlatformGeFragmentSetup(S, IsThrough, &Setup);
		SetupState = &S;
		SetupRevision = S.Revision;
		SetupThrough = IsThrough;
		TriangleTextureStands = false;
		PreparedStands = false;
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
	PreparedStands = false;
	TellTextureUnit();
	Texture.MemoryWritten(Address, Size);
}

bool FGePixelRasteriser::BindTexture(const FGeState& S, const FGeFragmentSetup& F, float Lod, float TFirst, float TLast)
{
	if (F.Clear || !PlatformGeRegOn(S, GE_CMD_TME))
		return false;
	TriangleTextureStands = false;
	PreparedStands = false;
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
		// Those that wait for the workers draw into it: the batch is shaded
		// once they are through.
		if (!Batch->Empty() || (OutCount > 0 && !BatchAfterAll))
		{
			Texture.ReachOfDirect(Lod, TFirst, TLast, &Lo, &Hi);
			if (Batch->Writes(Lo, Hi))
				Finish();
			else if (OutWrites(Lo, Hi))
				BatchAfterAll = true;
		}
		return true;
	}
	// The texture's bytes are copied as it is bound: what either batch
	// draws into them is drawn first (and has been told to the unit).
	Texture.Reach(S, &Lo, &Hi);
	if (OutWrites(Lo, Hi))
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
	if (!UpdateSetup(S))
		return;
	FGeSpan Spans[GE_MAX_SPANS];
	FGeTriangleSetup T;
	SetUpTriangle(S, Setup, A, B, C, Spans, &T);
	DrawSetUp(S, T, Batchable(Setup), nullptr);
}

void FGePixelRasteriser::DrawSetUpTriangles(const FGeState& S, const FGeSetUpTriangles& Run)
{
	if (!UpdateSetup(S, Run.Fragments, Run.Drawable))
		return;
	// The targets stay for the draw.
	const bool CanBatch = Batchable(Setup);
	// The records further on, which another core wrote, on their way.
	constexpr int AHEAD = 8;
	const char* Ahead = (const char*)Run.Setups + offsetof(FGeTriangleSetup, Reaches);
	for (int t = 0; t < Run.Count && t < AHEAD; t++)
		__builtin_prefetch(Ahead + t * sizeof(FGeTriangleSetup));
	for (int t = 0; t < Run.Count; t++)
	{
		if (t + AHEAD < Run.Count)
			__builtin_prefetch(Ahead + (t + AHEAD) * sizeof(FGeTriangleSetup));
		// As decoded for each triangle (UpdateSetup's).
		Setup.Texture = nullptr;
		Setup.Lod = 0.f;
		DrawSetUp(S, Run.Setups[t], CanBatch, Run.Hold);
	}
}

[[gnu::always_inline]] inline void FGePixelRasteriser::DrawSetUp(const FGeState& S, const FGeTriangleSetup& T, bool CanBatch, FGeSetupHold* Hold)
{
	if (!T.Reaches)
		return;
	// The decoded setup itself, not a copy: the triangle sets its texture
	// and level of detail on it, and the next primitive's UpdateSetup puts
	// them back.
	FGeFragmentSetup& F = Setup;
	const bool Batched = StartBatched(F, CanBatch);
	if (TriangleTextureStands)
	{
		if (Batch->Writes(StandingLo, StandingHi))
			Finish();
		else if (!BatchAfterAll && OutCount > 0 && !StandingClearOfOut)
		{
			if (OutWrites(StandingLo, StandingHi))
				BatchAfterAll = true;
			else
				StandingClearOfOut = true;
		}
	}
	const bool Textured = TriangleTextureStands || BindTexture(S, F);
	// A triangle reads every row of its texture: a binding straight from
	// memory stands for the next triangle of the same setup.
	if (!TriangleTextureStands && Textured && Texture.BoundDirect())
	{
		Texture.Reach(S, &StandingLo, &StandingHi);
		StandingClearOfOut = false;
	}
	TriangleTextureStands = Textured && Texture.BoundDirect();
	if (T.SpanCount == 0)
		return;
	if (Textured)
	{
		F.Texture = &Texture;
		F.Lod = T.Lod;
	}
	const uint32_t Lod = Textured ? std::bit_cast<uint32_t>(T.Lod) : 0u;
	// The triangles of a draw mostly prepare what the one before did: the
	// batch takes the last prepared spans again (the same routine, sampler
	// and kept setup) without their being prepared and compared.
	if (Batched && PreparedStands && Textured == PreparedTextured && Lod == PreparedLod && T.I.HasSecondary == PreparedSecondary)
	{
		uint32_t First, End;
		PlatformGeTargetRange(F, T.FirstRow, T.LastRow, &First, &End);
		NoteWritten(First, End);
		Batch->Add(*Prepared, T.I, T.Spans, T.SpanCount, T.FirstRow, T.LastRow, First, End, Hold, !Textured, true);
		return;
	}
	// Batched untextured, the batch holds the texture's planes constant
	// itself (the routine's choice reads none of them).
	if (Textured || Batched)
	{
		if (Shade(S, F, T.I, nullptr, T.Spans, T.SpanCount, T.FirstRow, T.LastRow, Batched, Hold, !Textured) && !F.Fog)
		{
			PreparedStands = true;
			PreparedTextured = Textured;
			PreparedLod = Lod;
			PreparedSecondary = T.I.HasSecondary;
		}
		return;
	}
	FGeInterpolants I = T.I;
	PlatformGeUntexturedPlanes(&I);
	Shade(S, F, I, nullptr, T.Spans, T.SpanCount, T.FirstRow, T.LastRow, Batched);
}

void FGePixelRasteriser::DrawSprite(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B)
{
	FGeFragmentSetup F;
	if (!PrepareSetup(S, &F))
		return;
	const int64_t Ax = PlatformGeFixed(A.X), Ay = PlatformGeFixed(A.Y), Bx = PlatformGeFixed(B.X), By = PlatformGeFixed(B.Y);
	const int64_t MinX = Ax < Bx ? Ax : Bx, MaxX = Ax < Bx ? Bx : Ax;
	const int64_t MinY = Ay < By ? Ay : By, MaxY = Ay < By ? By : Ay;
	int64_t X0 = PlatformGeCeilDiv(MinX - 8, 16), X1 = PlatformGeCeilDiv(MaxX - 8, 16) - 1;
	int64_t Y0 = PlatformGeCeilDiv(MinY - 8, 16), Y1 = PlatformGeCeilDiv(MaxY - 8, 16) - 1;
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
	PlatformGeConstantPlane(&Textured.Q, 1.f);
	// The texture rows the sprite reads lie between its first and last
	// rows' T (T does not change along a row).
	const float T0 = Textured.T.C + Textured.T.Dx * 0.f + Textured.T.Dy * 0.f;
	const float T1 = Textured.T.C + Textured.T.Dx * 0.f + Textured.T.Dy * (float)(Y1 - Y0);
	const float Su = fabsf(Textured.S.Dx) * TextureSize(S, 0), Sv = fabsf(Textured.T.Dy) * TextureSize(S, 8);
	const float Lod = LevelOfDetail(S, Su > Sv ? Su : Sv, B.W);
	const bool Batched = StartBatched(F, Batchable(F));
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
	FGeSpan Spans[GE_MAX_SPANS];
	for (int64_t Y = Y0; Y <= Y1; Y++)
		Spans[Y - Y0] = {(int)Y, (int)X0, (int)X1};
	Shade(S, F, I, Sprite, Spans, (int)(Y1 - Y0 + 1), (int)Y0, (int)Y1, Batched);
}

bool FGePixelRasteriser::PixelSetup(const FGeState& S, FGeFragmentSetup* F, bool* Batched)
{
	if (!PrepareSetup(S, F))
		return false;
	// Points and lines join the batch a pixel at a time. None of their
	// pixels samples what another draws: a texture read where it lies
	// keeps out of the rows the primitive may draw into (BindDirect), and
	// one copied is copied as it is bound.
	*Batched = StartBatched(*F, Batchable(*F));
	if (BindTexture(S, *F))
		F->Texture = &Texture;
	return true;
}

void FGePixelRasteriser::DrawPixel(const FGeState& S, FGeFragmentSetup& F, const FGeScreenVertex& V, bool Batched)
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
		F.Lod = LevelOfDetail(S, 0.f, V.W);
	const FGeSpan Span = {Y, X, X};
	Shade(S, F, I, nullptr, &Span, 1, Y, Y, Batched);
}

void FGePixelRasteriser::DrawPoint(const FGeState& S, const FGeScreenVertex& A)
{
	FGeFragmentSetup F;
	bool Batched;
	if (PixelSetup(S, &F, &Batched))
		DrawPixel(S, F, A, Batched);
}

void FGePixelRasteriser::DrawLine(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B)
{
	const float Dx = B.X - A.X, Dy = B.Y - A.Y;
	const float Length = fabsf(Dx) > fabsf(Dy) ? fabsf(Dx) : fabsf(Dy);
	// Lines longer than the 4096-pixel space are cut there.
	const int Steps = Length < 4096.f ? (int)ceilf(Length) : 4096;
	FGeFragmentSetup F;
	bool Batched;
	if (Steps == 0 || !PixelSetup(S, &F, &Batched))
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
		DrawPixel(S, F, P, Batched);
	}
}
