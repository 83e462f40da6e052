/*
 * Builds small documents in memory, opens them through a scoped runtime and compares the symbol
 * copies recorded for each with their sources. A build function adds symbols, instances and
 * holders while the document is being read; by the time the open returns, the flagged holders have
 * been resolved and the copy registry lists what was made. The records are kept under the document
 * whose holders asked for the copies, while the copies themselves join the source's document, so
 * several tests open two documents and close the second. Pointers to copies and their clones hold
 * only until that close.
 */
#include "tests/ui/support/UiDocuments.h"
#include "tests/support/CountingAllocator.h"
#include "ui/base/NameHash.h"
#include "ui/document/SymbolRef.h"
#include "ui/element/BoxVisual.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Symbol copies as a read makes them: holders with the copy-unique flag
// play a copy of their own, which shares the source's plain instances and
// owns clones of its unique ones, and which goes when the document whose
// holders caused it closes.
namespace
{
	// The decimal form of this id is part of the copies' names, so the strings such as "7_copy1"
	// in the naming test have to change with it.
	constexpr DWORD SourceId = 7;

	// Returns once the copies are made, so callers can look at the records straight away. Build
	// runs inside Open, which is why its lambdas can fill the caller's local pointers by
	// reference.
	OrvelProject* OpenCopyDocument(FUiRuntimeScope& Scope, const char* Path, std::function<void(OrvelProject&)> Build, FUiRead* Read = nullptr)
	{
		// Set anew for each document and before Open, which runs it. A second call therefore
		// builds only its own document and leaves those already open alone.
		Scope.Reader.Fill = UiReadAs(std::move(Build), Read);
		return Scope.Open(Path);
	}

	// A copy's id is the hash of the source's id in decimal, "_copy" and a running number: for
	// source 7 the first is the hash of "7_copy1".
	DWORD CopyName(const char* Name) { return NameHash(Name); }

	// The cast is unchecked, so Index must name an instance whose element is an area, a button or
	// an autonomous area. For an instance shared by source and copy this gives the same element
	// through either symbol.
	OrvelAreaElement& AreaOf(OrvelSymbol* Symbol, INT Index) { return static_cast<OrvelAreaElement&>(*Symbol->GetInstance(Index)->Element); }
}

