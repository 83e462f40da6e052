/*
 * Exercises the focus, press and hover flags of interactive instances, the state derived from
 * them, and focus movement along neighbour links. A call such as SetFocus changes a flag, tells
 * the element, and notifies listeners; the test element counts state changes while FFocusLog
 * writes a short mark for each event it receives. Comparing that log with a string checks both
 * which events arrived and their order.
 */
#include "tests/ui/support/UiFixture.h"
#include "ui/base/Listener.h"
#include "ui/element/ElementKind.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
	// Marks are + for focus gained, - for focus lost, ! for activation and k with the key code for
	// a key release, followed by the instance id. The id is written as one digit, so it must stay
	// below 10.
	class FFocusLog : public OrvelListener
	{
	public:
		explicit FFocusLog(std::string& InLog) : Log(InLog) {}
		INT OnSetFocus(OrvelInteractiveInstance* Instance) override { return Note('+', Instance); }
		INT OnKillFocus(OrvelInteractiveInstance* Instance) override { return Note('-', Instance); }
		INT OnActivate(OrvelInteractiveInstance* Instance) override { return Note('!', Instance); }
		INT OnKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Event) override
		{
			Log += "k" + std::to_string(Event->Code);
			return Note(' ', Instance);
		}

		INT Note(char What, OrvelInteractiveInstance* Instance)
		{
			Log += What;
			Log += (char)('0' + Instance->Id);
			return 1;
		}
		std::string& Log;
	};

	// A row of interactive instances with ids 0, 1, ... on one symbol.
	struct FFocusRow
	{
		OrvelSymbol Symbol;
		std::vector<OrvelInteractiveInstance*> Items;

		explicit FFocusRow(INT Count)
		{
			for (INT I = 0; I < Count; I++)
			{
				OrvelInteractiveInstance* Item = new OrvelInteractiveInstance(new FUiTestElement(ORVEL_KIND_BUTTONINST));
				Item->Id = (DWORD)I;
				Symbol.AddInstance(Item);
				Items.push_back(Item);
			}
		}
		// The constructor has already made all items, so a link may point forward, backward or at
		// its own item; a negative target clears it.
		void Link(INT From, INT To) { Items[From]->Neighbours[ORVEL_DIRECTION_DOWN] = To >= 0 ? Items[To] : nullptr; }
	};
}

TEST(UiInteractiveInstance, StatesInTheirOrder)
{
	OrvelInteractiveInstance Instance(new FUiTestElement(ORVEL_KIND_BUTTONINST));
	EXPECT_EQ(Instance.StateFlags, OrvelInteractiveInstance::STATE_ENABLED);
	// The rows show the order of precedence. Without bit 0x02 the state is disabled; with it, 0x04
	// gives pressed, then 0x10 gives over, then 0x08 gives selected. 0x1E has all of these and is
	// pressed, taking out 0x04 leaves 0x1A, which is over, and taking out 0x10 leaves 0x0A, which
	// is selected.
	const struct
	{
		BYTE Flags;
		INT State;
	} Cases[] = {
		{0x00, ORVEL_STATE_DISABLED},
		{0x1C, ORVEL_STATE_DISABLED}, // not enabled wins over everything
		{0x1E, ORVEL_STATE_PRESSED},
		{0x1A, ORVEL_STATE_OVER},
		{0x0A, ORVEL_STATE_SELECTED},
		{0x03, ORVEL_STATE_ENABLED},
	};
	for (const auto& Case : Cases)
	{
		Instance.StateFlags = Case.Flags;
		EXPECT_EQ(Instance.GetState(), Case.State) << (INT)Case.Flags;
	}
}

