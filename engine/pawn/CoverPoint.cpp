// Cover points: the cover measurement, the registry of live points and the
// hook a destroyed destructible static mesh runs.
#include "engine/pawn/CoverPoint.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "platform/ImageSection.h"

// Keeps a list of the cover points that exist and has them measure their cover again when level
// geometry they name is destroyed. Construction puts a point in GCoverPoints and destruction takes
// it out, so the raw pointers there stay usable. DestructibleDestroyed walks that list, and each
// matching point goes through SetCoverBits, the same path script takes through execSetCoverBits.
IMPLEMENT_CLASS_FULL(ACoverPoint, "Engine", "CoverPoint", 0, "System", &ACoverPoint::StaticConstructor)

#define NATIVE_MEMBER_CLASS ACoverPoint
#define NATIVE_MEMBER_NAME "CoverPoint"
#define NATIVE_MEMBER_FILE "engine/pawn/CoverPointMembers.inc"
#include "core/object/NativeMemberRows.inc"

ENGINE_IMAGE_DATA TArray<ACoverPoint*> GCoverPoints;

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
	// Runs from the end so that a removal does not shift entries still to be visited, and takes
	// out every entry for this point.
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
	// MeasureCover comes first in the test, so the point's own bytes are refreshed even when it
	// has no LiteRecord to copy them to.
	if (MeasureCover() && LiteRecord)
		for (INT j = 0; j < 3; j++)
			LiteRecord->CoverBits[j] = CoverBits[j];
}

void ACoverPoint::DestructibleDestroyed(DWORD DestructibleId)
{
	// Passing null appends nothing and just hands back the registry.
	TArray<ACoverPoint*>& Points = RegisterCoverPoint(nullptr);
	for (INT i = 0; i < Points.Num; i++)
	{
		ACoverPoint* Point = Points[i];
		// The break makes a point that names the same id in two slots measure only once.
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
