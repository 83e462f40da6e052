// The full start-up on the sample data, in this process: the game engine
// made from the ini and its init, with the online module's entry level and
// the offline module's absence of one.
#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/framework/Console.h"
#include "engine/framework/Input.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/framework/Interactions.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/game_engine/GameEngineInit.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PackageExports.h"
#include "tests/support/WholeFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
	class FGameEngineStartTest : public FLaunchTest
	{
	protected:
		void SetUp() override
		{
			FLaunchTest::SetUp();
			PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QOR_SAMPLE_DISC0);
		}
		void TearDown() override
		{
			ForgetStartedEngine();
			FLaunchTest::TearDown();
		}

	public:
		// What a boot leaves: the engine's memory, the display and the
		// graphics engine.
		static void ForgetStartedEngine()
		{
			SetGameEngineLink(nullptr);
			ForgetEngineMemory();
			StartEngineMemory();
			PlatformDisplayReset();
			PlatformGfxInit();
		}
	};

	std::string StartTestPackageName(UObject* Object)
	{
		return Object ? Object->GetOutermost()->GetName() : "none";
	}

	// A copy of the sample disc in a folder of this process whose
	// ENGINE.U Damage rewrites.
	template<class FDamage> std::filesystem::path CopySampleDiscWithEngine(const char* Tag, FDamage Damage)
	{
		namespace fs = std::filesystem;
		const fs::path Disc = CopySampleDisc(Tag);
		const fs::path EngineFile = Disc / "PSP_GAME/USRDIR/SYSTEM/ENGINE.U";
		std::string Bytes = ReadWholeFile(EngineFile);
		Damage(Bytes);
		std::ofstream Out(EngineFile, std::ios::binary | std::ios::trunc);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
		return Disc;
	}

	size_t CountOf(const std::string& Text, const std::string& Part)
	{
		size_t Count = 0;
		for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size()))
			Count++;
		return Count;
	}
}

TEST_F(FGameEngineStartTest, TheMenuMapBootsThroughTheGameEngine)
{
	for (EBuildConfig Config : {BUILD_Online, BUILD_Offline})
	{
		SCOPED_TRACE(Config == BUILD_Online ? "qoron" : "qoroff");
		const bool Online = Config == BUILD_Online;
		BuildConfig = Config;
		const TCHAR* Args[] = {Online ? "qoron" : "qoroff", "Menumap0.jexmap", "-autoexit"};
		testing::internal::CaptureStdout();
		EXPECT_EQ(RunUserMain(3, Args, &LaunchMain), 0);
		std::string Out = testing::internal::GetCapturedStdout();

		UGameEngine* Engine = GameEngineObject;
		ASSERT_NE(Engine, nullptr) << Out;
		EXPECT_EQ(GameEngineLink, (FGameEngineLink*)Engine);
		EXPECT_TRUE(GameEngineClass && Engine->IsA(GameEngineClass));
		EXPECT_TRUE(ScriptingEnabled);
		EXPECT_TRUE(EngineIsClient);

		EXPECT_EQ(StartTestPackageName(Engine->CurrentLevel), "Menumap0");
		EXPECT_EQ(StartTestPackageName(Engine->EntryLevel), Online ? "Entry" : "none");
		EXPECT_EQ(Engine->EntryPlayerController != nullptr, Online);
		if (Online && Engine->EntryPlayerController)
		{
			EXPECT_EQ(StartTestPackageName(Engine->EntryPlayerController), "Entry");
		}
		EXPECT_EQ(Engine->StartMode, FGameEngineLink::StartMenuMap);
		EXPECT_STREQ(SoundBankMapName, "menumap0");
		EXPECT_EQ(MenuMapMode, 1);
		// The render device hears of it through the launcher's link.
		EXPECT_TRUE(GameEngineHostLink->BootOnMenuMap());
		EXPECT_NE(SavedGameStore, nullptr);

		// The client, its viewport and the interactions the master's script
		// made from the ini's classes.
		UClient* Client = Engine->Client;
		ASSERT_NE(Client, nullptr);
		ASSERT_EQ(Client->Viewports.Num, 1);
		UViewport* Viewport = Client->Viewports[0];
		EXPECT_EQ(GameViewport, (UObject*)Viewport);
		UInteractionMaster* Master = Client->InteractionMaster;
		ASSERT_NE(Master, nullptr);
		EXPECT_EQ(Master->Client, (UObject*)Client);
		ASSERT_EQ(Master->SharedInteractions.Num, 2);
		// The sample's script lists them in the order they are made.
		UInteraction* Gui = Master->SharedInteractions[0];
		EXPECT_EQ(Viewport->GUIController, (UObject*)Gui);
		ASSERT_TRUE(Gui && Gui->IsA(UBaseGUIController::GetClassObject()));
		EXPECT_TRUE(Gui->InteractionFlags & UInteraction::bInitialised);
		EXPECT_EQ(Gui->OwnerViewport, (UObject*)Viewport);
		UInteraction* Console = Master->SharedInteractions[1];
		ASSERT_TRUE(Console && Console->IsA(UConsole::GetClassObject()));
		EXPECT_EQ(Viewport->Console, (UObject*)Console);
		EXPECT_EQ(Console->OwnerViewport, (UObject*)Viewport);
		UObjectProperty* MasterConsole = FindField<UObjectProperty>(Master->Class, "Console");
		if (MasterConsole)
		{
			EXPECT_EQ(*(UObject**)((BYTE*)Master + MasterConsole->Offset), (UObject*)Console);
		}
		EXPECT_EQ(Engine->RenderDevice, Viewport->RenderDevice);
		if (Viewport->Input)
		{
			EXPECT_EQ(Viewport->Input->Viewport, (UObject*)Viewport);
		}

		TCHAR State[256];
		DescribeGameState(State, sizeof(State));
		EXPECT_EQ(std::string(State).rfind("level Menumap0, ", 0), 0u) << State;

		ForgetStartedEngine();
		ResetLaunchState();
		PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QOR_SAMPLE_DISC0);
	}
}

