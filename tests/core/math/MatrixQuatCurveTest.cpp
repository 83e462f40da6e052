#include <gtest/gtest.h>
#include "core/math/UnMath.h"

#include <cmath>

namespace
{

	const FMatrix General(
		2, 0, 1, 3,
		1, 1, 0, 2,
		0, 3, 1, 1,
		4, 1, 2, 0);

	void ExpectMatrixNear(const FMatrix& A, const FMatrix& B, FLOAT Tolerance)
	{
		for (INT i = 0; i < 4; i++)
			for (INT j = 0; j < 4; j++)
				EXPECT_NEAR(A.M[i][j], B.M[i][j], Tolerance) << i << "," << j;
	}

} // namespace

TEST(Matrix, Product)
{
	const FMatrix A(
		1, 2, 0, 0,
		0, 1, 0, 0,
		0, 0, 2, 0,
		3, 4, 5, 1);
	const FMatrix B(
		0, 1, 0, 0,
		-1, 0, 0, 0,
		0, 0, 1, 0,
		10, 20, 30, 1);
	const FMatrix Expected(
		-2, 1, 0, 0,
		-1, 0, 0, 0,
		0, 0, 2, 0,
		6, 23, 35, 1);
	EXPECT_EQ(A * B, Expected);
	EXPECT_EQ(A * IdentityMatrix, A);
	EXPECT_EQ(IdentityMatrix * A, A);

	// Row vectors: transforming by A * B is A first, then B.
	const FMatrix Direct = A * B;
	const FLOAT P[4] = {1, -2, 3, 1};
	FLOAT ViaA[4], ViaAB[4];
	for (INT j = 0; j < 4; j++)
		ViaA[j] = P[0] * A.M[0][j] + P[1] * A.M[1][j] + P[2] * A.M[2][j] + P[3] * A.M[3][j];
	for (INT j = 0; j < 4; j++)
	{
		ViaAB[j] = ViaA[0] * B.M[0][j] + ViaA[1] * B.M[1][j] + ViaA[2] * B.M[2][j] + ViaA[3] * B.M[3][j];
		EXPECT_EQ(P[0] * Direct.M[0][j] + P[1] * Direct.M[1][j] + P[2] * Direct.M[2][j] + P[3] * Direct.M[3][j], ViaAB[j]);
	}
}

TEST(Matrix, DeterminantAndInverse)
{
	EXPECT_EQ(IdentityMatrix.Determinant(), 1.f);
	EXPECT_EQ(General.Determinant(), -32.f);
	EXPECT_EQ(FMatrix(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1).Determinant(), 1.f);

	// Scale and translation invert exactly.
	const FMatrix ScaleMove(
		2, 0, 0, 0,
		0, 4, 0, 0,
		0, 0, 8, 0,
		1, 2, 3, 1);
	const FMatrix ScaleMoveInv(
		0.5f, 0, 0, 0,
		0, 0.25f, 0, 0,
		0, 0, 0.125f, 0,
		-0.5f, -0.5f, -0.375f, 1);
	EXPECT_EQ(ScaleMove.Inverse(), ScaleMoveInv);

	ExpectMatrixNear(General * General.Inverse(), IdentityMatrix, 1e-6f);
	ExpectMatrixNear(General.Inverse() * General, IdentityMatrix, 1e-6f);

	// No guard for a singular matrix.
	const FMatrix Singular(
		1, 2, 3, 4,
		2, 4, 6, 8,
		0, 1, 0, 1,
		1, 0, 0, 1);
	EXPECT_EQ(Singular.Determinant(), 0.f);
	EXPECT_FALSE(std::isfinite(Singular.Inverse().M[0][0]));
}

TEST(Quat, SlerpEndsAndMiddle)
{
	const FLOAT H = sqrtf(0.5f);
	const FQuat A(0, 0, 0, 1);
	const FQuat B(0, 0, H, H); // a quarter turn about Z

	const FQuat Start = SlerpQuat(A, B, 0.f);
	const FQuat End = SlerpQuat(A, B, 1.f);
	const FQuat Mid = SlerpQuat(A, B, 0.5f);
	const FLOAT S8 = (FLOAT)sin(M_PI / 8), C8 = (FLOAT)cos(M_PI / 8);
	struct Case
	{
		FQuat Got, Want;
	};
	const Case Cases[] = {
		{Start, A},
		{End, B},
		{Mid, FQuat(0, 0, S8, C8)},
		// No hemisphere flip: towards -B the long way round.
		{SlerpQuat(A, FQuat(0, 0, -H, -H), 0.5f), FQuat(0, 0, -C8, S8)},
	};
	for (const Case& C : Cases)
	{
		EXPECT_NEAR(C.Got.X, C.Want.X, 1e-6f);
		EXPECT_NEAR(C.Got.Y, C.Want.Y, 1e-6f);
		EXPECT_NEAR(C.Got.Z, C.Want.Z, 1e-6f);
		EXPECT_NEAR(C.Got.W, C.Want.W, 1e-6f);
	}
}

TEST(Quat, SlerpBlendsLinearlyFromTheThreshold)
{
	const FLOAT Threshold = 0.999500274658203125f;
	ASSERT_EQ((DOUBLE)Threshold, 1.0 - 0.000499725341796875);

	// Dot product exactly at the threshold, quaternions not of unit length:
	// the plain blend, not normalised.
	const FQuat A(0, 0, 0, 2);
	const FQuat B(0.25f, 0, 0, Threshold / 2.f);
	ASSERT_EQ(A | B, Threshold);
	const FLOAT Alpha = 0.25f;
	const FQuat Blend = SlerpQuat(A, B, Alpha);
	EXPECT_EQ(Blend, FQuat((1.f - Alpha) * A.X + Alpha * B.X, (1.f - Alpha) * A.Y + Alpha * B.Y, (1.f - Alpha) * A.Z + Alpha * B.Z, (1.f - Alpha) * A.W + Alpha * B.W));

	// Equal quaternions blend to themselves.
	const FQuat Q(0.5f, 0.5f, 0.5f, 0.5f);
	EXPECT_EQ(SlerpQuat(Q, Q, 0.3f), Q);
}

TEST(InterpCurve, Eval)
{
	FInterpCurve Curve;
	EXPECT_EQ(Curve.Points.Num, 0);
	EXPECT_EQ(Curve.Eval(0.f), 0.f);

	Curve.Points.AddItem(FInterpCurvePoint(1.f, 7.f));
	EXPECT_EQ(Curve.Eval(1.f), 0.f); // one point is no curve

	Curve.Points.AddItem(FInterpCurvePoint(2.f, 20.f));
	Curve.Points.AddItem(FInterpCurvePoint(4.f, 0.f));
	Curve.Points.AddItem(FInterpCurvePoint(4.f, 100.f)); // a step: the first of equal inputs wins
	Curve.Points.AddItem(FInterpCurvePoint(6.f, 50.f));
	struct Case
	{
		FLOAT In, Out;
	};
	const Case Cases[] = {
		{0.999f, 0.f}, // below the first point: not clamped
		{1.f, 7.f},
		{1.5f, 13.5f},
		{2.f, 20.f},
		{3.f, 10.f},
		{4.f, 0.f},
		{5.f, 75.f},
		{6.f, 50.f},
		{6.001f, 0.f}, // above the last point
		{-100.f, 0.f},
	};
	for (const Case& C : Cases)
		EXPECT_EQ(Curve.Eval(C.In), C.Out) << C.In;

	// Copies evaluate alike.
	const FInterpCurve Copy = Curve;
	EXPECT_EQ(Copy.Eval(5.f), 75.f);
}
