#pragma once
#include "core/base/Types.h"

// What the launcher's system state, the frame lists and the render
// interface need of the display-list cache: giving its arenas back before
// a suspend and reloading them after the resume, calling its lists, and
// whether it still records. The console's display-list cache
// (render_psp/DisplayListCache.h) implements it. Unlike the other links
// this one may be null: whether a cache exists decides what the main loop
// and the system state do each frame.
class FDisplayListCacheLink
{
public:
	virtual ~FDisplayListCacheLink() = default;
	// Whether the arenas live in the volatile block (else the engine heap).
	virtual UBOOL VolatileMode() = 0;
	virtual DWORD GeometryArenaSize() = 0;
	virtual DWORD TextureArenaSize() = 0;
	// New arenas after a resume (their contents are read afterwards).
	virtual void SetArenas(BYTE* Geometry, BYTE* Texture) = 0;
	virtual void RelocateGeometry() = 0;
	virtual void RelocateTextures() = 0;
	virtual void PointTexturesAtPlaceholder() = 0;
	// The console address of the cache's list buffer, from which recorded
	// lists are called by offset (0 while it holds none).
	virtual DWORD ListBase() { return 0; }

	// Whether Offset names a list inside the cache's list buffer: offsets
	// read back from a load stream are checked before they are called.
	virtual UBOOL HoldsList(DWORD Offset) { return Offset != 0; }
	// Whether recorders may still record into the cache; after relocation
	// they bind their data directly instead.
	virtual UBOOL AcceptsRecording() { return 0; }
	// Something else (a movie) drew over the cache's graphics-memory
	// window: its contents are reloaded, or the lists that use them stop
	// drawing.
	virtual void EdramWindowOverwritten() {}
};

// The display-list cache, or null while none exists. It lives in engine
// memory, so the pointer is part of the memory image.
extern FDisplayListCacheLink* DisplayListCache;
