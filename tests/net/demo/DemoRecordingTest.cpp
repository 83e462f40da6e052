// Demo recording as the level's commands start it: "DEMOREC" on a level,
// its demo driver's frame clock, the recording pass over the level's
// actors, and the spectator the recording spawns and the view it gives.
#include "core/base/OutputDevice.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "net/channel/ActorChannel.h"
#include "net/demo/DemoRecViewer.h"
#include "platform/Clock.h"
#include "tests/net/demo/DemoFixture.h"
#include "tests/support/ActorChannelWorld.h"
#include "tests/support/PackageFixture.h"

namespace
{
	class FDemoConsole : public FOutputDevice
	{
	public:
		std::vector<std::string> Lines;
		void Serialize(const TCHAR* Text, EName Event) override
		{
			(void)Event;
			Lines.push_back(Text);
		}
	};

	class DemoRecordingTest : public DemoTest
	{
	protected:
		ULevel* Level = nullptr;
		FDemoConsole Console;

		void SetUp() override
		{
			DemoTest::SetUp();
			RegisterDemoRecSpectator();
			Level = MakeNetLevel("DemoMap", ALevelInfo::NM_Standalone);
		}
		void TearDown() override
		{
			if (Level && Level->DemoRecDriver)
				Level->Exec("STOPDEMO", Console);
			PlatformSetManualClock(false);
			DemoTest::TearDown();
		}
		UDemoRecDriver* Driver() const { return Cast<UDemoRecDriver>(Level->DemoRecDriver); }
		std::string LastLine() const { return Console.Lines.empty() ? std::string() : Console.Lines.back(); }
	};
}

// "DEMOREC" names its file: the first free "demo%04d.dem" without a name,
// ".dem" added to a name without it, a name ending in ".DEM" kept. The
// file is written and closed by "STOPDEMO", which ends the driver.
TEST_F(DemoRecordingTest, DemoRecNamesItsFile)
{
	SetFileBytes("demo0001.dem", "");
	SetFileBytes("demo0002.dem", "");
	const struct
	{
		const char* Command;
		const char* File;
	} Cases[] = {{"DEMOREC", "demo0003.dem"}, {"DEMOREC clip", "clip.dem"}, {"DEMOREC CLIP.DEM", "CLIP.DEM"}, {"DEMOREC take.dem", "take.dem"}};
	for (const auto& Case : Cases)
	{
		EXPECT_TRUE(Level->Exec(Case.Command, Console));
		ASSERT_NE(Driver(), nullptr) << Case.Command;
		EXPECT_EQ(LastLine(), std::string("Demo recording started to ") + Case.File);
		EXPECT_EQ(std::string(*Driver()->DemoFilename), Case.File);
		EXPECT_TRUE(Level->Exec("STOPDEMO", Console));
		EXPECT_EQ(LastLine(), std::string("Demo ") + Case.File + " stopped at frame 0");
		EXPECT_EQ(Level->DemoRecDriver, nullptr);
		EXPECT_TRUE(PackageFiles().HasFile(Case.File)) << Case.File;
	}
}

// While a demo records, "DEMOREC" is the driver's: it says so and makes
// nothing. "DEMOPLAY" without a name asks for one.
TEST_F(DemoRecordingTest, TheRecordingDriverAnswersDemoRecItself)
{
	ASSERT_TRUE(Level->Exec("DEMOREC first", Console));
	UDemoRecDriver* First = Driver();
	EXPECT_TRUE(Level->Exec("DEMOREC second", Console));
	EXPECT_EQ(LastLine(), "Demo recording currently active: first.dem");
	EXPECT_EQ(Driver(), First);
	EXPECT_FALSE(PackageFiles().HasFile("second.dem"));
	Level->Exec("STOPDEMO", Console);
	EXPECT_TRUE(Level->Exec("DEMOPLAY", Console));
	EXPECT_EQ(LastLine(), "You must specify a filename");
}

// A name longer than a demo keeps is refused, not cut into another
// file's name.
TEST_F(DemoRecordingTest, AnOverlongNameIsRefused)
{
	const std::string Long = std::string("DEMOREC ") + std::string(260, 'b');
	EXPECT_TRUE(Level->Exec(Long.c_str(), Console));
	EXPECT_EQ(Level->DemoRecDriver, nullptr);
	EXPECT_NE(LastLine().find("Demo recording failed: "), std::string::npos) << LastLine();
	EXPECT_NE(LastLine().find("longer than 255"), std::string::npos) << LastLine();
}

