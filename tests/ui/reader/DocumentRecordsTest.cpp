// The symbol, instance, keyframe, visual, element and action records of a
// writer document that holds every record kind, read back through the
// game's runtime.
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuDocumentFiles.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/action/Actions.h"
#include "ui/base/ClassPool.h"
#include "ui/base/Image.h"
#include "ui/base/NameHash.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"
#include "ui/document/Page.h"
#include "ui/document/Project.h"
#include "ui/document/Runtime.h"
#include "ui/document/TextStyle.h"
#include "ui/element/AreaElement.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/ImageElement.h"
#include "ui/element/ShapeElements.h"
#include "ui/element/TimeMode.h"
#include "ui/host/MenuRuntime.h"
#include "ui/text/Text.h"
#include "ui/timeline/Action.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Keyframe.h"
#include "ui/timeline/Symbol.h"

#include "ui/visit/CopyRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
	// One null answer covers a missing symbol, a missing instance and an element of another class,
	// so a caller needs a single null check before it reads fields.
	template<class T> T* RecordsElement(OrvelSymbol* Symbol, const char* Instance)
	{
		OrvelInstance* Found = Symbol ? Symbol->FindInstance(NameHash(Instance)) : nullptr;
		return Found ? dynamic_cast<T*>(Found->Element) : nullptr;
	}
}

