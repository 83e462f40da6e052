#pragma once
#include "core/math/Matrix.h"

// The transform state of the render interface and the raw matrix words it
// writes into the open list. Matrices are 4 x 4 in rows (row vectors,
// translation in the last row); world and view go to the graphics engine
// as 4 x 3 (the first three elements of each row), the projection whole.

enum EGEMatrixKind : INT
{
	GE_MATRIX_VIEW = 1,
	GE_MATRIX_WORLD = 2,
};

// The select word and 12 data words (kind GE_MATRIX_VIEW or
// GE_MATRIX_WORLD), written over list space taken with the library's
// memory call and the two words it reserved before it. Without room in the
// open list nothing is written and the fault is counted.
void EmitGEMatrix4x3(INT Kind, const FMatrix& Matrix);
// The select word and 16 data words of the projection, the same way.
void EmitGEProjection(const FMatrix& Matrix);

// The near plane that adjusted projections get (5 at start).
constexpr FLOAT GE_DEFAULT_NEAR_PLANE = 5.0f;
FLOAT GetGENearPlane();
void SetGENearPlane(FLOAT Near);

struct FTransformState
{
	FMatrix World;
	FMatrix View;
	FMatrix Projection;     // as supplied
	FMatrix SentProjection; // as sent
	DWORD Mask;             // 0xFFFF
	DWORD RawProjection;    // 1: the projection is sent as supplied

	// Every matrix identity, the raw switch on.
	void Init();
	void Copy(const FTransformState& Source) { *this = Source; }
	// Kinds 0 world, 1 view, 2 projection, 9 world folded into the view
	// (world sent as identity, view as Matrix x view), 10 view restored;
	// others do nothing.
	void SetTransform(INT Kind, const FMatrix& Matrix);
	// Sends P as supplied (raw switch on) or with its near plane replaced
	// by the global one, keeping its far distance; stores what was sent.
	void SendProjection(const FMatrix& P);
	// World, view and the projection as sent.
	void Resend();
	void UseRawProjection();
	void UseAdjustedProjection();
};
