// The display-list cache's files: the chunked archive, saving and loading
// the stream, and files that are damaged, cut short or missing, which are
// refused without a byte written outside the cache.
#include "devkit/files/MemoryFileManager.h"
#include "platform/ExitCodes.h"
#include "platform/RawDeflate.h"
#include "platform/VolatileMemory.h"
#include "tests/render_psp/CacheScene.h"
#include "tests/support/CacheStreamLayout.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
	std::string Pattern(size_t Size, bool Random)
	{
		std::string S(Size, '\0');
		DWORD X = 12345;
		for (size_t i = 0; i < Size; i++)
		{
			X = X * 1103515245u + 12345u;
			S[i] = Random ? (char)(X >> 24) : (char)(i / 7);
		}
		return S;
	}

	struct FChunk
	{
		DWORD Raw, Packed;
	};
	std::vector<FChunk> Chunks(const std::string& Dsx)
	{
		std::vector<FChunk> Out;
		for (size_t At = 0; At + 8 <= Dsx.size();)
		{
			FChunk C{StreamWord(Dsx, At), StreamWord(Dsx, At + 4)};
			Out.push_back(C);
			At += 8 + C.Packed;
		}
		return Out;
	}

	class DisplayListCacheFileTest : public testing::Test
	{
	protected:
		FMemoryFileManager Files;
		FPSPDisplayListCache* Recorded = nullptr;
		FCacheScene Scene;

		void SetUp() override
		{
			PlatformGfxListInit();
			SetDisplayListCacheFileManager(&Files);
			SetDisplayListCacheFileName("MAP.DSL");
		}
		void TearDown() override
		{
			if (GPSPDisplayListCache)
				EngineDelete(GPSPDisplayListCache);
			ForgetDisplayListCache();
			EngineDelete(Recorded);
			SetDisplayListCacheFileManager(nullptr);
			PlatformGfxListTerm();
			PlatformGfxInit();
		}
		// Records the scene, relocates it and saves MAP.DSL and MAP.DSX.
		void RecordAndSave(BYTE Fill = 0)
		{
			Recorded = new (EC_EngineNew) FPSPDisplayListCache(1);
			Scene = RecordCacheScene(*Recorded, Fill);
			Recorded->RelocateAll();
			ASSERT_TRUE(Recorded->Save(VOLATILE_SIZE));
		}
		FPSPDisplayListCache* LoadWith(const std::string& Stream)
		{
			Files.SetFile("MAP.DSX", CompressCacheStream(Stream));
			return LoadDisplayListCache();
		}
	};
}

// One write of more than a chunk spans several chunks, each full but the
// last; data that does not shrink goes in smaller chunks whose packed
// size stays within 16 KiB; both read back as written.
TEST(CompressedFile, ChunksHoldAtMostSixteenKiBEachWay)
{
	for (bool Random : {false, true})
	{
		SCOPED_TRACE(Random ? "incompressible" : "compressible");
		const std::string Data = Pattern(40000, Random);
		const std::string Dsx = CompressCacheStream(Data);
		const std::vector<FChunk> All = Chunks(Dsx);
		ASSERT_GE(All.size(), 3u);
		DWORD Total = 0;
		for (size_t i = 0; i < All.size(); i++)
		{
			EXPECT_LE(All[i].Raw, 16384u);
			EXPECT_LE(All[i].Packed, 16384u);
			if (!Random && i + 1 < All.size())
			{
				EXPECT_EQ(All[i].Raw, 16384u);
			}
			Total += All[i].Raw;
		}
		EXPECT_EQ(Total, 40000u);
		bool Error = true;
		EXPECT_TRUE(InflateCacheStream(Dsx, Data.size(), &Error) == Data);
		EXPECT_FALSE(Error);
	}
}

