// The ad hoc services over loopback: libraries in order, the address
// parser, the control thread, the dialog's status walk, and PDP datagrams
// between two processes of this test program (instances 11 and 12; a host
// socket on instance 13's address stands for an instance the broadcast
// list leaves out). The port is this test's own, so that it runs beside the
// other loopback tests; the loopback network is the test process's own
// (tests/support/TestMain.cpp).
#include "platform/AdhocNet.h"
#include "platform/SystemEvents.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/SettingScope.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
	constexpr uint16_t AdhocTestPort = 30011;
	constexpr const char* AdhocChildSetting = "QOR_TEST_ADHOC_CHILD";

	// Modules and libraries up to ad hoc; down again at the end.
	struct FAdhocUp
	{
		FAdhocUp()
		{
			EXPECT_EQ(PlatformLoadNetModule(1), 0);
			EXPECT_EQ(PlatformLoadNetModule(2), 0);
			EXPECT_EQ(PlatformNetInit(0x10000, 32, 4096, 32, 4096), 0);
			EXPECT_EQ(PlatformNetAdhocInit(), 0);
		}
		~FAdhocUp()
		{
			EXPECT_EQ(PlatformNetAdhocTerm(), 0);
			EXPECT_EQ(PlatformNetTerm(), 0);
			EXPECT_EQ(PlatformUnloadNetModule(1), 0);
			EXPECT_EQ(PlatformUnloadNetModule(2), 0);
		}
	};

	void Mac(int Instance, uint8_t Out[6])
	{
		const uint8_t M[6] = {0x02, 0x00, 0x7F, 0x00, 0x00, (uint8_t)Instance};
		memcpy(Out, M, 6);
	}

	// A blocking receive of up to 5 s into a buffer of Size bytes.
	std::string Receive(int Id, int Size, uint8_t From[6], uint16_t& Port)
	{
		std::string Buffer(Size, '\0');
		int Length = Size;
		const int Result = PlatformAdhocPdpRecv(Id, From, &Port, Buffer.data(), &Length, 5000000, 0);
		EXPECT_EQ(Result, 0);
		return Result == 0 ? Buffer.substr(0, Length) : std::string();
	}
}

TEST(AdhocNet, LibrariesStartAndStopInOrder)
{
	EXPECT_EQ(PlatformLoadNetModule(2), ADHOC_ERROR_NOT_LOADED);
	EXPECT_EQ(PlatformNetInit(0x10000, 32, 4096, 32, 4096), ADHOC_ERROR_NOT_LOADED);
	EXPECT_EQ(PlatformLoadNetModule(1), 0);
	EXPECT_EQ(PlatformLoadNetModule(1), ADHOC_ERROR_ALREADY_LOADED);
	EXPECT_EQ(PlatformLoadNetModule(2), 0);
	EXPECT_EQ(PlatformNetAdhocInit(), ADHOC_ERROR_NOT_INITIALISED);
	EXPECT_EQ(PlatformNetInit(0x10000, 32, 4096, 32, 4096), 0);
	EXPECT_EQ(PlatformAdhocctlInit(8192, 48, "product"), ADHOC_ERROR_NOT_INITIALISED);
	EXPECT_EQ(PlatformNetAdhocInit(), 0);
	EXPECT_EQ(PlatformNetTerm(), ADHOC_ERROR_NOT_INITIALISED) << "ad hoc still runs";
	EXPECT_EQ(PlatformAdhocctlInit(8192, 48, "product"), 0);
	EXPECT_EQ(PlatformNetAdhocTerm(), ADHOC_ERROR_NOT_INITIALISED) << "ad hoc control still runs";
	EXPECT_EQ(PlatformAdhocctlTerm(), 0);
	EXPECT_EQ(PlatformAdhocctlTerm(), ADHOC_ERROR_NOT_INITIALISED);
	EXPECT_EQ(PlatformNetAdhocTerm(), 0);
	EXPECT_EQ(PlatformNetTerm(), 0);
	EXPECT_EQ(PlatformUnloadNetModule(1), 0);
	EXPECT_EQ(PlatformUnloadNetModule(1), ADHOC_ERROR_NOT_LOADED);
	EXPECT_EQ(PlatformUnloadNetModule(2), 0);
}

