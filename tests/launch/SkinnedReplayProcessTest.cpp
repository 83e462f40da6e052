// The sample mission's skinned dancer across a recording boot ("-sle") and
// a replaying boot ("-ll") of the offline module from a development host:
// the replay reads the soldier's skinning batch lists back from the load
// stream and calls them from the saved cache, so with the same input both
// write the same frames, and the frames move on.
#include "tests/launch/LaunchFixture.h"
#include "tests/support/GoldenPicture.h"

#include <filesystem>
#include <sys/wait.h>

namespace
{
	class FSkinnedReplayProcessTest : public FLaunchTest
	{
	protected:
		// Runs the offline module on the mission from Host for 40 frames,
		// writing every 20th into Frames.
		void Boot(const std::string& Host, const std::string& Frames, const char* Switch)
		{
			std::filesystem::create_directories(Frames);
			const std::string Output = Frames + ".txt";
			const pid_t Pid = SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap", "-HOST", Switch},
				{"QOR_HOST0=" + Host, std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/M01_BEACH.input", "QOR_SEED=20061",
					"QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=40", "QOR_FRAME_EVERY=20", "QOR_FRAME_DIR=" + Frames,
					"QOR_STATE_REPORT=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=", "QOR_WINDOW="},
				Output);
			ASSERT_NE(Pid, 0);
			int Status = 0;
			bool Exited = false;
			auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
			if (!WaitUntil(Finished, 60))
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, &Status, 0);
				FAIL() << Switch << " did not end: " << Get(Output);
			}
			ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << " " << Get(Output);
		}
		static std::vector<uint8_t> Frame(const std::string& Frames, const char* Name)
		{
			std::vector<uint8_t> Rgb;
			EXPECT_TRUE(ReadGoldenPng(Frames + "/" + Name, 480, 272, &Rgb)) << Frames << "/" << Name;
			return Rgb;
		}
	};
}

TEST_F(FSkinnedReplayProcessTest, ARecordingAndAReplayingBootDrawTheSameSkinnedFrames)
{
	namespace fs = std::filesystem;
	const std::string Host = Root + "/skinned_host";
	const fs::path Game = fs::path(QOR_SAMPLE_DISC0) / "PSP_GAME/USRDIR";
	fs::create_directories(Host + "/MAPS");
	fs::copy(Game / "SYSTEM", Host, fs::copy_options::recursive);
	fs::copy(Game / "MAPS", Host + "/MAPS", fs::copy_options::recursive);

	Boot(Host, Root + "/skinned_sle", "-sle");
	ASSERT_TRUE(fs::exists(Host + "/M01_BEACH.LIN")) << "the recording wrote no load stream";
	Boot(Host, Root + "/skinned_ll", "-ll");
	for (const char* Name : {"frame000020.png", "frame000040.png"})
		EXPECT_TRUE(Frame(Root + "/skinned_sle", Name) == Frame(Root + "/skinned_ll", Name)) << Name;
	EXPECT_FALSE(Frame(Root + "/skinned_ll", "frame000020.png") == Frame(Root + "/skinned_ll", "frame000040.png"))
		<< "the frames move on";
}
