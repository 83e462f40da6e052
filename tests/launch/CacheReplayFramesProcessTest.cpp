// The sample mission's frames across a recording boot ("-sle") and a
// replaying boot ("-ll") of the offline module from a development host:
// the recording records the map's static meshes, their actors and the
// crates' static-mesh group into the display-list cache and saves it
// beside the data; the replay reads the lists' offsets back from the load
// stream (its meshes drop their source data unconverted) and draws from
// the cache file it loaded. Played with the stored input, both boots write
// the same frames, byte for byte, and the same state line every frame;
// those of every 60th frame are the stored ones of a plain boot's replay
// (M01_BEACH.qoroff.digests), and the last frame is the stored replay
// frame, the crates' group in view.
//
// A boot saving the started mission as a memory image ("-mdm") and one
// restoring it ("-mdu") play the same frames from the first on, the HUD
// among them, and the plain boot's state lines.
#include "tests/launch/LaunchFixture.h"
#include "tests/launch/StoredLines.h"
#include "tests/support/GoldenPicture.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
	class FCacheReplayFramesProcessTest : public FLaunchTest
	{
	protected:
		// Plays the stored input for Count frames on the mission from Host
		// with Switch, writing its frames into a folder of their own;
		// answers the frames' file names in order.
		std::vector<std::string> Boot(const std::string& Host, const char* Switch, std::string& Frames, INT Count = 240)
		{
			namespace fs = std::filesystem;
			Frames = Root + "/frames" + Switch;
			fs::create_directories(Frames);
			const std::string Output = Frames + ".txt";
			const pid_t Pid = SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap", "-HOST", Switch},
				{"QOR_HOST0=" + Host, std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/M01_BEACH.input", "QOR_SEED=20061",
					"QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=" + std::to_string(Count), "QOR_FRAME_DIR=" + Frames, "QOR_STATE_EVERY=1",
					"QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=", "QOR_WINDOW="},
				Output);
			EXPECT_NE(Pid, 0);
			if (!Pid)
				return {};
			// The wait is only for a boot that hangs: under the sanitizers a
			// boot takes about half a minute on an idle core, so a minute
			// could end a slow boot on a loaded machine.
			int Status = 0;
			bool Exited = false;
			auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
			if (!WaitUntil(Finished, 400))
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, &Status, 0);
				ADD_FAILURE() << Switch << " did not end: " << Get(Output);
			}
			EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Switch << " " << Status << " " << Get(Output);
			std::vector<std::string> Names;
			for (const fs::directory_entry& E : fs::directory_iterator(Frames))
				Names.push_back(E.path().filename().string());
			std::sort(Names.begin(), Names.end());
			return Names;
		}

		// How many pixels of two written frames differ (all of them when
		// either does not read).
		static INT PixelsApart(const std::string& A, const std::string& B)
		{
			std::vector<uint8_t> PA, PB;
			if (!ReadGoldenPng(A, 480, 272, &PA) || !ReadGoldenPng(B, 480, 272, &PB) || PA.size() != PB.size())
				return 480 * 272;
			INT Apart = 0;
			for (size_t i = 0; i + 3 <= PA.size(); i += 3)
				Apart += PA[i] != PB[i] || PA[i + 1] != PB[i + 1] || PA[i + 2] != PB[i + 2];
			return Apart;
		}

		// Both boots present the same frames, byte for byte, and print the
		// same state line every frame; the lines of every 60th frame are
		// those a plain boot's replay stored.
		static void ExpectSamePlay(const std::string& FirstFrames, const std::vector<std::string>& First,
			const std::string& SecondFrames, const std::vector<std::string>& Second, INT Count)
		{
			ASSERT_EQ(Second, First) << "both boots present the same frames";
			INT Differing = 0;
			for (const std::string& Name : First)
				if (ReadWholeFile(FirstFrames + "/" + Name) != ReadWholeFile(SecondFrames + "/" + Name) && Differing++ < 3)
					ADD_FAILURE() << Name << " differs between the boots";
			EXPECT_EQ(Differing, 0);
			const std::vector<std::string> FirstLines = StateLines(Get(FirstFrames + ".txt")), SecondLines = StateLines(Get(SecondFrames + ".txt"));
			ASSERT_EQ(FirstLines.size(), (size_t)Count);
			for (size_t i = 0; i < FirstLines.size() && i < SecondLines.size(); i++)
				if (FirstLines[i] != SecondLines[i])
				{
					ADD_FAILURE() << "the boots part at frame " << i + 1 << ":\n"
								  << FirstLines[i] << "\n"
								  << SecondLines[i];
					break;
				}
			EXPECT_EQ(SecondLines.size(), FirstLines.size());
			std::istringstream Stored(Get(std::string(QOR_REPLAY_DIR) + "/M01_BEACH.qoroff.digests"));
			INT Compared = 0;
			for (std::string Line; std::getline(Stored, Line) && (Compared + 1) * 60 <= Count; Compared++)
				EXPECT_EQ(FirstLines[(Compared + 1) * 60 - 1], Line) << "a plain boot's frame " << (Compared + 1) * 60;
			EXPECT_EQ(Compared, Count / 60);
		}

		// The sample disc's game files as a development host's folder.
		void MakeHost(const std::string& Host)
		{
			namespace fs = std::filesystem;
			const fs::path Game = fs::path(QOR_SAMPLE_DISC0) / "PSP_GAME/USRDIR";
			fs::create_directories(Host + "/MAPS");
			fs::copy(Game / "SYSTEM", Host, fs::copy_options::recursive);
			fs::copy(Game / "MAPS", Host + "/MAPS", fs::copy_options::recursive);
		}
	};

	// A frame's pixels, for the gameplay HUD's lower right panel (rows 232
	// to 260, columns 378 to 457), shown from frame 156 on: its two icons
	// stand at its right end until frame 248 (in its middle after). The HUD
	// sprite tables' recorded rectangles lie over its middle until each
	// frame's flush collapses them in the cache's vertices.
	struct FFramePixels
	{
		std::vector<uint8_t> Rgb;
		explicit FFramePixels(const std::string& Path)
		{
			if (!ReadGoldenPng(Path, 480, 272, &Rgb))
				Rgb.clear();
		}
		const uint8_t* At(int X, int Y) const { return &Rgb[((size_t)Y * 480 + (size_t)X) * 3]; }
		// The light grey of the panel's icons between columns Left and
		// Right (the snow is white, the floor behind the panel brown).
		INT IconPixels(int Left, int Right) const
		{
			INT N = 0;
			for (int Y = 234; Y < 259 && !Rgb.empty(); Y++)
				for (int X = Left; X < Right; X++)
				{
					const uint8_t* P = At(X, Y);
					const uint8_t Lo = std::min({P[0], P[1], P[2]}), Hi = std::max({P[0], P[1], P[2]});
					N += Lo > 140 && Hi - Lo < 40;
				}
			return N;
		}
	};

	// A boot that saves the started mission as a memory image and one that
	// restores it: the HUD's sprite tables live in the image with their
	// records pointing into the display-list cache.
	class FHudMemoryImageFramesProcessTest : public FCacheReplayFramesProcessTest
	{
	};
}

