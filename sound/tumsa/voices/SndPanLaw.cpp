/*
 * Turns a pan position or an angle into left and right levels by table lookup. The tables are
 * computed once, on first use, and only read afterwards. Pan works in dB with clamped input, while
 * angles give signed factors that repeat every 720 steps.
 */
#include "sound/tumsa/voices/SndPanLaw.h"

#include "sound/tumsa/base/SndVolume.h"

#include <cmath>

namespace
{
	constexpr INT PAN_ENTRIES = 129;
	constexpr INT ANGLE_ENTRIES = 360;

	struct FPanTables
	{
		SndFixed Pan[PAN_ENTRIES];
		FLOAT Left[ANGLE_ENTRIES];
		FLOAT Right[ANGLE_ENTRIES];

		FPanTables()
		{
			Pan[0] = -100 * 0x10000;
			for (INT I = 1; I < PAN_ENTRIES; I++)
			{
				// From the centre up the level is 0 dB; below it falls, so entry 32 is about -6
				// dB. Entry 0 is set apart because log10(0) has no finite value.
				const double Ratio = I < 64 ? I / 64.0 : 1.0;
				Pan[I] = (SndFixed)std::lround(20.0 * std::log10(Ratio) * 65536.0);
			}
			const double Pi = 3.14159265358979323846;
			for (INT I = 0; I < ANGLE_ENTRIES; I++)
			{
				const double Radians = (45.0 + I / 2.0) * Pi / 180.0;
				Left[I] = (FLOAT)std::cos(Radians);
				Right[I] = (FLOAT)std::sin(Radians);
			}
		}
	};

	const FPanTables& Tables()
	{
		static const FPanTables Table;
		return Table;
	}

	FLOAT Factor(const FLOAT* Table, INT Angle)
	{
		Angle %= 2 * ANGLE_ENTRIES;
		if (Angle < 0)
			Angle += 2 * ANGLE_ENTRIES;
		// The second 360 steps are the first with the sign reversed.
		return Angle < ANGLE_ENTRIES ? Table[Angle] : -Table[Angle - ANGLE_ENTRIES];
	}

	SndFixed Floor(SndFixed Db)
	{
		return Db < SND_DB_FLOOR ? SND_DB_FLOOR : Db;
	}
}

SndFixed SndPanTable(INT Index)
{
	if (Index < 0)
		Index = 0;
	if (Index >= PAN_ENTRIES)
		Index = PAN_ENTRIES - 1;
	return Tables().Pan[Index];
}

void SND_fn_vGetStereoVolumes(SndFixed Volume, INT Pan, SndFixed* OutLeft, SndFixed* OutRight)
{
	if (!OutLeft || !OutRight)
		return;
	if (Pan < 0)
		Pan = 0;
	if (Pan > 128)
		Pan = 128;
	*OutRight = Floor(Volume + Tables().Pan[Pan]);
	*OutLeft = Floor(Volume + Tables().Pan[128 - Pan]);
}

FLOAT SND_fn_fGetLeftPanGain(INT Angle)
{
	return Factor(Tables().Left, Angle);
}

FLOAT SND_fn_fGetRightPanGain(INT Angle)
{
	return Factor(Tables().Right, Angle);
}

// Takes the shorter way round: from 350 to target 10 gives 370, not 10, so the gains do not jump
// in sign.
INT SND_fn_lStepAngle(INT Current, INT Target)
{
	const INT Folded = Current % 360;
	const INT Distance = Target > Folded ? Target - Folded : Folded - Target;
	if (Distance > 180)
		Current += Folded < Target ? Distance - 360 : 360 - Distance;
	else
		Current += Folded < Target ? Distance : -Distance;
	if (Current >= 720)
		Current -= 720;
	else if (Current < 0)
		Current += 720;
	return Current;
}
