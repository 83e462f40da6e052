#include "platform/graphics/GeDrawBatch.h"

#include "platform/MemoryMap.h"
#include "platform/graphics/GeClip.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GePixels.h"
#include "platform/graphics/GeTriangleSetup.h"
#include "platform/graphics/GeWorkers.h"

#include <cstdint>
#include <cstring>

namespace
{
	// A batch is handed to the workers once it holds this many draws or
	// vertices.
	constexpr size_t FULL_DRAWS = 32;
	constexpr uint32_t FULL_VERTICES = 1024;

	// Spans taken for writing ahead of the set-up: about a triangle's.
	constexpr size_t SPANS_AHEAD = 8;

	// What a draw with the state's registers may draw into, at most: from
	// the start of its colour and depth targets to the end of their last
	// rows within the scissor (28-bit addresses).
	void DrawReach(const FGeState& S, uint64_t* Lo, uint64_t* Hi)
	{
		const uint32_t Sc2 = S.Regs[GE_CMD_SCISSOR2];
		const uint64_t X1 = Sc2 & 0x3FF, Y1 = (Sc2 >> 10) & 0x3FF;
		const uint64_t ColourAt = EDRAM_BASE + (S.Regs[GE_CMD_FBP] & 0x1FFFF0u), DepthAt = EDRAM_BASE + (S.Regs[GE_CMD_ZBP] & 0x1FFFF0u);
		const uint64_t ColourEnd = ColourAt + (Y1 * (S.Regs[GE_CMD_FBW] & 0x7FCu) + X1 + 1) * GePixelBytes(S.Regs[GE_CMD_PSM] & 3);
		const uint64_t DepthEnd = DepthAt + (Y1 * (S.Regs[GE_CMD_ZBW] & 0x7FCu) + X1 + 1) * 2;
		*Lo = ColourAt < DepthAt ? ColourAt : DepthAt;
		*Hi = ColourEnd > DepthEnd ? ColourEnd : DepthEnd;
	}
} // namespace

void PlatformGeDecodeSource(const FGeVertexFormat& F, const FGeDrawSource& Source, const float* MorphWeights, FGeVertex* Out)
{
	if (Source.Run)
	{
		PlatformGeDecodeVertices(F, Source.Run, Source.Count, MorphWeights, Out);
		return;
	}
	for (uint32_t i = 0; i < Source.Count; i++)
		PlatformGeDecodeVertex(F, Source.Pointers[i], MorphWeights, &Out[i]);
}

void PlatformGeDrawVertices(FGeRasteriser* R, const FGeState& S, const FGeVertexFormat& F, const FGeVertex* V, uint32_t Count, uint32_t Primitive, const uint32_t* Indices, uint32_t IndexCount, FGeDrawScratch* X, FGeDrawCounts* Counts)
{
	X->Screen.resize(Count);
	if (F.Through)
	{
		for (uint32_t i = 0; i < Count; i++)
			PlatformGeThroughVertex(S, F, V[i], &X->Screen[i]);
		PlatformGeDrawThrough(R, S, Primitive, X->Screen.data(), Indices, IndexCount, Counts);
		return;
	}
	X->Clip.resize((size_t)Count * 4);
	X->Codes.resize(Count);
	FGeDrawRecord Record;
	PlatformGeDrawRecord(S, &Record);
	PlatformGeTransformBatch(S, Record, F, V, Count, X->Clip.data(), X->Codes.data(), X->Screen.data());
	const FGeTransformedVertices Transformed = {X->Clip.data(), X->Codes.data(), X->Screen.data()};
	PlatformGeDrawTransformed(R, S, Primitive, Transformed, Indices, IndexCount, Counts);
}

// One draw's primitives as the assembly hands them over, to be handed on
// in that order.
struct FGeDrawBatch::FKept : public FGeRasteriser
{
	enum EKind : uint8_t
	{
		POINT,
		LINE,
		TRIANGLE,
		SPRITE
	};
	std::vector<EKind> Kinds;
	// One, two, three or two for each (none for a set-up triangle).
	std::vector<FGeScreenVertex> Vertices;
	FGeDrawCounts Counts;
	// With SetUp, each triangle's set-up, in order (the first SetupsUsed
	// of Setups, which keeps its records from draw to draw: a new one
	// would be filled with zeros first), its spans one after another in
	// Spans (SpansUsed of SpansHeld), made with the draw's fragment setup,
	// decoded at its first triangle.
	bool SetUp = false, Decoded = false, Drawable = false;
	FGeFragmentSetup Fragments;
	std::vector<FGeTriangleSetup> Setups;
	size_t SetupsUsed = 0;
	std::unique_ptr<FGeSpan[]> Spans;
	size_t SpansUsed = 0, SpansHeld = 0;
	// The batch holds the record from Start until it has handed it on, the
	// tile batches that shade from it until they are through.
	FGeSetupHold Hold;

