#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

// The pan laws of the voices. Tables are built once, on first use, and
// then only read.

// The pan table: 20 log10(min(1, i / 64)) dB for i 0..128, -100 dB at 0.
SndFixed SndPanTable(INT Index);
// The left and right volumes (dB) of a volume at a pan byte (64 the
// centre; values above 128 count as 128, below 0 as 0): right = volume +
// T[pan], left = volume + T[128 - pan], neither below -96 dB. Nothing when
// an output is null.
void SND_fn_vGetStereoVolumes(SndFixed Volume, INT Pan, SndFixed* OutLeft, SndFixed* OutRight);
// The gains of an angle (half degrees 0..719, taken modulo 720):
// cos and sin of 45 degrees plus half the angle.
FLOAT SND_fn_fGetLeftPanGain(INT Angle);
FLOAT SND_fn_fGetRightPanGain(INT Angle);
// Moves the current angle (0..719) to the target the shorter way round a
// circle of 360: the result is the target or the target + 360.
INT SND_fn_lStepAngle(INT Current, INT Target);
