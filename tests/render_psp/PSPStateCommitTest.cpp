// The state commit: only dirty state is sent, the blend modes as their
// blend functions, the alpha-test margin, culling, and the texture bind
// (a call of a recorded bind list, or the first mip described directly,
// RGB8 texels converted on the way).
#include "engine/render/SolidColorTexture.h"
#include "render_psp/GETextureConvert.h"
#include "tests/render_psp/MaterialStateFixture.h"
#include "tests/render_psp/StandInListCache.h"

namespace
{
	using StateCommitTest = FMaterialStateFixture;

	// The texture address of the last TBP0 and TBW0 words.
	uint32_t BoundTexelAddress(const std::vector<uint32_t>& W)
	{
		return (uint32_t)FMaterialStateFixture::LastArg(W, GE_CMD_TBP0) | (((uint32_t)FMaterialStateFixture::LastArg(W, GE_CMD_TBW0) >> 16) << 24);
	}

	FPSPRenderState RecordWithBlend(BYTE Mode)
	{
		FPSPRenderState R;
		R.BlendMode = Mode;
		return R;
	}
} // namespace

// Two commits with nothing changed in between: the second sends only the
// culling and texture-mapping words. Merging the same blend mode again
// sends no blend function either.
TEST_F(StateCommitTest, UnchangedStateIsNotSentAgain)
{
	Lock();
	RI->SetCullMode(0);
	FPSPRenderState A = RecordWithBlend(PSB_Alpha);
	RI->MergeRenderState(A);
	RI->ApplyGERenderState();
	Take();
	RI->ApplyGERenderState();
	std::vector<uint32_t> W = Take();
	for (uint32_t Word : W)
	{
		const uint32_t C = GeWordCommand(Word);
		EXPECT_TRUE(C == GE_CMD_BCE || C == GE_CMD_FFACE || C == GE_CMD_TMAP || C == GE_CMD_TEXSHADELS) << std::hex << Word;
	}
	EXPECT_TRUE(HasWord(W, GeWord(GE_CMD_BCE, 1)));
	FPSPRenderState Again = RecordWithBlend(PSB_Alpha);
	RI->MergeRenderState(Again);
	RI->ApplyGERenderState();
	W = Take();
	EXPECT_EQ(CountCommand(W, GE_CMD_ALPHA), 0);
	EXPECT_EQ(CountCommand(W, GE_CMD_ABE), 0);
	Unlock();
}

// Every blend mode as the words its commit sends: blending and dithering,
// the function and its fixed colours; modes above 7 send nothing.
TEST_F(StateCommitTest, BlendModesBecomeTheirFunctions)
{
	struct FBlendCase
	{
		BYTE Mode;
		int64_t Alpha; // ALPHA argument, -1 none
		int64_t SourceFix, DestinationFix;
		int64_t Blending, Dither;
	};
	const FBlendCase Cases[] = {
		{0, -1, -1, -1, 0, 1},
		{1, GFX_FACTOR_COLOUR | (GFX_FACTOR_FIX << 4), -1, 0, 1, 0},
		{2, GFX_FACTOR_SRC_ALPHA | (GFX_FACTOR_ONE_MINUS_SRC_ALPHA << 4), -1, -1, 1, 0},
		{3, GFX_FACTOR_FIX | (GFX_FACTOR_ONE_MINUS_SRC_ALPHA << 4), 0xFFFFFF, -1, 1, 0},
		{4, GFX_FACTOR_SRC_ALPHA | (GFX_FACTOR_FIX << 4), -1, 0xFFFFFF, 1, 0},
		{5, GFX_FACTOR_FIX | (GFX_FACTOR_FIX << 4) | (GFX_BLEND_REVERSE_SUBTRACT << 8), 0xFFFFFF, 0xFFFFFF, 1, 0},
		{6, GFX_FACTOR_SRC_ALPHA | (GFX_FACTOR_FIX << 4), -1, 0xFFFFFF, 1, 0},
		{7, GFX_FACTOR_FIX | (GFX_FACTOR_FIX << 4), 0, 0xFFFFFF, 1, 0},
		{9, -1, -1, -1, -1, -1},
	};
	Lock();
	for (const FBlendCase& C : Cases)
	{
		SCOPED_TRACE((int)C.Mode);
		RI->ResetRenderState();
		FPSPRenderState R = RecordWithBlend(C.Mode);
		RI->MergeRenderState(R);
		Take();
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_ALPHA), C.Alpha);
		EXPECT_EQ(LastArg(W, GE_CMD_SFIX), C.SourceFix);
		EXPECT_EQ(LastArg(W, GE_CMD_DFIX), C.DestinationFix);
		EXPECT_EQ(LastArg(W, GE_CMD_ABE), C.Blending);
		EXPECT_EQ(LastArg(W, GE_CMD_DTE), C.Dither);
		// The see-through modes never write depth.
		const bool Writes = !(C.Mode == 2 || C.Mode == 4 || C.Mode == 6);
		EXPECT_EQ(LastArg(W, GE_CMD_ZMSK), Writes ? 0 : 1);
	}
	// Forced alpha blending comes with every commit, changed or not.
	RI->Pending.ForcedAlphaBlend = 1;
	for (int i = 0; i < 2; i++)
	{
		Take();
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_ALPHA), GFX_FACTOR_SRC_ALPHA | (GFX_FACTOR_ONE_MINUS_SRC_ALPHA << 4));
		EXPECT_EQ(LastArg(W, GE_CMD_ABE), 1);
	}
	Unlock();
}