// ASSERT guards pointers and counts that the next lines dereference or index, while EXPECT lets
// the test go on, so that one wrong field does not hide the others. The records refer to each
// other, so references are checked by comparing pointers within the one open document.
TEST(MenuDocumentRecords, EveryRecordReadsBackFieldForField)
{
	FUiDocHost Host;
	// Starting at -1 lets the later comparison with 0 prove that the read itself wrote the result.
	INT Error = -1;
	OrvelProject* Doc = Host.Read(UiDocEveryRecord(), Error);
	ASSERT_NE(Doc, nullptr);
	// The message is built only on failure, and the empty check keeps it from indexing a report
	// that was never made.
	ASSERT_EQ(Error, 0) << (Host.Reports.empty() ? "" : Host.Reports[0].Reason);
	ASSERT_GE(Doc->GetSymbolCount(), 4);

	// Every block the read reserved, copies included, is used exactly, and
	// every pool is off.
	EXPECT_TRUE(UiDocBlocksUsedExactly());
	// Blocks must be in use while the document is open; otherwise the count of 0 after Close would
	// prove nothing.
	EXPECT_GT(UiDocBlocks(), 0);
	EXPECT_FALSE(UiDocAnyPoolActive());

	// "Frame": start frame 5 leaves it at time 0, posed at its first
	// keyframe; 30 frames a second give 33 ms.
	OrvelSymbol* Frame = Doc->FindPage(NameHash("Frame"));
	ASSERT_NE(Frame, nullptr);
	EXPECT_EQ(Frame->GetType(), ORVEL_SYMBOL_AREA);
	EXPECT_EQ(Frame->FrameLength, 33);
	EXPECT_EQ(Frame->Time, 0u);
	OrvelInstance* Picture = Frame->FindInstance(NameHash("Picture"));
	ASSERT_NE(Picture, nullptr);
	EXPECT_EQ(Picture->GetKeyframeIndex(), 0);
	EXPECT_EQ(Picture->GetMaskMode(), 3);
	ASSERT_EQ(Picture->GetKeyframeCount(), 2);
	const OrvelKeyframe* Second = Picture->GetKeyframe(1);
	EXPECT_EQ(Second->GetFrame(), 10);
	EXPECT_EQ(Second->GetCurve(), 3);
	ASSERT_EQ(Second->GetActionCount(), 3);
	// The kind is compared first because the static_casts below are unchecked and rely on action 0
	// being a goto.
	EXPECT_EQ(Second->GetAction(0)->GetKind(), ORVEL_ACTION_GOTOFRAME);
	EXPECT_EQ(static_cast<OrvelGotoFrameAction*>(Second->GetAction(0))->Frame, 3);
	// The target has been resolved to a pointer: this action, held in Frame's own timeline, leads
	// back to Frame.
	EXPECT_EQ(static_cast<OrvelGotoFrameAction*>(Second->GetAction(0))->Target.Symbol, Frame);
	EXPECT_EQ(Second->GetAction(1)->GetKind(), ORVEL_ACTION_STOP);
	EXPECT_EQ(Second->GetAction(2)->GetKind(), ORVEL_ACTION_CONTINUE);
	// The fourth corner colour is the colour; flags and texture values.
	const auto* PoseVisual = static_cast<const OrvelImageVisual*>(Picture->GetKeyframe(0)->Visual);
	EXPECT_EQ(PoseVisual->Colour, 0xFF00FF00u);
	EXPECT_EQ(PoseVisual->ImageFlags, OrvelImageVisual::FLAG_NATURAL_SIZE);
	EXPECT_EQ(PoseVisual->TextureScaleU, 0.5f);
	const auto* Image = RecordsElement<OrvelImageElement>(Frame, "Picture");
	ASSERT_NE(Image, nullptr);
	EXPECT_EQ(Image->Image, Doc->GetImage(0));
	EXPECT_EQ(Image->BlendMode, 0xFF);
	EXPECT_EQ(Image->GetFirstSampling(), 1);
	EXPECT_EQ(Image->GetSecondSampling(), 2);

	// A static pose with a count of 7 reads one keyframe and keeps none.
	OrvelInstance* Box = Frame->FindInstance(NameHash("Box"));
	ASSERT_NE(Box, nullptr);
	EXPECT_EQ(Box->GetKeyframeCount(), 0);
	EXPECT_FALSE(Box->IsVisible());
	// With no keyframe kept, the pose has to be read from the element's own visual, whereas
	// Picture's was read from its keyframe.
	const auto* Rect = static_cast<const OrvelRectVisual*>(Box->Element->Visual);
	EXPECT_EQ(Rect->Box.X0, 1);
	EXPECT_EQ(Rect->Box.X1, 9);
	EXPECT_EQ(Rect->BorderWidth, 3);
	EXPECT_EQ(Rect->BorderColour, 0xFF0000FFu);
	// The mask keeps the two lowest flag bits, so other bits in ShapeFlags do not affect the
	// comparison.
	EXPECT_EQ(static_cast<OrvelRectShapeElement*>(Box->Element)->ShapeFlags & 0x03, 0x02);

	// The cursor's hot spot is negated.
	auto* Cursor = dynamic_cast<OrvelCursorSymbol*>(Doc->FindPage(NameHash("Pointer")));
	ASSERT_NE(Cursor, nullptr);
	EXPECT_EQ(Cursor->Position.X, -4);
	EXPECT_EQ(Cursor->Position.Y, -6);

	// The button symbol: 25 frames a second, its state frames, the text
	// visual's F6 FF as a font height and a line height, the style of the
	// reading document through a case-different name.
	auto* Button = dynamic_cast<OrvelButtonSymbol*>(Doc->FindPage(NameHash("Button")));
	ASSERT_NE(Button, nullptr);
	EXPECT_EQ(Button->FrameLength, 40);
	ASSERT_EQ(Button->StateFrames.size(), 5u);
	EXPECT_EQ(Button->StateFrames[1], 5u);
	const auto* Label = RecordsElement<OrvelText>(Button, "Label");
	ASSERT_NE(Label, nullptr);
	EXPECT_EQ(Label->OwnString, u"A\nB");
	EXPECT_EQ(Label->HorizontalAlignment, 1);
	EXPECT_EQ(Label->VerticalAlignment, 2);
	EXPECT_EQ(Label->MultiLine, 1);
	EXPECT_EQ(Label->Wrap, 0);
	EXPECT_EQ(Label->Style, Doc->GetTextStyle(0));
	EXPECT_EQ(Label->StyleFlags, 0x05);
	const OrvelKeyframe* LabelPose = Button->FindInstance(NameHash("Label"))->GetKeyframe(0);
	const auto* TextVisual = static_cast<const OrvelTextVisual*>(LabelPose->Visual);
	// The same two bytes give both numbers: F6 FF is 0xFFF6, which is 65526 unsigned, and as a
	// signed 16-bit value 65526 - 65536 = -10.
	EXPECT_EQ(TextVisual->FontHeight, 65526.0f);
	EXPECT_EQ(TextVisual->LineHeight, -10);
	EXPECT_EQ(TextVisual->ShadowOffsetX, -2);

	// The page: neighbours resolved, an unknown one left; default focus
	// only for 1; listeners; the button's unique copy; edit box and list.
	auto* Main = dynamic_cast<OrvelPage*>(Doc->FindPage(NameHash("Main")));
	ASSERT_NE(Main, nullptr);
	auto* Play = Main->FindInstance(NameHash("Play"))->AsInteractive();
	auto* Quit = Main->FindInstance(NameHash("Quit"))->AsInteractive();
	ASSERT_TRUE(Play && Quit);
	// Down and up form a pair between Play and Quit. Right names 0x1234, which resolves to
	// nothing: the pointer stays null but the id is kept. Left holds id 0, no neighbour at all.
	EXPECT_EQ(Play->Neighbours[ORVEL_DIRECTION_DOWN], Quit);
	EXPECT_EQ(Play->Neighbours[ORVEL_DIRECTION_RIGHT], nullptr);
	EXPECT_EQ(Play->NeighbourIds[ORVEL_DIRECTION_RIGHT], 0x1234u);
	EXPECT_EQ(Play->NeighbourIds[ORVEL_DIRECTION_LEFT], 0u);
	EXPECT_EQ(Quit->Neighbours[ORVEL_DIRECTION_UP], Play);
	EXPECT_TRUE(Play->StateFlags & OrvelInteractiveInstance::STATE_DEFAULT_FOCUS);
	EXPECT_FALSE(Quit->StateFlags & OrvelInteractiveInstance::STATE_DEFAULT_FOCUS);
	ASSERT_EQ(Play->Listeners.size(), 1u);
	auto* Handler = dynamic_cast<OrvelActionEventHandler*>(Play->Listeners[0]);
	ASSERT_NE(Handler, nullptr);
	// Play's list holds the handler, so a count above 1 would show a reference left over from the
	// read.
	EXPECT_EQ(Handler->RefCount, 1);
	ASSERT_EQ(Handler->Count(ORVEL_EVENT_ACTIVATE), 1);
	// Get takes the position within one event's own list, so 0 here is the first activate action
	// and 1 with KEYDOWN below is the second keydown action. The casts are unchecked and depend on
	// the order in the written document.
	const auto* Push = static_cast<const OrvelPushPageAction*>(Handler->Get(0, ORVEL_EVENT_ACTIVATE));
	EXPECT_EQ(Push->Exclusive, 1);
	EXPECT_EQ(Push->Layer, 1);
	EXPECT_EQ(Push->Target.Symbol, Main);
	ASSERT_EQ(Handler->Count(ORVEL_EVENT_KEYDOWN), 2);
	EXPECT_EQ(static_cast<const OrvelPopPageAction*>(Handler->Get(1, ORVEL_EVENT_KEYDOWN))->Layer, -1);
	const auto* PlayArea = static_cast<OrvelAreaElement*>(Play->Element);
	EXPECT_EQ(PlayArea->DefaultText, u"Play");
	EXPECT_EQ(PlayArea->DefaultImage, Doc->GetImage(1));
	// Play and Quit both show a button symbol, but Play must hold a copy of its own, neither null
	// nor Button, while Quit points at the shared Button itself.
	EXPECT_NE(PlayArea->Holder.Symbol, nullptr);
	EXPECT_NE(PlayArea->Holder.Symbol, Button);
	EXPECT_EQ(PlayArea->Holder.TimeMode, OrvelTimeModes::Get(1));
	EXPECT_EQ(static_cast<OrvelAreaElement*>(Quit->Element)->Holder.Symbol, Button);

	const auto* Name = RecordsElement<OrvelEditBoxElement>(Main, "Name");
	ASSERT_NE(Name, nullptr);
	EXPECT_EQ(Name->MaxLength, 5);
	EXPECT_EQ(Name->MaskChar, u'*');
	EXPECT_EQ(Name->FrameHolder.Symbol, Frame);
	const auto* Choices = RecordsElement<OrvelListElement>(Main, "Choices");
	ASSERT_NE(Choices, nullptr);
	EXPECT_EQ(Choices->RowSpacing, -2);
	EXPECT_TRUE(Choices->Wraps());
	EXPECT_TRUE(Choices->IsHorizontal());
	EXPECT_EQ(Choices->RowsShown, 3);
	EXPECT_EQ(Choices->ArrowPlacement, 1);
	EXPECT_EQ(Choices->ItemHolder.Symbol, Button);
	const auto* Panel = RecordsElement<OrvelAreaElement>(Main, "Panel");
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->Holder.Symbol, Frame);
	EXPECT_EQ(Panel->Holder.TimeMode, OrvelTimeModes::Get(2));
	const auto* Free = RecordsElement<OrvelAutonomousAreaElement>(Main, "Free");
	ASSERT_NE(Free, nullptr);
	EXPECT_EQ(Free->DefaultText, u"Own");
	EXPECT_EQ(RecordsElement<OrvelText>(Main, "Title")->Style, Doc->GetTextStyle(0));

	// Closing has to free the unique copy as well as the records, or the block count below would
	// not return to 0.
	Host.Close(Doc);
	EXPECT_EQ(UiDocBlocks(), 0);
}

