/*
 * Sends keys, focus changes, covers, updates and draws to pages and compares the results with what
 * their listeners wrote to a string, so the order of the calls is checked too. A runtime scope is
 * made before any page, since the factory set that makes documents and pages goes away with it.
 * The key tests share a fixture of a document, a page and a screen that listens to both the page
 * and its controls. The later focus tests write state bits and links by hand and check how the
 * page reads them.
 */
#include "tests/ui/support/UiControls.h"
#include "ui/base/Listener.h"
#include "ui/element/ElementKind.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
	// A front-end screen as it registers itself: an instance listener on
	// every control of its page, and through an embedded page listener on
	// the page. The screen's own reference keeps the embedded one.
	class FPageScreen : public OrvelListener
	{
	public:
		class FPageSide : public FUiPageLog
		{
		public:
			explicit FPageSide(std::string& InLog) : FUiPageLog(InLog, "page") {}
		};

		// The reference taken here is not given back in this class. With it the page can take and
		// drop its own without bringing the count of PageSide to zero, and PageSide is a member
		// that cannot be deleted by itself.
		explicit FPageScreen(std::string& InLog) : Log(InLog),
												   PageSide(InLog) { PageSide.AddRef(); }
		INT OnKeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Event) override { return Note(Instance, "keydown", Event); }
		INT OnKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Event) override { return Note(Instance, "keyup", Event); }
		// Both key handlers end here, and Answer becomes the listener's reply to the control. The
		// separator is written every time, so an entry fits the expected text only behind an
		// earlier one.
		INT Note(OrvelInteractiveInstance* Instance, const char* What, const OrvelEvent* Event)
		{
			Log += ", control " + std::to_string(Instance->Id) + " " + What + " " + std::to_string(Event->Code);
			return Answer;
		}

		std::string& Log;
		FPageSide PageSide;
		INT Answer = 0;
	};

	// A page of two buttons (ids 1 and 2) and an image, owned by a document
	// that is not open, with a screen registered on it.
	struct FRoutedPage
	{
		// Has to stay ahead of the page and the screen: members are initialised in declaration
		// order, and both are built with a reference to this string.
		std::string Log;
		OrvelProject* Document = GetFactorySet()->CreateDocument();
		OrvelPage* Page = MakeUiPage(Log, 'P', {ORVEL_KIND_BUTTONINST, ORVEL_KIND_BUTTONINST, ORVEL_KIND_IMAGE});
		FPageScreen* Screen = new FPageScreen(Log);

		FRoutedPage()
		{
			Document->AddSymbol(Page);
			Screen->AddRef();
			Page->AddListener(&Screen->PageSide);
			Page->AddListenerToControls(Screen);
		}
		~FRoutedPage()
		{
			// The document goes first because its page still refers to PageSide, which lives
			// inside the screen. The fixture's own reference keeps the screen alive until the page
			// is gone.
			delete Document;
			Screen->Release();
		}
		// Index counts from 0 while the logged ids count from 1: Button(0) is the log's control 1.
		OrvelInteractiveInstance* Button(INT Index) const { return Page->GetInstance(Index)->AsInteractive(); }
	};

	OrvelEvent PageKeyEvent(DWORD Code)
	{
		OrvelEvent Event;
		Event.Code = Code;
		return Event;
	}
}

TEST(UiPageKeys, APageListenerHearsAKeyBeforeTheFocusedControl)
{
	FUiRuntimeScope Scope;
	FRoutedPage Routed;
	Routed.Page->SetFocus(Routed.Button(0));
	Routed.Log.clear();
	const OrvelEvent Down = PageKeyEvent(47);
	Routed.Screen->Answer = 1;
	EXPECT_EQ(Routed.Page->KeyDown(&Down), 1);
	EXPECT_EQ(Routed.Log, "page keydown 47, P keydown 47, control 1 keydown 47");

	// Square, which a button does not act on: its listeners' answer.
	Routed.Log.clear();
	// The answer changes from 1 to 0 between the two keys, so the page's results are seen to
	// follow the listener.
	Routed.Screen->Answer = 0;
	const OrvelEvent Square = PageKeyEvent(49);
	EXPECT_EQ(Routed.Page->KeyUp(&Square), 0);
	EXPECT_EQ(Routed.Log, "page keyup 49, P keyup 49, control 1 keyup 49");
	EXPECT_EQ(Routed.Page->GetFocus(), Routed.Button(0));
}