// A blend mode set straight on the interface between two draws (as the
// patch strip's passes do) reaches the next commit, though the commit
// before it had nothing left to send.
TEST_F(StateCommitTest, BlendModeSetBetweenDrawsReachesTheNextCommit)
{
	const struct
	{
		INT Mode;
		int64_t Alpha, Blending, Dither;
	} Cases[] = {
		{1, GFX_FACTOR_COLOUR | (GFX_FACTOR_FIX << 4), 1, 0},
		{6, GFX_FACTOR_SRC_ALPHA | (GFX_FACTOR_FIX << 4), 1, 0},
		{0, -1, 0, 1},
	};
	Lock();
	FPSPRenderState Opaque;
	RI->MergeRenderState(Opaque);
	RI->ApplyGERenderState();
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Mode);
		RI->ApplyGERenderState();
		Take();
		RI->SetBlendMode(C.Mode);
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_ALPHA), C.Alpha);
		EXPECT_EQ(LastArg(W, GE_CMD_ABE), C.Blending);
		EXPECT_EQ(LastArg(W, GE_CMD_DTE), C.Dither);
	}
	Unlock();
}

// The alpha test passes above the reference plus 10; a reference of 246
// or more gives 255 (the sum would carry into the test's mask and let
// nearly every pixel through).
TEST_F(StateCommitTest, AlphaTestMarginStopsAtTheTop)
{
	const int Refs[][2] = {{0, 10}, {127, 137}, {245, 255}, {246, 255}, {250, 255}, {255, 255}};
	Lock();
	for (const auto& Ref : Refs)
	{
		SCOPED_TRACE(Ref[0]);
		FPSPRenderState R;
		R.Flags |= PSF_AlphaTest;
		R.SetAlphaRef((BYTE)Ref[0]);
		RI->MergeRenderState(R);
		Take();
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_ATST), GFX_GREATER | (Ref[1] << 8) | (0xFF << 16));
		EXPECT_EQ(LastArg(W, GE_CMD_ATE), 1);
	}
	FPSPRenderState Off;
	RI->MergeRenderState(Off);
	Take();
	RI->ApplyGERenderState();
	EXPECT_EQ(LastArg(Take(), GE_CMD_ATE), 0);
	Unlock();
}

// Culling by the interface's cull mode, and off for a two-sided state.
TEST_F(StateCommitTest, CullingFollowsTheModeAndTwoSidedness)
{
	struct FCullCase
	{
		INT Mode;
		bool TwoSided;
		int64_t Enabled, Face;
	};
	const FCullCase Cases[] = {{0, false, 1, GFX_COUNTER_CLOCKWISE}, {1, false, 1, GFX_CLOCKWISE}, {2, false, 0, -1}, {7, false, 0, -1}, {0, true, 0, -1}};
	Lock();
	for (const FCullCase& C : Cases)
	{
		SCOPED_TRACE(C.Mode);
		RI->CullMode = C.Mode;
		FPSPRenderState R;
		if (C.TwoSided)
			R.Flags |= PSF_TwoSided;
		RI->MergeRenderState(R);
		Take();
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_BCE), C.Enabled);
		EXPECT_EQ(LastArg(W, GE_CMD_FFACE), C.Face);
	}
	Unlock();
}

