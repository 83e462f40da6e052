/*
 * Boots the module inside the test process through RunUserMain and LaunchMain, with an engine link
 * whose Tick belongs to the test. In the reboot test each pass ticks once: the tick records what
 * the boot left behind, then ends the pass by a map switch, a requested reboot or a plain exit.
 * The records sit in namespace globals outside the passes, so the test body can compare them once
 * RunUserMain has returned. The other tests use a link that counts ticks, to show that a run ended
 * before its main loop, or ask CheckGameData directly.
 */
#include "tests/launch/LaunchFixture.h"
#include "net/adhoc/AdhocSession.h"
#include "launch/EngineStart.h"
#include "engine/game_engine/GameEngineLink.h"
#include "core/config/ConfigCache.h"
#include "core/base/HeapAllocator.h"
#include "core/object/CoreClasses.h"
#include "launch/ModuleEntry.h"
#include "render_psp/PSPDeviceLink.h"
#include "tests/support/EngineFixture.h"

#include <string>

namespace
{
	class FRebootLoopTest : public FLaunchTest
	{
	protected:
		void TearDown() override
		{
			// The link goes first, so no later test ticks this one's engine; the engine memory is
			// then started anew, because the runs leave their heap and objects behind.
			SetGameEngineLink(nullptr);
			ForgetEngineMemory();
			StartEngineMemory();
			FLaunchTest::TearDown();
		}
	};

	// What one pass saw at its tick. The texts are copies, since the next pass rewrites the
	// command line. OldPackage is kept for a null check and belongs to its own pass, so it must
	// not be followed later.
	struct FPassRecord
	{
		INT Pass;
		std::string CommandLine;
		std::string Map;
		BYTE* HeapBase;
		INT MarkedRuns; // 16-byte runs still holding the first pass's pattern
		UObject* OldPackage;
		UBOOL HasConfig;
		FRenderDeviceLink* Link;
	};
	std::vector<FPassRecord> Passes;
	bool FoundInFirstPass;
	// An address in the first pass's heap, read again by later passes that did not allocate it.
	// That works because every pass is expected to have the same heap base.
	BYTE* Marked;
	constexpr INT MarkedSize = 256 * 1024;

	INT CountMarkedRuns()
	{
		INT Runs = 0;
		for (INT i = 0; i + 16 <= MarkedSize; i += 16)
		{
			bool All = true;
			// One differing byte rules out the whole run, so stray 0x5A bytes do not count. An
			// untouched block would give 262144 / 16 = 16384 runs.
			for (INT j = 0; j < 16 && All; j++)
				All = Marked[i + j] == 0x5A;
			Runs += All;
		}
		return Runs;
	}

	void TickThroughPasses(FLOAT)
	{
		FPassRecord R;
		R.Pass = BootPassCount;
		R.CommandLine = GetCommandLineText();
		R.Map = StartMapName;
		R.HeapBase = EngineHeap.GetBase();
		// In the first pass Marked is not set yet, so there is nothing to count.
		R.MarkedRuns = Passes.empty() ? 0 : CountMarkedRuns();
		R.OldPackage = UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, "PassOnlyPackage");
		R.HasConfig = GlobalConfigCache != nullptr && ObjectSystemInitialized && NamesInitialized;
		R.Link = RenderDeviceLink;
		// Stored before the switch below, which makes the size the pass's number, starting at 1.
		Passes.push_back(R);

