#pragma once
#include "render_psp/DisplayListCacheLink.h"

// A display-list cache for the device tests: no arenas, its mode and list
// buffer as the test sets them.
class FStandInListCache : public FDisplayListCacheLink
{
public:
	UBOOL Volatile = 0;
	DWORD Base = 0;

	FStandInListCache(UBOOL InVolatile, DWORD InBase) : Volatile(InVolatile),
														Base(InBase) {}
	UBOOL VolatileMode() override { return Volatile; }
	DWORD GeometryArenaSize() override { return 0; }
	DWORD TextureArenaSize() override { return 0; }
	void SetArenas(BYTE*, BYTE*) override {}
	void RelocateGeometry() override {}
	void RelocateTextures() override {}
	void PointTexturesAtPlaceholder() override {}
	DWORD ListBase() override { return Base; }
};