// The direct bind describes mip 0 as it lies in memory: buffer widths of
// at least 16 for P8 (a narrower one bound from a copy whose rows lie 16
// texels apart) and 32 for narrow 4-bit textures (their height shrinking
// to match), the pixel format by the table; texels in the
// engine's order are bound from a copy in the graphics engine's (RGB8 and
// RGB16 as 5650 with red in the low bits, RGBA8 and RGBA7 as 8888 with red
// first, RGBA7 doubled), and texels off a 16-byte boundary from an aligned
// copy. Formats without a rule bind nothing; a mip shorter than its size
// binds nothing either.
TEST_F(StateCommitTest, DirectBindDescribesTheFirstMip)
{
	struct FBindCase
	{
		const char* Name;
		BYTE Format;
		INT U, V;
		DWORD Bytes;
		int64_t Psm, BufferWidth, SizeLog2; // SizeLog2: height << 8 | width
		bool OwnData;
	};
	const FBindCase Cases[] = {
		{"P8 narrow", TF_P8, 4, 4, 16, GFX_TPSM_T8, 16, (2 << 8) | 2, false},
		{"4-bit narrow", TF_KvoP4, 8, 8, 32, GFX_TPSM_T4, 32, (1 << 8) | 3, true},
		{"RGBA8 converted", TF_RGBA8, 16, 8, 512, GFX_TPSM_8888, 16, (3 << 8) | 4, false},
		{"RGBA7 converted", TF_RGBA7, 4, 4, 64, GFX_TPSM_8888, 4, (2 << 8) | 2, false},
		{"RGB16 converted", TF_RGB16, 8, 8, 128, GFX_TPSM_5650, 8, (3 << 8) | 3, false},
		{"DXT1", TF_DXT1, 8, 8, 32, GFX_TPSM_DXT1, 8, (3 << 8) | 3, true},
		{"RGB8 converted", TF_RGB8, 4, 2, 24, GFX_TPSM_5650, 4, (1 << 8) | 2, false},
		{"L8 has no rule", TF_L8, 4, 4, 16, -1, -1, -1, true},
		{"RGB8 short of its size", TF_RGB8, 4, 4, 47, -1, -1, -1, false},
		{"RGBA8 short of its size", TF_RGBA8, 4, 4, 63, -1, -1, -1, false},
	};
	// The texel i of the copy from the engine's texels at S.
	auto Double7 = [](BYTE C) { return C >= 128 ? 255 : 2 * C; };
	auto ExpectCopiedTexel = [&](BYTE Format, const BYTE* S, const BYTE* Got, int i) {
		_WORD T16;
		switch (Format)
		{
		case TF_RGB8:
			memcpy(&T16, Got, 2);
			EXPECT_EQ(T16, (S[2] >> 3) | ((S[1] >> 2) << 5) | ((S[0] >> 3) << 11)) << i;
			break;
		case TF_RGB16:
		{
			_WORD In;
			memcpy(&In, S, 2);
			memcpy(&T16, Got, 2);
			EXPECT_EQ(T16, (In & 0x07E0) | (In >> 11) | ((In & 0x1F) << 11)) << i;
			break;
		}
		case TF_RGBA8:
			EXPECT_EQ(Got[0], S[2]) << i;
			EXPECT_EQ(Got[1], S[1]) << i;
			EXPECT_EQ(Got[2], S[0]) << i;
			EXPECT_EQ(Got[3], S[3]) << i;
			break;
		case TF_RGBA7:
			EXPECT_EQ(Got[0], Double7(S[2])) << i;
			EXPECT_EQ(Got[1], Double7(S[1])) << i;
			EXPECT_EQ(Got[2], Double7(S[0])) << i;
			EXPECT_EQ(Got[3], Double7(S[3])) << i;
			break;
		default:
			ADD_FAILURE() << "no copy rule";
		}
	};
	Lock();
	for (const FBindCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		std::vector<BYTE> Bytes(C.Bytes);
		for (DWORD i = 0; i < C.Bytes; i++)
			Bytes[i] = (BYTE)(i * 7);
		UTexture* T = MakeTexture(C.Format, C.U, C.V, Bytes);
		RI->ResetRenderState();
		RI->SetPendingTexture(0, T->GetRenderResource());
		RI->RequestTextureStage(0);
		Take();
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_TPSM), C.Psm);
		EXPECT_EQ(LastArg(W, GE_CMD_TSIZE0), C.SizeLog2);
		if (C.Psm < 0)
			continue;
		EXPECT_EQ(LastArg(W, GE_CMD_TBW0) & 0xFFFF, C.BufferWidth);
		EXPECT_EQ(LastArg(W, GE_CMD_TMODE) & 1, 0); // linear
		const uint32_t Address = BoundTexelAddress(W);
		const BYTE* Mip = (const BYTE*)T->Mips[0].DataArray.GetData();
		// Texels are read from 16-byte boundaries only: a mip elsewhere is
		// bound from an aligned copy of its bytes.
		EXPECT_EQ(Address % 16, 0u);
		EXPECT_EQ(Address == PlatformAddr32(Mip), C.OwnData && PlatformAddr32(Mip) % 16 == 0);
		if (C.OwnData)
			EXPECT_EQ(memcmp(PlatformPtr(Address), Mip, C.Bytes), 0);
		else if (C.Format == TF_P8)
		{
			// Read 16 texels a row: the copy spaces the rows that far apart,
			// the rest of each row zero.
			const BYTE* Copy = (const BYTE*)PlatformPtr(Address);
			for (int Row = 0; Row < C.V; Row++)
				for (int X = 0; X < 16; X++)
					EXPECT_EQ(Copy[Row * 16 + X], X < C.U ? Mip[Row * C.U + X] : 0) << Row << " " << X;
		}
		else
		{
			const int InBytes = (int)(C.Bytes / (DWORD)(C.U * C.V)), OutBytes = C.Psm == GFX_TPSM_8888 ? 4 : 2;
			const BYTE* Copy = (const BYTE*)PlatformPtr(Address);
			for (int i = 0; i < C.U * C.V; i++)
				ExpectCopiedTexel(C.Format, Mip + InBytes * i, Copy + OutBytes * i, i);
		}
	}
	Unlock();
}

