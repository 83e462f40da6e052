#include "render_psp/PSPRenderInterface.h"

// The state commit comes with the material translation; until then a draw
// uses whatever state the frame list holds.
void FPSPRenderInterface::ApplyGERenderState() {}

UBOOL FPSPRenderInterface::SetCanvasMaterial(UMaterial* Material)
{
	(void)Material;
	return 1;
}

void FPSPRenderInterface::RequestTextureStage(INT Stage)
{
	(void)Stage;
}

void FPSPRenderInterface::SetBlendMode(INT Mode)
{
	(void)Mode;
}
