// The cover record of a navigation point (which compass directions are
// blocked close to it at three heights) and the cover queries on it.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/CoverSectors.h"
#include "engine/pawn/NavigationPoints.h"
#include "platform/ImageSection.h"

namespace
{
	// The eight horizontal test directions, built on the first measurement.
	ENGINE_IMAGE_DATA FVector CoverDirections[ANavigationPoint::DirectionCount];
	ENGINE_IMAGE_DATA UBOOL CoverDirectionsBuilt = 0;

	// The yaw step of 8192 taken eight times makes 65536 units, one full turn, so i = 2 lies at
	// 16384, a quarter turn. The flag limits the work to the first call, and later points reuse
	// the table.
	void BuildCoverDirections()
	{
		if (CoverDirectionsBuilt)
			return;
		for (INT i = 0; i < ANavigationPoint::DirectionCount; i++)
			CoverDirections[i] = (GlobalMath.UnitCoords / FRotator(0, i * ANavigationPoint::DirectionYawStep, 0)).XAxis;
		CoverDirectionsBuilt = 1;
	}
}

void ANavigationPoint::ComputeCoverBits()
{
	MeasureCover();
}

UBOOL ANavigationPoint::MeasureCover()
{
	BuildCoverDirections();
	// Cleared ahead of both early returns, so a point without a level or a floor ends with no
	// cover instead of an earlier measurement.
	CoverBits[0] = CoverBits[1] = CoverBits[2] = 0;
	if (!OwningLevel)
		return 0;
	const FVector Zero(0.f, 0.f, 0.f);
	FCheckResult Floor;
	if (OwningLevel->LineCheckFirstHit(Floor, nullptr, Location + FVector(0.f, 0.f, -FloorSearchDepth), Location,
			CoverTraceFlags, Zero))
		return 0;
	// Bands are measured from the floor that was hit, not from the point, so a point placed higher
	// above the same floor gets the same origins.
	FVector Origins[3];
	for (INT j = 0; j < 3; j++)
		Origins[j] = Floor.Location + FVector(0.f, 0.f, BandHeights[j]);
	for (INT i = 0; i < DirectionCount; i++)
		for (INT j = 0; j < 3; j++)
		{
			// With a CoverTestDistance of 200 the three rays are 100, 150 and 200 units long.
			const FVector End = Origins[j] + CoverDirections[i] * (CoverTestDistance * BandLengthFactors[j]);
			FCheckResult Hit;
			OwningLevel->LineCheckFirstHit(Hit, nullptr, End, Origins[j], CoverTraceFlags, Zero);
			// Bit i stands for direction i: a hit in direction 3 sets 8 in that band's byte.
			if (Hit.Time < 1.f)
				CoverBits[j] |= (BYTE)(1 << i);
		}
	return 1;
}

UBOOL ANavigationPoint::ProvidesCoverFrom(FVector FromLocation, INT Band)
{
	return CoverBlocks(CoverBits, Location, FromLocation, Band, false);
}

UBOOL ANavigationPoint::ProvidesDoubleCoverFrom(FVector FromLocation, INT Band)
{
	return CoverBlocks(CoverBits, Location, FromLocation, Band, true);
}
