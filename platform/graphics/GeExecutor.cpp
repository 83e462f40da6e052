#include "platform/graphics/GeExecutor.h"

#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeMemory.h"
#include "platform/graphics/GeRun.h"
#include "platform/graphics/GeTextureFormats.h"
#include "platform/graphics/GeTransfer.h"
#include "platform/graphics/GeTransform.h"
#include "platform/graphics/GeWorkers.h"

#include <cstring>

namespace
{
	uint32_t ReadWord(const uint8_t* P)
	{
		return (uint32_t)P[0] | ((uint32_t)P[1] << 8) | ((uint32_t)P[2] << 16) | ((uint32_t)P[3] << 24);
	}

	bool Fail(FGeExecutor* E, EGeError Error)
	{
		E->Error = Error;
		E->ErrorCounts[Error]++;
		E->Status = GE_RUN_ERROR;
		return false;
	}

	// The batches' draws, worked out and handed to the rasteriser.
	void DrawBatch(FGeExecutor* E)
	{
		if (!E->Batch)
			return;
		E->Worked->Flush(GetGeRasteriser(), &E->Draws);
		E->Batch->Flush(GetGeRasteriser(), &E->Draws);
	}

	// The full batch to the workers once they are through the one before,
	// which is then handed to the rasteriser while they work.
	void StartBatch(FGeExecutor* E)
	{
		E->Worked->Wait();
		std::swap(E->Batch, E->Worked);
		E->Worked->Start();
		E->Batch->Flush(GetGeRasteriser(), &E->Draws);
	}

	// Before the list reads Size bytes at Address: what the draws before
	// draw there is drawn first.
	void ReadMemory(FGeExecutor* E, uint32_t Address, uint32_t Size)
	{
		if (E->Batch && (E->Batch->Reaches(Address, (uint64_t)Address + Size) || E->Worked->Reaches(Address, (uint64_t)Address + Size)))
			DrawBatch(E);
		GetGeRasteriser()->MemoryRead(Address, Size);
	}

	// Where the Count vertices of a draw lie (through the index buffer
	// when the format has one; the pointers in E->VertexPointers), or, with
	// Decoded, the vertices decoded there as they are found. False after
	// an error.
	bool FetchVertices(FGeExecutor* E, const FGeVertexFormat& F, uint32_t Count, FGeDrawSource* Source, FGeVertex* Decoded = nullptr)
	{
		FGeState& S = E->State;
		if (Count > E->Limits.MaxVertices - E->Vertices)
			return Fail(E, GE_ERROR_TOO_MUCH_WORK);
		E->Vertices += Count;
		*Source = {nullptr, nullptr, Count};
		if (F.IndexSize)
		{
			ReadMemory(E, S.IndexAddr, Count * F.IndexSize);
			const uint8_t* Idx = PlatformGeBytes(S.IndexAddr, Count * F.IndexSize);
			if (!Idx)
				return Fail(E, GE_ERROR_INDEX_READ);
			if (!Decoded)
				E->VertexPointers.resize(Count);
			for (uint32_t i = 0; i < Count; i++)
			{
				uint32_t Index = Idx[i * F.IndexSize];
				if (F.IndexSize >= 2)
					Index |= (uint32_t)Idx[i * F.IndexSize + 1] << 8;
				if (F.IndexSize == 4)
					Index |= ((uint32_t)Idx[i * 4 + 2] << 16) | ((uint32_t)Idx[i * 4 + 3] << 24);
				const uint64_t Addr = (uint64_t)S.VertexAddr + (uint64_t)Index * F.Stride;
				if (Addr <= GE_ADDRESS_MASK)
					ReadMemory(E, (uint32_t)Addr, F.Stride);
				const uint8_t* V = Addr <= GE_ADDRESS_MASK ? PlatformGeBytes((uint32_t)Addr, F.Stride) : nullptr;
				if (!V)
					return Fail(E, GE_ERROR_VERTEX_READ);
				if (Decoded)
					PlatformGeDecodeVertex(F, V, S.MorphWeights, &Decoded[i]);
				else
					E->VertexPointers[i] = V;
			}
			Source->Pointers = E->VertexPointers.data();
			S.IndexAddr = (S.IndexAddr + Count * F.IndexSize) & GE_ADDRESS_MASK;
			return true;
		}
		ReadMemory(E, S.VertexAddr, Count * F.Stride);
		Source->Run = PlatformGeBytes(S.VertexAddr, Count * F.Stride);
		if (!Source->Run)
			return Fail(E, GE_ERROR_VERTEX_READ);
		if (Decoded)
			PlatformGeDecodeVertices(F, Source->Run, Count, S.MorphWeights, Decoded);
		S.VertexAddr = (S.VertexAddr + Count * F.Stride) & GE_ADDRESS_MASK;
		return true;
	}

