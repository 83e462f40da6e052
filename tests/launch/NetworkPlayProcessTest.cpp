// Two online modules on loopback playing the sample mission together, as
// the README's host and join commands run them: one console's recorded
// input walks its player and the other console sees it walk; a host that
// quits tells its client at once. Each test has its own pair of instances
// (and one more for a local boot) so that they run side by side. The two
// consoles step their frames together (QOR_NET_LOCKSTEP) with recorded
// input on both, so that a pair's state lines are the same on every run.
#include "tests/launch/JoinFixture.h"
#include "tests/support/GoldenPicture.h"

#include <cstdlib>
#include <tuple>

namespace
{
	constexpr int NetPlayFrameWidth = 480, NetPlayFrameHeight = 272;
	// The stored recorded input: turns, then a walk forward, a jump and a
	// crouch, over 600 frames of 1/60 s.
	const std::string NetPlayStoredInput = std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input";
	// Where one console's body and another's copy of it may differ: the
	// wire carries whole units, and a resting pawn settles on the floor.
	constexpr double NetPlayAgreement = 4.0;
	// The sample's first player start, and how far a pawn stands from it
	// when the start is free for a joining player.
	const JoinLines::FPlace NetPlayFirstStart{96, 96, 46};
	constexpr double NetPlayStartFree = 80.0;
	// The stored state lines of the first test's pair, every 60th frame
	// ("client " or "host " before each); QOR_REPLAY_UPDATE=1 writes them
	// afresh (scripts/update-replay-digests.sh).
	const std::string NetPlayJoinDigests = std::string(QOR_REPLAY_DIR) + "/M01_BEACH.join.digests";
	constexpr INT NetPlayDigestEvery = 60;
	// The host's frame at which its player throws a grenade (Triangle).
	constexpr INT NetPlayThrowFrame = 100;

