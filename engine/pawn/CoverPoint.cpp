// Cover points: the cover measurement, the registry of live points and the
// hook a destroyed destructible static mesh runs.
#include "engine/pawn/CoverPoint.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS_FULL(ACoverPoint, "Engine", "CoverPoint", 0, "System", &ACoverPoint::StaticConstructor)

#define NATIVE_MEMBER_CLASS ACoverPoint
#define NATIVE_MEMBER_NAME "CoverPoint"
#define NATIVE_MEMBER_FILE "engine/pawn/CoverPointMembers.inc"
#include "core/object/NativeMemberRows.inc"

ENGINE_IMAGE_DATA TArray<ACoverPoint*> GCoverPoints;

namespace
{
	// The eight horizontal test directions, built on the first measurement.
	ENGINE_IMAGE_DATA FVector CoverDirections[ACoverPoint::DirectionCount];
	ENGINE_IMAGE_DATA UBOOL CoverDirectionsBuilt = 0;

	void BuildCoverDirections()
	{
		if (CoverDirectionsBuilt)
			return;
		for (INT i = 0; i < ACoverPoint::DirectionCount; i++)
			CoverDirections[i] = (GlobalMath.UnitCoords / FRotator(0, i * ACoverPoint::DirectionYawStep, 0)).XAxis;
		CoverDirectionsBuilt = 1;
	}
}

ACoverPoint::ACoverPoint()
{
	RegisterCoverPoint(this);
}

void ACoverPoint::StaticConstructor(UObject* Defaults)
{
	UObject::StaticConstructor(Defaults);
	// Forgotten, not freed: the storage belonged to the old heap.
	new (&GCoverPoints) TArray<ACoverPoint*>();
}

ACoverPoint::~ACoverPoint()
{
	for (INT i = GCoverPoints.Num - 1; i >= 0; i--)
		if (GCoverPoints[i] == this)
			GCoverPoints.Remove(i);
}

TArray<ACoverPoint*>& ACoverPoint::RegisterCoverPoint(ACoverPoint* Point)
{
	if (Point)
	{
		// A full registry grows to the new count and 8 more.
		if (GCoverPoints.Num == GCoverPoints.Max)
			GCoverPoints.Reserve(GCoverPoints.Num + 1 + 8);
		GCoverPoints.AddItem(Point);
	}
	return GCoverPoints;
}

void ACoverPoint::SetCoverBits()
{
	BuildCoverDirections();
	CoverBits[0] = CoverBits[1] = CoverBits[2] = 0;
	if (!OwningLevel)
		return;
	const FVector Zero(0.f, 0.f, 0.f);
	FCheckResult Floor;
	if (OwningLevel->LineCheckFirstHit(Floor, nullptr, Location + FVector(0.f, 0.f, -FloorSearchDepth), Location,
			CoverTraceFlags, Zero))
		return;
	FVector Origins[3];
	for (INT j = 0; j < 3; j++)
		Origins[j] = Floor.Location + FVector(0.f, 0.f, BandHeights[j]);
	for (INT i = 0; i < DirectionCount; i++)
		for (INT j = 0; j < 3; j++)
		{
			const FVector End = Origins[j] + CoverDirections[i] * (CoverTestDistance * BandLengthFactors[j]);
			FCheckResult Hit;
			OwningLevel->LineCheckFirstHit(Hit, nullptr, End, Origins[j], CoverTraceFlags, Zero);
			if (Hit.Time < 1.f)
				CoverBits[j] |= (BYTE)(1 << i);
		}
	if (LiteRecord)
		for (INT j = 0; j < 3; j++)
			LiteRecord->CoverBits[j] = CoverBits[j];
}

void ACoverPoint::DestructibleDestroyed(DWORD DestructibleId)
{
	TArray<ACoverPoint*>& Points = RegisterCoverPoint(nullptr);
	for (INT i = 0; i < Points.Num; i++)
	{
		ACoverPoint* Point = Points[i];
		for (INT k = 0; k < 4; k++)
			if (Point->DestructibleIds[k] == DestructibleId)
			{
				Point->SetCoverBits();
				Point->NavFlags &= ~bBlocked;
				break;
			}
	}
}

DWORD ACoverPoint::execSetCoverBits(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((ACoverPoint*)Context)->SetCoverBits();
	return NR_NoValue;
}

namespace
{
	FNativeRow CoverPointNatives[] = {
		{"intACoverPointexecSetCoverBits", &ACoverPoint::execSetCoverBits, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindCoverPointNative(const TCHAR* Name)
{
	return FindNativeRow(CoverPointNatives, Name);
}
