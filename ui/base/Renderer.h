#pragma once
#include "ui/base/Allocator.h"

// The host's transform stack. The runtime only pushes, pops and composes
// while it walks nested areas; the host's element drawing reads the
// current matrix. Translate, Scale and Rotate multiply the current matrix
// in place; Rotate turns about the Z axis through the pivot and does
// nothing for an angle of 0.
class OrvelRenderer : public OrvelHeapObject
{
public:
	virtual ~OrvelRenderer() = default;
	// Stores a pointer to the current 4 x 4 matrix.
	virtual void GetMatrix(float** Matrix) = 0;
	// Duplicates the current matrix on top of the stack.
	virtual void PushMatrix() = 0;
	virtual void PopMatrix() = 0;
	virtual void Translate(float X, float Y, float Z) = 0;
	virtual void Scale(float X, float Y, float Z) = 0;
	virtual void Rotate(float PivotX, float PivotY, float PivotZ, float Degrees) = 0;
};

// The singleton the host installs; drawing code reads it (null: nothing is
// composed).
OrvelRenderer* GetRenderer();
void SetRenderer(OrvelRenderer* Renderer);
// Destroys the installed renderer and clears the pointer.
void ReleaseRenderer();
