#include "platform/graphics/GeRun.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "platform/graphics/GfxTextures.h"
#include "tests/platform/graphics/GfxListFixture.h"

#include <cstring>

namespace
{
	using FListLayoutTest = FGfxListFixture;

	std::vector<uint32_t> RunLog;

	void LogRun(uint32_t Start, uint32_t Stall)
	{
		RunLog.push_back(Start);
		RunLog.push_back(Stall);
	}

	// The address a BASE word and the pointer word after it name.
	uint32_t PairTarget(uint32_t BaseWord, uint32_t PointerWord)
	{
		return GeAddressFromBase(GeWordArgument(BaseWord), GeWordArgument(PointerWord));
	}

	struct FReadSprite
	{
		uint16_t U, V;
		int16_t X, Y;
		uint16_t Z;
	};

	struct FReadClear
	{
		uint32_t Colour;
		int16_t X, Y;
		uint16_t Z, Pad;
	};
}

// Reserved memory: two words (BASE, JUMP) just before the block, the jump
// landing right after it; the block keeps the list's uncached form.
TEST_F(FListLayoutTest, GetMemoryReservesTwoWordsAndJumpsPastTheBlock)
{
	for (uint32_t Size : {0u, 1u, 16u, 44u, 3072u})
	{
		uint32_t Before = PlatformGfxListCursor();
		uint32_t Block = PlatformGfxGetMemory(Size);
		uint32_t Rounded = (Size + 3) & ~3u;
		EXPECT_EQ(Block, Before + 8) << Size;
		EXPECT_EQ(PlatformGfxListCursor(), Block + Rounded) << Size;
		uint32_t Base = WordAt(Before), Jump = WordAt(Before + 4);
		EXPECT_EQ(GeWordCommand(Base), GE_CMD_BASE);
		EXPECT_EQ(GeWordCommand(Jump), GE_CMD_JUMP);
		EXPECT_EQ(PairTarget(Base, Jump), (Block + Rounded) & 0x0FFFFFFF) << Size;
		Mark = PlatformGfxListCursor();
	}
	// Too big for what is left: nothing written, the list says so.
	uint32_t Before = PlatformGfxListCursor();
	EXPECT_EQ(PlatformGfxGetMemory(LIST_SIZE), 0u);
	EXPECT_EQ(PlatformGfxListCursor(), Before);
	EXPECT_TRUE(PlatformGfxListOverflowed());
}

// A 2D sprite: BASE + JUMP over its two {u, v, x, y, z} vertices, then VTYPE,
// and BASE + VADDR exactly 32 bytes after the jump pair.
TEST_F(FListLayoutTest, SpriteCarriesItsVerticesInline)
{
	uint32_t Pair = PlatformGfxListCursor();
	PlatformGfxSprite2D(60, 8, GfxSize(60, 136), 120, 4, GfxSize(120, 272), 0);
	std::vector<uint32_t> W = Take();
	ASSERT_EQ(W.size(), 11u);
	EXPECT_EQ(PairTarget(W[0], W[1]), (Pair + 28) & 0x0FFFFFFF);
	EXPECT_EQ(W[7], 0x12800102u);
	EXPECT_EQ(GeWordCommand(W[8]), GE_CMD_BASE);
	EXPECT_EQ(GeWordCommand(W[9]), GE_CMD_VADDR);
	EXPECT_EQ(PairTarget(W[8], W[9]), (Pair + 8) & 0x0FFFFFFF);
	EXPECT_EQ(W[10], 0x04060002u);

	FReadSprite V[2];
	memcpy(V, PlatformPtr((Pair + 8) & ~UNCACHED_ALIAS_BIT), sizeof(V));
	EXPECT_EQ(V[0].U, 120);
	EXPECT_EQ(V[0].V, 4);
	EXPECT_EQ(V[0].X, 60);
	EXPECT_EQ(V[0].Y, 8);
	EXPECT_EQ(V[1].U, 240);
	EXPECT_EQ(V[1].V, 276);
	EXPECT_EQ(V[1].X, 120);
	EXPECT_EQ(V[1].Y, 144);
	EXPECT_EQ(V[0].Z, 0);
	EXPECT_EQ(V[1].Z, 0);
}

