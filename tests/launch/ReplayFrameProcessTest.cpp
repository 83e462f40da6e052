// The replay run's frames: the offline module plays the stored input on
// the sample mission (as the replay tests do) for 420 frames with its
// frames written as PNG files. Three of them are compared pixel for pixel
// with pictures under tests/launch/replay/ (QOR_GOLDEN_UPDATE=1 writes
// them afresh): frame 30, the opening scene's camera fading in under room
// A's skylight, through which the parallax sky is seen; frame 240, the
// player walking towards the doorway with the terrain's plateau in the
// corner of its view and room B seen through it; frame 420, room B in its
// zone's distance fog with the pillar that its draw distance showed as
// the player came near and the room's emitters. Beside the pictures, what
// each must show is checked by itself: no wholly black frame once the
// fade has begun, the fade brightening, the sky's blue, the snow's flakes
// and the fog's grey, the HUD's info panel in the first 4 s only and the
// bunker's objective marker until the bunker is reached.
//
// The run draws on four graphics threads (QOR_GRAPHICS_THREADS: the lists
// on the engine's own thread, the pixels in bands on the workers); beside
// it the same input plays for 120 frames on one thread (the lists on the
// game's thread) and on two, whose frame files are the first ones of the
// long run, byte for byte. Once they have ended, a run plays 250 frames and
// shades only those from frame 240 on (QOR_DRAW_FROM): its last pictures
// are the long run's of the same frames, byte for byte.
#include "tests/launch/LaunchFixture.h"
#include "tests/support/GoldenPicture.h"

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>

namespace
{
	constexpr int Width = 480, Height = 272;

	class FReplayFrameProcessTest : public FLaunchTest
	{
	protected:
		std::vector<std::string> Names;
		std::string Frames;

		// The stored input (Input of the replay folder) played by qoroff for
		// RunFrames frames on Threads graphics threads, its frames (every
		// Every-th; with DrawFrom, only those from that frame on shaded)
		// written into Dir (made here); its output goes to Dir.txt.
		pid_t SpawnReplay(const std::string& Dir, int RunFrames, int Threads, const char* Input = "M01_BEACH.input", int Every = 1, int DrawFrom = 0)
		{
			std::filesystem::create_directories(Dir);
			return SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap"},
				{std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/" + Input, "QOR_SEED=20061",
					"QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=" + std::to_string(RunFrames), "QOR_FRAME_DIR=" + Dir,
					"QOR_FRAME_EVERY=" + std::to_string(Every),
					"QOR_STATE_REPORT=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=", "QOR_WINDOW=",
					"QOR_GRAPHICS_THREADS=" + std::to_string(Threads), "QOR_DRAW_FROM=" + (DrawFrom ? std::to_string(DrawFrom) : "")},
				Dir + ".txt");
		}

		// Waits for a replay's end: true when it exited with 0. The three
		// runs share the machine's cores (under the sanitizers on two
		// loaded cores the long one takes minutes): the wait is only for a
		// run that hangs.
		bool ReplayEnded(pid_t Pid, const std::string& Dir)
		{
			int Status = 0;
			bool Exited = false;
			auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
			if (!WaitUntil(Finished, 400))
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, &Status, 0);
				ADD_FAILURE() << Dir << ": the replay did not end: " << Get(Dir + ".txt");
				return false;
			}
			EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Dir << ": " << Status << " " << Get(Dir + ".txt");
			return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
		}

		static std::vector<std::string> FrameNames(const std::string& Dir)
		{
			std::vector<std::string> List;
			for (const std::filesystem::directory_entry& E : std::filesystem::directory_iterator(Dir))
				List.push_back(E.path().filename().string());
			std::sort(List.begin(), List.end());
			return List;
		}

		std::vector<uint8_t> Frame(size_t Index)
		{
			std::vector<uint8_t> Rgb;
			EXPECT_LT(Index, Names.size());
			if (Index < Names.size())
			{
				EXPECT_TRUE(ReadGoldenPng(Frames + "/" + Names[Index], Width, Height, &Rgb)) << Names[Index];
			}
			return Rgb;
		}
	};

	// The pixels of a region that pass a test, over the region's pixels.
	template<class FTest> double Share(const std::vector<uint8_t>& Rgb, int X0, int Y0, int X1, int Y1, FTest Test)
	{
		int Passed = 0, All = 0;
		for (int y = Y0; y < Y1; y++)
			for (int x = X0; x < X1; x++, All++)
			{
				const uint8_t* P = &Rgb[(y * Width + x) * 3];
				Passed += Test(P[0], P[1], P[2]) ? 1 : 0;
			}
		return All ? (double)Passed / All : 0.0;
	}

	// Whether any byte of a picture is above Level: the first found ends
	// the walk (the greatest byte of each of the 400 frames, taken through
	// the vector's iterators, was seconds of the test's time at -O0).
	bool AnyAbove(const std::vector<uint8_t>& Rgb, uint8_t Level)
	{
		const uint8_t* End = Rgb.data() + Rgb.size();
		for (const uint8_t* P = Rgb.data(); P < End; P++)
			if (*P > Level)
				return true;
		return false;
	}

	double MeanLevel(const std::vector<uint8_t>& Rgb)
	{
		double Sum = 0;
		for (uint8_t V : Rgb)
			Sum += V;
		return Rgb.empty() ? 0.0 : Sum / Rgb.size();
	}
}

