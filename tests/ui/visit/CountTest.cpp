/*
 * Runs a table of cases against the count visitor: a case's function builds one or more objects
 * and passes them to a fresh visitor, then the counters from 1 to CounterCount are compared with
 * the case's map. A counter missing from the map is expected to be 0, so a case also shows that
 * nothing else was raised. The functions capture the scope's factories by reference and therefore
 * have to run while Scope lives.
 */
#include "tests/ui/support/UiDocuments.h"
#include "ui/element/BoxVisual.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>

// The count visitor: one object per Accept, each class under the counter
// of its class count, action vectors counted as vectors.
TEST(UiCountVisitor, EachObjectRaisesTheCounterOfItsClass)
{
	FUiRuntimeScope Scope;
	OrvelFactorySet& Factories = Scope.Factories();
	const struct
	{
		const char* Name;
		std::function<void(OrvelVisitor&)> Accept;
		std::map<INT, DWORD> Raised;
	} Cases[] = {
		{"a keyframe without an action vector", [&](OrvelVisitor& V) { std::unique_ptr<OrvelKeyframe>(MakeUiKeyframeFor(ORVEL_KIND_TEXT, 0))->Accept(V); }, {{37, 1}}},
		{"a keyframe with an empty action vector",
			[&](OrvelVisitor& V) {
				std::unique_ptr<OrvelKeyframe> Keyframe(MakeUiKeyframeFor(ORVEL_KIND_TEXT, 0));
				// Room is reserved but no action added. Counter 38 has to stay at 0, so what
				// counts is a vector's content and not its allocation.
				Keyframe->ReserveActions(3);
				Keyframe->Accept(V);
			},
			{{37, 1}}},
		{"a keyframe with three actions: one vector",
			[&](OrvelVisitor& V) {
				std::unique_ptr<OrvelKeyframe> Keyframe(MakeUiKeyframeFor(ORVEL_KIND_TEXT, 0));
				// Three actions in one vector raise 38 by 1, not by 3. The actions' own counters,
				// 31 to 35, stay at 0 here: visiting a keyframe does not count its actions one by
				// one.
				for (INT Kind : {ORVEL_ACTION_STOP, ORVEL_ACTION_POPPAGE, ORVEL_ACTION_STOP})
					Keyframe->AddAction(Factories.CreateAction(Kind));
				Keyframe->Accept(V);
			},
			{{37, 1}, {38, 1}}},
		{"a handler with actions under three events and an empty list",
			[&](OrvelVisitor& V) {
				OrvelActionEventHandler* Handler = Factories.CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
				// The handler is held by reference count, not by a unique_ptr as in the other
				// cases: this reference is dropped by the Release after the visit.
				Handler->AddRef();
				// Four actions fall under three events (two, one and one), so 38 rises by 3. The
				// escape event gets room for two actions but none is added, so it contributes
				// nothing.
				Handler->AddAction(Factories.CreateAction(ORVEL_ACTION_STOP), ORVEL_EVENT_ACTIVATE);
				Handler->AddAction(Factories.CreateAction(ORVEL_ACTION_STOP), ORVEL_EVENT_ACTIVATE);
				Handler->AddAction(Factories.CreateAction(ORVEL_ACTION_POPPAGE), ORVEL_EVENT_KEYUP);
				Handler->AddAction(Factories.CreateAction(ORVEL_ACTION_CONTINUE), ORVEL_EVENT_MOUSELEAVE);
				Handler->Reserve(2, ORVEL_EVENT_ESCAPE);
				Handler->Accept(V);
				Handler->Release();
			},
			{{36, 1}, {38, 3}}},
		{"a scroll-box visual, as a box visual", [](OrvelVisitor& V) { OrvelScrollBoxVisual().Accept(V); }, {{13, 1}}},
		{"the symbol types",
			[&](OrvelVisitor& V) {
				for (INT Type : {ORVEL_SYMBOL_AREA, ORVEL_SYMBOL_PAGE, ORVEL_SYMBOL_BUTTON, ORVEL_SYMBOL_CURSOR})
					std::unique_ptr<OrvelSymbol>(Factories.CreateSymbol(Type))->Accept(V);
			},
			{{1, 1}, {2, 1}, {3, 1}, {5, 1}}},
		{"plain and interactive instances", [&](OrvelVisitor& V) {
			 for (INT Kind : {ORVEL_KIND_TEXT, ORVEL_KIND_LIST})
				 std::unique_ptr<OrvelInstance>(Factories.CreateInstance(Kind))->Accept(V);
		 },
			{{6, 1}, {7, 1}}},
		{"the elements and their visuals", [&](OrvelVisitor& V) {
			 // Nine elements raise nine different counters by 1. Their nine visuals share five
			 // counters: 12 five times, and 16, 17, 14 and 13 once. Visual is dereferenced without
			 // a check, so a kind added here must be created with one.
			 for (INT Kind : {ORVEL_KIND_AREAINST, ORVEL_KIND_AUTONOMOUSAREAINST, ORVEL_KIND_BUTTONINST, ORVEL_KIND_IMAGE, ORVEL_KIND_RECTSHAPE, ORVEL_KIND_TEXT, ORVEL_KIND_EDITBOX, ORVEL_KIND_LIST, ORVEL_KIND_PLACEHOLDER})
			 {
				 std::unique_ptr<OrvelElement> Element(Factories.CreateElement(Kind));
				 Element->Accept(V);
				 Element->Visual->Accept(V);
			 }
		 },
			{{26, 1}, {27, 1}, {28, 1}, {18, 1}, {21, 1}, {19, 1}, {22, 1}, {23, 1}, {25, 1}, {12, 5}, {16, 1}, {17, 1}, {14, 1}, {13, 1}}},
		{"the actions", [&](OrvelVisitor& V) {
			 for (INT Kind : {ORVEL_ACTION_GOTOFRAME, ORVEL_ACTION_STOP, ORVEL_ACTION_CONTINUE, ORVEL_ACTION_PUSHPAGE, ORVEL_ACTION_POPPAGE})
				 std::unique_ptr<OrvelAction>(Factories.CreateAction(Kind))->Accept(V);
		 },
			{{31, 1}, {32, 1}, {33, 1}, {34, 1}, {35, 1}}},
		{"what is not counted", [&](OrvelVisitor& V) {
			 std::unique_ptr<OrvelProject>(Factories.CreateDocument())->Accept(V);
			 std::unique_ptr<OrvelImage>(Factories.CreateImage())->Accept(V);
			 OrvelTextStyle().Accept(V);
			 OrvelStringTable().Accept(V);
			 // The holder is visited by itself; the area element around it is not accepted, so its
			 // counter must stay at 0 too.
			 OrvelAreaElement Area;
			 Area.Holder.Accept(V);
		 },
			{}},
		{"a string entry", [](OrvelVisitor& V) { OrvelStringEntry().Accept(V); }, {{56, 1}}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		OrvelCountVisitor Counts;
		Case.Accept(Counts);
		for (INT Counter = 1; Counter <= OrvelCountVisitor::CounterCount; Counter++)
		{
			const auto Expected = Case.Raised.find(Counter);
			EXPECT_EQ(Counts.Get(Counter), Expected != Case.Raised.end() ? Expected->second : 0u) << "counter " << Counter;
		}
	}
}
