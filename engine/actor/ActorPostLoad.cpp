#include "core/base/CoreGlobals.h"
#include "core/serialize/Archive.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/Material.h"

namespace
{
	constexpr BYTE DT_StaticMesh = 8;
	// Each recorded reference takes at least one 32-bit word of the stream.
	constexpr INT MinCacheRefBytes = 4;

	// The material whose tag a static-mesh actor takes: its first skin,
	// else the mesh's first material, else the engine's default material.
	UMaterial* TagMaterialOf(AActor* Actor)
	{
		if (UMaterial* Skin = Actor->GetSkin(0))
			return Skin;
		UObject* Mesh = (UObject*)Actor->StaticMesh;
		if (MeshLink->GetMaterialCount(Mesh) > 0)
			if (UMaterial* First = Cast<UMaterial>(MeshLink->GetMaterial(Mesh, 0)))
				return First;
		UMaterial* Defaults = (UMaterial*)UMaterial::GetClassObject()->GetDefaultObject();
		return Defaults ? Defaults->DefaultMaterial : nullptr;
	}

	// The render record, rebuilt when the actor's revision moved on.
	FActorRenderInfo* CurrentRenderInfo(AActor* Actor)
	{
		FActorRenderInfo* Info = Actor->GetRenderInfo();
		if (Info->IsStale())
			Actor->UpdateRenderData();
		return Info;
	}
}

void AActor::PostLoad()
{
	UObject::PostLoad();
	if (Class && (Class->ClassFlags & CF_Localized))
		LoadLocalized();

	// No hash files a loaded actor: node entries read from the package
	// (a saved game carries those of the hash it was made with) name
	// nothing, and leaving the hash goes by them.
	OctreeNodes.Empty();

	// The brush and the attached actors come from the package: an object
	// of another class there is not read as a model or an actor.
	if (UModel* Model = Cast<UModel>((UObject*)Brush))
	{
		Model->Flags |= OF_ActorMark;
		if (Model->PolyList)
			Model->PolyList->Flags |= OF_ActorMark;
	}

	for (INT i = 0; i < Attached.Num;)
	{
		AActor* Entry = Cast<AActor>((UObject*)Attached[i]);
		if (!Entry || Entry->Base != this)
			Attached.Remove(i);
		else
			i++;
	}

	UObject* Mesh = (UObject*)StaticMesh;
	const bool Cacheable = Mesh && MeshLink->GetCacheExclusion(Mesh) == 0;
	if ((ActorFlags1 & bTakeMaterialTag) && DrawType == DT_StaticMesh && Cacheable)
		if (UMaterial* Material = TagMaterialOf(this))
			MaterialTag = Material->SurfaceKind;

	// The display-list cache: a replaying load reads the instance's
	// recorded references back; any other load hands the instance to the
	// cache, and a recording load writes what it handed over.
	const bool Cached = Cacheable && (ActorFlags3 & bCacheStaticMesh) && CachedDisplayList;
	const INT Count = Cached ? MeshLink->GetInstanceSourceCount(CachedDisplayList) : 0;
	if (LinearLoadReplay)
	{
		if (!Cached)
			return;
		FArchive* Reader = CachedDisplayLists->GetStreamReader();
		if (!Reader || Reader->IsError)
			return;
		INT Stored = 0;
		*Reader << Stored;
		// A count the rest of the stream cannot hold is damage: the stream
		// stops there.
		if (Reader->IsError || Stored == 0 || Reader->RejectCount(Stored, MinCacheRefBytes))
			return;
		CurrentRenderInfo(this);
		CachedDisplayLists->ReadStaticMeshInstanceCacheRefs(*Reader, CachedDisplayList);
		return;
	}
	if (Count != 0)
		CachedDisplayLists->RecordStaticMeshInstance(this, CachedDisplayList, CurrentRenderInfo(this)->AmbientColorBytes);
	if (LinearLoadRecord && Cached)
		if (FArchive* Writer = CachedDisplayLists->GetStreamWriter())
		{
			INT Written = Count;
			*Writer << Written;
			if (Count != 0)
				CachedDisplayLists->WriteStaticMeshInstanceCacheRefs(*Writer, CachedDisplayList);
		}
}
