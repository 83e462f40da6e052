/*
 * Checks how pack files are built, read back and laid over another file manager. A name is turned
 * into a path, matched to a directory entry, and a reader then serves that entry's bytes from the
 * archive the pack's readers share. Packs are built in memory and placed on the manager set as
 * GlobalFileManager, where Init must open them before lookups can use them. The global
 * LinearLoadReplay and LinearLoadRecord switches decide whether the pack or the inner manager
 * answers.
 */
#include "core/base/CoreGlobals.h"
#include "core/serialize/MemoryArchive.h"
#include "core/files/PackFile.h"
#include "core/files/SystemPath.h"
#include "devkit/files/MemoryFileManager.h"
#include "devkit/files/PackBuilder.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
	std::string ReadText(FArchive& Ar, INT Count)
	{
		// The '?' fill keeps bytes that Serialize leaves alone from passing for the zeros expected
		// of a failed read.
		std::string S((size_t)Count, '?');
		Ar.Serialize(S.data(), Count);
		return S;
	}

	// Compares spelling exactly, case and slashes included. Times of 0 asserts absence, and the
	// default of 1 also catches duplicates.
	bool Listed(const TArray<FString>& List, const char* Name, INT Times = 1)
	{
		INT Count = 0;
		for (const FString& S : List)
			Count += strcmp(*S, Name) == 0;
		return Count == Times;
	}

	// A pack on the disc, made the global manager so that Init finds it;
	// the linear-load switches are off unless a test turns them on.
	class PackFile : public testing::Test
	{
	protected:
		FMemoryFileManager Disc;
		FFileManager* SavedGlobal = nullptr;
		const std::string Core = std::string(300, 'C');
		const std::string Map = "map bytes";
		const std::string Empty;

		void SetUp() override
		{
			SavedGlobal = GlobalFileManager;
			GlobalFileManager = &Disc;
			LinearLoadReplay = LinearLoadRecord = 0;
			// Core.u is stored with a backslash and the map in lower case, which the lookup and
			// listing tests rely on. Empty.u separates an empty entry, size 0, from a missing one,
			// size -1.
			Disc.SetFile("psx2game_on.umd", BuildPackFile({
												{"System\\Core.u", Core},
												{"maps/m01", Map},
												{"System/Empty.u", Empty},
												{"System/Engine.u", "engine"},
											}));
		}
		// GlobalFileManager must stop pointing at Disc here, since Disc is destroyed with the
		// fixture. BuildConfig is reset because one test switches it.
		void TearDown() override
		{
			LinearLoadReplay = LinearLoadRecord = 0;
			BuildConfig = BUILD_Online;
			GlobalFileManager = SavedGlobal;
		}
	};
}