		switch (Passes.size())
		{
		case 1:
			// Leave traces in the heap, then switch maps inside the module.
			Marked = (BYTE*)GlobalAllocator->Malloc(MarkedSize, "Marked");
			memset(Marked, 0x5A, MarkedSize);
			UObject::CreatePackage(nullptr, "PassOnlyPackage");
			FoundInFirstPass = UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, "PassOnlyPackage") != nullptr;
			SwitchGameModule("M02.jexmap?QTP=1", MODULE_SWITCH_MenuMap);
			break;
		case 2:
			// The engine may write any line before it asks for a reboot
			// (the ad hoc session of this network map ends first, as the
			// module switch ends it before every restart).
			AdhocSession::Get().ShutdownIfActive();
			SetCommandLineText("SKR_Farm.jexmap -ssk -HOST");
			// ExitRequested ends this pass and RebootRequested asks for another one; the default
			// case sets ExitRequested alone.
			RebootRequested = 1;
			ExitRequested = 1;
			break;
		default:
			// A plain exit never reboots.
			ExitRequested = 1;
			break;
		}
	}

	INT TickCount;
	void CountTicks(FLOAT)
	{
		TickCount++;
	}

	// Game engines whose tick is one of the two above.
	class FPassEngine : public FGameEngineLink
	{
	public:
		void Tick(FLOAT DeltaSeconds) override { TickThroughPasses(DeltaSeconds); }
	};
	FPassEngine PassEngine;

	class FCountingEngine : public FGameEngineLink
	{
	public:
		void Tick(FLOAT DeltaSeconds) override { CountTicks(DeltaSeconds); }
	};
	FCountingEngine CountingEngine;
}

TEST_F(FRebootLoopTest, PassesBootAfreshWithTheNewCommandLine)
{
	// The tick picks its step by the size of Passes, so a leftover record would skip the first
	// pass's step.
	Passes.clear();
	FoundInFirstPass = false;
	SetGameEngineLink(&PassEngine);
	INT Before = BootPassCount;
	const TCHAR* Args[] = {"qoron", "Menumap01.jexmap", "-HOST", "-mdu"};
	EXPECT_EQ(RunUserMain(4, Args, &LaunchMain), 0);

	ASSERT_EQ(Passes.size(), 3u);
	EXPECT_EQ(BootPassCount - Before, 3);
	EXPECT_EQ(Passes[0].CommandLine, "Menumap01.jexmap -HOST -mdu INI=pspgamenw.ini USERINI=pspuser.ini");
	// The localisation preload at the end of start-up upper-cases the map.
	EXPECT_EQ(Passes[0].Map, "MENUMAP01");
	// The switch puts the new map in front and carries the old options over, doubled spaces
	// included. The map name loses its extension and "?QTP=1".
	EXPECT_EQ(Passes[1].CommandLine, "M02.jexmap?QTP=1 -HOST  -mdu  INI=pspgamenw.ini USERINI=pspuser.ini");
	EXPECT_EQ(Passes[1].Map, "M02");
	// The skirmish options go directly behind the map. "-mdu" is gone, as the second pass replaced
	// the whole line.
	EXPECT_EQ(Passes[2].CommandLine, std::string("SKR_Farm.jexmap") + SkirmishOptionsText + " -ssk -HOST INI=pspgamenw.ini USERINI=pspuser.ini");
	for (const FPassRecord& R : Passes)
	{
		EXPECT_EQ(R.HeapBase, Passes[0].HeapBase);
		EXPECT_TRUE(R.HasConfig);
		// The engine's start gives every pass the console's device link,
		// whether or not a render device is made.
		EXPECT_EQ(R.Link, &PSPDeviceLink);
	}
	// Nothing of the first pass is left: not its heap contents, not its
	// objects.
	EXPECT_TRUE(FoundInFirstPass);
	EXPECT_EQ(Passes[1].MarkedRuns, 0);
	EXPECT_EQ(Passes[1].OldPackage, nullptr);
	EXPECT_EQ(Passes[2].OldPackage, nullptr);
}

