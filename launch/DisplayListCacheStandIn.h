#pragma once
#include "launch/SystemState.h"

class FFileManager;

// A stand-in for the display-list cache until the render device brings
// the real one: it holds the two arenas that the system state reloads
// after a resume and reads them from the head of the cache's ".DSL" file,
// laid out as the real cache writes it (32-bit little-endian words):
//   volatile flag, geometry arena size A, A bytes, texture arena size B,
//   B bytes, then the rest of the cache stream (not read here).
// Relocation and the placeholder textures only count their calls.
class FDisplayListCacheStandIn : public FDisplayListCacheLink
{
public:
	UBOOL VolatileFlag = 0;
	DWORD GeometrySize = 0;
	DWORD TextureSize = 0;
	BYTE* Geometry = nullptr;
	BYTE* Texture = nullptr;
	INT GeometryRelocations = 0;
	INT TextureRelocations = 0;
	INT PlaceholderCalls = 0;

	UBOOL VolatileMode() override { return VolatileFlag; }
	DWORD GeometryArenaSize() override { return GeometrySize; }
	DWORD TextureArenaSize() override { return TextureSize; }
	void SetArenas(BYTE* InGeometry, BYTE* InTexture) override
	{
		Geometry = InGeometry;
		Texture = InTexture;
	}
	void RelocateGeometry() override { GeometryRelocations++; }
	void RelocateTextures() override { TextureRelocations++; }
	void PointTexturesAtPlaceholder() override { PlaceholderCalls++; }
};

// Reads the head of the ".DSL" file Name through FileManager into a new
// stand-in cache in the engine heap (arenas from the volatile block when
// its flag says so, else from the heap), makes it DisplayListCache and
// marks the system state ready. Null, and nothing changed, when the file
// is missing, short, or names arenas larger than MaxArena bytes each.
FDisplayListCacheStandIn* LoadDisplayListCacheStandIn(FFileManager* FileManager, const TCHAR* Name,
	DWORD MaxArena = 4 * 1024 * 1024);

// The head of a ".DSL" stream for the given arenas (tests, and recording
// boots until the real cache exists). Answers its size, or 0 when it does
// not fit OutSize bytes.
DWORD MakeDisplayListCacheHead(BYTE* Out, DWORD OutSize, UBOOL VolatileFlag, const BYTE* Geometry, DWORD GeometrySize,
	const BYTE* Texture, DWORD TextureSize);
