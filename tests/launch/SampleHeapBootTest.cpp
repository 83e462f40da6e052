// The engine heap in the offline module's boot of the sample mission, in
// this process as the executable boots it, and across restarts of the
// mission (a map change to the same map).
//
// A boot peaks while it loads the map's sounds: the display-list cache's
// recording buffers (about 10 MB, sized for any map) are held until the
// end of start-up, the offline module's memory image reserves its 300 KB,
// and the packages and the level take the rest (about 6 MB). Once
// start-up has given the recording buffers back the mission holds about
// 7 MB; the first restart adds the loaders the boot's seal dropped from its
// list (they stay in memory), and later restarts hold what the first did.
#include "tests/launch/SampleRunFixture.h"
#include "core/base/HeapAllocator.h"
#include "engine/game_engine/GameEngine.h"
#include "sound/tumsa/banks/SndMaps.h"

namespace
{
	class FSampleHeapBootTest : public FSampleRunTest
	{
	};

	struct FHeapLook
	{
		DWORD InUse = 0;
		std::string SoundMap;
		ULevel* Level = nullptr;
	};
}

TEST_F(FSampleHeapBootTest, TheMissionLoadsItsSoundsAndRestartsWithoutGrowingTheHeap)
{
	std::vector<FHeapLook> Looks;
	auto Look = [&](UGameEngine* Engine) { Looks.push_back({EngineHeap.BytesInUse(), SndLoadedMapName(false), Engine->CurrentLevel}); };
	auto Restart = [&](UGameEngine* Engine) {
		Look(Engine);
		EXPECT_TRUE(Engine->Exec("OPEN M01_BEACH.jexmap", *GlobalLog));
	};
	RunChecking(BUILD_Offline, "M01_BEACH.jexmap", Idle(40), 40, {{2, Restart}, {12, Restart}, {22, Restart}, {32, Look}});
	ASSERT_EQ(Looks.size(), 4u);
	for (size_t i = 0; i < Looks.size(); i++)
	{
		SCOPED_TRACE("look " + std::to_string(i) + ", " + std::to_string(Looks[i].InUse) + " bytes in use");
		EXPECT_EQ(Looks[i].SoundMap, "M01_BEACH") << "the map's sounds load";
		ASSERT_NE(Looks[i].Level, nullptr);
		EXPECT_STREQ(Looks[i].Level->GetOuter()->GetName(), "M01_BEACH");
	}
	// Start-up gave the recording buffers back.
	EXPECT_LT(Looks[0].InUse, 8u << 20);
	// The first restart: the boot's dropped loaders and the new ones.
	EXPECT_LT(Looks[1].InUse, Looks[0].InUse + (1u << 20));
	// Each later restart holds what the first did, give or take a few
	// blocks of the frame's own.
	for (size_t i = 2; i < Looks.size(); i++)
		EXPECT_LT(Looks[i].InUse, Looks[1].InUse + (128u << 10)) << "restart " << i;
}
