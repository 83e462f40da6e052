#pragma once
// A map's display-list cache files written by the cache itself: a vertex
// arena holding Geometry, a texture arena holding Texture (behind its
// empty 64-byte lead) and one list that draws from the first and samples
// the second; saved as DslName and its ".DSX" through FileManager.
#include "core/base/Memory.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "render_psp/DisplayListCache.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

inline void WriteCacheFiles(FFileManager* FileManager, const TCHAR* DslName, const std::vector<BYTE>& Geometry,
	const std::vector<BYTE>& Texture)
{
	FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
	BYTE* G = Cache->AllocGeometry((DWORD)Geometry.size());
	BYTE* T = Cache->AllocTexture((DWORD)Texture.size());
	ASSERT_TRUE(G && T);
	memcpy(G, Geometry.data(), Geometry.size());
	memcpy(T, Texture.data(), Texture.size());
	ASSERT_NE(Cache->BeginList(), 0u);
	Cache->RecordTextureImage(8, 8, 8, PlatformAddr32(T));
	Cache->RecordDraw(GFX_SPRITES, GFX_TRANSFORM_2D | GFX_VERTEX_16BIT, 2, 0, PlatformAddr32(G));
	Cache->EndList();
	Cache->RelocateAll();
	SetDisplayListCacheFileManager(FileManager);
	SetDisplayListCacheFileName(DslName);
	EXPECT_TRUE(Cache->Save(VOLATILE_SIZE));
	EngineDelete(Cache);
}

// The texture slot of that one list (TBP0, TBW0).
inline const DWORD* CacheTextureSlot(const FPSPDisplayListCache* Cache)
{
	return (const DWORD*)PlatformPtr(Cache->ListStart + Cache->TextureFixups[0].ListOffset);
}