TEST(AdhocNet, AddressTextsParseOrGiveZero)
{
	struct
	{
		const char* Text;
		uint8_t Mac[6];
	} Cases[] = {
		{"ff:ff:ff:ff:ff:ff", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
		{"02.00.7F.00.00.0B", {0x02, 0x00, 0x7F, 0x00, 0x00, 0x0B}},
		{"2:0:7f:0:0:c", {0x02, 0x00, 0x7F, 0x00, 0x00, 0x0C}},
		{"02.00.7F.00.00", {}},
		{"02.00.7F.00.00.0B.01", {}},
		{"02.00.7F.00.00.0G", {}},
		{"020.00.7F.00.00.0B", {}},
		{"", {}},
		{nullptr, {}},
	};
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.Text ? C.Text : "(null)");
		uint8_t Out[6] = {9, 9, 9, 9, 9, 9};
		PlatformNetEtherStrton(C.Text, Out);
		EXPECT_EQ(memcmp(Out, C.Mac, 6), 0);
	}
	FSettingScope Instance("QOR_ADHOC_INSTANCE", "11");
	uint8_t Local[6], Expected[6];
	Mac(11, Expected);
	EXPECT_EQ(PlatformNetGetLocalEtherAddr(Local), 0);
	EXPECT_EQ(memcmp(Local, Expected, 6), 0);
}

TEST(AdhocNet, TheDialogConnectsOnlyWithTheSwitchOn)
{
	FAdhocUp Up;
	struct FSeen
	{
		std::atomic<int> Events{0};
		std::atomic<int> LastEvent{-1};
		std::atomic<bool> OtherThread{false};
		std::thread::id Main = std::this_thread::get_id();
	} Seen;
	for (const char* Switch : {"1", "0"})
	{
		SCOPED_TRACE(Switch);
		FSettingScope Wlan("QOR_WLAN_SWITCH", Switch);
		ASSERT_EQ(PlatformAdhocctlInit(8192, 48, "product"), 0);
		Seen.Events = 0;
		EXPECT_GE(PlatformAdhocctlAddHandler(
					  [](int Event, int, void* Arg) {
						  // A control thread slow to run (a loaded machine).
						  std::this_thread::sleep_for(std::chrono::milliseconds(50));
						  FSeen* S = (FSeen*)Arg;
						  S->OtherThread = std::this_thread::get_id() != S->Main;
						  S->LastEvent = Event;
						  S->Events++;
					  },
					  &Seen),
			0);
		FAdhocNetconfGroup Group = {{'7', 'F', '0', '0', '0', '0', '0', 'B'}, 60};
		FNetconfParams Params = {};
		Params.Size = NETCONF_PARAM_SIZE;
		Params.Action = NETCONF_ACTION_CREATE;
		Params.Group = &Group;
		ASSERT_EQ(PlatformNetconfInitStart(&Params), 0);
		std::vector<int> Statuses;
		for (int Frame = 0; Frame < 20; Frame++)
		{
			const int Status = PlatformNetconfGetStatus();
			Statuses.push_back(Status);
			if (Status == 0)
				break;
			if (Status == 2)
				PlatformNetconfUpdate(1);
			else if (Status == 3)
				PlatformNetconfShutdownStart();
		}
		EXPECT_EQ(Statuses, (std::vector<int>{1, 2, 3, 4, 0}));
		const bool On = Switch[0] == '1';
		// The dialog has ended: what it connected has reached the handlers.
		EXPECT_EQ(Seen.Events.load(), On ? 1 : 0);
		char Name[8];
		EXPECT_EQ(PlatformAdhocctlGroupName(Name), On);
		if (On)
		{
			EXPECT_EQ(Params.Result, 0);
			EXPECT_EQ(std::string(Name, 8), "7F00000B");
		}
		else
			EXPECT_NE(Params.Result, 0);
		// Term delivers what was queued before it stops the thread.
		EXPECT_EQ(PlatformAdhocctlTerm(), 0);
		EXPECT_EQ(Seen.Events.load(), On ? 1 : 0);
		if (On)
		{
			EXPECT_EQ(Seen.LastEvent.load(), 1);
			EXPECT_TRUE(Seen.OtherThread.load());
		}
	}
}

