/*
 * Checks what actions do to timelines and to the page stack when they run: directly, from a
 * keyframe the time passes, or from a control's handler that keeps a list of actions per event.
 * The helpers build symbols and actions through the factory set and set targets by pointer, while
 * the linked-document test names them by path and id. Each test works inside an FUiRuntimeScope,
 * whose stack the PushPage and PopPage checks read. Tests that push pages reset that stack with
 * Init while the pages still exist.
 */
#include "tests/support/CountingAllocator.h"
#include "tests/ui/support/UiControls.h"
#include "tests/ui/support/UiDocuments.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/action/Actions.h"
#include "ui/base/Nesting.h"
#include "ui/element/ElementKind.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	// An area symbol of the document whose one instance has keyframes at
	// frames 0 and 1 (frame length 100), made as the reader makes them.
	OrvelSymbol* MakeTimeline(OrvelProject& Document, DWORD Id)
	{
		OrvelSymbol* Symbol = GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_AREA);
		Symbol->Id = Id;
		OrvelInstance* Instance = GetFactorySet()->CreateInstance(ORVEL_KIND_PLACEHOLDER);
		// At a frame length of 100 the keyframes lie at times 0 and 100, so an Update(150) from
		// the start passes the second one and ends at 150.
		for (INT Frame : {0, 1})
		{
			OrvelKeyframe* Keyframe = GetFactorySet()->CreateKeyframe(ORVEL_KIND_PLACEHOLDER);
			Keyframe->SetFrame(Frame);
			Instance->AddKeyframe(Keyframe);
		}
		Symbol->AddInstance(Instance);
		// The document holds the symbol from here on; callers use the returned pointer but do not
		// delete it.
		Document.AddSymbol(Symbol);
		return Symbol;
	}

	// Needs a symbol with an instance at 0. Index is the place in that instance's list, which for
	// MakeTimeline equals the frame number.
	OrvelKeyframe* KeyframeOf(OrvelSymbol* Symbol, INT Index) { return Symbol->GetInstance(0)->GetKeyframe(Index); }

	// The cast is unchecked, so T must be the class the factory set makes for Kind. The caller
	// owns the result: it either deletes it or hands it on with AddAction.
	template<class T> T* MakeAction(INT Kind) { return static_cast<T*>(GetFactorySet()->CreateAction(Kind)); }

	// Frame counts frames, not time: 2 at a frame length of 100 means time 200.
	OrvelGotoFrameAction* GotoFrame(OrvelSymbol* Target, INT Frame)
	{
		OrvelGotoFrameAction* Action = MakeAction<OrvelGotoFrameAction>(ORVEL_ACTION_GOTOFRAME);
		Action->Target.Symbol = Target;
		Action->Frame = Frame;
		return Action;
	}

	OrvelPushPageAction* PushPage(OrvelSymbol* Target, bool Exclusive = false)
	{
		OrvelPushPageAction* Action = MakeAction<OrvelPushPageAction>(ORVEL_ACTION_PUSHPAGE);
		Action->Target.Symbol = Target;
		Action->Exclusive = Exclusive ? 1 : 0;
		return Action;
	}

	// T needs a Target with a Symbol, which is all that the Stop and Continue cases have to set.
	template<class T> T* Targeting(INT Kind, OrvelSymbol* Target)
	{
		T* Action = MakeAction<T>(Kind);
		Action->Target.Symbol = Target;
		return Action;
	}

	// A handler of the factory set on a control, as the reader adds it.
	OrvelActionEventHandler* AddHandler(OrvelInteractiveInstance* Control)
	{
		OrvelActionEventHandler* Handler = GetFactorySet()->CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
		Control->AddListener(Handler);
		return Handler;
	}

	// Joins both halves into one string, such as "150 stopped", so a single comparison shows a
	// wrong time and a wrong play state together.
	std::string TimeAndPlaying(const OrvelSymbol* Symbol) { return std::to_string(Symbol->Time) + (Symbol->IsPlaying() ? " playing" : " stopped"); }
}

