/*
 * Writes matrices and morph weights into the open display list: a command that sets the first
 * element to load, then one float word per element in row order. Projection sends 16 elements; the
 * other matrices drop the fourth column and send 12.
 */
#include "platform/graphics/GfxMatrices.h"
#include "platform/graphics/GfxListWriter.h"

namespace
{
	void Emit4x3(uint32_t DataCommand, const float Matrix[16])
	{
		for (int Row = 0; Row < 4; Row++)
			for (int Column = 0; Column < 3; Column++)
				GfxEmitFloat(DataCommand, Matrix[Row * 4 + Column]);
	}
}

void PlatformGfxSetMatrix(int Kind, const float Matrix[16])
{
	switch (Kind)
	{
	case GFX_PROJECTION:
		GfxEmitCommand(GE_CMD_PMS, 0);
		for (int i = 0; i < 16; i++)
			GfxEmitFloat(GE_CMD_PROJ, Matrix[i]);
		break;
	case GFX_VIEW:
		GfxEmitCommand(GE_CMD_VMS, 0);
		Emit4x3(GE_CMD_VIEW, Matrix);
		break;
	case GFX_MODEL:
		GfxEmitCommand(GE_CMD_WMS, 0);
		Emit4x3(GE_CMD_WORLD, Matrix);
		break;
	case GFX_TEXTURE:
		GfxEmitCommand(GE_CMD_TMS, 0);
		Emit4x3(GE_CMD_TMATRIX, Matrix);
		break;
	default:
		break;
	}
}

void PlatformGfxBoneMatrix(int Bone, const float Matrix[16])
{
	if (Bone < 0 || Bone > 7)
		return;
	// Bones share one run of elements, twelve to a bone, so bone 3 starts at element 36.
	GfxEmitCommand(GE_CMD_BOFS, (uint32_t)Bone * 12);
	Emit4x3(GE_CMD_BONE, Matrix);
}

void PlatformGfxMorphWeight(int Target, float Weight)
{
	if (Target < 0 || Target > 7)
		return;
	GfxEmitFloat(GE_CMD_MW0 + Target, Weight);
}
