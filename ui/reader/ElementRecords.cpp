/*
 * Reads the fields of visuals and elements in the order the document stores them. A visual's
 * visitor runs its base's visitor first, so a text visual takes colour, pivot and box before its
 * own fields. The order and width of the reads are the file format: leaving one out or exchanging
 * two gives the fields after it the wrong bytes. Optional parts follow a flag, and when it is
 * false the member keeps the value it had.
 */
#include "ui/reader/Reader.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"
#include "ui/element/AreaElement.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/ImageElement.h"
#include "ui/element/ShapeElements.h"
#include "ui/element/Visual.h"
#include "ui/text/Text.h"

// Each visual's record is its base's, then its own fields.

void OrvelReader::VisitVisual(OrvelVisual& Visual) { Visual.Colour = ReadU32(); }

void OrvelReader::VisitPivotVisual(OrvelPivotVisual& Visual)
{
	VisitVisual(Visual);
	Visual.Rotation = ReadFloat();
	Visual.Pivot.X = ReadS16();
	Visual.Pivot.Y = ReadS16();
}

void OrvelReader::VisitPlacedVisual(OrvelPlacedVisual& Visual)
{
	VisitPivotVisual(Visual);
	Visual.Position.X = ReadS16();
	Visual.Position.Y = ReadS16();
}

void OrvelReader::VisitTransformVisual(OrvelTransformVisual& Visual)
{
	VisitPlacedVisual(Visual);
	Visual.ScaleX = ReadFloat();
	Visual.ScaleY = ReadFloat();
}

void OrvelReader::VisitBoxVisual(OrvelBoxVisual& Visual)
{
	// Starts from the pivot record, not the placed one: no Position is stored for a box.
	VisitPivotVisual(Visual);
	// Stored axis by axis, both X edges before both Y edges, not corner by corner.
	Visual.Box.X0 = ReadS16();
	Visual.Box.X1 = ReadS16();
	Visual.Box.Y0 = ReadS16();
	Visual.Box.Y1 = ReadS16();
}

void OrvelReader::VisitTextVisual(OrvelTextVisual& Visual)
{
	VisitBoxVisual(Visual);
	Visual.ScrollFraction = ReadFloat();
	Visual.ScrollOffset = ReadS16();
	Visual.ShadowColour = ReadU32();
	// Stored as a whole unsigned 16-bit number, though the visual keeps it as a float.
	Visual.FontHeight = (float)ReadU16();
	Visual.ShadowOffsetX = ReadS8();
	Visual.ShadowOffsetY = ReadS8();
	Visual.LineHeight = ReadS16();
	Visual.Tracking = ReadS16();
}

void OrvelReader::VisitImageVisual(OrvelImageVisual& Visual)
{
	// The colour read by the base here does not last: the corner colours at the end of the record
	// overwrite it.
	VisitBoxVisual(Visual);
	Visual.TextureScaleU = ReadFloat();
	Visual.TextureScaleV = ReadFloat();
	Visual.TextureOffsetU = ReadFloat();
	Visual.TextureOffsetV = ReadFloat();
	BYTE Flags = 0;
	// Three flags in turn, for bits 1, 2 and 4: true, false, true gives 5.
	for (BYTE Bit = 1; Bit <= 4; Bit = (BYTE)(Bit << 1))
		if (ReadBoolOne())
			Flags |= Bit;
	Visual.ImageFlags = Flags;
	// Four corner colours, each stored in turn: the last is the colour.
	for (INT Corner = 0; Corner < 4; Corner++)
		Visual.Colour = ReadU32();
}

void OrvelReader::VisitRectVisual(OrvelRectVisual& Visual)
{
	VisitBoxVisual(Visual);
	Visual.BorderWidth = ReadU8();
	Visual.BorderColour = ReadU32();
}

void OrvelReader::VisitAreaElement(OrvelAreaElement& Element)
{
	Element.SetDefaultText(ReadWideString());
	if (ReadBool())
		Element.DefaultImage = ReadImageRef();
	if (ReadBool())
		VisitSymbolRef(Element.Holder);
}

// Adds no fields to the area's record; the button's visitor below does the same.
void OrvelReader::VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) { VisitAreaElement(Element); }

void OrvelReader::VisitButtonElement(OrvelButtonElement& Element) { VisitAreaElement(Element); }