// A texture made at run time with no texture object behind it (the solid
// colour the canvas lines, the screen flash and the weather draw with) is
// bound like any other: its texels, which lie where its object puts them,
// from a copy in the graphics engine's order on a 16-byte boundary (the
// graphics engine reads from none other), however small: the heap hands
// out its smallest blocks unaligned, one after another.
TEST_F(StateCommitTest, RunTimeTextureIsBoundFromItsOwnTexels)
{
	constexpr INT Count = 8;
	FSolidColorTexture* Solids[Count];
	Lock();
	for (INT i = 0; i < Count; i++)
	{
		Solids[i] = new (EC_EngineNew) FSolidColorTexture(0x80402010u + (DWORD)i);
		RI->SetPendingTexture(0, Solids[i]);
		RI->RequestTextureStage(0);
		Take();
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_TPSM), GFX_TPSM_8888);
		EXPECT_EQ(LastArg(W, GE_CMD_TSIZE0), 0);
		const uint32_t Address = BoundTexelAddress(W);
		ASSERT_NE(Address, 0u);
		EXPECT_EQ(Address % 16, 0u) << i;
		// The engine's order (blue first) as the graphics engine's (red first).
		const BYTE Expected[4] = {0x40, 0x20, (BYTE)(0x10 + i), 0x80};
		EXPECT_EQ(memcmp(PlatformPtr(Address), Expected, 4), 0) << i;
	}
	Unlock();
	for (FSolidColorTexture* Solid : Solids)
		EngineDelete(Solid);
}

