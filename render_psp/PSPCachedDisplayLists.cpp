#include "render_psp/PSPCachedDisplayLists.h"
#include "core/files/LinearLoad.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshCacheRecords.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/render/ActorDrawing.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/PSPSkinBatches.h"

namespace
{
	FPSPCachedDisplayLists CacheLink;
	FPSPSkinBatchLink SkinBatchLink;
	constexpr BYTE DT_StaticMesh = 8;

	// The cache the recorders may still record into.
	FPSPDisplayListCache* RecordingCache()
	{
		FPSPDisplayListCache* Cache = GPSPDisplayListCache;
		return Cache && Cache->AcceptsRecording() ? Cache : nullptr;
	}

	// The actor's static-mesh instance (its CachedDisplayList), or null.
	UStaticMeshInstance* InstanceOf(void* Handle)
	{
		return Handle ? Cast<UStaticMeshInstance>((UObject*)Handle) : nullptr;
	}

	// Map loading records, writes and reads the actors that draw a
	// static mesh and are not hidden.
	bool DrawsStaticMesh(AActor* Actor)
	{
		return Actor && Actor->DrawType == DT_StaticMesh && Actor->StaticMesh && !(Actor->ActorFlags2 & AActor::bHidden);
	}
}

bool FPSPCachedDisplayLists::GetBases(FDisplayListBases& Out)
{
	// Only a cache that is loaded (or relocated after recording) has
	// final addresses; references count from its main and vertex arenas.
	const FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	if (!Cache || !Cache->Relocated || !Cache->ListStart)
		return false;
	Out.First = Cache->MainStart;
	Out.Second = Cache->VertexStart;
	return true;
}

FArchive* FPSPCachedDisplayLists::GetStreamReader()
{
	return LinearLoadReplay ? ReplayStream : nullptr;
}

FArchive* FPSPCachedDisplayLists::GetStreamWriter()
{
	return LinearLoadRecord ? RecordStream : nullptr;
}

UBOOL FPSPCachedDisplayLists::HoldsList(DWORD Offset)
{
	// Before the map's cache file is loaded (a replaying load reads its
	// values first) there is nothing to check against.
	const FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	if (!Cache || !Cache->ListStart)
		return 1;
	return Cache->IsListOffset(Offset);
}

UBOOL FPSPCachedDisplayLists::HoldsGeometry(DWORD Address, DWORD Bytes)
{
	const FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	return Cache && Cache->HoldsGeometry(Address, Bytes);
}

void FPSPCachedDisplayLists::RecordTerrainSectorLayer(AActor* Terrain, INT Sector, INT Layer)
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->RecordTerrainSectorLayer(Terrain, Sector, Layer);
}

void FPSPCachedDisplayLists::RecordTerrainSectorTablePasses(AActor* Terrain, INT Sector)
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->RecordTerrainSectorTablePasses(Terrain, Sector);
}

void FPSPCachedDisplayLists::RecordTerrainSectorPasses(AActor* Terrain, INT Sector)
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->RecordTerrainSectorPasses(Terrain, Sector);
}

FSkinBatchBuilder* FPSPCachedDisplayLists::GetSkinBatchBuilder()
{
	return RecordingCache() ? &SkinBatchLink : nullptr;
}

void FPSPCachedDisplayLists::FinishRecording()
{
	// Start-up relocates (and with "sle" saves) the cache itself
	// (FinishDisplayListCacheStartup); what is left is the cache's end of
	// recording.
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->EndRecording();
}

void FPSPCachedDisplayLists::RecordStaticMesh(UStaticMesh* Mesh)
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->RecordStaticMesh(Mesh);
}

void FPSPCachedDisplayLists::ReadStaticMeshCacheRefs(FArchive& Reader, UStaticMesh* Mesh)
{
	::ReadStaticMeshCacheRefs(Reader, Mesh);
}

void FPSPCachedDisplayLists::WriteStaticMeshCacheRefs(FArchive& Writer, UStaticMesh* Mesh)
{
	::WriteStaticMeshCacheRefs(Writer, Mesh);
}

