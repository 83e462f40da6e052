#pragma once
#include "core/base/Types.h"

// What the launcher's system state needs of the display-list cache to give
// its arenas back before a suspend and reload them after the resume. The
// console's display-list cache (FPSPDisplayListCache) will implement this;
// until it exists the launcher's stand-in (launch/DisplayListCacheStandIn.h)
// does. Unlike the other links this one may be null: whether a cache exists
// decides what the main loop and the system state do each frame.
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
};

// The display-list cache, or null while none exists. It lives in engine
// memory, so the pointer is part of the memory image.
extern FDisplayListCacheLink* DisplayListCache;
