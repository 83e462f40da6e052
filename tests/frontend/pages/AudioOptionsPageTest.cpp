// The audio options on the sample's "P_Audio": the three levels stepped,
// wrapped and reset with every change heard, kept by Cross and undone by
// Circle, the bars and figures shown for each level.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "tests/frontend/pages/OptionsPageKeys.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/AudioOptionsPage.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	class AudioOptionsTest : public StoryPagesTest
	{
	protected:
		FAudioOptionsPage* Audio = nullptr;

		void Open(INT Music, INT Dialog, INT Effects)
		{
			Manager->Options.MusicVolume = Music;
			Manager->Options.DialogVolume = Dialog;
			Manager->Options.EffectsVolume = Effects;
			Audio = dynamic_cast<FAudioOptionsPage*>(Manager->OpenPage("P_Audio", false, false));
			ASSERT_NE(Audio, nullptr);
			Run(30);
			TakeCalls("");
		}
		void Keys(const char* Keys) { PressOptionsKeys(*Manager, Keys); }
		// The last level each sound group was sent, -1 for none.
		std::vector<INT> Sent()
		{
			std::vector<INT> Levels = {-1, -1, -1};
			for (const std::string& Call : TakeCalls("SetCategoryVolume "))
			{
				INT Group = 0, Percent = 0;
				if (sscanf(Call.c_str(), "SetCategoryVolume %d %d", &Group, &Percent) == 2)
					Levels[Group == OPTIONS_MUSIC_GROUP ? 0 : Group == OPTIONS_DIALOG_GROUP ? 1
																							: 2] = Percent;
			}
			return Levels;
		}
	};
}

TEST_F(AudioOptionsTest, TheKeysStepWrapResetAndLeave)
{
	const struct
	{
		INT Start[3];
		const char* Keys;
		INT Levels[3];
		INT Row;
		INT Heard[3];
		INT Record[3];
		INT Changed;
	} Cases[] = {
		// Left at 0 changes nothing but is still heard.
		{{0, 2, 4}, "L", {0, 2, 4}, 0, {0, 40, 80}, {0, 2, 4}, 0},
		{{3, 3, 3}, "LL", {1, 3, 3}, 0, {20, 60, 60}, {3, 3, 3}, 0},
		{{5, 3, 3}, "R", {5, 3, 3}, 0, {100, 60, 60}, {5, 3, 3}, 0},
		{{3, 3, 3}, "U", {3, 3, 3}, 2, {-1, -1, -1}, {3, 3, 3}, 0},
		{{3, 3, 3}, "UD", {3, 3, 3}, 0, {-1, -1, -1}, {3, 3, 3}, 0},
		{{3, 3, 3}, "DDR", {3, 3, 4}, 2, {60, 60, 80}, {3, 3, 3}, 0},
		// Up and Down do nothing while Left is held.
		{{3, 3, 3}, "lUD", {3, 3, 3}, 0, {-1, -1, -1}, {3, 3, 3}, 0},
		// Square, then Circle: the record's levels heard again, and kept.
		{{1, 2, 4}, "SO", {1, 2, 4}, 0, {20, 40, 80}, {1, 2, 4}, 0},
		{{1, 2, 4}, "DLO", {1, 2, 4}, 1, {20, 40, 80}, {1, 2, 4}, 0},
		// Cross keeps the levels; without a change OptionsChanged stays.
		{{1, 2, 4}, "X", {1, 2, 4}, 0, {20, 40, 80}, {1, 2, 4}, 0},
		{{5, 3, 3}, "LLLLX", {1, 3, 3}, 0, {20, 60, 60}, {1, 3, 3}, 2},
		{{1, 2, 4}, "SX", {3, 3, 3}, 0, {60, 60, 60}, {3, 3, 3}, 2},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Keys);
		Manager->OptionsChanged = 0;
		Open(Case.Start[0], Case.Start[1], Case.Start[2]);
		Keys(Case.Keys);
		const std::vector<INT> Heard = Sent();
		const FOptionsRecord& Record = Manager->Options;
		for (INT Row = 0; Row < 3; Row++)
		{
			EXPECT_EQ(Audio->Levels[Row], Case.Levels[Row]) << Row;
			EXPECT_EQ(Heard[Row], Case.Heard[Row]) << Row;
		}
		EXPECT_EQ(Record.MusicVolume, Case.Record[0]);
		EXPECT_EQ(Record.DialogVolume, Case.Record[1]);
		EXPECT_EQ(Record.EffectsVolume, Case.Record[2]);
		EXPECT_EQ(Audio->SelectedRow, Case.Row);
		EXPECT_EQ(Manager->OptionsChanged, Case.Changed);
		const bool bLeft = Case.Keys[0] && (Case.Keys[strlen(Case.Keys) - 1] == 'X' || Case.Keys[strlen(Case.Keys) - 1] == 'O');
		EXPECT_EQ(TopPage()->Id, NameHash(bLeft ? "P_Options" : "P_Audio"));
		ReleaseHeldLeft(*Manager);
	}
}

// Each row shows bars 1 to its level and the figure of its level; the
// arrow shows while Left or Right is down.
TEST_F(AudioOptionsTest, TheBarsFiguresAndArrowsFollowTheLevels)
{
	Open(3, 0, 5);
	const auto Shown = [&](DWORD Id) {
		OrvelInstance* Instance = PageInstance(TopPage(), Id);
		return Instance && Instance->IsVisible();
	};
	const INT Levels[3] = {3, 0, 5};
	for (INT Row = 0; Row < 3; Row++)
	{
		SCOPED_TRACE(Row);
		for (INT Bar = 0; Bar < 5; Bar++)
			EXPECT_EQ(Shown(AudioRowIds[Row].Bars[Bar]), Bar < Levels[Row]) << Bar;
		for (INT Figure = 0; Figure < 6; Figure++)
			EXPECT_EQ(Shown(AudioRowIds[Row].Figures[Figure]), Figure == Levels[Row]) << Figure;
		EXPECT_FALSE(Shown(AudioRowIds[Row].DownArrow));
		EXPECT_FALSE(Shown(AudioRowIds[Row].UpArrow));
	}
	Manager->HandleInput(&MenuKeyLeft, true, 0.f);
	EXPECT_TRUE(Shown(AudioRowIds[0].DownArrow));
	Manager->HandleInput(&MenuKeyLeft, false, 0.f);
	EXPECT_FALSE(Shown(AudioRowIds[0].DownArrow));
	EXPECT_FALSE(Shown(AudioRowIds[0].Bars[2]));
	EXPECT_TRUE(Shown(AudioRowIds[0].Figures[2]));
	EXPECT_FALSE(Shown(AudioRowIds[0].Figures[3]));
}
