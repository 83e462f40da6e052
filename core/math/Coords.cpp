/*
 * Builds, combines and inverts coordinate frames made of an origin and three axes, and converts
 * them to and from rotators and matrices. GetRotatorAxes supplies the axes for the rotator
 * operators and FrameMatrix, and the product of two frames carries out both the rotations and the
 * shear. ToRotator in turn relies on division by a rotator to find the roll.
 */
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"

#include <cmath>

// The axes of the frame a rotator describes, from one sine/cosine pair per
// angle.
static void GetRotatorAxes(const FRotator& R, FVector& X, FVector& Y, FVector& Z)
{
	const FLOAT PitchAngle = RotationUnitsToRadians(R.Pitch);
	const FLOAT YawAngle = RotationUnitsToRadians(R.Yaw);
	const FLOAT RollAngle = RotationUnitsToRadians(R.Roll);
	const FLOAT SP = sinf(PitchAngle), CP = cosf(PitchAngle);
	const FLOAT SY = sinf(YawAngle), CY = cosf(YawAngle);
	const FLOAT SR = sinf(RollAngle), CR = cosf(RollAngle);

	// X depends on pitch and yaw alone; roll only turns Y and Z around it. ToRotator needs this to
	// find the angles one after another.
	X = FVector(CP * CY, CP * SY, SP);
	Y = FVector(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP);
	Z = FVector(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP);
}

// Each vector is re-expressed by its dot products with B's axes, the origin after B's origin is
// subtracted. The W values come from the left frame.
FCoords FCoords::operator*(const FCoords& B) const
{
	const FVector D = Origin - B.Origin;
	return FCoords(
		FVector(D | B.XAxis, D | B.YAxis, D | B.ZAxis, Origin.W),
		FVector(XAxis | B.XAxis, XAxis | B.YAxis, XAxis | B.ZAxis, XAxis.W),
		FVector(YAxis | B.XAxis, YAxis | B.YAxis, YAxis | B.ZAxis, YAxis.W),
		FVector(ZAxis | B.XAxis, ZAxis | B.YAxis, ZAxis | B.ZAxis, ZAxis.W));
}

FCoords FCoords::operator/(const FRotator& R) const
{
	FVector X, Y, Z;
	GetRotatorAxes(R, X, Y, Z);
	// The rotator's axes are laid out as columns here and as rows in operator*. For perpendicular
	// unit axes this transpose is the inverse, so dividing undoes multiplying by the same rotator,
	// up to rounding.
	const FCoords Rotation(FVector(0.f, 0.f, 0.f), FVector(X.X, Y.X, Z.X), FVector(X.Y, Y.Y, Z.Y), FVector(X.Z, Y.Z, Z.Z));
	return *this * Rotation;
}

FCoords FCoords::operator*(const FRotator& R) const
{
	FVector X, Y, Z;
	GetRotatorAxes(R, X, Y, Z);
	const FCoords Rotation(FVector(0.f, 0.f, 0.f), X, Y, Z);
	return *this * Rotation;
}

FMatrix FrameMatrix(const FRotator& R, const FVector& Origin)
{
	FVector X, Y, Z;
	GetRotatorAxes(R, X, Y, Z);
	// The axes are rows, so a row vector times this matrix gives P.X * X + P.Y * Y + P.Z * Z +
	// Origin, from the frame outwards. ToMatrix goes the other way.
	return FMatrix(X.X, X.Y, X.Z, 0.f, Y.X, Y.Y, Y.Z, 0.f, Z.X, Z.Y, Z.Z, 0.f, Origin.X, Origin.Y, Origin.Z, 1.f);
}

// Flattens the curve around 0 and around 0.5 in either direction without a jump between the
// pieces: 0.03 gives 0, 0.3 gives 0.25, 0.6 gives 0.5 and 0.8 gives 0.65. The outer ranges must be
// tested first, as the later tests assume they are gone.
FLOAT SnapShearRate(FLOAT Rate)
{
	if (Rate < -0.65f)
		return Rate + 0.15f;
	if (Rate > 0.65f)
		return Rate - 0.15f;
	if (Rate < -0.55f)
		return -0.5f;
	if (Rate > 0.55f)
		return 0.5f;
	if (Rate < -0.05f)
		return Rate + 0.05f;
	if (Rate <= 0.05f)
		return 0.f;
	return Rate - 0.05f;
}

