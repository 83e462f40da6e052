/*
 * Pushes and pops pages on the runtime's page stack and checks which callbacks they hear, in which
 * order, and what the stack then holds. Short step strings drive the table of cases, and the pages
 * write their callbacks into one shared log. Later tests cover the pages' clocks, the order of
 * listeners, and pages that change the stack while it is being updated or drawn. Entries are kept
 * by layer, lower layers first, and the first page on an empty stack is made exclusive.
 */
#include "tests/ui/support/UiRuntime.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Pages named by letters, owned by one document that is not open, all
	// logging into one log.
	struct FStackPages
	{
		std::string Log;
		OrvelProject* Document = GetFactorySet()->CreateDocument();

		~FStackPages() { delete Document; }
		OrvelPage* operator[](char Name)
		{
			// The letter serves as the page's id, so naming a page twice gives the same page: the
			// setup's steps and the act's steps can both refer to it. The document owns the pages
			// made here.
			if (OrvelPage* Page = static_cast<OrvelPage*>(Document->FindPage((DWORD)(unsigned char)Name)))
				return Page;
			OrvelPage* Page = MakeUiPage(Log, Name);
			Document->AddSymbol(Page);
			return Page;
		}
	};

	// "A! B C@1": bottom to top, "!" exclusive, "@n" the layer when not 0.
	std::string DescribeStack(const OrvelPageStack& Stack)
	{
		std::string Out;
		for (INT Index = 0; Index < Stack.GetEntryCount(); Index++)
		{
			const OrvelPageStack::FEntry& Entry = Stack.GetEntry(Index);
			Out += (Out.empty() ? "" : " ") + UiPageName(Entry.Page) + (Entry.Exclusive ? "!" : "");
			if (Entry.Layer)
				Out += "@" + std::to_string(Entry.Layer);
		}
		return Out;
	}

	// "+A" pushes A non-exclusive, "+A!" exclusive, "+A@1" on layer 1; "-"
	// pops one page, "*" pops several, "-@1" and "*@1" with layer 1.
	void RunSteps(OrvelPageStack& Stack, FStackPages& Pages, const char* Steps)
	{
		std::istringstream In(Steps);
		for (std::string Step; In >> Step;)
		{
			// For "+M!@1" the page is M, "!" is found anywhere in the step, and the number after
			// "@" is the layer; without "@" it is 0.
			const size_t At = Step.find('@');
			const SBYTE Layer = (SBYTE)(At == std::string::npos ? 0 : std::stoi(Step.substr(At + 1)));
			if (Step[0] == '+')
				Stack.PushPage(Pages[Step[1]], Step.find('!') != std::string::npos, Layer);
			else
				Stack.PopPage(Step[0] == '*', Layer);
		}
	}

	// How many times each page heard a callback, from the log.
	std::map<std::string, INT> CountCallbacks(const std::string& Log, const std::string& Callback)
	{
		std::map<std::string, INT> Counts;
		for (size_t Start = 0; Start < Log.size();)
		{
			size_t End = Log.find(", ", Start);
			if (End == std::string::npos)
				End = Log.size();
			const std::string Item = Log.substr(Start, End - Start);
			// An item reads "A update": one letter, a blank, the callback. The whole rest is
			// compared, so "cover B" does not count as "cover".
			if (Item.size() > 2 && Item.substr(2) == Callback)
				Counts[Item.substr(0, 1)]++;
			Start = End + 2;
		}
		return Counts;
	}
}