TEST(AdhocNet, DeletedSocketIdsNameNothing)
{
	FSettingScope Instance("QOR_ADHOC_INSTANCE", "14");
	FAdhocUp Up;
	uint8_t Local[6], Other[6];
	Mac(14, Local);
	Mac(15, Other);
	EXPECT_EQ(PlatformAdhocPdpCreate(Other, AdhocTestPort, 8192, 0), ADHOC_ERROR_INVALID_ARG) << "not this instance's address";
	const int Id = PlatformAdhocPdpCreate(Local, 0, 8192, 0);
	ASSERT_GT(Id, 0);
	EXPECT_NE(PlatformAdhocPdpPort(Id), 0) << "port 0 takes a free port";
	char Byte;
	int Length = 1;
	uint16_t Port = 0;
	EXPECT_EQ(PlatformAdhocPdpRecv(Id, Other, &Port, &Byte, &Length, 0, 1), ADHOC_ERROR_WOULD_BLOCK);
	EXPECT_EQ(PlatformAdhocPdpRecv(Id, Other, &Port, &Byte, &Length, 20000, 0), ADHOC_ERROR_TIMEOUT);
	EXPECT_EQ(PlatformAdhocPdpDelete(Id, 0), 0);
	const int Next = PlatformAdhocPdpCreate(Local, 0, 8192, 0);
	EXPECT_NE(Next, Id) << "ids are never used twice";
	EXPECT_EQ(PlatformAdhocPdpRecv(Id, Other, &Port, &Byte, &Length, 0, 1), ADHOC_ERROR_INVALID_ID);
	EXPECT_EQ(PlatformAdhocPdpSend(Id, Other, AdhocTestPort, &Byte, 1, 0, 0), ADHOC_ERROR_INVALID_ID);
	EXPECT_EQ(PlatformAdhocPdpDelete(Id, 0), ADHOC_ERROR_INVALID_ID);
	EXPECT_EQ(PlatformAdhocPdpDelete(Next, 0), 0);
}

TEST(AdhocNet, DatagramsCrossBetweenTwoProcesses)
{
	FSettingScope Instance("QOR_ADHOC_INSTANCE", "11");
	FSettingScope Broadcast("QOR_ADHOC_BROADCAST", "11,12");
	FAdhocUp Up;
	uint8_t Local[6], Child[6];
	Mac(11, Local);
	Mac(12, Child);
	const int Id = PlatformAdhocPdpCreate(Local, AdhocTestPort, 8192, 0);
	ASSERT_GT(Id, 0);
	// Instance 13 is not on the broadcast list.
	const int Outsider = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in At = {};
	At.sin_family = AF_INET;
	At.sin_port = htons(AdhocTestPort);
	At.sin_addr.s_addr = htonl(PlatformAdhocInstanceIp(13));
	ASSERT_EQ(bind(Outsider, (sockaddr*)&At, sizeof(At)), 0);

	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_adhoc_child_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	std::atomic<int> Status{-1};
	std::thread Run([&] {
		Status = RunThisTestProgram("AdhocNet.PeerInstanceAnswers", Dir.string(),
			{std::string(AdhocChildSetting) + "=1", "QOR_ADHOC_INSTANCE=12", "QOR_ADHOC_BROADCAST=11,12"});
	});

	uint8_t From[6];
	uint16_t Port = 0;
	EXPECT_EQ(Receive(Id, 1444, From, Port), "hello");
	EXPECT_EQ(memcmp(From, Child, 6), 0);
	EXPECT_EQ(Port, AdhocTestPort);
	EXPECT_EQ(Receive(Id, 1444, From, Port), "everyone");
	EXPECT_EQ(memcmp(From, Child, 6), 0);
	int Length = 16;
	char Buffer[16];
	EXPECT_EQ(PlatformAdhocPdpRecv(Id, From, &Port, Buffer, &Length, 0, 1), ADHOC_ERROR_WOULD_BLOCK);
	pollfd P{Outsider, POLLIN, 0};
	EXPECT_EQ(poll(&P, 1, 100), 0) << "the broadcast reached an instance off the list";

	// Too large for the peer's buffer, then one that fits.
	const std::string Large(2000, 'x');
	EXPECT_EQ(PlatformAdhocPdpSend(Id, Child, AdhocTestPort, Large.data(), (int)Large.size(), 0, 1), 2000);
	EXPECT_EQ(PlatformAdhocPdpSend(Id, Child, AdhocTestPort, "reply", 5, 0, 1), 5);
	Run.join();
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status.load(), 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
	close(Outsider);
	EXPECT_EQ(PlatformAdhocPdpDelete(Id, 0), 0);
}