TEST(UiPageKeys, ADisabledFocusGetsNoKeyDownAndTheFocusFollowsTheFocusedBits)
{
	FUiRuntimeScope Scope;
	FRoutedPage Routed;
	// The second button has the page's focus but is disabled; the first has
	// its focused bit (a focus move changes only the bits).
	Routed.Page->SetFocus(Routed.Button(1));
	Routed.Button(1)->StateFlags &= ~OrvelInteractiveInstance::STATE_ENABLED;
	Routed.Button(0)->StateFlags |= OrvelInteractiveInstance::STATE_FOCUSED;
	Routed.Log.clear();
	const OrvelEvent Down = PageKeyEvent(40);
	EXPECT_EQ(Routed.Page->KeyDown(&Down), 0);
	// No control entry at all: the disabled second button is passed over, and the first button, to
	// which the focus moves, does not get this key either.
	EXPECT_EQ(Routed.Log, "page keydown 40, P keydown 40");
	EXPECT_EQ(Routed.Page->GetFocus(), Routed.Button(0));

	// Key up has no such test: the disabled focus gets it.
	Routed.Page->Focus = Routed.Button(1);
	// Takes away the bit that drew the focus to the first button during the key down.
	Routed.Button(0)->StateFlags &= ~OrvelInteractiveInstance::STATE_FOCUSED;
	Routed.Log.clear();
	Routed.Page->KeyUp(&Down);
	EXPECT_EQ(Routed.Log, "page keyup 40, P keyup 40, control 2 keyup 40");
	EXPECT_EQ(Routed.Page->GetFocus(), Routed.Button(1));
}

TEST(UiPageKeys, WithoutAFocusTheListenersStillHearTheKey)
{
	FUiRuntimeScope Scope;
	FRoutedPage Routed;
	const OrvelEvent Down = PageKeyEvent(38);
	EXPECT_EQ(Routed.Page->KeyDown(&Down), 0);
	EXPECT_EQ(Routed.Log, "page keydown 38, P keydown 38");
}

TEST(UiPageKeys, ControlListenersAreAddedAndRemovedWithTheirReferences)
{
	FUiRuntimeScope Scope;
	FRoutedPage Routed;
	// The test's, and one on each of the two buttons (the image is no
	// control).
	EXPECT_EQ(Routed.Screen->RefCount, 3u);
	EXPECT_EQ(Routed.Button(0)->Listeners.size(), 1u);
	Routed.Page->RemoveListenersFromControls();
	// 3 - 2 = 1: what is left is the fixture's own reference, which its destructor releases.
	EXPECT_EQ(Routed.Screen->RefCount, 1u);
	EXPECT_TRUE(Routed.Button(0)->Listeners.empty());
	EXPECT_TRUE(Routed.Button(1)->Listeners.empty());
}

TEST(UiPage, ACoverByAPageWithoutVisibleControlsKeepsTheFocus)
{
	FUiRuntimeScope Scope;
	FRoutedPage Routed;
	std::string Log;
	OrvelPage* Plain = MakeUiPage(Log, 'Q', {ORVEL_KIND_IMAGE, ORVEL_KIND_BUTTONINST});
	OrvelPage* WithButton = MakeUiPage(Log, 'R', {ORVEL_KIND_BUTTONINST});
	Routed.Document->AddSymbol(Plain);
	Routed.Document->AddSymbol(WithButton);
	// A message box whose only button is hidden.
	Plain->GetInstance(1)->SetVisible(false);
	OrvelInteractiveInstance* Focused = Routed.Button(0);
	Routed.Page->SetFocus(Focused);
	Routed.Page->Pressed = Focused;

	Routed.Page->Cover(Plain);
	EXPECT_TRUE(Focused->IsFocused());
	EXPECT_EQ(Routed.Page->Pressed, Focused);

	// One visible button is enough to take the focused bit away and drop the pressed control. The
	// page still remembers which control had the focus, and Uncover gives the bit back to that
	// one.
	Routed.Page->Cover(WithButton);
	EXPECT_FALSE(Focused->IsFocused());
	EXPECT_EQ(Routed.Page->GetFocus(), Focused);
	EXPECT_EQ(Routed.Page->Pressed, nullptr);

	Routed.Page->Uncover(WithButton);
	EXPECT_TRUE(Focused->IsFocused());
}

TEST(UiPage, GetTopListenerHandsOutTheLastListenerWithAReference)
{
	FUiRuntimeScope Scope;
	std::string Log;
	OrvelProject* Document = GetFactorySet()->CreateDocument();
	OrvelPage* Empty = static_cast<OrvelPage*>(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_PAGE));
	OrvelPage* Page = MakeUiPage(Log, 'P');
	Document->AddSymbol(Empty);
	Document->AddSymbol(Page);
	FUiPageLog* Last = new FUiPageLog(Log, "last");
	Page->AddListener(Last);

	// Starts out non-null, so the null for a page without listeners is seen to be written.
	OrvelPageListener* Out = Last;
	Empty->GetTopListener(&Out);
	EXPECT_EQ(Out, nullptr);

	// What the out argument held is overwritten without a release.
	Out = Last;
	Page->GetTopListener(&Out);
	EXPECT_EQ(Out, Last);
	// One reference is the page's, the other was added for the caller, who has to release it or
	// the listener would outlive the document.
	EXPECT_EQ(Last->RefCount, 2u);
	Out->Release();
	delete Document;
}

