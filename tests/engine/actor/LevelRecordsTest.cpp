// The level summary takes its localised title after loading; the manifest
// owns its entries' texts, removes ranges of entries and frees everything
// when it goes.
#include "core/base/CoreGlobals.h"
#include "core/base/PoolAllocator.h"
#include "core/config/ConfigCache.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "devkit/files/MemoryFileManager.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/LevelRecords.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/FreeRecorder.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>
#include <string>

namespace
{
	// Whether a string's block of Size bytes is back on the string pool's
	// free list of its size class (the list links blocks by their 32-bit
	// addresses).
	bool BackInStringPool(const void* Block, DWORD Size)
	{
		// The step limit ends the walk even if the list were to loop back on itself.
		INT Steps = 0;
		// A free block keeps the address of the next one in its first four bytes, and a zero ends
		// the list. Only the low 32 bits of the block's address are compared, to match those
		// links.
		for (DWORD At = StringPool.FreeListHead((INT)StringPool.ClassOf(Size)); At && Steps < 1000000; At = *(const DWORD*)(uintptr_t)At, Steps++)
			if (At == (DWORD)(uintptr_t)Block)
				return true;
		return false;
	}

	struct LevelRecords : public testing::Test
	{
		FMemoryFileManager Files;
		// Made once the package system (and its heap) has started, gone
		// before it stops.
		std::unique_ptr<FConfigCacheIni> Cache;
		// These initialisers run when the fixture is constructed, before SetUp replaces the
		// globals, so they hold the values to go back to.
		FFileManager* SavedPlatform = PlatformFileManager;
		FFileManager* SavedGlobal = GlobalFileManager;
		FConfigCache* SavedCache = GlobalConfigCache;
		INT SavedStarted = EngineStarted;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			// The file managers are replaced before the cache is initialised, so that the cache
			// works on the memory files from the start.
			PlatformFileManager = GlobalFileManager = &Files;
			Cache = std::make_unique<FConfigCacheIni>();
			Cache->Init("pspgamenw.ini", "pspuser.ini", 0);
			GlobalConfigCache = Cache.get();
			EngineStarted = 1;
		}
		void TearDown() override
		{
			// The globals are turned back first, so that none of them points at the cache while it
			// is being destroyed.
			PlatformFileManager = SavedPlatform;
			GlobalFileManager = SavedGlobal;
			GlobalConfigCache = SavedCache;
			EngineStarted = SavedStarted;
			Cache.reset();
			StopPackageSystem();
		}
		ULevelSummary* Summary(const TCHAR* PackageName, const TCHAR* StoredTitle)
		{
			UPackage* Map = UObject::CreatePackage(nullptr, PackageName);
			ULevelSummary* S = (ULevelSummary*)UObject::ConstructObject(ULevelSummary::GetClassObject(), Map, FName("LevelSummary"), 0);
			S->Title = StoredTitle;
			// The second text is a witness: loading may replace the title but must leave this one
			// as it is.
			S->SummaryText2 = "Two";
			return S;
		}
		// With an index of one digit each text is two characters and a terminator, such as "A3",
		// which is why the tests look for blocks of size 3. The empty braces zero the fields that
		// are not set here.
		static FSaveGameEntry Entry(INT Index)
		{
			FSaveGameEntry E{};
			E.DetailValue = Index;
			E.Name = FString::Printf("A%d", Index);
			E.Details = FString::Printf("B%d", Index);
			E.Date = FString::Printf("C%d", Index);
			E.Time = FString::Printf("D%d", Index);
			return E;
		}
	};
}

