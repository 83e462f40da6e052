// A level becomes a server through Listen on the ad hoc driver over
// loopback (instances 61 to 64, 72, 73, 76 and 77), and the level's
// network commands.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "net/level/LevelNet.h"
#include "engine/level/NetDriverLink.h"
#include "net/adhoc/TcpipConnection.h"
#include "net/connection/Bunch.h"
#include "platform/AdhocNet.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/net/level/ListeningLevelFixture.h"
#include "tests/support/ActorChannelWorld.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	// Replaces the process's command line for as long as the object lives. Old is initialised
	// before the constructor body runs, so it holds the previous text, and the destructor puts
	// that back even when a failed ASSERT leaves the test early.
	struct FListenCommandLine
	{
		std::string Old;
		explicit FListenCommandLine(const char* Text) : Old(GetCommandLineText()) { SetCommandLineText(Text); }
		~FListenCommandLine() { SetCommandLineText(Old.c_str()); }
	};
}

TEST_F(ListeningLevelTest, ListenMakesTheLevelAServerOnceAndOnlyForAMapFromItsPackage)
{
	StartWorld("61");
	FString Error;
	// A level that was not read from a package cannot listen.
	ULevel* Unloaded = MakeNetLevel("NotFromAFile", ALevelInfo::NM_Standalone);
	EXPECT_EQ(Unloaded->Listen(Error), 0);
	EXPECT_NE(std::string(*Error).find("NetListen"), std::string::npos) << *Error;
	EXPECT_EQ(Unloaded->NetDriver, nullptr);

	FListenCommandLine Line("ListenMap?Listen");
	ASSERT_TRUE(Listen(Error)) << *Error;
	UTcpNetDriver* D = Driver();
	ASSERT_NE(D, nullptr);
	EXPECT_EQ(D->Notify, Level->GetNetNotify());
	// 0x3D is 61, the instance given to StartWorld, which ends this console's address.
	EXPECT_STREQ(*Level->URL.Host, "02.00.7F.00.00.3D") << "the URL names this console";
	// No client in this process: a dedicated server.
	EXPECT_EQ(Level->GetLevelInfo()->NetMode, ALevelInfo::NM_DedicatedServer);
	// DefaultIni sets MaxClientRate to 15000 and MaxInternetClientRate to 10000, so the lower one
	// has to win here.
	EXPECT_EQ(D->MaxClientRate, 10000) << "the internet rate, without lanplay";

	// The refused second call must not replace the running driver, so the pointer is compared as
	// well as the error.
	EXPECT_EQ(Level->Listen(Error), 0);
	EXPECT_NE(std::string(*Error).find("NetAlready"), std::string::npos) << *Error;
	EXPECT_EQ(Level->NetDriver, D);

	// A level that serves accepts connections until it is about to change
	// maps.
	EXPECT_EQ(Level->CanAcceptConnection(), 1);
	Level->GetLevelInfo()->ServerTravelURL = "Next";
	EXPECT_EQ(Level->CanAcceptConnection(), 2);
	Level->GetLevelInfo()->ServerTravelURL = "";
	EXPECT_TRUE(Level->CanSendFile(nullptr, 0));
}

TEST_F(ListeningLevelTest, TheClientRateIsLoweredForInternetPlayOnly)
{
	StartWorld("62");
	// The rows sit on both sides of the threshold: an internet rate of 2500 is ignored and 15000
	// stands, while 2501 is applied. A client rate already under the limit (8000 against 10000) is
	// not raised, and -lanplay keeps 15000 despite the limit.
	struct
	{
		const char* CommandLine;
		INT MaxClientRate, MaxInternetClientRate, Expected;
	} Cases[] = {
		{"ListenMap?Listen", 15000, 10000, 10000},
		{"ListenMap?Listen", 15000, 2500, 15000},
		{"ListenMap?Listen", 15000, 2501, 2501},
		{"ListenMap?Listen", 8000, 10000, 8000},
		{"ListenMap?Listen -lanplay", 15000, 10000, 15000},
	};
	// A driver made by Listen starts from the class's default object, so setting the rates there
	// changes each case without a new ini.
	UTcpNetDriver* Defaults = (UTcpNetDriver*)UTcpNetDriver::GetClassObject()->GetDefaultObject();
	for (auto& C : Cases)
	{
		SCOPED_TRACE(std::string(C.CommandLine) + " " + std::to_string(C.MaxInternetClientRate));
		FListenCommandLine Line(C.CommandLine);
		Defaults->MaxClientRate = C.MaxClientRate;
		Defaults->MaxInternetClientRate = C.MaxInternetClientRate;
		FString Error;
		ASSERT_TRUE(Listen(Error)) << *Error;
		EXPECT_EQ(Driver()->MaxClientRate, C.Expected);
		// Without this the next case's Listen would be refused with NetAlready. The pointer is
		// cleared too, because TearDown deletes whatever driver the level still holds.
		UObject::DeleteObject(Level->NetDriver);
		Level->NetDriver = nullptr;
	}
}

