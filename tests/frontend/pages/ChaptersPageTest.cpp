// The chapter select on the sample's "P_ChaptersB": the highest chapter by
// the record (every chapter for the hidden profile name), the marker,
// background and medals of each chapter, the arrows, and Cross and Circle.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/ChaptersPage.h"
#include "frontend/pages/StoryFlow.h"
#include "game/rules/MissionList.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/Project.h"
#include "ui/element/ImageElement.h"
#include "ui/timeline/Instance.h"

#include <cstring>

namespace
{
	// Opens the chapter page with a chosen profile and unlocked chapter, then reads the result
	// from the page's own instances.
	class ChaptersPageTest : public StoryPagesTest
	{
	protected:
		FChaptersPage* Chapters = nullptr;

		void SetUp() override
		{
			StoryPagesTest::SetUp();
			// Names the picture of the first mission, which the test of chapter 0 later looks up
			// in the document.
			SetMenuText("StoryMissionListData", "Image(0)", "M01_BEACH");
		}
		void TearDown() override
		{
			// Cross sets this global to 1, and it would otherwise carry over into later tests.
			GDifficultyFromChapters = 0;
			StoryPagesTest::TearDown();
		}
		void Open(const char* Profile, INT Unlocked)
		{
			// The record is written before the page opens, because the page takes its highest
			// chapter from it.
			strcpy(Manager->Options.ProfileName, Profile);
			Manager->Options.UnlockedChapter = Unlocked;
			Chapters = dynamic_cast<FChaptersPage*>(Manager->OpenPage("P_ChaptersB", false, false));
			ASSERT_NE(Chapters, nullptr);
			Run(30);
		}
		// The id must exist on the page: the instance is used without a null check.
		bool Shown(DWORD Id) const { return PageInstance(Chapters->Page, Id)->IsVisible(); }
		INT MedalsShown() const
		{
			INT Count = 0;
			for (const char* Medal : {"Medal0", "Medal1", "Medal2", "Medal3", "Medal4"})
				Count += Shown(NameHash(Medal)) ? 1 : 0;
			return Count;
		}
		// The cast is unchecked, so the id must belong to an instance that holds an image element.
		OrvelImage* Picture(DWORD Id) const
		{
			return static_cast<OrvelImageElement*>(PageInstance(Chapters->Page, Id)->Element)->Image;
		}
		OrvelImage* Resource(const char* Name) const { return Manager->FindDocument("QOR_Menu.mgb")->FindResource(NameHash(Name)); }
	};
}

TEST_F(ChaptersPageTest, TheHighestChapterComesFromTheRecordOrTheExactHiddenName)
{
	const struct
	{
		const char* Profile;
		INT Unlocked;
		INT Max;
	} Rows[] = {{"Anna", 0, 0}, {"Anna", 6, 6}, {"GRAVELMOTHS", 2, 19}, {"gravelmoths", 2, 2}};
	// The hidden name gives 19 even though the record says 2, while the same name in lower case
	// gets just the record's 2.
	for (const auto& Row : Rows)
	{
		Open(Row.Profile, Row.Unlocked);
		EXPECT_EQ(Chapters->MaxChapter, Row.Max) << Row.Profile;
		EXPECT_EQ(Chapters->Chapter, 0);
		EXPECT_FALSE(Shown(0x3FA879C2u)) << "no previous arrow at chapter 0";
		EXPECT_EQ(Shown(0xC5A744A1u), Row.Max > 0) << Row.Profile;
		// 25 presses are more than the 19 steps to the last chapter, so the page stops at its
		// limit and not for lack of presses.
		for (INT Step = 0; Step < 25; Step++)
			Press(MenuKeyRight);
		EXPECT_EQ(Chapters->Chapter, Row.Max) << "right stops at the highest";
		EXPECT_FALSE(Shown(0xC5A744A1u));
	}
	// The last row left the page at chapter 2, its highest. One step back gives 1, which has a
	// chapter on both sides, so both arrows show.
	Press(MenuKeyLeft);
	EXPECT_EQ(Chapters->Chapter, 1);
	EXPECT_TRUE(Shown(0x3FA879C2u) && Shown(0xC5A744A1u));
}

TEST_F(ChaptersPageTest, EachChapterShowsItsMarkerBackgroundAndMedals)
{
	// There are fewer markers than chapters: chapter 19 is on marker 10, so the two numbers cannot
	// be used for each other.
	EXPECT_EQ(ChapterMarker(2), 0);
	EXPECT_EQ(ChapterMarker(14), 7);
	EXPECT_EQ(ChapterMarker(16), 9);
	EXPECT_EQ(ChapterMarker(19), 10);
	Open("GRAVELMOTHS", 0);
	// These are set after the page has opened; Refresh reads the record again, so they still
	// count. Difficulty 3 gives four medals and -1 gives none.
	Manager->Options.ChapterDifficulty[13] = 3;
	Manager->Options.ChapterDifficulty[14] = -1;
	const struct
	{
		INT Chapter;
		const char* Background;
		INT Medals;
	} Rows[] = {{13, "BGTallis", 4}, {14, "BGDE", 0}};
	for (const auto& Row : Rows)
	{
		// Chapter is set directly, without a key press, so the pictures stay as they were until
		// Refresh is called.
		Chapters->Chapter = Row.Chapter;
		Chapters->Refresh();
		ASSERT_NE(Resource(Row.Background), nullptr) << Row.Background;
		EXPECT_EQ(Picture(0x6A540EADu), Resource(Row.Background)) << Row.Chapter;
		EXPECT_EQ(MedalsShown(), Row.Medals) << Row.Chapter;
		for (INT Marker = 0; Marker < FChaptersPage::MarkerCount; Marker++)
			EXPECT_EQ(Chapters->Markers[Marker]->IsVisible(), Marker == ChapterMarker(Row.Chapter)) << Row.Chapter;
	}
	for (INT Difficulty = -1; Difficulty <= 3; Difficulty++)
		EXPECT_EQ(ChapterMedals(Difficulty), Difficulty + 1);
	// Chapter 0's picture is the sample mission's, from the document.
	Chapters->Chapter = 0;
	Chapters->Refresh();
	EXPECT_EQ(Picture(0x8E54B215u), Resource("M01_BEACH"));
	// A chapter past the story shows no medals (and reads no record entry).
	Chapters->Chapter = 20;
	Chapters->Refresh();
	EXPECT_EQ(MedalsShown(), 0);
}

TEST_F(ChaptersPageTest, CrossSelectsTheChapterForTheDifficultyPageAndCircleGoesBack)
{
	Open("GRAVELMOTHS", 0);
	for (INT Step = 0; Step < 5; Step++)
		Press(MenuKeyRight);
	Missions.SetKind(MK_Story);
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_Difficulty"));
	// Five steps right from chapter 0. The choice has to reach both the global and the mission
	// list.
	EXPECT_EQ(GChosenChapter, 5);
	EXPECT_EQ(Missions.MissionIndex, 5);
	EXPECT_EQ(GDifficultyFromChapters, 1);
	Open("Anna", 3);
	Press(MenuKeyCircle);
	EXPECT_EQ(TopId(), NameHash("P_Story"));
}
