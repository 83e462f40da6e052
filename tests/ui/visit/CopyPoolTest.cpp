#include "tests/ui/support/UiDocuments.h"
#include "tests/support/CountingAllocator.h"
#include "ui/element/BoxVisual.h"

#include <gtest/gtest.h>
#include <string>

// The counting run against the copies themselves, as a reader uses it: the
// counters enlarge the class pools before MakeCopies, whose objects must
// fill exactly the room counted, class by class.
namespace
{
	struct FCountedPool
	{
		INT Counter;
		OrvelClassPool* Pool;
		const char* Class;
	};

	const FCountedPool CountedPools[] = {
		{1, &OrvelSymbol::Pool, "area symbols"},
		{2, &OrvelPage::Pool, "pages"},
		{3, &OrvelButtonSymbol::Pool, "button symbols"},
		{5, &OrvelCursorSymbol::Pool, "cursor symbols"},
		{6, &OrvelInstance::Pool, "instances"},
		{7, &OrvelInteractiveInstance::Pool, "interactive instances"},
		{12, &OrvelTransformVisual::Pool, "transform visuals"},
		{13, &OrvelBoxVisual::Pool, "box visuals"},
		{14, &OrvelTextVisual::Pool, "text visuals"},
		{16, &OrvelImageVisual::Pool, "image visuals"},
		{17, &OrvelRectVisual::Pool, "rect visuals"},
		{18, &OrvelImageElement::Pool, "image elements"},
		{19, &OrvelText::Pool, "texts"},
		{21, &OrvelRectShapeElement::Pool, "rectangle shapes"},
		{22, &OrvelEditBoxElement::Pool, "edit boxes"},
		{23, &OrvelListElement::Pool, "lists"},
		{25, &OrvelPlaceholderElement::Pool, "placeholders"},
		{26, &OrvelAreaElement::Pool, "area elements"},
		{27, &OrvelAutonomousAreaElement::Pool, "autonomous areas"},
		{28, &OrvelButtonElement::Pool, "button elements"},
		{31, &OrvelGotoFrameAction::Pool, "GotoFrame actions"},
		{32, &OrvelStopAction::Pool, "Stop actions"},
		{33, &OrvelContinueAction::Pool, "Continue actions"},
		{34, &OrvelPushPageAction::Pool, "PushPage actions"},
		{35, &OrvelPopPageAction::Pool, "PopPage actions"},
		{36, &OrvelActionEventHandler::Pool, "action event handlers"},
		{37, &OrvelKeyframe::Pool, "keyframes"},
		{38, &OrvelActionVector::Pool, "action vectors"},
		{39, &OrvelKeyframeVector::Pool, "keyframe vectors"},
	};

	// An instance of every kind with its unique bit, a keyframe or two
	// with actions, and for the interactive ones a handler.
	void AddEveryKind(OrvelSymbol& Symbol, DWORD FirstId)
	{
		const INT Kinds[] = {ORVEL_KIND_TEXT, ORVEL_KIND_IMAGE, ORVEL_KIND_RECTSHAPE, ORVEL_KIND_PLACEHOLDER, ORVEL_KIND_LIST, ORVEL_KIND_EDITBOX, ORVEL_KIND_BUTTONINST};
		DWORD Id = FirstId;
		for (INT Kind : Kinds)
		{
			OrvelInstance* Instance = AddUiInstance(Symbol, Kind, Id++, true);
			Instance->AddKeyframe(MakeUiKeyframeFor(Kind, 0));
			if (Kind == ORVEL_KIND_TEXT || Kind == ORVEL_KIND_BUTTONINST)
			{
				OrvelKeyframe* Keyframe = MakeUiKeyframeFor(Kind, 10);
				Keyframe->AddAction(MakeUiAction(ORVEL_ACTION_STOP, "ORVEL/A.mgb", 1));
				Keyframe->AddAction(MakeUiAction(ORVEL_ACTION_GOTOFRAME, "ORVEL/A.mgb", 1));
				Instance->AddKeyframe(Keyframe);
			}
			if (OrvelInteractiveInstance* Interactive = Instance->AsInteractive())
			{
				OrvelActionEventHandler* Handler = GetFactorySet()->CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
				Handler->AddAction(MakeUiAction(ORVEL_ACTION_PUSHPAGE, "ORVEL/A.mgb", 1), ORVEL_EVENT_ACTIVATE);
				Handler->AddAction(MakeUiAction(ORVEL_ACTION_CONTINUE, "ORVEL/A.mgb", 1), ORVEL_EVENT_ACTIVATE);
				Handler->AddAction(MakeUiAction(ORVEL_ACTION_POPPAGE), ORVEL_EVENT_ESCAPE);
				Interactive->AddListener(Handler);
			}
		}
		// A plain instance, shared by every copy.
		AddUiInstance(Symbol, ORVEL_KIND_RECTSHAPE, Id);
	}
}