TEST_F(FRebootLoopTest, AutoExitEndsAfterStartUp)
{
	TickCount = 0;
	SetGameEngineLink(&CountingEngine);
	INT Before = BootPassCount;
	const TCHAR* Args[] = {"qoroff", "Menumap0.jexmap", "-HOST", "-autoexit"};
	BuildConfig = BUILD_Offline;
	testing::internal::CaptureStdout();
	INT Result = RunUserMain(4, Args, &LaunchMain);
	std::string Out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(Result, 0);
	// "-autoexit" leaves before the first tick; CountTicks itself asks for no exit.
	EXPECT_EQ(TickCount, 0);
	EXPECT_EQ(BootPassCount - Before, 1);
	EXPECT_TRUE(ObjectSystemInitialized);
	EXPECT_NE(strstr(GetCommandLineText(), " INI=pspgame.ini USERINI=pspuser.ini"), nullptr);
	EXPECT_NE(Out.find("\x1a\n"), std::string::npos) << Out;
	EXPECT_EQ(Out.find("No game data"), std::string::npos) << Out;
}

TEST_F(FRebootLoopTest, NoGameDataEndsCleanlyWithAutoExit)
{
	struct
	{
		const char* Line;
		const char* Folder; // below the test's root; "a_file" is a plain file
		const char* Message;
	} Cases[] = {
		{"Menumap0.jexmap -autoexit", "no_such_folder", "no_such_folder does not exist. Put the game's files there or name their folder with QOR_DISC0."},
		{"Menumap0.jexmap -autoexit -MSUMD", "no_such_folder", "no_such_folder/PSP_GAME/SYSTEM does not exist. Put the game's files there or name their folder with QOR_MS0."},
		{"Menumap0.jexmap -autoexit", "a_file", "a_file is not a folder. Put the game's files there or name their folder with QOR_DISC0."},
		{"Menumap0.jexmap -autoexit -MSUMD", "a_file", "a_file is not a folder. Put the game's files there"},
		{"Menumap0.jexmap -autoexit -MSUMD", "stick", "stick/PSP_GAME/SYSTEM is not a folder. Put the game's files there"},
		{"Menumap0.jexmap -autoexit -MSUMD", "linked", "linked/PSP_GAME/SYSTEM is a link that leads out of its device's folder, which is refused."},
	};
	Put(Root + "/a_file", "not a folder");
	Put(Root + "/stick/PSP_GAME/SYSTEM", "not a folder either");
	std::filesystem::create_directories(Root + "/outside/SYSTEM");
	std::filesystem::create_directories(Root + "/linked/PSP_GAME");
	// The target exists but lies outside "linked", the folder the device is given below.
	std::filesystem::create_directory_symlink(Root + "/outside/SYSTEM", Root + "/linked/PSP_GAME/SYSTEM");
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.Message);
		std::string Missing = Root + "/" + C.Folder;
		// Both devices get the same folder, so the setting named in the message tells which one
		// was looked at: QOR_MS0 with "-MSUMD", QOR_DISC0 without.
		PlatformSetDeviceFolder(FILE_DEVICE_DISC0, Missing.c_str());
		PlatformSetDeviceFolder(FILE_DEVICE_MS0, Missing.c_str());
		TickCount = 0;
		SetGameEngineLink(&CountingEngine);
		const TCHAR* Args[] = {"qoron", C.Line};
		testing::internal::CaptureStdout();
		INT Result = RunUserMain(2, Args, &LaunchMain);
		std::string Out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(Result, 0);
		EXPECT_EQ(TickCount, 0);
		EXPECT_NE(Out.find(C.Message), std::string::npos) << Out;
		EXPECT_NE(Out.find("\x1a\n"), std::string::npos) << Out;
	}
}

TEST_F(FRebootLoopTest, EmptyDiscFolderIsNoGameData)
{
	// The disc is there but holds no game folder.
	std::filesystem::remove_all(DiscGame);
	EXPECT_FALSE(CheckGameData());
	std::filesystem::create_directories(DiscGame);
	PlatformIoReset();
	// The folder made again is empty, yet the check passes: it asks for the game folder, not for
	// files in it.
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, DiscDir.c_str());
	EXPECT_TRUE(CheckGameData());
}