// Builds all the damaged files first, then opens them one by one on the same host. Whether a file
// is refused or opens, it must leave no active pool, no pending copy and no block, so each round
// starts from the same state as the first.
TEST(MenuDocumentRecords, DamagedCopiesAreRefusedAndLeaveNothing)
{
	// A damaged length may give an image a file name, or a font the pixmap
	// type: their loads ask the engine's objects for textures.
	FUiCanvas Engine;
	// Declared after Engine and so destroyed before it, while the engine's objects still exist.
	FUiDocHost Host;
	std::vector<FMenuDocKindOffset> Kinds;
	const std::vector<BYTE> Whole = WriteMenuDocument(UiDocEveryRecord(), &Kinds);
	// Works on a fresh copy, so damage never adds up between files. At may be any byte offset,
	// hence memcpy rather than an INT pointer; the caller must leave four bytes from At on.
	auto Patched = [&](size_t At, INT Value) {
		std::vector<BYTE> Bytes = Whole;
		std::memcpy(&Bytes[At], &Value, 4);
		return Bytes;
	};
	// MustRefuse is true where no reading of the bytes can be valid. False accepts either outcome
	// and checks only what is left behind.
	struct FDamaged
	{
		std::vector<BYTE> Bytes;
		bool MustRefuse;
	};
	std::vector<FDamaged> Damaged;
	// Lengths run from 14 to one byte short of the whole, which gives Whole.size() - 14 files; the
	// last check of the test counts on that number.
	for (size_t Length = 14; Length < Whole.size(); Length++)
		Damaged.push_back({std::vector<BYTE>(Whole.begin(), Whole.begin() + (ptrdiff_t)Length), true});
	// Every 32-bit window raised past the file: a count or a length there
	// refuses; any other field may read.
	for (size_t At = 14; At + 4 <= Whole.size(); At++)
		Damaged.push_back({Patched(At, 0x7FFFFF00), false});
	// Each kind field set to values without a class.
	size_t Each[5] = {};
	for (const FMenuDocKindOffset& Kind : Kinds)
	{
		// The row is picked by Kind.Field, as is the counter in Each, so a new kind of field needs
		// a row here and a larger size for both arrays.
		static const std::vector<INT> Classless[5] = {{3, 5, -1}, {3, 4, 7, 12, 13, 14, -1}, {5, -1}, {2, -1}, {3, -1}};
		Each[Kind.Field]++;
		for (INT Value : Classless[Kind.Field])
			Damaged.push_back({Patched(Kind.Offset, Value), true});
	}
	// A kind of field absent from the document would leave its row untried without any failure, so
	// each must have occurred at least once.
	for (size_t Count : Each)
		EXPECT_GT(Count, 0u);

	INT Refused = 0;
	for (size_t Index = 0; Index < Damaged.size(); Index++)
	{
		// Reports from earlier rounds would spoil the check for exactly one report per refused
		// file.
		Host.Reports.clear();
		Host.Put("ORVEL/Doc.mgb", Damaged[Index].Bytes);
		INT Error = -1;
		OrvelProject* Doc = Host.Open("ORVEL/Doc.mgb", Error);
		// Checked before the branch because these hold for opened and refused documents alike.
		EXPECT_FALSE(UiDocAnyPoolActive()) << Index;
		EXPECT_EQ(GetCopyRegistry()->GetPendingCount(), 0) << Index;
		if (Doc)
		{
			EXPECT_FALSE(Damaged[Index].MustRefuse) << Index;
			Host.Close(Doc);
			EXPECT_EQ(UiDocBlocks(), 0) << Index;
			continue;
		}
		Refused++;
		EXPECT_EQ(Error, 3) << Index;
		EXPECT_EQ(Host.Reports.size(), 1u) << Index;
		EXPECT_EQ(Host.Host.Runtime->GetDocumentCount(), 0) << Index;
		EXPECT_EQ(UiDocBlocks(), 0) << Index;
		// Stops after the first bad file instead of repeating the failure for the thousands that
		// may follow. HasFailure covers the whole test, so a failure on the opened path, which
		// skips this line, ends the loop at the next refused file.
		if (::testing::Test::HasFailure())
			break;
	}
	// The cut files alone account for Whole.size() - 14 refusals, so a strictly greater count
	// needs patched files to be refused too.
	EXPECT_GT(Refused, (INT)(Whole.size() - 14));
}

