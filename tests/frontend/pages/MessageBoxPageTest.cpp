// The message box on the sample's "Dialog" page, opened by a page with
// ShowMessage as every screen opens it: its two forms, its texts, the
// keys it hands to its owner and the cue it plays.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "frontend/pages/MessageBoxPage.h"
#include "ui/base/Listener.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"
#include "ui/element/AreaElement.h"
#include "ui/text/Text.h"
#include "ui/timeline/Instance.h"

namespace
{
	// The owner: what the box hands it.
	class FBoxOwnerPage : public FMenuPage
	{
	public:
		std::vector<DWORD> Presses, Releases;
		FMenuPage* Closed = nullptr;
		DWORD ClosedResult = 0;
		INT OnDialogInstanceKey(OrvelInteractiveInstance*, const OrvelEvent* Key) override
		{
			// The code is copied out, so nothing here depends on how long the event lives.
			Presses.push_back(Key->Code);
			return 0;
		}
		INT OnDialogKey(OrvelInteractiveInstance*, const OrvelEvent* Key) override
		{
			Releases.push_back(Key->Code);
			return 0;
		}
		void OnChildClosed(FMenuPage* Child, DWORD ChildResult) override
		{
			Closed = Child;
			ClosedResult = ChildResult;
		}
	};

	class MessageBoxPageTest : public SamplePagesTest
	{
	protected:
		FBoxOwnerPage* Owner = nullptr;
		FMessageBoxPage* Box = nullptr;

		void SetUp() override
		{
			SamplePagesTest::SetUp();
			Owner = new FBoxOwnerPage();
			// The fixture's own reference, given back by the Release in TearDown; the tests read
			// Owner after the box has closed.
			Owner->AddRef();
			Owner->Attach(Manager->FindPage(NameHash("P_MainMenu")), false);
		}
		void TearDown() override
		{
			Manager->UnloadDocument(0);
			// Cleared before the reference is dropped, so the owner does not go away still
			// pointing at a page. The base's TearDown comes last because the steps before it still
			// use Manager.
			Owner->Page = nullptr;
			Owner->Release();
			SamplePagesTest::TearDown();
		}
		// Opens the box and lets its opening play out.
		void Open(const char* Title, const char* Message, INT OneButton)
		{
			Box = dynamic_cast<FMessageBoxPage*>(Owner->ShowMessage(Title, Message, OneButton));
			ASSERT_NE(Box, nullptr);
			Run(20);
			TakeCalls("");
		}
		OrvelInstance* BoxInstance(const char* Name) { return PageInstance(Box->Page, Name); }
		std::u16string OwnText(const char* Name)
		{
			// Reads the string held by the text element itself, where ShownText is used for the
			// buttons' words. The cast is unchecked, so Name must be a text element. The result is
			// a copy and does not follow later changes.
			return static_cast<OrvelTextBase*>(BoxInstance(Name)->Element)->OwnString.c_str();
		}
		// Counts the cues since they were last taken, as taking removes them: a release's cue and
		// then Validate's read as 1 and 1, not 1 and 2.
		size_t Cues() { return TakeCalls("PlayHeardSound").size(); }
	};
}

