#pragma once
#include "platform/graphics/GePrimitive.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

// A draw's geometry: its vertices decoded, through the vertex stage (or
// through mode's), then assembled, clipped and culled into primitives for
// a rasteriser (GePrimitive.h).

// Where a draw's Count vertices lie: one after another from Run, or (Run
// null) the i-th at Pointers[i], as an index buffer picked them. Every
// vertex has Format.Stride readable bytes.
struct FGeDrawSource
{
	const uint8_t* Run;
	const uint8_t* const* Pointers;
	uint32_t Count;
};

void PlatformGeDecodeSource(const FGeVertexFormat& Format, const FGeDrawSource& Source, const float* MorphWeights, FGeVertex* Out);

// The vertex stage's scratch, kept from draw to draw to save allocations.
struct FGeDrawScratch
{
	std::vector<FGeVertex> Decoded;
	std::vector<float> Clip; // four a vertex
	std::vector<uint32_t> Codes;
	std::vector<FGeScreenVertex> Screen;
};

// The Count vertices V through the vertex stage, then as Primitive to R
// (the i-th of IndexCount being V[Indices ? Indices[i] : i]).
void PlatformGeDrawVertices(FGeRasteriser* R, const FGeState& State, const FGeVertexFormat& Format, const FGeVertex* V, uint32_t Count, uint32_t Primitive, const uint32_t* Indices, uint32_t IndexCount, FGeDrawScratch* Scratch, FGeDrawCounts* Counts);

// Draws whose geometry waits to be worked out on the geometry workers
// (GeWorkers.h, beside the tiles they may be shading), each draw by one
// thread into a list of its primitives (its triangles set up for the
// rasteriser when it takes them so), kept with a copy of the state it was
// added with. Flush then
// hands the lists to the rasteriser in the order the draws came, each
// primitive with its draw's state: the rasteriser sees the primitives,
// their state and their order as it would draw after draw, whatever the
// number of threads.
//
// That holds while the vertices stay as they were when their draw came:
// nothing may write them (a block transfer, a draw before them in the
// batch: Reaches tells) until Flush, which the executor calls first.
//
// A texture flush is kept in its place between the draws: Flush tells the
// rasteriser (FlushTextures) after the draws that came before it and
// before those that came after, as the list ordered them.
class FGeDrawBatch
{
public:
	FGeDrawBatch();
	~FGeDrawBatch();

	bool Empty() const { return Draws.empty() && TextureFlushes.empty(); }
	// Whether it holds enough for the workers to share.
	bool Full() const;
	// Whether State is the copy a draw of the batch was added with.
	bool Holds(const FGeState* State) const;
	// Whether its draws may draw into [Lo, Hi) (28-bit).
	bool Reaches(uint64_t Lo, uint64_t Hi) const { return !Draws.empty() && Lo < ReachHi && ReachLo < Hi; }
	// A draw with the state as it is now (the source's pointers are
	// copied; the vertices themselves are read at Flush).
	void Add(const FGeState& State, const FGeVertexFormat& Format, uint32_t Primitive, const FGeDrawSource& Source);
	// A texture flush after the draws added so far.
	void AddTextureFlush() { TextureFlushes.push_back((uint32_t)Draws.size()); }
	// Works out every draw's primitives, hands them to R in order and
	// counts them in Counts; then the batch is empty.
	void Flush(FGeRasteriser* R, FGeDrawCounts* Counts);
	// Flush in three steps: Start has the workers work the draws out
	// (beside whatever else they run), Wait joins them, and Flush then
	// hands the primitives on. The batch may not change until Flush, and
	// meanwhile it still tells what it reaches.
	void Start();
	void Wait();

	struct FKept;

private:
	struct FDraw
	{
		uint32_t State; // in States
		uint32_t Primitive;
		FGeVertexFormat Format;
		const uint8_t* Run;
		uint32_t FirstPointer, Count; // Pointers[FirstPointer...] unless Run
	};

	std::vector<FDraw> Draws;
	std::vector<const uint8_t*> Pointers;
	// For each texture flush, the number of draws before it, in order.
	std::vector<uint32_t> TextureFlushes;
	uint32_t Vertices = 0;
	uint64_t ReachLo = 0, ReachHi = 0;
	// Whether the workers have the draws, and whether they are through;
	// whether they set up the draws' triangles for the rasteriser too
	// (FGeRasteriser::SetsUpTriangles).
	bool Started = false, Worked = false, SetUp = false;
	// The states the draws came with, one for each revision in a row;
	// their places are kept from batch to batch, and the last one's moves
	// to the first place, so that a rasteriser that keeps what it decoded
	// from a state for as long as the state's place and revision stay
	// keeps it across batches as it would without them.
	std::vector<std::unique_ptr<FGeState>> States;
	size_t StatesUsed = 0;
	bool Carried = false;
	// A list of primitives for each draw, from a pool kept from batch to
	// batch: a list the tile batches still shade from (its set-up
	// triangles' records) is not taken again until they are through, so
	// the pool grows to what is held at once.
	std::vector<std::unique_ptr<FKept>> Pool;
	size_t PoolNext = 0;
	std::vector<FKept*> Kept;
	FKept* FreeKept();

	static void Work(void* Batch, int Draw);
};