// The recorder's frame clock: a frame is recorded once 1 /
// NetServerMaxTickRate seconds have passed since the last, with the sum of
// the game's deltas since then, after its empty record; a dedicated server
// records every frame.
TEST_F(DemoRecordingTest, FramesAreRecordedAtTheServerTickRate)
{
	PlatformSetManualClock(true, 1000000);
	ASSERT_TRUE(Level->Exec("DEMOREC pace", Console));
	Driver()->NetServerMaxTickRate = 10;
	Driver()->LastClientRecordTime = Driver()->DemoFrameTime = 0.f;
	const FLOAT Step = 0.04f;
	std::vector<FLOAT> Recorded;
	for (INT i = 0; i < 7; i++)
	{
		PlatformAdvanceManualClock(40000);
		FLOAT Delta = Step;
		if (Driver()->UpdateDemoTime(Delta))
			Recorded.push_back(Driver()->LastDeltaTime);
	}
	// 1.04 s on the clock at the first frame: recorded at once (the last
	// was at 0), then every third frame (0.08 s < 0.1 s <= 0.12 s).
	ASSERT_EQ(Recorded.size(), 3u);
	EXPECT_NEAR(Recorded[0], 0.04f, 1e-5f);
	EXPECT_NEAR(Recorded[1], 0.12f, 1e-5f);
	EXPECT_NEAR(Recorded[2], 0.12f, 1e-5f);
	EXPECT_EQ(Driver()->FrameNum, 3);
	Level->GetLevelInfo()->NetMode = ALevelInfo::NM_DedicatedServer;
	for (INT i = 0; i < 3; i++)
	{
		FLOAT Delta = Step;
		EXPECT_TRUE(Driver()->UpdateDemoTime(Delta)) << i;
	}
	Level->Exec("STOPDEMO", Console);
	// Each recorded frame opened with its empty record.
	const std::string File = FileBytes("pace.dem");
	ASSERT_GE(File.size(), 12u);
	EXPECT_EQ(File.substr(0, 12), DemoRecordBytes(0.04f, 1, 0));
}

// A recording spawns its spectator where the level's first player start
// stands, and every replicated actor of the level goes into the demo once
// the recorded welcome is out.
TEST_F(DemoRecordingTest, TheRecordingSpawnsItsSpectatorAndRecordsTheActors)
{
	auto* Defaults = (UDemoRecDriver*)UDemoRecDriver::GetClassObject()->GetDefaultObject();
	Defaults->DemoSpectatorClass = "Engine.DemoRecSpectator";
	Defaults->NetServerMaxTickRate = 30;
	PlatformSetManualClock(true, 1000000);
	AActor* Start = Level->SpawnActor(APlayerStart::GetClassObject(), FName(), FVector(120.f, -40.f, 64.f), FRotator(0, 16384, 0), nullptr, 1);
	ASSERT_NE(Start, nullptr);
	ASSERT_TRUE(Level->Exec("DEMOREC watch", Console)) << LastLine();
	ADemoRecSpectator* Spectator = nullptr;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (ADemoRecSpectator* S = Cast<ADemoRecSpectator>(Level->Actors[i]))
			Spectator = S;
	ASSERT_NE(Spectator, nullptr);
	EXPECT_EQ(Spectator->Location, Start->Location);
	EXPECT_EQ(Spectator->Rotation.Yaw, 16384);
	UNetConnection* Connection = Driver()->ClientConnections[0];
	EXPECT_EQ(std::string(*Connection->LowLevelDescribe()), "Demo recording driver connection");
	EXPECT_STREQ(Level->ConnectionText, "CLIENTDEMO TICKRATE=30");

	// The level's frames, 1/20 s apart: the welcome's lines first, then
	// the actors.
	ShareNetProbePackages(Connection->PackageMap);
	AActor* Probe = Level->SpawnActor(ProbeClass, FName(), FVector(10.f, 20.f, 30.f), FRotator(0, 0, 0), nullptr, 1);
	ASSERT_NE(Probe, nullptr);
	ASSERT_NE(Probe->RemoteRole, 0);
	auto Frame = [this]() {
		PlatformAdvanceManualClock(50000);
		Level->Tick(1, 0.05f);
	};
	Frame();
	EXPECT_EQ(Connection->ActorChannelMap.Find(Probe), nullptr);
	for (INT i = 0; i < 4; i++)
		Frame();
	EXPECT_NE(Connection->ActorChannelMap.Find(Probe), nullptr);
	EXPECT_EQ(Probe->ActorFlags5 & (AActor::bRecordingDemo | AActor::bClientRecordingDemo), 0u);
	Defaults->DemoSpectatorClass = "";
	Defaults->NetServerMaxTickRate = 0;
}

