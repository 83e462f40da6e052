// The skirmish map booted as the solo setup page's start names it, in this
// process: the player's game state (the one replication info the rules
// give every player) carries the replicated "match begun" flag a client
// waits on, clear under the start page and set by the map's start of the
// game at Cross.
#include "tests/launch/SampleRunFixture.h"
#include "core/object/Property.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/pawn/Controllers.h"
#include "ui/base/NameHash.h"

#include <fstream>

namespace
{
	class FSampleSkirmishStartBootTest : public FSampleRunTest
	{
	protected:
		std::string CrossInput;
		void TearDown() override
		{
			if (!CrossInput.empty())
				std::remove(CrossInput.c_str());
			FSampleRunTest::TearDown();
		}
		// Frames still frames of 1/30 s with Cross held over frames 40 to
		// 43.
		const std::string& CrossAt40(INT Frames)
		{
			CrossInput = IdleInput + ".cross";
			std::ofstream Out(CrossInput, std::ios::trunc);
			Out << "qor-input 1\n";
			for (INT Frame = 0; Frame < Frames; Frame++)
				Out << Frame << " 0.0333333351 " << (Frame >= 40 && Frame < 44 ? "0x00004000" : "0x00000000") << " 0 128 128\n";
			return CrossInput;
		}
		// The flag on the level's local player's game state: -1 without a
		// game state or a net flag of that name.
		static INT MatchBegun(UGameEngine* Engine)
		{
			ULevel* Level = Engine ? Engine->CurrentLevel : nullptr;
			APlayerController* PC = Level ? Cast<APlayerController>(Level->GetLevelInfo()->GetLocalPlayerController()) : nullptr;
			AGameReplicationInfo* Game = PC ? PC->GameReplicationInfo : nullptr;
			UBoolProperty* Flag = Game ? FindField<UBoolProperty>(Game->Class, "bMatchHasBegun") : nullptr;
			if (!Flag || !(Flag->PropFlags & PF_Net))
				return -1;
			return (*(DWORD*)((BYTE*)Game + Flag->Offset) & Flag->ValueBit) != 0;
		}
	};
}

TEST_F(FSampleSkirmishStartBootTest, TheMatchBeginsOnTheGameStateAtTheStartPagesCross)
{
	UseSampleDiscWithoutDrawing();
	INT Checked = 0;
	RunChecking(BUILD_Online, "SKR_SAMPLE.jexmap?Name=Anna?Diff=0?SMode=0?QTP=5", CrossAt40(80), 80,
		{{30,
			 [&](UGameEngine* Engine) {
				 EXPECT_EQ(TopPageId(), NameHash("P_SkirmishStart"));
				 EXPECT_EQ(MatchBegun(Engine), 0) << "not begun under the start page";
				 EXPECT_TRUE(AGameReplicationInfo::GetClassObject()->ClassFlags & CF_NativeReplication);
				 Checked++;
			 }},
			{70, [&](UGameEngine* Engine) {
				 EXPECT_NE(TopPageId(), NameHash("P_SkirmishStart"));
				 EXPECT_EQ(MatchBegun(Engine), 1) << "the start's Cross begins the match";
				 Checked++;
			 }}});
	EXPECT_EQ(Checked, 2);
}
