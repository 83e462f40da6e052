// The game options on the sample's "P_Game": the rows locked in a
// skirmish and at the top difficulty (skipped, shown OFF, their record
// fields kept), the wraps, the defaults, and what Cross writes to the
// player controller and the record.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "tests/frontend/pages/OptionsPageKeys.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/GameOptionsPage.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"

#include <string>

namespace
{
	class GameOptionsTest : public StoryPagesTest
	{
	protected:
		FGameOptionsPage* Game = nullptr;

		void Open(INT Kind, INT Difficulty)
		{
			Missions.Kind = Kind;
			Missions.Difficulty = Difficulty;
			FOptionsRecord& R = Manager->Options;
			R.bCrosshair = R.bTraining = R.bHints = R.bSubtitles = R.bSuppressionIcons = R.bAllyNames = 1;
			Game = dynamic_cast<FGameOptionsPage*>(Manager->OpenPage("P_Game", false, false));
			ASSERT_NE(Game, nullptr);
			Run(30);
		}
		void Keys(const char* Keys) { PressOptionsKeys(*Manager, Keys); }
		std::string Options() const
		{
			std::string Out;
			for (BYTE Option : Game->Options)
				Out += Option ? '1' : '0';
			return Out;
		}
		std::string Record() const
		{
			const FOptionsRecord& R = Manager->Options;
			std::string Out;
			for (BYTE Option : {R.bCrosshair, R.bTraining, R.bHints, R.bSubtitles, R.bSuppressionIcons, R.bAllyNames})
				Out += Option ? '1' : '0';
			return Out;
		}
	};
}

TEST_F(GameOptionsTest, LockedRowsAreSkippedShownOffAndKeptInTheRecord)
{
	const struct
	{
		INT Kind, Difficulty;
		const char* Keys;
		INT Row;
		const char* Options;
		const char* Record;
		INT OptionsOff;
		INT Changed;
	} Cases[] = {
		{MK_Story, 1, "D", 1, "111111", "111111", -1, 0},
		{MK_Story, 1, "U", 5, "111111", "111111", -1, 0},
		{MK_Story, 1, "UD", 0, "111111", "111111", -1, 0},
		{MK_Story, 1, "lUD", 0, "111111", "111111", -1, 0},
		// A skirmish: rows 1 to 3 off and skipped both ways.
		{MK_SoloSkirmish, 1, "D", 4, "100011", "111111", -1, 0},
		{MK_NetSkirmish, 1, "DU", 0, "100011", "111111", -1, 0},
		{MK_NetSkirmish, 1, "DLX", 4, "100001", "111101", 0x0F, 2},
		// The top difficulty: row 4 off and skipped; confirmed, its bit is
		// set on the controller and the record's byte kept.
		{MK_Story, 3, "DDDD", 5, "111101", "111111", -1, 0},
		{MK_Story, 3, "UU", 3, "111101", "111111", -1, 0},
		{MK_Story, 3, "X", 0, "111101", "111111", 0x01, 0},
		// Both: Down from 0 to 5.
		{MK_SoloSkirmish, 3, "D", 5, "100001", "111111", -1, 0},
		// Square turns the unlocked rows on and marks the page changed.
		{MK_SoloSkirmish, 3, "LSX", 0, "100001", "111111", 0x0F, 2},
		{MK_Story, 1, "LO", 0, "011111", "111111", -1, 0},
		{MK_Story, 1, "LDDLX", 2, "010111", "010111", 0x04, 2},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Keys);
		SCOPED_TRACE(Case.Kind * 10 + Case.Difficulty);
		Manager->OptionsChanged = 0;
		Player->OptionsOff = 0x40;
		Player->bShowCrosshair = 9;
		Open(Case.Kind, Case.Difficulty);
		Keys(Case.Keys);
		EXPECT_EQ(Game->Row, Case.Row);
		EXPECT_EQ(Options(), Case.Options);
		EXPECT_EQ(Record(), Case.Record);
		EXPECT_EQ(Manager->OptionsChanged, Case.Changed);
		if (Case.OptionsOff >= 0)
		{
			EXPECT_EQ(Player->OptionsOff, 0x40 | Case.OptionsOff) << "the other bits stay";
			EXPECT_EQ(Player->bShowCrosshair, Case.Options[0] == '1' ? 1 : 0);
		}
		else
			EXPECT_EQ(Player->OptionsOff, 0x40);
		ReleaseHeldLeft(*Manager);
	}
}

TEST_F(GameOptionsTest, TheValuesShowOnAndOff)
{
	SetMenuText("Menu", "ON", "On");
	SetMenuText("Menu", "OFF", "Off");
	SetMenuText("MenuOptionsGame", "HINTS", "Hints here");
	Open(MK_SoloSkirmish, 1);
	EXPECT_EQ(ShownText(PageInstance(TopPage(), "Element12")), "On");
	EXPECT_EQ(ShownText(PageInstance(TopPage(), "Element14")), "Off");
	EXPECT_EQ(ShownText(PageInstance(TopPage(), "Element2")), "Hints here");
}
