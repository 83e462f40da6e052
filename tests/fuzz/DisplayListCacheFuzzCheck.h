#pragma once
// The checks the display-list cache fuzz target runs on one input; the
// corpus replay test runs the same ones. The input is read twice: as a
// ".DSX" file (chunks) by LoadDisplayListCache, and as the plain ".DSL"
// stream by the cache's Load. A refused input leaves no cache; an
// accepted one has every fixup inside its list buffer and arenas and
// survives the placeholder, relocation and a reload of its graphics-memory
// window. No load writes graphics memory outside the cache's window.
#include "core/base/Memory.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/files/MemoryFileManager.h"
#include "platform/MemoryMap.h"
#include "platform/VolatileMemory.h"
#include "render_psp/DisplayListCache.h"

#include <cstdint>
#include <cstring>
#include <string>

// Null when every rule holds for Cache, else what broke.
inline const char* CheckFuzzedCache(FPSPDisplayListCache& Cache)
{
	if (!Cache.ListStart || !Cache.Relocated || Cache.AcceptsRecording())
		return "an accepted cache is not a relocated, loaded one";
	if (Cache.CallFixups.Num != 0)
		return "calls kept after loading";
	if (Cache.EdramWindowBytes > DLC_EDRAM_WINDOW_BYTES)
		return "a window past the options record";
	for (const FGeometryFixup& F : Cache.GeometryFixups)
		if (!Cache.IsListOffset(F.ListOffset, 16) || !Cache.DecodeReference(F.VertexReference, DLCREF_Geometry) ||
			(F.IndexReference != -1 && !Cache.DecodeReference(F.IndexReference, DLCREF_Geometry)))
			return "a geometry fixup outside the cache";
	for (const FInlineFixup& F : Cache.InlineFixups)
		if (!Cache.IsListOffset(F.JumpOffset, 8) || !Cache.IsListOffset(F.VaddrOffset, 8) ||
			!Cache.IsListOffset(F.JumpTarget) || !Cache.IsListOffset(F.VaddrTarget))
			return "an inline fixup outside the list";
	for (const FTextureFixup& F : Cache.TextureFixups)
		if (!Cache.IsListOffset(F.ListOffset, 8) || !Cache.DecodeReference(F.TextureReference, DLCREF_Texture))
			return "a texture fixup outside the cache";
	for (const FClutFixup& F : Cache.ClutFixups)
		if (!Cache.IsListOffset(F.ListOffset, 8) || !Cache.DecodeReference(F.PaletteReference, DLCREF_Texture))
			return "a palette fixup outside the cache";
	Cache.PointTexturesAtPlaceholder();
	Cache.RelocateGeometry();
	Cache.RelocateTextures();
	Cache.EdramWindowOverwritten();
	return nullptr;
}

inline const char* RunDisplayListCacheFuzzInput(const uint8_t* Bytes, size_t Size)
{
	PlatformMapMemory();
	if (Size > 0x1000000)
		return nullptr;
	// Guards on both sides of the window.
	BYTE* Below = (BYTE*)PlatformPtr(EDRAM_BASE + DLC_EDRAM_WINDOW_START - 256);
	BYTE* Options = (BYTE*)PlatformPtr(EDRAM_BASE + DLC_EDRAM_WINDOW_END);
	memset(Below, 0x5A, 256);
	memset(Options, 0x5A, 256);
	PlatformAcquireVolatileBlock();
	PlatformResetVolatileBump();

	const std::string Input((const char*)Bytes, Size);
	FMemoryFileManager Files;
	Files.SetFile("FUZZ.DSX", Input);
	Files.SetFile("FUZZ.DSL", Input);
	SetDisplayListCacheFileManager(&Files);
	SetDisplayListCacheFileName("FUZZ.DSL");
	const char* Fault = nullptr;
	for (int Form = 0; Form < 2 && !Fault; Form++)
	{
		FPSPDisplayListCache* Cache = nullptr;
		if (Form == 0)
		{
			Cache = LoadDisplayListCache();
		}
		else
		{
			Cache = new (EC_EngineNew) FPSPDisplayListCache(0);
			FBufferReader Reader(Bytes, (INT)Size);
			if (!Cache->Load(Reader))
			{
				if (Cache->ListStart || Cache->VertexStart || Cache->MainStart || Cache->GeometryFixups.Num)
					Fault = "a refused stream left parts of a cache";
				EngineDelete(Cache);
				Cache = nullptr;
			}
		}
		if (Cache)
		{
			Fault = CheckFuzzedCache(*Cache);
			EngineDelete(Cache);
		}
		else if (Form == 0 && (GPSPDisplayListCache || DisplayListCache))
		{
			Fault = "a refused file left a cache";
		}
		ForgetDisplayListCache();
		DisplayListCache = nullptr;
		PlatformResetVolatileBump();
	}
	SetDisplayListCacheFileManager(nullptr);
	for (int i = 0; i < 256 && !Fault; i++)
		if (Below[i] != 0x5A || Options[i] != 0x5A)
			Fault = "graphics memory written outside the cache's window";
	return Fault;
}