TEST_F(LevelRecords, SummaryTitleIsTheLocalisedOneWhenThereIsOne)
{
	Files.SetFile("Beach.int", "[LevelInfo0]\nTitle=Omaha Beach\n");
	Files.SetFile("Quiet.int", "[LevelInfo0]\nTitle=\n[Other]\nTitle=Wrong\n");
	// This file is a decoy: a lookup that dropped the number from "Dock2" would find it and answer
	// "Unnumbered".
	Files.SetFile("Dock.int", "[LevelInfo0]\nTitle=Unnumbered\n");
	Files.SetFile("Dock2.int", "[LevelInfo0]\nTitle=Second Dock\n");
	const struct
	{
		const TCHAR* Package;
		const char* Expected;
	} Cases[] = {
		{"Beach", "Omaha Beach"},
		{"Missing", "Stored"}, // no localisation file
		{"Quiet", "Stored"},   // an empty entry, and one in another section
		{"Dock2", "Second Dock"},
	};
	for (const auto& C : Cases)
	{
		ULevelSummary* S = Summary(C.Package, "Stored");
		// The summary is constructed and not loaded from a file, so the test makes the after-load
		// call itself.
		S->PostLoad();
		EXPECT_EQ(std::string(*S->Title), C.Expected) << C.Package;
		EXPECT_EQ(std::string(*S->SummaryText2), "Two");
	}
	// The numbered package is a name with instance number 2, looked up
	// with the digit right after the name.
	EXPECT_EQ(FName("Dock2").GetNumber(), 2);
}

TEST_F(LevelRecords, RemovingEntriesFreesTheirTextsAndClosesTheGap)
{
	UPackage* Saves = UObject::CreatePackage(nullptr, "Saves");
	UManifest* M = (UManifest*)UObject::ConstructObject(UManifest::GetClassObject(), Saves, FName("Manifest"), 0);
	for (INT i = 0; i < 6; i++)
		M->ManifestEntries.AddItem(Entry(i));
	// The addresses are noted while the entries still exist, because after the removal the array
	// no longer leads to these blocks.
	std::vector<const TCHAR*> Removed;
	for (INT i = 1; i <= 2; i++)
		for (const FString* S : {&M->ManifestEntries[i].Name, &M->ManifestEntries[i].Details, &M->ManifestEntries[i].Date, &M->ManifestEntries[i].Time})
			Removed.push_back(**S);

	// Entries 1 and 2 of the six go, so the values 0, 3, 4 and 5 remain and move together.
	M->RemoveEntries(1, 2);
	for (const TCHAR* Text : Removed)
		EXPECT_TRUE(BackInStringPool(Text, 3)) << Text;
	ASSERT_EQ(M->ManifestEntries.Num, 4);
	const INT Left[] = {0, 3, 4, 5};
	for (INT i = 0; i < 4; i++)
	{
		EXPECT_EQ(M->ManifestEntries[i].DetailValue, Left[i]);
		// The text is checked next to the plain value, to show that each string moved along with
		// its own entry.
		EXPECT_EQ(std::string(*M->ManifestEntries[i].Time), "D" + std::to_string(Left[i]));
	}

	// Ranges reaching outside the entries are cut to what lies inside.
	const struct
	{
		// The cases run one after another on the same manifest, so each starts from the count the
		// one before left. With four entries, start -1 and count 2 cover -1 and 0, so one entry
		// goes and three stay. Start 2 and count 100 then take only the last of those three. In
		// the final two cases start plus count does not fit in 32 bits.
		INT Start, Count, NumAfter;
	} Cases[] = {
		{4, 1, 4},
		{-5, 2, 4},
		{2, 0, 4},
		{2, -3, 4},
		{-1, 2, 3},
		{2, 100, 2},
		{0x7fffffff, 0x7fffffff, 2},
		{-0x7fffffff - 1, -1, 2},
	};
	for (const auto& C : Cases)
	{
		// A range that lies wholly outside, or a count of zero or less, must leave the entries
		// untouched.
		M->RemoveEntries(C.Start, C.Count);
		EXPECT_EQ(M->ManifestEntries.Num, C.NumAfter) << C.Start << " " << C.Count;
	}
}

