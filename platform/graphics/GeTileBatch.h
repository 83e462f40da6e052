#pragma once
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeTriangleSetup.h"

#include <cstdint>
#include <memory>
#include <vector>

// Primitives whose spans wait to be shaded together on the pixel workers
// (GeWorkers.h). The rows of the target are cut into bands of BAND_ROWS;
// each primitive's spans are kept with the bands they reach, and Flush
// shades the bands, each on one worker (the same one from batch to
// batch), which picks its rows out of the primitives that reach it, in
// the order they came. Every pixel belongs to one band, and every band
// sees the primitives in their order, so the target comes out as it would
// primitive after primitive, whatever the number of threads.
//
// That holds while the batched primitives share one target whose rows do
// not reach into each other (the rasteriser batches nothing else), and
// while nothing reads what they draw before Flush: what a primitive
// samples, the executor reads or a block transfer touches must not
// overlap Written() (the rasteriser flushes first).
class FGeTileBatch
{
public:
	static constexpr int BAND_ROWS = 8;
	// Full at this many primitives (or at 4,096 spans, for large ones):
	// fewer batches a frame of small triangles leave the list's thread less
	// to hand over and to wait for (512 against 256: 2 to 3 % off the
	// four-thread frame).
	static constexpr size_t START_JOBS = 512;

	FGeTileBatch();
	~FGeTileBatch();

	bool Empty() const { return Jobs.empty(); }
	// Whether the primitive's setup draws into the batch's target (true
	// for an empty batch).
	bool SameTarget(const FGeFragmentSetup& F) const;
	// Whether the batch's primitives write into [Lo, Hi) (28-bit).
	bool Writes(uint64_t Lo, uint64_t Hi) const { return !Jobs.empty() && Lo < WrittenEnd && WrittenFirst < Hi; }
	void Written(uint64_t* First, uint64_t* End) const { *First = WrittenFirst, *End = WrittenEnd; }

	// Storage that lasts until the batch is shaded: the setup (kept once
	// while it stays the same), a sprite's columns, a CLUT (kept once for
	// each Generation of it).
	const FGeFragmentSetup* KeepSetup(const FGeFragmentSetup& F, uint64_t Revision);
	FGeSpriteTexels* NewSprite();
	const uint32_t* KeepPalette(const uint32_t* Palette, uint64_t Generation);
	bool SpritesFull() const;

	// A primitive prepared against kept storage (Prepared.I is taken from
	// I; compared byte for byte with the primitive's before, so better
	// cleared before it is prepared), its Count spans in increasing rows from FirstRow to LastRow, and
	// the memory it writes. With Hold, I and the spans are read where they
	// lie when the batch is shaded, and the batch holds them until then
	// (GeTriangleSetup.h); without, they are copied. Plain: shaded with
	// the texture's planes held at S = T = 0 and Q = 1 (the prepared
	// routine and I agree on everything else). Same: the caller knows the
	// prepared spans are those of the primitive added before, byte for
	// byte (the batch then takes its kept ones without comparing).
	void Add(const FGePreparedSpans& Prepared, const FGeInterpolants& I, const FGeSpan* Spans, int Count, int FirstRow, int LastRow, uint32_t WriteFirst, uint32_t WriteEnd, FGeSetupHold* Hold = nullptr, bool Plain = false, bool Same = false);
	// Whether the batch holds enough for the workers to start on (while
	// the next one fills).
	bool Full() const;

	// Shades every band, then empties the batch.
	void Flush();
	// Flush in two halves: Start has the workers shade the bands, and the
	// batch may not change until Wait, which joins them and empties it.
	// Meanwhile it still tells what it writes. A batch started while
	// others are out is shaded after them: each share of its bands after
	// the same share of the batch started before it, or, with AfterAll,
	// once every band of the batches before is through (the same shares
	// are the same rows only when the batches share their target).
	void Start(bool AfterAll = true);
	void Wait();
	bool Shading() const { return Started; }
	// Whether the workers are through the batch Start handed them (Wait
	// then returns at once).
	bool Shaded() const;
	// Whether both batches draw into the same target (neither empty).
	bool SameTarget(const FGeTileBatch& Other) const
	{
		return Colour == Other.Colour && Depth == Other.Depth && Stride == Other.Stride && DepthStride == Other.DepthStride && Format == Other.Format;
	}

private:
	// A job's routine and samples (at Prepared in Prepared), its
	// interpolants and spans: held where they lie, or (null) the copies at
	// Copy in Copies and First in Spans.
	struct FJob
	{
		uint32_t Prepared;
		const FGeInterpolants* I;
		const FGeSpan* Spans;
		uint32_t Copy;
		bool Plain;
	};
	// A job's spans and the bands they reach.
	struct FJobSpans
	{
		uint32_t First, Count;
		uint16_t FirstBand, LastBand;
	};

	// A job that reaches a share's bands, and the first of them it reaches.
	struct FShareJob
	{
		uint32_t Job;
		uint32_t Band;
	};

	std::vector<FJob> Jobs;
	// Each primitive's prepared spans but for their interpolants, kept
	// once while they stay the same from one primitive to the next (the
	// triangles of a draw): the batch's storage was last read by the
	// workers, and each line written here is taken back from them.
	std::vector<FGePreparedSpans> Prepared;
	std::vector<FJobSpans> JobSpans;
	std::vector<FGeInterpolants> Copies;
	std::vector<FGeSpan> Spans;
	size_t SpanTotal = 0; // held and copied
	// The records the jobs read where they lie, each counted once for
	// every time it follows another.
	std::vector<FGeSetupHold*> Holds;
	std::vector<std::unique_ptr<FGeFragmentSetup>> Setups;
	size_t SetupsUsed = 0;
	uint64_t SetupRevision = 0;
	std::vector<std::unique_ptr<FGeSpriteTexels>> Sprites;
	size_t SpritesUsed = 0;
	std::vector<std::unique_ptr<uint32_t[]>> Palettes;
	size_t PalettesUsed = 0;
	uint64_t PaletteGeneration = ~0ull;
	uint64_t WrittenFirst = 0, WrittenEnd = 0;
	// The target: colour and depth base, strides and format.
	const uint8_t* Colour = nullptr;
	const uint8_t* Depth = nullptr;
	uint32_t Stride = 0, DepthStride = 0, Format = 0;
	bool Started = false;
	uint64_t Run = 0; // the workers' run, once started

	// The bands shared out among the workers, one share each, and the jobs
	// that reach each share's bands, in their order: dealt as the jobs are
	// added, so that a worker reads only the jobs it shades.
	int Shares = 1;
	std::vector<std::vector<FShareJob>> ShareJobs;
	static int ShareCount();
	void Deal(uint32_t Job, int FirstBand, int LastBand);
	static void ShadeShare(void* Batch, int Share);
};