TEST(UiPageStack, PushesAndPopsAsTheirAlgorithmsGo)
{
	// Popping several goes page by page: with "A! B C! D E", E and D leave, each uncovering the
	// pages below down to C, then C leaves. C is exclusive, so the popping ends there and A and B
	// are activated, base first.
	const struct
	{
		const char* Name;
		const char* Setup;
		const char* Act;
		const char* Log;
		const char* Stack;
		// For "A! B! C" this is 1, the place of B, the topmost exclusive page.
		INT Base;
		char TopAny;       // GetTopPage (false, 0)
		char TopExclusive; // GetTopPage (true, 0)
	} Cases[] = {
		{"the first page is exclusive", "", "+A", "A activate", "A!", 0, 'A', 'A'},
		{"an exclusive page deactivates the shown ones", "+A +B", "+C!", "B deactivate, A deactivate, C activate", "A! B C!", 2, 'C', 'C'},
		{"popping it reveals them, base first", "+A +B +C!", "-", "C deactivate, A activate, B activate", "A! B", 0, 'B', 'A'},
		{"a non-exclusive page covers the shown ones", "+A +B!", "+C", "B cover C, C activate", "A! B! C", 1, 'C', 'B'},
		{"popping it uncovers them to the first exclusive", "+A +B +C", "-", "C deactivate, B uncover C, A uncover C", "A! B", 0, 'B', 'A'},
		{"uncovering stops after an exclusive page", "+A +B! +C", "-", "C deactivate, B uncover C", "A! B!", 1, 'B', 'B'},
		{"a layer-1 page stays above later layer-0 pages", "+A +M@1", "+B", "A cover B, B activate", "A! B M@1", 0, 'B', 'A'},
		{"pop several stops after one exclusive page", "+A +B +C! +D +E", "*",
			"E deactivate, D uncover E, C uncover E, D deactivate, C uncover D, C deactivate, A activate, B activate", "A! B", 0, 'B', 'A'},
		{"pop several skips higher layers", "+A +B +M@1", "*", "B deactivate, A uncover B, A deactivate", "M@1", 0, '-', '-'},
		{"pop of a layer pops only its layer or lower", "+A +M@1 +B", "-@1", "M deactivate, B uncover M, A uncover M", "A! B", 0, 'B', 'A'},
		{"a layer below every entry pops nothing", "+M@1", "-", "", "M!@1", 0, '-', '-'},
		{"an empty stack pops nothing", "", "*", "", "", 0, '-', '-'},
		{"a page below the base leaves the base index", "+A +M!@1", "+B", "B activate", "A! B M!@1", 1, 'B', 'A'},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FUiRuntimeScope Scope;
		FStackPages Pages;
		OrvelPageStack& Stack = Scope.Stack();
		RunSteps(Stack, Pages, Case.Setup);
		// Drops what the setup logged, so the expected log holds the callbacks of the act alone.
		Pages.Log.clear();
		RunSteps(Stack, Pages, Case.Act);
		EXPECT_EQ(Pages.Log, Case.Log);
		EXPECT_EQ(DescribeStack(Stack), Case.Stack);
		EXPECT_EQ(Stack.GetBaseIndex(), Case.Base);
		EXPECT_EQ(UiPageName(Stack.GetTopPage(false, 0)), std::string(1, Case.TopAny));
		EXPECT_EQ(UiPageName(Stack.GetTopPage(true, 0)), std::string(1, Case.TopExclusive));
	}
}

TEST(UiPageStack, PushedPagesPlayFromTheStartAndRevealedOnesRewindWithoutPlaying)
{
	FUiRuntimeScope Scope;
	FStackPages Pages;
	OrvelPage* A = Pages['A'];
	A->SetPlaying(false);
	A->Time = 700;
	Scope.Stack().PushPage(A, true, 0);
	EXPECT_EQ(A->Time, 0u);
	EXPECT_TRUE(A->IsPlaying());

	// The clock is moved and stopped again so that the reveal can be told from the push: popping B
	// sets A's time back to 0, but A stays still, where the push had started it.
	A->Time = 500;
	A->SetPlaying(false);
	Scope.Stack().PushPage(Pages['B'], true, 0);
	Scope.Stack().PopPage(false, 0);
	EXPECT_EQ(A->Time, 0u);
	EXPECT_FALSE(A->IsPlaying());
}