TEST_F(MessageBoxPageTest, TheTwoFormsShowTheirButtonsAndWords)
{
	Open("Warning", "First line|second line", 0);
	EXPECT_EQ(Box->Parent, Owner);
	EXPECT_EQ(TopPage(), Box->Page);
	EXPECT_EQ(OwnText("Title"), u"Warning");
	EXPECT_EQ(OwnText("Content"), u"First line\nsecond line") << "'|' is a line break";
	EXPECT_TRUE(BoxInstance("POP_NO")->IsVisible());
	EXPECT_TRUE(PageInstance(Box->Page, MESSAGE_BOX_SECOND_FRAME_ID)->IsVisible());
	EXPECT_EQ(ShownText(BoxInstance("POP_YES")), "Yes");
	EXPECT_EQ(ShownText(BoxInstance("POP_NO")), "No");

	// The one-button form; null texts keep what the box shows.
	Box->Setup(nullptr, nullptr, 1);
	EXPECT_EQ(OwnText("Title"), u"Warning");
	EXPECT_EQ(OwnText("Content"), u"First line\nsecond line");
	EXPECT_FALSE(BoxInstance("POP_NO")->IsVisible());
	EXPECT_FALSE(PageInstance(Box->Page, MESSAGE_BOX_SECOND_FRAME_ID)->IsVisible());
	EXPECT_EQ(ShownText(BoxInstance("POP_YES")), "OK");
	// Each text is judged alone: the null title stays while the message beside it is replaced.
	Box->BindTexts(nullptr, "Changed");
	EXPECT_EQ(OwnText("Title"), u"Warning");
	EXPECT_EQ(OwnText("Content"), u"Changed");
}

TEST_F(MessageBoxPageTest, KeysGoToTheOwnerAndOnlyTheConfirmingReleasesPlayTheCue)
{
	struct
	{
		// Cross plays the cue in both forms, Circle only where there is a second button to answer
		// with, Square and Start in neither of the rows they have.
		INT OneButton;
		const OrvelEvent* Key;
		size_t Cues;
	} Rows[] = {
		{0, &MenuKeyCross, 1},
		{0, &MenuKeyCircle, 1},
		{0, &MenuKeySquare, 0},
		{1, &MenuKeyCross, 1},
		{1, &MenuKeyCircle, 0},
		{1, &MenuKeyStart, 0},
	};
	for (const auto& Row : Rows)
	{
		// Each row needs a new box, because the Validate at its end closes the one before.
		Open("T", "M", Row.OneButton);
		Owner->Presses.clear();
		Owner->Releases.clear();
		// Press and release are sent apart so that the cue can be pinned to the release. The press
		// reaches the owner through OnDialogInstanceKey, the release through OnDialogKey.
		Manager->HandleInput(Row.Key, true, 0.f);
		EXPECT_EQ(Cues(), 0u) << "a press plays nothing";
		Manager->HandleInput(Row.Key, false, 0.f);
		EXPECT_EQ(Cues(), Row.Cues) << "key " << Row.Key->Code << ", one button " << Row.OneButton;
		// The whole list is compared, so a key handed over twice fails just as a lost one does.
		EXPECT_EQ(Owner->Presses, std::vector<DWORD>({Row.Key->Code}));
		EXPECT_EQ(Owner->Releases, std::vector<DWORD>({Row.Key->Code}));
		EXPECT_EQ(TopPage(), Box->Page) << "the box stays until its owner closes it";
		// The 7 only has to reach the owner unchanged, as ClosedResult. Validate does the closing:
		// it plays the cue, tells the parent, drops the link to it and takes the page off the top.
		Box->Validate(7);
		EXPECT_EQ(Cues(), 1u) << "the \"Validate\" cue";
		EXPECT_EQ(Owner->Closed, Box);
		EXPECT_EQ(Owner->ClosedResult, 7u);
		EXPECT_EQ(Box->Parent, nullptr) << "the box forgets its owner";
		EXPECT_NE(TopPage(), Box->Page);
	}
}

TEST_F(MessageBoxPageTest, ActivatingAButtonClosesNothing)
{
	Open("T", "M", 0);
	OrvelInstance* Yes = BoxInstance("POP_YES");
	ASSERT_NE(Yes->AsInteractive(), nullptr);
	// The 1 returned does not mean that the box closed; the owner, whose Closed starts as null,
	// must not have been told anything.
	EXPECT_EQ(Box->OnActivate(Yes->AsInteractive()), 1);
	EXPECT_EQ(TopPage(), Box->Page);
	EXPECT_EQ(Owner->Closed, nullptr);
}
