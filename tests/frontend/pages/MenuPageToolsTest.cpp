// The page base's tools on the sample's pages: the underline laid under an
// item's text, and the focus slide that follows a page's focus.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "frontend/pages/MenuFocusSlide.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/Element.h"
#include "ui/timeline/Instance.h"

#include <cstdlib>

namespace
{
	// A page object whose hook refuses one instance.
	class FSlideTestPage : public FMenuPage
	{
	public:
		// Null by default, so each instance the slide asks about is accepted until a test names
		// one. The pointer is only compared, never followed or released.
		OrvelInstance* Refused = nullptr;
		bool AcceptsFocusSlide(OrvelInstance* Instance) override { return Instance != Refused; }
	};
}

TEST_F(SamplePagesTest, TheUnderlineLiesUnderTheItemsTextCentredOrFromTheLeft)
{
	OrvelPage* Main = Manager->FindPage(NameHash("P_MainMenu"));
	ASSERT_NE(Main, nullptr);
	OrvelInstance* Item = PageInstance(Main, 0xA79CE948u); // "SINGLE PLAYER"
	OrvelInstance* Bar = PageInstance(Main, 0x87897C97u);
	ASSERT_TRUE(Item && Bar);
	OrvelBox Bounds;
	Item->Element->GetBounds(Bounds);
	// A reference into the bar's visual, so each later PlaceUnderline call shows through it
	// without reading the box again. The copy taken near the end has to be a value for the same
	// reason.
	const OrvelBox& Box = static_cast<OrvelBoxVisual*>(Bar->Element->Visual)->Box;

	FMenuPage::PlaceUnderline(Item, Bar, 1);
	const INT Width = Box.X1 - Box.X0;
	EXPECT_GT(Width, 20) << "the label's width in the menu font";
	EXPECT_LT(Width, Bounds.X1 - Bounds.X0) << "narrower than the button";
	EXPECT_EQ(Box.X0, Bounds.X0);
	EXPECT_EQ(Box.Y0, Bounds.Y1);
	EXPECT_EQ(Box.Y1, Bounds.Y1 + 2);

	FMenuPage::PlaceUnderline(Item, Bar, 0);
	EXPECT_EQ(Box.X1 - Box.X0, Width);
	// The sums are twice the two midpoints, so halving is avoided and a difference of 1 is half a
	// unit. An item from 0 to 101 with a label 40 wide gives a left edge of 30 and sums of 100 and
	// 101.
	EXPECT_LE(std::abs((Box.X0 + Box.X1) - (Bounds.X0 + Bounds.X1)), 1) << "centred on the item";
	EXPECT_EQ(ShownText(Item), "SINGLE PLAYER") << "the label's own string is back";

	// Nothing to lay: the bar keeps its box.
	const OrvelBox Before = Box;
	FMenuPage::PlaceUnderline(nullptr, Bar, 0);
	FMenuPage::PlaceUnderline(Item, nullptr, 0);
	EXPECT_EQ(Box, Before);
}

TEST_F(SamplePagesTest, TheFocusSlideHandsOverOnEachMoveUnlessTheOwnerHeldIt)
{
	OrvelPage* Box = Manager->FindPage(MENU_DIALOG_PAGE_ID);
	ASSERT_NE(Box, nullptr);
	OrvelInstance* Yes = PageInstance(Box, "POP_YES");
	OrvelInstance* No = PageInstance(Box, "POP_NO");
	OrvelInstance* Frame = PageInstance(Box, 0xBCE7140Du);
	OrvelInstance* Title = PageInstance(Box, "Title");
	ASSERT_TRUE(Yes && No && Frame && Title);
	FSlideTestPage Owner;
	Owner.Page = Box;
	FMenuFocusSlide Slide(&Owner);

	// Without both instances nothing happens.
	Box->SetFocus(Yes);
	// LastFocus has to stay null here although Yes is focused: the next update then still counts
	// as the first focus.
	Slide.Update(10);
	EXPECT_EQ(Slide.LastFocus, nullptr);

	Slide.Source = Frame;
	Slide.Target = Title;
	Frame->SetVisible(true);
	Title->SetVisible(false);
	Slide.Update(10);
	EXPECT_EQ(Slide.LastFocus, Yes);
	EXPECT_EQ(Slide.Progress, 0.f) << "the first focus has nowhere to come from";
	EXPECT_FALSE(Frame->IsVisible()) << "the source's value cleared";
	const OrvelPoint AtYes = Slide.Current;
	EXPECT_EQ(AtYes.Y, 164);

	// The update before cleared the source, so it is set again to give the hand-over a value to
	// move.
	Frame->SetVisible(true);
	Box->SetFocus(No);
	// A step of 0 takes no time off, which lets the starting value be read as exactly 1.
	Slide.Update(0);
	EXPECT_TRUE(Title->IsVisible()) << "the target takes the source's value";
	EXPECT_FALSE(Frame->IsVisible());
	EXPECT_EQ(Slide.Progress, 1.f);
	EXPECT_EQ(Slide.Previous, AtYes);
	EXPECT_EQ(Slide.Current.Y, 186);
	// 350 ms from 1 to 0, stopping there.
	Slide.Update(175);
	EXPECT_FLOAT_EQ(Slide.Progress, 0.5f);
	// 175 of 350 ms left 0.5; another 500 would take it to about -0.93 without the stop at 0.
	Slide.Update(500);
	EXPECT_EQ(Slide.Progress, 0.f);

	// A focus the owner refuses holds the next move: no hand-over.
	Owner.Refused = Yes;
	Box->SetFocus(Yes);
	// The refused move itself still starts a slide, with Progress at 1; what it sets is bHeld,
	// which acts on the move after it.
	Slide.Update(0);
	EXPECT_EQ(Slide.Progress, 1.f);
	EXPECT_EQ(Slide.bHeld, 1);
	// The two values are set the opposite way round, so a hand-over would be seen turning the
	// title visible.
	Title->SetVisible(false);
	Frame->SetVisible(true);
	Box->SetFocus(No);
	Slide.Update(0);
	// The step is 0 again, so the drop from 1 to 0 comes from the held move and not from time
	// passing. The hold is used up by that one move.
	EXPECT_EQ(Slide.Progress, 0.f);
	EXPECT_FALSE(Title->IsVisible());
	EXPECT_EQ(Slide.bHeld, 0);
	Owner.Page = nullptr;
}