TEST(UiInteractiveInstance, FocusPressAndHoverTellElementAndListeners)
{
	std::string Log;
	FUiTestElement* Element = new FUiTestElement(ORVEL_KIND_BUTTONINST);
	OrvelInteractiveInstance Instance(Element);
	Instance.Id = 5;
	Instance.AddListener(new FFocusLog(Log));

	Instance.StateFlags = 0;
	EXPECT_EQ(Instance.SetFocus(), 0);
	EXPECT_FALSE(Instance.IsFocused());
	EXPECT_EQ(Element->StateChanges, 0);
	// The flag is written directly because SetFocus refuses an instance that is not enabled.
	Instance.StateFlags = OrvelInteractiveInstance::STATE_FOCUSED;
	EXPECT_EQ(Instance.KillFocus(), 1);
	EXPECT_FALSE(Instance.IsFocused()) << "a disabled instance still loses the focus";
	EXPECT_EQ(Instance.Activate(), 0);
	Instance.SetPressed(true);
	EXPECT_FALSE(Instance.IsPressed());
	const OrvelEvent Key{40, 0, {}};
	EXPECT_EQ(Instance.NotifyKeyUp(&Key), 1) << "events reach the listeners whether enabled or not";
	EXPECT_EQ(Log, "-5k40 5");

	Log.clear();
	Instance.StateFlags = OrvelInteractiveInstance::STATE_ENABLED;
	const INT Before = Element->StateChanges;
	EXPECT_EQ(Instance.SetFocus(), 1);
	EXPECT_EQ(Instance.Activate(), 1);
	Instance.SetHover(true);
	Instance.SetHover(true);
	// The two changes are the focus and the first hover. Activation sets no flag, and the second
	// hover finds its bit already set.
	EXPECT_EQ(Element->StateChanges, Before + 2) << "a bit that does not change tells nobody";
	EXPECT_EQ(Instance.GetState(), ORVEL_STATE_OVER);
	EXPECT_EQ(Log, "+5!5");
}

TEST(UiInteractiveInstance, MoveFocusAlongNeighbours)
{
	// Item 0 is enabled and starts with the focus in every row. In the row {1, 2, 3, 1} the walk
	// goes 0, 1, 2, 3, 1 and never meets item 0 again, so a stop that only compares with the start
	// would run forever.
	const struct
	{
		const char* Name;
		std::vector<INT> Down; // the down neighbour of each item (-1: none)
		std::vector<bool> Enabled;
		INT Reached;
	} Cases[] = {
		{"the next enabled one", {1, 2, -1}, {true, true, true}, 1},
		{"past disabled ones", {1, 2, -1}, {true, false, true}, 2},
		{"a chain ending in null changes nothing", {1, 2, -1}, {true, false, false}, 0},
		{"a chain wrapping to the start changes nothing", {1, 2, 0}, {true, false, false}, 0},
		{"a loop of disabled ones without the start ends", {1, 2, 3, 1}, {true, false, false, false}, 0},
		{"a disabled one pointing at itself ends", {1, 1}, {true, false}, 0},
		{"no neighbour", {-1}, {true}, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		std::string Log;
		FFocusRow Row((INT)Case.Down.size());
		for (size_t I = 0; I < Case.Down.size(); I++)
		{
			Row.Link((INT)I, Case.Down[I]);
			Row.Items[I]->StateFlags = Case.Enabled[I] ? OrvelInteractiveInstance::STATE_ENABLED : 0;
			Row.Items[I]->AddListener(new FFocusLog(Log));
		}
		Row.Items[0]->SetFocus();
		// Giving item 0 the focus has already logged +0, which must not mix with the marks of the
		// move.
		Log.clear();
		OrvelInteractiveInstance* Reached = Row.Items[0]->MoveFocus(ORVEL_DIRECTION_DOWN);
		EXPECT_EQ(Reached, Row.Items[Case.Reached]);
		if (Case.Reached == 0)
		{
			EXPECT_TRUE(Row.Items[0]->IsFocused());
			EXPECT_EQ(Log, "");
		}
		else
		{
			EXPECT_FALSE(Row.Items[0]->IsFocused());
			EXPECT_TRUE(Reached->IsFocused());
			EXPECT_EQ(Log, "-0+" + std::to_string(Case.Reached));
		}
	}
	FFocusRow Row(1);
	// Direction 7 has no neighbour slot, and the instance itself is the answer, as when no
	// neighbour is found.
	EXPECT_EQ(Row.Items[0]->MoveFocus(7), Row.Items[0]);
}

TEST(UiInteractiveInstance, InteractiveKindsAreWiderThanTheInteractiveInstances)
{
	for (INT Kind = -1; Kind <= 14; Kind++)
	{
		OrvelInstance Instance(new FUiTestElement(Kind));
		// These are plain OrvelInstance objects, so the answer depends on the element's kind and
		// not on the class of the instance. Without an element it is false.
		const bool Expected = Kind == 2 || Kind == 3 || Kind == 4 || Kind == 9 || Kind == 10 || Kind == 12;
		EXPECT_EQ(Instance.IsInteractive(), Expected) << Kind;
	}
	OrvelInstance Empty;
	EXPECT_FALSE(Empty.IsInteractive());
}
