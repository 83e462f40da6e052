#pragma once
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
