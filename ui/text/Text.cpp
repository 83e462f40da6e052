/*
 * Lays out, measures and draws text elements. Draw and GetBounds take a copy of the shown string
 * and run it through the text items that GetHandler supplies: one pass counts and breaks lines,
 * one measures them, one draws. Each pass fills a layout of its own through FillLayout, and Layout
 * copies only the results into the caller's, so LastLayout ends up holding both the settings and
 * the measured lines. OrvelText supplies the style, the font and a single run that is reused by
 * every pass.
 */
#include "ui/text/Text.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Renderer.h"
#include "ui/base/Saturate.h"
#include "ui/base/Visitor.h"
#include "ui/document/TextStyle.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/ElementKind.h"
#include "ui/font/Font.h"
#include "ui/text/TextConversions.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelText);

namespace
{
	constexpr char16_t LineBreak = 10;
	constexpr INT NarrowBufferSize = 255;

	// SetTextFromNarrow's widened string, scratch of one call.
	char16_t NarrowBuffer[NarrowBufferSize];

	// How far an auto-sized text lies from its anchor along one axis: not
	// at all, half its extent or all of it.
	INT AnchorShift(bool AtStart, bool Centred, INT Extent)
	{
		if (AtStart)
			return 0;
		// An extent of 101 gives 50 when centred, as the division drops the half, and 101 at the
		// far end.
		return Centred ? Extent / 2 : Extent;
	}
}

OrvelTextBase::OrvelTextBase(const char16_t* Text) : OwnString(Text ? Text : u"") {}

void OrvelTextBase::Accept(OrvelVisitor& Visitor) { Visitor.VisitTextBase(*this); }

const OrvelTextVisual* OrvelTextBase::GetTextVisual() const
{
	return Visual && Visual->GetKind() == ORVEL_VISUAL_TEXT ? static_cast<const OrvelTextVisual*>(Visual) : nullptr;
}

const OrvelWideString& OrvelTextBase::GetShownString() const
{
	const OrvelDrawContext* Context = GetDrawContext();
	// The override is tested by its pointer, not its content, so an empty override still hides the
	// entry and the own string.
	if (const OrvelWideString* Override = Context ? Context->GetTextOverride() : nullptr)
		return *Override;
	return StringEntry ? StringEntry->Text : OwnString;
}

void OrvelTextBase::Draw()
{
	const OrvelTextVisual* TextVisual = GetTextVisual();
	if (!TextVisual)
		return;
	OrvelRenderer* Renderer = GetRenderer();
	if (Renderer)
	{
		// Only the matrix calls need a renderer; the layout below runs without one. Nothing
		// returns between this push and the pop at the end, so the two stay paired.
		Renderer->PushMatrix();
		Renderer->Translate((float)TextVisual->Box.X0, (float)TextVisual->Box.Y0, 0.0f);
		Renderer->Rotate((float)TextVisual->Pivot.X, (float)TextVisual->Pivot.Y, 0.0f, TextVisual->Rotation);
	}
	// Must come first: it resets LastLayout, and would wipe the line results and the scroll offset
	// set below.
	FillLayout(LastLayout);
	OrvelWideString Text = GetShownString();
	// Counting comes before Layout because the line passes may insert breaks into Text, and Layout
	// has to measure the broken string.
	LastLayout.LineCount = CountShownLines(Text);
	Layout(Text, LastLayout);
	LastLayout.BaselineCorrection = TextVisual->ScrollFraction;
	if (UseScrollValue)
		LastLayout.ScrollOffset = ScrollValue;
	for (INT Index = 0; Index < GetHandlerCount(); Index++)
	{
		OrvelTextItem* Item = GetHandler(Index, Text);
		if (!Item || !Item->Draw(Text, LastLayout))
			break;
	}
	ResultFlags = (BYTE)((LastLayout.ResultFlags[0] ? 1 : 0) | (LastLayout.ResultFlags[1] ? 2 : 0));
	if (Renderer)
		Renderer->PopMatrix();
}