TEST_F(FCacheReplayFramesProcessTest, ReplayingBootDrawsTheRecordingsFramesFromTheCacheFiles)
{
	namespace fs = std::filesystem;
	const std::string Host = Root + "/host";
	MakeHost(Host);

	std::string Recorded, Replayed;
	const std::vector<std::string> First = Boot(Host, "-sle", Recorded);
	ASSERT_TRUE(fs::exists(Host + "/M01_BEACH.LIN")) << "the recording wrote no load stream";
	ASSERT_TRUE(fs::exists(Host + "/M01_BEACH.DSX")) << "the recording saved no cache file";
	const std::vector<std::string> Second = Boot(Host, "-ll", Replayed);

	ASSERT_GT(First.size(), 40u);
	ExpectSamePlay(Recorded, First, Replayed, Second, 240);
	// The scene moves on between frames (the camera, the skinned dancer).
	EXPECT_NE(ReadWholeFile(Replayed + "/" + First[20]), ReadWholeFile(Replayed + "/" + First[40])) << "the frames move on";

	// The replay's last frame is the stored one of the replay run, which
	// shows the crates' group beside the doorway.
	EXPECT_EQ(PixelsApart(Replayed + "/" + Second.back(), std::string(QOR_REPLAY_DIR) + "/M01_BEACH_frame240.png"), 0)
		<< "the replay's frame 240 is not the stored replay frame";
}

// The restored boot plays the saving boot's frames from the first on: the
// mounted guns stay on their mounts (the game's weapon link is in place
// again), the snow falls where it fell (the vector unit's generator draws
// on from the image), and the HUD shows the panel with its icons and none
// of the sprite tables' recorded rectangles.
TEST_F(FHudMemoryImageFramesProcessTest, ARestoredMissionPlaysTheSavingBootsFrames)
{
	namespace fs = std::filesystem;
	const std::string Host = Root + "/host";
	MakeHost(Host);

	std::string Saved, Restored;
	const std::vector<std::string> First = Boot(Host, "-mdm", Saved, 200);
	ASSERT_TRUE(fs::exists(Host + "/M01_BEACH.MDI")) << "the saving boot made no memory image: " << Get(Saved + ".txt");
	const std::vector<std::string> Second = Boot(Host, "-mdu", Restored, 200);
	const std::string Output = Get(Restored + ".txt");
	EXPECT_EQ(Output.find("refused"), std::string::npos) << Output;
	EXPECT_EQ(Output.find("No memory image"), std::string::npos) << Output;
	ASSERT_GT(First.size(), 200u);
	ExpectSamePlay(Saved, First, Restored, Second, 200);

	// The panel's icons (frames 184 on, after the shots' flashes) are the
	// clip's and the reserve's digits in the bitmap font's letter shapes:
	// about 36 light pixels; the middle of the panel shows none of the
	// sprite tables' recorded rectangles (a flake at most).
	for (size_t i = 184; i < Second.size(); i++)
	{
		SCOPED_TRACE(Second[i]);
		const FFramePixels B(Restored + "/" + Second[i]);
		EXPECT_GE(B.IconPixels(433, 458), 24) << "the restored boot shows the panel's icons";
		EXPECT_LE(B.IconPixels(400, 433), 20) << "the restored boot shows the sprite tables' recorded rectangles";
	}
}
