// The controller options on the sample's "P_Controls": the type wrapped
// over A and B, the two bytes toggled, the rows wrapped, the defaults, the
// legend of each type, and what Cross applies to the record and the local
// player controller.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "tests/frontend/pages/OptionsPageKeys.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/ControlsPage.h"
#include "core/object/Object.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PlayerInput.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/element/Element.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Instance.h"

#include <cstring>
#include <string>

namespace
{
	class ControlsOptionsTest : public StoryPagesTest
	{
	protected:
		FControlsPage* Controls = nullptr;

		void Open(INT Type, BYTE bInvert, BYTE bAimHelp)
		{
			Manager->Options.ControllerType = Type;
			Manager->Options.bInvertAim = bInvert;
			Manager->Options.bAimingHelp = bAimHelp;
			Controls = dynamic_cast<FControlsPage*>(Manager->OpenPage("P_Controls", false, false));
			ASSERT_NE(Controls, nullptr);
			Run(30);
		}
		void Keys(const char* Keys) { PressOptionsKeys(*Manager, Keys); }
		std::string Shown(const char* Name) { return ShownText(PageInstance(TopPage(), Name)); }
		std::string Shown(DWORD Id) { return ShownText(PageInstance(TopPage(), Id)); }
		DWORD Colour(DWORD Id)
		{
			OrvelElement* Element = GetInstanceElement(PageInstance(TopPage(), Id));
			return Element && Element->Visual ? Element->Visual->Colour : 0;
		}
	};
}

TEST_F(ControlsOptionsTest, TheKeysChangeTheRowsAndCrossKeepsThem)
{
	const struct
	{
		INT Type;
		BYTE Invert, AimHelp;
		const char* Keys;
		INT ShownType, Row;
		BYTE ShownInvert, ShownAimHelp;
		INT RecordType;
		BYTE RecordInvert, RecordAimHelp;
		INT Changed;
	} Cases[] = {
		{1, 0, 1, "R", 0, 0, 0, 1, 1, 0, 1, 0},
		{0, 0, 1, "L", 1, 0, 0, 1, 0, 0, 1, 0},
		{3, 0, 1, "R", 0, 0, 0, 1, 3, 0, 1, 0},
		{0, 0, 1, "U", 0, 2, 0, 1, 0, 0, 1, 0},
		{0, 0, 1, "UD", 0, 0, 0, 1, 0, 0, 1, 0},
		// Up and Down do nothing while an arrow is held.
		{0, 0, 1, "lUD", 0, 0, 0, 1, 0, 0, 1, 0},
		// The bytes: 1 becomes 0, anything else 1.
		{0, 0, 1, "DL", 0, 1, 1, 1, 0, 0, 1, 0},
		{0, 7, 1, "DR", 0, 1, 1, 1, 0, 7, 1, 0},
		{0, 0, 1, "DDL", 0, 2, 0, 0, 0, 0, 1, 0},
		// Square, then Circle: nothing reaches the record.
		{1, 1, 0, "SO", 0, 0, 0, 1, 1, 1, 0, 0},
		{1, 1, 0, "X", 1, 0, 1, 0, 1, 1, 0, 0},
		{0, 0, 1, "RDLX", 1, 1, 1, 1, 1, 1, 1, 2},
		{1, 1, 0, "SX", 0, 0, 0, 1, 0, 0, 1, 2},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Keys);
		SCOPED_TRACE(Case.Type);
		Manager->OptionsChanged = 0;
		Open(Case.Type, Case.Invert, Case.AimHelp);
		Keys(Case.Keys);
		EXPECT_EQ(Controls->ControlType, Case.ShownType);
		EXPECT_EQ(Controls->Row, Case.Row);
		EXPECT_EQ(Controls->bInvert, Case.ShownInvert);
		EXPECT_EQ(Controls->bAimHelp, Case.ShownAimHelp);
		EXPECT_EQ(Manager->Options.ControllerType, Case.RecordType);
		EXPECT_EQ(Manager->Options.bInvertAim, Case.RecordInvert);
		EXPECT_EQ(Manager->Options.bAimingHelp, Case.RecordAimHelp);
		EXPECT_EQ(Manager->OptionsChanged, Case.Changed);
		ReleaseHeldLeft(*Manager);
	}
}

// Types A and B fill the legend in their colours, joined keys without a
// separator and the empty lines cleared; a record's type D shows "D" and
// leaves the lines as they were.
TEST_F(ControlsOptionsTest, TheLegendOfEachTypeAndAnUnknownTypeKeepingIt)
{
	const char* Texts[][2] = {{"TYPE_A", "A"}, {"TYPE_B", "B"}, {"TYPE_D", "D"}, {"STRAFE_TOGGLE", "Strafe"},
		{"FREE_LOOK", "Look"}, {"HOLD", " (hold)"}, {"CANCEL_COMMAND", "Cancel"}, {"TACTICAL_VIEW", "Map"}};
	for (const auto& T : Texts)
		SetMenuText("MenuOptionsController", T[0], T[1]);
	SetMenuText("Menu", "ON", "On");
	SetMenuText("Menu", "YES", "Yes");
	Open(0, 1, 1);
	EXPECT_EQ(Shown("Element2"), "A");
	EXPECT_EQ(Shown("Element1"), "Yes");
	EXPECT_EQ(Shown("Element"), "On");
	EXPECT_EQ(Shown(0x38A6CE39u), "Strafe (hold)");
	EXPECT_EQ(Shown(0x4FA1FEAFu), "Cancel");
	EXPECT_EQ(Shown(0xD6A8AF15u), "");
	EXPECT_EQ(Colour(0x5B9E6593u), CONTROLS_LEGEND_COLOUR_A);
	Keys("R");
	EXPECT_EQ(Shown("Element2"), "B");
	EXPECT_EQ(Shown(0x38A6CE39u), "Look (hold)");
	EXPECT_EQ(Shown(0xD6A8AF15u), "Cancel");
	EXPECT_EQ(Shown(0x2BF4911Cu), "");
	EXPECT_EQ(Colour(0x5B9E6593u), CONTROLS_LEGEND_COLOUR_B);
	Keys("O");
	Open(3, 0, 1);
	EXPECT_EQ(Shown("Element2"), "D");
	EXPECT_EQ(Shown(0x38A6CE39u), "Look (hold)") << "the lines kept";
	EXPECT_EQ(Colour(0x5B9E6593u), CONTROLS_LEGEND_COLOUR_B);
}

// Cross sets the player's inverted look from the page (its input's flag)
// as well as the record.
TEST_F(ControlsOptionsTest, CrossSetsThePlayersInvertedLook)
{
	UPlayerInput* Input = (UPlayerInput*)UObject::ConstructObject(UPlayerInput::GetClassObject(), UObject::GetTransientPackage(), FName("OptionsInput", FNAME_Add));
	Player->PlayerInput = Input;
	Open(0, 0, 1);
	Keys("DRX");
	EXPECT_NE(Input->InputFlags & UPlayerInput::bInvertLookUp, 0u);
	Open(0, 1, 1);
	Keys("DLX");
	EXPECT_EQ(Input->InputFlags & UPlayerInput::bInvertLookUp, 0u);
	Player->PlayerInput = nullptr;
}