// The reader ignores what follows the final deflate block (the zlib
// trailer), and stops with its error flag, zeros in the rest of the
// request and nothing written beyond it, on every damaged chunk.
TEST(CompressedFile, ReaderStopsOnEveryDamagedChunk)
{
	const std::string Data = Pattern(1000, false);
	const std::string Good = CompressCacheStream(Data);
	ASSERT_EQ(Chunks(Good).size(), 1u);
	std::string NoTrailer = Good.substr(0, Good.size() - 4);
	PutStreamWord(NoTrailer, 4, StreamWord(Good, 4) - 4);
	EXPECT_TRUE(InflateCacheStream(NoTrailer, Data.size()) == Data);

	struct FCase
	{
		const char* What;
		std::string Bytes;
	};
	std::vector<FCase> Cases;
	auto With = [&](const char* What, size_t At, DWORD V) {
		std::string S = Good;
		PutStreamWord(S, At, V);
		Cases.push_back({What, S});
	};
	With("raw size 0", 0, 0);
	With("raw size past the buffer", 0, 16385);
	With("raw size more than the data gives", 0, 1001);
	With("raw size less than the data gives", 0, 999);
	With("packed size past the buffer", 4, 16385);
	With("packed size past the file", 4, StreamWord(Good, 4) + 1);
	With("packed size of the header alone", 4, 2);
	Cases.push_back({"cut in the head", Good.substr(0, 5)});
	Cases.push_back({"cut in the data", Good.substr(0, Good.size() / 2)});
	Cases.push_back({"empty", std::string()});
	std::string Garbage = Good;
	for (size_t i = 10; i < Garbage.size(); i++)
		Garbage[i] = (char)0xFF;
	Cases.push_back({"not deflate data", Garbage});
	std::string Empty(8, '\0');
	PutStreamWord(Empty, 0, 100);
	PutStreamWord(Empty, 4, 2);
	Cases.push_back({"data that inflates to nothing", Empty + "\x78\x9c"});
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		FCompressedFileReader Reader(new FBufferReader(C.Bytes.data(), (INT)C.Bytes.size()));
		std::vector<BYTE> Out(Data.size() + 16, 0xEE);
		Reader.Serialize(Out.data(), (INT)Data.size());
		EXPECT_TRUE(Reader.IsError);
		EXPECT_EQ(Out[Data.size() - 1], 0);
		EXPECT_EQ(Out[Data.size()], 0xEE);
		// Reading on after the error neither loops nor reads.
		Reader.Serialize(Out.data(), 8);
		EXPECT_FALSE(Reader.Close());
	}
}