// A clear without the fast flag: BASE + JUMP over two coloured vertices,
// CLEAR on with the buffers to write, VTYPE, BASE + VADDR exactly 40 bytes
// after the jump pair, PRIM, CLEAR off. The stencil rides in the alpha.
TEST_F(FListLayoutTest, ClearCarriesItsVerticesInline)
{
	PlatformGfxClearColour(0x00332211);
	PlatformGfxClearDepth(0x1234);
	PlatformGfxClearStencil(0x80);
	uint32_t Pair = PlatformGfxListCursor();
	PlatformGfxDrawClear(GFX_CLEAR_COLOUR | GFX_CLEAR_DEPTH);
	std::vector<uint32_t> W = Take();
	ASSERT_EQ(W.size(), 14u);
	EXPECT_EQ(PairTarget(W[0], W[1]), (Pair + 32) & 0x0FFFFFFF);
	EXPECT_EQ(W[8], 0xD3000501u);
	EXPECT_EQ(W[9], 0x1280011Cu);
	EXPECT_EQ(PairTarget(W[10], W[11]), (Pair + 8) & 0x0FFFFFFF);
	EXPECT_EQ(GeWordCommand(W[11]), GE_CMD_VADDR);
	EXPECT_EQ(W[12], 0x04060002u);
	EXPECT_EQ(W[13], 0xD3000000u);

	FReadClear V[2];
	memcpy(V, PlatformPtr((Pair + 8) & ~UNCACHED_ALIAS_BIT), sizeof(V));
	for (const FReadClear& C : V)
	{
		EXPECT_EQ(C.Colour, 0x80332211u);
		EXPECT_EQ(C.Z, 0x1234);
	}
	EXPECT_EQ(V[0].X, 0);
	EXPECT_EQ(V[0].Y, 0);
	EXPECT_EQ(V[1].X, 480);
	EXPECT_EQ(V[1].Y, 272);
}

// The fast clear covers the same area in strips 64 pixels wide.
TEST_F(FListLayoutTest, FastClearDrawsStrips)
{
	EXPECT_EQ(PlatformGfxClearVertexBytes(0), 24u);
	uint32_t Pair = PlatformGfxListCursor();
	PlatformGfxDrawClear(GFX_CLEAR_COLOUR | GFX_CLEAR_STENCIL | GFX_CLEAR_FAST);
	std::vector<uint32_t> W = Take();
	uint32_t Bytes = PlatformGfxClearVertexBytes(GFX_CLEAR_FAST);
	ASSERT_EQ(Bytes, 16u * 12u); // 480 / 64 rounded up: 8 strips
	size_t After = 2 + Bytes / 4;
	ASSERT_EQ(W.size(), After + 6);
	EXPECT_EQ(W[After], 0xD3000301u);
	EXPECT_EQ(W[After + 4], 0x04060010u);
	FReadClear V[16];
	memcpy(V, PlatformPtr((Pair + 8) & ~UNCACHED_ALIAS_BIT), sizeof(V));
	int Covered = 0;
	for (int i = 0; i < 16; i += 2)
	{
		EXPECT_EQ(V[i].X, Covered);
		EXPECT_GT(V[i + 1].X, V[i].X);
		EXPECT_EQ(V[i + 1].Y, 272);
		Covered = V[i + 1].X;
	}
	EXPECT_EQ(Covered, 480);
}

// Finishing: FINISH + END for a send list, RET for a call-context list,
// which may be opened over the send list; the send list then goes on where
// it stopped.
TEST_F(FListLayoutTest, CallContextListNestsInTheOpenList)
{
	PlatformGfxTexFlush();
	uint32_t Resume = PlatformGfxListCursor();
	const uint32_t Called = EDRAM_BASE + 0x100000;
	PlatformGfxStartList(GFX_LIST_CALL, Called, 0x1000);
	PlatformGfxTexSync();
	EXPECT_EQ(PlatformGfxFinishList(), 8u);
	EXPECT_EQ(WordAt(Called), 0xCC000000u);
	EXPECT_EQ(WordAt(Called + 4), 0x0B000000u);

	EXPECT_EQ(PlatformGfxListCursor(), Resume);
	PlatformGfxCallList(Called);
	EXPECT_EQ(PlatformGfxFinishList(), 20u);
	std::vector<uint32_t> Words;
	for (uint32_t At = LIST; At < LIST + 20; At += 4)
		Words.push_back(WordAt(At));
	EXPECT_EQ(Words, (std::vector<uint32_t>{0xCB000000, 0x10040000, 0x0A100000, 0x0F000000, 0x0C000000}));
	EXPECT_EQ(PlatformGfxListCursor(), 0u);
	// With no list open nothing is written anywhere.
	uint32_t After = WordAt(LIST + 20);
	PlatformGfxTexFlush();
	EXPECT_EQ(PlatformGfxFinishList(), 0u);
	EXPECT_EQ(WordAt(LIST + 20), After);
}

