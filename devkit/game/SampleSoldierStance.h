#pragma once

class APawn;

// A map soldier's stance at placement: a German stands walking on the
// floor, so that the controller tick turns him toward the focus his mind
// sets (a pawn without physics never turns); the Americans keep still.
void SetSampleSoldierStance(APawn* Soldier, bool bGerman);