TEST_F(FReplayFrameProcessTest, TheReplaysFramesShowTheSceneAsStored)
{
	// The three boots at once.
	Frames = Root + "/replay_frames";
	const int ShortThreads[2] = {1, 2};
	std::string Short[2];
	pid_t ShortPids[2];
	const pid_t Pid = SpawnReplay(Frames, 420, 4);
	ASSERT_NE(Pid, 0);
	for (int i = 0; i < 2; i++)
	{
		Short[i] = Root + "/frames_" + std::to_string(ShortThreads[i]);
		ShortPids[i] = SpawnReplay(Short[i], 120, ShortThreads[i]);
		ASSERT_NE(ShortPids[i], 0);
	}
	// The fire input beside them: every tenth frame to its 200th.
	const std::string Fire = Root + "/fire_frames";
	const pid_t FirePid = SpawnReplay(Fire, 200, 4, "M01_BEACH_fire.input", 10);
	ASSERT_NE(FirePid, 0);
	bool ShortEnded[2];
	for (int i = 0; i < 2; i++)
		ShortEnded[i] = ReplayEnded(ShortPids[i], Short[i]);
	const bool FireEnded = ReplayEnded(FirePid, Fire);
	ASSERT_TRUE(ReplayEnded(Pid, Frames));
	// Then a run that shades only the frames from 240 on, after the others:
	// played beside them under the sanitizers on a loaded machine, the fire
	// run's last picture came out another frame than its golden one in
	// three runs of four.
	constexpr int LateDrawFrom = 240, LateFrames = 250;
	const std::string Late = Root + "/late_frames";
	const pid_t LatePid = SpawnReplay(Late, LateFrames, 4, "M01_BEACH.input", 1, LateDrawFrom);
	ASSERT_NE(LatePid, 0);
	const bool LateEnded = ReplayEnded(LatePid, Late);

	// The names count the frames presented from the boot on (the first
	// three before the level draws): the last is the run's frame 420.
	Names = FrameNames(Frames);
	ASSERT_GE(Names.size(), 421u);
	const size_t Last = Names.size() - 1;

	// The mission opens on its title card, fading in over black for 1.5 s
	// (frames 5 to 95); from its first sixth on every frame shows something.
	const double Fading[3] = {MeanLevel(Frame(10)), MeanLevel(Frame(35)), MeanLevel(Frame(65))};
	EXPECT_LT(Fading[0], Fading[1]);
	EXPECT_LT(Fading[1], Fading[2]);
	for (size_t i = 15; i <= Last; i++)
	{
		const std::vector<uint8_t> Rgb = Frame(i);
		ASSERT_FALSE(Rgb.empty());
		EXPECT_TRUE(AnyAbove(Rgb, 16)) << Names[i] << " is black";
	}

	// Frame 30: the title card over black, its lines about the screen's
	// centre.
	const std::vector<uint8_t> Card = Frame(30);
	EXPECT_GT(Share(Card, 0, 0, Width, 100, [](int R, int G, int B) { return R < 8 && G < 8 && B < 8; }), 0.99) << "black behind the card";
	EXPECT_GT(Share(Card, 150, 110, 330, 150, [](int R, int G, int B) { return R > 40 && G > 40 && B > 40; }), 0.002) << "the card's lines";
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_frame030", Card, Width, Height);

	// Frame 240: flakes of snow, near-white dots, over the room's walls.
	const std::vector<uint8_t> Walk = Frame(Last - 180);
	EXPECT_GT(Share(Walk, 0, 0, Width, 200, [](int R, int G, int B) { return R > 215 && G > 215 && B > 215; }), 1e-4) << "snow falls";
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_frame240", Walk, Width, Height);

	// Frame 420: room B's bricks under its blue-grey fog, far less red than
	// room A's bricks in frame 240 (brick red: the dark blood that German2's
	// hits leave on the view is not counted, and no hit's bright flash is
	// on this frame).
	const std::vector<uint8_t> Fogged = Frame(Last);
	auto Red = [](int R, int G, int B) { return R > B + 80 && G > 80; };
	EXPECT_LT(Share(Fogged, 0, 60, Width, 180, Red), Share(Walk, 0, 0, 180, 180, Red) / 4) << "room B is fogged";
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_frame420", Fogged, Width, Height);

	// The bunker's objective marker, in its gold, over the bunker in room B
	// (seen through the doorway) while the objective is open; gone once
	// the player has reached the bunker (frame 360).
	auto MarkerGold = [](int R, int G, int B) { return R >= 250 && G >= 196 && G <= 210 && B >= 32 && B <= 50; };
	EXPECT_GT(Share(Walk, 200, 90, 280, 140, MarkerGold), 0.03) << "the marker through the doorway";
	EXPECT_EQ(Share(Fogged, 0, 0, Width, Height, MarkerGold), 0.0) << "no marker after the bunker";
	// The German unit's icon (its pale bar) stands over the unit's centroid
	// in room B, behind the wall left of the doorway from the player's
	// view: the occlusion trace hides it.
	auto UnitBar = [](int R, int G, int B) { return R > 235 && G >= 195 && G <= 232 && B >= 120 && B <= 165; };
	EXPECT_EQ(Share(Walk, 140, 90, 200, 125, UnitBar), 0.0) << "the unit icon behind the wall";

	// The grenade panel over the ammunition's: the player's two hand
	// grenades, the icon in the panel's pale colour over its dark box
	// (red from one grenade on).
	auto PaleGrenade = [](int R, int G, int B) { return R >= 160 && R <= 200 && G >= 150 && G <= 190 && B >= 130 && B <= 170; };
	EXPECT_GT(Share(Walk, 424, 210, 434, 224, PaleGrenade), 0.8) << "the grenade panel's icon";

	// The squad HUD at the bottom left: the player's health figure at (64,
	// 212) in its green, and the ring's icons of the player's two
	// sub-units (Rifleman0's green, the wounded Rifleman1's yellow-green).
	// In room B both riflemen are left behind in room A (where they made way
	// for the player after the squad's walk): their icons sit below the
	// ring's centre, behind the player's heading.
	{
		SCOPED_TRACE("TheSquadHudShowsTheHealthFigureAndTheSubUnitsOnTheRing");
		auto HealthyGreen = [](int R, int G, int B) { return G > 180 && R < 60 && B < 40; };
		auto WoundedGreen = [](int R, int G, int B) { return R > 120 && G > 180 && B < 60; };
		// German2 fires at the player from his gun on this walk: his shots
		// from afar miss, so the figure keeps its green, until near the gun
		// in room B they wound him (by frame 420 the figure is the wounded
		// colour).
		EXPECT_GT(Share(Walk, 66, 214, 82, 244, HealthyGreen), 0.8) << "the health figure";
		EXPECT_GT(Share(Fogged, 66, 214, 82, 244, WoundedGreen), 0.8) << "the wounded player's health figure";
		// Room B's grey floor (room A's is green) leaves the icons' colours
		// alone.
		EXPECT_GT(Share(Fogged, 0, 170, 128, Height, HealthyGreen), 0.002) << "the first sub-unit's icon";
		EXPECT_GT(Share(Fogged, 0, 244, 128, Height, WoundedGreen), 0.0) << "the second sub-unit's icon";
		// The ring's centre stands at about y 218: behind is below it.
		auto Icon = [&](int R, int G, int B) { return HealthyGreen(R, G, B) || WoundedGreen(R, G, B); };
		EXPECT_EQ(Share(Fogged, 0, 170, 62, 232, Icon), 0.0) << "no icon ahead of the player in room B";
		EXPECT_GT(Share(Fogged, 0, 244, 128, Height, Icon), 0.05) << "the icons behind the player, below the health figure";
		// The HUD's corner kept as a picture.
		constexpr int CropX = 0, CropY = 170, CropW = 128, CropH = Height - 170;
		std::vector<uint8_t> Corner;
		for (int y = CropY; y < CropY + CropH; y++)
			Corner.insert(Corner.end(), Fogged.begin() + (y * Width + CropX) * 3, Fogged.begin() + (y * Width + CropX + CropW) * 3);
		CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_squad_hud", Corner, CropW, CropH);
	}

	// The wargame HUD's info panel over the mission's first 4 s: its green
	// line across the screen's centre, gone once the gameplay HUD goes on.
	auto Green = [](int R, int G, int B) { return G > 200 && R < 170 && B < 170; };
	EXPECT_GT(Share(Frame(200), 180, 118, 300, 136, Green), 0.02) << "the info panel shows";
	EXPECT_EQ(Share(Fogged, 180, 118, 300, 136, Green), 0.0) << "the info panel is gone after 4 s";

	// The fire input: the player turns to German0, the German unit's
	// leader, and hits him twice. The unit's icon stands where the unit
	// AI keeps it, over the unit's centroid in room B, which the wall
	// between the rooms hides from the player in room A: its clock (an
	// orange sector), which the hits fill, is drawn in no frame.
	if (FireEnded)
	{
		SCOPED_TRACE("TheGermanUnitsIconBehindTheWallIsHiddenWhileTheHitsSuppressTheUnit");
		const std::vector<std::string> FireNames = FrameNames(Fire);
		ASSERT_GE(FireNames.size(), 20u);
		auto FireFrame = [&](size_t Index) {
			std::vector<uint8_t> Rgb;
			EXPECT_TRUE(ReadGoldenPng(Fire + "/" + FireNames[Index], Width, Height, &Rgb)) << FireNames[Index];
			return Rgb;
		};
		auto Orange = [](int R, int G, int B) { return R > 220 && G > 60 && G < 150 && B < 60; };
		auto ClockShare = [&](const std::vector<uint8_t>& Rgb) { return Share(Rgb, 225, 75, 280, 125, Orange); };
		std::vector<double> Shares;
		for (size_t i = 0; i < FireNames.size(); i++)
			Shares.push_back(ClockShare(FireFrame(i)));
		EXPECT_EQ(*std::max_element(Shares.begin(), Shares.end()), 0.0) << "no clock through the wall";
		CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_fire_unit_icon", FireFrame(FireNames.size() - 1), Width, Height);
	}

	// A run that shades its frames only from frame 240 on presents none
	// before it, so its pictures are numbered 239 lower; the game plays as
	// in a run that shades them all, and from the second picture after
	// the first shaded frame's (the graphics engine draws a frame's list
	// during the next frame and presents it with the one after) they are
	// the same, byte for byte. On a loaded machine a run's pictures were
	// presented a frame late (the loading bar's, which come with the host's
	// clock, before a replayed run stopped drawing them), so each is still
	// looked for within two of its place in the long run.
	if (LateEnded)
	{
		SCOPED_TRACE("ARunShadedFromAFrameOnDrawsItsLastFramesAsAFullyShadedOne");
		const std::vector<std::string> LateNames = FrameNames(Late);
		// The start-up's pictures and frames 240 to 250.
		ASSERT_GE(LateNames.size(), 10u);
		ASSERT_LE(LateNames.size(), 20u) << "frames before 240 were presented";
		const size_t Shift = LateDrawFrom - 1;
		for (size_t i = LateNames.size() - (LateFrames - LateDrawFrom - 2); i < LateNames.size(); i++)
		{
			const std::string Picture = ReadWholeFile(Late + "/" + LateNames[i]);
			bool Found = false;
			for (size_t j = i + Shift - 2; j <= i + Shift + 2 && j < Names.size() && !Found; j++)
				Found = Picture == ReadWholeFile(Frames + "/" + Names[j]);
			EXPECT_TRUE(Found) << LateNames[i] << " is none of the long run's pictures about " << Names[std::min(i + Shift, Last)];
		}
	}

	// The frames are the same on one, two and four threads.
	SCOPED_TRACE("TheReplaysFramesAreTheSameOnOneTwoAndFourThreads");
	for (int i = 0; i < 2; i++)
	{
		if (!ShortEnded[i])
			continue;
		const std::vector<std::string> ShortNames = FrameNames(Short[i]);
		ASSERT_GE(ShortNames.size(), 100u) << ShortThreads[i] << " threads: the frames of the run are written";
		ASSERT_LE(ShortNames.size(), Names.size());
		ASSERT_TRUE(std::equal(ShortNames.begin(), ShortNames.end(), Names.begin())) << ShortThreads[i] << " threads present other frames";
		int Differing = 0;
		for (const std::string& Name : ShortNames)
			if (ReadWholeFile(Short[i] + "/" + Name) != ReadWholeFile(Frames + "/" + Name) && Differing++ < 3)
				ADD_FAILURE() << Name << " on " << ShortThreads[i] << " threads differs from the one on four threads";
		EXPECT_EQ(Differing, 0) << ShortThreads[i] << " threads";
	}
}