// An engine package whose export table puts one of the actor class's
// properties into a function's local variable: the class's data would run
// into the next object of the pool. The package is refused, named, and
// the boot goes on without a level instead of crashing.
TEST_F(FGameEngineStartTest, ADamagedEnginePackageIsRefusedAndTheBootGoesOn)
{
	namespace fs = std::filesystem;
	bool Damaged = false;
	const fs::path Disc = CopySampleDiscWithEngine("qor_damaged_engine", [&Damaged](std::string& Bytes) {
		const INT Property = FindExportNamed(Bytes, "bNetNotify");
		const INT Local = FindExportNamed(Bytes, "InAccel");
		const std::vector<FExportBytes> Exports = ReadExportBytes(Bytes);
		if (Property < 0 || Local < 0)
			return;
		const INT Outer = Local + 1;
		memcpy(&Bytes[Exports[(size_t)Property].OuterAt], &Outer, 4);
		Damaged = true;
	});
	ASSERT_TRUE(Damaged);
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, Disc.c_str());

	BuildConfig = BUILD_Online;
	const TCHAR* Args[] = {"qoron", "Menumap0.jexmap", "-autoexit"};
	testing::internal::CaptureStdout();
	const INT Code = RunUserMain(3, Args, &LaunchMain);
	const std::string Out = testing::internal::GetCapturedStdout();
	fs::remove_all(Disc);
	EXPECT_EQ(Code, 0) << Out;
	// The file is named with the class whose data does not read (a game
	// class that needs the file's structs may be refused first, and its
	// package named beside it).
	EXPECT_NE(Out.find("Engine.u"), std::string::npos) << Out;
	EXPECT_NE(Out.find("the data of Class Engine.Actor does not read"), std::string::npos) << Out;
	EXPECT_NE(Out.find("Cannot load the map: ../Maps/Menumap0.jexmap"), std::string::npos) << Out;
	ASSERT_NE(GameEngineObject, nullptr);
	EXPECT_EQ(GameEngineObject->CurrentLevel, nullptr);
}

// An engine package whose export table does not read (an export's outer
// reference one past the table, as a single flipped bit of the file can
// make it): no loader reads the file, so the level class of every map
// stays missing. The file is named once, however many objects refer to
// it; each map is refused as a damaged one before its load begins, and
// both modules boot on without a level.
TEST_F(FGameEngineStartTest, AnEnginePackageWhoseExportTableDoesNotReadIsNamedOnceAndTheBootGoesOn)
{
	namespace fs = std::filesystem;
	bool Damaged = false;
	const fs::path Disc = CopySampleDiscWithEngine("qor_engine_export_table", [&Damaged](std::string& Bytes) {
		const std::vector<FExportBytes> Exports = ReadExportBytes(Bytes);
		const INT Property = FindExportNamed(Bytes, "bNetNotify");
		if (Property < 0)
			return;
		const INT Outer = (INT)Exports.size() + 1;
		memcpy(&Bytes[Exports[(size_t)Property].OuterAt], &Outer, 4);
		Damaged = true;
	});
	ASSERT_TRUE(Damaged);
	for (EBuildConfig Config : {BUILD_Online, BUILD_Offline})
	{
		const bool Online = Config == BUILD_Online;
		SCOPED_TRACE(Online ? "qoron" : "qoroff");
		PlatformSetDeviceFolder(FILE_DEVICE_DISC0, Disc.c_str());
		BuildConfig = Config;
		const TCHAR* Args[] = {Online ? "qoron" : "qoroff", "M01_BEACH.jexmap", "-autoexit"};
		testing::internal::CaptureStdout();
		const INT Code = RunUserMain(3, Args, &LaunchMain);
		const std::string Out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(Code, 0) << Out;
		EXPECT_EQ(CountOf(Out, "Engine.u is damaged"), 1u) << Out;
		EXPECT_NE(Out.find("../System/Engine.u is damaged or is no package this engine reads"), std::string::npos) << Out;
		EXPECT_NE(Out.find("Cannot load the map: ../Maps/M01_BEACH.jexmap is damaged"), std::string::npos) << Out;
		EXPECT_EQ(Out.find("Cannot load the map: ../Maps/Entry.jexmap is damaged") != std::string::npos, Online) << Out;
		EXPECT_EQ(Out.find("MyLevel"), std::string::npos) << Out;
		ASSERT_NE(GameEngineObject, nullptr);
		EXPECT_EQ(GameEngineObject->CurrentLevel, nullptr);
		EXPECT_EQ(GameEngineObject->EntryLevel, nullptr);

		ForgetStartedEngine();
		ResetLaunchState();
	}
	fs::remove_all(Disc);
}
