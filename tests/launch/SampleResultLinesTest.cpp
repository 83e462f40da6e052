// The skirmish result lines of both result pages over the sample's first
// mission played as a solo skirmish, the pages opened as the menu native
// opens them at a skirmish's end: the lines show what the player
// controller's results record holds, written where the controller's script
// sees it.
#include "tests/launch/SampleRunFixture.h"
#include "core/object/Property.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/FailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/NameHash.h"
#include "ui/element/AreaElement.h"
#include "ui/element/ElementKind.h"
#include "ui/timeline/Instance.h"

#include <cstddef>
#include <string>

namespace
{
	// Runs the mission once and, in a single frame check, walks a table of modes and record
	// values, writing each into the live player controller and opening both result pages on it.
	// The two static helpers read a line back from the open page by element id, as its label text
	// or its visibility. The controller and mission list exist only while the run lasts, so the
	// whole table is checked inside the callback.
	class FSampleResultLinesTest : public FSampleRunTest
	{
	protected:
		// The label a result line's button shows.
		static std::string LineText(FMenuPage* Shown, DWORD Id)
		{
			OrvelElement* Element = Shown ? GetInstanceElement(FindPageInstance(Shown->Page, Id)) : nullptr;
			// The kind test guards the cast below: only kinds up to ORVEL_KIND_RADIOBUTTONINST are
			// read as area elements. A missing element gives an empty string too, which matches no
			// expected line.
			if (!Element || Element->GetKind() > ORVEL_KIND_RADIOBUTTONINST)
				return "";
			std::string Label;
			for (char16_t C : static_cast<OrvelAreaElement*>(Element)->DefaultText)
				Label += C < 256 ? (char)C : '?';
			return Label;
		}
		static bool LineShown(FMenuPage* Shown, DWORD Id)
		{
			OrvelInstance* Instance = Shown ? FindPageInstance(Shown->Page, Id) : nullptr;
			return Instance && Instance->IsVisible();
		}
	};
}

TEST_F(FSampleResultLinesTest, BothPagesShowThePlayersResultsRecord)
{
	UseSampleDiscWithoutDrawing();
	// In mode 1 the value is seconds, shown as two-digit minutes and seconds: 754 is 12 * 60 + 34,
	// so "12: 34". Mode 2 shows the value as a plain count. A null ValueLine means the line must
	// be hidden, whatever the value.
	const struct
	{
		INT Mode;
		INT Value;
		INT Enemies;
		const char* ValueLine;
		const char* EnemiesLine;
	} Cases[] = {
		{1, 605, 7, "Time remaining : 10: 05", "Enemies defeated : 7"},
		{1, 65, 0, "Time remaining : 01: 05", "Enemies defeated : 0"},
		{1, 600, 12, "Time remaining : 10: 00", "Enemies defeated : 12"},
		{1, 754, 3, "Time remaining : 12: 34", "Enemies defeated : 3"},
		{2, 4, 31, "Waves held : 4", "Enemies defeated : 31"},
		{0, 90, 5, nullptr, "Enemies defeated : 5"},
	};
	INT Checked = 0;
	FFrameChecks Checks = {{5, [&](UGameEngine*) {
								APlayerController* Controller = MenuViewportController();
								ASSERT_NE(Controller, nullptr);
								ASSERT_NE(GMissionList, nullptr);
								// The record as the controller's script part lays it out.
								UProperty* Record = FindField<UProperty>(Controller->GetClass(), "ResultsRecord");
								ASSERT_NE(Record, nullptr);
								// The script's property and the C++ field must share one offset,
								// or the values written below would miss the field that native
								// code reads.
								ASSERT_EQ(Record->Offset, (INT)offsetof(APlayerController, ResultsRecord));
								INT* Values = reinterpret_cast<INT*>(reinterpret_cast<BYTE*>(Controller) + Record->Offset);
								GMissionList->Kind = MK_SoloSkirmish;
								for (const auto& Case : Cases)
								{
									SCOPED_TRACE(Case.Value);
									GMissionList->SkirmishMode = Case.Mode;
									Values[0] = Case.Value;
									Values[1] = Case.Enemies;
									for (const bool bWon : {true, false})
									{
										SCOPED_TRACE(bWon ? "P_Completed" : "P_Failed");
										// Clears the previous case's page, so that each page is
										// opened after the new values are in place.
										PopAllMenuPages();
										FMenuPage* Shown = GMenuManager->OpenPage(bWon ? "P_Completed" : "P_Failed", false, false);
										ASSERT_NE(Shown, nullptr);
										// The failed page carries its two result lines under the
										// restart and quit ids.
										const DWORD ValueId = bWon ? COMPLETED_LINE2_ID : FAILED_RESTART_ID;
										const DWORD EnemiesId = bWon ? COMPLETED_LINE4_ID : FAILED_QUIT_ID;
										EXPECT_EQ(LineShown(Shown, ValueId), Case.ValueLine != nullptr);
										if (Case.ValueLine)
										{
											EXPECT_EQ(LineText(Shown, ValueId), Case.ValueLine);
										}
										EXPECT_EQ(LineText(Shown, EnemiesId), Case.EnemiesLine);
									}
								}
								PopAllMenuPages();
								// A failed ASSERT leaves only the lambda, so this count stays 0
								// then, as it does if the frame is never reached.
								Checked++;
							}}};
	RunChecking(BUILD_Online, "M01_BEACH.jexmap?Diff=1?QTP=1", Idle(10), 10, Checks);
	EXPECT_EQ(Checked, 1) << LastOutput;
}