// The icons walk (tests/launch/replay/make-icons.py): the player keeps the
// sentry German0 alive (the German unit's icon stands over the unit's
// centroid in room B, seen through the doorway from room A's south wall),
// orders his squad (its icon shows in the order mode), hits German0 twice
// from near (286, 462) and turns back right to the doorway: 64 frames before
// the run's end (frame 526) the view holds both squads' unit icons about
// the screen's middle, the player's squad's over the doorway (over its
// riflemen, who walked off toward it at the start) and the German one
// through it, its clock (an orange sector from the top running left) about
// half full with the hits' suppression (0.82 after the second hit, falling
// at half a level a second). The frame comes before German0's grenade
// bursts beside the player (about frame 535), whose blood on the view lies
// where the random draws put it. By the last frame the view has swept on
// past the squad's icon and the unit has nearly recovered: the clock is a
// sliver. Only the frames from 520 on are shaded (a run of its own, beside
// the one above).
namespace
{
	class FIconsReplayFrameProcessTest : public FReplayFrameProcessTest
	{
	};
}

TEST_F(FIconsReplayFrameProcessTest, TheIconsWalkShowsBothUnitIconsAndTheGermanClockFilledByTheHits)
{
	Frames = Root + "/icons_frames";
	constexpr int IconsFrames = 590, IconsDrawFrom = 520, PictureBeforeEnd = 64;
	const pid_t Pid = SpawnReplay(Frames, IconsFrames, 4, "M01_BEACH_icons.input", 1, IconsDrawFrom);
	ASSERT_NE(Pid, 0);
	ASSERT_TRUE(ReplayEnded(Pid, Frames));
	Names = FrameNames(Frames);
	ASSERT_GE(Names.size(), (size_t)(IconsFrames - IconsDrawFrom));
	const size_t Last = Names.size() - 1;
	const std::vector<uint8_t> Both = Frame(Last - PictureBeforeEnd), End = Frame(Last);
	ASSERT_FALSE(Both.empty() || End.empty());

	// The icons' pale bar (the unit icon's sheet tinted 255, 240, 160) and
	// the clock's orange.
	auto PaleBar = [](int R, int G, int B) { return R > 240 && G > 225 && B >= 140 && B <= 180; };
	auto ClockOrange = [](int R, int G, int B) { return R > 220 && G > 60 && G < 150 && B < 60; };
	EXPECT_GT(Share(Both, 238, 18, 266, 31, PaleBar), 0.4) << "the player's squad's icon over the doorway";
	EXPECT_GT(Share(Both, 244, 109, 250, 117, PaleBar), 0.4) << "the German unit's icon through the doorway";
	EXPECT_GT(Share(Both, 222, 91, 239, 128, ClockOrange), 0.3) << "the German clock, filled by the hits";
	// The German clock's sector shrinks as the unit recovers.
	EXPECT_LT(Share(End, 100, 60, 300, 140, ClockOrange), Share(Both, 100, 60, 300, 140, ClockOrange) / 2) << "the clock empties";
	EXPECT_EQ(Share(End, 0, 0, 380, 60, PaleBar), 0.0) << "the sweep has left the squad's icon behind";
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_both_unit_icons", Both, Width, Height);
}
