#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/TerrainCollision.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/SkyZoneLink.h"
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
	constexpr BYTE DT_StaticMesh = 8;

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

	// Builds a zone's two ambient colours from its bytes through the
	// level's scales, and exchanges the red and blue bytes of its packed
	// colour.
	void BuildZoneColours(AZoneInfo* Zone, const FColorScale& HSV, const FColorScale& RGB)
	{
		Zone->ZoneAmbientColor = ScaledZoneColor(Zone->AmbientHue, Zone->AmbientSaturation, Zone->AmbientBrightness, HSV, RGB);
		Zone->ZoneAltAmbientColor = ScaledZoneColor(Zone->AltAmbientHue, Zone->AltAmbientSaturation, Zone->AltAmbientBrightness, HSV, RGB);
		std::swap(Zone->ZonePackedColor.R, Zone->ZonePackedColor.B);
	}

	// Sky lists in draw order: what draws late (sorted) goes last, the
	// rest in front.
	void AddInDrawOrder(TArray<AActor*>& List, AActor* A, bool bLate)
	{
		if (bLate)
			List.AddItem(A);
		else
		{
			List.Insert(0);
			List[0] = A;
		}
	}

	bool DrawsLate(AActor* A) { return A && A->RenderInfo && A->RenderInfo->bNeedsSorting; }

	// The zones the model has: its zone count, or zone 0 alone in a model
	// that counts none (every point lies in zone 0 then).
	INT ModelZones(const UModel* Model) { return std::clamp(Model->ZoneCount, 1, MAX_MODEL_ZONES); }
}

bool KeptOutOfLeafLists(const AActor* A)
{
	static const TCHAR* const Names[] = {"Info", "Light", "Volume", "Keypoint", "CollisionMeshActor", "NavigationPoint"};
	for (const TCHAR* Name : Names)
		if (IsOfClassNamed(A, Name))
			return true;
	return false;
}

AZoneInfo* ULevel::GetZoneInfo(INT Zone) const
{
	AZoneInfo* Info = nullptr;
	if (Model && Zone >= 0 && Zone < MAX_MODEL_ZONES)
		Info = Cast<AZoneInfo>(Model->ZoneTable[Zone].ZoneInfoActor);
	return Info ? Info : GetLevelInfo();
}

void ULevel::UpdateTerrainArrays()
{
	// Without the terrain classes no zone keeps a terrain list.
	if (!Model || !GTerrainCollision)
		return;
	for (INT z = 0; z < MAX_MODEL_ZONES; z++)
		if (AZoneInfo* Zone = Cast<AZoneInfo>(Model->ZoneTable[z].ZoneInfoActor))
			GTerrainCollision->EmptyTerrains(Zone);
	for (INT i = 0; i < Actors.Num; i++)
	{
		AActor* A = Actors[i];
		if (!A || (A->ActorFlags2 & AActor::bDeleted) || !GTerrainCollision->IsTerrain(A))
			continue;
		A->SetZone(1, 0);
		AActor* Zone = A->Region.Zone;
		if (!Zone)
			continue;
		bool Listed = false;
		const INT Count = GTerrainCollision->NumTerrains(Zone);
		for (INT t = 0; t < Count && !Listed; t++)
			Listed = GTerrainCollision->GetTerrain(Zone, t) == A;
		if (!Listed)
			GTerrainCollision->AddTerrain(Zone, A);
	}
	if (ALevelInfo* Info = GetLevelInfo())
		GTerrainCollision->EmptyTerrains(Info);
}

void ULevel::BuildRenderLists()
{
	UpdateTerrainArrays();
	// The lists are built afresh, so that a second build does not list an
	// actor twice.
	LeafActors.Empty();
	SkyZoneActors.Empty();
	SkyMeshActors.Empty();
	if (ZoneColoursDirty && Model)
	{
		// Once for each zone info: the packed colour's exchange would undo
		// itself for one that stands for several zones. The level info
		// stands for the zones without one.
		AZoneInfo* Built[MAX_MODEL_ZONES];
		INT BuiltCount = 0;
		for (INT z = 0; z < ModelZones(Model); z++)
		{
			AZoneInfo* Zone = GetZoneInfo(z);
			if (!Zone || std::find(Built, Built + BuiltCount, Zone) != Built + BuiltCount)
				continue;
			Built[BuiltCount++] = Zone;
			BuildZoneColours(Zone, LightHSVScale, LightRGBScale);
		}
	}
	ZoneColoursDirty = 0;
	if (Model)
		for (INT l = 0; l < Model->LeafList.Num; l++)
			new (LeafActors.AddNew()) TArray<AActor*>();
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
	BuildSkyLists();
	if (ALevelInfo* Info = GetLevelInfo())
		if (Info->ZoneDistance > 0.f)
			RenderZoneDistance = Info->ZoneDistance;
	RenderListsBuilt = 1;
}

void ULevel::BuildSkyLists()
{
	if (!Model)
		return;
	// Only the first sky zone of the model is drawn.
	INT SkyZone = INDEX_NONE;
	AZoneInfo* Sky = nullptr;
	for (INT z = 0; z < ModelZones(Model) && !Sky; z++)
		if (AZoneInfo* Zone = Cast<AZoneInfo>(Model->ZoneTable[z].ZoneInfoActor))
			if (IsOfClassNamed(Zone, "SkyZoneInfo"))
			{
				Sky = Zone;
				SkyZone = z;
			}
	if (!Sky)
		return;
	const TArray<AActor*>* Own = SkyZoneLink->GetSkyZoneActors(Sky);
	if (Own)
		for (AActor* A : *Own)
			AddInDrawOrder(SkyZoneActors, A, DrawsLate(A));
	for (INT i = 0; i < Actors.Num; i++)
	{
		AActor* A = Actors[i];
		if (!A || A->Region.ZoneNumber != SkyZone || !(IsOfClassNamed(A, "StaticMeshActor") || IsOfClassNamed(A, "Emitter")))
			continue;
		if (Own && Own->ContainsItem(A))
			continue;
		AddInDrawOrder(SkyMeshActors, A, DrawsLate(A));
	}
}

void ULevel::ResolveDisplayLists()
{
	FDisplayListBases Bases;
	if (DisplayListsResolved || !CachedDisplayLists->GetBases(Bases))
		return;
	DisplayListsResolved = 1;
	if (UClass* StaticMeshClass = MeshLink->GetStaticMeshClass())
		for (FObjectIterator It(StaticMeshClass); It; ++It)
			MeshLink->ResolveDisplayLists(*It, Bases);
	for (INT i = 0; i < Actors.Num; i++)
	{
		AActor* A = Actors[i];
		if (A && A->DrawType == DT_StaticMesh && A->StaticMesh && A->RenderInfo && A->RenderInfo->CachedGeometry)
			A->RenderInfo->CachedGeometry = Bases.Resolve((INT)A->RenderInfo->CachedGeometry);
	}
}