// Each case answers what it saw.
TEST(UiActions, EachKindActsOnItsTarget)
{
	// A case sums up its outcome in one string, counts, focus and event order included, so a new
	// row needs no checks of its own.
	const struct
	{
		const char* Name;
		std::function<std::string(FUiRuntimeScope&)> Run;
		const char* Expected;
	} Cases[] = {
		{"GotoFrame 3 at a frame length of 100 sets 300", [](FUiRuntimeScope&) {
			 // No controls are needed here; the page only lends its document to hold the timeline.
			 FUiControlPage Page({});
			 OrvelSymbol* Symbol = MakeTimeline(*Page.Document, 7);
			 OrvelGotoFrameAction* Action = GotoFrame(Symbol, 3);
			 Action->Execute();
			 delete Action;
			 return TimeAndPlaying(Symbol);
		 },
			"300 playing"},
		{"an action whose target resolves to no symbol does nothing", [](FUiRuntimeScope& Scope) {
			 std::string Seen;
			 // Runs the kinds 0 to 3, the digits of the expected string, with the target left as
			 // the factory made it. Both ways of running must cope with that, the second with a
			 // null keyframe too, and the stack count of 0 shows that PushPage pushed nothing.
			 for (INT Kind = ORVEL_ACTION_GOTOFRAME; Kind <= ORVEL_ACTION_PUSHPAGE; Kind++)
			 {
				 OrvelAction* Action = GetFactorySet()->CreateAction(Kind);
				 Seen += std::to_string(Action->GetKind());
				 Action->Execute();
				 Action->ExecuteAtKeyframe(nullptr, 100);
				 delete Action;
			 }
			 return Seen + " pages " + std::to_string(Scope.Stack().GetEntryCount());
		 },
			"0123 pages 0"},
		{"a Stop on a keyframe of the symbol it stops halts on the keyframe", [](FUiRuntimeScope&) {
			 FUiControlPage Page({});
			 OrvelSymbol* Symbol = MakeTimeline(*Page.Document, 7);
			 KeyframeOf(Symbol, 1)->AddAction(Targeting<OrvelStopAction>(ORVEL_ACTION_STOP, Symbol));
			 Symbol->SetTime(0, true);
			 // Without the Stop this would end at 150. The keyframe at 100 stops its own symbol,
			 // so the time must be that of the keyframe and the rest of the step is dropped.
			 Symbol->Update(150);
			 return TimeAndPlaying(Symbol);
		 },
			"100 stopped"},
		{"a Stop on another symbol's keyframe stops it where it is", [](FUiRuntimeScope&) {
			 FUiControlPage Page({});
			 OrvelSymbol* Symbol = MakeTimeline(*Page.Document, 7);
			 OrvelSymbol* Other = MakeTimeline(*Page.Document, 8);
			 // No keyframe lies at 250, so a Stop that moved its target to a keyframe, or to the
			 // 100 of the firing one, would show.
			 Other->Time = 250;
			 KeyframeOf(Symbol, 1)->AddAction(Targeting<OrvelStopAction>(ORVEL_ACTION_STOP, Other));
			 Symbol->Update(150);
			 return TimeAndPlaying(Symbol) + ", " + TimeAndPlaying(Other);
		 },
			"150 playing, 250 stopped"},
		{"a Stop from an event freezes its target", [](FUiRuntimeScope&) {
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST});
			 OrvelSymbol* Symbol = MakeTimeline(*Page.Document, 7);
			 // 150 lies between two frames: the Stop must not pull the time back to 100, and the
			 // later Update(100) would give 250 if the symbol still played.
			 Symbol->Update(150);
			 AddHandler(Page.Control(1))->AddAction(Targeting<OrvelStopAction>(ORVEL_ACTION_STOP, Symbol), ORVEL_EVENT_ACTIVATE);
			 Page.Focus(1);
			 Page.Press(47);
			 Symbol->Update(100);
			 return TimeAndPlaying(Symbol);
		 },
			"150 stopped"},
		{"a Continue lets it play on", [](FUiRuntimeScope&) {
			 FUiControlPage Page({});
			 OrvelSymbol* Symbol = MakeTimeline(*Page.Document, 7);
			 // The time is still 0 here, so the 40 seen at the end can only come from the Update
			 // after the Continue.
			 Symbol->SetPlaying(false);
			 OrvelAction* Action = Targeting<OrvelContinueAction>(ORVEL_ACTION_CONTINUE, Symbol);
			 Action->Execute();
			 delete Action;
			 Symbol->Update(40);
			 return TimeAndPlaying(Symbol);
		 },
			"40 playing"},
		{"a button's PushPage focuses the new page", [](FUiRuntimeScope& Scope) {
			 FUiControlPage Menu({ORVEL_KIND_BUTTONINST});
			 FUiControlPage Dialog({ORVEL_KIND_BUTTONINST, ORVEL_KIND_BUTTONINST});
			 // The default focus goes to the second button, so the expected "2" cannot come from
			 // simply taking the first control.
			 Dialog.Control(2)->StateFlags |= OrvelInteractiveInstance::STATE_DEFAULT_FOCUS;
			 Scope.Stack().PushPage(Menu.Page, true, 0);
			 AddHandler(Menu.Control(1))->AddAction(PushPage(Dialog.Page), ORVEL_EVENT_ACTIVATE);
			 Menu.Focus(1);
			 Menu.Press(47);
			 const std::string Seen = std::to_string(Scope.Stack().GetEntryCount()) + " top focus " + Dialog.FocusName() + " | " + Dialog.Log;
			 // The pages are locals of this case, so the stack has to let go of them before they
			 // are destroyed. Seen is built first because the reset changes the entry count.
			 Scope.Stack().Init(true, true);
			 return Seen;
		 },
			"2 top focus 2 | 2 setfocus"},
		{"PopPage pops one page, the topmost of its layer or below", [](FUiRuntimeScope& Scope) {
			 // Three pages go on layer 0 and one on layer 5. The action, used as the factory makes
			 // it, takes Third, the topmost of layer 0, and leaves Top above it alone, so three of
			 // four remain.
			 FUiControlPage First({}), Second({}), Third({}), Top({});
			 Scope.Stack().PushPage(First.Page, true, 0);
			 Scope.Stack().PushPage(Second.Page, false, 0);
			 Scope.Stack().PushPage(Third.Page, false, 0);
			 Scope.Stack().PushPage(Top.Page, false, 5);
			 OrvelPopPageAction* Pop = MakeAction<OrvelPopPageAction>(ORVEL_ACTION_POPPAGE);
			 Pop->Execute();
			 delete Pop;
			 // True when Third has left the stack, not when it is the one left over.
			 const bool ThirdLeft = !Scope.Stack().Holds(Third.Page);
			 const std::string Seen = std::to_string(Scope.Stack().GetEntryCount()) + (ThirdLeft ? " third popped" : " third kept");
			 Scope.Stack().Init(true, true);
			 return Seen;
		 },
			"3 third popped"},
		{"an instance whose handler has no Activate list still tells its other listeners", [](FUiRuntimeScope&) {
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST});
			 OrvelSymbol* Symbol = MakeTimeline(*Page.Document, 7);
			 // Added after the page's log, so heard before it.
			 AddHandler(Page.Control(1))->AddAction(GotoFrame(Symbol, 2), ORVEL_EVENT_KEYUP);
			 Page.Focus(1);
			 // A press is a key down and a key up, and the button activates after the key up. The
			 // handler has only a KeyUp list, which jumps the symbol to 2 * 100 = 200; finding no
			 // Activate list, it must not keep that event from the log.
			 Page.Press(47);
			 return std::to_string(Symbol->Time) + " | " + Page.Log;
		 },
			"200 | 1 keydown 47, 1 keyup 47, 1 activate"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Made anew for each case, so no page or reader setting carries over, and it outlives the
		// pages that Run makes.
		FUiRuntimeScope Scope;
		EXPECT_EQ(Case.Run(Scope), Case.Expected);
	}
}