TEST(UiPageStack, ADisabledListenerHearsNothingAndAnAnswerHidesTheEventFromEarlierOnes)
{
	FUiRuntimeScope Scope;
	FStackPages Pages;
	OrvelPage* A = Pages['A'];
	A->AddListener(new FUiPageLog(Pages.Log, "first"));
	// Listeners are asked from the last added to the first. The disabled one is passed over,
	// "answers" returns 1, and so neither "first" nor the page's own log hears the activation.
	A->AddListener(new FUiPageLog(Pages.Log, "answers", 1));
	FUiPageLog* Disabled = new FUiPageLog(Pages.Log, "disabled");
	Disabled->Enabled = 0;
	A->AddListener(Disabled);
	Scope.Stack().PushPage(A, false, 0);
	EXPECT_EQ(Pages.Log, "answers activate");
}

namespace
{
	// A second page listener, silent, that at its page's first update or
	// pre-draw (When) pops the topmost page of layer 0 (its own, below a
	// layer-1 page) or pushes Pushed.
	class FStackChanger : public FUiPageLog
	{
	public:
		FStackChanger(std::string& InLog, const std::string& InWhen, OrvelPage* InPushed) : FUiPageLog(InLog, "changer"),
																							When(InWhen),
																							Pushed(InPushed) {}
		INT OnUpdate(OrvelPage*, DWORD) override { return Change("update"); }
		INT OnPreDraw(OrvelPage*) override { return Change("predraw"); }
		INT Change(const char* Callback)
		{
			if (Done || When != Callback)
				return 0;
			// Set before the stack changes, so the change happens once; in the second walk the
			// listener just answers 0.
			Done = true;
			if (Pushed)
				GetRuntime()->PageStack.PushPage(Pushed, false, 0);
			else
				GetRuntime()->PageStack.PopPage(false, 0);
			// The 0 lets the event go on to B's earlier listener, the log. That is why B still
			// counts once in the walk in which it pops itself.
			return 0;
		}

		std::string When;
		OrvelPage* Pushed;
		bool Done = false;
	};
}

TEST(UiPageStack, PagesThatLeaveOrJoinDuringAWalkAreSteppedAndDrawnOnce)
{
	const struct
	{
		const char* Callback;
		bool Push;
		const char* FirstWalk;
		const char* SecondWalk;
	} Cases[] = {
		// B pops itself (the layer-1 page C stays above it); C is still
		// reached, and B is gone from the next walk.
		{"update", false, "A1 B1 C1", "A1 C1"},
		{"predraw", false, "A1 B1 C1", "A1 C1"},
		// B pushes D (below C): D joins from the next walk.
		{"update", true, "A1 B1 C1", "A1 B1 C1 D1"},
		{"predraw", true, "A1 B1 C1", "A1 B1 C1 D1"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Callback) + (Case.Push ? " push" : " pop"));
		FUiRuntimeScope Scope;
		FStackPages Pages;
		OrvelPage* B = Pages['B'];
		B->AddListener(new FStackChanger(Pages.Log, Case.Callback, Case.Push ? Pages['D'] : nullptr));
		OrvelPageStack& Stack = Scope.Stack();
		Stack.PushPage(Pages['A'], true, 0);
		Stack.PushPage(B, false, 0);
		// On layer 1, C stays on top, so popping layer 0 takes B away from under C and a pushed D
		// lands below it, in the middle of the walk.
		Stack.PushPage(Pages['C'], false, 1);
		for (const char* Walk : {Case.FirstWalk, Case.SecondWalk})
		{
			Pages.Log.clear();
			if (std::string(Case.Callback) == "update")
				Stack.Update(33);
			else
				Stack.Draw();
			std::string Counted;
			// The map sorts by letter, so the string tells how often each page was reached and not
			// in which order: D comes last here though it lies below C.
			for (const auto& Count : CountCallbacks(Pages.Log, Case.Callback))
				Counted += (Counted.empty() ? "" : " ") + Count.first + std::to_string(Count.second);
			EXPECT_EQ(Counted, Walk);
		}
	}
}
