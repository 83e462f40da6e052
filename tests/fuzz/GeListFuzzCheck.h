#pragma once
// The checks the display-list fuzz target runs on one input; the corpus
// replay test runs the same ones. The input is copied to a fixed place in
// graphics memory (the rest of a 1 MiB window cleared) and run there as a
// display list on a fresh executor with small limits. Addresses in the
// list reach anywhere; the executor must stop every bad list with a
// counted error, stay within its limits and hand the rasteriser only
// primitives with its own state (or the copy of it a batched draw keeps);
// the primitives are then drawn by the
// engine's own rasteriser, whose writes must stay in graphics memory.
#include "platform/MemoryMap.h"
#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GePixelRasteriser.h"

#include <cstring>

constexpr uint32_t GE_FUZZ_LIST_AT = EDRAM_BASE + 0x100000;
constexpr uint32_t GE_FUZZ_WINDOW = 0x100000;

class FGeFuzzRasteriser : public FGeRasteriser
{
public:
	const FGeExecutor* Executor = nullptr;
	uint32_t Calls = 0;
	bool WrongState = false;

	void Check(const FGeState& State)
	{
		Calls++;
		WrongState |= &State != &Executor->State && !(Executor->Batch && (Executor->Batch->Holds(&State) || Executor->Worked->Holds(&State)));
	}
	void DrawPoint(const FGeState& S, const FGeScreenVertex& A) override
	{
		Check(S);
		Pixels.DrawPoint(S, A);
	}
	void DrawLine(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B) override
	{
		Check(S);
		Pixels.DrawLine(S, A, B);
	}
	void DrawTriangle(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C) override
	{
		Check(S);
		Pixels.DrawTriangle(S, A, B, C);
	}
	void DrawSprite(const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B) override
	{
		Check(S);
		Pixels.DrawSprite(S, A, B);
	}
	void FlushTextures() override { Pixels.FlushTextures(); }
	void MemoryWritten(uint32_t Address, uint32_t Size) override { Pixels.MemoryWritten(Address, Size); }

private:
	FGePixelRasteriser Pixels;
};

// Null when every check holds, else what broke.
inline const char* RunGeListFuzzInput(const uint8_t* Bytes, size_t Size)
{
	PlatformMapMemory();
	if (Size > GE_FUZZ_WINDOW)
		Size = GE_FUZZ_WINDOW;
	uint8_t* Window = (uint8_t*)PlatformPtr(GE_FUZZ_LIST_AT);
	memset(Window, 0, GE_FUZZ_WINDOW);
	if (Size)
		memcpy(Window, Bytes, Size);

	static FGeExecutor E;
	static FGeFuzzRasteriser Rasteriser;
	PlatformGeResetExecutor(&E);
	E.Limits.MaxCommands = 200000;
	E.Limits.MaxVertices = 400000;
	Rasteriser.Executor = &E;
	Rasteriser.Calls = 0;
	Rasteriser.WrongState = false;
	// Nothing decoded for an earlier input is kept: the memory is new.
	Rasteriser.FlushTextures();
	SetGeRasteriser(&Rasteriser);
	// A stall address inside the list, then the rest of the run.
	EGeRunStatus Status = PlatformGeExecute(&E, GE_FUZZ_LIST_AT, GE_FUZZ_LIST_AT + ((Size / 2) & ~3u));
	uint32_t Commands = E.Commands;
	if (Status == GE_RUN_STALL)
	{
		Status = PlatformGeResume(&E, 0);
		Commands = E.Commands;
	}
	SetGeRasteriser(nullptr);

	uint32_t Errors = 0;
	for (uint32_t i = 0; i < GE_ERROR_COUNT; i++)
		Errors += E.ErrorCounts[i];
	if (Status > GE_RUN_ERROR || Status == GE_RUN_STALL)
		return "a run that neither ended nor stopped on an error";
	if ((Status == GE_RUN_ERROR) != (E.Error != GE_ERROR_NONE) || Errors != (Status == GE_RUN_ERROR ? 1u : 0u))
		return "an error that is not counted once";
	if (Commands > E.Limits.MaxCommands || E.Vertices > E.Limits.MaxVertices)
		return "a run past its limits";
	if (E.CallDepth > GE_CALL_DEPTH)
		return "a call stack past its depth";
	if (Rasteriser.WrongState)
		return "a primitive handed over with some other state";
	if (E.Pc > 0x0FFFFFFF)
		return "a list address of more than 28 bits";
	return nullptr;
}
