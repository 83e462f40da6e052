#include <gtest/gtest.h>
#include "core/serialize/MemoryArchive.h"
#include "core/math/UnMath.h"

#include <bit>
#include <cmath>

namespace
{

	void ExpectNear(const FVector& Actual, const FVector& Expected, FLOAT Tolerance)
	{
		EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
		EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
		EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
	}

	void ExpectNear(const FCoords& Actual, const FCoords& Expected, FLOAT Tolerance)
	{
		ExpectNear(Actual.Origin, Expected.Origin, Tolerance);
		ExpectNear(Actual.XAxis, Expected.XAxis, Tolerance);
		ExpectNear(Actual.YAxis, Expected.YAxis, Tolerance);
		ExpectNear(Actual.ZAxis, Expected.ZAxis, Tolerance);
	}

	// Bitwise equality of X, Y and Z (tells 0 from -0).
	void ExpectBitsEqual(const FVector& Actual, const FVector& Expected)
	{
		EXPECT_EQ(std::bit_cast<DWORD>(Actual.X), std::bit_cast<DWORD>(Expected.X));
		EXPECT_EQ(std::bit_cast<DWORD>(Actual.Y), std::bit_cast<DWORD>(Expected.Y));
		EXPECT_EQ(std::bit_cast<DWORD>(Actual.Z), std::bit_cast<DWORD>(Expected.Z));
	}

	// The axes of a rotator in double precision, from the textbook formulas.
	void ReferenceAxes(const FRotator& R, FVector& X, FVector& Y, FVector& Z)
	{
		const double Unit = 2.0 * M_PI / 65536.0;
		const double P = R.Pitch * Unit, Yw = R.Yaw * Unit, Rl = R.Roll * Unit;
		const double SP = sin(P), CP = cos(P), SY = sin(Yw), CY = cos(Yw), SR = sin(Rl), CR = cos(Rl);
		X = FVector((FLOAT)(CP * CY), (FLOAT)(CP * SY), (FLOAT)SP);
		Y = FVector((FLOAT)(SR * SP * CY - CR * SY), (FLOAT)(SR * SP * SY + CR * CY), (FLOAT)(-SR * CP));
		Z = FVector((FLOAT)(-(CR * SP * CY + SR * SY)), (FLOAT)(CY * SR - CR * SP * SY), (FLOAT)(CR * CP));
	}

	// A frame that is neither orthogonal nor normalised, with marked W words.
	const FCoords SkewFrame(FVector(3.f, -2.f, 5.f, 11.f), FVector(1.f, 0.5f, 0.f, 12.f), FVector(-0.25f, 2.f, 0.5f, 13.f),
		FVector(0.f, 0.75f, 1.5f, 14.f));

} // namespace

