// The display-list cache at the end of start-up: a replaying boot ("ll")
// loads the map's ".DSX" file, and one whose file is damaged goes on
// without a cache; a recording boot ("sle") saves the files its map
// recorded.
#include "tests/launch/CacheFiles.h"
#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "launch/VolatileMemory.h"
#include "platform/VolatileMemory.h"
#include "render_psp/GEFrame.h"
#include "tests/support/CacheStreamLayout.h"

#include <sys/wait.h>
#include <vector>

namespace
{
	class FDisplayListCacheBootTest : public FLaunchTest
	{
	protected:
		std::string Dsl;

		void SetUp() override
		{
			FLaunchTest::SetUp();
			UseRoot(DATA_ROOT_Host);
			SetupGEDefaultState(0);
			strcpy(StartMapName, "Menumap0.jexmap");
			std::vector<BYTE> Geometry(3000, 0x42), Texture(600, 0x24);
			WriteCacheFiles(&LaunchFileManager, "ON_MEMU.DSL", Geometry, Texture);
			Dsl = Get(HostDir + "/ON_MEMU.DSL");
			ASSERT_FALSE(Dsl.empty());
		}
		void TearDown() override
		{
			ForgetDisplayListCache();
			FreeGEDisplayLists();
			PlatformReleaseVolatileBlock();
			FLaunchTest::TearDown();
		}

		// The damaged forms of the map's ".DSX" file.
		std::vector<std::pair<std::string, std::string>> DamagedFiles() const
		{
			const FCacheStreamLayout L = WalkCacheStream(Dsl);
			EXPECT_TRUE(L.Valid);
			const std::string Dsx = CompressCacheStream(Dsl);
			std::string PastArena = Dsl;
			PutStreamWord(PastArena, L.Fixups[2] + 8, DLC_SECOND_ARENA_BIT | StreamWord(Dsl, L.VertexSize));
			std::string TooLarge = Dsx;
			PutStreamWord(TooLarge, 4, 16385);
			return {{"truncated", Dsx.substr(0, Dsx.size() / 2)}, {"a chunk too large", TooLarge},
				{"a fixup past the arena", CompressCacheStream(PastArena)}};
		}
	};
}

TEST_F(FDisplayListCacheBootTest, ReplayingBootLoadsTheMapsCache)
{
	LinearLoadReplay = 1;
	FPSPSystemState::Get()->Enable(&LaunchFileManager);
	FinishDisplayListCacheStartup();
	ASSERT_NE(GPSPDisplayListCache, nullptr);
	EXPECT_EQ(DisplayListCache, GPSPDisplayListCache);
	EXPECT_TRUE(GPSPDisplayListCache->VolatileMode());
	EXPECT_EQ(GPSPDisplayListCache->GeometryArenaSize(), 3000u);
	EXPECT_EQ(FPSPSystemState::Get()->State, SYSSTATE_Ready);
	EXPECT_EQ(PlatformPowerLockCount(), 0);
	EXPECT_EQ(LinearLoadReplay, 0) << "the replay is over";
}

TEST_F(FDisplayListCacheBootTest, DamagedCacheFileIsRefusedAndTheBootGoesOn)
{
	for (const auto& [What, Bytes] : DamagedFiles())
	{
		SCOPED_TRACE(What);
		Put(HostDir + "/ON_MEMU.DSX", Bytes);
		LinearLoadReplay = 1;
		FPSPSystemState::Get()->Enable(&LaunchFileManager);
		FinishDisplayListCacheStartup();
		EXPECT_EQ(GPSPDisplayListCache, nullptr);
		EXPECT_EQ(DisplayListCache, nullptr);
		EXPECT_EQ(PlatformPowerLockCount(), 0);
		EXPECT_EQ(LinearLoadReplay, 0);
	}
}

// A boot without "ll" records; with "sle" it saves what it recorded once
// relocated, and clears the switch.
TEST_F(FDisplayListCacheBootTest, RecordingBootRelocatesAndSaves)
{
	Put(HostDir + "/ON_MEMU.DSL", "");
	Put(HostDir + "/ON_MEMU.DSX", "");
	FPSPDisplayListCache* Cache = CreateDisplayListCache();
	ASSERT_TRUE(Cache->AcceptsRecording());
	memset(Cache->AllocGeometry(100), 0x33, 100);
	LinearLoadRecord = 1;
	FinishDisplayListCacheStartup();
	EXPECT_EQ(GPSPDisplayListCache, Cache);
	EXPECT_FALSE(Cache->AcceptsRecording());
	EXPECT_EQ(LinearLoadRecord, 0);
	const std::string Saved = Get(HostDir + "/ON_MEMU.DSL");
	ASSERT_TRUE(WalkCacheStream(Saved).Valid);
	EXPECT_EQ(StreamWord(Saved, 4), 100u);
	EXPECT_TRUE(InflateCacheStream(Get(HostDir + "/ON_MEMU.DSX"), Saved.size()) == Saved);
	EngineDelete(Cache);
}

// The online module, booted to replay its menu map with a damaged cache
// file, says so and finishes its start. (A boot records the map's load
// stream first: without it "ll" boots as a boot without it does.)
TEST_F(FDisplayListCacheBootTest, ModuleBootsPastADamagedCacheFile)
{
	const std::string Output = Root + "/out.txt";
	int Status = 0;
	const int Recording =
		SpawnModule(BuiltProgram("qoron"), {"Menumap0.jexmap", "-HOST", "-sle", "-autoexit"}, {"QOR_HOST0=" + HostDir}, Output);
	ASSERT_NE(Recording, 0);
	ASSERT_EQ(waitpid(Recording, &Status, 0), Recording);
	ASSERT_GE(Get(HostDir + "/ON_MEMU.LIN").size(), 4u) << Get(Output);
	const auto Damaged = DamagedFiles();
	Put(HostDir + "/ON_MEMU.DSX", Damaged[2].second);
	const int Pid = SpawnModule(BuiltProgram("qoron"), {"Menumap0.jexmap", "-HOST", "-ll", "-autoexit"},
		{"QOR_HOST0=" + HostDir}, Output);
	ASSERT_NE(Pid, 0);
	ASSERT_EQ(waitpid(Pid, &Status, 0), Pid);
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Get(Output);
	EXPECT_NE(Get(Output).find("Display-list cache ON_MEMU.DSX refused: going on without it."), std::string::npos)
		<< Get(Output);
	EXPECT_NE(Get(Output).find("Engine state:"), std::string::npos) << Get(Output);
}
