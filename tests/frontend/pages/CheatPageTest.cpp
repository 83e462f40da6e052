// The cheat switches on the sample's "P_Cheat": the commands Cross sends
// through the viewport for each set of switches (a viewport of the test's
// own records them), the last row closing the menus and ending the
// mission, Circle dropping the edits, the rows' wrap and Square clearing.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/CheatPage.h"
#include "core/object/Object.h"
#include "engine/game_engine/Viewport.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"

#include <string>
#include <vector>

namespace
{
	// Kept outside the viewport, so a test can read the commands without holding the viewport
	// object.
	std::vector<std::string> CheatCommandsHeard;
}

class UCheatTestViewport : public UViewport
{
	DECLARE_CLASS(UCheatTestViewport, UViewport, UObject)
public:
	UCheatTestViewport() {}
	// Notes the command and reports it as handled without running anything, so no cheat takes
	// effect in the test.
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice&) override
	{
		CheatCommandsHeard.push_back(Cmd);
		return 1;
	}
};
IMPLEMENT_CLASS(UCheatTestViewport, "CheatTest", "CheatTestViewport", CF_Transient)

namespace
{
	class CheatPageTest : public InGamePagesTest
	{
	protected:
		FCheatPage* Cheat = nullptr;
		UViewport* SavedViewport = nullptr;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			// The manager's own viewport is kept so that TearDown can put it back before the base
			// fixture takes things down.
			SavedViewport = Manager->Viewport;
			Manager->Viewport = (UViewport*)UObject::ConstructObject(
				UCheatTestViewport::GetClassObject(), UObject::GetTransientPackage(), FName("CheatViewport", FNAME_Add));
			// The text must be there before the page opens, since the ghost row's label is later
			// read from the page.
			SetMenuText("MenuCheat", "GHOST", "Through walls");
			CheatCommandsHeard.clear();
		}
		void TearDown() override
		{
			Manager->Viewport = SavedViewport;
			InGamePagesTest::TearDown();
		}
		void Open()
		{
			Cheat = dynamic_cast<FCheatPage*>(OpenInGamePage("P_Cheat"));
			ASSERT_NE(Cheat, nullptr);
		}
		// 'u' 'd' up and down, 'l' 'r' a flip, 's' Square, 'x' Cross, 'o'
		// Circle.
		void Keys(const char* Keys)
		{
			// A letter not in the list counts as Circle, so a typing slip would leave the page and
			// drop the edits.
			for (const char* K = Keys; *K; K++)
			{
				const OrvelEvent& Key = *K == 'u' ? MenuKeyUp
					: *K == 'd'                   ? MenuKeyDown
					: *K == 'l'                   ? MenuKeyLeft
					: *K == 'r'                   ? MenuKeyRight
					: *K == 's'                   ? MenuKeySquare
					: *K == 'x'                   ? MenuKeyCross
												  : MenuKeyCircle;
				Press(Key);
			}
		}
		std::string Value(INT Row) const
		{
			// The ids stand in row order, so Row must be 0 to 7; neither the index nor the
			// instance is checked.
			static const DWORD Ids[] = {0x4898B27E, 0x3F9F82E8, 0xAF209F79, 0xD827AFEF, 0x8AD64488, 0xE4CA455F,
				0x0AC42473, 0x7DC314E5};
			return ShownText(PageInstance(Cheat->Page, Ids[Row]));
		}
	};

	// Joining the commands into one text lets a single comparison check their number, wording and
	// order.
	std::string Joined(const std::vector<std::string>& Lines)
	{
		std::string Out;
		for (const std::string& Line : Lines)
			Out += (Out.empty() ? "" : ", ") + Line;
		return Out;
	}
}

TEST_F(CheatPageTest, CrossSendsEachSwitchsCommandInRowOrder)
{
	// In the second case r turns on row 0 (god), d and l turn on row 1 (godUSA), and two more
	// downs and r turn on row 3 (allammo). The third adds rows 4 to 6, so ghost takes the place of
	// walk and both Stat commands end in ON. Allammo is sent only while its switch is on.
	const struct
	{
		const char* Keys;
		const char* Commands;
	} Cases[] = {
		{"x", "god -1, godUSA -1, godAll -1, walk, Stat FPSOFF, Stat MEMOFF"},
		{"rdlddrx", "god 1, godUSA 1, godAll -1, allammo, walk, Stat FPSOFF, Stat MEMOFF"},
		{"ddddrdrdrx", "god 1, godUSA 1, godAll -1, allammo, ghost, Stat FPSON, Stat MEMON"},
		{"sx", "god -1, godUSA -1, godAll -1, walk, Stat FPSOFF, Stat MEMOFF"},
	};
	// Each case starts from the switches the one before confirmed.
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Keys);
		Open();
		// Cleared after the page has opened, so the list holds just what this case's keys send.
		CheatCommandsHeard.clear();
		Keys(Case.Keys);
		EXPECT_EQ(Joined(CheatCommandsHeard), Case.Commands);
		EXPECT_EQ(TopId(), NameHash("P_Pause")) << "back to the pause";
	}
}

TEST_F(CheatPageTest, TheLastRowEmptiesTheStackAndEndsTheMissionLast)
{
	Open();
	EXPECT_EQ(Value(7), "Off");
	// Up wraps from row 0 to row 7, and Left turns that switch on.
	Keys("ul");
	EXPECT_EQ(Cheat->SelectedRow, 7) << "up from the first row wraps";
	EXPECT_EQ(Value(7), "On");
	Keys("x");
	EXPECT_EQ(TopName(), "none");
	ASSERT_FALSE(CheatCommandsHeard.empty());
	EXPECT_EQ(CheatCommandsHeard.back(), "DisplayMissionFinished true");
	// The six commands sent when the other switches are off, then the one that ends the mission.
	EXPECT_EQ(CheatCommandsHeard.size(), 7u);
}

TEST_F(CheatPageTest, CircleDropsTheEditsAndTheTextsShowTheSwitches)
{
	Open();
	EXPECT_EQ(ShownText(PageInstance(Cheat->Page, 0x228381AE)), "Through walls");
	Keys("ddddr");
	EXPECT_EQ(Value(4), "On");
	Keys("o");
	EXPECT_EQ(TopId(), NameHash("P_Pause"));
	EXPECT_TRUE(CheatCommandsHeard.empty());
	// A new opening shows the confirmed switches. Row 4 was turned on but never confirmed with
	// Cross, so it reads Off again and the selection is back on the first row.
	Open();
	EXPECT_EQ(Value(4), "Off");
	EXPECT_EQ(Cheat->SelectedRow, 0);
}