void OrvelReader::VisitImageElement(OrvelImageElement& Element)
{
	if (ReadBool())
		Element.Image = ReadImageRef();
	// Stored in 32 bits, of which the lowest 8 are kept: 0x102 becomes 2.
	Element.BlendMode = (BYTE)(ReadS32() & 0xFF);
	// Read into locals first because C++ does not fix the order in which call arguments are
	// evaluated; two reads inside the call could take each other's value.
	const INT First = ReadS32();
	const INT Second = ReadS32();
	Element.SetSampling(First, Second);
}

void OrvelReader::VisitRectShape(OrvelRectShapeElement& Element)
{
	const bool First = ReadBool();
	const bool Second = ReadBool();
	// Replaces the two lowest bits and keeps the rest: flags of 7 with First false and Second true
	// become 6.
	Element.ShapeFlags = (BYTE)((Element.ShapeFlags & ~0x03) | (First ? 0x01 : 0) | (Second ? 0x02 : 0));
}

void OrvelReader::VisitTextBase(OrvelTextBase& Element)
{
	const OrvelWideString Text = ReadWideString();
	// After a failed read the element keeps its earlier text.
	if (!Failed())
		Element.SetText(Text);
	// Three bits are kept, so the result is 0 to 7: a stored 9 becomes 1.
	Element.HorizontalAlignment = (BYTE)(ReadS32() & 7);
	Element.VerticalAlignment = (BYTE)(ReadS32() & 7);
	Element.MultiLine = ReadBoolOne() ? 1 : 0;
	Element.Clip = ReadBoolOne() ? 1 : 0;
	Element.Wrap = ReadBoolOne() ? 1 : 0;
	Element.AutoSize = ReadBoolOne() ? 1 : 0;
	// The value is not used, but has to be read to reach the field behind it.
	if (ReadBool())
		ReadU32();
}

void OrvelReader::VisitText(OrvelText& Element)
{
	VisitTextBase(Element);
	Element.Style = ReadTextStyleRef();
	// Three separate statements fix the order of the reads, as for the sampling values of an image
	// element.
	const bool First = ReadBoolOne();
	const bool Second = ReadBoolOne();
	const bool Third = ReadBoolOne();
	Element.SetDocumentStyleFlags(First, Second, Third);
}

void OrvelReader::VisitEditBox(OrvelEditBoxElement& Element)
{
	// The lower 16 of 32 stored bits: 70000 becomes 4464.
	Element.MaxLength = (_WORD)(ReadS32() & 0xFFFF);
	if (ReadBool())
	{
		const _WORD Mask = ReadU16();
		// The mask is set only from a complete read, so a cut-off file does not change it.
		if (!Failed())
			Element.SetMaskChar((char16_t)Mask);
	}
	if (ReadBool())
		VisitSymbolRef(Element.FrameHolder);
	if (ReadBool())
		VisitSymbolRef(Element.CaretHolder);
}

void OrvelReader::VisitList(OrvelListElement& Element)
{
	Element.RowSpacing = ReadS8();
	// Starts from the list's present flags with the two stored ones cleared, so its other flags
	// survive.
	BYTE Flags = (BYTE)(Element.ListFlags & ~(OrvelListElement::LIST_WRAP | OrvelListElement::LIST_SECOND_FLAG));
	if (ReadBoolOne())
		Flags |= OrvelListElement::LIST_WRAP;
	if (ReadBoolOne())
		Flags |= OrvelListElement::LIST_SECOND_FLAG;
	Element.ListFlags = Flags;
	Element.SetState(OrvelListElement::STATE_HORIZONTAL, ReadBoolOne());
	Element.RowsShown = ReadU8();
	// Stops before Layout, which would otherwise work on values from a failed read.
	if (Failed())
		return;
	// Runs once spacing, flags, direction and row count are set, and before the arrow placement
	// and the symbols are read.
	Element.Layout();
	Element.ArrowPlacement = ReadS32();
	// Read and dropped, to keep the position right for the holders' flags.
	if (ReadBool())
		ReadU32();
	// The array order is the file order, and each holder has its own flag: true, false, true reads
	// the item and next symbols and leaves the previous one as it was.
	OrvelSymbolHolder* Holders[] = {&Element.ItemHolder, &Element.PreviousHolder, &Element.NextHolder};
	for (OrvelSymbolHolder* Holder : Holders)
		if (ReadBool())
			VisitSymbolRef(*Holder);
}
