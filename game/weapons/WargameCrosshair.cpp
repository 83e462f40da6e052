#include "game/weapons/CrosshairQueries.h"
#include "game/weapons/WargameWeapon.h"

void AWargameWeapon::DrawCrosshair(UCanvas* Canvas)
{
	(void)Canvas;
}
