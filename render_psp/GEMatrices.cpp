/*
 * Stores the world, view and projection matrices and writes them as raw command words into the
 * open frame list. SetTransform stores a new matrix before emitting it, so a full list loses the
 * words but not the state, and Resend can repeat it. Projections pass through SendProjection,
 * whose near plane is shared by every FTransformState.
 */
#include "render_psp/GEMatrices.h"
#include "engine/render/RenderInterface.h"
#include "platform/ImageSection.h"
#include "platform/graphics/GeCommands.h"
#include "render_psp/GEFrame.h"

#include <cmath>

namespace
{
	ENGINE_IMAGE_DATA FLOAT GENearPlane = GE_DEFAULT_NEAR_PLANE;

	DWORD MatrixWord(DWORD Command, FLOAT Value)
	{
		return GeWord(Command, GeFloat24(Value));
	}

} // namespace

void EmitGEMatrix4x3(INT Kind, const FMatrix& Matrix)
{
	DWORD Select = Kind == GE_MATRIX_VIEW ? GE_CMD_VMS : GE_CMD_WMS;
	DWORD Data = Kind == GE_MATRIX_VIEW ? GE_CMD_VIEW : GE_CMD_WORLD;
	DWORD* Words = GETakeRawWords(13);
	if (!Words)
		return;
	*Words++ = GeWord(Select, 0);
	for (INT Row = 0; Row < 4; Row++)
		for (INT Column = 0; Column < 3; Column++)
			*Words++ = MatrixWord(Data, Matrix.M[Row][Column]);
}

void EmitGEProjection(const FMatrix& Matrix)
{
	DWORD* Words = GETakeRawWords(17);
	if (!Words)
		return;
	*Words++ = GeWord(GE_CMD_PMS, 0);
	for (INT Row = 0; Row < 4; Row++)
		for (INT Column = 0; Column < 4; Column++)
			*Words++ = MatrixWord(GE_CMD_PROJ, Matrix.M[Row][Column]);
}

FLOAT GetGENearPlane()
{
	return GENearPlane;
}

void SetGENearPlane(FLOAT Near)
{
	GENearPlane = Near;
}

void FTransformState::Init()
{
	World = View = Projection = SentProjection = IdentityMatrix;
	Mask = 0xFFFF;
	RawProjection = 1;
}

void FTransformState::SetTransform(INT Kind, const FMatrix& Matrix)
{
	switch (Kind)
	{
	case TT_World:
		World = Matrix;
		EmitGEMatrix4x3(GE_MATRIX_WORLD, Matrix);
		break;
	case TT_View:
		View = Matrix;
		EmitGEMatrix4x3(GE_MATRIX_VIEW, Matrix);
		break;
	case TT_Projection:
		Projection = Matrix;
		SendProjection(Matrix);
		break;
	case TT_WorldIntoView:
		// World and View keep their values here, so TT_ViewRestored and Resend still have the
		// unfolded matrices.
		EmitGEMatrix4x3(GE_MATRIX_WORLD, IdentityMatrix);
		EmitGEMatrix4x3(GE_MATRIX_VIEW, Matrix * View);
		break;
	case TT_ViewRestored:
		EmitGEMatrix4x3(GE_MATRIX_VIEW, View);
		break;
	default:
		break;
	}
}

void FTransformState::SendProjection(const FMatrix& P)
{
	if (RawProjection)
	{
		EmitGEProjection(P);
		SentProjection = P;
		return;
	}
	// P's own near and far distances; the near plane sent is the global
	// one, the far plane P's own. (Raising the near distance before the
	// far one is derived from it would give no far distance at all.)
	FLOAT A = P.M[2][2];
	FLOAT B = P.M[3][2];
	// E is P's near distance (-B / A), F its far one. Near 10 and far 110 give A = 1.1 and B =
	// -11, so E = 10 and F = 110; with N = 5 the new elements are 110 / 105 and -550 / 105.
	FLOAT E = -(B * ((1.f - A) / A + 1.f));
	FLOAT F = B * E / (E + B);
	FLOAT N = GENearPlane;
	FMatrix Adjusted = P;
	// A matrix without a finite far distance, such as identity, goes out unchanged; F equal to N
	// would divide by zero.
	if (std::isfinite(F) && F != N)
	{
		Adjusted.M[2][2] = F / (F - N);
		Adjusted.M[3][2] = -(F * N) / (F - N);
	}
	EmitGEProjection(Adjusted);
	SentProjection = Adjusted;
}

void FTransformState::Resend()
{
	EmitGEMatrix4x3(GE_MATRIX_WORLD, World);
	EmitGEMatrix4x3(GE_MATRIX_VIEW, View);
	// The stored result is repeated, so a near plane set since then has no effect here.
	EmitGEProjection(SentProjection);
}

void FTransformState::UseRawProjection()
{
	if (RawProjection)
		return;
	RawProjection = 1;
	SendProjection(Projection);
	// The next switch to adjusted projections starts from the default unless SetGENearPlane is
	// called before it.
	GENearPlane = GE_DEFAULT_NEAR_PLANE;
}

void FTransformState::UseAdjustedProjection()
{
	if (!RawProjection)
		return;
	RawProjection = 0;
	SendProjection(Projection);
}