	// The vertices decoded into E->Scratch.Decoded.
	bool DecodeVertices(FGeExecutor* E, const FGeVertexFormat& F, uint32_t Count)
	{
		// Within the limit before it grows.
		if (Count > E->Limits.MaxVertices - E->Vertices)
			return Fail(E, GE_ERROR_TOO_MUCH_WORK);
		E->Scratch.Decoded.resize(Count);
		FGeDrawSource Source;
		return FetchVertices(E, F, Count, &Source, E->Scratch.Decoded.data());
	}

	bool Draw(FGeExecutor* E, uint32_t Argument)
	{
		const uint32_t Count = Argument & 0xFFFF;
		const uint32_t Primitive = (Argument >> 16) & 7;
		if (Count == 0)
			return true;
		FGeVertexFormat F;
		PlatformGeVertexFormat(E->State.Regs[GE_CMD_VTYPE], &F);
		if (E->Batch)
		{
			FGeDrawSource Source;
			if (!FetchVertices(E, F, Count, &Source))
				return false;
			E->Batch->Add(E->State, F, Primitive, Source);
			if (E->Batch->Full())
				StartBatch(E);
			return true;
		}
		if (!DecodeVertices(E, F, Count))
			return false;
		const FGeVertex* V = E->Scratch.Decoded.data();
		PlatformGeDrawVertices(GetGeRasteriser(), E->State, F, V, Count, Primitive, nullptr, Count, &E->Scratch, &E->Draws);
		return true;
	}

	bool DrawPatch(FGeExecutor* E, uint32_t Argument, bool Spline)
	{
		FGeState& S = E->State;
		FGeVertexFormat F;
		PlatformGeVertexFormat(S.Regs[GE_CMD_VTYPE], &F);
		FGePatchSetup P = {};
		P.UCount = Argument & 0xFF;
		P.VCount = (Argument >> 8) & 0xFF;
		P.Spline = Spline;
		P.UEdge = Spline ? (Argument >> 16) & 3 : 0;
		P.VEdge = Spline ? (Argument >> 18) & 3 : 0;
		const uint32_t Div = S.Regs[GE_CMD_PSUB];
		P.DivU = (Div & 0x7F) ? Div & 0x7F : 1;
		P.DivV = ((Div >> 8) & 0x7F) ? (Div >> 8) & 0x7F : 1;
		P.HasTex = F.Tex != GE_VFIELD_NONE;
		P.ComputeNormals = F.Normal == GE_VFIELD_NONE;
		P.ReverseNormals = PlatformGeRegOn(S, GE_CMD_PFACE);
		const uint64_t GridSize = PlatformGePatchGridSize(P);
		if (GridSize > GE_MAX_PATCH_VERTICES)
			return Fail(E, GE_ERROR_TOO_MUCH_WORK);
		// Drawn at once, after the draws before it.
		DrawBatch(E);
		if (!DecodeVertices(E, F, P.UCount * P.VCount))
			return false;
		if (GridSize == 0)
			return true;
		if ((uint32_t)GridSize > E->Limits.MaxVertices - E->Vertices)
			return Fail(E, GE_ERROR_TOO_MUCH_WORK);
		E->Vertices += (uint32_t)GridSize;
		PlatformGeTessellate(P, E->Scratch.Decoded.data(), &E->Grid);
		const uint32_t PatchPrim = S.Regs[GE_CMD_PPRIM] & 3;
		PlatformGePatchIndices(E->Grid.Width, E->Grid.Height, PatchPrim, &E->GridIndices);
		const uint32_t Primitive = PatchPrim == 0 ? GE_PRIM_TRIANGLES : (PatchPrim == 1 ? GE_PRIM_LINES : GE_PRIM_POINTS);
		PlatformGeDrawVertices(GetGeRasteriser(), S, F, E->Grid.Vertices.data(), (uint32_t)E->Grid.Vertices.size(), Primitive, E->GridIndices.data(), (uint32_t)E->GridIndices.size(), &E->Scratch, &E->Draws);
		return true;
	}