TEST(VectorMath, LayoutAndConstants)
{
	EXPECT_EQ(sizeof(FVector), 16u);
	EXPECT_EQ(alignof(FVector), 16u);
	EXPECT_EQ(sizeof(FPlane), 16u);
	EXPECT_EQ(sizeof(FSphere), 16u);
	EXPECT_EQ(sizeof(FQuat), 16u);
	EXPECT_EQ(alignof(FMatrix), 16u);
	EXPECT_EQ(sizeof(FRotator), 12u);
	EXPECT_EQ(offsetof(FPlane, W), 12u);
	EXPECT_EQ(sizeof(FInterpCurvePoint), 8u);

	const FVector Unit[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
	EXPECT_EQ(GlobalMath.WorldMin, FVector(-32700.f, -32700.f, -32700.f));
	EXPECT_EQ(GlobalMath.WorldMax, FVector(32700.f, 32700.f, 32700.f));
	EXPECT_EQ(GlobalMath.UnitCoords.Origin, FVector(0, 0, 0));
	EXPECT_EQ(GlobalMath.UnitCoords.XAxis, Unit[0]);
	EXPECT_EQ(GlobalMath.UnitCoords.YAxis, Unit[1]);
	EXPECT_EQ(GlobalMath.UnitCoords.ZAxis, Unit[2]);
	EXPECT_EQ(GlobalMath.UnitScale.Scale, FVector(1, 1, 1));
	EXPECT_EQ(GlobalMath.UnitScale.ShearRate, 0.f);
	EXPECT_EQ(GlobalMath.UnitScale.ShearAxis, 5);
	EXPECT_EQ(GlobalMath.ViewCoords.Origin, FVector(0, 0, 0));
	EXPECT_EQ(GlobalMath.ViewCoords.XAxis, FVector(0, 1, 0));
	EXPECT_EQ(GlobalMath.ViewCoords.YAxis, FVector(0, 0, -1));
	EXPECT_EQ(GlobalMath.ViewCoords.ZAxis, FVector(1, 0, 0));
	for (INT i = 0; i < 4; i++)
		for (INT j = 0; j < 4; j++)
			EXPECT_EQ(IdentityMatrix.M[i][j], i == j ? 1.f : 0.f);
}

TEST(VectorMath, RotationUnitsToRadians)
{
	// ((float)a * 2 * 3.1415925) * (1 / 65536): a quarter turn is exactly
	// half the angle constant, 0x3FC90FDA (not pi/2 rounded, 0x3FC90FDB).
	EXPECT_EQ(std::bit_cast<DWORD>(RotationUnitsToRadians(16384)), 0x3FC90FDAu);
	EXPECT_EQ(RotationUnitsToRadians(65536), 2.f * 3.1415925f);
	EXPECT_EQ(RotationUnitsToRadians(-32768), -3.1415925f);
	EXPECT_EQ(RotationUnitsToRadians(0), 0.f);
}

TEST(VectorMath, VectorToRotatorUsesItsOwnScale)
{
	struct Case
	{
		FVector V;
		INT Pitch, Yaw;
	};
	const Case Cases[] = {
		{FVector(1, 1, 0), 0, 8191}, // 0.785398 * 65535 / 6.283185, not 8192
		{FVector(0, 0, 1), 16383, 0},
		{FVector(0, 0, -1), -16383, 0},
		{FVector(1, 0, 0), 0, 0},
		{FVector(0, 1, 0), 0, 16383},
		{FVector(-1, 0, 0), 0, 32767},
		{FVector(0, -1, 0), 0, -16383},
		{FVector(-1, -1, 0), 0, -24575},
		{FVector(1, 0, -1), -8191, 0},
		{FVector(3, 4, 5), 8191, 9671},
		{FVector(-2, 1, 0), 0, 27931},
	};
	for (const Case& C : Cases)
	{
		const FRotator R = C.V.ToRotator();
		EXPECT_EQ(R, FRotator(C.Pitch, C.Yaw, 0)) << C.V.X << "," << C.V.Y << "," << C.V.Z;
	}
}

TEST(VectorMath, VectorArithmeticAndNormal)
{
	const FVector A(1, 2, 3), B(4, -5, 6);
	EXPECT_EQ(A | B, 12.f);
	EXPECT_EQ(A ^ B, FVector(27, 6, -13));
	EXPECT_EQ((A ^ B) | A, 0.f);
	EXPECT_EQ(FVector(3, 4, 0).Size(), 5.f);

	ExpectNear(FVector(3, 0, 4).NormalOrZero(), FVector(0.6f, 0, 0.8f), 1e-6f);
	// Squared length just under 1e-7 gives zero; just over normalises.
	EXPECT_EQ(FVector(3e-4f, 0, 0).NormalOrZero(), FVector(0, 0, 0));
	ExpectNear(FVector(0, 4e-4f, 0).NormalOrZero(), FVector(0, 1, 0), 1e-6f);

	// The 4-argument blend keeps the result's W; the 3-argument one is the
	// generic blend.
	FVector Result(9, 9, 9, 7.f);
	Lerp(Result, FVector(0, 10, -4), FVector(10, 20, 4), 0.25f);
	EXPECT_EQ(Result, FVector(2.5f, 12.5f, -2.f));
	EXPECT_EQ(Result.W, 7.f);
	Lerp<FVector>(Result, FVector(1, 1, 1), FVector(3, 3, 3), 1.f);
	EXPECT_EQ(Result, FVector(3, 3, 3));
	EXPECT_EQ(Lerp(FVector(0, 0, 0), FVector(2, 4, 8), 0.5f), FVector(1, 2, 4));
}

TEST(VectorMath, TransformsCarryTheInputW)
{
	const FVector V(1.f, 2.f, -1.f, 99.f);
	const FVector Dir = V.TransformVectorBy(SkewFrame);
	EXPECT_EQ(Dir, FVector(2.f, 3.25f, 0.f));
	EXPECT_EQ(Dir.W, 99.f);

	// (V - Origin) = (-2, 4, -6).
	const FVector Point = V.TransformPointBy(SkewFrame);
	EXPECT_EQ(Point, FVector(0.f, 5.5f, -6.f));
	EXPECT_EQ(Point.W, 99.f);
}

TEST(VectorMath, RotatingUnitCoordsGivesTheRotatorAxes)
{
	const FCoords& Unit = GlobalMath.UnitCoords;

	// The zero rotator changes nothing, bit for bit.
	const FCoords Same = Unit / FRotator(0, 0, 0);
	ExpectBitsEqual(Same.Origin, Unit.Origin);
	ExpectBitsEqual(Same.XAxis, Unit.XAxis);
	ExpectBitsEqual(Same.YAxis, Unit.YAxis);
	ExpectBitsEqual(Same.ZAxis, Unit.ZAxis);

	// A quarter turn of yaw takes X to Y.
	const FCoords Quarter = Unit / FRotator(0, 16384, 0);
	ExpectNear(Quarter.XAxis, FVector(0, 1, 0), 1e-6f);
	ExpectNear(Quarter.YAxis, FVector(-1, 0, 0), 1e-6f);
	ExpectNear(Quarter.ZAxis, FVector(0, 0, 1), 1e-6f);

	const FRotator Rotators[] = {
		FRotator(4000, 0, 0),
		FRotator(0, 0, 9000),
		FRotator(1000, 2000, 3000),
		FRotator(-5000, 40000, 70000),
		FRotator(16384, -12345, 32768),
		FRotator(-70000, 123456, -99),
	};
	for (const FRotator& R : Rotators)
	{
		FVector X, Y, Z;
		ReferenceAxes(R, X, Y, Z);
		const FCoords Frame = Unit / R;
		ExpectNear(Frame.Origin, FVector(0, 0, 0), 0.f);
		ExpectNear(Frame.XAxis, X, 2e-6f);
		ExpectNear(Frame.YAxis, Y, 2e-6f);
		ExpectNear(Frame.ZAxis, Z, 2e-6f);
		// A right-handed orthonormal frame.
		ExpectNear(Frame.XAxis ^ Frame.YAxis, Frame.ZAxis, 2e-6f);

		// The inverse rotation of the unit frame is the transpose, exactly.
		const FCoords Back = Unit * R;
		EXPECT_EQ(Back.XAxis, FVector(Frame.XAxis.X, Frame.YAxis.X, Frame.ZAxis.X));
		EXPECT_EQ(Back.YAxis, FVector(Frame.XAxis.Y, Frame.YAxis.Y, Frame.ZAxis.Y));
		EXPECT_EQ(Back.ZAxis, FVector(Frame.XAxis.Z, Frame.YAxis.Z, Frame.ZAxis.Z));
	}
}

TEST(VectorMath, RotatingAFrameMovesEveryVectorAndKeepsW)
{
	const FRotator R(3000, -7000, 12000);
	const FCoords Unrotated = GlobalMath.UnitCoords / R;
	const FCoords Rotated = SkewFrame / R;

	// v becomes v.X * X + v.Y * Y + v.Z * Z, the origin included.
	const FVector* In[4] = {&SkewFrame.Origin, &SkewFrame.XAxis, &SkewFrame.YAxis, &SkewFrame.ZAxis};
	const FVector* Out[4] = {&Rotated.Origin, &Rotated.XAxis, &Rotated.YAxis, &Rotated.ZAxis};
	for (INT i = 0; i < 4; i++)
	{
		const FVector Expected = Unrotated.XAxis * In[i]->X + Unrotated.YAxis * In[i]->Y + Unrotated.ZAxis * In[i]->Z;
		ExpectNear(*Out[i], Expected, 1e-5f);
		EXPECT_EQ(Out[i]->W, In[i]->W);
	}

	// The rotator's inverse rotation undoes it.
	ExpectNear(Rotated * R, SkewFrame, 1e-5f);
	ExpectNear((SkewFrame * R) / R, SkewFrame, 1e-5f);
}

TEST(VectorMath, CoordsToRotator)
{
	// The quarter turn comes back exactly with the 32768 / 3.1415925 scale.
	EXPECT_EQ((GlobalMath.UnitCoords / FRotator(0, 16384, 0)).ToRotator(), FRotator(0, 16384, 0));
	EXPECT_EQ(GlobalMath.UnitCoords.ToRotator(), FRotator(0, 0, 0));

	// Round trips within one unit for pitches inside a quarter turn.
	const FRotator Rotators[] = {
		FRotator(1000, 2000, 3000),
		FRotator(-5000, -20000, 10000),
		FRotator(12000, 30000, -30000),
		FRotator(0, -16384, 8192),
		FRotator(-16000, 100, 0),
		FRotator(8192, 8192, 8192),
	};
	for (const FRotator& R : Rotators)
	{
		const FRotator Back = (GlobalMath.UnitCoords / R).ToRotator();
		EXPECT_NEAR(Back.Pitch, R.Pitch, 1);
		EXPECT_NEAR(Back.Yaw, R.Yaw, 1);
		EXPECT_NEAR(Back.Roll, R.Roll, 1);
	}

	// The origin is not used.
	const FCoords Moved = (GlobalMath.UnitCoords / FRotator(1000, 2000, 3000)) + FVector(50, 60, 70);
	EXPECT_EQ(Moved.ToRotator(), (GlobalMath.UnitCoords / FRotator(1000, 2000, 3000)).ToRotator());
}

TEST(VectorMath, CoordsInOtherFrame)
{
	// B: origin (1, 2, 3), turned a quarter about Z.
	const FCoords B(FVector(1, 2, 3), FVector(0, 1, 0), FVector(-1, 0, 0), FVector(0, 0, 1));
	const FCoords A(FVector(1, 3, 3, 21.f), FVector(1, 0, 0, 22.f), FVector(0, 1, 0, 23.f), FVector(0, 0, 1, 24.f));
	const FCoords R = A * B;
	EXPECT_EQ(R.Origin, FVector(1, 0, 0));
	EXPECT_EQ(R.XAxis, FVector(0, -1, 0));
	EXPECT_EQ(R.YAxis, FVector(1, 0, 0));
	EXPECT_EQ(R.ZAxis, FVector(0, 0, 1));
	EXPECT_EQ(R.Origin.W, 21.f);
	EXPECT_EQ(R.XAxis.W, 22.f);
	EXPECT_EQ(R.YAxis.W, 23.f);
	EXPECT_EQ(R.ZAxis.W, 24.f);

	// Any frame seen in itself is the unit frame when orthonormal.
	const FCoords Frame = (GlobalMath.UnitCoords / FRotator(1234, 5678, 9012)) + FVector(4, 5, 6);
	ExpectNear(Frame * Frame, GlobalMath.UnitCoords, 1e-6f);
}

TEST(VectorMath, ApplyFrame)
{
	const FCoords A(FVector(1, 0, 0), FVector(0, 1, 0), FVector(-1, 0, 0), FVector(0, 0, 1));
	const FCoords B(FVector(10, 0, 0), FVector(0, 1, 0), FVector(-1, 0, 0), FVector(0, 0, 2));
	const FCoords R = A.ApplyFrame(B);
	// Origin = B.Origin + A.Origin seen as a direction by B.
	EXPECT_EQ(R.Origin, FVector(10, -1, 0));
	// Each axis = B's axis seen as a direction by A.
	EXPECT_EQ(R.XAxis, FVector(1, 0, 0));
	EXPECT_EQ(R.YAxis, FVector(0, 1, 0));
	EXPECT_EQ(R.ZAxis, FVector(0, 0, 2));

	// The unit frame carries B unchanged; carried through A, the unit frame
	// keeps A's origin and takes A's transposed axes.
	ExpectNear(GlobalMath.UnitCoords.ApplyFrame(SkewFrame), SkewFrame, 0.f);
	const FCoords T = SkewFrame.ApplyFrame(GlobalMath.UnitCoords);
	EXPECT_EQ(T.Origin, SkewFrame.Origin);
	EXPECT_EQ(T.XAxis, FVector(SkewFrame.XAxis.X, SkewFrame.YAxis.X, SkewFrame.ZAxis.X));
	EXPECT_EQ(T.YAxis, FVector(SkewFrame.XAxis.Y, SkewFrame.YAxis.Y, SkewFrame.ZAxis.Y));
	EXPECT_EQ(T.ZAxis, FVector(SkewFrame.XAxis.Z, SkewFrame.YAxis.Z, SkewFrame.ZAxis.Z));
}

TEST(VectorMath, CoordsInverse)
{
	// The inverse takes points seen in the frame back where they were.
	const FCoords Inv = SkewFrame.Inverse();
	const FVector Points[] = {FVector(0, 0, 0), FVector(1, 2, 3), FVector(-7, 0.5f, 9)};
	for (const FVector& P : Points)
		ExpectNear(P.TransformPointBy(SkewFrame).TransformPointBy(Inv), P, 1e-4f);

	// An orthonormal frame inverts to the transposed axes and the negated
	// origin dot products.
	const FCoords Frame = (GlobalMath.UnitCoords / FRotator(2000, -9000, 500)) + FVector(4, -5, 6);
	const FCoords FrameInv = Frame.Inverse();
	ExpectNear(FrameInv.XAxis, FVector(Frame.XAxis.X, Frame.YAxis.X, Frame.ZAxis.X), 1e-6f);
	ExpectNear(FrameInv.YAxis, FVector(Frame.XAxis.Y, Frame.YAxis.Y, Frame.ZAxis.Y), 1e-6f);
	ExpectNear(FrameInv.ZAxis, FVector(Frame.XAxis.Z, Frame.YAxis.Z, Frame.ZAxis.Z), 1e-6f);
	ExpectNear(FrameInv.Origin, -FVector(Frame.Origin | Frame.XAxis, Frame.Origin | Frame.YAxis, Frame.Origin | Frame.ZAxis), 1e-5f);

	// A singular frame counts its determinant as 1: finite results.
	const FCoords Flat(FVector(1, 2, 3), FVector(1, 0, 0), FVector(2, 0, 0), FVector(0, 0, 1));
	const FCoords FlatInv = Flat.Inverse();
	const FVector* Out[4] = {&FlatInv.Origin, &FlatInv.XAxis, &FlatInv.YAxis, &FlatInv.ZAxis};
	for (const FVector* V : Out)
		EXPECT_TRUE(std::isfinite(V->X) && std::isfinite(V->Y) && std::isfinite(V->Z));
}

TEST(VectorMath, CoordsToMatrix)
{
	const FMatrix M = SkewFrame.ToMatrix();
	EXPECT_EQ(M.M[0][0], SkewFrame.XAxis.X);
	EXPECT_EQ(M.M[0][1], SkewFrame.YAxis.X);
	EXPECT_EQ(M.M[2][2], SkewFrame.ZAxis.Z);
	for (INT i = 0; i < 3; i++)
		EXPECT_EQ(M.M[i][3], 0.f);
	EXPECT_EQ(M.M[3][3], 1.f);

	// The row vector (P, 1) times the matrix is P seen in the frame.
	const FVector P(1.5f, -2.f, 4.f);
	const FVector Local = P.TransformPointBy(SkewFrame);
	for (INT j = 0; j < 3; j++)
	{
		const FLOAT Row = P.X * M.M[0][j] + P.Y * M.M[1][j] + P.Z * M.M[2][j] + M.M[3][j];
		EXPECT_NEAR(Row, j == 0 ? Local.X : j == 1 ? Local.Y
												   : Local.Z,
			1e-5f);
	}

	// The inverse frame's matrix is the inverse matrix.
	const FMatrix A = SkewFrame.Inverse().ToMatrix();
	const FMatrix B = SkewFrame.ToMatrix().Inverse();
	for (INT i = 0; i < 4; i++)
		for (INT j = 0; j < 4; j++)
			EXPECT_NEAR(A.M[i][j], B.M[i][j], 1e-5f) << i << "," << j;
}

TEST(VectorMath, ShearRateSnapping)
{
	struct Case
	{
		FLOAT Rate;
		FLOAT Snapped;
	};
	const Case Cases[] = {
		{0.6f, 0.5f},
		{0.7f, 0.7f - 0.15f},
		{-0.6f, -0.5f},
		{-0.7f, -0.7f + 0.15f},
		{0.04f, 0.f},
		{0.3f, 0.3f - 0.05f},
		{-0.3f, -0.3f + 0.05f},
		{0.05f, 0.f},
		{-0.05f, 0.f},
		{0.55f, 0.55f - 0.05f},
		{0.65f, 0.5f},
		{-0.65f, -0.5f},
		{2.f, 2.f - 0.15f},
	};
	for (const Case& C : Cases)
		EXPECT_EQ(SnapShearRate(C.Rate), C.Snapped) << C.Rate;
	EXPECT_NEAR(SnapShearRate(0.7f), 0.55f, 1e-6f);
	EXPECT_NEAR(SnapShearRate(0.3f), 0.25f, 1e-6f);
}

TEST(VectorMath, ScaleAndShearFrame)
{
	// The snapped rate lands in the element the shear axis names; the unit
	// frame seen in the shear frame shows it transposed.
	struct Case
	{
		BYTE Axis;
		INT Row;
		INT Col;
	};
	const Case Cases[] = {{1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {4, 2, 1}, {5, 0, 2}, {6, 1, 2}};
	for (const Case& C : Cases)
	{
		const FCoords R = GlobalMath.UnitCoords * FScale(FVector(1, 1, 1), 0.6f, C.Axis);
		const FVector* Rows[3] = {&R.XAxis, &R.YAxis, &R.ZAxis};
		for (INT Row = 0; Row < 3; Row++)
			for (INT Col = 0; Col < 3; Col++)
			{
				const FLOAT V = Col == 0 ? Rows[Row]->X : Col == 1 ? Rows[Row]->Y
																   : Rows[Row]->Z;
				const FLOAT Expected = (Row == C.Row && Col == C.Col) ? 0.5f : (Row == Col ? 1.f : 0.f);
				EXPECT_EQ(V, Expected) << (INT)C.Axis << " " << Row << "," << Col;
			}
	}

	// No shear for axis 0, a rate of exactly 0, or an axis beyond 6.
	const FScale NoShear[] = {FScale(FVector(1, 1, 1), 0.6f, 0), FScale(FVector(1, 1, 1), 0.f, 3), FScale(FVector(1, 1, 1), 0.6f, 7)};
	for (const FScale& S : NoShear)
		ExpectNear(SkewFrame * S, SkewFrame, 0.f);
	ExpectNear(SkewFrame * GlobalMath.UnitScale, SkewFrame, 0.f);

	// Axes are multiplied by the scale, the origin divided by it.
	const FCoords Scaled = FCoords(FVector(2, 4, 8)) * FScale(FVector(2, 4, 8), 0.f, 0);
	EXPECT_EQ(Scaled.Origin, FVector(1, 1, 1));
	EXPECT_EQ(Scaled.XAxis, FVector(2, 0, 0));
	EXPECT_EQ(Scaled.YAxis, FVector(0, 4, 0));
	EXPECT_EQ(Scaled.ZAxis, FVector(0, 0, 8));
}

TEST(VectorMath, ArchiveForms)
{
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	FVector V(1, 2, 3, 4);
	FRotator R(-1, 65536, 7);
	FPlane P(5, 6, 7, 8);
	FBox Box(FVector(-1, -2, -3), FVector(1, 2, 3));
	FCoords C = SkewFrame;
	FScale S(FVector(2, 3, 4), 0.5f, 6);
	FQuat Q(0.1f, 0.2f, 0.3f, 0.4f);
	FMatrix M = SkewFrame.ToMatrix();
	FInterpCurve Curve;
	Curve.Points.AddItem(FInterpCurvePoint(0.f, 1.f));
	Curve.Points.AddItem(FInterpCurvePoint(2.f, 3.f));
	TArray<FVector> Vectors;
	Vectors.AddItem(FVector(9, 8, 7));
	Vectors.AddItem(FVector(-1, -2, -3));

	Writer << V;
	EXPECT_EQ(Bytes.Num, 12); // X, Y, Z only
	Writer << R;
	EXPECT_EQ(Bytes.Num, 24);
	Writer << P;
	EXPECT_EQ(Bytes.Num, 40);
	Writer << Box << C << S << Q << M << Curve << Vectors;
	EXPECT_EQ(Bytes.Num, 40 + 25 + 48 + 17 + 16 + 64 + (1 + 16) + (1 + 24));

	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	FVector V2(0, 0, 0, 77.f);
	FRotator R2;
	FPlane P2;
	FBox Box2;
	FCoords C2;
	FScale S2;
	FQuat Q2;
	FMatrix M2;
	FInterpCurve Curve2;
	TArray<FVector> Vectors2;
	Reader << V2 << R2 << P2 << Box2 << C2 << S2 << Q2 << M2 << Curve2 << Vectors2;
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(V2, V);
	EXPECT_EQ(V2.W, 77.f); // not in the file
	EXPECT_EQ(R2, R);
	EXPECT_EQ(P2, P);
	EXPECT_EQ(P2.W, 8.f);
	EXPECT_EQ(Box2.Min, Box.Min);
	EXPECT_EQ(Box2.Max, Box.Max);
	EXPECT_EQ(Box2.IsValid, 1);
	ExpectNear(C2, C, 0.f);
	EXPECT_EQ(S2.Scale, S.Scale);
	EXPECT_EQ(S2.ShearRate, 0.5f);
	EXPECT_EQ(S2.ShearAxis, 6);
	EXPECT_EQ(Q2, Q);
	EXPECT_EQ(M2, M);
	ASSERT_EQ(Curve2.Points.Num, 2);
	EXPECT_EQ(Curve2.Points[1].InValue, 2.f);
	EXPECT_EQ(Curve2.Points[1].OutValue, 3.f);
	ASSERT_EQ(Vectors2.Num, 2);
	EXPECT_EQ(Vectors2[1], FVector(-1, -2, -3));
	EXPECT_EQ(Reader.Tell(), Bytes.Num);

	// A curve whose count runs past the end of the data loads empty.
	const BYTE Truncated[] = {0x10, 0, 0, 0, 0};
	FBufferReader Short(Truncated, sizeof(Truncated));
	FInterpCurve Curve3;
	Short << Curve3;
	EXPECT_TRUE(Short.IsError);
	EXPECT_EQ(Curve3.Points.Num, 0);
}