// A texture is bound once: a commit with the same pending texture binds
// nothing, a new texture for the bound stage binds again, and a converted
// copy is made again only when the texture changed.
TEST_F(StateCommitTest, TexturesAreBoundOnceUntilTheyChange)
{
	UTexture* A = MakeTexture(TF_RGB8, 2, 2, std::vector<BYTE>(12, 0xFF));
	UTexture* B = SmallTexture();
	Lock();
	RI->SetPendingTexture(0, A->GetRenderResource());
	RI->RequestTextureStage(0);
	RI->ApplyGERenderState();
	const uint32_t First = BoundTexelAddress(Take());
	RI->SetPendingTexture(0, A->GetRenderResource());
	RI->ApplyGERenderState();
	EXPECT_EQ(CountCommand(Take(), GE_CMD_TBP0), 0);
	RI->SetPendingTexture(0, B->GetRenderResource());
	RI->ApplyGERenderState();
	EXPECT_EQ(CountCommand(Take(), GE_CMD_TBP0), 1);
	// Back to A: its copy is still good.
	RI->SetPendingTexture(0, A->GetRenderResource());
	RI->ApplyGERenderState();
	EXPECT_EQ(BoundTexelAddress(Take()), First);
	EXPECT_EQ(*(const _WORD*)PlatformPtr(First), 0xFFFF);
	// A changes: converted again.
	A->Mips[0].DataArray[0] = 0;
	A->Mips[0].DataArray[1] = 0;
	A->Mips[0].DataArray[2] = 0;
	A->MarkChanged();
	RI->SetPendingTexture(0, B->GetRenderResource());
	RI->ApplyGERenderState();
	RI->SetPendingTexture(0, A->GetRenderResource());
	RI->ApplyGERenderState();
	const uint32_t Again = BoundTexelAddress(Take());
	EXPECT_EQ(*(const _WORD*)PlatformPtr(Again), 0);
	// Stages other than 0 and 1 are ignored; stage 1 binds when asked.
	RI->SetPendingTexture(2, B->GetRenderResource());
	RI->SetPendingTexture(1, B->GetRenderResource());
	RI->RequestTextureStage(1);
	RI->ApplyGERenderState();
	EXPECT_EQ(RI->Pending.BoundStage, 1);
	// The cached lists bind their own textures.
	Take();
	RI->ResetRenderState();
	RI->SetPendingTexture(0, A->GetRenderResource());
	RI->CallCachedList();
	EXPECT_EQ(CountCommand(Take(), GE_CMD_TBP0), 0);
	Unlock();
}

// A texture with a recorded bind list is bound by one call of it; an
// offset the cache does not hold falls back to the direct bind.
TEST_F(StateCommitTest, RecordedTextureIsBoundByItsList)
{
	DWORD* ListWords = (DWORD*)AllocAligned(64, 64);
	ListWords[0] = 0;
	ListWords[1] = GeWord(GE_CMD_RET, 0);
	FStandInListCache Cache(0, PlatformAddr32(ListWords));
	DisplayListCache = &Cache;
	UTexture* T = SmallTexture();
	DWORD Cell = 4;
	T->CacheHandle = &Cell;
	Lock();
	RI->SetPendingTexture(0, T->GetRenderResource());
	RI->RequestTextureStage(0);
	RI->ApplyGERenderState();
	std::vector<uint32_t> W = Take();
	EXPECT_TRUE(HasWord(W, GeWord(GE_CMD_CALL, (PlatformAddr32(ListWords) + 4) & 0xFFFFFF)));
	EXPECT_EQ(CountCommand(W, GE_CMD_TBP0), 0);
	Cell = 0;
	RI->ResetRenderState();
	RI->SetPendingTexture(0, T->GetRenderResource());
	RI->RequestTextureStage(0);
	RI->ApplyGERenderState();
	W = Take();
	EXPECT_EQ(CountCommand(W, GE_CMD_CALL), 0);
	EXPECT_EQ(CountCommand(W, GE_CMD_TBP0), 1);
	Unlock();
	T->CacheHandle = nullptr;
	DisplayListCache = nullptr;
	GlobalAllocator->Free(ListWords);
}

// A paletted texture bound directly loads its palette copy's colours
// (eight to a block, at most 256), unless palette loading is off.
TEST_F(StateCommitTest, DirectBindLoadsThePaletteUnlessTurnedOff)
{
	UTexture* T = MakeTexture(TF_P8, 16, 16, std::vector<BYTE>(256, 3));
	UPalette* Palette = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Pkg, FName(), 0);
	for (int i = 0; i < 300; i++)
		Palette->Colors.AddItem(FColor((BYTE)i, 0, 0, 255));
	T->PaletteCopy = Palette;
	Lock();
	for (UBOOL Off : {0, 1})
	{
		SCOPED_TRACE(Off);
		RI->ResetRenderState();
		RI->Pending.PaletteLoadOff = Off;
		RI->SetPendingTexture(0, T->GetRenderResource());
		RI->RequestTextureStage(0);
		Take();
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_CLOAD), Off ? -1 : 32);
		if (!Off)
		{
			EXPECT_EQ((uint32_t)LastArg(W, GE_CMD_CBP), PlatformAddr32(Palette->Colors.GetData()) & 0xFFFFFF);
		}
	}
	RI->Pending.PaletteLoadOff = 0;
	Unlock();
}