FCoords FCoords::operator*(const FScale& S) const
{
	FCoords C = *this;
	if (S.ShearAxis != 0 && S.ShearRate != 0.f)
	{
		const FLOAT Rate = SnapShearRate(S.ShearRate);
		FCoords Shear = GlobalMath.UnitCoords;
		switch (S.ShearAxis)
		{
		case 1: Shear.XAxis.Y = Rate; break;
		case 2: Shear.XAxis.Z = Rate; break;
		case 3: Shear.YAxis.X = Rate; break;
		case 4: Shear.YAxis.Z = Rate; break;
		case 5: Shear.ZAxis.X = Rate; break;
		case 6: Shear.ZAxis.Y = Rate; break;
		default: break;
		}
		// Shear comes before scale. For axis 1 each X gains Rate times Y, in the origin as well as
		// in the axes.
		C = C * Shear;
	}

	FVector* Axes[3] = {&C.XAxis, &C.YAxis, &C.ZAxis};
	for (FVector* Axis : Axes)
	{
		Axis->X *= S.Scale.X;
		Axis->Y *= S.Scale.Y;
		Axis->Z *= S.Scale.Z;
	}
	// The origin is divided where the axes are multiplied, so (P - Origin) | Axis keeps its value
	// for a point divided by the scale. With scale 2, origin 10 and point 7 become 5 and 3.5, and
	// both give -3. No scale component may be zero.
	C.Origin.X /= S.Scale.X;
	C.Origin.Y /= S.Scale.Y;
	C.Origin.Z /= S.Scale.Z;
	return C;
}

FCoords FCoords::ApplyFrame(const FCoords& B) const
{
	// The two halves use different frames: this origin is transformed by B, but B's axes are
	// transformed by this frame.
	return FCoords(
		B.Origin + Origin.TransformVectorBy(B),
		B.XAxis.TransformVectorBy(*this),
		B.YAxis.TransformVectorBy(*this),
		B.ZAxis.TransformVectorBy(*this));
}

FCoords FCoords::Inverse() const
{
	const FVector YZ = YAxis ^ ZAxis;
	const FVector ZX = ZAxis ^ XAxis;
	const FVector XY = XAxis ^ YAxis;
	FLOAT Det = XAxis | YZ;
	// Axes lying in one plane have no inverse. A determinant of 1 keeps the division finite and
	// leaves the plain cross products as the result.
	if (Det == 0.f)
		Det = 1.f;
	const FLOAT RDet = 1.f / Det;

	// The axes are the rows of the inverse of the 3x3 matrix whose rows are
	// the old axes; the origin takes the old origin back to zero.
	return FCoords(
		(-Origin).TransformVectorBy(*this),
		FVector(YZ.X * RDet, ZX.X * RDet, XY.X * RDet),
		FVector(YZ.Y * RDet, ZX.Y * RDet, XY.Y * RDet),
		FVector(YZ.Z * RDet, ZX.Z * RDet, XY.Z * RDet));
}

FCoords FCoords::InverseByNewAxes() const
{
	const FVector YZ = YAxis ^ ZAxis;
	const FVector ZX = ZAxis ^ XAxis;
	const FVector XY = XAxis ^ YAxis;
	// The axes must not lie in one plane, as this divides by their determinant directly.
	const FLOAT RDet = 1.f / (XAxis | YZ);
	FCoords Out(FVector(0.f, 0.f, 0.f), FVector(YZ.X * RDet, ZX.X * RDet, XY.X * RDet), FVector(YZ.Y * RDet, ZX.Y * RDet, XY.Y * RDet),
		FVector(YZ.Z * RDet, ZX.Z * RDet, XY.Z * RDet));
	// The origin is measured along the new axes, where Inverse uses the old ones. With the X axis
	// doubled and origin X at 10, this gives -5 and Inverse gives -20.
	Out.Origin = (-Origin).TransformVectorBy(Out);
	return Out;
}

FRotator FCoords::ToRotator() const
{
	FRotator R;
	// A half turn is 32768 units, so an X axis of (0, 1, 0) has pitch 0 and yaw 16384.
	R.Pitch = FloatToIntTruncate(atan2f(XAxis.Z, sqrtf(XAxis.X * XAxis.X + XAxis.Y * XAxis.Y)) * 32768.f / ROTATOR_PI);
	R.Yaw = FloatToIntTruncate(atan2f(XAxis.Y, XAxis.X) * 32768.f / ROTATOR_PI);
	R.Roll = 0;

	// This is the frame with the same pitch and yaw but no roll. The dot products of Z and Y with
	// its Y axis are the sine and cosine of the roll.
	const FCoords Frame = GlobalMath.UnitCoords / FRotator(R.Pitch, R.Yaw, 0);
	R.Roll = FloatToIntTruncate(atan2f(ZAxis | Frame.YAxis, YAxis | Frame.YAxis) * 32768.f / ROTATOR_PI);
	return R;
}

FMatrix FCoords::ToMatrix() const
{
	// The axes are columns and the last row subtracts the origin, so a row vector P becomes (P -
	// Origin) | Axis for each axis.
	return FMatrix(
		XAxis.X, YAxis.X, ZAxis.X, 0.f,
		XAxis.Y, YAxis.Y, ZAxis.Y, 0.f,
		XAxis.Z, YAxis.Z, ZAxis.Z, 0.f,
		-(Origin | XAxis), -(Origin | YAxis), -(Origin | ZAxis), 1.f);
}