void FPSPCachedDisplayLists::RecordStaticMeshInstance(AActor* Actor, void* Instance, const BYTE Ambient[4])
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		if (Actor)
			Cache->RecordStaticMeshInstance(Actor->StaticMesh, InstanceOf(Instance), Ambient);
}

void FPSPCachedDisplayLists::ReadStaticMeshInstanceCacheRefs(FArchive& Reader, void* Instance)
{
	if (UStaticMeshInstance* I = InstanceOf(Instance))
		::ReadStaticMeshInstanceCacheRefs(Reader, I);
}

void FPSPCachedDisplayLists::WriteStaticMeshInstanceCacheRefs(FArchive& Writer, void* Instance)
{
	if (UStaticMeshInstance* I = InstanceOf(Instance))
		::WriteStaticMeshInstanceCacheRefs(Writer, I);
}

void FPSPCachedDisplayLists::RecordActorGeometry(AActor* Actor)
{
	FPSPDisplayListCache* Cache = RecordingCache();
	if (AStaticMeshGroup* Group = Cache ? Cast<AStaticMeshGroup>(Actor) : nullptr)
	{
		Cache->RecordStaticMeshGroup(Group);
		return;
	}
	if (!Cache || !DrawsStaticMesh(Actor))
		return;
	UStaticMesh* Mesh = Actor->StaticMesh;
	UStaticMeshInstance* Instance = InstanceOf(Actor->CachedDisplayList);
	// The lit form for an actor with an instance that is not unlit and
	// whose mesh has no vertex colours of its own.
	if (Instance && !(Actor->ActorFlags3 & AActor::bUnlit) && !(Mesh->UseVertexColorWord & UStaticMesh::UseVertexColor))
		Cache->RecordLitStaticMeshActor(Actor, Mesh, Instance);
	else
		Cache->RecordStaticMeshActor(Actor, Mesh);
}

void FPSPCachedDisplayLists::WriteActorGeometry(FArchive& Writer, AActor* Actor)
{
	if (AStaticMeshGroup* Group = Cast<AStaticMeshGroup>(Actor))
	{
		WriteStaticMeshGroupCacheRefs(Writer, Group);
		return;
	}
	if (!Actor || Actor->DrawType != DT_StaticMesh || !Actor->StaticMesh)
		return;
	DWORD Offset = Actor->RenderInfo ? Actor->RenderInfo->CachedListOffset : 0;
	Writer << Offset;
	WriteStaticMeshActorTextureBlocks(Writer, Actor);
}

void FPSPCachedDisplayLists::ReadActorGeometry(FArchive& Reader, AActor* Actor)
{
	if (AStaticMeshGroup* Group = Cast<AStaticMeshGroup>(Actor))
	{
		ReadStaticMeshGroupCacheRefs(Reader, Group);
		return;
	}
	if (!Actor || Actor->DrawType != DT_StaticMesh || !Actor->StaticMesh)
		return;
	DWORD Offset = 0;
	Reader << Offset;
	if (Reader.IsError)
		return;
	FActorRenderInfo* Info = GetCurrentRenderInfo(Actor);
	if (Info)
		Info->CachedListOffset = Offset && IsStoredListOffset(Offset) ? Offset : 0;
	ReadStaticMeshActorTextureBlocks(Reader, Actor);
	// An instance read back with another count of lists than its mesh has
	// sections does not belong to it: the mesh's own lists draw.
	UStaticMeshInstance* Instance = InstanceOf(Actor->CachedDisplayList);
	auto* Record = Instance ? (FStaticMeshInstanceCacheRecord*)Instance->CacheRecord : nullptr;
	if (Record && Record->SectionLists.Num != Actor->StaticMesh->Sections.Num)
	{
		EngineDelete(Record);
		Instance->CacheRecord = nullptr;
	}
}

void FPSPCachedDisplayLists::RecordHudSprites()
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->RecordHudSprites();
}

void SyncCachedDisplayLists()
{
	SetCachedDisplayLists(GPSPDisplayListCache || LinearLoadReplay ? &CacheLink : nullptr);
}