	double NetPlayDistance(const JoinLines::FPlace& A, const JoinLines::FPlace& B)
	{
		return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y) + (A.Z - B.Z) * (A.Z - B.Z));
	}

	// The state lines of a log, in order.
	std::vector<std::string> NetPlayStateLines(const std::string& Log)
	{
		std::vector<std::string> Lines;
		size_t At = 0;
		while (At < Log.size())
		{
			const size_t End = Log.find('\n', At);
			if (End == std::string::npos)
				break;
			const std::string Line = Log.substr(At, End - At);
			if (Line.find("Engine state:") != std::string::npos)
				Lines.push_back(Line);
			At = End + 1;
		}
		return Lines;
	}

	// Pixels of two frames (RGB) that differ by more than a little in any
	// channel.
	int NetPlayDifferingPixels(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B)
	{
		int Count = 0;
		for (size_t i = 0; i + 2 < A.size() && i + 2 < B.size(); i += 3)
			for (int c = 0; c < 3; c++)
				if (std::abs((int)A[i + c] - (int)B[i + c]) > 24)
				{
					Count++;
					break;
				}
		return Count;
	}

	// The first grenade in flight a state line places, from the line that
	// first places one until another takes its place: once it has come to
	// rest (two lines in one place), a line that places a grenade elsewhere
	// or none ends its run. The line names only the first of the level's
	// grenades, so a German's thrown later shows once this one is gone.
	struct FGrenadeRun
	{
		INT First = -1, Gone = -1, Lines = 0;
		std::string FirstLine;
		JoinLines::FPlace Rest;
	};
	FGrenadeRun NetPlayFirstGrenade(const std::vector<std::string>& Lines)
	{
		FGrenadeRun Run;
		bool bRested = false;
		for (const std::string& Line : Lines)
		{
			const INT N = JoinLines::FrameOf(Line);
			JoinLines::FPlace At;
			const bool Flying = JoinLines::PlaceAfter(Line, "grenade at ", At);
			if (Run.First < 0)
			{
				if (Flying)
					Run.First = N, Run.FirstLine = Line, Run.Rest = At, Run.Lines = 1;
				continue;
			}
			if (!Flying || (bRested && NetPlayDistance(At, Run.Rest) > NetPlayAgreement))
			{
				Run.Gone = N;
				break;
			}
			bRested = NetPlayDistance(At, Run.Rest) < 0.5;
			Run.Rest = At;
			Run.Lines++;
		}
		return Run;
	}

	// The host's thrown grenade in a pair's state lines: on the host the
	// count falls from 2 to 1 and its flight lasts the fuse (2.5 s from the
	// throw, give or take a line); the client sees it for most of its
	// flight, its last place where the host's came to rest. (A German may
	// throw one of his own meanwhile, at the client's player.)
	void NetPlayExpectOneGrenadeSeen(const std::string& HostText, const std::string& ClientText)
	{
		constexpr INT FuseFrames = 150, LineEvery = 4;
		for (const std::string& Line : NetPlayStateLines(HostText))
		{
			const INT N = JoinLines::FrameOf(Line);
			if (N < NetPlayThrowFrame)
				EXPECT_NE(Line.find(" grenades 2"), std::string::npos) << Line;
			else if (N > NetPlayThrowFrame + LineEvery)
			{
				EXPECT_NE(Line.find(" grenades 1"), std::string::npos) << Line;
			}
		}
		const FGrenadeRun Host = NetPlayFirstGrenade(NetPlayStateLines(HostText));
		ASSERT_GE(Host.First, NetPlayThrowFrame) << "the host's grenade flies";
		ASSERT_GT(Host.Gone, Host.First) << "and is gone after its fuse";
		EXPECT_NEAR(Host.Gone - NetPlayThrowFrame, FuseFrames, 2 * LineEvery);
		const FGrenadeRun Client = NetPlayFirstGrenade(NetPlayStateLines(ClientText));
		ASSERT_GE(Client.First, 0) << "the client sees a grenade";
		EXPECT_NE(Client.FirstLine.find(" grenades seen 1"), std::string::npos) << "the thrown one alone, not the held one too: " << Client.FirstLine;
		EXPECT_GE(Client.Lines, (FuseFrames - 4 * LineEvery) / LineEvery) << "the client sees the grenade for most of its flight";
		EXPECT_LE(NetPlayDistance(Host.Rest, Client.Rest), NetPlayAgreement) << "the client's copy rests where the host's does";
	}

	class NetworkPlayOwnProcess : public FJoinTest
	{
	protected:
		std::string Logs() const { return "host:\n" + ReadWholeFile(HostLog) + "\nclient:\n" + ReadWholeFile(ClientLog); }

		// The host plays from a copy of the sample whose ini names the null
		// render device: it draws nothing, which a test that looks at the
		// client alone never misses, and its frames cost a fraction of a
		// drawn one (so it also runs ahead of a client that draws).
		void HostWithoutDrawing() { UseHostDiscWithIni({{DrawingRenderDevice, NullRenderDevice}}); }

		// The client starts once the host listens (and, with HostAway, once
		// the host's player stands that far from the first player start).
		void StartPair(const std::vector<std::string>& HostMore, const std::vector<std::string>& ClientMore, double HostAway = 0.0)
		{
			ASSERT_NO_FATAL_FAILURE(StartHost({"M01_BEACH.jexmap?Listen", "-nosound"}, HostMore));
			ASSERT_TRUE(WaitUntil(
				[&] {
					const std::string Line = JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening");
					JoinLines::FPlace At;
					return (!Line.empty() && (HostAway <= 0.0 || (JoinLines::PlaceAfter(Line, "player at ", At) && NetPlayDistance(At, NetPlayFirstStart) >= HostAway))) ||
						!Running(HostPid);
				},
				JoinLines::DeadlineSeconds));
			ASSERT_NO_FATAL_FAILURE(StartClient(ClientMore));
			ASSERT_NO_FATAL_FAILURE(ExpectJoined());
		}

		// Waits for a module that ends by itself (its frame limit).
		void WaitForEnd(int& Pid, const std::string& Log)
		{
			ASSERT_TRUE(WaitUntil([&] { return !Running(Pid); }, 4 * JoinLines::DeadlineSeconds)) << ReadWholeFile(Log);
			Pid = 0;
		}

		// A local boot of the sample mission by the same module, with the
		// same input, its frames shaded from frame DrawFrom on
		// (QOR_DRAW_FROM) and their pictures written to FrameDir: the
		// picture a boot that shades every frame numbers N is numbered
		// N - (DrawFrom - 1) there (LocalPicture).
		void RunLocalBoot(const std::string& Input, INT Frames, const std::filesystem::path& FrameDir, INT DrawFrom)
		{
			const std::string Log = (Dir / "local.log").string();
			std::vector<std::string> Env{"QOR_DISC0=" + std::string(QOR_SAMPLE_DISC0), "QOR_ADHOC_INSTANCE=59", "QOR_ADHOC_BROADCAST=59",
				"QOR_STATE_EVERY=4", "QOR_RUN_FRAMES=" + std::to_string(Frames), "QOR_WINDOW=", "QOR_AUDIO=", "QOR_RECORD_INPUT=",
				"QOR_INPUT=" + Input, "QOR_FRAME_DIR=" + FrameDir.string(), "QOR_FRAME_EVERY=", "QOR_DRAW_FROM=" + std::to_string(DrawFrom)};
			int Pid = SpawnModule(BuiltProgram("qoron"), {"M01_BEACH.jexmap", "-nosound"}, Env, Log);
			ASSERT_GT(Pid, 0);
			ASSERT_NO_FATAL_FAILURE(WaitForEnd(Pid, Log));
		}

		// A still input for a console that stands (its frames' steps are
		// fixed as a replay's).
		std::string StillInput(const std::string& Name, INT Frames)
		{
			const std::filesystem::path Still = Dir / Name;
			JoinLines::WriteStillInput(Still, Frames, 1.f / 60.f);
			return Still.string();
		}

		// The host's input of the first pair: it stands, and presses
		// Triangle (the grenade throw) once, after its client joined.
		std::string ThrowingInput(const std::string& Name, INT Frames)
		{
			const std::filesystem::path Path = Dir / Name;
			std::string Text = "qor-input 1\n";
			char Line[80];
			for (INT i = 0; i < Frames; i++)
			{
				snprintf(Line, sizeof(Line), "%d %.9g 0x%08X 0 128 128\n", i, (double)(1.f / 60.f), i >= NetPlayThrowFrame && i < NetPlayThrowFrame + 2 ? 0x1000u : 0u);
				Text += Line;
			}
			WriteWholeFile(Path, Text);
			return Path.string();
		}

		static std::vector<uint8_t> Frame(const std::filesystem::path& FrameDir, INT Number)
		{
			char Name[32];
			snprintf(Name, sizeof(Name), "frame%06d.png", Number);
			std::vector<uint8_t> Rgb;
			EXPECT_TRUE(ReadGoldenPng((FrameDir / Name).string(), NetPlayFrameWidth, NetPlayFrameHeight, &Rgb)) << (FrameDir / Name);
			return Rgb;
		}
	};
}