// Sent lists run in queue order when the engine is waited for; an
// immediate list runs, after them, as soon as it is finished.
TEST_F(FListLayoutTest, SentListsRunInOrderAtSync)
{
	RunLog.clear();
	PlatformGeSetRunObserver(LogRun);
	PlatformGfxFinishList();
	const uint32_t A = LIST, B = LIST + 0x1000, C = LIST + 0x2000;
	EXPECT_EQ(PlatformGfxSendList(GFX_SEND_TAIL, A), 0);
	EXPECT_EQ(PlatformGfxSendList(GFX_SEND_TAIL, B), 1);
	EXPECT_EQ(PlatformGfxSendList(GFX_SEND_HEAD, C), 0);
	EXPECT_TRUE(RunLog.empty());
	EXPECT_EQ(PlatformGfxSyncLists(0, 0), 0);
	EXPECT_EQ(RunLog, (std::vector<uint32_t>{C, 0, A, 0, B, 0}));

	RunLog.clear();
	PlatformGfxSendList(GFX_SEND_TAIL, B);
	const uint32_t Kick = LIST + 0x3000;
	PlatformGfxStartList(GFX_LIST_IMMEDIATE, Kick, 256);
	PlatformGfxFinishList();
	EXPECT_EQ(RunLog, (std::vector<uint32_t>{B, 0, Kick, Kick + 8}));
	RunLog.clear();
	PlatformGfxSyncLists(0, 0);
	EXPECT_TRUE(RunLog.empty());
	PlatformGeSetRunObserver(nullptr);
}

// A list written through the uncached alias of the volatile block lands in
// the block; a full list drops words instead of writing past its end.
TEST_F(FListLayoutTest, WordsStayInsideTheList)
{
	PlatformGfxFinishList();
	memset(PlatformPtr(LIST_BASE), 0xAB, 32);
	PlatformGfxStartList(GFX_LIST_SEND, LIST, 12);
	PlatformGfxTexFlush();
	PlatformGfxTexFlush();
	PlatformGfxTexFlush();
	EXPECT_FALSE(PlatformGfxListOverflowed());
	PlatformGfxTexSync();
	EXPECT_TRUE(PlatformGfxListOverflowed());
	EXPECT_EQ(PlatformGfxListUsed(), 12u);
	EXPECT_EQ(WordAt(LIST_BASE + 8), 0xCB000000u);
	EXPECT_EQ(WordAt(LIST_BASE + 12), 0xABABABABu);
}

namespace
{
	// Follows the enable words of a list the way the engine would hold them.
	struct FEnableTracker
	{
		uint32_t Bits = 0;
		uint32_t ScissorEnd = 0;

		void Apply(uint32_t Word)
		{
			static const std::pair<uint32_t, int> Map[] = {{GE_CMD_ATE, GFX_ALPHA_TEST}, {GE_CMD_ZTE, GFX_DEPTH_TEST},
				{GE_CMD_STE, GFX_STENCIL_TEST}, {GE_CMD_ABE, GFX_BLEND}, {GE_CMD_BCE, GFX_CULL_FACE}, {GE_CMD_DTE, GFX_DITHER},
				{GE_CMD_FGE, GFX_FOG}, {GE_CMD_CLE, GFX_CLIP_PLANES}, {GE_CMD_TME, GFX_TEXTURE_2D}, {GE_CMD_LTE, GFX_LIGHTING},
				{GE_CMD_LTE0, GFX_LIGHT0}, {GE_CMD_LTE1, GFX_LIGHT0 + 1}, {GE_CMD_LTE2, GFX_LIGHT0 + 2},
				{GE_CMD_LTE3, GFX_LIGHT0 + 3}, {GE_CMD_AAE, GFX_LINE_SMOOTH}, {GE_CMD_PCE, GFX_PATCH_CULL_FACE},
				{GE_CMD_CTE, GFX_COLOUR_TEST}, {GE_CMD_LOE, GFX_COLOUR_LOGIC_OP}, {GE_CMD_RNORM, GFX_FACE_NORMAL_REVERSE},
				{GE_CMD_PFACE, GFX_PATCH_FACE}};
			uint32_t Command = GeWordCommand(Word), Argument = GeWordArgument(Word);
			for (const auto& M : Map)
				if (M.first == Command)
					Set(M.second, Argument & 1);
			if (Command == GE_CMD_TFUNC)
				Set(GFX_FRAGMENT_2X, (Argument >> 16) & 1);
			if (Command == GE_CMD_SCISSOR2)
			{
				ScissorEnd = Argument;
				Set(GFX_SCISSOR_TEST, Argument != ((1023u << 10) | 1023u));
			}
		}

