#include "platform/VolatileMemory.h"
#include "platform/graphics/GeMemory.h"
#include "tests/platform/graphics/GeListFixture.h"

namespace
{
	class GeFlowTest : public GeListTest
	{
	protected:
		// Address of the word Words[Index] once the list is in place.
		static uint32_t At(size_t Index) { return LIST_AT + (uint32_t)Index * 4; }
		// A point at x = Id (through mode), to mark which part of a list ran.
		void Mark(int Id)
		{
			const int16_t V[4] = {(int16_t)Id, 0, 0, 0};
			Cmd(GE_CMD_VTYPE, 0x800100);
			Pointer(GE_CMD_VADDR, Data(V, 6));
			Cmd(GE_CMD_PRIM, 1);
		}
		std::vector<int> Marks() const
		{
			std::vector<int> Out;
			for (const FGeRecordedPrim& P : Rec.Prims)
				Out.push_back((int)P.V[0].X);
			return Out;
		}
		void Put(size_t Index, uint32_t Command, uint32_t Argument) { Words[Index] = GeWord(Command, Argument); }
	};
} // namespace

TEST_F(GeFlowTest, AddressesOfEveryMappedRegionAndNoOther)
{
	PlatformMapMemory();
	const struct
	{
		uint32_t Address, Size;
		bool Readable;
	} Cases[] = {
		{SCRATCHPAD_BASE, 4, true},
		{SCRATCHPAD_BASE + SCRATCHPAD_SIZE - 4, 4, true},
		{SCRATCHPAD_BASE + SCRATCHPAD_SIZE - 2, 4, false},
		{EDRAM_BASE, EDRAM_SIZE, true},
		{EDRAM_BASE | UNCACHED_ALIAS_BIT, 4, true},
		{EDRAM_BASE + EDRAM_SIZE, 4, false},
		{USER_MEMORY_BASE, 4, true},
		{USER_MEMORY_BASE + PlatformUserMemorySize() - 4, 8, false},
		{0, 4, false},
		{0x03FFFFFC, 4, false},
		{0x0FFFFFFC, 4, false},
	};
	for (const auto& C : Cases)
		EXPECT_EQ(PlatformGeBytes(C.Address, C.Size) != nullptr, C.Readable) << std::hex << C.Address;
	// The volatile block answers only while it is held (its pages are
	// closed otherwise).
	const bool WasHeld = PlatformVolatileBlockHeld();
	ASSERT_TRUE(PlatformAcquireVolatileBlock());
	EXPECT_NE(PlatformGeBytes(VOLATILE_BASE + VOLATILE_SIZE - 1, 1), nullptr);
	ASSERT_TRUE(PlatformReleaseVolatileBlock());
	EXPECT_EQ(PlatformGeBytes(VOLATILE_BASE, 4), nullptr);
	if (WasHeld)
		PlatformAcquireVolatileBlock();
	// The uncached alias reads the same bytes.
	EXPECT_EQ(PlatformGeBytes(EDRAM_BASE | UNCACHED_ALIAS_BIT, 4), PlatformGeBytes(EDRAM_BASE, 4));
}

TEST_F(GeFlowTest, JumpCallReturnAndTheOffsetRegister)
{
	// CALL sub; mark 1; JUMP over; (mark 99, skipped); over: CALL sub
	// again through the offset register; mark 3.
	Pointer(GE_CMD_CALL, LIST_AT); // patched below
	const size_t CallAt = Words.size() - 1;
	Mark(1);
	Pointer(GE_CMD_JUMP, LIST_AT);
	const size_t JumpAt = Words.size() - 1;
	Mark(99);
	const size_t Over = Words.size();
	// OFFSET shifts BASE-relative targets: CALL 0 with OFFSET = sub >> 8.
	Cmd(GE_CMD_BASE, 0);
	Cmd(GE_CMD_OFFSET, 0); // patched
	const size_t OffsetAt = Words.size() - 1;
	Cmd(GE_CMD_CALL, 0); // patched: low bits of sub
	const size_t Call2At = Words.size() - 1;
	Mark(3);
	Cmd(GE_CMD_FINISH, 0);
	Cmd(GE_CMD_END, 0);
	// The subroutine clears the offset before it sets its own pointer.
	const size_t Sub = Words.size();
	Cmd(GE_CMD_OFFSET, 0);
	Mark(2);
	Cmd(GE_CMD_RET, 0);
	Put(CallAt, GE_CMD_CALL, At(Sub) & 0xFFFFFF);
	Put(JumpAt, GE_CMD_JUMP, At(Over) & 0xFFFFFF);
	Put(OffsetAt, GE_CMD_OFFSET, (At(Sub) & ~0xFFu) >> 8);
	Put(Call2At, GE_CMD_CALL, At(Sub) & 0xFF);
	memcpy(PlatformPtr(LIST_AT), Words.data(), Words.size() * 4);
	ASSERT_EQ(PlatformGeExecute(&E, LIST_AT | UNCACHED_ALIAS_BIT, 0), GE_RUN_FINISH);
	EXPECT_EQ(Marks(), (std::vector<int>{2, 1, 2, 3}));
	EXPECT_EQ(E.CallDepth, 0u);
	EXPECT_EQ(E.Finishes, 1u);
}

