#include "game/hud/HudSprites.h"

void FlipHUDSpriteTables() {}

void FlushHUDSprites() {}

void RebindHUDSprites() {}

void SubmitHUDSprites(UCanvas* Canvas)
{
	(void)Canvas;
}
