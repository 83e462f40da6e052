/*
 * Gives Germans walking physics and leaves other soldiers' physics as it was.
 */
#include "devkit/game/SampleSoldierStance.h"
#include "engine/pawn/Pawn.h"

void SetSampleSoldierStance(APawn* Soldier, bool bGerman)
{
	if (bGerman)
		Soldier->Physics = PM_Walking;
}