// The number in a copy's name moves past ids already in use. With the hash of "7_copy1" taken, the
// first copy becomes "7_copy2" and the second "7_copy3".
TEST(UiSymbolCopies, CopiesAreNamedAfterTheSourceAndTakeItsClock)
{
	const struct
	{
		const char* Name;
		// Ids given to other symbols of the document before any copy is named.
		std::vector<DWORD> Taken;
		DWORD First;
		DWORD Second;
	} Cases[] = {
		{"two copies of id 7", {}, CopyName("7_copy1"), CopyName("7_copy2")},
		{"7_copy1 already the id of a symbol", {CopyName("7_copy1")}, CopyName("7_copy2"), CopyName("7_copy3")},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A runtime for each case, so that the copies and ids of one case are not there to shift
		// the numbering of the next.
		FUiRuntimeScope Scope;
		OrvelSymbol* Page = nullptr;
		OrvelButtonSymbol* Source = nullptr;
		OrvelProject* Document = OpenCopyDocument(Scope, "ORVEL/A.mgb",
			[&](OrvelProject& Doc) {
				for (DWORD Id : Case.Taken)
					AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, Id);
				Source = AddUiSymbolAs<OrvelButtonSymbol>(Doc, ORVEL_SYMBOL_BUTTON, SourceId);
				// This state is set during the build, before the copies are made, so that they
				// have it to take over. Setting it after the open would change the source alone.
				Source->StateFrames = {5, 15, 25, 35, 45};
				Source->FrameLength = 50;
				Source->SetTime(300, false);
				Source->SetPlaying(false);
				Source->SetVisible(false, false);
				AddUiInstance(*Source, ORVEL_KIND_RECTSHAPE, 1);
				Page = AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1);
				// Two flagged holders of one source ask for two copies, made in the order of the
				// placings. That order is what lets the checks below pair record, copy and page
				// instance by one index.
				AddUiPlacing(*Page, 1, "ORVEL/A.mgb", SourceId, true, false, ORVEL_KIND_BUTTONINST);
				AddUiPlacing(*Page, 2, "ORVEL/A.mgb", SourceId, true, false, ORVEL_KIND_BUTTONINST);
			});
		ASSERT_NE(Document, nullptr);
		const OrvelCopyRecords& Copies = UiCopiesOf(Document);
		ASSERT_EQ(Copies.size(), 2u);
		EXPECT_EQ(Copies[0].Copy->Id, Case.First);
		EXPECT_EQ(Copies[1].Copy->Id, Case.Second);
		for (INT Index = 0; Index < 2; Index++)
		{
			const OrvelCopyRecord& Made = Copies[Index];
			EXPECT_EQ(Made.Document, Document);
			EXPECT_EQ(Made.Source, Source);
			// The lookup goes by id and finds other kinds of symbol besides pages, here a copied
			// button symbol.
			EXPECT_EQ(Document->FindPage(Made.Copy->Id), Made.Copy) << "the copy joins the source's document";
			OrvelSymbolHolder& Holder = AreaOf(Page, Index).Holder;
			EXPECT_EQ(Holder.Symbol, Made.Copy);
			EXPECT_FALSE(Holder.IsCopyUnique()) << "a later scan copies nothing again";
			// The cast also checks the class: a copy of a button symbol has to be a button symbol
			// itself, or its state frames would be lost.
			const OrvelButtonSymbol* Copy = dynamic_cast<const OrvelButtonSymbol*>(Made.Copy);
			ASSERT_NE(Copy, nullptr);
			EXPECT_EQ(Copy->StateFrames, Source->StateFrames);
			EXPECT_EQ(Copy->FrameLength, 50);
			EXPECT_EQ(Copy->Time, 300u);
			EXPECT_FALSE(Copy->IsPlaying());
			EXPECT_FALSE(Copy->IsVisible());
			EXPECT_EQ(Copy->GetInstance(0), Source->GetInstance(0)) << "a plain instance is shared";
		}
	}
}

TEST(UiSymbolCopies, ACopyOfPlainInstancesSharesThemAndReleasingItKeepsThem)
{
	// Declared outside the inner block, so that the runtime and its documents are gone before the
	// live count is read at the end.
	FCountingAllocator Count;
	{
		FUiRuntimeScope Scope;
		OrvelSymbol* Source = nullptr;
		OrvelProject* First = OpenCopyDocument(Scope, "ORVEL/A.mgb",
			[&](OrvelProject& Doc) {
				Source = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, SourceId);
				for (DWORD Id : {1, 2, 3})
					AddUiInstance(*Source, ORVEL_KIND_RECTSHAPE, Id);
			});
		// The page lies in the second document and its source in the first, so the record is found
		// under Second while its Document field names First.
		OrvelProject* Second = OpenCopyDocument(Scope, "ORVEL/B.mgb", [](OrvelProject& Doc) { AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1), 1, "ORVEL/A.mgb", SourceId, true); });
		ASSERT_EQ(UiCopiesOf(Second).size(), 1u);
		OrvelSymbol* Copy = UiCopiesOf(Second)[0].Copy;
		EXPECT_EQ(UiCopiesOf(Second)[0].Document, First) << "the copy lies in the source's document";
		EXPECT_EQ(First->GetSymbolCount(), 2);
		ASSERT_EQ(Copy->GetInstanceCount(), 3);
		// Noted before the close, to show afterwards that the source still holds the very same
		// objects in the same order.
		std::vector<OrvelInstance*> Instances;
		for (INT Index = 0; Index < 3; Index++)
		{
			EXPECT_EQ(Copy->GetInstance(Index), Source->GetInstance(Index));
			Instances.push_back(Source->GetInstance(Index));
		}

		// Destroys the copy, so Copy must not be used from here on. Its three instances belong to
		// the source and have to outlive it.
		Scope.Runtime().CloseDocument(&Second);
		EXPECT_EQ(First->GetSymbolCount(), 1) << "the copy left the source's document";
		ASSERT_EQ(Source->GetInstanceCount(), 3);
		for (INT Index = 0; Index < 3; Index++)
		{
			EXPECT_EQ(Source->GetInstance(Index), Instances[(size_t)Index]);
			EXPECT_EQ(Source->GetInstance(Index)->Id, (DWORD)Index + 1);
		}
		EXPECT_EQ(GetCopyRegistry()->FindCopies(Second), nullptr);
	}
	EXPECT_EQ(Count.Live, 0);
}