TEST(UiActions, ActionsThatRunActionsEnd)
{
	FUiRuntimeScope Scope;
	FUiControlPage Page({});
	// Two keyframes whose GotoFrame actions jump to each other, each also
	// noting when it fires.
	OrvelSymbol* Symbol = MakeTimeline(*Page.Document, 7);
	std::vector<std::string> Fired;
	for (INT Index : {0, 1})
	{
		// The log action goes in before the jump, so a firing is noted before the time moves on to
		// the other keyframe.
		KeyframeOf(Symbol, Index)->AddAction(new FUiLogAction(Fired, Index ? "b" : "a"));
		KeyframeOf(Symbol, Index)->AddAction(GotoFrame(Symbol, 1 - Index));
	}
	// Starts the chain at keyframe 1: it logs "b@100" and jumps to frame 0, which jumps back,
	// until the nesting limit refuses a further jump.
	Symbol->SetTime(100, true);
	ASSERT_FALSE(Fired.empty());
	EXPECT_EQ(Fired.front(), "b@100");
	// The first entry comes from SetTime and each later one from a jump, so with a limit of N, N
	// nested jumps give N + 1 entries.
	EXPECT_GE(Fired.size(), (size_t)ORVEL_MAX_ACTION_NESTING);
	EXPECT_LE(Fired.size(), (size_t)ORVEL_MAX_ACTION_NESTING + 1) << "each jump nests one level deeper";
	// The bound is free again afterwards: a jump of its own runs the chain
	// anew.
	OrvelGotoFrameAction* Jump = GotoFrame(Symbol, 0);
	Fired.clear();
	Jump->Execute();
	delete Jump;
	ASSERT_FALSE(Fired.empty());
	EXPECT_EQ(Fired.front(), "a@0");
	// Had the first chain kept any nesting level, this one would end sooner and log fewer firings.
	EXPECT_GE(Fired.size(), (size_t)ORVEL_MAX_ACTION_NESTING);

	// A page whose keyframe at frame 1 pushes the page itself, pushed by an
	// action and then played past that keyframe.
	FUiControlPage Looping({ORVEL_KIND_BUTTONINST});
	// Frame 0 gets no action, so pushing the page does not yet run the push of itself; that waits
	// until the time passes 100.
	for (INT Frame : {0, 1})
	{
		OrvelKeyframe* Keyframe = GetFactorySet()->CreateKeyframe(ORVEL_KIND_BUTTONINST);
		Keyframe->SetFrame(Frame);
		if (Frame == 1)
			Keyframe->AddAction(PushPage(Looping.Page));
		Looping.Control(1)->AddKeyframe(Keyframe);
	}
	OrvelPushPageAction* Push = PushPage(Looping.Page);
	Push->Execute();
	delete Push;
	EXPECT_EQ(Looping.FocusName(), "1");
	Scope.Stack().Update(150);
	// The refused push must neither halt nor rewind the page, so it gets the whole step of 150.
	EXPECT_EQ(Looping.Page->Time, 150u);
	EXPECT_EQ(Scope.Stack().GetEntryCount(), 1) << "a page on the stack is not pushed again";
	Scope.Stack().Init(true, true);
}

