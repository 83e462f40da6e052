// Two online modules on the loopback ad hoc link, booted as the executables
// boot: a host listening on the sample mission and a client that joins it
// by the host's address. Each test has its own pair of instances so that
// they may run side by side. The modules' state lines (every few frames)
// tell what each side holds; every wait is bounded by the modules' frame
// limits and a deadline, and a module is stopped as soon as the test has
// seen what it waits for.
#include "devkit/package/PackageBuilder.h"
#include "tests/launch/JoinFixture.h"

#include <chrono>
#include <random>
#include <strings.h>
#include <thread>

namespace
{
	class JoinProcessOwnProcess : public FJoinTest
	{};
}

// The join as the two commands run it; the client's quit (SIGTERM
// quits as the HOME menu does: "QUIT" tells the host) closes the
// connection on the host long before it could time out.
TEST_F(JoinProcessOwnProcess, AClientJoinsTheListeningHostAndItsQuitClosesTheConnection)
{
	HostInstance = "51";
	ClientInstance = "52";
	ASSERT_NO_FATAL_FAILURE(StartHost({"M01_BEACH.jexmap?Listen", "-nosound"}));
	ASSERT_NO_FATAL_FAILURE(StartClient());
	ASSERT_NO_FATAL_FAILURE(ExpectJoined());

	const INT QuitFrame = JoinLines::FrameOf(JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening"));
	const int Status = Stop(ClientPid, SIGTERM);
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadWholeFile(ClientLog);
	EXPECT_NE(ReadWholeFile(ClientLog).find("Exiting at the system's request"), std::string::npos);
	std::string Closed;
	ASSERT_TRUE(WaitUntil(
		[&] {
			// The connection closes, then its controller goes.
			Closed = JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening");
			return (JoinLines::FrameOf(Closed) > QuitFrame && Closed.find("; listening, 0 open client connections") != std::string::npos &&
					   Closed.find("remote player") == std::string::npos) ||
				!Running(HostPid);
		},
		JoinLines::DeadlineSeconds))
		<< ReadWholeFile(HostLog);
	// At most 0.2 s a frame: 60 frames stay below the 15 s time-out.
	EXPECT_LT(JoinLines::FrameOf(Closed) - QuitFrame, 60) << "closed by the client's quit, not by a time-out\n"
														  << ReadWholeFile(HostLog);
	EXPECT_TRUE(Running(HostPid)) << ReadWholeFile(HostLog);
}

// A host that dies without a word: the client's connection times out (its
// recorded frames of 0.4 s bring the 15 s time-out within a few dozen
// frames) and the connection-failure page opens once.
TEST_F(JoinProcessOwnProcess, AKilledHostMakesTheClientTimeOutAndOpenTheFailurePageOnce)
{
	HostInstance = "53";
	ClientInstance = "54";
	const std::filesystem::path Input = Dir / "slow.input";
	JoinLines::WriteStillInput(Input, 3000, 0.4f);
	ASSERT_NO_FATAL_FAILURE(StartHost({"M01_BEACH.jexmap?Listen", "-nosound"}));
	// The client's long frames would time its login out while the host
	// still starts: it starts once the host listens.
	ASSERT_TRUE(WaitUntil([&] { return !JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening").empty() || !Running(HostPid); }, JoinLines::DeadlineSeconds));
	ASSERT_NO_FATAL_FAILURE(StartClient({"QOR_INPUT=" + Input.string()}));
	ASSERT_NO_FATAL_FAILURE(ExpectJoined());
	EXPECT_EQ(ReadWholeFile(ClientLog).find("connection-failure page"), std::string::npos) << "nothing failed yet";

	const INT KillFrame = JoinLines::FrameOf(JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined"));
	Stop(HostPid, SIGKILL);
	std::string Failed;
	ASSERT_TRUE(WaitUntil(
		[&] {
			Failed = JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined, server connection closed");
			return (!Failed.empty() && Failed.find("connection-failure page") != std::string::npos) || !Running(ClientPid);
		},
		JoinLines::DeadlineSeconds))
		<< ReadWholeFile(ClientLog);
	ASSERT_TRUE(Running(ClientPid)) << ReadWholeFile(ClientLog);
	EXPECT_NE(Failed.find("; 1 connection-failure page"), std::string::npos) << Failed;
	EXPECT_GT(JoinLines::FrameOf(Failed), KillFrame);
	// Three more checks (every 8th frame) leave it at one page.
	const INT FailedFrame = JoinLines::FrameOf(Failed);
	std::string Later;
	ASSERT_TRUE(WaitUntil(
		[&] {
			Later = JoinLines::LastLineWith(ReadWholeFile(ClientLog), "connection-failure page");
			return JoinLines::FrameOf(Later) >= FailedFrame + 24 || !Running(ClientPid);
		},
		JoinLines::DeadlineSeconds));
	EXPECT_NE(Later.find("; 1 connection-failure page"), std::string::npos) << Later;
	EXPECT_EQ(ReadWholeFile(ClientLog).find("connection-failure pages"), std::string::npos) << ReadWholeFile(ClientLog);
	const int Status = Stop(ClientPid, SIGTERM);
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadWholeFile(ClientLog);
}

// A host saved as a memory image ("-mdm") and restored from it ("-mdu")
// makes its listen socket again and takes the client's join.
TEST_F(JoinProcessOwnProcess, AHostRestoredFromItsMemoryImageTakesTheJoin)
{
	HostInstance = "55";
	ClientInstance = "56";
	// The image needs a writable data device: a memory stick holding the
	// sample's game folder.
	const std::filesystem::path Stick = Dir / "stick";
	std::filesystem::create_directories(Stick / "PSP_GAME");
	std::filesystem::copy(std::filesystem::path(QOR_SAMPLE_DISC0) / "PSP_GAME" / "USRDIR", Stick / "PSP_GAME",
		std::filesystem::copy_options::recursive);
	ASSERT_NO_FATAL_FAILURE(ReplaceIniLines(Stick / "PSP_GAME" / "SYSTEM" / "PSPGAMENW.INI", {{DrawingRenderDevice, NullRenderDevice}}));
	const std::string StickSetting = "QOR_MS0=" + Stick.string();

	ASSERT_NO_FATAL_FAILURE(StartHost({"M01_BEACH.jexmap?Listen", "-nosound", "-MSUMD", "-autoexit", "-mdm"}, {StickSetting}));
	int Status = -1;
	ASSERT_EQ(waitpid(HostPid, &Status, 0), HostPid);
	HostPid = 0;
	ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadWholeFile(HostLog);
	ASSERT_TRUE(std::filesystem::exists(Stick / "PSP_GAME" / "SYSTEM" / "M01_BEACH_NOSND_O.MDI")) << ReadWholeFile(HostLog);
	EXPECT_EQ(ReadWholeFile(Stick / "PSP_GAME" / "SYSTEM" / "SERVER_LIN.LOG").empty(), false);

	ASSERT_NO_FATAL_FAILURE(
		StartHost({"M01_BEACH.jexmap?Listen", "-nosound", "-MSUMD", "-mdu"}, {StickSetting, "QOR_BOOT_TIME_REPORT=1"}));
	ASSERT_NO_FATAL_FAILURE(StartClient());
	ASSERT_NO_FATAL_FAILURE(ExpectJoined());
	EXPECT_NE(ReadWholeFile(HostLog).find("(memory image)"), std::string::npos) << ReadWholeFile(HostLog);
	Stop(ClientPid, SIGTERM);
	Stop(HostPid, SIGTERM);
}

// A host that shares one more package than the client's copy of the disc
// holds: the client receives it over a file channel into its cache (on
// the memory stick it plays from), where it lies under its GUID and the
// cache's index names it, and the join then loads it from there. A first
// client killed at a random moment of its download leaves no cached file
// or a whole one; what it left part way goes at the next start.
TEST_F(JoinProcessOwnProcess, AClientReceivesAServerPackageItLacksAndJoins)
{
	HostInstance = "57";
	ClientInstance = "58";
	// The host's disc: the sample's, with the package in its SYSTEM folder
	// and named in its ini among the server's packages. Neither console
	// draws (what is checked is in the files and the logs).
	ASSERT_NO_FATAL_FAILURE(UseHostDiscWithIni({{DrawingRenderDevice, NullRenderDevice}}));
	const std::filesystem::path System = std::filesystem::path(HostDisc) / "PSP_GAME" / "USRDIR" / "SYSTEM";
	FPackageBuilder Builder;
	Builder.PackageFlags = 1; // may be downloaded
	const DWORD Guid[4] = {0x5E2F0001, 0x00C0FFEE, 0x12345678, 0x9ABCDEF0};
	for (INT i = 0; i < 4; i++)
		Builder.Guid[i] = Guid[i];
	std::string Package = Builder.Build();
	// A few seconds of the host's allowance for one client.
	Package.resize(Package.size() + 15000, 'q');
	WriteWholeFile(System / "SHAREDPKG.U", Package);
	for (const char* Ini : {"PSPGAMENW.INI", "PSPGAME.INI"})
	{
		std::string Text = ReadWholeFile(System / Ini);
		const std::string Section = "[Engine.GameEngine]\n";
		const size_t At = Text.find(Section);
		ASSERT_NE(At, std::string::npos) << Ini;
		Text.insert(At + Section.size(), "ServerPackages=SHAREDPKG\n");
		WriteWholeFile(System / Ini, Text);
	}
	// The client plays from a memory stick holding the sample's game
	// folder: its cache can be written there.
	const std::filesystem::path Stick = Dir / "stick";
	std::filesystem::create_directories(Stick / "PSP_GAME");
	std::filesystem::copy(std::filesystem::path(QOR_SAMPLE_DISC0) / "PSP_GAME" / "USRDIR", Stick / "PSP_GAME",
		std::filesystem::copy_options::recursive);
	ASSERT_NO_FATAL_FAILURE(ReplaceIniLines(Stick / "PSP_GAME" / "SYSTEM" / "PSPGAMENW.INI", {{DrawingRenderDevice, NullRenderDevice}}));

	char Name[64];
	snprintf(Name, sizeof(Name), "%08X%08X%08X%08X.uxx", Guid[0], Guid[1], Guid[2], Guid[3]);
	// The cache's files whose names end in Suffix.
	auto CacheFiles = [&](const char* Suffix) {
		std::vector<std::filesystem::path> Found;
		for (const auto& Entry : std::filesystem::recursive_directory_iterator(Stick))
		{
			const std::string File = Entry.path().filename().string();
			if (File.size() >= strlen(Suffix) && strcasecmp(File.c_str() + File.size() - strlen(Suffix), Suffix) == 0)
				Found.push_back(Entry.path());
		}
		return Found;
	};

	ASSERT_NO_FATAL_FAILURE(StartHost({"M01_BEACH.jexmap?Listen", "-nosound"}));
	ASSERT_TRUE(WaitUntil([&] { return !JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening").empty() || !Running(HostPid); }, JoinLines::DeadlineSeconds));
	{
		// Killed once its download has begun, a random part of the way.
		std::random_device Seed;
		const int KillAfterMs = (int)(Seed() % 2500);
		const std::string FirstLog = ClientLog;
		ClientLog = (Dir / "killed.log").string();
		ASSERT_NO_FATAL_FAILURE(StartClient({"QOR_MS0=" + Stick.string()}, {"-MSUMD"}));
		WaitUntil([&] { return !CacheFiles(".tmp").empty() || !Running(ClientPid); }, JoinLines::DeadlineSeconds);
		std::this_thread::sleep_for(std::chrono::milliseconds(KillAfterMs));
		Stop(ClientPid, SIGKILL);
		for (const std::filesystem::path& Cut : CacheFiles(".uxx"))
			EXPECT_EQ(ReadWholeFile(Cut), Package) << "killed " << KillAfterMs << " ms into the download: " << Cut;
		ClientLog = FirstLog;
	}
	ASSERT_NO_FATAL_FAILURE(StartClient({"QOR_MS0=" + Stick.string()}, {"-MSUMD"}));
	// The host still counts the killed client's connection until its
	// timeout: the join is the client's controller and its remote player.
	std::string Joined;
	ASSERT_TRUE(WaitUntil(
		[&] {
			Joined = JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined, server connection open, player ");
			return (!Joined.empty() && Joined.find("player none") == std::string::npos &&
					   JoinLines::LastLineWith(ReadWholeFile(HostLog), ", remote player ").find("2 open client connections") != std::string::npos) ||
				!Running(ClientPid) || !Running(HostPid);
		},
		JoinLines::DeadlineSeconds))
		<< ReadWholeFile(ClientLog);
	ASSERT_TRUE(Running(ClientPid) && Running(HostPid)) << ReadWholeFile(ClientLog);
	EXPECT_NE(Joined.find("level M01_BEACH,"), std::string::npos) << Joined;
	EXPECT_TRUE(CacheFiles(".tmp").empty()) << "the killed download's part went at the next start";
	std::filesystem::path Cached, Index;
	for (const auto& Entry : std::filesystem::recursive_directory_iterator(Stick))
	{
		const std::string File = Entry.path().filename().string();
		if (strcasecmp(File.c_str(), Name) == 0)
			Cached = Entry.path();
		if (strcasecmp(File.c_str(), "cache.ini") == 0)
			Index = Entry.path();
	}
	ASSERT_FALSE(Cached.empty()) << ReadWholeFile(ClientLog);
	EXPECT_EQ(ReadWholeFile(Cached), Package);
	ASSERT_FALSE(Index.empty());
	std::string IndexText = ReadWholeFile(Index);
	for (char& C : IndexText)
		C = (char)toupper((unsigned char)C);
	EXPECT_NE(IndexText.find("[CACHE]"), std::string::npos) << IndexText;
	EXPECT_NE(IndexText.find(std::string(Name).substr(0, 32) + "=SHAREDPKG.U"), std::string::npos) << IndexText;
	// The module says where the map load found it.
	Stop(ClientPid, SIGTERM);
	const std::string Logs = ReadWholeFile(ClientLog);
	const size_t Loaded = Logs.find("Network package SHAREDPKG loaded from ");
	ASSERT_NE(Loaded, std::string::npos) << Logs;
	std::string From = Logs.substr(Loaded, Logs.find('\n', Loaded) - Loaded);
	for (char& C : From)
		C = (char)toupper((unsigned char)C);
	EXPECT_NE(From.find("CACHE/" + std::string(Name).substr(0, 32)), std::string::npos) << From;
	Stop(HostPid, SIGTERM);
}
