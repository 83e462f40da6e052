// A controller from the server reaching this console's player, in a fresh
// process of this test program booted on the sample as the online module
// boots it: the real connection's form binds it to viewport 0 with the
// network player's view; the child form finds no new viewport (no handler
// adds one) and binds nothing.
#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "net/adhoc/TcpNetDriver.h"
#include "net/connection/ChildConnection.h"
#include "tests/support/FreshProcess.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
	const char ClientPlayerChildSetting[] = "QOR_CLIENT_PLAYER_CHILD";
}

TEST(ClientPlayerProcess, ArrivingControllersBindToTheViewportsThereAre)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_client_player_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	const int Status = RunThisTestProgram("ClientPlayerProcess.ChildBindsThePlayers", Dir.string(),
		{std::string(ClientPlayerChildSetting) + "=1", std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_EDRAM_FD=", "QOR_ADHOC_INSTANCE=41"});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above.
TEST(ClientPlayerProcess, ChildBindsThePlayers)
{
	if (!getenv(ClientPlayerChildSetting))
		GTEST_SKIP() << "run by ArrivingControllersBindToTheViewportsThereAre in a fresh process";
	BuildConfig = BUILD_Online;
	const TCHAR* Args[] = {"qoron", "M01_BEACH.jexmap", "-nosound", "-autoexit"};
	ASSERT_EQ(RunUserMain(4, Args, &LaunchMain), 0);
	UGameEngine* Engine = GameEngineObject;
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	UViewport* Viewport = FirstViewportOf(Engine->Client);
	ASSERT_TRUE(Viewport && Viewport->Actor);
	APlayerController* Before = Viewport->Actor;
	const INT ViewportCount = Engine->Client->Viewports.Num;
	// The command line names a profile for gamepad 0 and a second viewport.
	SetCommandLineText("M01_BEACH.jexmap VP2=1 PROF0=Alpha");

	UTcpNetDriver* Driver = (UTcpNetDriver*)UObject::ConstructObject(UTcpNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	ASSERT_NE(Driver, nullptr);
	UNetConnection* Connection = (UNetConnection*)UObject::ConstructObject(UNetConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Connection->InitConnection(Driver, FURL(nullptr));
	Connection->MaxPacketSize = 1444;
	Connection->InitOut();
	Connection->CurrentNetSpeed = 4321;
	Level->GetLevelInfo()->EngineStatus = ALevelInfo::STATUS_Connecting;
	APlayerController* Arrived = (APlayerController*)Level->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
	ASSERT_NE(Arrived, nullptr);
	Connection->HandleClientPlayer(Arrived);
	EXPECT_EQ(Viewport->Actor, Arrived);
	EXPECT_EQ(Arrived->Player, Viewport);
	EXPECT_EQ(Before->Player, nullptr) << "the viewport's earlier controller lets it go";
	EXPECT_EQ(Arrived->Role, 3);
	EXPECT_EQ(Arrived->ShowFlags, 0x334CC80Cu);
	EXPECT_EQ(Arrived->RendMap, 5);
	EXPECT_EQ(Viewport->CurrentNetSpeed, 4321);
	EXPECT_EQ(Connection->State, USOCK_Open);
	EXPECT_EQ(Connection->Actor, Arrived);
	EXPECT_EQ(Level->GetLevelInfo()->EngineStatus, ALevelInfo::STATUS_Idle);
	EXPECT_EQ(Engine->Client->Viewports.Num, ViewportCount) << "no handler adds the split viewport";

	// A split-screen player: no viewport is added, so nothing is bound and
	// the list is not read past its end.
	UChildConnection* Child = (UChildConnection*)Driver->CreateChildConnection(Connection);
	ASSERT_NE(Child, nullptr);
	APlayerController* Guest = (APlayerController*)Level->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
	ASSERT_NE(Guest, nullptr);
	Child->HandleClientPlayer(Guest);
	EXPECT_EQ(Guest->Player, nullptr);
	EXPECT_EQ(Viewport->Actor, Arrived);
	EXPECT_EQ(Engine->Client->Viewports.Num, ViewportCount);
	EXPECT_EQ(Child->State, Connection->State);
	UObject::DeleteObject(Connection);
	UObject::DeleteObject(Driver);
}