TEST(UiSymbolCopies, PlainHoldersUnderOneCopyShareOneCopyAndFlaggedOnesGetTheirOwn)
{
	FUiRuntimeScope Scope;
	OrvelProject* Document = OpenCopyDocument(Scope, "ORVEL/A.mgb",
		[](OrvelProject& Doc) {
			OrvelSymbol* Source = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, SourceId);
			// Of the two flags, the first asks for a copy of the placed symbol and the second
			// makes the instance unique, so that a copy of the source clones it instead of sharing
			// it.
			AddUiPlacing(*Source, 1, "ORVEL/A.mgb", 8, false, true);
			AddUiPlacing(*Source, 2, "ORVEL/A.mgb", 8, false, true, ORVEL_KIND_AUTONOMOUSAREAINST);
			AddUiPlacing(*Source, 3, "ORVEL/A.mgb", 9, true, true);
			AddUiPlacing(*Source, 4, "ORVEL/A.mgb", 9, true, true, ORVEL_KIND_BUTTONINST);
			// A plain placement in a shared instance is not followed.
			AddUiPlacing(*Source, 5, "ORVEL/A.mgb", 9, false, false);
			for (DWORD Id : {8, 9})
				AddUiInstance(*AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, Id), ORVEL_KIND_RECTSHAPE, 1, true);
			// Added last, so that its holder is read after the source's own two. The order of the
			// records checked below depends on this.
			AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1), 1, "ORVEL/A.mgb", SourceId, true);
		});
	OrvelSymbol* Source = Document->FindPage(SourceId);
	OrvelSymbol* Plain = Document->FindPage(8);
	OrvelSymbol* Flagged = Document->FindPage(9);
	const OrvelCopyRecords& Copies = UiCopiesOf(Document);
	// Each flagged holder of the document in the order read: the source's
	// two, each with a copy of its own, then the page's. In the page's copy
	// of the source the clones of those two name their copies plainly by
	// now: each named copy gets one copy; the two plain holders share one
	// copy. The groups' copies in the order first met, the outer copy last.
	ASSERT_EQ(Copies.size(), 6u);
	// The six records are two for the source's own holders, one for symbol 8, one for each of the
	// two copies named by the clones, and one for the outer copy: 2 + 1 + 2 + 1.
	EXPECT_EQ(Copies[0].Source, Flagged);
	EXPECT_EQ(Copies[1].Source, Flagged);
	EXPECT_NE(Copies[0].Copy, Copies[1].Copy);
	EXPECT_EQ(AreaOf(Source, 2).Holder.Symbol, Copies[0].Copy);
	EXPECT_EQ(AreaOf(Source, 3).Holder.Symbol, Copies[1].Copy);
	EXPECT_FALSE(AreaOf(Source, 2).Holder.IsCopyUnique());
	EXPECT_EQ(AreaOf(Source, 0).Holder.Symbol, Plain) << "the source's plain holders keep the symbol";
	EXPECT_EQ(Copies[2].Source, Plain);
	// A copy of a copy: the recorded source is the copy that the source's holder already named,
	// not symbol 9.
	EXPECT_EQ(Copies[3].Source, Copies[0].Copy);
	EXPECT_EQ(Copies[4].Source, Copies[1].Copy);
	EXPECT_EQ(Copies[5].Source, Source);
	OrvelSymbol* Copy = Copies[5].Copy;
	ASSERT_EQ(Copy->GetInstanceCount(), 5);
	EXPECT_EQ(AreaOf(Copy, 0).Holder.Symbol, Copies[2].Copy);
	EXPECT_EQ(AreaOf(Copy, 1).Holder.Symbol, Copies[2].Copy);
	EXPECT_EQ(AreaOf(Copy, 2).Holder.Symbol, Copies[3].Copy);
	EXPECT_EQ(AreaOf(Copy, 3).Holder.Symbol, Copies[4].Copy);
	EXPECT_EQ(Copy->GetInstance(4), Source->GetInstance(4)) << "the shared instance";
	// Source and copy hold this instance together, so pointing its holder at a copy would have
	// changed the source as well.
	EXPECT_EQ(AreaOf(Copy, 4).Holder.Symbol, Flagged);
	// Symbols 7, 8, 9 and the page 1, and the six copies, all in the one document.
	EXPECT_EQ(Document->GetSymbolCount(), 4 + 6);
}

