#pragma once
#include "ui/base/Renderer.h"

// The game's renderer: a stack of 16 matrices (row vectors: a point is a
// row (x, y, z, 1) on the left, translation in the fourth row), each
// starting as the identity. Each operation multiplies its transform on the
// left of the current matrix; a rotation's angle is taken in whole
// 1/65536 turns. A push on the last matrix keeps that matrix current and
// counts the excess, which the pops take back before they leave it, so
// that a walk nested too deep never writes past the stack and its pops
// still balance; a pop on the first does nothing.
class FMenuMatrixStack : public OrvelRenderer
{
public:
	enum
	{
		Depth = 16
	};

	FMenuMatrixStack();
	void GetMatrix(float** Matrix) override { *Matrix = Matrices[Current]; }
	void PushMatrix() override;
	void PopMatrix() override;
	void Translate(float X, float Y, float Z) override;
	void Scale(float X, float Y, float Z) override;
	void Rotate(float PivotX, float PivotY, float PivotZ, float Degrees) override;

	INT GetCurrentIndex() const { return Current; }
	INT GetExcess() const { return Excess; }

private:
	// Current := Left x Current.
	void MultiplyLeft(const float Left[16]);

	float Matrices[Depth][16];
	INT Current = 0;
	// Pushes beyond the last matrix not yet popped.
	INT Excess = 0;
};