TEST(UiPage, UpdateAndDrawReachTheTimelineTheCursorAndTheListeners)
{
	FUiRuntimeScope Scope;
	std::string Log;
	OrvelProject* Document = GetFactorySet()->CreateDocument();
	OrvelPage* Page = MakeUiPage(Log, 'P', {ORVEL_KIND_RECTSHAPE});
	OrvelSymbol* Cursor = GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_CURSOR);
	FUiTestElement* Arrow = new FUiTestElement(ORVEL_KIND_RECTSHAPE);
	Cursor->AddInstance(new OrvelInstance(Arrow));
	Page->CursorSymbols.push_back(Cursor);
	Document->AddSymbol(Page);
	Document->AddSymbol(Cursor);
	OrvelPageStack& Stack = Scope.Stack();
	Stack.PushPage(Page, true, 0);
	Stack.CursorX = 30;
	Stack.CursorY = 40;
	Log.clear();

	Stack.Update(50);
	EXPECT_EQ(Page->Time, 50u);
	EXPECT_EQ(Cursor->Time, 50u);
	Stack.Draw();
	EXPECT_EQ(Log, "P update, P predraw, P postdraw");
	EXPECT_EQ(Arrow->Draws, 1);
	FUiCountingRenderer& Renderer = Scope.Renderer();
	ASSERT_FALSE(Renderer.Translations.empty());
	// The cursor symbol is drawn moved to the stack's cursor position, x 30 and y 40.
	EXPECT_EQ(Renderer.Translations[0], std::make_pair(30.0f, 40.0f));
	EXPECT_EQ(Renderer.Pushes, Renderer.Pops);
	delete Document;
}

namespace
{
	// A page of three buttons, each heard by a control log.
	struct FFocusPage : FUiControlPage
	{
		FFocusPage() : FUiControlPage({ORVEL_KIND_BUTTONINST, ORVEL_KIND_BUTTONINST, ORVEL_KIND_BUTTONINST}) {}
		// Replaces the whole flag byte, so no bit left from making the page gets into a case.
		void Flags(DWORD Id, BYTE Flags) const { Control(Id)->StateFlags = Flags; }
	};

	constexpr BYTE Enabled = OrvelInteractiveInstance::STATE_ENABLED;
	constexpr BYTE DefaultFocus = OrvelInteractiveInstance::STATE_DEFAULT_FOCUS;
	constexpr BYTE Focused = OrvelInteractiveInstance::STATE_FOCUSED;
}

TEST(UiPageFocus, ResetFocusChoosesTheFirstFocus)
{
	// Flags[0] to Flags[2] belong to controls 1 to 3, and "-" means no focus. In the fourth case 1
	// and 3 carry the focused bit and lose it first, in page order. None is a default focus, so
	// the first enabled control, 2, gets the focus.
	const struct
	{
		const char* Name;
		BYTE Flags[3];
		const char* Focus;
		const char* Log;
	} Cases[] = {
		{"the enabled default focus, the others' focus killed first", {Enabled | Focused, Enabled, Enabled | DefaultFocus}, "3", "1 killfocus, 3 setfocus"},
		{"a disabled default focus is passed over", {Enabled, DefaultFocus, Enabled}, "1", "1 setfocus"},
		{"without a default focus the first enabled one", {0, Enabled, Enabled}, "2", "2 setfocus"},
		{"a disabled instance with its focused bit loses it", {Focused, Enabled, Enabled | Focused}, "2", "1 killfocus, 3 killfocus, 2 setfocus"},
		{"no enabled instance: no focus, nothing told", {Focused, DefaultFocus, 0}, "-", ""},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FUiRuntimeScope Scope;
		FFocusPage Page;
		// Gives ResetFocus a focus to start from: the "-" of the last case shows that it is
		// cleared, although control 1 hears no killfocus.
		Page.Page->Focus = Page.Control(1);
		for (DWORD Id = 1; Id <= 3; Id++)
			Page.Flags(Id, Case.Flags[Id - 1]);
		Page.Page->ResetFocus();
		EXPECT_EQ(Page.FocusName(), Case.Focus);
		EXPECT_EQ(Page.Log, Case.Log);
	}
}

TEST(UiPageFocus, LinkNeighboursResolvesIdsAmongThePagesInstances)
{
	FUiRuntimeScope Scope;
	FFocusPage Page;
	OrvelInteractiveInstance* First = Page.Control(1);
	First->NeighbourIds[ORVEL_DIRECTION_DOWN] = 2;
	First->NeighbourIds[ORVEL_DIRECTION_UP] = 99;
	// Links that already point somewhere show the difference: an unknown id overwrites its link
	// with null, while an id of 0 keeps what was there.
	First->Neighbours[ORVEL_DIRECTION_UP] = Page.Control(3);
	First->Neighbours[ORVEL_DIRECTION_LEFT] = Page.Control(3);
	Page.Page->LinkNeighbours();
	EXPECT_EQ(First->Neighbours[ORVEL_DIRECTION_DOWN], Page.Control(2));
	EXPECT_EQ(First->Neighbours[ORVEL_DIRECTION_UP], nullptr) << "an id the page lacks";
	EXPECT_EQ(First->Neighbours[ORVEL_DIRECTION_LEFT], Page.Control(3)) << "an id of 0 leaves the link alone";
}