OrvelBox& OrvelTextBase::GetBounds(OrvelBox& Box)
{
	const OrvelTextVisual* TextVisual = GetTextVisual();
	if (!TextVisual)
		return OrvelElement::GetBounds(Box);
	Box.X0 = TextVisual->Box.X0;
	Box.Y0 = TextVisual->Box.Y0;
	if (!AutoSize)
	{
		Box.X1 = TextVisual->Box.X1;
		Box.Y1 = TextVisual->Box.Y1;
		return Box;
	}
	// The box starts empty at the corner, so a Measure that does nothing, as in a text without a
	// style, leaves it with no extent. With the corner at 100 and a width of 60, the box runs from
	// 100 to 160 at left alignment, 70 to 130 centred and 40 to 100 at right.
	Box.X1 = Box.X0;
	Box.Y1 = Box.Y0;
	Measure(Box);
	// Alignments without a name shift as RIGHT and BOTTOM, as they draw.
	const INT Width = Box.X1 - Box.X0;
	const INT Height = Box.Y1 - Box.Y0;
	const INT ShiftX = AnchorShift(HorizontalAlignment == ORVEL_HALIGN_LEFT || HorizontalAlignment == ORVEL_HALIGN_JUSTIFY, HorizontalAlignment == ORVEL_HALIGN_CENTER, Width);
	const INT ShiftY = AnchorShift(VerticalAlignment == ORVEL_VALIGN_TOP, VerticalAlignment == ORVEL_VALIGN_CENTER, Height);
	Box.X0 = OrvelClampS16(Box.X0 - ShiftX);
	Box.X1 = OrvelClampS16(Box.X1 - ShiftX);
	Box.Y0 = OrvelClampS16(Box.Y0 - ShiftY);
	Box.Y1 = OrvelClampS16(Box.Y1 - ShiftY);
	return Box;
}

void OrvelTextBase::CopyFrom(const OrvelElement& Other)
{
	OrvelElement::CopyFrom(Other);
	// Another kind of element has no text fields to give; only the base's copy then takes effect.
	const OrvelTextBase* Source = dynamic_cast<const OrvelTextBase*>(&Other);
	if (!Source)
		return;
	OwnString = Source->OwnString;
	HorizontalAlignment = Source->HorizontalAlignment;
	VerticalAlignment = Source->VerticalAlignment;
	MultiLine = Source->MultiLine;
	Clip = Source->Clip;
	Wrap = Source->Wrap;
	AutoSize = Source->AutoSize;
}

OrvelStringEntry* OrvelTextBase::SetStringEntry(const OrvelStringKey& Key)
{
	const OrvelStringTables* Tables = GetStringTables();
	// A miss also drops the entry shown before. The own string is shown again then, but it is
	// empty if an earlier hit cleared it.
	StringEntry = Tables ? Tables->Find(Key) : nullptr;
	if (StringEntry)
		OwnString.clear();
	return StringEntry;
}

void OrvelTextBase::Measure(OrvelBox& Box)
{
	OrvelWideString Text = GetShownString();
	OrvelTextLayout Measured;
	Layout(Text, Measured);
	// The sums are formed in double, so they cannot overflow before they are narrowed to 16 bits.
	Box.X1 = OrvelToS16((double)Box.X0 + (double)OrvelToS32(Measured.WidestLine));
	Box.Y1 = OrvelToS16((double)Box.Y0 + (double)OrvelToS32(Measured.TotalHeight));
}

INT OrvelTextBase::CountWrappedLines(OrvelWideString& Text)
{
	OrvelTextLayout Pass;
	FillLayout(Pass);
	OrvelLineCounters Counters;
	for (INT Index = 0; Index < GetHandlerCount(); Index++)
	{
		OrvelTextItem* Item = GetHandler(Index, Text);
		// Stops at the first item that answers false, unlike CountLines, which runs every item
		// whatever it answers.
		if (!Item || !Item->FitWithEllipsis(Text, Pass, Counters))
			break;
	}
	return Pass.LineCount;
}

INT OrvelTextBase::CountLines(OrvelWideString& Text)
{
	OrvelTextLayout Pass;
	FillLayout(Pass);
	OrvelLineCounters Counters;
	for (INT Index = 0; Index < GetHandlerCount(); Index++)
		if (OrvelTextItem* Item = GetHandler(Index, Text))
			Item->BreakLines(Text, Pass, Counters);
	return Pass.LineCount;
}

void OrvelTextBase::Layout(OrvelWideString& Text, OrvelTextLayout& Out)
{
	// The items work on a separate layout, so Out keeps its own settings, such as the box and the
	// scroll offset, and receives only the line count, the lines, the widest line and the total
	// height.
	OrvelTextLayout Pass;
	FillLayout(Pass);
	Pass.Blanks = 0;
	Pass.TrailingBlanks = 0;
	for (INT Index = 0; Index < GetHandlerCount(); Index++)
	{
		OrvelTextItem* Item = GetHandler(Index, Text);
		if (!Item || !Item->Measure(Text, Pass))
			break;
	}
	OrvelCopyLayoutResults(Pass, Out);
}

INT OrvelTextBase::CountShownLines(OrvelWideString& Text)
{
	// Wrap is tested first and so wins when both flags are set. Without either, an empty string
	// counts as 1 line and "A", break, "B" as 2.
	if (Wrap && !AutoSize)
		return CountWrappedLines(Text);
	if (MultiLine && !AutoSize)
		return CountLines(Text);
	INT Lines = 1;
	for (char16_t Code : Text)
		Lines += Code == LineBreak ? 1 : 0;
	return Lines;
}

void OrvelTextBase::SetText(const char16_t* Text)
{
	OwnString = Text ? Text : u"";
	for (char16_t& Code : OwnString)
		if (Code == u'|')
			Code = LineBreak;
	StringEntry = nullptr;
}