TEST(UiSymbolCopies, AnAreaOfTheCopyThatNamedTheSourceNamesTheCopy)
{
	// Linking clears a symbol that places itself (UiPlacementCheck); built
	// linked by hand here, the copy walk itself must end and point the
	// clone at the copy.
	FUiRuntimeScope Scope;
	OrvelSymbol* Source = nullptr;
	// Set without the helper, because the steps it would bring along are done by hand here: empty
	// the pending list, set the references, flag the holders, queue one and make the copies.
	Scope.Reader.Fill = [&Source](OrvelProject& Doc) {
		GetCopyRegistry()->ClearPending();
		Source = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, SourceId);
		OrvelAreaElement& Self = UiElement<OrvelAreaElement>(AddUiInstance(*Source, ORVEL_KIND_AREAINST, 1, true));
		// Names the symbol by pointer, so no path has to be resolved before the copies are made.
		OrvelSymbolRef::Set(Self.Holder, &Doc, Source);
		Self.Holder.Flags = OrvelSymbolHolder::FLAG_COPY_UNIQUE;
		OrvelAreaElement& Placing = UiElement<OrvelAreaElement>(AddUiInstance(*AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1), ORVEL_KIND_AREAINST, 1));
		OrvelSymbolRef::Set(Placing.Holder, &Doc, Source);
		Placing.Holder.Flags = OrvelSymbolHolder::FLAG_COPY_UNIQUE;
		// Only the page's holder is queued. The source's own flagged holder is met just through
		// its clone, which is why it still names the source at the end.
		GetCopyRegistry()->AddPending(&Placing.Holder);
		GetCopyRegistry()->MakeCopies(&Doc);
	};
	OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
	// One copy: in it the clone's holder names a symbol being copied
	// further up the walk and gets no copy of its own.
	ASSERT_EQ(UiCopiesOf(Document).size(), 1u);
	OrvelSymbol* Copy = UiCopiesOf(Document)[0].Copy;
	// The clone's reference to the source turns into one to the copy, so the copy places itself
	// just as the source does.
	EXPECT_EQ(AreaOf(Copy, 0).Holder.Symbol, Copy);
	EXPECT_EQ(AreaOf(Source, 0).Holder.Symbol, Source);
	// The source, the page and the one copy.
	EXPECT_EQ(Document->GetSymbolCount(), 3);
}