TEST(UiCopyCount, TheCountingRunReservesWhatMakeCopiesMakesClassByClass)
{
	FCountingAllocator Count;
	{
		FUiRuntimeScope Scope;
		// The first document: a cursor to be copied from the second.
		Scope.Reader.Fill = UiReadAs(
			[](OrvelProject& Doc) {
				OrvelSymbol* Cursor = AddUiSymbol(Doc, ORVEL_SYMBOL_CURSOR, 0x40);
				AddEveryKind(*Cursor, 1);
			});
		ASSERT_NE(Scope.Open("ORVEL/B.mgb"), nullptr);

		FUiRead Read;
		std::string Reserved;
		Scope.Reader.Fill = [&](OrvelProject& Doc) {
			GetCopyRegistry()->ClearPending();
			const char* Path = "ORVEL/A.mgb";
			// S places T copy-unique, U plainly twice (one copy) and the
			// other document's cursor copy-unique; T places V copy-unique
			// (a copy inside a copy); the page places S twice copy-unique
			// and T plainly (no copy).
			OrvelSymbol* S = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 7);
			AddEveryKind(*S, 1);
			AddUiPlacing(*S, 20, Path, 8, true, true);
			AddUiPlacing(*S, 21, Path, 9, false, true, ORVEL_KIND_AUTONOMOUSAREAINST);
			AddUiPlacing(*S, 22, Path, 9, false, true, ORVEL_KIND_BUTTONINST);
			AddUiPlacing(*S, 23, "ORVEL/B.mgb", 0x40, true, true);
			OrvelSymbol* T = AddUiSymbol(Doc, ORVEL_SYMBOL_BUTTON, 8);
			AddEveryKind(*T, 1);
			AddUiPlacing(*T, 20, Path, 10, true, true);
			AddEveryKind(*AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 9), 1);
			AddEveryKind(*AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 10), 1);
			OrvelSymbol* Page = AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1);
			AddUiPlacing(*Page, 1, Path, 7, true);
			AddUiPlacing(*Page, 2, Path, 7, true, false, ORVEL_KIND_BUTTONINST);
			AddUiPlacing(*Page, 3, Path, 8, false);

			OrvelLinkVisitor Link(&Doc, GetRuntime());
			Doc.Accept(Link);
			Read.Failures = Link.Failures;
			OrvelCountCopies(Doc, Read.Counts);
			// Room for one object more than counted in every pool.
			for (const FCountedPool& Counted : CountedPools)
				Counted.Pool->Reserve((INT)Read.Counts.Get(Counted.Counter) + 1);
			GetCopyRegistry()->MakeCopies(&Doc);
			for (const FCountedPool& Counted : CountedPools)
			{
				Counted.Pool->SetActive(false);
				const OrvelPoolBlock& Block = Counted.Pool->GetBlock(Counted.Pool->GetBlockCount() - 1);
				const DWORD Used = (DWORD)((Block.NextFree - Block.First) / (ptrdiff_t)Counted.Pool->GetObjectSize());
				Reserved += std::string(Counted.Class) + " " + std::to_string(Used) + "/" + std::to_string(Read.Counts.Get(Counted.Counter)) + (Used == Read.Counts.Get(Counted.Counter) ? "" : " differ") + "\n";
				Counted.Pool->ReleaseUnused();
			}
		};
		OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
		ASSERT_NE(Document, nullptr);
		EXPECT_EQ(Read.Failures, 0u);
		EXPECT_EQ(Reserved.find("differ"), std::string::npos) << Reserved;
		// Every flagged holder of the document gets a copy: S's of T (with a
		// copy of V inside) and of the cursor, T's of V, and the page's two
		// of S, each with copies of T, V, U and the cursor.
		EXPECT_EQ(UiCopiesOf(Document).size(), 3u + 1u + 2u * 5u);
		EXPECT_EQ(Read.Counts.Get(1), 2u * 2u) << "S and U in the page's";
		EXPECT_EQ(Read.Counts.Get(2), 1u + 1u + 2u) << "V";
		EXPECT_EQ(Read.Counts.Get(3), 1u + 2u) << "T";
		EXPECT_EQ(Read.Counts.Get(5), 1u + 2u) << "the cursor";
		EXPECT_EQ(Read.Counts.Get(39), 14u * 7u) << "each copy's seven instances with keyframes";
		for (INT Never : {4, 8, 9, 10, 11, 15, 20, 24, 29, 30, 40, 55, 56})
			EXPECT_EQ(Read.Counts.Get(Never), 0u) << "counter " << Never;

		// Drawn and stepped with its copies, then everything is released.
		Scope.Stack().PushPage(static_cast<OrvelPage*>(Document->FindPage(1)), true, 0);
		Scope.Stack().Update(33);
		Scope.Stack().Draw();
		Scope.Stack().PopPage(false, 0);
	}
	EXPECT_EQ(Count.Live, 0);
	for (const FCountedPool& Counted : CountedPools)
		EXPECT_EQ(Counted.Pool->GetBlockCount(), 0) << Counted.Class;
}