// Actions as a document gives them: targets named by reference, linked at
// the end of the read, run by the keys the menu manager sends.
TEST(UiActions, ALinkedDocumentsHandlersRunTheActionsTheyName)
{
	FUiRuntimeScope Scope;
	// Another open document's timeline, which the menu's button also jumps.
	Scope.Reader.Fill = UiReadAs([](OrvelProject& Doc) { MakeTimeline(Doc, 0x40); });
	// Opened before the menu, so that the menu's reference to this path finds an open document
	// when it is linked.
	OrvelProject* Shared = Scope.Open("ORVEL/Shared.mgb");
	ASSERT_NE(Shared, nullptr);

	FUiRead Read;
	Scope.Reader.Fill = UiReadAs(
		[](OrvelProject& Doc) {
			// The menu (page 1): its button pushes the dialog (page 2) and
			// jumps the shared timeline to frame 1 on Activate. The dialog's
			// second button, its default focus, pops it on Escape.
			OrvelSymbol* Menu = AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1);
			OrvelSymbol* Dialog = AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 2);
			OrvelActionEventHandler* Opens = GetFactorySet()->CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
			// Names a page of the very document being read by its path and id, so a document can
			// refer to itself.
			Opens->AddAction(MakeUiAction(ORVEL_ACTION_PUSHPAGE, "ORVEL/Menu.mgb", 2), ORVEL_EVENT_ACTIVATE);
			OrvelAction* Jump = MakeUiAction(ORVEL_ACTION_GOTOFRAME, "ORVEL/Shared.mgb", 0x40);
			static_cast<OrvelGotoFrameAction*>(Jump)->Frame = 1;
			Opens->AddAction(Jump, ORVEL_EVENT_ACTIVATE);
			AddUiInstance(*Menu, ORVEL_KIND_BUTTONINST, 1)->AsInteractive()->AddListener(Opens);
			AddUiInstance(*Dialog, ORVEL_KIND_BUTTONINST, 1);
			OrvelInteractiveInstance* Close = AddUiInstance(*Dialog, ORVEL_KIND_BUTTONINST, 2)->AsInteractive();
			Close->StateFlags |= OrvelInteractiveInstance::STATE_DEFAULT_FOCUS;
			OrvelActionEventHandler* Closes = GetFactorySet()->CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
			Closes->AddAction(MakeUiAction(ORVEL_ACTION_POPPAGE), ORVEL_EVENT_ESCAPE);
			Close->AddListener(Closes);
		},
		&Read);
	OrvelProject* Document = Scope.Open("ORVEL/Menu.mgb");
	ASSERT_NE(Document, nullptr);
	EXPECT_EQ(Read.Failures, 0u);
	OrvelPage* Menu = static_cast<OrvelPage*>(Document->FindPage(1));
	OrvelPage* Dialog = static_cast<OrvelPage*>(Document->FindPage(2));
	// FindPage finds the area symbol by its id too; it is no page, so it is not cast to one.
	OrvelSymbol* Timeline = Shared->FindPage(0x40);

	// Sends the key to the page, which passes it to its focused control; the event is used for
	// both halves.
	const auto Press = [](OrvelPage* Page, DWORD Code) {
		OrvelEvent Event;
		Event.Code = Code;
		Page->KeyDown(&Event);
		Page->KeyUp(&Event);
	};
	Scope.Stack().PushPage(Menu, true, 0);
	// The menu was pushed straight onto the stack, so its button is given the focus here. The
	// dialog, pushed by an action, must have its focus without such a call.
	Menu->ResetFocus();
	Press(Menu, 47);
	EXPECT_EQ(Scope.Stack().GetEntryCount(), 2);
	EXPECT_EQ(Scope.Stack().GetTopPage(false, 0), Dialog);
	ASSERT_NE(Dialog->GetFocus(), nullptr);
	EXPECT_EQ(Dialog->GetFocus()->Id, 2u);
	EXPECT_EQ(Timeline->Time, Timeline->FrameLength);
	// This key reaches the dialog's focused button as Escape, whose list pops the dialog and
	// uncovers the menu.
	Press(Dialog, 48);
	EXPECT_EQ(Scope.Stack().GetEntryCount(), 1);
	EXPECT_EQ(Scope.Stack().GetTopPage(false, 0), Menu);
	Scope.Stack().Init(true, true);
}

