#pragma once
#include "core/math/Vector.h"
#include "engine/pawn/NavigationPoints.h"

// The compass sectors of the cover record: sector k (0..7) is centred on yaw
// k x 8192. The sector of the direction from Origin to Target, and whether
// the direction lies in the lower half of it.
inline INT CoverSectorOf(const FVector& Origin, const FVector& Target, bool* LowerHalf)
{
	const INT Turn = ((Target - Origin).ToRotator().Yaw + 4096) & 0xffff;
	if (LowerHalf)
		*LowerHalf = (Turn % 8192) < 4096;
	return Turn / 8192;
}

// Whether the cover bytes block the direction toward Target at Band, and
// (bDouble) the neighbouring sector on the direction's side too. A band
// outside 0..2 gives no cover.
inline UBOOL CoverBlocks(const FNavCoverBits& Bits, const FVector& Origin, const FVector& Target, INT Band, bool bDouble)
{
	if (Band < 0 || Band >= (INT)sizeof(FNavCoverBits))
		return 0;
	bool LowerHalf = false;
	const INT Sector = CoverSectorOf(Origin, Target, &LowerHalf);
	if (!((Bits[Band] >> Sector) & 1))
		return 0;
	if (!bDouble)
		return 1;
	const INT Neighbour = (Sector + (LowerHalf ? 7 : 1)) & 7;
	return (Bits[Band] >> Neighbour) & 1;
}