TEST_F(ListeningLevelTest, ServerActorsTakeOnlyTheirConfigurationSettings)
{
	// The first line mixes a configuration variable, an ordinary one, a key the class does not
	// have and a word without a value; the second names a package that does not exist. Listen must
	// succeed in spite of all of them.
	StartWorld("63", DefaultIni() + "[Engine.GameEngine]\nServerActors=NetProbe.NetProbe Heard=7 Score=5 NoSuchKey=1 Bare\n"
									"ServerActors=NoPackage.NoClass Heard=1\n");
	// Heard stands for a configuration variable of the class; Score is an
	// ordinary one.
	UProperty* Heard = FindField<UProperty>(ProbeClass, "Heard");
	UProperty* Score = FindField<UProperty>(ProbeClass, "Score");
	ASSERT_TRUE(Heard && Score);
	// This has to be set before Listen, which is when the server actors are spawned and given
	// their settings.
	Heard->PropFlags |= PF_Config;
	FListenCommandLine Line("ListenMap?Listen");
	FString Error;
	ASSERT_TRUE(Listen(Error)) << *Error;
	std::vector<AActor*> Spawned;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (Level->Actors[i] && Level->Actors[i]->IsA(ProbeClass))
			Spawned.push_back(Level->Actors[i]);
	// Only the NetProbe line yields an actor.
	ASSERT_EQ(Spawned.size(), 1u);
	EXPECT_EQ(*(INT*)((BYTE*)Spawned[0] + Heard->Offset), 7);
	// The line says Score=5, but without PF_Config the variable keeps its 0.
	EXPECT_EQ(*(INT*)((BYTE*)Spawned[0] + Score->Offset), 0);
	EXPECT_EQ(Spawned[0]->Location, FVector(0.f, 0.f, 0.f));
}

TEST_F(ListeningLevelTest, TheLevelsCommandsGoToTheDriverFirstAndToggleTheLineChecks)
{
	StartWorld("64");
	FListenCommandLine Line("ListenMap?Listen");
	FString Error;
	ASSERT_TRUE(Listen(Error)) << *Error;
	FStringOutputDevice Out;
	EXPECT_TRUE(Level->Exec("SOCKETS", Out)) << "the driver's own command";
	EXPECT_FALSE(Out.IsEmpty());
	// On a server (no server connection) a split-screen join is handled and
	// sends nothing; without a gamepad it does nothing either.
	EXPECT_TRUE(Level->Exec("NETSPLIT GAMEPAD=1", Out));
	EXPECT_TRUE(Level->Exec("netsplit", Out));
	// The command must match as a whole word, though in either case, as the lower-case form above
	// shows.
	EXPECT_FALSE(Level->Exec("NETSPLITX GAMEPAD=1", Out));
	struct
	{
		const char* Command;
		UBOOL ULevel::*Flag;
	} Toggles[] = {{"SHOWEXTENTLINECHECK", &ULevel::bShowExtentLineCheck}, {"SHOWLINECHECK", &ULevel::bShowLineCheck},
		{"showpointcheck", &ULevel::bShowPointCheck}};
	// Each command runs twice, so the flag goes to 1 and back to 0; a command that only switched
	// it on would fail the second check.
	for (auto& T : Toggles)
	{
		SCOPED_TRACE(T.Command);
		EXPECT_TRUE(Level->Exec(T.Command, Out));
		EXPECT_EQ(Level->*T.Flag, 1);
		EXPECT_TRUE(Level->Exec(T.Command, Out));
		EXPECT_EQ(Level->*T.Flag, 0);
	}
	EXPECT_FALSE(Level->Exec("SHOWLINECHECKS", Out));
	// Without a demo device in the ini, "DEMOREC" is answered and records
	// nothing.
	EXPECT_TRUE(Level->Exec("DEMOREC", Out));
	EXPECT_EQ(Level->DemoRecDriver, nullptr);
	EXPECT_NE(std::string(*Out).find("Demo recording failed: no demo recording device"), std::string::npos) << *Out;
}

TEST(MatchmakingSubsystemTest, IsAnAbstractConfiguredSubsystemThatNothingMakes)
{
	StartNetProbeWorld();
	UClass* Class = UMatchmakingSubsystem::GetClassObject();
	EXPECT_EQ(Class->ClassFlags & (CF_Abstract | CF_Config), (DWORD)(CF_Abstract | CF_Config));
	EXPECT_EQ(Class->GetSuperClass(), USubsystem::GetClassObject());
	EXPECT_STREQ(Class->GetOuter()->GetName(), "Engine");
	UMatchmakingSubsystem* Defaults = (UMatchmakingSubsystem*)Class->GetDefaultObject();
	EXPECT_EQ(Defaults->ServiceRef, nullptr);
	// The class is abstract, so its default object serves as the instance, and any object will do
	// as the reference. It is cleared afterwards so that the default object does not go on holding
	// it.
	Defaults->SetServiceRef(Class);
	EXPECT_EQ(Defaults->ServiceRef, Class);
	Defaults->SetServiceRef(nullptr);
	StopNetProbeWorld();
}

