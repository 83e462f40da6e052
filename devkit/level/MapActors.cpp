/*
 * Places actors in a level from code and prepares the finished level for play. PlaceMapActor
 * creates and lists an actor; the mesh and light functions build on it, and PlaceMapBox goes
 * through PlaceMeshActor. KeepMapActorsOnClients and BuildLeafLightLists then walk the level's
 * actor list, so they affect only the actors already in it when they run.
 */
#include "devkit/level/MapActors.h"
#include "core/object/ObjectFlags.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Decoration.h"
#include "engine/actor/Lights.h"
#include "engine/actor/Mover.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/pawn/Pawn.h"
#include <algorithm>
#include <vector>

// No zone is set here: a caller that wants the actor filed in one calls SetZone itself, once
// Location is final.
AActor* PlaceMapActor(UClass* Class, UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location)
{
	auto* Actor = (AActor*)UObject::ConstructObject(Class, Package, FName(Name, FNAME_Add), OF_Importable);
	Actor->OwningLevel = Level;
	Actor->Level = Info;
	Actor->Location = Location;
	Level->Actors.AddItem(Actor);
	return Actor;
}

AStaticMeshActor* PlaceMeshActor(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, UStaticMesh* Mesh)
{
	auto* A = (AStaticMeshActor*)PlaceMapActor(AStaticMeshActor::GetClassObject(), Package, Level, Info, Name, FVector(0.f, 0.f, 0.f));
	A->StaticMesh = Mesh;
	A->DrawType = 8;
	A->DrawScale = 1.f;
	A->DrawScale3D = FVector(1.f, 1.f, 1.f);
	A->Physics = PM_None;
	A->ActorFlags2 |= AActor::bStatic | AActor::bWorldGeometry;
	// Drawn from the list the display-list cache records for it, which
	// binds its materials.
	A->ActorFlags3 |= AActor::bCacheStaticMesh;
	A->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockRayTraces |
		AActor::bBlockExtentTraces | AActor::bBlockSight;
	A->SetZone(0, 1);
	return A;
}

AStaticMeshActor* PlaceMapBox(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Min, const FVector& Max,
	UMaterial* Material, FLOAT Repeat)
{
	// A box from (0, 0, 0) to (512, 16, 256) has its centre at (256, 8, 128), so its mesh runs
	// from (-256, -8, -128) to (256, 8, 128).
	const FVector Centre = (Min + Max) * 0.5f;
	FStaticMeshBuilder Box;
	Box.SetAxisMapping(Repeat, Centre);
	Box.AddBox(Min - Centre, Max - Centre);
	AStaticMeshActor* A = PlaceMeshActor(Package, Level, Info, Name, Box.Build(Package, *(FString(Name) + "Mesh"), {Material}));
	A->Location = Centre;
	// PlaceMeshActor filed the actor while it still stood at the origin, so the zone has to be set
	// again after the move.
	A->SetZone(0, 1);
	return A;
}

ALight* PlaceMapLight(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location, BYTE Hue)
{
	auto* Light = (ALight*)PlaceMapActor(ALight::GetClassObject(), Package, Level, Info, Name, Location);
	Light->ActorFlags2 |= AActor::bStatic;
	Light->LightType = 1;
	Light->LightBrightness = 128.f;
	Light->LightRadius = 64.f;
	Light->LightHue = Hue;
	Light->LightSaturation = 96;
	Light->SetZone(0, 1);
	return Light;
}

void KeepMapActorsOnClients(ULevel* Level)
{
	constexpr BYTE DT_Mesh = 2;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* A = Level->Actors[i];
		// Empty slots are passed over, and either the flag or the class is enough to count an
		// actor as a pawn.
		if (!A || (A->ActorFlags2 & AActor::bStatic) || (A->ActorFlags1 & AActor::bIsPawn) || A->IsA(APawn::GetClassObject()) || A->DrawType == DT_Mesh)
			continue;
		A->ActorFlags2 |= AActor::bNoDestroy;
		// A path node thus ends up with bNoDestroy and a RemoteRole of 0, while a crate made as an
		// ADecoration gets bNoDestroy but keeps its role.
		if (!A->IsA(ALevelInfo::GetClassObject()) && !A->IsA(ADecoration::GetClassObject()) && !A->IsA(AMover::GetClassObject()))
			A->RemoteRole = 0;
	}
}

void BuildLeafLightLists(ULevel* Level)
{
	UModel* Model = Level ? Level->Model : nullptr;
	if (!Model)
		return;
	// Per leaf, the lights whose reach (a box about the light, its world
	// radius on each side) touches it, in the level's actor order.
	std::vector<std::vector<ALight*>> PerLeaf(Model->LeafList.Num);
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* A = Level->Actors[i];
		if (!A || !A->IsA(ALight::GetClassObject()))
			continue;
		const FLOAT Reach = A->GetWorldLightRadius();
		const FVector Extent(Reach, Reach, Reach);
		TArray<INT> Leaves;
		// The box reaches further than the light at its corners: with a reach of 100 they lie
		// about 173 units away, so a leaf can list a light that does not quite reach it.
		Model->GetBoxLeaves(FBox(A->Location - Extent, A->Location + Extent), Leaves);
		// Indices outside the leaf list are dropped, and the search keeps a light from entering a
		// leaf twice if the query names that leaf more than once.
		for (INT Leaf : Leaves)
			if (Leaf >= 0 && Leaf < (INT)PerLeaf.size() && std::find(PerLeaf[Leaf].begin(), PerLeaf[Leaf].end(), (ALight*)A) == PerLeaf[Leaf].end())
				PerLeaf[Leaf].push_back((ALight*)A);
	}
	// Each leaf's run in the model's light table ends with a null entry; a
	// leaf that no light reaches has none.
	Model->ActorRefs.Empty();
	// LeafValue1 is the index where a leaf's run starts. If leaf 0 has two lights, leaf 1 none and
	// leaf 2 one, the table holds light, light, null, light, null and the values are 0, -1 and 3.
	// Each leaf is rewritten because emptying the table makes the old indices meaningless.
	for (INT Leaf = 0; Leaf < Model->LeafList.Num; Leaf++)
	{
		if (PerLeaf[Leaf].empty())
		{
			Model->LeafList[Leaf].LeafValue1 = -1;
			continue;
		}
		Model->LeafList[Leaf].LeafValue1 = Model->ActorRefs.Num;
		for (ALight* Light : PerLeaf[Leaf])
			Model->ActorRefs.AddItem(Light);
		Model->ActorRefs.AddItem(nullptr);
	}
}
