// The sample mission's terrain across a recording boot ("-sle") and a
// replaying boot ("-ll") of the executables: the replay reads the values
// the recording wrote into the map's load stream and draws the sector's
// pass list from the cache file the recording saved, so both print the
// same terrain report.
#include "tests/launch/LaunchFixture.h"

#include <filesystem>
#include <sys/wait.h>

namespace
{
	class FTerrainReplayProcessTest : public FLaunchTest
	{
	protected:
		// Runs Module on the mission from Host with the terrain report;
		// answers its output.
		std::string Boot(const std::string& Module, const std::string& Host, const char* Switch)
		{
			const std::string Output = Root + "/" + Module + Switch + ".txt";
			const pid_t Pid = SpawnModule(BuiltProgram(Module.c_str()), {"M01_BEACH.jexmap", "-HOST", Switch, "-autoexit"},
				{"QOR_HOST0=" + Host, "QOR_TERRAIN_REPORT=1", "QOR_STATE_REPORT="}, Output);
			EXPECT_NE(Pid, 0);
			if (!Pid)
				return {};
			int Status = 0;
			bool Exited = false;
			auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
			if (!WaitUntil(Finished, 60))
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, &Status, 0);
				ADD_FAILURE() << Module << " " << Switch << " did not end: " << Get(Output);
			}
			EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << " " << Get(Output);
			return Get(Output);
		}

		static std::string TerrainLine(const std::string& Text)
		{
			const size_t At = Text.find("Terrain TerrainInfo0:");
			if (At == std::string::npos)
				return {};
			return Text.substr(At, Text.find('\n', At) - At);
		}
	};
}

TEST_F(FTerrainReplayProcessTest, ReplayingBootGivesTheRecordedTerrainValuesAndPassFrame)
{
	for (const char* Module : {"qoroff", "qoron"})
	{
		SCOPED_TRACE(Module);
		// A development host laid out from the sample disc: the recording
		// writes the load stream and the cache files beside the data.
		namespace fs = std::filesystem;
		const std::string Host = Root + "/" + Module + "_host";
		const fs::path Game = fs::path(QOR_SAMPLE_DISC0) / "PSP_GAME/USRDIR";
		fs::create_directories(Host + "/MAPS");
		fs::copy(Game / "SYSTEM", Host, fs::copy_options::recursive);
		fs::copy(Game / "MAPS", Host + "/MAPS", fs::copy_options::recursive);

		const std::string Recorded = TerrainLine(Boot(Module, Host, "-sle"));
		ASSERT_TRUE(fs::exists(Host + "/M01_BEACH.LIN")) << "the recording wrote no load stream";
		ASSERT_TRUE(fs::exists(Host + "/M01_BEACH.DSX")) << "the recording saved no cache file";
		const std::string Replayed = TerrainLine(Boot(Module, Host, "-ll"));

		ASSERT_FALSE(Recorded.empty());
		// The recording recorded the sector: its layer and pass lists,
		// layer 0's converted vertices in graphics memory, and a pass list
		// that draws.
		EXPECT_EQ(Recorded.find("(refused)"), std::string::npos) << Recorded;
		EXPECT_NE(Recorded.find("sectors 1 with 1 records"), std::string::npos) << Recorded;
		EXPECT_NE(Recorded.find("recorded layer 0;"), std::string::npos) << Recorded;
		EXPECT_EQ(Recorded.find("layer arrays 00000000"), std::string::npos) << Recorded;
		EXPECT_EQ(Recorded.find(" 0 pixels drawn"), std::string::npos) << Recorded;
		EXPECT_NE(Recorded.find(", 0 faults"), std::string::npos) << Recorded;
		// The replay gives the same dominant layers, pack centre and
		// extent, sector records, recorded layer, layer arrays and frame.
		EXPECT_EQ(Replayed, Recorded);
	}
}