// The stored input on the client, the host left alone: the client's own
// prediction walks its player, its moves reach the host, which walks the
// same pawn there, and at rest the two consoles hold it at one place.
TEST_F(NetworkPlayOwnProcess, TheClientsRecordedInputWalksItsPlayerOnBothConsoles)
{
	HostInstance = "47";
	ClientInstance = "48";
	const std::filesystem::path Frames = Dir / "client_frames";
	std::filesystem::create_directories(Frames);
	ASSERT_NO_FATAL_FAILURE(HostWithoutDrawing());
	// The host stands and waits for its client at its frame 30; it runs
	// for as long as the client needs.
	ASSERT_NO_FATAL_FAILURE(StartPair({"QOR_RUN_FRAMES=1000000", "QOR_INPUT=" + ThrowingInput("host.input", 3000), "QOR_NET_LOCKSTEP=30"},
		{"QOR_INPUT=" + NetPlayStoredInput, "QOR_RUN_FRAMES=600", "QOR_FRAME_DIR=" + Frames.string(), "QOR_FRAME_EVERY=100", "QOR_NET_LOCKSTEP=1"}));
	ASSERT_NO_FATAL_FAILURE(WaitForEnd(ClientPid, ClientLog));

	// The client's player from its join to the run's end.
	JoinLines::FPlace First, Last;
	const std::vector<std::string> Lines = NetPlayStateLines(ReadWholeFile(ClientLog));
	const auto Joined = std::find_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L.find("; joined, server connection open") != std::string::npos; });
	ASSERT_NE(Joined, Lines.end()) << Logs();
	ASSERT_TRUE(JoinLines::PlaceAfter(*Joined, "player at ", First));
	const std::string End = JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined, server connection open");
	ASSERT_TRUE(JoinLines::PlaceAfter(End, "player at ", Last)) << Logs();
	EXPECT_GE(NetPlayDistance(First, Last), 100.0) << "the client's player walks\n"
												   << Logs();

	// The host's copy, in its last line before the client left.
	const std::string Name = WordAfter(End, "server connection open, player ");
	const std::string HostLine = JoinLines::LastLineWith(ReadWholeFile(HostLog), "remote player " + Name + " at ");
	JoinLines::FPlace There;
	ASSERT_TRUE(JoinLines::PlaceAfter(HostLine, "remote player " + Name + " at ", There)) << Logs();
	EXPECT_LE(NetPlayDistance(There, Last), NetPlayAgreement) << "the host walked the client's pawn to where the client has it\n"
															  << Logs();

	// The host's grenade: thrown at its frame NetPlayThrowFrame, a new
	// grenade flies whose fuse runs from the throw, and the client sees
	// that one grenade land where the host has it.
	NetPlayExpectOneGrenadeSeen(ReadWholeFile(HostLog), ReadWholeFile(ClientLog));

	// What the client sees moves with it. Its pictures are counted from
	// its first one, and a frame of the join's loading shows none, so its
	// 600 frames need not reach picture 600; picture 500 is well after the
	// walk.
	EXPECT_GT(NetPlayDifferingPixels(Frame(Frames, 100), Frame(Frames, 500)), NetPlayFrameWidth * NetPlayFrameHeight / 20);

	// The pair repeats itself: the client's lines and the host's, up to a
	// frame the host passed before the client ended, are the stored ones.
	// The host's frame 600 is paired with a client frame before the
	// client's last: it is written once the host has drawn its next step.
	ASSERT_TRUE(WaitUntil([&] { return JoinLines::FrameOf(JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening")) >= 600 || !Running(HostPid); },
		JoinLines::DeadlineSeconds))
		<< Logs();
	std::vector<std::string> Got;
	for (const auto& [Who, Log, Last] : {std::tuple{"client", ClientLog, 600}, std::tuple{"host", HostLog, 600}})
		for (const std::string& Line : NetPlayStateLines(ReadWholeFile(Log)))
		{
			const INT N = JoinLines::FrameOf(Line);
			if (N > 0 && N % NetPlayDigestEvery == 0 && N <= Last)
				Got.push_back(std::string(Who) + " " + Line);
		}
	ASSERT_EQ(Got.size(), 20u) << Logs();
	EXPECT_TRUE(MatchStoredLines(NetPlayJoinDigests, Got));
}

// The stored input on the host and a still client: the client's copy of
// the host's pawn walks with it and comes to rest where the host's does;
// the client draws what a local boot of the map draws from the same place
// (terrain, crates, walls) and, while the host's pawn walks past, that
// pawn as well. Then the host quits as the HOME menu quits: its notice
// reaches the client, whose connection-failure page opens at once, long
// before the connection could time out.
TEST_F(NetworkPlayOwnProcess, TheClientSeesTheHostWalkAndLearnsAtOnceThatItQuit)
{
	HostInstance = "49";
	ClientInstance = "50";
	const std::string Still = StillInput("still.input", 3000);
	const std::filesystem::path Frames = Dir / "client_frames";
	const std::filesystem::path Local = Dir / "local_frames";
	std::filesystem::create_directories(Frames);
	std::filesystem::create_directories(Local);
	// Frames and state lines every 10 frames: the host's pawn crosses the
	// client's view in about 30.
	constexpr INT Every = 10, Seen = 500;
	// The local boot to compare the client's picture with plays first, on
	// its own: played while the pair runs, it would keep both drawing
	// frames that nothing looks at. Its opening scene's camera comes to
	// rest at its frame 258; from then on how far its frames are from the
	// client's resting one goes round a cycle of 20 frames, least at 258,
	// 278 and 298: frame 280 is as near as frame 300.
	// Only its last ten frames are shaded: the last one's picture is the
	// only one looked at.
	constexpr INT LocalFrames = 280, LocalDrawFrom = LocalFrames - 10;
	ASSERT_NO_FATAL_FAILURE(RunLocalBoot(Still, LocalFrames, Local, LocalDrawFrom));
	const INT LocalPicture = LocalFrames - (LocalDrawFrom - 1);
	// Only the client's pictures are looked at: the host, whose frames the
	// client's steps pace, draws none.
	ASSERT_NO_FATAL_FAILURE(HostWithoutDrawing());
	// The host waits for its client at its frame 150, when its player has
	// left the first player start, which the host's rules then give the
	// client: it views the map from where a local boot's player stands.
	// From then on the two step together, so the host's pawn walks past
	// the client's view (from the host's frame 245) after the client has
	// joined, on every run.
	ASSERT_NO_FATAL_FAILURE(StartPair({"QOR_INPUT=" + NetPlayStoredInput, "QOR_NET_LOCKSTEP=150"},
		{"QOR_INPUT=" + Still, "QOR_FRAME_DIR=" + Frames.string(), "QOR_FRAME_EVERY=" + std::to_string(Every),
			"QOR_STATE_EVERY=" + std::to_string(Every), "QOR_NET_LOCKSTEP=1"},
		NetPlayStartFree));

	// The host's walk ends before its frame 500; its player rests from then.
	std::string HostLine, ClientLine;
	JoinLines::FPlace Host, Copy;
	std::string CopyName;
	// The client's pictures lag its frames (the join's loading frames show
	// none), and a picture is written in place: picture Seen is whole once
	// the next one written is there.
	char NextPicture[32];
	snprintf(NextPicture, sizeof(NextPicture), "frame%06d.png", Seen + Every);
	ASSERT_TRUE(WaitUntil(
		[&] {
			HostLine = JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening");
			ClientLine = JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined");
			return (JoinLines::FrameOf(HostLine) >= 560 && JoinLines::FrameOf(ClientLine) >= Seen && std::filesystem::exists(Frames / NextPicture)) ||
				!Running(HostPid) || !Running(ClientPid);
		},
		4 * JoinLines::DeadlineSeconds))
		<< Logs();
	ASSERT_TRUE(Running(HostPid) && Running(ClientPid)) << Logs();
	// Where the host's player rests once the walk has ended: the line of
	// its frame 400 (resting in room B, German2's MG42 may kill him later),
	// and the client's line of that frame (the two step together). Later,
	// out of the client's view, the copy's channel closes once its relevance
	// times out, at a frame that differs between the builds.
	constexpr INT RestFrame = 400;
	for (const std::string& Line : NetPlayStateLines(ReadWholeFile(HostLog)))
		if (JoinLines::FrameOf(Line) >= RestFrame && Line.find("; listening") != std::string::npos)
		{
			HostLine = Line;
			break;
		}
	for (const std::string& Line : NetPlayStateLines(ReadWholeFile(ClientLog)))
		if (JoinLines::FrameOf(Line) >= RestFrame && Line.find("; joined") != std::string::npos)
		{
			ClientLine = Line;
			break;
		}
	ASSERT_TRUE(JoinLines::PlaceAfter(HostLine, "player at ", Host)) << HostLine;
	EXPECT_GE(NetPlayDistance(Host, NetPlayFirstStart), 100.0) << "the host's player walks\n"
															   << HostLine;
	// One of the other pawns the client holds is the host's, at its place.
	bool Found = false;
	for (size_t At = ClientLine.find(", other pawn "); At != std::string::npos && !Found; At = ClientLine.find(", other pawn ", At + 1))
	{
		const std::string Tail = ClientLine.substr(At + 13);
		CopyName = Tail.substr(0, Tail.find(' '));
		Found = JoinLines::PlaceAfter(Tail, CopyName + " at ", Copy) && NetPlayDistance(Copy, Host) <= NetPlayAgreement;
	}
	ASSERT_TRUE(Found) << "the client's copy of the host's pawn rests where the host's does\n"
					   << HostLine << "\n"
					   << ClientLine;

	// The still client's frames change only where something moves: while
	// its copy of the host's pawn walks along the second room's wall in
	// front of it (x 250 to 550), a frame differs widely from the last one,
	// when the pawn rests far off.
	const INT Pixels = NetPlayFrameWidth * NetPlayFrameHeight;
	const std::vector<uint8_t> Last = Frame(Frames, Seen);
	int Crossing = 0, Most = 0;
	for (const std::string& Line : NetPlayStateLines(ReadWholeFile(ClientLog)))
	{
		const INT N = JoinLines::FrameOf(Line);
		JoinLines::FPlace At;
		if (N <= 0 || N >= Seen || N % Every || !JoinLines::PlaceAfter(Line, "other pawn " + CopyName + " at ", At) || At.X < 250 || At.X > 550)
			continue;
		Crossing++;
		Most = std::max(Most, NetPlayDifferingPixels(Frame(Frames, N), Last));
	}
	ASSERT_GT(Crossing, 0) << "the host's pawn walks past the client\n"
						   << ReadWholeFile(ClientLog);
	EXPECT_GT(Most, Pixels / 10) << "the host's pawn walks through the client's view";

	// A local boot with the same still input (played above) sees the map
	// from the same place: once the crates rest (and the opening scene is
	// over) the client's frame is the local one but for a few pixels
	// (snow, the dancer's step) and the German unit's icon with its clock,
	// which the local story rules' player sees (his squad lists the German
	// one as seen) and the joined client's, of no squad, does not.
	// The local player's compass (the top right corner, which the joined
	// client's HUD, without the local player's gameplay layers, does not
	// draw) and squad HUD (the bottom left corner: the joined client's
	// pawn leads no squad) are left out of the comparison, and so are the
	// local mission script's hint (the top middle) and objective panel (the
	// bottom middle), which the host's script shows its own player only.
	auto WithoutCompass = [&](std::vector<uint8_t> Rgb) {
		auto Clear = [&](int X0, int Y0, int X1, int Y1) {
			for (int Y = Y0; Y < Y1 && Y < NetPlayFrameHeight; Y++)
				for (int X = X0; X < X1 && X < NetPlayFrameWidth; X++)
					for (int C = 0; C < 3; C++)
						Rgb[((size_t)Y * NetPlayFrameWidth + X) * 3 + C] = 0;
		};
		Clear(414, 40, NetPlayFrameWidth, 116);
		Clear(0, 170, 128, NetPlayFrameHeight);
		Clear(100, 0, 380, 45);
		Clear(100, 200, 380, NetPlayFrameHeight);
		return Rgb;
	};
	EXPECT_LT(NetPlayDifferingPixels(WithoutCompass(Last), WithoutCompass(Frame(Local, LocalPicture))), Pixels / 16)
		<< "the client draws the map as a local boot does";

	// The client's clock is its input's: 60 frames are one second. Its
	// frames are counted from the host's end: before it, they go on at
	// the host's pace for as long as the host takes to see the request.
	const int Status = Stop(HostPid, SIGTERM);
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadWholeFile(HostLog);
	const INT QuitFrame = JoinLines::FrameOf(JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined"));
	std::string Failed;
	ASSERT_TRUE(WaitUntil(
		[&] {
			Failed = JoinLines::LastLineWith(ReadWholeFile(ClientLog), "connection-failure page");
			return !Failed.empty() || !Running(ClientPid);
		},
		JoinLines::DeadlineSeconds))
		<< ReadWholeFile(ClientLog);
	ASSERT_FALSE(Failed.empty()) << ReadWholeFile(ClientLog);
	EXPECT_NE(Failed.find("; 1 connection-failure page"), std::string::npos) << Failed;
	EXPECT_LE(JoinLines::FrameOf(Failed) - QuitFrame, 60) << "the host's quit notice, not the time-out\n"
														  << ReadWholeFile(ClientLog);
	Stop(ClientPid, SIGTERM);
}

// The host's player orders his squad (the stored order input: he turns to
// the squad's first room's far node, PathNodeA3, and presses Square),
// which in co-operative play is the client's shared command, a place to
// reach. The client's HUD points its beacon there; its player, from the
// second player start, already stands within reach, so the client's HUD
// asks the server to mark the command done and keeps the beacon until the
// server's record, fulfilled, comes back; then the beacon goes.
TEST_F(NetworkPlayOwnProcess, TheHostsOrderIsTheClientsSharedCommandAndItsBeaconStaysUntilTheServerMarksItDone)
{
	HostInstance = "51";
	ClientInstance = "52";
	const std::string OrderInput = std::string(QOR_REPLAY_DIR) + "/M01_BEACH_order.input";
	constexpr double Reach = 500.0;
	ASSERT_NO_FATAL_FAILURE(HostWithoutDrawing());
	ASSERT_NO_FATAL_FAILURE(StartPair({"QOR_RUN_FRAMES=1000000", "QOR_INPUT=" + OrderInput, "QOR_NET_LOCKSTEP=30"},
		{"QOR_INPUT=" + StillInput("still.input", 400), "QOR_RUN_FRAMES=400", "QOR_STATE_EVERY=1", "QOR_NET_LOCKSTEP=1"}));
	ASSERT_NO_FATAL_FAILURE(WaitForEnd(ClientPid, ClientLog));

	// The client's lines: the command open with the beacon shown (within
	// reach, so already fulfilled on the client's side), then done with
	// the beacon hidden, and never open again without it.
	INT Kept = 0, DoneAt = -1, OpenAt = -1;
	for (const std::string& Line : NetPlayStateLines(ReadWholeFile(ClientLog)))
	{
		JoinLines::FPlace Place, Player;
		if (!JoinLines::PlaceAfter(Line, "; shared in ", Place) && Line.find("; shared in 1/") == std::string::npos)
			continue;
		const bool Open = Line.find("; shared in 1/1 ") != std::string::npos;
		const bool Shown = Line.find(" beacon shown,") != std::string::npos;
		if (Open)
		{
			EXPECT_TRUE(Shown) << Line;
			EXPECT_LT(DoneAt, 0) << "opened once\n"
								 << Line;
			if (OpenAt < 0)
				OpenAt = JoinLines::FrameOf(Line);
			JoinLines::FPlace At;
			const size_t From = Line.find("; shared in 1/1 at ");
			ASSERT_TRUE(JoinLines::PlaceAfter(Line.substr(From), "at ", At)) << Line;
			if (JoinLines::PlaceAfter(Line, "player at ", Player) && NetPlayDistance(Player, At) < Reach)
				Kept++;
		}
		else if (Line.find("; shared in 1/3 ") != std::string::npos)
		{
			EXPECT_FALSE(Shown) << Line;
			if (DoneAt < 0)
				DoneAt = JoinLines::FrameOf(Line);
		}
	}
	ASSERT_GE(OpenAt, 0) << "the client received the command\n"
						 << Logs();
	EXPECT_GT(Kept, 0) << "the fulfilled command keeps its beacon until the server's record comes\n"
					   << Logs();
	EXPECT_GT(DoneAt, OpenAt) << "the server marked it done\n"
							  << Logs();
	// The host's part: the command it sent, marked done by its server.
	EXPECT_NE(JoinLines::LastLineWith(ReadWholeFile(HostLog), "; shared in 0/0 ").find(", out 1/3 "), std::string::npos) << Logs();
}
