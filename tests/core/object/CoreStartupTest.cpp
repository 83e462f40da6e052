/*
 * Boots the engine core afresh against an in-memory file manager, then checks what startup leaves
 * behind: ini files, configured system settings, memory stacks, package lookup and console
 * commands. A test fills the fixture's files first and calls Boot second, because startup reads
 * its ini text from them. The results are then read from globals such as GlobalSystem,
 * GlobalConfigCache and CoreStartupState. Those globals outlive a test, so teardown shuts the core
 * down and puts the file manager, command line and language back.
 */
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/object/CoreStartup.h"
#include "core/base/FatalError.h"
#include "core/base/PlatformTime.h"
#include "platform/ExitCodes.h"
#include "tests/support/EngineFixture.h"
#include "devkit/files/MemoryFileManager.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
	struct CoreStartup : public testing::Test
	{
		FMemoryFileManager Files;
		// These initialisers run when the fixture is constructed, before Boot, so they hold the
		// process-wide handlers as they were before InitCore received Files.
		FFileManager* SavedGlobal = GlobalFileManager;
		FOutputDevice* SavedLog = GlobalLog;
		FOutputDeviceError* SavedError = GlobalError;
		FFeedbackContext* SavedWarn = GlobalWarn;

		void Boot(const TCHAR* CommandLine = "")
		{
			// Shuts down whatever core is already running, so that InitCore starts from a stopped
			// state instead of on top of an earlier boot.
			ExitCore();
			StartEngineMemory();
			SetCommandLineText(CommandLine);
			InitCore("Core", CommandLine, GlobalAllocator, SavedLog, SavedError, SavedWarn, &Files, &CreateConfigCacheIni, 1);
		}
		void TearDown() override
		{
			ExitCore();
			// Files dies with the fixture, so the global must not be left pointing at it.
			GlobalFileManager = SavedGlobal;
			SetCommandLineText("");
			UObject::SetLanguage("int");
		}
	};
}

TEST_F(CoreStartup, MakesTheIniFilesFromTheirTemplates)
{
	Files.SetFile("Default.ini", "[Core.System]\nPaths=../System/*.u\n\n[Engine.Engine]\nLanguage=int\nGameEngine=Core.Object\n");
	Files.SetFile("DefUser.ini", "[Engine.Input]\nF1=Help\n");
	Boot();
	EXPECT_TRUE(Files.HasFile("Core.ini"));
	EXPECT_TRUE(Files.HasFile("User.ini"));
	EXPECT_EQ(Files.GetFile("Core.ini"), Files.GetFile("Default.ini"));
	ASSERT_NE(GlobalSystem, nullptr);
	EXPECT_EQ(GlobalSystem->LicenseeMode, 1);
	EXPECT_TRUE(RootSet.ContainsItem(GlobalSystem));
	EXPECT_STREQ(CoreStartupState.BuildLabel, "PSX2 Version");
	EXPECT_GT(SecondsPerCycle, 0.f);

	TCHAR Value[64];
	ASSERT_TRUE(GlobalConfigCache->GetString("Engine.Input", "F1", Value, sizeof(Value), CoreStartupState.UserIniName));
	EXPECT_STREQ(Value, "Help");
	// "ini:" names read the system ini.
	UObject* Outer = nullptr;
	// Section "Engine.Engine", key "GameEngine" holds "Core.Object"; resolving that value leaves
	// Outer at the package Core and moves Name on to "Object".
	const TCHAR* Name = "ini:Engine.Engine.GameEngine";
	EXPECT_TRUE(UObject::ResolveDottedName(Outer, Name, 0, 0));
	EXPECT_STREQ(Name, "Object");
	EXPECT_STREQ(Outer->GetName(), "Core");
	EXPECT_EQ(UObject::FindObjectByName(UClass::GetClassObject(), nullptr, "ini:Engine.Engine.GameEngine"), UObject::GetClassObject());
	// The call above changed both arguments, so they are set again before the failing lookup.
	Outer = nullptr;
	Name = "ini:Engine.Engine.Missing";
	EXPECT_FALSE(UObject::ResolveDottedName(Outer, Name, 0, 0));
}

namespace
{
	// The engine allocator, noting the blocks it gives and frees.
	struct FNotingAllocator final : public FMalloc
	{
		// Captured at construction, so the object must be built before GlobalAllocator is pointed
		// at it; otherwise Inner would be itself and Malloc would recurse.
		FMalloc* Inner = GlobalAllocator;
		std::vector<void*> Given, Freed;
		void* Malloc(DWORD Size, const TCHAR* Tag) override
		{
			void* P = Inner->Malloc(Size, Tag);
			Given.push_back(P);
			return P;
		}
		// Forwarded without a note: blocks obtained or released through Realloc appear in neither
		// list.
		void* Realloc(void* Ptr, DWORD Size, const TCHAR* Tag) override { return Inner->Realloc(Ptr, Size, Tag); }
		void Free(void* Ptr) override
		{
			Freed.push_back(Ptr);
			Inner->Free(Ptr);
		}
	};
}