// The other process's half of the test above, as instance 12.
TEST(AdhocNet, PeerInstanceAnswers)
{
	if (!getenv(AdhocChildSetting))
		GTEST_SKIP() << "run by DatagramsCrossBetweenTwoProcesses in a second process";
	FAdhocUp Up;
	uint8_t Local[6], Parent[6], All[6];
	Mac(12, Local);
	Mac(11, Parent);
	PlatformNetEtherStrton("ff:ff:ff:ff:ff:ff", All);
	const int Id = PlatformAdhocPdpCreate(Local, AdhocTestPort, 8192, 0);
	ASSERT_GT(Id, 0);
	char Byte;
	int Length = 1;
	uint8_t From[6];
	uint16_t Port = 0;
	EXPECT_EQ(PlatformAdhocPdpRecv(Id, From, &Port, &Byte, &Length, 0, 1), ADHOC_ERROR_WOULD_BLOCK);
	EXPECT_EQ(PlatformAdhocPdpSend(Id, Parent, AdhocTestPort, "hello", 5, 0, 0), 5);
	EXPECT_EQ(PlatformAdhocPdpSend(Id, All, AdhocTestPort, "everyone", 8, 0, 0), 8);
	// The 2,000-byte datagram comes first and is dropped whole.
	EXPECT_EQ(Receive(Id, 1444, From, Port), "reply");
	EXPECT_EQ(memcmp(From, Parent, 6), 0);
	Length = 1;
	EXPECT_EQ(PlatformAdhocPdpRecv(Id, From, &Port, &Byte, &Length, 0, 1), ADHOC_ERROR_WOULD_BLOCK);
	EXPECT_EQ(PlatformAdhocPdpDelete(Id, 0), 0);
}

// The user slides the WLAN switch while the module runs: SIGUSR1 turns it
// off, SIGUSR2 on, and the setting follows, so that a change of module
// (the next executable started with this environment) finds it as it was
// left. Run in a process of its own: the handlers stay installed.
TEST(AdhocNet, SignalsTurnTheSwitchWhileTheModuleRuns)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_adhoc_switch_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	const int Status = RunThisTestProgram("AdhocNet.SwitchTurnedBySignals", Dir.string(), {std::string(AdhocChildSetting) + "=1", "QOR_WLAN_SWITCH=1"});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The other process's half of the test above.
TEST(AdhocNet, SwitchTurnedBySignals)
{
	if (!getenv(AdhocChildSetting))
		GTEST_SKIP() << "run by SignalsTurnTheSwitchWhileTheModuleRuns in a second process";
	PlatformInstallSignalHandlers();
	EXPECT_TRUE(PlatformWlanSwitchOn());
	for (const bool On : {false, true, false})
	{
		SCOPED_TRACE(On);
		ASSERT_EQ(raise(On ? SIGUSR2 : SIGUSR1), 0);
		EXPECT_EQ(PlatformWlanSwitchOn(), On);
		ASSERT_NE(getenv("QOR_WLAN_SWITCH"), nullptr);
		EXPECT_STREQ(getenv("QOR_WLAN_SWITCH"), On ? "1" : "0");
		// Read again: the turn was taken once.
		EXPECT_EQ(PlatformWlanSwitchOn(), On);
	}
	// A dialog under the switch turned off connects nowhere.
	FAdhocUp Up;
	ASSERT_EQ(PlatformAdhocctlInit(8192, 48, "product"), 0);
	FAdhocNetconfGroup Group = {{'7', 'F', '0', '0', '0', '0', '0', 'C'}, 60};
	FNetconfParams Params = {};
	Params.Size = NETCONF_PARAM_SIZE;
	Params.Action = NETCONF_ACTION_CREATE;
	Params.Group = &Group;
	ASSERT_EQ(PlatformNetconfInitStart(&Params), 0);
	for (int Frame = 0; Frame < 20 && PlatformNetconfGetStatus() != 0; Frame++)
		if (PlatformNetconfGetStatus() == 2)
			PlatformNetconfUpdate(1);
		else if (PlatformNetconfGetStatus() == 3)
			PlatformNetconfShutdownStart();
	EXPECT_EQ(Params.Result, ADHOC_ERROR_WLAN_OFF);
	EXPECT_EQ(PlatformAdhocctlTerm(), 0);
}
