/*
 * Holds the animated state of boxes, scrolling boxes, rectangles and text, each class adding
 * fields to the one it derives from. Reset, Interpolate and CopyFrom call the base version first
 * and then handle their own fields, so one call covers the whole chain. A field added to a class
 * needs a line in all three, or it would go stale on reset, between keyframes or after a copy.
 */
#include "ui/element/BoxVisual.h"
#include "ui/base/Saturate.h"
#include "ui/base/Visitor.h"
#include "ui/timeline/EasingTable.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelBoxVisual);
ORVEL_DEFINE_POOL(OrvelRectVisual);
ORVEL_DEFINE_POOL(OrvelTextVisual);

namespace
{

	float Ease(const OrvelKeyframePair& Pair, double A, double B) { return OrvelEase(Pair, (float)A, (float)B); }
}

void OrvelBoxVisual::Accept(OrvelVisitor& Visitor) { Visitor.VisitBoxVisual(*this); }

void OrvelBoxVisual::Reset()
{
	OrvelPivotVisual::Reset();
	Box = {0, 20, 0, 20};
}

void OrvelBoxVisual::Interpolate(const OrvelKeyframePair& Pair)
{
	OrvelPivotVisual::Interpolate(Pair);
	const OrvelBox& A = OrvelPairFrom<OrvelBoxVisual>(Pair).Box;
	const OrvelBox& B = OrvelPairTo<OrvelBoxVisual>(Pair).Box;
	// The edges are eased one by one, so the size can change along the way: if the easing gives
	// the midpoint, X0 from 0 to 10 and X1 from 20 to 60 become 5 and 40, a width of 35.
	Box.X0 = OrvelToS16(Ease(Pair, A.X0, B.X0));
	Box.X1 = OrvelToS16(Ease(Pair, A.X1, B.X1));
	Box.Y0 = OrvelToS16(Ease(Pair, A.Y0, B.Y0));
	Box.Y1 = OrvelToS16(Ease(Pair, A.Y1, B.Y1));
}

void OrvelBoxVisual::CopyFrom(const OrvelVisual& Other)
{
	OrvelPivotVisual::CopyFrom(Other);
	Box = static_cast<const OrvelBoxVisual&>(Other).Box;
}

OrvelPoint& OrvelBoxVisual::GetPosition(OrvelPoint& Point) const
{
	Point.X = Box.X0;
	Point.Y = Box.Y0;
	return Point;
}

void OrvelBoxVisual::SetPosition(const OrvelPoint& Point)
{
	// Read before X0 and Y0 are overwritten, or the move would change the size. The far edges are
	// clamped: X 32700 with width 100 gives 32767, not 32800, leaving a width of 67.
	const INT Width = Box.X1 - Box.X0;
	const INT Height = Box.Y1 - Box.Y0;
	Box.X0 = Point.X;
	Box.Y0 = Point.Y;
	Box.X1 = OrvelClampS16(Point.X + Width);
	Box.Y1 = OrvelClampS16(Point.Y + Height);
}

bool OrvelBoxVisual::ToLocal(OrvelPoint& Point) const
{
	// The corner comes off first, so the base works from the box's own origin: with the corner at
	// 100, 40 the point 130, 50 goes on as 30, 10.
	Point.X = OrvelClampS16(Point.X - Box.X0);
	Point.Y = OrvelClampS16(Point.Y - Box.Y0);
	return OrvelPivotVisual::ToLocal(Point);
}

void OrvelScrollBoxVisual::Reset()
{
	OrvelBoxVisual::Reset();
	ScrollFraction = 0.0f;
	ScrollOffset = 0;
}

void OrvelScrollBoxVisual::Interpolate(const OrvelKeyframePair& Pair)
{
	OrvelBoxVisual::Interpolate(Pair);
	const OrvelScrollBoxVisual& A = OrvelPairFrom<OrvelScrollBoxVisual>(Pair);
	const OrvelScrollBoxVisual& B = OrvelPairTo<OrvelScrollBoxVisual>(Pair);
	ScrollFraction = OrvelEase(Pair, A.ScrollFraction, B.ScrollFraction);
	ScrollOffset = OrvelToS16(Ease(Pair, A.ScrollOffset, B.ScrollOffset));
}