TEST(FormatNetAddressTest, GivesTheSixBytesAndThePortInHostOrder)
{
	const BYTE Address[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
	// The port goes in through SwapPortBytes and has to read 7777 again in the text. Address bytes
	// are written as two upper-case hex digits, so 0x00 gives "00".
	EXPECT_STREQ(*FormatNetAddress(Address, SwapPortBytes(7777), true), "00.1A.2B.3C.4D.5E:7777");
	EXPECT_STREQ(*FormatNetAddress(Address, SwapPortBytes(7777), false), "00.1A.2B.3C.4D.5E");
}

TEST_F(ListeningLevelTest, AServerOpensTheControlChannelOnlyAtZeroAndNoActorChannelFromItsClient)
{
	StartWorld("72");
	FListenCommandLine Line("ListenMap?Listen");
	FString Error;
	ASSERT_TRUE(Listen(Error)) << *Error;
	FAdhocProbe Client(7311);
	UNetConnection* Connection = Join(Client);
	ASSERT_NE(Connection, nullptr);
	struct
	{
		const char* What;
		INT Index, Type;
		bool Opened;
	} Cases[] = {
		{"a control channel at 2", 2, CHANNEL_Control, false},
		{"an actor channel", 5, CHANNEL_Actor, false},
		{"the control channel at 0 (the join opened it)", 0, CHANNEL_Control, true},
	};
	// Join has already sent packet 1 from the fixture's own counter, so these start well above it
	// and count as new: 10, 11 and 12.
	INT Packet = 10;
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		// A hello the login takes, so that the connection stays open.
		FWireItem Item = WireLines(C.Index, 1, {"HELLO REVISION=0 MINVER=2000 VER=2226"}, 1);
		Item.Type = C.Type;
		Client.Send(WireDatagram(Packet++, {Item}), Driver()->LocalAddress);
		// Polls up to 200 times with a pause of 1 ms while the datagram is under way. Packet was
		// already advanced by the send, so the number awaited is Packet - 1. It must arrive even
		// when its channel is refused, which proves that the server read the bunch and did not
		// merely miss it.
		for (INT Wait = 0; Wait < 200 && Connection->LastInPacket < Packet - 1; Wait++)
		{
			Driver()->TickDispatch(0.f);
			if (Connection->LastInPacket < Packet - 1)
				usleep(1000);
		}
		ASSERT_EQ(Connection->LastInPacket, Packet - 1);
		EXPECT_EQ(Connection->ChannelTable[C.Index] != nullptr, C.Opened);
	}
	// Refusing a channel does not cost the client its connection.
	EXPECT_EQ(Connection->State, USOCK_Open);
}

TEST_F(ListeningLevelTest, AListeningLevelsSocketIsMadeAgainAfterAMemoryImage)
{
	StartWorld("73");
	FListenCommandLine Line("ListenMap?Listen");
	FString Error;
	ASSERT_TRUE(Listen(Error)) << *Error;
	UTcpNetDriver* D = Driver();
	// An image keeps the driver but not its socket.
	PlatformAdhocPdpDelete(D->Socket, 0);
	// With the old handle overwritten, a value of 0 or more after the reopen can only be a newly
	// made socket.
	D->Socket = -1;
	FURL Start(nullptr);
	Start.Map = "ListenMap";
	Start.Port = 7777;
	// This option marks the URL as a host's; the reopen then binds the URL's port again, where a
	// joining level's URL names a Host instead.
	Start.AddOption("Listen");
	NetDriverLink->ReopenLevelNetSocket(Level, Start);
	ASSERT_GE(D->Socket, 0);
	EXPECT_EQ(PlatformAdhocPdpPort(D->Socket), SwapPortBytes(7777));
	EXPECT_EQ(D->LocalAddress.Mac[5], 0x49);
	// The new socket takes a new console's datagram.
	FAdhocProbe Client(7312);
	EXPECT_NE(Join(Client), nullptr);
}

