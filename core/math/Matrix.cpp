/*
 * Multiplies, compares and inverts 4x4 matrices. Determinant and inverse share the same 3x3
 * minors: the first sums those of row 0, the second divides all sixteen, with alternating signs,
 * by that sum.
 */
#include "core/math/Matrix.h"

constinit const FMatrix IdentityMatrix(
	1.f, 0.f, 0.f, 0.f,
	0.f, 1.f, 0.f, 0.f,
	0.f, 0.f, 1.f, 0.f,
	0.f, 0.f, 0.f, 1.f);

FMatrix FMatrix::operator*(const FMatrix& B) const
{
	// A separate result keeps both operands intact while they are read, so a matrix can be
	// multiplied by itself. For row vectors the product applies this matrix first, then B.
	FMatrix Result;
	for (INT i = 0; i < 4; i++)
		for (INT j = 0; j < 4; j++)
			Result.M[i][j] = M[i][0] * B.M[0][j] + M[i][1] * B.M[1][j] + M[i][2] * B.M[2][j] + M[i][3] * B.M[3][j];
	return Result;
}

bool FMatrix::operator==(const FMatrix& B) const
{
	for (INT i = 0; i < 4; i++)
		for (INT j = 0; j < 4; j++)
			if (M[i][j] != B.M[i][j])
				return false;
	return true;
}

// The determinant of the 3x3 minor that leaves out row Row and column Col.
static FLOAT Minor(const FLOAT M[4][4], INT Row, INT Col)
{
	// The indices that remain, in ascending order: leaving out row 1 gives 0, 2, 3.
	INT R[3], C[3];
	for (INT i = 0, n = 0; i < 4; i++)
		if (i != Row)
			R[n++] = i;
	for (INT j = 0, n = 0; j < 4; j++)
		if (j != Col)
			C[n++] = j;
	return M[R[0]][C[0]] * (M[R[1]][C[1]] * M[R[2]][C[2]] - M[R[1]][C[2]] * M[R[2]][C[1]]) - M[R[0]][C[1]] * (M[R[1]][C[0]] * M[R[2]][C[2]] - M[R[1]][C[2]] * M[R[2]][C[0]]) + M[R[0]][C[2]] * (M[R[1]][C[0]] * M[R[2]][C[1]] - M[R[1]][C[1]] * M[R[2]][C[0]]);
}

FLOAT FMatrix::Determinant() const
{
	// Expansion along row 0.
	return M[0][0] * Minor(M, 0, 0) - M[0][1] * Minor(M, 0, 1) + M[0][2] * Minor(M, 0, 2) - M[0][3] * Minor(M, 0, 3);
}

FMatrix FMatrix::Inverse() const
{
	const FLOAT Det = Determinant();
	FMatrix Result;
	// Inverse[j][i] = cofactor(i, j) / Det.
	for (INT i = 0; i < 4; i++)
		for (INT j = 0; j < 4; j++)
		{
			const FLOAT Cofactor = ((i + j) & 1) ? -Minor(M, i, j) : Minor(M, i, j);
			// The swapped indices transpose the cofactors, as the adjugate requires.
			Result.M[j][i] = Cofactor / Det;
		}
	return Result;
}