	// The box is outside when all its points lie beyond one edge of the
	// viewport's clip volume (x, y and z within +-w).
	bool BoundingBox(FGeExecutor* E, uint32_t Argument)
	{
		FGeState& S = E->State;
		const uint32_t Count = Argument & 0xFFFF;
		S.BoxOutside = false;
		if (Count == 0)
			return true;
		FGeVertexFormat F;
		PlatformGeVertexFormat(S.Regs[GE_CMD_VTYPE], &F);
		const uint32_t SavedVertex = S.VertexAddr, SavedIndex = S.IndexAddr;
		if (!DecodeVertices(E, F, Count))
			return false;
		S.VertexAddr = SavedVertex;
		S.IndexAddr = SavedIndex;
		if (F.Through)
			return true;
		uint32_t All = 0x3F;
		FGeDrawRecord Record;
		PlatformGeDrawRecord(S, &Record);
		for (uint32_t i = 0; i < Count; i++)
		{
			FGeClipVertex C;
			PlatformGeTransformRecorded(S, Record, F, E->Scratch.Decoded[i], &C);
			const float W = C.Clip[3];
			uint32_t Code = 0;
			for (int a = 0; a < 3; a++)
			{
				if (!(C.Clip[a] >= -W))
					Code |= 1u << (2 * a);
				if (!(C.Clip[a] <= W))
					Code |= 2u << (2 * a);
			}
			All &= Code;
		}
		S.BoxOutside = All != 0;
		return true;
	}

	void LoadMatrix(float* M, uint32_t* Index, uint32_t Size, uint32_t Argument)
	{
		M[*Index % Size] = GeFloatFromArgument(Argument);
		*Index = (*Index + 1) % Size;
	}

	bool Call(FGeExecutor* E, uint32_t Target, uint32_t* NextPc)
	{
		if (E->CallDepth >= GE_CALL_DEPTH)
			return Fail(E, GE_ERROR_CALL_OVERFLOW);
		E->CallStack[E->CallDepth++] = *NextPc;
		*NextPc = Target;
		return true;
	}

	bool Return(FGeExecutor* E, uint32_t* NextPc)
	{
		if (E->CallDepth == 0)
			return Fail(E, GE_ERROR_RETURN_EMPTY);
		*NextPc = E->CallStack[--E->CallDepth];
		return true;
	}

	// The word after Pc when it is an END: its argument (else ~0u).
	uint32_t FollowingEnd(uint32_t Pc)
	{
		const uint8_t* P = PlatformGeBytes(Pc + 4, 4);
		if (!P)
			return ~0u;
		const uint32_t W = ReadWord(P);
		return GeWordCommand(W) == GE_CMD_END ? GeWordArgument(W) : ~0u;
	}

	// SIGNAL with its END: counted; behaviours 0x10..0x12 jump, call and
	// return to the address its two halves give (SIGNAL bits 0..15 the high
	// half, END's the low half). Answers false after an error.
	bool Signal(FGeExecutor* E, uint32_t Argument, uint32_t* NextPc)
	{
		DrawBatch(E);
		E->Signals++;
		E->LastSignal = Argument;
		const uint32_t End = FollowingEnd(E->Pc);
		if (End == ~0u)
			return true;
		*NextPc = E->Pc + 8;
		const uint32_t Target = ((((Argument & 0xFFFF) << 16) | (End & 0xFFFF)) & GE_ADDRESS_MASK) & ~3u;
		switch ((Argument >> 16) & 0xFF)
		{
		case 0x10:
			*NextPc = Target;
			return true;
		case 0x11:
			return Call(E, Target, NextPc);
		case 0x12:
			return Return(E, NextPc);
		default:
			return true;
		}
	}