TEST_F(LevelRecords, DestroyingAManifestFreesEveryTextAndTheArray)
{
	UPackage* Saves = UObject::CreatePackage(nullptr, "Saves");
	UManifest* M = (UManifest*)UObject::ConstructObject(UManifest::GetClassObject(), Saves, FName("Manifest"), 0);
	for (INT i = 0; i < 3; i++)
		M->ManifestEntries.AddItem(Entry(i));
	// The storage address is kept now, because the manifest cannot be asked for it once it has
	// been collected.
	void* Storage = M->ManifestEntries.Data;
	// Being a set, it reaches twelve only if the three entries' four texts each have a block of
	// their own.
	std::set<const TCHAR*> Texts;
	for (const FSaveGameEntry& E : M->ManifestEntries)
		for (const FString* S : {&E.Name, &E.Details, &E.Date, &E.Time})
			Texts.insert(**S);
	ASSERT_EQ(Texts.size(), 12u);
	// None of the blocks may be free beforehand, or finding them on the list later would prove
	// nothing.
	for (const TCHAR* Text : Texts)
		ASSERT_FALSE(BackInStringPool(Text, 3));

	FFreeRecorder Recorder;
	// The recorder wraps the allocator in use and is in place only during the collection. The old
	// allocator returns before the recorder goes out of scope.
	Recorder.Inner = GlobalAllocator;
	GlobalAllocator = &Recorder;
	// The manifest was made without flags and only a local pointer leads to it, so the collection
	// takes it. That pointer must not be used afterwards.
	UObject::CollectGarbage(0);
	GlobalAllocator = Recorder.Inner;
	for (const TCHAR* Text : Texts)
		EXPECT_TRUE(BackInStringPool(Text, 3)) << "each of the twelve texts";
	EXPECT_EQ(Recorder.Freed.count(Storage), 1u) << "the array storage once";
}

// The script reads the save list's entries: the struct the engine's script
// package declares lies field for field on the native entry.
TEST(SaveGameEntryScript, TheScriptStructLiesOnTheNativeEntry)
{
	UObject* Engine = LoadEngineScriptPackage(EngineScriptPackageBytes());
	ASSERT_NE(Engine, nullptr);
	UStruct* Entry = FindObject<UStruct>(Engine, "SaveGameEntry");
	ASSERT_NE(Entry, nullptr);
	const struct
	{
		// The script names its detail bytes one by one where the native entry has an array, so
		// "DetailByte3" must lie three bytes after the array's start.
		const char* Field;
		size_t Offset;
	} Fields[] = {{"Object", offsetof(FSaveGameEntry, Object)}, {"Name", offsetof(FSaveGameEntry, Name)},
		{"Details", offsetof(FSaveGameEntry, Details)}, {"DetailByte0", offsetof(FSaveGameEntry, DetailBytes)},
		{"DetailByte3", offsetof(FSaveGameEntry, DetailBytes) + 3}, {"DetailValue", offsetof(FSaveGameEntry, DetailValue)},
		{"FileSize", offsetof(FSaveGameEntry, FileSize)}, {"Date", offsetof(FSaveGameEntry, Date)}, {"Time", offsetof(FSaveGameEntry, Time)},
		{"Corrupt", offsetof(FSaveGameEntry, Corrupt)}};
	for (const auto& F : Fields)
	{
		UProperty* P = FindField<UProperty>(Entry, F.Field);
		ASSERT_NE(P, nullptr) << F.Field;
		EXPECT_EQ((size_t)P->Offset, F.Offset) << F.Field;
	}
	UArrayProperty* Entries = FindField<UArrayProperty>(UManifest::GetClassObject(), "ManifestEntries");
	ASSERT_NE(Entries, nullptr);
	EXPECT_EQ((size_t)Entries->Offset, offsetof(UManifest, ManifestEntries));
	// Matching fields are not enough: if the element size differed, every entry after the first
	// would be read from the wrong place.
	EXPECT_EQ(Entries->ElementProperty->GetSize(), (INT)sizeof(FSaveGameEntry));
	EXPECT_NE(FindField<UFunction>(UManifest::GetClassObject(), "FillSavedGameInfo"), nullptr);
	StopPackageSystem();
}
