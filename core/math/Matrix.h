#pragma once
#include "core/math/Vector.h"
#include "core/serialize/Archive.h"

// A 4x4 single-precision matrix of four 16-byte rows; M[i][j] is row i,
// column j. Points are row vectors (P' = P * M), so row 3 is the
// translation.
struct alignas(16) FMatrix
{
	FLOAT M[4][4];

	constexpr FMatrix() : M{} {}
	constexpr FMatrix(FLOAT M00, FLOAT M01, FLOAT M02, FLOAT M03,
		FLOAT M10, FLOAT M11, FLOAT M12, FLOAT M13,
		FLOAT M20, FLOAT M21, FLOAT M22, FLOAT M23,
		FLOAT M30, FLOAT M31, FLOAT M32, FLOAT M33)
		: M{{M00, M01, M02, M03}, {M10, M11, M12, M13}, {M20, M21, M22, M23}, {M30, M31, M32, M33}} {}

	// The product A * B: Result[i][j] = sum over k of A[i][k] * B[k][j].
	FMatrix operator*(const FMatrix& B) const;
	FMatrix& operator*=(const FMatrix& B) { return *this = *this * B; }
	bool operator==(const FMatrix& B) const;
	bool operator!=(const FMatrix& B) const { return !(*this == B); }

	// The determinant by cofactor expansion.
	FLOAT Determinant() const;
	// The adjugate divided by the determinant; a singular matrix gives
	// infinities or not-a-numbers.
	FMatrix Inverse() const;

	// P as a row vector times the matrix: rotated, scaled and moved (the
	// point form), or without the translation row (the direction form). W
	// of the result is 0.
	FVector TransformPoint(const FVector& P) const
	{
		return FVector(P.X * M[0][0] + P.Y * M[1][0] + P.Z * M[2][0] + M[3][0], P.X * M[0][1] + P.Y * M[1][1] + P.Z * M[2][1] + M[3][1],
			P.X * M[0][2] + P.Y * M[1][2] + P.Z * M[2][2] + M[3][2]);
	}
	FVector TransformDirection(const FVector& V) const
	{
		return FVector(V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0], V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1],
			V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2]);
	}

	friend FArchive& operator<<(FArchive& Ar, FMatrix& Mat)
	{
		for (INT i = 0; i < 4; i++)
			for (INT j = 0; j < 4; j++)
				Ar << Mat.M[i][j];
		return Ar;
	}
};

// The identity matrix.
extern const FMatrix IdentityMatrix;