TEST(MenuDocumentRecords, FrameLengthsFromRates)
{
	FUiDocHost Host;
	// The length is 1000 / rate, rounded down: 60 gives 16.67 and so 16, and 1001 gives 0, which
	// is still accepted. Rates of 0 and below are refused with error 3, and the Length in those
	// rows is not compared.
	const struct
	{
		INT Rate;
		INT Error;
		_WORD Length;
	} Cases[] = {{30, 0, 33}, {25, 0, 40}, {60, 0, 16}, {1000, 0, 1}, {1001, 0, 0}, {0, 3, 0}, {-5, 3, 0}};
	for (const auto& Case : Cases)
	{
		FMenuDocumentSpec Spec;
		FMenuDocSymbol Page;
		Page.Type = 0;
		Page.Id = NameHash("Page");
		Page.FrameRate = Case.Rate;
		Page.Instances.resize(1);
		Page.Instances[0].Keyframes.resize(2);
		// A second keyframe at frame 4 gives the page a timeline to move along when it is updated
		// below.
		Page.Instances[0].Keyframes[1].Frame = 4;
		Spec.Symbols = {Page};
		INT Error = -1;
		OrvelProject* Doc = Host.Read(Spec, Error);
		EXPECT_EQ(Error, Case.Error) << Case.Rate;
		if (!Doc)
			continue;
		auto* Read = static_cast<OrvelPage*>(Doc->FindPage(NameHash("Page")));
		ASSERT_NE(Read, nullptr);
		EXPECT_EQ(Read->FrameLength, Case.Length) << Case.Rate;
		// A page of zero-length frames still plays.
		Host.Host.Runtime->PageStack.PushPage(Read, true, 0);
		// With a frame length of 0, a division by it or a loop that steps by it would fail or hang
		// here.
		Host.Host.Runtime->PageStack.Update(33);
		// The page belongs to Doc, so it comes off the stack before Close frees it.
		Host.Host.Runtime->PageStack.PopPage(true, 127);
		Host.Close(Doc);
	}
}