TEST(UiSymbolCopies, AClonedInstanceCarriesItsTemplateAndItsActionHandlersOnly)
{
	FUiRuntimeScope Scope;
	std::string Log;
	FUiControlLog* PageListener = new FUiControlLog(Log);
	OrvelActionEventHandler* Handler = nullptr;
	OrvelInteractiveInstance* Template = nullptr;
	OrvelKeyframe* TemplateKey = nullptr;
	OrvelProject* Document = OpenCopyDocument(Scope, "ORVEL/A.mgb",
		[&](OrvelProject& Doc) {
			AddUiSymbol(Doc, ORVEL_SYMBOL_BUTTON, 9);
			OrvelSymbol* Source = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, SourceId);
			// A unique instance with a plain holder: the instance is cloned, and its symbol 9 gets
			// a copy for the clone to play.
			OrvelAreaElement& Button = AddUiPlacing(*Source, 4, "ORVEL/A.mgb", 9, false, true, ORVEL_KIND_BUTTONINST);
			Button.Holder.TimeMode = OrvelTimeModes::Get(ORVEL_TIME_SYNCHRONIZED);
			Button.SetDefaultText(u"Go");
			Template = Source->GetInstance(0)->AsInteractive();
			Template->SetMaskMode(ORVEL_MASK_SETMASK);
			Template->SetVisible(false);
			Handler = Scope.Factories().CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
			OrvelAction* Push = MakeUiAction(ORVEL_ACTION_PUSHPAGE, "ORVEL/A.mgb", 1);
			static_cast<OrvelPushPageAction*>(Push)->Layer = 3;
			Handler->AddAction(Push, ORVEL_EVENT_ACTIVATE);
			Handler->AddAction(MakeUiAction(ORVEL_ACTION_POPPAGE), ORVEL_EVENT_ESCAPE);
			// Two listeners go on the template, and only the action handler is expected on the
			// clone.
			Template->AddListener(Handler);
			Template->AddListener(PageListener);
			// 2047 sets eleven of the twelve frame bits, so a frame cut short or mixed with the
			// curve in cloning would show.
			TemplateKey = MakeUiKeyframeFor(ORVEL_KIND_BUTTONINST, 2047, ORVEL_CURVE_CIRCLEDECEL);
			static_cast<OrvelTransformVisual*>(TemplateKey->Visual)->ScaleX = 2.5f;
			TemplateKey->AddAction(MakeUiAction(ORVEL_ACTION_GOTOFRAME, "ORVEL/A.mgb", 9));
			Template->AddKeyframe(TemplateKey);
			// A text whose keyframe holds a scroll-box visual.
			OrvelInstance* Text = AddUiInstance(*Source, ORVEL_KIND_PLACEHOLDER, 5, true);
			OrvelKeyframe* Scrolled = MakeUiKeyframeFor(ORVEL_KIND_PLACEHOLDER, 3);
			// The helper has already given the keyframe a visual. It is deleted before the pointer
			// is replaced, or nothing would be left to release it.
			delete Scrolled->Visual;
			OrvelScrollBoxVisual* Scroll = new OrvelScrollBoxVisual();
			Scroll->Box = {1, 2, 3, 4};
			Scroll->ScrollFraction = 0.5f;
			Scrolled->Visual = Scroll;
			Text->AddKeyframe(Scrolled);
			AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1), 1, "ORVEL/A.mgb", SourceId, true);
		});
	ASSERT_EQ(UiCopiesOf(Document).size(), 2u) << "the copy and its button's symbol";
	// The outer copy is recorded after the copies made inside it, so index 0 is the button's
	// symbol and index 1 the copy of the source.
	OrvelSymbol* Copy = UiCopiesOf(Document)[1].Copy;
	OrvelInteractiveInstance* Clone = Copy->GetInstance(0)->AsInteractive();
	ASSERT_NE(Clone, nullptr);
	EXPECT_NE(Clone, Template);
	// Clones keep the template's id, so an id tells instances apart only within one symbol.
	EXPECT_EQ(Clone->Id, 4u);
	EXPECT_TRUE(Clone->IsUnique());
	EXPECT_FALSE(Clone->IsVisible());
	EXPECT_EQ(Clone->GetMaskMode(), ORVEL_MASK_SETMASK);
	EXPECT_EQ(Clone->GetKeyframeIndex(), Template->GetKeyframeIndex());
	const OrvelButtonElement& Button = static_cast<const OrvelButtonElement&>(*Clone->Element);
	EXPECT_EQ(Button.DefaultText, u"Go");
	EXPECT_EQ(Button.Holder.Symbol, UiCopiesOf(Document)[0].Copy);
	EXPECT_EQ(Button.Holder.TimeMode, OrvelTimeModes::Get(ORVEL_TIME_SYNCHRONIZED));
	// The clone's holder names its symbol by pointer alone and carries no path.
	EXPECT_EQ(Button.Holder.Reference.Path, nullptr);

	// The handler cloned with its actions; the front end's listener left.
	ASSERT_EQ(Clone->Listeners.size(), 1u);
	OrvelActionEventHandler* Cloned = dynamic_cast<OrvelActionEventHandler*>(Clone->Listeners[0]);
	ASSERT_NE(Cloned, nullptr);
	EXPECT_NE(Cloned, Handler);
	// One reference, the clone's own listener list: the handler is a new object and not the
	// template's handler counted twice.
	EXPECT_EQ(Cloned->RefCount, 1u);
	EXPECT_EQ(Template->Listeners.size(), 2u);
	ASSERT_EQ(Cloned->Count(ORVEL_EVENT_ACTIVATE), 1);
	ASSERT_EQ(Cloned->Count(ORVEL_EVENT_ESCAPE), 1);
	const OrvelPushPageAction* Push = dynamic_cast<const OrvelPushPageAction*>(Cloned->Get(0, ORVEL_EVENT_ACTIVATE));
	ASSERT_NE(Push, nullptr);
	EXPECT_NE(Push, Handler->Get(0, ORVEL_EVENT_ACTIVATE));
	EXPECT_EQ(Push->Layer, 3);
	// The action itself is new, but its target is still the page the template's action names.
	EXPECT_EQ(Push->Target.Symbol, Document->FindPage(1));
	EXPECT_EQ(Cloned->Get(0, ORVEL_EVENT_ESCAPE)->GetKind(), ORVEL_ACTION_POPPAGE);
	for (INT Event : {ORVEL_EVENT_SETFOCUS, ORVEL_EVENT_KEYUP, ORVEL_EVENT_MOUSELEAVE})
		EXPECT_EQ(Cloned->Count(Event), 0);

	// Keyframes: the 12-bit frame, the 4-bit curve, the visual, the actions.
	ASSERT_EQ(Clone->GetKeyframeCount(), 1);
	const OrvelKeyframe* Key = Clone->GetKeyframe(0);
	EXPECT_NE(Key, TemplateKey);
	EXPECT_EQ(Key->GetFrame(), 2047);
	EXPECT_EQ(Key->GetCurve(), ORVEL_CURVE_CIRCLEDECEL);
	EXPECT_EQ(static_cast<const OrvelTransformVisual*>(Key->Visual)->ScaleX, 2.5f);
	ASSERT_EQ(Key->GetActionCount(), 1);
	// The clone's button plays a copy of symbol 9, yet its action still names symbol 9 itself:
	// cloning carries action targets over without pointing them at copies.
	EXPECT_EQ(static_cast<const OrvelGotoFrameAction*>(Key->GetAction(0))->Target.Symbol, Document->FindPage(9));
	const OrvelBoxVisual* Box = dynamic_cast<const OrvelBoxVisual*>(Copy->GetInstance(1)->GetKeyframe(0)->Visual);
	ASSERT_NE(Box, nullptr);
	EXPECT_EQ(Box->Box.X0, 1);
	EXPECT_EQ(Box->Box.Y1, 4);
}

