/*
 * Asks the factory set for symbols, elements, instances, keyframes, visuals and action handlers of
 * known and unknown kinds, and checks what comes back. A kind without a class gives null, not an
 * error, so callers have to test the result. What is made here belongs to the test, which deletes
 * it.
 */
#include "tests/ui/support/UiRuntime.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/element/ElementKind.h"

#include <gtest/gtest.h>

TEST(UiFactorySet, SymbolsOfTheTypesWithAClass)
{
	FUiRuntimeScope Scope;
	const struct
	{
		INT Type;
		INT Made; // the type the symbol reports, or -1 for none
	} Cases[] = {{ORVEL_SYMBOL_PAGE, ORVEL_SYMBOL_PAGE}, {ORVEL_SYMBOL_AREA, ORVEL_SYMBOL_AREA}, {ORVEL_SYMBOL_BUTTON, ORVEL_SYMBOL_BUTTON}, {ORVEL_SYMBOL_CHECKBOX, -1}, {ORVEL_SYMBOL_CURSOR, ORVEL_SYMBOL_CURSOR}, {5, -1}, {-1, -1}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Type);
		// Type 3 places down the table, the checkbox, is a named type and still gives null, just
		// as the out-of-range 5 and -1 do.
		OrvelSymbol* Symbol = Scope.Factories().CreateSymbol(Case.Type);
		EXPECT_EQ(Symbol ? Symbol->GetType() : -1, Case.Made);
		delete Symbol;
	}
}

TEST(UiFactorySet, ElementsInstancesAndKeyframesOfEachKind)
{
	FUiRuntimeScope Scope;
	// Per element kind: the visual kind of its element (-1: no element),
	// and its instance: 'i' interactive, 'p' plain, '-' none.
	const struct
	{
		INT Kind;
		INT VisualKind;
		char Instance;
	} Cases[] = {
		{ORVEL_KIND_AREAINST, ORVEL_VISUAL_TRANSFORM, 'p'},
		{ORVEL_KIND_AUTONOMOUSAREAINST, ORVEL_VISUAL_TRANSFORM, 'p'},
		{ORVEL_KIND_BUTTONINST, ORVEL_VISUAL_TRANSFORM, 'i'},
		{ORVEL_KIND_CHECKBOXINST, -1, '-'},
		{ORVEL_KIND_RADIOBUTTONINST, -1, '-'},
		{ORVEL_KIND_IMAGE, ORVEL_VISUAL_IMAGE, 'p'},
		{ORVEL_KIND_RECTSHAPE, ORVEL_VISUAL_RECT, 'p'},
		{ORVEL_KIND_MOVIE, -1, '-'},
		{ORVEL_KIND_TEXT, ORVEL_VISUAL_TEXT, 'p'},
		{ORVEL_KIND_EDITBOX, ORVEL_VISUAL_TRANSFORM, 'i'},
		{ORVEL_KIND_LIST, ORVEL_VISUAL_TRANSFORM, 'i'},
		{ORVEL_KIND_PLACEHOLDER, ORVEL_VISUAL_BOX, 'p'},
		{ORVEL_KIND_SLIDER, -1, '-'},
		{ORVEL_KIND_RICHTEXT, -1, '-'},
		{14, -1, '-'},
		{-1, -1, '-'},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Kind);
		OrvelFactorySet& Factories = Scope.Factories();
		OrvelElement* Element = Factories.CreateElement(Case.Kind);
		if (Case.VisualKind < 0)
			EXPECT_EQ(Element, nullptr);
		else
		{
			// The ASSERT forms leave the test at once, so a null pointer is reported before the
			// lines below would read through it.
			ASSERT_NE(Element, nullptr);
			EXPECT_EQ(Element->GetKind(), Case.Kind);
			ASSERT_NE(Element->Visual, nullptr) << "an element comes with its visual";
			EXPECT_EQ(Element->Visual->GetKind(), Case.VisualKind);
		}
		delete Element;

		OrvelInstance* Instance = Factories.CreateInstance(Case.Kind);
		EXPECT_EQ(Instance ? (Instance->AsInteractive() ? 'i' : 'p') : '-', Case.Instance);
		if (Instance)
		{
			ASSERT_NE(Instance->Element, nullptr);
			EXPECT_EQ(Instance->Element->GetKind(), Case.Kind);
		}
		delete Instance;

		// Keyframes differ from elements and instances: one is made for each kind in the table,
		// even 14 and -1, and just its visual is missing where the kind has none.
		OrvelKeyframe* Keyframe = Factories.CreateKeyframe(Case.Kind);
		ASSERT_NE(Keyframe, nullptr);
		EXPECT_EQ(Keyframe->Visual ? Keyframe->Visual->GetKind() : -1, Case.VisualKind);
		delete Keyframe;
	}
	// Pivot and placed are named visual kinds, yet they cannot be made on their own any more than
	// the numbers 6 and 8.
	for (INT VisualKind : std::initializer_list<INT>{ORVEL_VISUAL_PIVOT, ORVEL_VISUAL_PLACED, 6, 8})
		EXPECT_EQ(Scope.Factories().CreateVisual(VisualKind), nullptr) << VisualKind;
}

TEST(UiFactorySet, TheActionHandlerIsMadeOnlyForItsListenerKind)
{
	FUiRuntimeScope Scope;
	for (INT Kind : std::initializer_list<INT>{ORVEL_LISTENER_CLIENTDEFINED, 2, -1})
		EXPECT_EQ(Scope.Factories().CreateActionHandler(Kind), nullptr) << Kind;
	// The handler comes enabled but with no reference counted, so it is deleted directly here, as
	// no holder has taken it over.
	OrvelActionEventHandler* Handler = Scope.Factories().CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
	ASSERT_NE(Handler, nullptr);
	EXPECT_EQ(Handler->GetListenerKind(), ORVEL_LISTENER_ACTIONEVENTHANDLER);
	EXPECT_EQ(Handler->Enabled, 1);
	EXPECT_EQ(Handler->RefCount, 0u) << "the holder's AddListener takes the first reference";
	delete Handler;
}
