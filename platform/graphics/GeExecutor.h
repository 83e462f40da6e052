#pragma once
#include "platform/graphics/GeDrawBatch.h"
#include "platform/graphics/GePatch.h"
#include "platform/graphics/GePrimitive.h"
#include "platform/graphics/GeState.h"

#include <cstdint>
#include <memory>
#include <vector>

// The host's graphics engine: walks a display list in emulated memory,
// keeps the register state and hands its primitives to the rasteriser
// (GeRasteriser.h). One list runs at a time, in one order, on the calling
// thread (the engine's own for the library's lists, GeRun.h), so the same
// list always gives the same primitives. With more than one graphics
// thread (GeWorkers.h) the draws' geometry is worked out on the workers
// a batch at a time (GeDrawBatch.h), while the calling thread hands the
// batch before to the rasteriser; the primitives reach it in the list's
// order, and every run ends with every batch drawn.
//
// A list that goes wrong never reaches outside the mapped regions: it stops
// with an error, counted per kind in the executor, and the register state
// stays as the list left it.

enum EGeRunStatus : uint8_t
{
	GE_RUN_END = 0, // an END (or SIGNAL's END that stops)
	GE_RUN_FINISH,  // FINISH followed by END
	GE_RUN_STALL,   // reached the stall address; PlatformGeResume goes on
	GE_RUN_ERROR,   // stopped on Error
};

enum EGeError : uint8_t
{
	GE_ERROR_NONE = 0,
	GE_ERROR_BAD_ADDRESS,   // a list word outside the mapped regions
	GE_ERROR_RUNAWAY,       // more commands than the limit without an END
	GE_ERROR_CALL_OVERFLOW, // CALL deeper than GE_CALL_DEPTH
	GE_ERROR_RETURN_EMPTY,  // RET without a CALL
	GE_ERROR_VERTEX_READ,   // a vertex outside the mapped regions
	GE_ERROR_INDEX_READ,    // an index outside the mapped regions
	GE_ERROR_TOO_MUCH_WORK, // more vertices than the limit (draws and patches)
	GE_ERROR_COUNT
};

constexpr uint32_t GE_CALL_DEPTH = 16;
// Vertices one curved surface may tessellate into.
constexpr uint32_t GE_MAX_PATCH_VERTICES = 1u << 18;

struct FGeLimits
{
	uint32_t MaxCommands; // per run, counting every word taken
	uint32_t MaxVertices; // per run, counting decoded and tessellated vertices
};

struct FGeExecutor
{
	FGeState State;
	FGeLimits Limits;
	uint32_t Pc; // 28-bit address of the next word
	uint32_t CallStack[GE_CALL_DEPTH];
	uint32_t CallDepth;

	// The last run.
	EGeRunStatus Status;
	EGeError Error;
	uint32_t Commands;
	uint32_t Vertices;
	// Since the last reset.
	uint32_t ErrorCounts[GE_ERROR_COUNT];
	uint32_t Signals;
	uint32_t LastSignal; // SIGNAL's argument
	uint32_t Finishes;
	FGeDrawCounts Draws;

	// Scratch of the draws, kept to save allocations.
	std::vector<const uint8_t*> VertexPointers;
	FGeDrawScratch Scratch;
	FGePatchGrid Grid;
	std::vector<uint32_t> GridIndices;
	// The draws waiting for the workers (made when first needed): the
	// batch being filled, and the one before it, which the workers work
	// out while the one before that is handed to the rasteriser.
	std::unique_ptr<FGeDrawBatch> Batch, Worked;
	// Another list waits to run after this one: the rasteriser's batches
	// out are left to the workers at its end (the last list's end finishes
	// them).
	bool Followed = false;
};

// Default limits: 16M commands and 16M vertices a run.
void PlatformGeResetExecutor(FGeExecutor* Executor);

// Runs the list at StartAddress (any alias: masked to 28 bits) until it
// ends, errs or reaches StallAddress (0: none).
EGeRunStatus PlatformGeExecute(FGeExecutor* Executor, uint32_t StartAddress, uint32_t StallAddress);
// Goes on from where a stalled run stopped, with a new stall address.
EGeRunStatus PlatformGeResume(FGeExecutor* Executor, uint32_t StallAddress);

// The engine's own executor, for the graphics library: runs a list on it
// and answers the EGeRunStatus. Takes the arguments of the library's
// PlatformGeRunList (GeRun.h), which hands its lists on to it (on the
// engine's thread).
// Followed: another list waits behind this one, so what its end leaves
// out is finished at the end of a later one, before the engine is idle.
int PlatformGeEngineRunList(uint32_t StartAddress, uint32_t StallAddress, bool Followed = false);
// The engine's executor, once it has run every list handed to it.
FGeExecutor* PlatformGeEngine();