// A copy-unique flag on a list's item holder, an edit box's frame holder or an action's target
// makes no copy. The holder keeps both its symbol and its flag.
TEST(UiSymbolCopies, OnlyAreaHoldersAreCopiedAndAnEntryWithoutCopiesReleasesNothing)
{
	FUiRuntimeScope Scope;
	OrvelListElement* List = nullptr;
	OrvelEditBoxElement* EditBox = nullptr;
	OrvelSymbolHolder* Target = nullptr;
	OrvelProject* First = OpenCopyDocument(Scope, "ORVEL/A.mgb",
		[&](OrvelProject& Doc) {
			AddUiInstance(*AddUiSymbol(Doc, ORVEL_SYMBOL_BUTTON, SourceId), ORVEL_KIND_RECTSHAPE, 1, true);
			OrvelSymbol* Page = AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1);
			List = &UiElement<OrvelListElement>(AddUiInstance(*Page, ORVEL_KIND_LIST, 1));
			SetUiReference(List->ItemHolder, "ORVEL/A.mgb", SourceId, true);
			EditBox = &UiElement<OrvelEditBoxElement>(AddUiInstance(*Page, ORVEL_KIND_EDITBOX, 2));
			SetUiReference(EditBox->FrameHolder, "ORVEL/A.mgb", SourceId, true);
			OrvelInstance* Keyed = AddUiInstance(*Page, ORVEL_KIND_RECTSHAPE, 3);
			OrvelKeyframe* Keyframe = MakeUiKeyframeFor(ORVEL_KIND_RECTSHAPE, 0);
			OrvelAction* Goto = MakeUiAction(ORVEL_ACTION_GOTOFRAME, "ORVEL/A.mgb", SourceId);
			// The holder is part of the action, so this pointer stays good after the action has
			// gone to the keyframe, and the checks below can use it.
			Target = UiActionTarget(Goto);
			Target->Flags = OrvelSymbolHolder::FLAG_COPY_UNIQUE;
			GetCopyRegistry()->AddPending(Target);
			Keyframe->AddAction(Goto);
			Keyed->AddKeyframe(Keyframe);
		});
	OrvelSymbol* Source = First->FindPage(SourceId);
	ASSERT_NE(GetCopyRegistry()->FindCopies(First), nullptr) << "an entry, though empty";
	EXPECT_TRUE(UiCopiesOf(First).empty());
	// The pending holders are used up by the run even though none of them led to a copy.
	EXPECT_EQ(GetCopyRegistry()->GetPendingCount(), 0);
	for (OrvelSymbolHolder* Holder : {&List->ItemHolder, &EditBox->FrameHolder, Target})
	{
		EXPECT_EQ(Holder->Symbol, Source);
		EXPECT_TRUE(Holder->IsCopyUnique()) << "kept, and doing nothing";
	}

	// A second document copies the source into the first; closing it
	// releases that copy, and the first's empty entry nothing.
	OrvelProject* Second = OpenCopyDocument(Scope, "ORVEL/B.mgb", [](OrvelProject& Doc) { AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1), 1, "ORVEL/A.mgb", SourceId, true); });
	ASSERT_EQ(UiCopiesOf(Second).size(), 1u);
	// The source, the page and the copy that the second document caused.
	EXPECT_EQ(First->GetSymbolCount(), 3);
	// Opened with no holders at all. Closing it must leave the copy made for the second document
	// where it is.
	OrvelProject* Third = OpenCopyDocument(Scope, "ORVEL/C.mgb", [](OrvelProject& Doc) { AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1); });
	Scope.Runtime().CloseDocument(&Third);
	EXPECT_EQ(First->GetSymbolCount(), 3);
	EXPECT_EQ(UiCopiesOf(Second).size(), 1u);
	Scope.Runtime().CloseDocument(&Second);
	EXPECT_EQ(First->GetSymbolCount(), 2);
	EXPECT_EQ(Source->GetInstanceCount(), 1);
}