TEST(UiActions, TheHandlerKeepsOneListPerEvent)
{
	FUiRuntimeScope Scope;
	// Made after the scope, so the scope's own blocks are not counted, and before the handler, so
	// that all of the handler's are.
	FCountingAllocator Count;
	OrvelActionEventHandler* Handler = GetFactorySet()->CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
	EXPECT_EQ(Handler->Count(ORVEL_EVENT_MOUSEUP), 0) << "never written";
	EXPECT_EQ(Handler->Get(0, ORVEL_EVENT_MOUSEUP), nullptr);
	// Taken after the reads above as the mark for the two Reserve calls that must allocate
	// nothing.
	const INT Empty = Count.Live;
	Handler->Reserve(0, ORVEL_EVENT_ACTIVATE);
	Handler->Reserve(-3, ORVEL_EVENT_ACTIVATE);
	EXPECT_EQ(Count.Live, Empty) << "a count of 0 or below makes no list";
	Handler->Reserve(2, ORVEL_EVENT_ESCAPE);
	// Reserve makes room only; the count rises with AddAction.
	EXPECT_EQ(Handler->Count(ORVEL_EVENT_ESCAPE), 0);
	OrvelAction* Actions[3] = {MakeAction<OrvelPopPageAction>(ORVEL_ACTION_POPPAGE), MakeAction<OrvelStopAction>(ORVEL_ACTION_STOP),
		MakeAction<OrvelPopPageAction>(ORVEL_ACTION_POPPAGE)};
	Handler->AddAction(Actions[0], ORVEL_EVENT_ESCAPE);
	Handler->AddAction(Actions[1], ORVEL_EVENT_ESCAPE);
	Handler->AddAction(Actions[2], ORVEL_EVENT_SETFOCUS);
	// This action has no list to go to and the test keeps no pointer to it, so the final count of
	// 0 live blocks also shows that the handler disposed of it.
	Handler->AddAction(MakeAction<OrvelStopAction>(ORVEL_ACTION_STOP), ORVEL_EVENT_COUNT);
	EXPECT_EQ(Handler->Count(ORVEL_EVENT_ESCAPE), 2);
	EXPECT_EQ(Handler->Get(1, ORVEL_EVENT_ESCAPE), Actions[1]);
	EXPECT_EQ(Handler->Get(2, ORVEL_EVENT_ESCAPE), nullptr);
	EXPECT_EQ(Handler->Count(ORVEL_EVENT_SETFOCUS), 1);
	EXPECT_EQ(Handler->Count(ORVEL_EVENT_COUNT), 0) << "an event kind outside the twelve";
	// The last reference destroys the handler, its lists and their actions.
	Handler->AddRef();
	Handler->Release();
	EXPECT_EQ(Count.Live, 0);
}