	void Clear(bool WithSetUp)
	{
		Kinds.clear();
		Vertices.clear();
		Counts = {};
		SetUp = WithSetUp;
		Decoded = false;
		SetupsUsed = 0;
		SpansUsed = 0;
	}

	void SetUpTriangle(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C)
	{
		if (!Decoded)
		{
			Drawable = PlatformGeFragmentSetup(S, (S.Regs[GE_CMD_VTYPE] >> 23) & 1, &Fragments);
			Decoded = true;
		}
		if (Drawable && SpansHeld - SpansUsed < (size_t)GE_MAX_SPANS)
		{
			const size_t Held = SpansHeld * 2 > SpansUsed + GE_MAX_SPANS ? SpansHeld * 2 : SpansUsed + GE_MAX_SPANS;
			std::unique_ptr<FGeSpan[]> More(new FGeSpan[Held]);
			if (SpansUsed)
				memcpy(More.get(), Spans.get(), SpansUsed * sizeof(FGeSpan));
			// The set-ups so far point at their spans' new places.
			for (size_t t = 0; t < SetupsUsed; t++)
				if (Setups[t].Spans)
					Setups[t].Spans = More.get() + (Setups[t].Spans - Spans.get());
			Spans = std::move(More);
			SpansHeld = Held;
		}
		if (SetupsUsed == Setups.size())
			Setups.emplace_back();
		FGeTriangleSetup& T = Setups[SetupsUsed++];
		// The record and spans come from the pool, last read by the thread
		// that ran the lists or the tiles: the next triangle's lines are
		// taken for writing now, while this one is set up, instead of each
		// store waiting for its line.
		if (SetupsUsed < Setups.size())
			PlatformGePrefetchForWrite(&Setups[SetupsUsed], sizeof(FGeTriangleSetup));
		if (Drawable)
			PlatformGePrefetchForWrite(Spans.get() + SpansUsed + SPANS_AHEAD, SPANS_AHEAD * sizeof(FGeSpan));
		T.Reaches = false;
		T.SpanCount = 0;
		T.Spans = nullptr;
		if (!Drawable)
			return;
		PlatformGeSetUpTriangle(S, Fragments, A, B, C, Spans.get() + SpansUsed, &T);
		SpansUsed += T.SpanCount;
	}

	void DrawPoint(const FGeState&, const FGeScreenVertex& A) override
	{
		Kinds.push_back(POINT);
		Vertices.push_back(A);
	}
	void DrawLine(const FGeState&, const FGeScreenVertex& A, const FGeScreenVertex& B) override
	{
		Kinds.push_back(LINE);
		Vertices.push_back(A);
		Vertices.push_back(B);
	}
	void DrawTriangle(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C) override
	{
		Kinds.push_back(TRIANGLE);
		if (SetUp)
		{
			SetUpTriangle(S, A, B, C);
			return;
		}
		Vertices.push_back(A);
		Vertices.push_back(B);
		Vertices.push_back(C);
	}
	void DrawSprite(const FGeState&, const FGeScreenVertex& A, const FGeScreenVertex& B) override
	{
		Kinds.push_back(SPRITE);
		Vertices.push_back(A);
		Vertices.push_back(B);
	}

	void HandOn(FGeRasteriser* R, const FGeState& S)
	{
		const FGeScreenVertex* V = Vertices.data();
		const FGeTriangleSetup* T = Setups.data();
		for (size_t k = 0; k < Kinds.size(); k++)
		{
			switch (Kinds[k])
			{
			case POINT:
				R->DrawPoint(S, V[0]);
				V += 1;
				break;
			case LINE:
				R->DrawLine(S, V[0], V[1]);
				V += 2;
				break;
			case TRIANGLE:
				if (SetUp)
				{
					// The triangles in a row as one run.
					size_t Run = 1;
					while (k + Run < Kinds.size() && Kinds[k + Run] == TRIANGLE)
						Run++;
					const FGeSetUpTriangles Triangles = {T, (int)Run, &Fragments, Drawable, &Hold};
					R->DrawSetUpTriangles(S, Triangles);
					T += Run;
					k += Run - 1;
				}
				else
				{
					R->DrawTriangle(S, V[0], V[1], V[2]);
					V += 3;
				}
				break;
			case SPRITE:
				R->DrawSprite(S, V[0], V[1]);
				V += 2;
				break;
			}
		}
	}
};

FGeDrawBatch::FGeDrawBatch()
{
	Draws.reserve(FULL_DRAWS);
}

FGeDrawBatch::~FGeDrawBatch() = default;

bool FGeDrawBatch::Full() const
{
	return Draws.size() >= FULL_DRAWS || Vertices >= FULL_VERTICES;
}

bool FGeDrawBatch::Holds(const FGeState* State) const
{
	for (size_t i = 0; i < StatesUsed; i++)
		if (States[i].get() == State)
			return true;
	return false;
}