TEST_F(ListeningLevelTest, NetsplitSendsTheSplitJoinOnAnOpenServerConnectionOnly)
{
	StartWorld("76");
	// The driver is made by hand and connected with InitConnect, since Listen would make the level
	// a server without a ServerConnection. Once it is in Level->NetDriver, TearDown deletes it.
	UTcpNetDriver* D = (UTcpNetDriver*)UObject::ConstructObject(UTcpNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	FURL Server(nullptr);
	Server.Host = "02.00.7F.00.00.4C";
	Server.Port = 7777;
	FString Error;
	ASSERT_TRUE(D->InitConnect(Level->GetNetNotify(), Server, Error));
	Level->NetDriver = D;
	Level->URL.Host = "02.00.7F.00.00.4C";
	Level->URL.Map = "ListenMap";
	UNetConnection* Connection = D->ServerConnection;
	UChannel* Control = Connection->ChannelTable[0];
	ASSERT_NE(Control, nullptr);
	// The lines waiting on the control channel for their acknowledgement.
	auto Queued = [&] {
		std::vector<std::string> Lines;
		for (FOutBunch* Out = Control->OutQueue; Out; Out = Out->NextBunch)
		{
			FBitReader Reader(Out->GetData(), Out->GetNumBits());
			for (INT i = 0; i < 8 && !Reader.AtEnd(); i++)
			{
				FString Text;
				Reader << Text;
				if (Reader.IsError)
					break;
				Lines.push_back(*Text);
			}
		}
		return Lines;
	};
	FStringOutputDevice Out;
	EXPECT_TRUE(Level->Exec("NETSPLIT GAMEPAD=1", Out)) << "pending: handled, nothing sent";
	EXPECT_TRUE(Queued().empty());
	// No server answers in this test, so the state is set by hand to get past the pending check.
	Connection->State = USOCK_Open;
	EXPECT_TRUE(Level->Exec("NETSPLIT", Out)) << "no gamepad: handled, nothing sent";
	EXPECT_TRUE(Queued().empty());
	EXPECT_TRUE(Level->Exec("NETSPLIT GAMEPAD=1", Out));
	std::vector<std::string> Lines = Queued();
	ASSERT_EQ(Lines.size(), 1u);
	const std::string& Line = Lines[0];
	// rfind with position 0 matches only at the start of the line, so this is a prefix test.
	EXPECT_EQ(Line.rfind("JOINSPLIT GAMEPAD=1 OPTIONS=", 0), 0u) << Line;
	for (const char* Option : {"?XGAMERTAG=", "?XUID=", "?SKILL=0", "?WasInvited=true", "ListenMap"})
		EXPECT_NE(Line.find(Option), std::string::npos) << Option << " in " << Line;
	EXPECT_EQ(Line.find("02.00.7F"), std::string::npos) << "the host is left out: " << Line;
}

TEST_F(ListeningLevelTest, AJoinedLevelsSocketAndServerAddressAreMadeAgainAfterAMemoryImage)
{
	StartWorld("77");
	UTcpNetDriver* D = (UTcpNetDriver*)UObject::ConstructObject(UTcpNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	FURL Server(nullptr);
	Server.Host = "02.00.7F.00.00.15";
	Server.Port = 7777;
	FString Error;
	ASSERT_TRUE(D->InitConnect(Level->GetNetNotify(), Server, Error));
	Level->NetDriver = D;
	UTcpipConnection* Connection = Cast<UTcpipConnection>(D->ServerConnection);
	ASSERT_NE(Connection, nullptr);
	PlatformAdhocPdpDelete(D->Socket, 0);
	// The connection sends through the driver's socket and keeps its own copy of the handle, so
	// both are reset and both must be renewed.
	D->Socket = Connection->Socket = -1;
	Connection->RemoteAddress = AdhocAddress{};
	// The boot's URL names the host and the port to join.
	FURL Start(nullptr);
	// Host and port differ from those first connected to (0x16 against 0x15, 7778 against 7777),
	// so the checks below show that the address comes from this URL and not from the connection's
	// old one.
	Start.Host = "02.00.7F.00.00.16";
	Start.Map = "ListenMap";
	Start.Port = 7778;
	Start.AddOption("port=7778");
	NetDriverLink->ReopenLevelNetSocket(Level, Start);
	ASSERT_GE(D->Socket, 0);
	EXPECT_EQ(Connection->Socket, D->Socket);
	// A joining driver has no fixed local port, unlike a listening one, which is on 7777.
	EXPECT_EQ(D->LocalAddress.Port, 0);
	EXPECT_EQ(Connection->RemoteAddress.Port, SwapPortBytes(7778));
	EXPECT_EQ(Connection->RemoteAddress.Mac[5], 0x16);
	EXPECT_STREQ(*Connection->URL.Host, "02.00.7F.00.00.16");
	// A URL of neither kind leaves the driver alone.
	const INT Socket = D->Socket;
	// This URL has neither a host nor the Listen option.
	NetDriverLink->ReopenLevelNetSocket(Level, FURL(nullptr));
	EXPECT_EQ(D->Socket, Socket);
}