	// One command; false when the run stops.
	bool Step(FGeExecutor* E, uint32_t Word)
	{
		FGeState& S = E->State;
		const uint32_t Cmd = GeWordCommand(Word);
		const uint32_t Arg = GeWordArgument(Word);
		uint32_t NextPc = (E->Pc + 4) & GE_ADDRESS_MASK;
		S.Regs[Cmd] = Arg;
		// A draw's and an address's registers leave the decoded state as
		// it is.
		if (Cmd != GE_CMD_PRIM && Cmd != GE_CMD_VADDR && Cmd != GE_CMD_IADDR && Cmd != GE_CMD_BASE && Cmd != GE_CMD_BBOX && Cmd != GE_CMD_BEZIER && Cmd != GE_CMD_SPLINE)
			S.Revision++;
		bool Go = true;
		switch (Cmd)
		{
		case GE_CMD_VADDR:
			S.VertexAddr = PlatformGeRelativeAddr(S, Arg);
			break;
		case GE_CMD_IADDR:
			S.IndexAddr = PlatformGeRelativeAddr(S, Arg);
			break;
		case GE_CMD_PRIM:
			Go = Draw(E, Arg);
			break;
		case GE_CMD_BEZIER:
			Go = DrawPatch(E, Arg, false);
			break;
		case GE_CMD_SPLINE:
			Go = DrawPatch(E, Arg, true);
			break;
		case GE_CMD_BBOX:
			Go = BoundingBox(E, Arg);
			break;
		case GE_CMD_JUMP:
			NextPc = PlatformGeRelativeAddr(S, Arg) & ~3u;
			break;
		case GE_CMD_BJUMP:
			if (S.BoxOutside)
				NextPc = PlatformGeRelativeAddr(S, Arg) & ~3u;
			break;
		case GE_CMD_CALL:
			Go = Call(E, PlatformGeRelativeAddr(S, Arg) & ~3u, &NextPc);
			break;
		case GE_CMD_RET:
			Go = Return(E, &NextPc);
			break;
		case GE_CMD_END:
			E->Status = GE_RUN_END;
			Go = false;
			break;
		case GE_CMD_SIGNAL:
			Go = Signal(E, Arg, &NextPc);
			break;
		case GE_CMD_FINISH:
			DrawBatch(E);
			E->Finishes++;
			if (FollowingEnd(E->Pc) != ~0u)
			{
				E->Status = GE_RUN_FINISH;
				NextPc = (E->Pc + 8) & GE_ADDRESS_MASK;
				Go = false;
			}
			break;
		case GE_CMD_OFFSET:
			S.OffsetAddr = Arg << 8;
			break;
		case GE_CMD_ORIGIN:
			S.OffsetAddr = E->Pc;
			break;
		case GE_CMD_BOFS:
			S.BoneIndex = Arg % (8 * 12);
			break;
		case GE_CMD_BONE:
			LoadMatrix(S.Bones, &S.BoneIndex, 8 * 12, Arg);
			break;
		case GE_CMD_WMS:
			S.WorldIndex = Arg % 12;
			break;
		case GE_CMD_WORLD:
			LoadMatrix(S.World, &S.WorldIndex, 12, Arg);
			break;
		case GE_CMD_VMS:
			S.ViewIndex = Arg % 12;
			break;
		case GE_CMD_VIEW:
			LoadMatrix(S.View, &S.ViewIndex, 12, Arg);
			break;
		case GE_CMD_PMS:
			S.ProjIndex = Arg % 16;
			break;
		case GE_CMD_PROJ:
			LoadMatrix(S.Proj, &S.ProjIndex, 16, Arg);
			break;
		case GE_CMD_TMS:
			S.TexIndex = Arg % 12;
			break;
		case GE_CMD_TMATRIX:
			LoadMatrix(S.TexMatrix, &S.TexIndex, 12, Arg);
			break;
		case GE_CMD_CLOAD:
			ReadMemory(E, GeSplitAddress(S.Regs[GE_CMD_CBP], S.Regs[GE_CMD_CBPH]) & ~0xFu, sizeof(S.Clut));
			PlatformGeLoadClut(&S);
			break;
		case GE_CMD_TFLUSH:
			// In its place after the waiting draws, which it need not
			// draw first.
			if (E->Batch && !(E->Batch->Empty() && E->Worked->Empty()))
				E->Batch->AddTextureFlush();
			else
				GetGeRasteriser()->FlushTextures();
			break;
		case GE_CMD_TRXKICK:
		{
			DrawBatch(E);
			GetGeRasteriser()->Finish();
			uint32_t First, End;
			PlatformGeBlockTransfer(S, &First, &End);
			if (End != First)
				GetGeRasteriser()->MemoryWritten(First, End - First);
			break;
		}
		default:
			if (Cmd >= GE_CMD_MW0 && Cmd <= GE_CMD_MW7)
				S.MorphWeights[Cmd - GE_CMD_MW0] = GeFloatFromArgument(Arg);
			break;
		}
		if (E->Status != GE_RUN_ERROR)
			E->Pc = NextPc;
		return Go;
	}

