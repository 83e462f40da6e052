#pragma once
// The checks the cache-reload fuzz target runs on one input; the corpus
// replay test runs the same ones. The input is the ".DSL" file that the
// system state reads back after a resume, when the display-list cache
// keeps its arenas in the volatile block. Its first byte chooses the cache
// that was loaded at the boot: even, the rest of the input itself (so the
// file is the cache's own, as far as it reads); odd, a small cache of the
// target's own (2,500 bytes of geometry, 1,100 of texture). The game is
// suspended and resumed, and the state object ticks until the resume ends:
// it must end (ready, with drawing on and no reader left), and a cache
// that stays keeps its arenas in the taken block and every fixup inside it.
#include "devkit/files/MemoryFileManager.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "platform/VolatileMemory.h"
#include "platform/graphics/GfxDrawing.h"
#include "tests/fuzz/DisplayListCacheFuzzCheck.h"

#include <string>
#include <vector>

// The files of a small recorded cache whose arenas hold Geometry and (after
// its empty lead) Texture, with one list that draws from the first and
// samples the second: its ".DSL" bytes.
inline std::string RecordedCacheFile(DWORD GeometrySize, DWORD TextureSize)
{
	FMemoryFileManager Files;
	FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
	BYTE* G = Cache->AllocGeometry(GeometrySize);
	BYTE* T = Cache->AllocTexture(TextureSize);
	std::string Bytes;
	if (G && T && Cache->BeginList())
	{
		for (DWORD i = 0; i < GeometrySize; i++)
			G[i] = (BYTE)(i * 7 + 1);
		for (DWORD i = 0; i < TextureSize; i++)
			T[i] = (BYTE)(i * 13 + 5);
		Cache->RecordTextureImage(8, 8, 8, PlatformAddr32(T));
		Cache->RecordDraw(GFX_SPRITES, GFX_TRANSFORM_2D | GFX_VERTEX_16BIT, 2, 0, PlatformAddr32(G));
		Cache->EndList();
		Cache->RelocateAll();
		SetDisplayListCacheFileManager(&Files);
		SetDisplayListCacheFileName("OWN.DSL");
		if (Cache->Save(VOLATILE_SIZE))
			Bytes = Files.GetFile("OWN.DSL");
		SetDisplayListCacheFileManager(nullptr);
	}
	EngineDelete(Cache);
	ForgetDisplayListCache();
	DisplayListCache = nullptr;
	return Bytes;
}

// Null when every rule holds, else what broke.
inline const char* RunCacheReloadFuzzInput(const uint8_t* Bytes, size_t Size)
{
	PlatformMapMemory();
	if (Size < 1 || Size > 0x800000)
		return nullptr;
	static const std::string Own = RecordedCacheFile(2500, 1100);
	static FMemoryFileManager Files;
	const std::string File((const char*)Bytes + 1, Size - 1);
	const std::string& Loaded = (Bytes[0] & 1) ? Own : File;
	Files.SetFile("FUZZ.DSL", File);

	// The boot: the block taken, the cache loaded into it.
	FPSPSystemState* State = FPSPSystemState::Get();
	if (AcquireVolatileMemory(1) != 0)
		return "the volatile block was not taken";
	PlatformResetVolatileBump();
	State->Enable(&Files);
	State->SetCacheFileName("FUZZ.DSL");
	FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(0);
	FBufferReader Reader(Loaded.data(), (INT)Loaded.size());
	const char* Fault = nullptr;
	if (!Cache->Load(Reader) || !Cache->VolatileMode())
	{
		EngineDelete(Cache);
		Cache = nullptr;
	}
	GPSPDisplayListCache = Cache;
	DisplayListCache = Cache;
	State->SetReady();
	if (Cache)
	{
		// A suspend gives the block back; the resume takes it again and
		// reads the arenas from the file, a kilobyte a frame.
		ReleaseVolatileMemory(1);
		State->MarkResumed();
		if (AcquireVolatileMemory(1) != 0)
			Fault = "the volatile block was not taken back";
		for (INT Frame = 0; Frame < 10000 && !Fault && State->Tick() != SYSSTATE_Ready; Frame++)
		{
		}
		if (!Fault && (State->State != SYSSTATE_Ready || State->Reader || !SystemStateData.DrawingAllowed))
			Fault = "the resume did not end";
		if (!Fault && DisplayListCache)
		{
			if (DisplayListCache != (FDisplayListCacheLink*)Cache)
				Fault = "another cache after the resume";
			else if (!IsInVolatileBlock(PlatformPtr(Cache->VertexStart)) || !IsInVolatileBlock(PlatformPtr(Cache->TextureStart)))
				Fault = "the arenas lie outside the taken block";
			else
				Fault = CheckFuzzedCache(*Cache);
		}
	}
	// A dropped cache is no longer the global one, but its memory stays.
	if (Cache)
		EngineDelete(Cache);
	ForgetDisplayListCache();
	DisplayListCache = nullptr;
	ReleaseVolatileMemory(0);
	PlatformResetVolatileBump();
	return Fault;
}