void OrvelScrollBoxVisual::CopyFrom(const OrvelVisual& Other)
{
	OrvelBoxVisual::CopyFrom(Other);
	const OrvelScrollBoxVisual& Source = static_cast<const OrvelScrollBoxVisual&>(Other);
	ScrollFraction = Source.ScrollFraction;
	ScrollOffset = Source.ScrollOffset;
}

void OrvelRectVisual::Accept(OrvelVisitor& Visitor) { Visitor.VisitRectVisual(*this); }

void OrvelRectVisual::Reset()
{
	OrvelBoxVisual::Reset();
	BorderWidth = 1;
	BorderColour = 0xFFFFFFFF;
}

void OrvelRectVisual::Interpolate(const OrvelKeyframePair& Pair)
{
	OrvelBoxVisual::Interpolate(Pair);
	const OrvelRectVisual& A = OrvelPairFrom<OrvelRectVisual>(Pair);
	const OrvelRectVisual& B = OrvelPairTo<OrvelRectVisual>(Pair);
	BorderWidth = OrvelToU8(Ease(Pair, A.BorderWidth, B.BorderWidth));
	// A packed colour cannot go through Ease: as one number, halfway from 0x000000FF to 0x0000FF00
	// is 0x00007FFF, which leaves the lowest channel full instead of half.
	BorderColour = OrvelEaseColour(Pair, A.BorderColour, B.BorderColour);
}

void OrvelRectVisual::CopyFrom(const OrvelVisual& Other)
{
	OrvelBoxVisual::CopyFrom(Other);
	const OrvelRectVisual& Source = static_cast<const OrvelRectVisual&>(Other);
	BorderWidth = Source.BorderWidth;
	BorderColour = Source.BorderColour;
}

void OrvelTextVisual::Accept(OrvelVisitor& Visitor) { Visitor.VisitTextVisual(*this); }

void OrvelTextVisual::Reset()
{
	OrvelScrollBoxVisual::Reset();
	LineHeight = 10;
	Tracking = 0;
	FontHeight = 10.0f;
	ShadowColour = 0xFFFFFFFF;
	ShadowOffsetX = 0;
	ShadowOffsetY = 0;
}

void OrvelTextVisual::Interpolate(const OrvelKeyframePair& Pair)
{
	// Has to run first: it eases Colour, whose alpha the shadow takes. An eased shadow of
	// 0x80102030 with Colour at 0x40FFFFFF gives 0x40102030.
	OrvelScrollBoxVisual::Interpolate(Pair);
	const OrvelTextVisual& A = OrvelPairFrom<OrvelTextVisual>(Pair);
	const OrvelTextVisual& B = OrvelPairTo<OrvelTextVisual>(Pair);
	// Red, green and blue eased in place; alpha that of the eased colour.
	ShadowColour = (OrvelEaseColour(Pair, A.ShadowColour, B.ShadowColour) & 0x00FFFFFFu) | (Colour & 0xFF000000u);
	ShadowOffsetX = OrvelToS8(Ease(Pair, A.ShadowOffsetX, B.ShadowOffsetX));
	ShadowOffsetY = OrvelToS8(Ease(Pair, A.ShadowOffsetY, B.ShadowOffsetY));
	// Stays a float, so midway between 10 and 11 it is 10.5, while LineHeight and Tracking are
	// brought back to whole numbers.
	FontHeight = OrvelEase(Pair, A.FontHeight, B.FontHeight);
	LineHeight = OrvelToS16(Ease(Pair, A.LineHeight, B.LineHeight));
	Tracking = OrvelToS16(Ease(Pair, A.Tracking, B.Tracking));
}

void OrvelTextVisual::CopyFrom(const OrvelVisual& Other)
{
	OrvelScrollBoxVisual::CopyFrom(Other);
	const OrvelTextVisual& Source = static_cast<const OrvelTextVisual&>(Other);
	LineHeight = Source.LineHeight;
	Tracking = Source.Tracking;
	FontHeight = Source.FontHeight;
	ShadowColour = Source.ShadowColour;
	ShadowOffsetX = Source.ShadowOffsetX;
	ShadowOffsetY = Source.ShadowOffsetY;
}