void OrvelTextBase::SetTextFromNarrow(const char* Text)
{
	// The buffer always ends up terminated, and a null Text gives an empty string. SetText copies
	// it at once, so the buffer is free again on return.
	OrvelWidenInto(Text, NarrowBuffer, NarrowBufferSize);
	SetText(NarrowBuffer);
}

void OrvelTextBase::AssignString(const char16_t* Text)
{
	OwnString = Text ? Text : u"";
	StringEntry = nullptr;
}

void OrvelText::Accept(OrvelVisitor& Visitor) { Visitor.VisitText(*this); }

OrvelFont* OrvelText::GetFont() const { return Style ? Style->Font : nullptr; }

void OrvelText::Draw()
{
	// Without a font LastLayout and ResultFlags keep what the last real draw left in them.
	if (GetFont())
		OrvelTextBase::Draw();
}

void OrvelText::CopyFrom(const OrvelElement& Other)
{
	OrvelTextBase::CopyFrom(Other);
	if (const OrvelText* Source = dynamic_cast<const OrvelText*>(&Other))
	{
		Style = Source->Style;
		StyleFlags = Source->StyleFlags;
	}
}

void OrvelText::Measure(OrvelBox& Box)
{
	if (Style)
		OrvelTextBase::Measure(Box);
}

OrvelTextItem* OrvelText::GetHandler(INT, const OrvelWideString& Text)
{
	// Every call returns the same run with its length set anew, so each pass must ask again after
	// the string has changed. For 70000 code units LaidOutLength is 70000 while the run covers
	// 65535.
	LaidOutLength = (INT)Text.size();
	// A run covers at most 65535 code units.
	Run.Length = (_WORD)(Text.size() < 0xFFFF ? Text.size() : 0xFFFF);
	return &Run;
}

void OrvelText::FillLayout(OrvelTextLayout& Target)
{
	Target.Reset();
	Target.Style = Style;
	Target.StyleFlags = StyleFlags;
	if (const OrvelTextVisual* TextVisual = GetTextVisual())
	{
		Target.Colour = TextVisual->Colour;
		Target.FontHeight = TextVisual->FontHeight;
		Target.ShadowColour = TextVisual->ShadowColour;
		Target.ShadowOffsetX = TextVisual->ShadowOffsetX;
		Target.ShadowOffsetY = TextVisual->ShadowOffsetY;
		Target.Tracking = TextVisual->Tracking;
		Target.Box = TextVisual->Box;
		Target.ScrollFraction = TextVisual->ScrollFraction;
		Target.ScrollOffset = TextVisual->ScrollOffset;
		// The gap is what the line height adds to the font height: 14 and 12 give 2. It is
		// negative when the lines are set tighter than the font.
		Target.ExtraLineGap = OrvelToS16((double)TextVisual->LineHeight - (double)TextVisual->FontHeight);
	}
	Target.LineCount = 1;
	Target.Wrap = Wrap;
	Target.Clip = Clip;
	Target.AutoSize = AutoSize;
	Target.HorizontalAlignment = HorizontalAlignment;
	Target.VerticalAlignment = VerticalAlignment;
	Target.LineTop = 0.0f;
	Target.Blanks = 0;
	Target.CurrentLine = StartLine;
}

// First and Second alone give 1 + 4 = 5; First and Third give 1 + 2 = 3.
void OrvelText::SetDocumentStyleFlags(bool First, bool Second, bool Third) { StyleFlags = (BYTE)((First ? 1 : 0) | (Third ? 2 : 0) | (Second ? 4 : 0)); }

float OrvelText::GetFontScale() const
{
	const OrvelTextVisual* TextVisual = GetTextVisual();
	return OrvelFontScale(GetFont(), TextVisual ? TextVisual->FontHeight : 10.0f);
}

float OrvelText::GetTrackingPixels() const
{
	const OrvelTextVisual* TextVisual = GetTextVisual();
	return TextVisual ? OrvelTrackingPixels(GetFont(), TextVisual->Tracking, TextVisual->FontHeight) : 0.0f;
}

INT OrvelText::GetFirstLineOffset(const char16_t* Text) const
{
	const OrvelFont* Font = GetFont();
	const OrvelTextVisual* TextVisual = GetTextVisual();
	if (!Font || !TextVisual || !Text)
		return 0;
	INT Characters = 0;
	while (Text[Characters] >= 32)
		Characters++;
	// Tracking lies between characters, so five of them at 0.5 pixels add 4 * 0.5 = 2.
	const float Width = (float)Font->GetTextWidth(Text) * GetFontScale() + (float)(Characters - 1) * GetTrackingPixels();
	return OrvelAlignmentOffset(HorizontalAlignment, OrvelToS32(Width), TextVisual->Box.X1 - TextVisual->Box.X0, AutoSize != 0);
}