	EGeRunStatus Run(FGeExecutor* E, uint32_t StallAddress)
	{
		const uint32_t Stall = StallAddress & GE_ADDRESS_MASK;
		E->Error = GE_ERROR_NONE;
		E->Status = GE_RUN_END;
		// The thread count stays for the run.
		if (FGeWorkers::Get().Threads() <= 1)
		{
			E->Batch.reset();
			E->Worked.reset();
		}
		else if (!E->Batch)
		{
			E->Batch = std::make_unique<FGeDrawBatch>();
			E->Worked = std::make_unique<FGeDrawBatch>();
		}
		// Lists lie in user memory, whose extent stays for the run: a
		// command there is read without looking the address up.
		const uint32_t UserEnd = PlatformMemoryMapped() ? USER_MEMORY_BASE + PlatformUserMemorySize() : USER_MEMORY_BASE;
		for (;;)
		{
			if (StallAddress && E->Pc == Stall)
			{
				E->Status = GE_RUN_STALL;
				break;
			}
			if (E->Commands >= E->Limits.MaxCommands)
			{
				Fail(E, GE_ERROR_RUNAWAY);
				break;
			}
			const uint32_t Pc = E->Pc & GE_ADDRESS_MASK;
			const uint8_t* P = Pc >= USER_MEMORY_BASE && Pc < UserEnd && UserEnd - Pc >= 4 ? (const uint8_t*)PlatformPtr(Pc) : PlatformGeBytes(E->Pc, 4);
			if (!P)
			{
				Fail(E, GE_ERROR_BAD_ADDRESS);
				break;
			}
			E->Commands++;
			if (!Step(E, ReadWord(P)))
				break;
		}
		DrawBatch(E);
		// The pixels out are finished by the end of the last list handed
		// over, so the list behind this one goes on filling batches while
		// the workers shade these (what the lists read of what was drawn,
		// they wait for as within a list).
		if (!E->Followed)
			GetGeRasteriser()->Finish();
		return E->Status;
	}
} // namespace

void PlatformGeResetExecutor(FGeExecutor* E)
{
	PlatformGeResetState(&E->State);
	E->Limits = {1u << 24, 1u << 24};
	E->Pc = 0;
	memset(E->CallStack, 0, sizeof(E->CallStack));
	E->CallDepth = 0;
	E->Status = GE_RUN_END;
	E->Error = GE_ERROR_NONE;
	E->Commands = E->Vertices = 0;
	memset(E->ErrorCounts, 0, sizeof(E->ErrorCounts));
	E->Signals = E->LastSignal = E->Finishes = 0;
	E->Draws = {};
}

EGeRunStatus PlatformGeExecute(FGeExecutor* E, uint32_t StartAddress, uint32_t StallAddress)
{
	E->Pc = StartAddress & GE_ADDRESS_MASK & ~3u;
	E->CallDepth = 0;
	E->Commands = E->Vertices = 0;
	GetGeRasteriser()->ListStarted();
	return Run(E, StallAddress);
}

EGeRunStatus PlatformGeResume(FGeExecutor* E, uint32_t StallAddress)
{
	if (E->Status != GE_RUN_STALL)
		return E->Status;
	return Run(E, StallAddress);
}

namespace
{
	FGeExecutor* EngineExecutor()
	{
		static FGeExecutor* Engine = [] {
			FGeExecutor* E = new FGeExecutor();
			PlatformGeResetExecutor(E);
			return E;
		}();
		return Engine;
	}
} // namespace

FGeExecutor* PlatformGeEngine()
{
	// Looked at (or reset) once every list handed to it has run.
	PlatformGeWaitIdle();
	return EngineExecutor();
}

int PlatformGeEngineRunList(uint32_t StartAddress, uint32_t StallAddress, bool Followed)
{
	FGeExecutor* E = EngineExecutor();
	E->Followed = Followed;
	const int Status = PlatformGeExecute(E, StartAddress, StallAddress);
	E->Followed = false;
	return Status;
}
