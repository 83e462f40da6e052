// A server level here (ad hoc instance 45) and a client level in a second
// process of this test program (instance 46), joined by the ad hoc driver
// on loopback: a spawned actor appears on the client with its class,
// location and values, a changed value follows, and calls go both ways,
// the one the server's condition refuses read and dropped.
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "net/adhoc/IpDrvClasses.h"
#include "net/adhoc/TcpNetDriver.h"
#include "net/channel/ActorChannel.h"
#include "tests/support/AdhocInstance.h"
#include "tests/support/ActorChannelWorld.h"
#include "tests/support/FreshProcess.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace
{
	// Names the environment setting that marks the second process; its value is the directory both
	// processes share.
	constexpr const char* ProcessChildSetting = "QOR_TEST_ACTOR_CHANNEL_CHILD";
	// Bounds both loops: with 5 ms of sleep a frame, a side gives up after roughly 7.5 seconds or
	// more.
	constexpr INT MaxFrames = 1500;

	// Laid out like the single INT parameter of the probe's functions, since CallEvent gets only
	// its address.
	struct FProbeCall
	{
		INT Value;
	};

	// Holds one side of the connection. StartSide is called from the test body, not from SetUp,
	// because the net mode differs and the ad hoc instance has to be up first.
	class ActorChannelProcess : public ::testing::Test
	{
	protected:
		UClass* ProbeClass = nullptr;
		ULevel* Level = nullptr;
		UTcpNetDriver* Driver = nullptr;
		FLevelTestNotify Notify;

		void StartSide(BYTE NetMode)
		{
			ProbeClass = StartNetProbeWorld();
			ASSERT_NE(ProbeClass, nullptr);
			RegisterIpDrvClasses();
			Level = MakeNetLevel(NetMode == ALevelInfo::NM_Client ? "ClientMap" : "ServerMap", NetMode);
			Notify.Level = Level;
			Driver = (UTcpNetDriver*)UObject::ConstructObject(UTcpNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			Driver->ConnectionTimeout = 60.f;
			Driver->InitialConnectTimeout = 120.f;
			Driver->KeepAliveTime = 0.f;
			Level->NetDriver = Driver;
		}
		void TearDown() override
		{
			// Driver is still null when the client test was skipped or a check failed before
			// StartSide made one.
			if (Driver)
				UObject::DeleteObject(Driver);
			Driver = nullptr;
			StopNetProbeWorld();
		}
		// One client frame: receive, then send. The server's loop spells out the same steps
		// because its replication has to fall between them.
		void Frame()
		{
			Driver->TickDispatch(0.01f);
			Driver->TickFlush();
			usleep(5000);
		}
		INT& IntOf(AActor* Actor, const TCHAR* Name) { return *(INT*)((BYTE*)Actor + FindField<UProperty>(ProbeClass, Name)->Offset); }
		void Call(AActor* Actor, const TCHAR* Function, INT Value)
		{
			FProbeCall Parms{Value};
			Actor->CallEvent(Actor->FindFunction(FName(Function)), &Parms);
		}
	};
}

TEST_F(ActorChannelProcess, ServerReplicatesToAClientInAnotherProcess)
{
	FAdhocInstance Up("45", "45,46", false);
	ASSERT_TRUE(Up.Connected());
	StartSide(ALevelInfo::NM_ListenServer);
	Notify.bAccept = true;
	FURL URL(nullptr);
	URL.Port = 7777;
	FString Error;
	ASSERT_TRUE(Driver->InitListen(&Notify, URL, Error));

	AActor* Probe = Level->SpawnActor(ProbeClass, FName(), FVector(100.4f, -50.6f, 30.f), FRotator(), nullptr, 1);
	APlayerController* Controller =
		(APlayerController*)Level->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	ASSERT_TRUE(Probe && Controller);
	// Ownership ties the probe to a player: once the controller's Player is the client's
	// connection, calls on the probe can pass between the two sides.
	Probe->SetOwner(Controller);
	IntOf(Probe, "Score") = 7;

	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_actor_channel_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	// Stays -1 until the child has ended, so an unfinished run can't pass for exit code 0.
	std::atomic<int> Status{-1};
	// The child runs from a thread of its own because this one must keep ticking the driver to
	// answer it.
	std::thread Run([&] {
		Status = RunThisTestProgram("ActorChannelProcess.ClientOfTheServer", Dir.string(),
			{std::string(ProcessChildSetting) + "=" + Dir.string(), "QOR_ADHOC_INSTANCE=46", "QOR_ADHOC_BROADCAST=45,46"});
	});
	UNetConnection* Client = nullptr;
	UActorChannel *ProbeChannel = nullptr, *ControllerChannel = nullptr;
	bool Changed = false, Told = false;
	for (INT Step = 0; Step < MaxFrames && !std::filesystem::exists(Dir / "done"); Step++)
	{
		Driver->TickDispatch(0.01f);
		// Runs once, when the connection exists and its control channel is open, which the
		// client's HELLO brings about.
		if (!Client && Driver->ClientConnections.Num == 1 && Driver->ClientConnections[0]->ChannelTable[0])
		{
			Client = Driver->ClientConnections[0];
			// The package map must know the probe's package before a channel names its class.
			ShareNetProbePackages(Client->PackageMap);
			Controller->Player = Client;
			ControllerChannel = (UActorChannel*)Client->NewChannel(CHANNEL_Actor, 1);
			ProbeChannel = (UActorChannel*)Client->NewChannel(CHANNEL_Actor, 1);
			ASSERT_TRUE(ControllerChannel && ProbeChannel);
			ControllerChannel->SetChannelActor(Controller);
			ProbeChannel->SetChannelActor(Probe);
		}
		if (ProbeChannel)
		{
			// Waiting for the acknowledged opening makes 9 travel as a later change; set earlier,
			// it could go out in the opening bunch in place of 7.
			if (!Changed && ProbeChannel->OpenAcknowledged)
			{
				IntOf(Probe, "Score") = 9;
				ProbeChannel->ActorDirty = 1;
				Changed = true;
			}
			ControllerChannel->ReplicateActor();
			ProbeChannel->ReplicateActor();
			// The call goes out once, after the new score was sent and while no lost value waits
			// to be sent again.
			if (Changed && !Told && ProbeChannel->Dirty.Num == 0)
			{
				Call(Probe, "ClientHear", 21);
				Told = true;
			}
		}
		Driver->TickFlush();
		usleep(5000);
	}
	// Joined before the log is read and the directory removed, as the child writes there until it
	// ends.
	Run.join();
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status.load(), 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
	EXPECT_EQ(IntOf(Probe, "Heard"), 34) << "the client's call, after the one the server refused";
	ASSERT_NE(ProbeChannel, nullptr);
	EXPECT_FALSE(ProbeChannel->Broken);
}

// The client's half of the test above, as instance 46.
TEST_F(ActorChannelProcess, ClientOfTheServer)
{
	const char* Dir = getenv(ProcessChildSetting);
	if (!Dir)
		GTEST_SKIP() << "run by ServerReplicatesToAClientInAnotherProcess in a second process";
	FAdhocInstance Up("46", "45,46", false);
	ASSERT_TRUE(Up.Connected());
	StartSide(ALevelInfo::NM_Client);
	FURL URL(nullptr);
	URL.Host = "02.00.7F.00.00.2D";
	URL.Port = 7777;
	FString Error;
	ASSERT_TRUE(Driver->InitConnect(&Notify, URL, Error));
	UNetConnection* Server = Driver->ServerConnection;
	ShareNetProbePackages(Server->PackageMap);
	// The first text on the control channel opens it; the server sets up no actor channels until
	// then.
	Server->Serialize("HELLO", NAME_Log);

	AActor* Copy = nullptr;
	// Copy is tested first, so no value is read before the actor has arrived. Both the changed
	// score and the server's call must be in before the loop ends early.
	for (INT Step = 0; Step < MaxFrames && !(Copy && IntOf(Copy, "Score") == 9 && IntOf(Copy, "Heard") == 21); Step++)
	{
		Frame();
		// Slot 0 is the control channel. The controller has an actor channel too, so the class
		// decides which actor is the probe.
		for (INT i = 1; i < MaxChannels && !Copy; i++)
			if (UChannel* C = Server->ChannelTable[i])
				if (C->ChannelType == CHANNEL_Actor && ((UActorChannel*)C)->Actor && ((UActorChannel*)C)->Actor->Class == ProbeClass)
					Copy = ((UActorChannel*)C)->Actor;
	}
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->OwningLevel, Level);
	// Locations travel in whole units: 100.4 arrives as 100 and -50.6 as -51.
	EXPECT_EQ(Copy->Location, FVector(100.f, -51.f, 30.f));
	EXPECT_EQ(IntOf(Copy, "Score"), 9);
	EXPECT_EQ(IntOf(Copy, "Heard"), 21);
	EXPECT_EQ(Copy->Role, 2);

	// The refused call and the one after it.
	UProperty* Allow = FindField<UProperty>(ProbeClass, "bAllow");
	*(DWORD*)((BYTE*)Copy + Allow->Offset) |= ((UBoolProperty*)Allow)->ValueBit;
	// The refused call goes first on purpose: the server ends with 34 only if it reads past the 99
	// and still runs the next call.
	Call(Copy, "ServerRefused", 99);
	Call(Copy, "ServerTell", 34);
	// About 200 ms for the calls to reach the server. The file is written last because the server
	// stops ticking as soon as it sees it.
	for (INT Step = 0; Step < 40; Step++)
		Frame();
	WriteWholeFile(std::filesystem::path(Dir) / "done", "1");
}