// Runs the copying twice for one document. The second run has to extend the records of the first,
// since a replaced entry would leave the first copy without a record to release it by.
TEST(UiSymbolCopies, ASecondRunForOneDocumentAddsToItsEntry)
{
	FCountingAllocator Count;
	{
		FUiRuntimeScope Scope;
		Scope.Reader.Fill = [](OrvelProject& Doc) {
			// Builds and runs the wrapped read on the spot, so the first copy is made and the
			// second placing resolved before the lines below go on.
			UiReadAs(
				[](OrvelProject& Built) {
					OrvelSymbol* Source = AddUiSymbol(Built, ORVEL_SYMBOL_AREA, SourceId);
					AddUiInstance(*Source, ORVEL_KIND_RECTSHAPE, 1);
					AddUiInstance(*Source, ORVEL_KIND_RECTSHAPE, 2, true);
					OrvelSymbol* Page = AddUiSymbol(Built, ORVEL_SYMBOL_PAGE, 1);
					AddUiPlacing(*Page, 1, "ORVEL/A.mgb", SourceId, true);
					AddUiPlacing(*Page, 2, "ORVEL/A.mgb", SourceId, false);
				})(Doc);
			// Index 1 is the page's plain placing, which names the source by now. Flagging and
			// queuing it afterwards gives the second run just this one holder to copy.
			OrvelSymbolHolder& Later = static_cast<OrvelAreaElement&>(*Doc.FindPage(1)->GetInstance(1)->Element).Holder;
			Later.Flags = OrvelSymbolHolder::FLAG_COPY_UNIQUE;
			GetCopyRegistry()->AddPending(&Later);
			GetCopyRegistry()->MakeCopies(&Doc);
		};
		OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
		ASSERT_EQ(UiCopiesOf(Document).size(), 2u);
		// The source, the page and one copy from each run.
		EXPECT_EQ(Document->GetSymbolCount(), 4);
		// Closing releases both: the shared instance is destroyed once, with
		// the source.
		Scope.Runtime().CloseDocument(&Document);
	}
	EXPECT_EQ(Count.Live, 0);
}