void FGeDrawBatch::Add(const FGeState& S, const FGeVertexFormat& F, uint32_t Primitive, const FGeDrawSource& Source)
{
	const bool Same = StatesUsed > 0 ? States[StatesUsed - 1]->Revision == S.Revision : Carried && States[0]->Revision == S.Revision;
	if (!Same || StatesUsed == 0)
	{
		if (StatesUsed == States.size())
			States.push_back(std::make_unique<FGeState>());
		// The carried state takes the copy at the same place.
		*States[StatesUsed++] = S;
		uint64_t Lo, Hi;
		DrawReach(S, &Lo, &Hi);
		ReachLo = Draws.empty() || Lo < ReachLo ? Lo : ReachLo;
		ReachHi = Draws.empty() || Hi > ReachHi ? Hi : ReachHi;
	}
	Carried = false;
	FDraw D;
	D.State = (uint32_t)(StatesUsed - 1);
	D.Primitive = Primitive;
	D.Format = F;
	D.Run = Source.Run;
	D.FirstPointer = (uint32_t)Pointers.size();
	D.Count = Source.Count;
	if (!Source.Run)
		Pointers.insert(Pointers.end(), Source.Pointers, Source.Pointers + Source.Count);
	Draws.push_back(D);
	Vertices += Source.Count;
}

void FGeDrawBatch::Work(void* Arg, int Index)
{
	FGeDrawBatch& B = *(FGeDrawBatch*)Arg;
	const FDraw& D = B.Draws[Index];
	const FGeState& S = *B.States[D.State];
	FKept& K = *B.Kept[Index];
	K.Clear(B.SetUp);
	thread_local FGeDrawScratch Scratch;
	Scratch.Decoded.resize(D.Count);
	const FGeDrawSource Source = {D.Run, D.Run ? nullptr : B.Pointers.data() + D.FirstPointer, D.Count};
	PlatformGeDecodeSource(D.Format, Source, S.MorphWeights, Scratch.Decoded.data());
	PlatformGeDrawVertices(&K, S, D.Format, Scratch.Decoded.data(), D.Count, D.Primitive, nullptr, D.Count, &Scratch, &K.Counts);
}

FGeDrawBatch::FKept* FGeDrawBatch::FreeKept()
{
	// Taken round the pool, so that the lists held longest are looked at
	// last.
	for (size_t i = 0; i < Pool.size(); i++)
	{
		FKept* K = Pool[PoolNext].get();
		PoolNext = PoolNext + 1 < Pool.size() ? PoolNext + 1 : 0;
		if (K->Hold.Holders == 0)
			return K;
	}
	Pool.push_back(std::make_unique<FKept>());
	return Pool.back().get();
}

void FGeDrawBatch::Start()
{
	if (Draws.empty() || Started || Worked)
		return;
	Kept.clear();
	for (size_t d = 0; d < Draws.size(); d++)
	{
		FKept* K = FreeKept();
		K->Hold.Holders = 1;
		Kept.push_back(K);
	}
	SetUp = GetGeRasteriser()->SetsUpTriangles();
	// Beside the tiles that may still be shading.
	FGeWorkers::Get().StartBeside((int)Draws.size(), &Work, this);
	Started = true;
}

void FGeDrawBatch::Wait()
{
	Start();
	if (!Started)
		return;
	FGeWorkers::Get().WaitBeside();
	Started = false;
	Worked = true;
}

void FGeDrawBatch::Flush(FGeRasteriser* R, FGeDrawCounts* Counts)
{
	size_t NextFlush = 0;
	// The texture flushes that came before draw Before.
	const auto FlushTextures = [&](size_t Before) {
		for (; NextFlush < TextureFlushes.size() && TextureFlushes[NextFlush] <= Before; NextFlush++)
			R->FlushTextures();
	};
	if (Draws.empty())
	{
		FlushTextures(0);
		TextureFlushes.clear();
		return;
	}
	Wait();
	Worked = false;
	for (size_t d = 0; d < Draws.size(); d++)
	{
		FlushTextures(d);
		FKept& K = *Kept[d];
		K.HandOn(R, *States[Draws[d].State]);
		K.Hold.Holders--;
		Counts->Points += K.Counts.Points;
		Counts->Lines += K.Counts.Lines;
		Counts->Triangles += K.Counts.Triangles;
		Counts->Sprites += K.Counts.Sprites;
		Counts->Culled += K.Counts.Culled;
		Counts->Clipped += K.Counts.Clipped;
	}
	FlushTextures(Draws.size());
	TextureFlushes.clear();
	// The last state to the first place, for the next batch.
	std::swap(States[0], States[StatesUsed - 1]);
	StatesUsed = 0;
	Carried = true;
	Draws.clear();
	Pointers.clear();
	Vertices = 0;
}