// The writer cannot seek (the chunks are compressed as they fill); the
// reader's seek does nothing.
TEST(CompressedFile, WriterSeekIsFatalAndReaderSeekDoesNothing)
{
	const std::string Data = Pattern(100, false);
	const std::string Dsx = CompressCacheStream(Data);
	FCompressedFileReader Reader(new FBufferReader(Dsx.data(), (INT)Dsx.size()));
	std::string Out(50, '\0');
	Reader.Serialize(Out.data(), 50);
	Reader.Seek(0);
	Reader.Serialize(Out.data(), 50);
	EXPECT_TRUE(Out == Data.substr(50));
	EXPECT_EQ(Reader.Delivered(), 100);
	EXPECT_EXIT(
		{
			dup2(2, 1);
			TArray<BYTE> Bytes;
			FCompressedFileWriter Writer(new FBufferWriter(Bytes));
			Writer.Seek(0);
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "Can't seek compressed file");
}

// Saved and loaded again, the scene draws the same frame; the ".DSL" file
// is the ".DSX" file's stream; a second recording at other addresses
// writes the same two files byte for byte.
TEST_F(DisplayListCacheFileTest, SavedSceneLoadsAndRecordsAgainByteForByte)
{
	RecordAndSave();
	DWORD Errors = 1;
	const std::vector<BYTE> Recorded = DrawCacheFrame(this->Recorded->ListStart + Scene.Top, &Errors);
	ASSERT_EQ(Errors, 0u);
	const std::string Dsl = Files.GetFile("MAP.DSL"), Dsx = Files.GetFile("MAP.DSX");
	ASSERT_TRUE(WalkCacheStream(Dsl).Valid);
	EXPECT_TRUE(InflateCacheStream(Dsx, Dsl.size()) == Dsl);
	EXPECT_EQ(StreamWord(Dsl, 0), 1u) << "the volatile flag";

	FPSPDisplayListCache* Loaded = LoadDisplayListCache();
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(DisplayListCache, Loaded);
	EXPECT_TRUE(Loaded->Relocated);
	EXPECT_FALSE(Loaded->AcceptsRecording());
	EXPECT_EQ(Loaded->CallFixups.Num, 0) << "calls are placed once";
	memset(PlatformPtr(EDRAM_BASE + DLC_EDRAM_WINDOW_START), 0, 4096);
	ASSERT_NE(LoadDisplayListCache(), nullptr) << "loads graphics memory again";
	EngineDelete(Loaded);
	Loaded = GPSPDisplayListCache;
	EXPECT_TRUE(DrawCacheFrame(Loaded->ListStart + Scene.Top, &Errors) == Recorded);
	EXPECT_EQ(Errors, 0u);

	// The second recording's buffers lie elsewhere.
	EngineDelete(this->Recorded);
	void* Moved = AllocAligned(64, 0x10000);
	RecordAndSave();
	GlobalAllocator->Free(Moved);
	EXPECT_TRUE(Files.GetFile("MAP.DSL") == Dsl);
	EXPECT_TRUE(Files.GetFile("MAP.DSX") == Dsx);
}

// Empty fixup tables are one compact-index byte 0 each; the volatile flag
// stays set while the two arenas and 512000 bytes fit the volatile block.
TEST_F(DisplayListCacheFileTest, StreamOfAnAlmostEmptyCache)
{
	Recorded = new (EC_EngineNew) FPSPDisplayListCache(1);
	memset(Recorded->AllocGeometry(8), 0x11, 8);
	memset(Recorded->AllocTexture(16), 0x22, 16);
	Recorded->RelocateAll();
	const DWORD A = 8, B = 64 + 16;
	ASSERT_TRUE(Recorded->Save(A + B + 512000));
	const std::string Dsl = Files.GetFile("MAP.DSL");
	std::string Expected;
	auto Word = [&](DWORD V) { Expected.append((const char*)&V, 4); };
	Word(1);
	Word(A);
	Expected += std::string(8, 0x11);
	Word(B);
	Expected += std::string(64, '\0') + std::string(16, 0x22);
	Expected += std::string(4, '\0'); // four empty tables
	Word(0);                          // graphics memory
	Word(64);
	Expected += std::string(64, '\0'); // the list buffer's empty lead
	Word(0);                           // main arena
	Expected += std::string(1, '\0');  // no calls
	EXPECT_TRUE(Dsl == Expected);
	ASSERT_TRUE(Recorded->Save(A + B + 512000 - 1));
	EXPECT_EQ(StreamWord(Files.GetFile("MAP.DSL"), 0), 0u);
	EXPECT_EQ(StreamWord(InflateCacheStream(Files.GetFile("MAP.DSX"), 4), 0), 0u);
}

// Damaged files are refused whole: no cache, and graphics memory beyond
// the cache's window (the options record) untouched.
TEST_F(DisplayListCacheFileTest, DamagedFilesAreRefused)
{
	RecordAndSave();
	const std::string Dsl = Files.GetFile("MAP.DSL");
	const FCacheStreamLayout L = WalkCacheStream(Dsl);
	ASSERT_TRUE(L.Valid);
	ASSERT_TRUE(L.Fixups[0] && L.Fixups[1] && L.Fixups[2] && L.Fixups[3] && L.Calls);
	const DWORD A = StreamWord(Dsl, L.VertexSize), B = StreamWord(Dsl, L.TextureSize);
	const DWORD List = StreamWord(Dsl, L.ListSize), M = StreamWord(Dsl, L.MainSize);
	struct FCase
	{
		const char* What;
		size_t At;
		DWORD Value;
	};
	const FCase Cases[] = {
		{"vertex arena past its size", L.VertexSize, DLC_VERTEX_ARENA_BYTES + 4},
		{"texture arena past its size", L.TextureSize, DLC_TEXTURE_ARENA_BYTES + 4},
		{"window past the options record", L.EdramSize, DLC_EDRAM_WINDOW_BYTES + 4},
		{"list buffer past its size", L.ListSize, DLC_LIST_BYTES + 64},
		{"list buffer without its lead", L.ListSize, 32},
		{"main arena past its size", L.MainSize, DLC_MAIN_ARENA_BYTES + 4},
		{"texture slot past the list", L.Fixups[0], List},
		{"texture past the texture arena", L.Fixups[0] + 8, DLC_SECOND_ARENA_BIT | B},
		{"palette past the main arena", L.Fixups[1] + 4, M},
		{"geometry slot running past the list", L.Fixups[2], List - 8},
		{"geometry slot in the empty lead", L.Fixups[2], 8},
		{"index past the main arena", L.Fixups[2] + 4, M + 4},
		{"vertices past the vertex arena", L.Fixups[2] + 8, DLC_SECOND_ARENA_BIT | A},
		{"vertices outside graphics memory", L.Fixups[2] + 8, 0u - USER_MEMORY_BASE},
		{"inline jump past the list", L.Fixups[3] + 4, List},
		{"inline slot not on a word", L.Fixups[3] + 8, 66},
		{"call target past the list", L.Calls + 4, List + 64},
		{"call slot past the list", L.Calls, List},
	};
	BYTE* Options = (BYTE*)PlatformPtr(EDRAM_BASE + 0x1DFF00);
	memset(Options, 0x5A, 256);
	auto Refused = [&](const char* What, const std::string& Stream) {
		SCOPED_TRACE(What);
		EXPECT_EQ(LoadWith(Stream), nullptr);
		EXPECT_EQ(GPSPDisplayListCache, nullptr);
		EXPECT_EQ(DisplayListCache, nullptr);
		for (INT i = 0; i < 256; i++)
			ASSERT_EQ(Options[i], 0x5A) << i;
	};
	for (const FCase& C : Cases)
	{
		std::string Damaged = Dsl;
		PutStreamWord(Damaged, C.At, C.Value);
		Refused(C.What, Damaged);
	}
	for (size_t Cut : {size_t(0), size_t(3), L.VertexSize + 2, L.Fixups[2] + 5, L.EdramSize + 8, L.Calls - 1, Dsl.size() - 1})
		Refused(("cut at " + std::to_string(Cut)).c_str(), Dsl.substr(0, Cut));

	// Chunks too large for the reader's buffers.
	std::string Dsx = CompressCacheStream(Dsl);
	for (size_t At : {size_t(0), size_t(4)})
	{
		std::string Damaged = Dsx;
		PutStreamWord(Damaged, At, 16385);
		Files.SetFile("MAP.DSX", Damaged);
		EXPECT_EQ(LoadDisplayListCache(), nullptr) << At;
	}
	// No file at all.
	Files.Delete("MAP.DSX");
	EXPECT_EQ(LoadDisplayListCache(), nullptr);
	// The undamaged file still loads.
	EXPECT_NE(LoadWith(Dsl), nullptr);
}

// An arena that cannot be allocated refuses the cache instead of leaving
// lists that address memory from null.
TEST_F(DisplayListCacheFileTest, ArenaThatCannotBeHadRefusesTheCache)
{
	RecordAndSave();
	ASSERT_EQ(StreamWord(Files.GetFile("MAP.DSL"), 0), 1u);
	const bool Held = PlatformVolatileBlockHeld();
	PlatformReleaseVolatileBlock();
	PlatformRefuseVolatileLock(true);
	EXPECT_EQ(LoadDisplayListCache(), nullptr);
	PlatformRefuseVolatileLock(false);
	EXPECT_EQ(GPSPDisplayListCache, nullptr);
	ASSERT_NE(LoadDisplayListCache(), nullptr);
	if (!Held)
		PlatformReleaseVolatileBlock();
}

// After something draws over the graphics-memory window, a loaded cache
// reads it back from its ".DSL" file; without the file its draws there
// stop.
TEST_F(DisplayListCacheFileTest, OverwrittenWindowIsReadBackFromTheFile)
{
	RecordAndSave();
	FPSPDisplayListCache* Loaded = LoadDisplayListCache();
	ASSERT_NE(Loaded, nullptr);
	DWORD Errors = 1;
	const std::vector<BYTE> Before = DrawCacheFrame(Loaded->ListStart + Scene.Top, &Errors);
	ASSERT_EQ(Errors, 0u);
	BYTE* Window = (BYTE*)PlatformPtr(EDRAM_BASE + DLC_EDRAM_WINDOW_START);
	memset(Window, 0xA5, 4096);
	Loaded->EdramWindowOverwritten();
	EXPECT_TRUE(DrawCacheFrame(Loaded->ListStart + Scene.Top, &Errors) == Before);

	Files.Delete("MAP.DSL");
	memset(Window, 0xA5, 4096);
	Loaded->EdramWindowOverwritten();
	const std::vector<BYTE> After = DrawCacheFrame(Loaded->ListStart + Scene.Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	EXPECT_FALSE(After == Before);
	const BYTE* P = &After[(200 * DISPLAY_WIDTH + 340) * 3];
	EXPECT_EQ((DWORD)P[0] << 16 | (DWORD)P[1] << 8 | P[2], 0x102040u) << "the clear shows where that sprite was";
}

// A file may place a draw's slot at the very end of its list buffer: the
// draws of an overwritten window are stopped without touching a word past
// it.
TEST_F(DisplayListCacheFileTest, StoppingDrawsStaysInsideTheListBuffer)
{
	RecordAndSave();
	std::string Dsl = Files.GetFile("MAP.DSL");
	const FCacheStreamLayout L = WalkCacheStream(Dsl);
	ASSERT_TRUE(L.Valid);
	const DWORD List = StreamWord(Dsl, L.ListSize);
	// The graphics-memory draw is the second geometry fixup.
	const size_t Second = L.Fixups[2] + sizeof(FGeometryFixup);
	ASSERT_LT((INT)StreamWord(Dsl, Second + 8), 0);
	PutStreamWord(Dsl, Second, List - 16);
	FPSPDisplayListCache* Loaded = LoadWith(Dsl);
	ASSERT_NE(Loaded, nullptr);
	Files.Delete("MAP.DSL");
	const DWORD Last = *(const DWORD*)PlatformPtr(Loaded->ListStart + List - 4);
	Loaded->EdramWindowOverwritten();
	EXPECT_EQ(*(const DWORD*)PlatformPtr(Loaded->ListStart + List - 4), Last);
}