TEST_F(CoreStartup, ExitFreesTheChunksOfBothMemoryStacksInUse)
{
	Files.SetFile("Default.ini", "[Core.System]\nPaths=../System/*.u\n");
	Files.SetFile("DefUser.ini", "");
	Boot();
	FNotingAllocator Noting;
	GlobalAllocator = &Noting;
	// Larger than any spare chunk: each stack takes a new one.
	ASSERT_NE(CoreStartupState.MainMemStack.PushBytes(1 << 20, 8), nullptr);
	ASSERT_NE(CoreStartupState.FrameMemStack.PushBytes(1 << 20, 8), nullptr);
	// Copied before ExitCore, so that only the two stack chunks are looked up among the freed
	// blocks.
	const std::vector<void*> Chunks = Noting.Given;
	ASSERT_EQ(Chunks.size(), 2u);
	ExitCore();
	// Noting is a local, and TearDown calls ExitCore again after it is gone, so the real allocator
	// has to be back by then.
	GlobalAllocator = Noting.Inner;
	for (void* Chunk : Chunks)
		EXPECT_NE(std::find(Noting.Freed.begin(), Noting.Freed.end(), Chunk), Noting.Freed.end());
	EXPECT_EQ(CoreStartupState.MainMemStack.TopChunk, nullptr);
	EXPECT_EQ(CoreStartupState.FrameMemStack.Top, nullptr);
	EXPECT_EQ(CoreStartupState.FrameMemStack.DefaultChunkSize, 65536);
}

TEST_F(CoreStartup, SuppressedEventsFromTheSystemSection)
{
	Files.SetFile("Default.ini", "[Core.System]\nPaths=../System/*.u\nPaths=../Maps/*.xmap\nSuppress=DevLoad\nCacheExt=.uxx\n");
	Files.SetFile("DefUser.ini", "");
	Boot();
	ASSERT_NE(GlobalSystem, nullptr);
	// The repeated Paths key adds one array element per line, in file order.
	ASSERT_EQ(GlobalSystem->Paths.Num, 2);
	EXPECT_STREQ(*GlobalSystem->Paths[1], "../Maps/*.xmap");
	EXPECT_STREQ(*GlobalSystem->CacheExt, ".uxx");
	ASSERT_EQ(GlobalSystem->Suppress.Num, 1);
	EXPECT_TRUE(IsLogEventSuppressed(NAME_DevLoad));
	EXPECT_FALSE(IsLogEventSuppressed(NAME_Warning));
	FCollectingDevice Out;
	Out.Log(NAME_DevLoad, "hidden");
	Out.Log(NAME_Warning, "shown");
	EXPECT_EQ(Out.Lines, 1);
	// Suppression is looked up by event name, not by device, so it is lifted here to keep it from
	// hiding DevLoad elsewhere.
	SetLogEventSuppressed(FName(NAME_DevLoad), false);
}

TEST_F(CoreStartup, IniSwitchAndStrictMode)
{
	Files.SetFile("Foo.ini", "[X]\nA=1\n");
	Boot("-STRICT INI=Foo.ini");
	EXPECT_STREQ(CoreStartupState.SystemIniName, "Foo.ini");
	EXPECT_TRUE(CoreStartupState.StrictMode);
	EXPECT_FALSE(Files.HasFile("Core.ini"));
}

TEST_F(CoreStartup, FindPackageFileTriesInOrder)
{
	Boot();
	ASSERT_NE(GlobalSystem, nullptr);
	// AddNew supplies only the slot; placement new constructs the string in it.
	new (GlobalSystem->Paths.AddNew()) FString("../Maps/*.xmap");
	GlobalSystem->CachePath = "../Cache";
	GlobalSystem->CacheExt = ".uxx";

	UObject::SetLanguage("fra");
	Files.Opened.clear();
	TCHAR Out[PACKAGE_PATH_SIZE];
	EXPECT_FALSE(FindPackageFile("M1", nullptr, Out));
	// The bare name comes first, then each path with its star replaced, tried without and with the
	// extension. Under "fra" a pass with the extension "fra_xmap" precedes the plain one.
	EXPECT_EQ(Files.Opened, (std::vector<std::string>{"M1", "../Maps/M1", "../Maps/M1.fra_xmap", "../Maps/M1", "../Maps/M1.xmap"}));

	UObject::SetLanguage("int");
	Files.Opened.clear();
	Files.SetFile("../Maps/M1.xmap", "pkg");
	EXPECT_TRUE(FindPackageFile("M1", nullptr, Out));
	EXPECT_STREQ(Out, "../Maps/M1.xmap");
	// With "int" the language pass drops out, leaving three attempts, the last of which hits.
	EXPECT_EQ(Files.Opened, (std::vector<std::string>{"M1", "../Maps/M1", "../Maps/M1.xmap"}));

	// The cache by GUID: 32 upper-case hexadecimal digits.
	FGuid Guid(1, 2, 3, 4);
	Files.SetFile("../Cache/00000001000000020000000300000004.uxx", "cached");
	EXPECT_TRUE(FindPackageFile("Missing", &Guid, Out));
	EXPECT_STREQ(Out, "../Cache/00000001000000020000000300000004.uxx");

	// Mixed case shows that the extension is matched without regard to case.
	Files.Opened.clear();
	EXPECT_FALSE(FindPackageFile("Engine.SO", nullptr, Out));
	EXPECT_TRUE(Files.Opened.empty()) << ".so names never reach the file system";
}

TEST_F(CoreStartup, SystemCommands)
{
	Boot();
	FCollectingDevice Out;
	ExitRequested = 0;
	EXPECT_TRUE(GlobalSystem->Exec("EXIT", Out));
	EXPECT_TRUE(ExitRequested);
	EXPECT_NE(strstr(*Out.Text, "Closing by request"), nullptr);
	ExitRequested = 0;
	EXPECT_TRUE(GlobalSystem->Exec("DEBUG CRASH", Out));
	EXPECT_FALSE(GlobalSystem->Exec("DEBUG", Out));
	EXPECT_FALSE(GlobalSystem->Exec("NOTHING", Out));
	// The command ends the process, so it runs in a child. The expected text is matched against
	// stderr, hence dup2 sends stdout there first.
	EXPECT_EXIT({ dup2(2, 1); GlobalSystem->Exec("debug gpf", Out); }, testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR),
		"Tessel crashing with voluntary GPF");
}