		void Set(int State, bool On)
		{
			Bits = On ? Bits | (1u << State) : Bits & ~(1u << State);
		}
	};
}

// Saving every enable state and setting them back restores them in the
// engine too: the words written bring each state back, whatever changed in
// between, and the texture function survives the doubling bit.
TEST_F(FListLayoutTest, AllEnableStatesSaveAndRestore)
{
	FEnableTracker Engine;
	auto Follow = [&] {
		for (uint32_t W : Take())
			Engine.Apply(W);
	};
	PlatformGfxSetScissor(0, 0, 240, 136);
	PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
	for (int State : {(int)GFX_ALPHA_TEST, (int)GFX_SCISSOR_TEST, (int)GFX_DITHER, (int)GFX_CLIP_PLANES, (int)GFX_TEXTURE_2D, GFX_LIGHT0 + 2, (int)GFX_FRAGMENT_2X})
		PlatformGfxEnable(State);
	Follow();
	uint32_t Saved = PlatformGfxGetAllStatus();
	EXPECT_EQ(Engine.Bits, Saved);
	EXPECT_TRUE(PlatformGfxGetStatus(GFX_LIGHT0 + 2));
	EXPECT_FALSE(PlatformGfxGetStatus(GFX_BLEND));
	EXPECT_EQ(Engine.ScissorEnd, (135u << 10) | 239u);

	for (int State : {(int)GFX_ALPHA_TEST, (int)GFX_SCISSOR_TEST, (int)GFX_FRAGMENT_2X, GFX_LIGHT0 + 2})
		PlatformGfxDisable(State);
	for (int State : {GFX_BLEND, GFX_DEPTH_TEST, GFX_CULL_FACE, GFX_LIGHTING, GFX_FOG})
		PlatformGfxEnable(State);
	PlatformGfxTexFunc(GFX_TFX_REPLACE, GFX_TCC_RGBA);
	Follow();
	EXPECT_NE(Engine.Bits, Saved);

	PlatformGfxSetAllStatus(Saved);
	std::vector<uint32_t> Words = Take();
	for (uint32_t W : Words)
		Engine.Apply(W);
	EXPECT_EQ(PlatformGfxGetAllStatus(), Saved);
	EXPECT_EQ(Engine.Bits, Saved);
	EXPECT_EQ(Engine.ScissorEnd, (135u << 10) | 239u);
	// Doubling back on keeps the texture function set last.
	EXPECT_NE(std::find(Words.begin(), Words.end(), 0xC9010103u), Words.end());
}

// Setting the draw buffer moves the pointer the swap toggles; the swap
// exchanges the draw and display pointers each time.
TEST_F(FListLayoutTest, SwapTogglesDrawAndDisplayPointers)
{
	PlatformGfxSetDrawBuffer(0, 0, 512);
	PlatformGfxSetDispBuffer(480, 272, 0x44000, 512);
	EXPECT_EQ(Take(), (std::vector<uint32_t>{0xD2000000, 0x9C000000, 0x9D000200}));
	FGfxFrameBuffers B;
	for (uint32_t Draw : {0x44000u, 0u, 0x44000u})
	{
		EXPECT_EQ(PlatformGfxSwapBuffers(), Draw);
		PlatformGfxGetFrameBuffers(&B);
		EXPECT_EQ(B.DrawOffset, Draw);
		EXPECT_EQ(B.DispOffset, Draw ^ 0x44000u);
	}
	EXPECT_TRUE(Take().empty());
	// The list form leaves the frame-buffer side alone.
	PlatformGfxDrawBufferList(0, 0x99000, 256);
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.DrawOffset, 0x44000u);
}