TEST_F(GeFlowTest, StallStopsAndResumeGoesOn)
{
	Mark(1);
	const size_t StallAt = Words.size();
	Mark(2);
	Cmd(GE_CMD_FINISH, 0);
	Cmd(GE_CMD_END, 0);
	memcpy(PlatformPtr(LIST_AT), Words.data(), Words.size() * 4);
	ASSERT_EQ(PlatformGeExecute(&E, LIST_AT, At(StallAt)), GE_RUN_STALL);
	EXPECT_EQ(Marks(), std::vector<int>{1});
	ASSERT_EQ(PlatformGeResume(&E, 0), GE_RUN_FINISH);
	EXPECT_EQ(Marks(), (std::vector<int>{1, 2}));
}

TEST_F(GeFlowTest, SignalsAreCountedAndListsGoOnAfterThem)
{
	Cmd(GE_CMD_SIGNAL, 0x020005); // continue
	Cmd(GE_CMD_END, 0);
	Mark(1);
	// Behaviour 0x10: jump to (SIGNAL low half << 16) | END low half.
	Cmd(GE_CMD_SIGNAL, 0x100000 | (At(0) >> 16));
	Cmd(GE_CMD_END, 0); // patched
	const size_t EndAt = Words.size() - 1;
	Mark(99);
	const size_t Target = Words.size();
	Mark(2);
	Put(EndAt, GE_CMD_END, At(Target) & 0xFFFF);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	EXPECT_EQ(Marks(), (std::vector<int>{1, 2}));
	EXPECT_EQ(E.Signals, 2u);
	// An END alone ends the list.
	Words.clear();
	Rec.Prims.clear();
	Cmd(GE_CMD_END, 0);
	Mark(1);
	EXPECT_EQ(Run(), GE_RUN_END);
	EXPECT_TRUE(Rec.Prims.empty());
}

// A box wholly left of the screen makes BJUMP skip the draw; one in view
// lets it through.
TEST_F(GeFlowTest, BoundingBoxDecidesTheConditionalJump)
{
	for (int Visible = 0; Visible < 2; Visible++)
	{
		Words.clear();
		Rec.Prims.clear();
		Viewport();
		const float Box[6] = {Visible ? 0.5f : -3.f, 0, 0, Visible ? 2.f : -2.f, 0.5f, 0};
		Cmd(GE_CMD_VTYPE, 0x180);
		Pointer(GE_CMD_VADDR, Data(Box, sizeof(Box)));
		Cmd(GE_CMD_BBOX, 2);
		Pointer(GE_CMD_BJUMP, LIST_AT);
		const size_t JumpAt = Words.size() - 1;
		Mark(1);
		Put(JumpAt, GE_CMD_BJUMP, At(Words.size()) & 0xFFFFFF);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		EXPECT_EQ(Rec.Prims.size(), (size_t)Visible);
	}
}