// A shared instance has a single link for each direction, so while a copy lives that link leads to
// the copy's clone. The release has to turn it back.
TEST(UiSymbolCopies, ReleasingACopyPointsTheSharedInstancesNeighboursBackAtTheSource)
{
	FUiRuntimeScope Scope;
	OrvelInteractiveInstance* Shared = nullptr;
	OrvelInteractiveInstance* Unique = nullptr;
	OpenCopyDocument(Scope, "ORVEL/A.mgb",
		[&](OrvelProject& Doc) {
			AddUiSymbol(Doc, ORVEL_SYMBOL_BUTTON, 9);
			OrvelSymbol* Source = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, SourceId);
			// The first placing is shared and the second unique, so the links set below join an
			// instance that stays the same in the copy with one that is cloned.
			AddUiPlacing(*Source, 1, "ORVEL/A.mgb", 9, false, false, ORVEL_KIND_BUTTONINST);
			AddUiPlacing(*Source, 2, "ORVEL/A.mgb", 9, false, true, ORVEL_KIND_BUTTONINST);
			Shared = Source->GetInstance(0)->AsInteractive();
			Unique = Source->GetInstance(1)->AsInteractive();
			Shared->Neighbours[ORVEL_DIRECTION_DOWN] = Unique;
			Unique->Neighbours[ORVEL_DIRECTION_UP] = Shared;
		});
	OrvelProject* Second = OpenCopyDocument(Scope, "ORVEL/B.mgb", [](OrvelProject& Doc) { AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1), 1, "ORVEL/A.mgb", SourceId, true); });
	const OrvelCopyRecords& Copies = UiCopiesOf(Second);
	// The clone's button symbol comes first and the copy of the source second, as the outer copy
	// is recorded last.
	ASSERT_EQ(Copies.size(), 2u);
	OrvelSymbol* Copy = Copies[1].Copy;
	OrvelInteractiveInstance* Clone = Copy->GetInstance(1)->AsInteractive();
	ASSERT_NE(Clone, Unique);
	EXPECT_EQ(Copy->GetInstance(0), Shared);
	EXPECT_EQ(Clone->Neighbours[ORVEL_DIRECTION_UP], Shared) << "the clone's link, to the copy's instance of the id";
	EXPECT_EQ(Shared->Neighbours[ORVEL_DIRECTION_DOWN], Clone) << "the shared instance relinked with the copy";

	// Destroys the clone that Shared links to. Without the relinking, the link would be left
	// pointing at a released object.
	Scope.Runtime().CloseDocument(&Second);
	EXPECT_EQ(Shared->Neighbours[ORVEL_DIRECTION_DOWN], Unique);
	// Moves the focus through the restored link as well, so that the link is followed and not only
	// compared.
	Shared->SetFocus();
	EXPECT_EQ(Shared->MoveFocus(ORVEL_DIRECTION_DOWN), Unique);
}
