#include "ui/element/Visual.h"
#include "ui/base/Saturate.h"
#include "ui/base/Visitor.h"
#include "ui/timeline/EasingTable.h"
#include "core/base/BuildConfig.h"
#include "platform/ImageSection.h"

#include <cmath>

ORVEL_DEFINE_POOL(OrvelTransformVisual);

namespace
{
	// Degrees to radians as the console takes it: single-precision pi / 180.
	constexpr float DegreesToRadians = 0.017453292f;


	SWORD EaseS16(const OrvelKeyframePair& Pair, SWORD A, SWORD B) { return OrvelToS16(OrvelEase(Pair, (float)A, (float)B)); }
}

bool OrvelSameVisualKind(const OrvelVisual* A, const OrvelVisual* B) { return A && B && A->GetKind() == B->GetKind(); }

DWORD OrvelEaseColour(const OrvelKeyframePair& Pair, DWORD From, DWORD To)
{
	DWORD Result = 0;
	for (INT Shift = 0; Shift < 32; Shift += 8)
	{
		const float A = (float)((From >> Shift) & 0xFF);
		const float B = (float)((To >> Shift) & 0xFF);
		Result |= (DWORD)OrvelToU8(OrvelEase(Pair, A, B)) << Shift;
	}
	return Result;
}

void OrvelVisual::Accept(OrvelVisitor& Visitor) { Visitor.VisitVisual(*this); }

void OrvelVisual::Reset() { Colour = 0xFFFFFFFF; }

void OrvelVisual::Interpolate(const OrvelKeyframePair& Pair) { Colour = OrvelEaseColour(Pair, Pair.From->Colour, Pair.To->Colour); }

void OrvelVisual::CopyFrom(const OrvelVisual& Other) { Colour = Other.Colour; }

void OrvelPivotVisual::Accept(OrvelVisitor& Visitor) { Visitor.VisitPivotVisual(*this); }

void OrvelPivotVisual::Reset()
{
	OrvelVisual::Reset();
	Rotation = 0.0f;
	Pivot = OrvelPoint();
}

void OrvelPivotVisual::Interpolate(const OrvelKeyframePair& Pair)
{
	OrvelVisual::Interpolate(Pair);
	const OrvelPivotVisual& A = OrvelPairFrom<OrvelPivotVisual>(Pair);
	const OrvelPivotVisual& B = OrvelPairTo<OrvelPivotVisual>(Pair);
	Rotation = OrvelEase(Pair, A.Rotation, B.Rotation);
	Pivot.X = EaseS16(Pair, A.Pivot.X, B.Pivot.X);
	Pivot.Y = EaseS16(Pair, A.Pivot.Y, B.Pivot.Y);
}

void OrvelPivotVisual::CopyFrom(const OrvelVisual& Other)
{
	OrvelVisual::CopyFrom(Other);
	const OrvelPivotVisual& Source = static_cast<const OrvelPivotVisual&>(Other);
	Rotation = Source.Rotation;
	Pivot = Source.Pivot;
}

bool OrvelPivotVisual::ToLocal(OrvelPoint& Point) const
{
	if (Rotation == 0.0f)
		return true;
	if (!std::isfinite(Rotation))
		return false;
	const INT X = Point.X - Pivot.X;
	const INT Y = Point.Y - Pivot.Y;
	// The angle in double precision; the rotation itself in double
	// precision in the online build and in single precision in the offline
	// one, as each console build computes it.
	const double Angle = (double)-Rotation * (double)DegreesToRadians;
	SWORD RotatedX, RotatedY;
	if (IsOfflineBuild())
	{
		const float T = (float)Angle;
		const float C = cosf(T), S = sinf(T);
		RotatedX = OrvelToS16(C * (float)X - S * (float)Y);
		RotatedY = OrvelToS16(S * (float)X + C * (float)Y);
	}
	else
	{
		const double C = cos(Angle), S = sin(Angle);
		RotatedX = OrvelToS16(C * X - S * Y);
		RotatedY = OrvelToS16(S * X + C * Y);
	}
	Point.X = OrvelClampS16(RotatedX + Pivot.X);
	Point.Y = OrvelClampS16(RotatedY + Pivot.Y);
	return true;
}

void OrvelPlacedVisual::Accept(OrvelVisitor& Visitor) { Visitor.VisitPlacedVisual(*this); }

void OrvelPlacedVisual::Reset()
{
	OrvelPivotVisual::Reset();
	Position = OrvelPoint();
}

void OrvelPlacedVisual::Interpolate(const OrvelKeyframePair& Pair)
{
	OrvelPivotVisual::Interpolate(Pair);
	const OrvelPlacedVisual& A = OrvelPairFrom<OrvelPlacedVisual>(Pair);
	const OrvelPlacedVisual& B = OrvelPairTo<OrvelPlacedVisual>(Pair);
	Position.X = EaseS16(Pair, A.Position.X, B.Position.X);
	Position.Y = EaseS16(Pair, A.Position.Y, B.Position.Y);
}

void OrvelPlacedVisual::CopyFrom(const OrvelVisual& Other)
{
	OrvelPivotVisual::CopyFrom(Other);
	Position = static_cast<const OrvelPlacedVisual&>(Other).Position;
}

OrvelPoint& OrvelPlacedVisual::GetPosition(OrvelPoint& Point) const
{
	Point = Position;
	return Point;
}

void OrvelPlacedVisual::SetPosition(const OrvelPoint& Point) { Position = Point; }

bool OrvelPlacedVisual::ToLocal(OrvelPoint& Point) const
{
	Point.X = OrvelClampS16(Point.X - Position.X);
	Point.Y = OrvelClampS16(Point.Y - Position.Y);
	return OrvelPivotVisual::ToLocal(Point);
}

void OrvelTransformVisual::Accept(OrvelVisitor& Visitor) { Visitor.VisitTransformVisual(*this); }

void OrvelTransformVisual::Reset()
{
	OrvelPlacedVisual::Reset();
	ScaleX = 1.0f;
	ScaleY = 1.0f;
}

void OrvelTransformVisual::Interpolate(const OrvelKeyframePair& Pair)
{
	OrvelPlacedVisual::Interpolate(Pair);
	const OrvelTransformVisual& A = OrvelPairFrom<OrvelTransformVisual>(Pair);
	const OrvelTransformVisual& B = OrvelPairTo<OrvelTransformVisual>(Pair);
	ScaleX = OrvelEase(Pair, A.ScaleX, B.ScaleX);
	ScaleY = OrvelEase(Pair, A.ScaleY, B.ScaleY);
}

void OrvelTransformVisual::CopyFrom(const OrvelVisual& Other)
{
	OrvelPlacedVisual::CopyFrom(Other);
	const OrvelTransformVisual& Source = static_cast<const OrvelTransformVisual&>(Other);
	ScaleX = Source.ScaleX;
	ScaleY = Source.ScaleY;
}

bool OrvelTransformVisual::ToLocal(OrvelPoint& Point) const
{
	if (!OrvelPlacedVisual::ToLocal(Point))
		return false;
	if (ScaleX == 0.0f || ScaleY == 0.0f || !std::isfinite(ScaleX) || !std::isfinite(ScaleY))
		return false;
	Point.X = OrvelToS16((float)Point.X / ScaleX);
	Point.Y = OrvelToS16((float)Point.Y / ScaleY);
	return true;
}