TEST(SystemPath, NamesAndWildcards)
{
	struct
	{
		const char* Name;
		const char* Path;
	} Paths[] = {
		{"Core.u", "System/Core.u"},
		{"../Maps/M01", "Maps/M01"},
		{"..\\Maps\\M01", "Maps\\M01"},
		{"..Maps", "System/..Maps"},
		{"", "System/"},
	};
	FString Out;
	for (auto& P : Paths)
	{
		MakeSystemPath(Out, P.Name);
		EXPECT_STREQ(*Out, P.Path) << P.Name;
	}
	// The reverse step drops only a System/ prefix with a forward slash, in either case.
	// "System\Core.u" therefore becomes "../System\Core.u", which MakeSystemPath turns back into
	// the same path.
	struct
	{
		const char* Path;
		const char* Name;
	} Relative[] = {
		{"System/Core.u", "Core.u"},
		{"SYSTEM/Core.u", "Core.u"},
		{"Maps/M01", "../Maps/M01"},
		{"System\\Core.u", "../System\\Core.u"},
	};
	for (auto& R : Relative)
	{
		SystemRelativeName(Out, R.Path);
		EXPECT_STREQ(*Out, R.Name) << R.Path;
	}

	// Case and the two slashes compare equal, and * may match nothing. In "xaxxbxb" the second
	// star could stop before the b at index 4, but must stretch to the last b so that pattern and
	// text end together. The last row has ten stars and no b to find; a matcher that retried every
	// split would take impractically long to say no.
	struct
	{
		const char* Pattern;
		const char* Text;
		bool Match;
	} Wild[] = {
		{"System/Core.u", "system\\CORE.U", true},
		{"System/Core.u", "System/Core.uu", false},
		{"System/Core.uu", "System/Core.u", false},
		{"System/*", "System/", true},
		{"System/*.u", "System/Core.u", true},
		{"System/*.u", "System/Core.utx", false},
		{"*", "", true},
		{"", "", true},
		{"", "a", false},
		{"*a*b", "xaxxbxb", true},
		{"*a*b", "xaxxbxa", false},
		{"a**b", "ab", true},
		{"*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
	};
	for (auto& W : Wild)
		EXPECT_EQ(MatchWildcard(W.Pattern, W.Text), (UBOOL)W.Match) << W.Pattern << " ~ " << W.Text;
}

TEST(PackDirectory, RoundTripAndCountsBeyondTheBytes)
{
	TArray<FPackEntry> Directory;
	for (INT i = 0; i < 70; i++)
	{
		FPackEntry* E = new (Directory.AddNew()) FPackEntry();
		E->Name = FString::Printf("System/File%d.u", i);
		E->Offset = (DWORD)i * 100;
		E->Size = (DWORD)i;
		E->Extra = -i;
	}
	std::string Bytes = WritePackDirectory(Directory);
	TArray<FPackEntry> Loaded;
	FBufferReader Reader(Bytes.data(), (INT)Bytes.size());
	SerializePackDirectory(Reader, Loaded);
	EXPECT_FALSE(Reader.IsError);
	ASSERT_EQ(Loaded.Num, 70);
	EXPECT_STREQ(*Loaded[69].Name, "System/File69.u");
	EXPECT_EQ(Loaded[69].Offset, 6900u);
	EXPECT_EQ(Loaded[69].Extra, -69);

	// A count the rest cannot hold, a negative one, and a cut entry: the
	// array ends empty with the error set.
	for (std::string Bad : {std::string("\x7F") + std::string(20, 0), std::string("\x81"), Bytes.substr(0, Bytes.size() - 2)})
	{
		FBufferReader R(Bad.data(), (INT)Bad.size());
		// On the first pass Loaded still holds the 70 good entries, so a count of 0 shows that a
		// failed load empties the array.
		SerializePackDirectory(R, Loaded);
		EXPECT_TRUE(R.IsError);
		EXPECT_EQ(Loaded.Num, 0);
	}
}

TEST_F(PackFile, EntriesComeFromThePackOnlyDuringALinearLoad)
{
	Disc.SetFile("Core.u", "loose core");
	FPackFileManager Pack(&Disc, GamePackFileName());
	Pack.Init(1);
	ASSERT_NE(Pack.PackArchive, nullptr);
	EXPECT_EQ(Pack.Trailer[0], 0x4B434150u);
	ASSERT_EQ(Pack.Directory.Num, 4);

	// No switch: the inner manager answers; listings still hold the pack.
	EXPECT_EQ(Pack.FindEntry("Core.u"), nullptr);
	EXPECT_EQ(Pack.FileSize("Core.u"), 10);
	EXPECT_EQ(Pack.FileSize("Engine.u"), -1);
	FArchive* R = Pack.CreateFileReader("Core.u");
	ASSERT_NE(R, nullptr);
	EXPECT_EQ(ReadText(*R, 10), "loose core");
	delete R;
	TArray<FString> List = Pack.FindFiles("*.u", 1, 0);
	EXPECT_EQ(List.Num, 3);
	EXPECT_TRUE(Listed(List, "../System\\Core.u") && Listed(List, "Empty.u") && Listed(List, "Engine.u"));

	LinearLoadReplay = 1;
	EXPECT_EQ(Pack.FileSize("CORE.U"), 300);
	EXPECT_EQ(Pack.FileSize("../Maps/M01"), (INT)Map.size());
	EXPECT_EQ(Pack.FileSize("..\\MAPS\\m01"), (INT)Map.size());
	EXPECT_EQ(Pack.FileSize("Empty.u"), 0);
	EXPECT_EQ(Pack.FileSize("Missing.u"), -1);
	R = Pack.CreateFileReader("../Maps/M01");
	ASSERT_NE(R, nullptr);
	EXPECT_EQ(R->TotalSize(), (INT)Map.size());
	EXPECT_EQ(ReadText(*R, 3), "map");
	R->Seek(4);
	EXPECT_EQ(ReadText(*R, 5), "bytes");
	EXPECT_EQ(R->Tell(), 9);
	EXPECT_FALSE(R->IsError);
	EXPECT_TRUE(R->Close());
	delete R;

	// Recording reads the loose file, so that the recording sees it.
	LinearLoadReplay = 0;
	LinearLoadRecord = 1;
	EXPECT_EQ(Pack.FileSize("Core.u"), 300);
	R = Pack.CreateFileReader("Core.u");
	EXPECT_EQ(ReadText(*R, 10), "loose core");
	delete R;
}

TEST_F(PackFile, ReadersShareThePackAndStayInsideTheirEntries)
{
	FPackFileManager Pack(&Disc, GamePackFileName());
	Pack.Init(1);
	LinearLoadReplay = 1;
	FArchive* A = Pack.CreateFileReader("Core.u");
	FArchive* B = Pack.CreateFileReader("../maps/M01");
	ASSERT_TRUE(A && B);
	EXPECT_EQ(ReadText(*A, 100), std::string(100, 'C'));
	EXPECT_EQ(ReadText(*B, 4), "map ");
	EXPECT_EQ(ReadText(*A, 100), std::string(100, 'C'));
	// Both readers move before either reads, so each must keep its own position and bring the
	// shared archive there before reading.
	B->Seek(0);
	A->Seek(290);
	EXPECT_EQ(ReadText(*B, 3), "map");
	EXPECT_EQ(ReadText(*A, 10), std::string(10, 'C'));

	// The next entry's bytes are not this entry's: past the end there are
	// zeros and the error.
	A->Seek(295);
	// Bytes 295 to 299 exist, yet a read of 10 that would end at 305 delivers none of them: the
	// whole request is zeroed.
	EXPECT_EQ(ReadText(*A, 10), std::string(10, '\0'));
	EXPECT_TRUE(A->IsError);
	EXPECT_FALSE(A->Close());
	B->Seek(100);
	EXPECT_TRUE(B->IsError) << "a seek beyond the entry";
	EXPECT_EQ(Pack.CurrentReader, A);
	// Deleting a reader that is not current leaves CurrentReader alone; deleting the current one
	// clears it, so no pointer to a freed reader remains.
	delete B;
	EXPECT_EQ(Pack.CurrentReader, A);
	delete A;
	EXPECT_EQ(Pack.CurrentReader, nullptr);

	FArchive* E = Pack.CreateFileReader("Empty.u");
	char One = 'x';
	E->Serialize(&One, 1);
	EXPECT_EQ(One, 0);
	EXPECT_TRUE(E->IsError);
	delete E;
}

TEST_F(PackFile, ListingsJoinTheInnerListOnce)
{
	// Ignores the pattern and returns two fixed names, so other names in the joined list came from
	// the pack. The pack itself is still found through the global manager, not through Inner.
	struct FListing : public FMemoryFileManager
	{
		TArray<FString> FindFiles(const TCHAR*, UBOOL, UBOOL) override
		{
			TArray<FString> L;
			L.AddItem(FString("ENGINE.u"));
			L.AddItem(FString("Loose.u"));
			return L;
		}
	} Inner;
	FPackFileManager Pack(&Inner, GamePackFileName());
	Pack.Init(1);
	TArray<FString> List = Pack.FindFiles("En*.u", 1, 1);
	// Engine.u matches the pattern but equals ENGINE.u when case is ignored, so the inner spelling
	// stays and the total is 2.
	EXPECT_EQ(List.Num, 2);
	EXPECT_TRUE(Listed(List, "ENGINE.u") && Listed(List, "Loose.u"));
	List = Pack.FindFiles("../*", 0, 0);
	EXPECT_TRUE(Listed(List, "Engine.u", 0) && Listed(List, "../System\\Core.u") && Listed(List, "../maps/m01") && Listed(List, "Empty.u"));
	EXPECT_EQ(List.Num, 2 + 3);
}

TEST_F(PackFile, DamagedOrMissingPacksLeaveTheManagerTransparent)
{
	std::string Data = "0123456789";
	std::string Good = BuildPackFile({{"System/A.u", Data}});
	DWORD DirOffset = 10;
	auto WithDirectory = [&](const std::string& Directory, DWORD Offset) {
		std::string Pack = Data + Directory;
		AppendPackTrailer(Pack, Offset);
		return Pack;
	};
	auto OneEntry = [&](DWORD Offset, DWORD Size) {
		TArray<FPackEntry> D;
		FPackEntry* E = new (D.AddNew()) FPackEntry();
		E->Name = "System/A.u";
		E->Offset = Offset;
		E->Size = Size;
		return WritePackDirectory(D);
	};
	// The trailer is 20 bytes, so 19 are too few; cutting 22 and adding back the last 20 removes
	// the directory's final two bytes. An entry at 5 with size 6 ends at 11, past the 10 data
	// bytes. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, an end below its start.
	struct
	{
		const char* What;
		std::string Bytes;
	} Cases[] = {
		{"too short for a trailer", Good.substr(Good.size() - 19)},
		{"directory offset beyond the file", WithDirectory(OneEntry(0, 10), 4000)},
		{"directory offset inside the trailer", WithDirectory(OneEntry(0, 10), (DWORD)(Good.size() - 10))},
		{"directory running into the trailer", Good.substr(0, Good.size() - 22) + Good.substr(Good.size() - 20)},
		{"count beyond the bytes", WithDirectory(std::string("\x7F\x7F"), DirOffset)},
		{"entry past the data", WithDirectory(OneEntry(5, 6), DirOffset)},
		{"entry offset wrapping", WithDirectory(OneEntry(0xFFFFFFF0u, 0x20), DirOffset)},
	};
	LinearLoadReplay = 1;
	// Stored under its full path, so the inner manager asked for plain A.u answers -1; a size of
	// 10 would mean the damaged pack was still in use.
	Disc.SetFile("System/A.u", "loose");
	for (auto& Case : Cases)
	{
		Disc.SetFile("psx2game_on.umd", Case.Bytes);
		FPackFileManager Pack(&Disc, GamePackFileName());
		Pack.Init(1);
		EXPECT_EQ(Pack.PackArchive, nullptr) << Case.What;
		EXPECT_EQ(Pack.Directory.Num, 0) << Case.What;
		EXPECT_EQ(Pack.FileSize("A.u"), -1) << Case.What;
		EXPECT_EQ(Pack.FindFiles("*", 1, 1).Num, 0) << Case.What;
	}

	// The well-formed variant of the same pack is used.
	Disc.SetFile("psx2game_on.umd", WithDirectory(OneEntry(0, 10), DirOffset));
	FPackFileManager Pack(&Disc, GamePackFileName());
	Pack.Init(1);
	ASSERT_NE(Pack.PackArchive, nullptr);
	EXPECT_EQ(Pack.FileSize("A.u"), 10);

	// The same manager is initialised again after its pack is gone, so Init has to drop the
	// earlier archive and directory.
	Disc.Files.erase(FMemoryFileManager::Key("psx2game_on.umd"));
	Pack.Init(1);
	EXPECT_EQ(Pack.PackArchive, nullptr);
	EXPECT_EQ(Pack.FileSize("A.u"), -1);
}

TEST_F(PackFile, StartUpManagersAndBuildNames)
{
	EXPECT_STREQ(GamePackFileName(), "psx2game_on.umd");
	// Set before CreatePackFileManagers, since the game pack's name follows the build
	// configuration.
	BuildConfig = BUILD_Offline;
	EXPECT_STREQ(GamePackFileName(), "psx2game_of.umd");
	Disc.SetFile("psx2game_of.umd", BuildPackFile({{"System/Off.u", "off"}}));
	Disc.SetFile("psx2ship.umd", BuildPackFile({{"System/Ship.u", "ship"}}));

	CreatePackFileManagers(&Disc);
	ASSERT_TRUE(PackFileManagers.Game && PackFileManagers.Ship);
	EXPECT_STREQ(PackFileManagers.Game->PackName, "psx2game_of.umd");
	EXPECT_STREQ(PackFileManagers.Ship->PackName, SHIP_PACK_FILE_NAME);
	PackFileManagers.Game->Init(1);
	PackFileManagers.Ship->Init(1);
	LinearLoadReplay = 1;
	EXPECT_EQ(PackFileManagers.Game->FileSize("Off.u"), 3);
	EXPECT_EQ(PackFileManagers.Ship->FileSize("Ship.u"), 4);
	EXPECT_EQ(PackFileManagers.Game->FileSize("Ship.u"), -1);
	// Both managers were created over Disc, so they are destroyed while it still exists.
	DestroyPackFileManagers();
	EXPECT_EQ(PackFileManagers.Game, nullptr);
	EXPECT_EQ(PackFileManagers.Ship, nullptr);
}
