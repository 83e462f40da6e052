#include "ui/host/MatrixStack.h"

#include <cmath>
#include <cstring>

namespace
{
	void SetIdentity(float* Matrix)
	{
		for (int Index = 0; Index < 16; Index++)
			Matrix[Index] = Index % 5 == 0 ? 1.f : 0.f;
	}

	void SetTranslation(float* Matrix, float X, float Y, float Z)
	{
		SetIdentity(Matrix);
		Matrix[12] = X;
		Matrix[13] = Y;
		Matrix[14] = Z;
	}
}

FMenuMatrixStack::FMenuMatrixStack()
{
	for (auto& Matrix : Matrices)
		SetIdentity(Matrix);
}

void FMenuMatrixStack::PushMatrix()
{
	if (Current + 1 >= Depth)
	{
		Excess++;
		return;
	}
	std::memcpy(Matrices[Current + 1], Matrices[Current], sizeof(Matrices[0]));
	Current++;
}

void FMenuMatrixStack::PopMatrix()
{
	if (Excess > 0)
		Excess--;
	else if (Current > 0)
		Current--;
}

void FMenuMatrixStack::MultiplyLeft(const float Left[16])
{
	float Result[16];
	const float* Right = Matrices[Current];
	for (int Row = 0; Row < 4; Row++)
		for (int Column = 0; Column < 4; Column++)
		{
			float Sum = 0.f;
			for (int K = 0; K < 4; K++)
				Sum += Left[Row * 4 + K] * Right[K * 4 + Column];
			Result[Row * 4 + Column] = Sum;
		}
	std::memcpy(Matrices[Current], Result, sizeof(Result));
}

void FMenuMatrixStack::Translate(float X, float Y, float Z)
{
	float Matrix[16];
	SetTranslation(Matrix, X, Y, Z);
	MultiplyLeft(Matrix);
}

void FMenuMatrixStack::Scale(float X, float Y, float Z)
{
	float Matrix[16];
	SetIdentity(Matrix);
	Matrix[0] = X;
	Matrix[5] = Y;
	Matrix[10] = Z;
	MultiplyLeft(Matrix);
}

void FMenuMatrixStack::Rotate(float PivotX, float PivotY, float PivotZ, float Degrees)
{
	if (Degrees == 0.f)
		return;
	// T(-pivot) x R x T(pivot), each applied on the left in turn from the
	// right: first T(pivot), then R, then T(-pivot).
	float Matrix[16];
	SetTranslation(Matrix, PivotX, PivotY, PivotZ);
	MultiplyLeft(Matrix);
	// The angle goes through whole 1/65536 turns (cut toward zero), as the
	// console's trigonometry takes it, so that a rotated element lands on
	// the same pixels.
	const INT Units = FloatToIntTruncate(Degrees * 65535.f / 360.f);
	const float Radians = (float)Units * 2.f * 3.1415925f / 65536.f;
	const float Cos = std::cos(Radians), Sin = std::sin(Radians);
	SetIdentity(Matrix);
	Matrix[0] = Cos;
	Matrix[1] = Sin;
	Matrix[4] = -Sin;
	Matrix[5] = Cos;
	MultiplyLeft(Matrix);
	SetTranslation(Matrix, -PivotX, -PivotY, -PivotZ);
	MultiplyLeft(Matrix);
}
