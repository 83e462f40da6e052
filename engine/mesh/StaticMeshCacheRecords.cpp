/*
 * Packs texture coordinates for recorded vertices, and releases the cache records that a mesh, its
 * sections and an instance own, clearing each pointer afterwards.
 */
#include "engine/mesh/StaticMeshCacheRecords.h"
#include "core/base/Memory.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshInstance.h"

_WORD PackTexCoord16(FLOAT T)
{
	// The negated test also sends NaN to 0.
	if (!(T > -32.f))
		return 0;
	if (T >= 32.f)
		return 0x7FFF;
	return (_WORD)FloatToIntTruncate((T + 32.f) / 64.f * 32767.f);
}

void UStaticMesh::FreeCacheRecords()
{
	for (FMeshSection& S : Sections)
	{
		EngineDelete((FStaticMeshSectionCacheRecord*)S.CacheRecord);
		S.CacheRecord = nullptr;
	}
	EngineDelete((FStaticMeshCacheRecord*)CacheRecord);
	CacheRecord = nullptr;
}

UStaticMeshInstance::~UStaticMeshInstance()
{
	EngineDelete((FStaticMeshInstanceCacheRecord*)CacheRecord);
	CacheRecord = nullptr;
}
