// Both executables as a player starts them on the sample, which has no
// load streams: the plain start (no arguments: the logo movie, then
// "Menumap0.jexmap -ll -mdu") and "-ll" boots of the menu map and the
// mission read the game's files exactly as the same boots without "-ll"
// do. With the stored input replayed, each pair gives the same state
// lines, the same frames and the same sound, byte for byte, and the sound
// lasts the frames' game time.
#include "tests/launch/LaunchFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace
{
	namespace fs = std::filesystem;

	// A second: the sound of both maps is heard in its second half (below).
	constexpr int RunFrames = 60;
	constexpr int HeardFrom = 30;

	struct FRun
	{
		std::string Output;
		std::vector<std::string> StateLines;
		std::map<std::string, std::string> Frames;
		std::string Wav;
	};

	std::string ReadBytes(const std::string& Path)
	{
		std::ifstream F(Path, std::ios::binary);
		std::ostringstream S;
		S << F.rdbuf();
		return S.str();
	}

	// The level of 16-bit samples from Begin to End, in dB below full scale.
	double LevelDb(const std::string& Wav, size_t Begin, size_t End)
	{
		double Sum = 0;
		size_t Count = 0;
		for (size_t At = 44 + Begin * 2; At + 1 < Wav.size() && At < 44 + End * 2; At += 2, Count++)
		{
			const int16_t S = (int16_t)((uint8_t)Wav[At] | ((uint8_t)Wav[At + 1] << 8));
			Sum += (double)S * S;
		}
		return Count ? 10.0 * std::log10(std::max(Sum / (double)Count, 1e-12) / (32768.0 * 32768.0)) : -300.0;
	}

	// The samples the first Frames frames of the stored input last: their
	// recorded steps added up as the output adds them.
	uint64_t ReplaySamples(int Frames)
	{
		std::ifstream In(std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input");
		std::string Line;
		std::getline(In, Line);
		double Seconds = 0;
		for (int i = 0; i < Frames && std::getline(In, Line); i++)
		{
			std::istringstream Fields(Line);
			uint32_t Frame = 0;
			float Delta = 0;
			Fields >> Frame >> Delta;
			Seconds += Delta;
		}
		return (uint64_t)(Seconds * 44100);
	}

	class FPlainStartProcessTest : public FLaunchTest
	{
	protected:
		FRun Boot(const char* Module, const std::string& Name, const std::vector<std::string>& Args,
			std::vector<std::string> Settings)
		{
			FRun Run;
			const std::string Frames = Root + "/" + Name + "_frames";
			fs::create_directories(Frames);
			const std::string Wav = Root + "/" + Name + ".wav";
			const std::string Output = Root + "/" + Name + ".txt";
			Settings.insert(Settings.end(), {std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_AUDIO_WAV=" + Wav, "QOR_FRAME_DIR=" + Frames, "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=", "QOR_WINDOW=", "QOR_AUDIO="});
			const pid_t Pid = SpawnModule(BuiltProgram(Module), Args, Settings, Output);
			EXPECT_NE(Pid, 0);
			int Status = 0;
			bool Exited = false;
			if (!WaitUntil([&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); }, 120))
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, &Status, 0);
			}
			Run.Output = Get(Output);
			EXPECT_TRUE(Exited && WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Name << ": " << Run.Output;
			std::istringstream Lines(Run.Output);
			for (std::string Line; std::getline(Lines, Line);)
				if (Line.find("Engine state:") != std::string::npos)
					Run.StateLines.push_back(Line);
			for (const fs::directory_entry& E : fs::directory_iterator(Frames))
				Run.Frames[E.path().filename().string()] = ReadBytes(E.path().string());
			Run.Wav = ReadBytes(Wav);
			return Run;
		}
	};
}

TEST_F(FPlainStartProcessTest, BootsWithoutTheirLoadStreamsAreTheBootsWithoutLl)
{
	const std::vector<std::string> Replay = {std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/M01_BEACH.input",
		"QOR_SEED=20061", "QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=" + std::to_string(RunFrames),
		"QOR_STATE_EVERY=10", "QOR_FRAME_EVERY=10", ReplayNoWaitSetting()};
	const uint64_t Samples = ReplaySamples(RunFrames);
	const uint64_t Heard = ReplaySamples(HeardFrom);
	for (const char* Module : {"qoroff", "qoron"})
		for (const char* Map : {"Menumap0", "M01_BEACH"})
		{
			const std::string Name = std::string(Module) + "_" + Map;
			SCOPED_TRACE(Name);
			const std::string MapArg = std::string(Map) + ".jexmap";
			const FRun Files = Boot(Module, Name + "_files", {MapArg}, Replay);
			const FRun Streamless = Boot(Module, Name + "_ll", {MapArg, "-ll"}, Replay);
			EXPECT_NE(Streamless.Output.find("No load stream"), std::string::npos) << Streamless.Output;
			EXPECT_EQ(Streamless.Output.find("damaged"), std::string::npos) << Streamless.Output;
			ASSERT_EQ(Files.StateLines.size(), 1u + RunFrames / 10) << Files.Output;
			EXPECT_EQ(Streamless.StateLines, Files.StateLines);
			EXPECT_FALSE(Files.Frames.empty());
			EXPECT_TRUE(Streamless.Frames == Files.Frames) << "the frames differ";
			// The sound: the frames' game time of it, the same bytes in both,
			// and heard. A map's start is quiet by design: the zone's ambience
			// fades in from silence over three seconds (in full on the online
			// module's menu map, which plays standalone; at half the
			// attenuation where the level counts as a server, as the offline
			// module's levels do), and the music starts a quarter second in
			// and comes out behind the renderer's ring. The second half second
			// holds it.
			ASSERT_EQ(Files.Wav.size(), 44 + Samples * 4);
			EXPECT_TRUE(Streamless.Wav == Files.Wav) << "the sound differs";
			EXPECT_GT(LevelDb(Files.Wav, Heard * 2, Samples * 2), -60.0);
		}
}

TEST_F(FPlainStartProcessTest, ThePlainStartPlaysTheLogoAndBootsTheMenuMapFromItsFiles)
{
	for (const char* Module : {"qoroff", "qoron"})
	{
		SCOPED_TRACE(Module);
		const FRun Plain = Boot(Module, std::string(Module) + "_plain", {}, {"QOR_RUN_FRAMES=2"});
		const FRun Files = Boot(Module, std::string(Module) + "_mdu", {"Menumap0.jexmap", "-mdu"}, {"QOR_RUN_FRAMES=2"});
		EXPECT_EQ(Plain.Output.find("damaged"), std::string::npos) << Plain.Output;
		ASSERT_EQ(Plain.StateLines.size(), 1u) << Plain.Output;
		EXPECT_EQ(Plain.StateLines, Files.StateLines);
		// The logo's two seconds come first, at the logo's volume.
		ASSERT_GE(Plain.Wav.size(), 44u + 88064u * 4) << Plain.Output;
		EXPECT_GT(LevelDb(Plain.Wav, 0, 88064 * 2), -30.0);
	}
}
