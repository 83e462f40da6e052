#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/Level.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cmath>

ENGINE_IMAGE_DATA BYTE ZoneColoursDirty = 1;
ENGINE_IMAGE_DATA FLOAT RenderZoneDistance = 0.f;

FVector HSVToRGB(FLOAT Hue, FLOAT Saturation, FLOAT Value)
{
	if (Saturation == 0.f)
		return FVector(Value, Value, Value);
	// A hue that is no number (from a damaged scale) counts as 0.
	const FLOAT H = std::isfinite(Hue) ? std::clamp(Hue, 0.f, 360.f) / 60.f : 0.f;
	INT Sector = (INT)H;
	const FLOAT Fraction = H - (FLOAT)Sector;
	const FLOAT P = Value * (1.f - Saturation);
	const FLOAT Q = Value * (1.f - Saturation * Fraction);
	const FLOAT T = Value * (1.f - Saturation * (1.f - Fraction));
	switch (Sector)
	{
	case 1:
		return FVector(Q, Value, P);
	case 2:
		return FVector(P, Value, T);
	case 3:
		return FVector(P, Q, Value);
	case 4:
		return FVector(T, P, Value);
	case 5:
		return FVector(Value, P, Q);
	default: // 0, and 6 for a hue of 360
		return FVector(Value, T, P);
	}
}

FVector ScaledZoneColor(BYTE Hue, BYTE Saturation, BYTE Brightness, const FColorScale& HSVScale, const FColorScale& RGBScale)
{
	const FLOAT H = std::min(Hue / 255.f * 360.f * HSVScale.X, 360.f);
	const FLOAT S = std::clamp(1.f - (1.f - Saturation / 255.f) * HSVScale.Y, 0.f, 1.f);
	const FLOAT V = std::min(Brightness / 255.f * HSVScale.Z, 1.f);
	const FVector C = HSVToRGB(H, S, V);
	// Scales that are no number give no light rather than a colour that is
	// none.
	auto Unit = [](FLOAT X) { return std::isnan(X) ? 0.f : std::clamp(X, 0.f, 1.f); };
	return FVector(Unit(C.X * RGBScale.X), Unit(C.Y * RGBScale.Y), Unit(C.Z * RGBScale.Z));
}

namespace
{
	// Whether the actor's class is, or derives from, the engine class of
	// that script name (classes the level leaves out of the leaf lists,
	// whether or not they have native code yet).
	bool IsOfClassNamed(const AActor* A, const TCHAR* Name)
	{
		for (const UClass* C = A->GetClass(); C; C = C->GetSuperClass())
			if (C->GetFName() == FName(Name, FNAME_Find))
				return true;
		return false;
	}

	bool KeptOutOfLeafLists(const AActor* A)
	{
		static const TCHAR* const Names[] = {"Info", "Light", "Volume", "Keypoint", "CollisionMeshActor", "NavigationPoint"};
		for (const TCHAR* Name : Names)
			if (IsOfClassNamed(A, Name))
				return true;
		return false;
	}
}

void ULevel::UpdateTerrainArrays()
{
	// The zones' terrain lists are the model's zones' and the terrain's;
	// both come later, and a level without a model has none.
}

void ULevel::BuildRenderLists()
{
	UpdateTerrainArrays();
	// The zone colours, the leaves and the sky zone are the model's: a
	// level without one has no leaf lists and no sky lists, and its zone
	// colours wait for a level that has.
	ZoneColoursDirty = 0;
	ResolveDisplayLists();
	for (INT i = 0; i < Actors.Num; i++)
	{
		AActor* A = Actors[i];
		if (!A || !(A->ActorFlags2 & AActor::bStatic) || A->DrawType == 0 || (A->ActorFlags5 & AActor::bNoLeafList) || KeptOutOfLeafLists(A))
			continue;
		A->UpdateRenderData();
		for (INT l = 0; l < A->Leaves.Num; l++)
		{
			const INT Leaf = A->Leaves[l];
			if (Leaf >= 0 && Leaf < LeafActors.Num)
				LeafActors[Leaf].AddItem(A);
		}
	}
	if (ALevelInfo* Info = GetLevelInfo())
		if (Info->ZoneDistance > 0.f)
			RenderZoneDistance = Info->ZoneDistance;
	RenderListsBuilt = 1;
}