// The spectator's view: without a watched controller exactly the player
// controller's; watching one, that controller's rotation (outside behind
// view, with the watched pawn's eye height added), and the watched
// controller keeps its rotation in any view.
TEST_F(DemoRecordingTest, TheSpectatorShowsTheWatchedPlayersView)
{
	auto* Spectator = (ADemoRecSpectator*)Level->SpawnActor(ADemoRecSpectator::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
	auto* Watched = (APlayerController*)Level->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
	auto* Pawn = (APawn*)Level->SpawnActor(APawn::GetClassObject(), FName(), FVector(500.f, 0.f, 100.f), FRotator(0, 0, 0), nullptr, 1);
	ASSERT_TRUE(Spectator && Watched && Pawn);
	Spectator->Rotation = FRotator(100, 200, 0);
	AActor* View = nullptr;
	FVector Location, BaseLocation;
	FRotator Rotation = Spectator->Rotation, BaseRotation = Spectator->Rotation;
	Spectator->PlayerCalcView(View, Location, Rotation);
	Spectator->APlayerController::PlayerCalcView(View, BaseLocation, BaseRotation);
	EXPECT_EQ(Location, BaseLocation);
	EXPECT_EQ(Rotation, BaseRotation);

	Watched->Pawn = Pawn;
	Pawn->Controller = Watched;
	Pawn->EyeHeight = 40.f;
	Watched->Rotation = FRotator(1000, 3000, 0);
	for (const bool bBehind : {false, true})
	{
		if (bBehind)
			Spectator->PlayerFlags1 |= APlayerController::bThirdPersonView;
		Spectator->SetViewTarget(Watched);
		ASSERT_EQ(Spectator->ViewTargetController, Watched);
		BaseRotation = Rotation = Spectator->Rotation;
		Spectator->APlayerController::PlayerCalcView(View, BaseLocation, BaseRotation);
		Watched->Rotation = FRotator(1000, 3000, 0);
		Spectator->PlayerCalcView(View, Location, Rotation);
		EXPECT_EQ(Watched->Rotation, FRotator(1000, 3000, 0)) << bBehind;
		EXPECT_EQ(Rotation, bBehind ? BaseRotation : FRotator(1000, 3000, 0)) << bBehind;
		EXPECT_FLOAT_EQ(Location.Z, BaseLocation.Z + (bBehind ? 0.f : 40.f)) << bBehind;
		EXPECT_EQ(Spectator->CachedViewRotation, Rotation);
	}
}

// A client records the actors as its server sent them: the roles are
// swapped for the recording (a torn-off actor of its own goes as a proxy)
// and are as they were after it; an actor of its own that is not torn
// off stays out.
TEST_F(DemoRecordingTest, AClientDemoRecordsTheServersRolesAndPutsThemBack)
{
	PlatformSetManualClock(true, 1000000);
	Level->GetLevelInfo()->NetMode = ALevelInfo::NM_Client;
	ASSERT_TRUE(Level->Exec("DEMOREC client", Console)) << LastLine();
	EXPECT_STREQ(Level->ConnectionText, "NETCLIENTDEMO TICKRATE=0");
	UNetConnection* Connection = Driver()->ClientConnections[0];
	ShareNetProbePackages(Connection->PackageMap);
	const struct
	{
		BYTE Role, RemoteRole;
		bool bTearOff, bRecorded;
	} Cases[] = {{2, 4, false, true}, {3, 4, false, true}, {4, 0, true, true}, {4, 0, false, false}};
	std::vector<AActor*> Actors;
	for (const auto& Case : Cases)
	{
		AActor* A = Level->SpawnActor(ProbeClass, FName(), FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
		ASSERT_NE(A, nullptr);
		A->Role = Case.Role;
		A->RemoteRole = Case.RemoteRole;
		if (Case.bTearOff)
			A->ActorFlags3 |= AActor::bTearOff;
		Actors.push_back(A);
	}
	for (INT i = 0; i < 5; i++)
	{
		PlatformAdvanceManualClock(50000);
		Level->Tick(1, 0.05f);
	}
	for (size_t i = 0; i < Actors.size(); i++)
	{
		EXPECT_EQ(Actors[i]->Role, Cases[i].Role) << i;
		EXPECT_EQ(Actors[i]->RemoteRole, Cases[i].RemoteRole) << i;
		EXPECT_EQ(Connection->ActorChannelMap.Find(Actors[i]) != nullptr, Cases[i].bRecorded) << i;
	}
}