// Bad lists stop with their error counted; nothing outside the mapped
// regions is read.
TEST_F(GeFlowTest, BadListsStopWithACountedError)
{
	const struct
	{
		const char* Name;
		EGeError Error;
	} Cases[] = {
		{"start outside", GE_ERROR_BAD_ADDRESS},
		{"jump outside", GE_ERROR_BAD_ADDRESS},
		{"runaway", GE_ERROR_RUNAWAY},
		{"call overflow", GE_ERROR_CALL_OVERFLOW},
		{"return empty", GE_ERROR_RETURN_EMPTY},
		{"vertices past the end", GE_ERROR_VERTEX_READ},
		{"index past the end", GE_ERROR_INDEX_READ},
		{"vertex index past the end", GE_ERROR_VERTEX_READ},
		{"too many vertices", GE_ERROR_TOO_MUCH_WORK},
		{"huge patch", GE_ERROR_TOO_MUCH_WORK},
	};
	for (size_t c = 0; c < sizeof(Cases) / sizeof(Cases[0]); c++)
	{
		SCOPED_TRACE(Cases[c].Name);
		Words.clear();
		PlatformGeResetExecutor(&E);
		E.Limits.MaxCommands = 1000;
		E.Limits.MaxVertices = 100000;
		uint32_t Start = LIST_AT;
		const uint32_t EdramEnd = EDRAM_BASE + EDRAM_SIZE;
		switch (c)
		{
		case 0:
			Start = 0x00800000;
			break;
		case 1:
			Pointer(GE_CMD_JUMP, 0x0E000000);
			break;
		case 2:
			Pointer(GE_CMD_JUMP, LIST_AT);
			break;
		case 3:
			Pointer(GE_CMD_CALL, LIST_AT);
			break;
		case 4:
			Cmd(GE_CMD_RET, 0);
			break;
		case 5:
			Cmd(GE_CMD_VTYPE, 0x180);
			Pointer(GE_CMD_VADDR, EdramEnd - 24);
			Cmd(GE_CMD_PRIM, 3);
			break;
		case 6:
			Cmd(GE_CMD_VTYPE, 0x180 | 0x1000);
			Pointer(GE_CMD_IADDR, EdramEnd - 2);
			Cmd(GE_CMD_PRIM, 2);
			break;
		case 7:
		{
			const uint16_t Idx[2] = {0, 0xFFFF};
			Cmd(GE_CMD_VTYPE, 0x180 | 0x1000);
			Pointer(GE_CMD_VADDR, EdramEnd - 0x10000);
			Pointer(GE_CMD_IADDR, Data(Idx, 4));
			Cmd(GE_CMD_PRIM, 2);
			break;
		}
		case 8:
			// Primitive 7 decodes but draws nothing.
			Cmd(GE_CMD_VTYPE, 0x180);
			Pointer(GE_CMD_VADDR, USER_MEMORY_BASE);
			for (int i = 0; i < 3; i++)
				Cmd(GE_CMD_PRIM, (7 << 16) | 0xFFFF);
			break;
		default:
			Cmd(GE_CMD_VTYPE, 0x180);
			Pointer(GE_CMD_VADDR, DATA_AT);
			Cmd(GE_CMD_PSUB, 0x7F7F);
			Cmd(GE_CMD_BEZIER, 0xFDFD);
			break;
		}
		Cmd(GE_CMD_FINISH, 0);
		Cmd(GE_CMD_END, 0);
		memcpy(PlatformPtr(LIST_AT), Words.data(), Words.size() * 4);
		EXPECT_EQ(PlatformGeExecute(&E, Start, 0), GE_RUN_ERROR);
		EXPECT_EQ(E.Error, Cases[c].Error);
		EXPECT_EQ(E.ErrorCounts[Cases[c].Error], 1u);
		EXPECT_LE(E.Commands, 1000u);
	}
}

// The same list gives the same primitives, bit for bit, every run.
TEST_F(GeFlowTest, RunsAreRepeatable)
{
	Viewport();
	Cmd(GE_CMD_LTE, 1);
	Cmd(GE_CMD_LTE0, 1);
	Cmd(GE_CMD_LT0, 1 << 8);
	Float(GE_CMD_LZ0, 1.5f);
	Cmd(GE_CMD_LDC0, 0x808080);
	Cmd(GE_CMD_DMC, 0xFFFFFF);
	Cmd(GE_CMD_PSUB, 0x0303);
	std::vector<float> Cp;
	for (int j = 0; j < 4; j++)
		for (int i = 0; i < 4; i++)
			Cp.insert(Cp.end(), {i / 4.f, j / 4.f, 0.1f * (float)((i * j) % 3)});
	Cmd(GE_CMD_VTYPE, 0x180);
	Pointer(GE_CMD_VADDR, Data(Cp.data(), Cp.size() * 4));
	Cmd(GE_CMD_SPLINE, 0x04 | (0x04 << 8) | (3 << 16) | (1 << 18));
	Run();
	const std::vector<FGeRecordedPrim> First = Rec.Prims;
	ASSERT_FALSE(First.empty());
	Rec.Prims.clear();
	PlatformGeResetExecutor(&E);
	ASSERT_EQ(PlatformGeExecute(&E, LIST_AT, 0), GE_RUN_FINISH);
	ASSERT_EQ(Rec.Prims.size(), First.size());
	EXPECT_EQ(memcmp(Rec.Prims.data(), First.data(), First.size() * sizeof(FGeRecordedPrim)), 0);
}

// The library's entry runs lists on the engine's own executor and draws
// through whatever rasteriser is linked; unlinking restores the default.
TEST_F(GeFlowTest, EngineExecutorRunsListsForTheLibrary)
{
	Mark(7);
	Cmd(GE_CMD_FINISH, 0);
	Cmd(GE_CMD_END, 0);
	memcpy(PlatformPtr(LIST_AT), Words.data(), Words.size() * 4);
	EXPECT_EQ(PlatformGeEngineRunList(LIST_AT, 0), (int)GE_RUN_FINISH);
	EXPECT_EQ(Marks(), std::vector<int>{7});
	EXPECT_EQ(PlatformGeEngine()->Status, GE_RUN_FINISH);
	SetGeRasteriser(nullptr);
	EXPECT_NE(GetGeRasteriser(), &Rec);
	EXPECT_EQ(PlatformGeEngineRunList(LIST_AT, 0), (int)GE_RUN_FINISH);
	EXPECT_EQ(Rec.Prims.size(), 1u);
}
