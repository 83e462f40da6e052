#include "launch/SystemState.h"
#include "launch/SystemCallbacks.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/framework/HudSpriteLink.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/RenderDeviceLink.h"
#include "sound/AudioSubsystemLink.h"
#include "core/serialize/Archive.h"
#include "core/base/CoreGlobals.h"
#include "core/files/FileManager.h"
#include "core/base/Memory.h"
#include "core/object/Object.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/containers/CString.h"
#include "platform/ImageSection.h"
#include "platform/VolatileMemory.h"

#include <cstring>
#include <new>

ENGINE_IMAGE_DATA constinit FSystemStateData SystemStateData;

namespace
{
	void Sync()
	{
		RenderDeviceLink->SyncGraphics();
	}

	void Swap()
	{
		if (!SystemStateData.SwapSuppressed)
			RenderDeviceLink->SwapBuffers();
	}

	UBOOL HasLevel()
	{
		return GameEngineLink->HasLevel();
	}

	// An arena for the reload: from the volatile block when the cache keeps
	// its arenas there, else from the engine heap.
	BYTE* AllocArena(DWORD Size)
	{
		if (DisplayListCache->VolatileMode())
			return (BYTE*)AllocVolatileMemory(Size, 64, false);
		return (BYTE*)AllocAligned(64, Size ? Size : 1);
	}
}

FPSPSystemState::FPSPSystemState()
	: FileManager(nullptr),
	  Reader(nullptr),
	  Destination(nullptr),
	  TextureArena(nullptr),
	  GeometryArena(nullptr),
	  Remaining(0),
	  Enabled(0),
	  Phase(1),
	  State(SYSSTATE_Initial),
	  IndicatorStarted(0),
	  IndicatorStart(0.f),
	  IndicatorPictures(nullptr),
	  ClearScreenPrepared(0)
{
	CacheFileName[0] = 0;
	memset(Bounce, 0, sizeof(Bounce));
}

FPSPSystemState* FPSPSystemState::Get()
{
	if (!SystemStateData.Singleton)
		SystemStateData.Singleton = new (EC_EngineNew) FPSPSystemState();
	return SystemStateData.Singleton;
}

void FPSPSystemState::Forget()
{
	SystemStateData.Singleton = nullptr;
}

void FPSPSystemState::Enable(FFileManager* InFileManager)
{
	Enabled = 1;
	FileManager = InFileManager;
}

void FPSPSystemState::SetCacheFileName(const TCHAR* Name)
{
	CacheFileName[0] = 0;
	StrCatBounded(CacheFileName, Name ? Name : "", sizeof(CacheFileName));
}

void FPSPSystemState::ClearScreen()
{
	ClearScreenPrepared = 1;
}

void FPSPSystemState::MarkResumed()
{
	if (State == SYSSTATE_Released || State == SYSSTATE_Suspended)
		State = SYSSTATE_Resumed;
}

void FPSPSystemState::SetReady()
{
	State = SYSSTATE_Ready;
	SystemStateData.DrawingAllowed = 1;
	SystemStateData.InputAllowed = 1;
}

void FPSPSystemState::CloseReader()
{
	if (Reader)
	{
		Reader->Close();
		delete Reader;
	}
	Reader = nullptr;
	Destination = nullptr;
	Remaining = 0;
}

void FPSPSystemState::Suspend(BYTE ForSuspend)
{
	if (!Enabled)
		return;
	if (HasLevel())
	{
		AudioSubsystemLink->Pause();
		SleepSeconds(0.01f);
	}
	CloseReader();
	Sync();
	Swap();
	SystemStateData.DrawingAllowed = 0;
	SystemStateData.InputAllowed = 0;
	if (DisplayListCache)
		DisplayListCache->PointTexturesAtPlaceholder();
	State = ForSuspend ? SYSSTATE_Suspended : SYSSTATE_Released;
}

void FPSPSystemState::Resume()
{
	// The first take makes the state ready, with drawing and input on
	// (the last boot pass may have given the block back and turned them
	// off), even when it comes before the engine start enables the state
	// object, as every boot's first take does: a state left initial would
	// take the first suspend for one that gave nothing back, and its
	// resume would never end.
	if (State == SYSSTATE_Initial)
	{
		SetReady();
		return;
	}
	if (!Enabled)
		return;
	RenderDeviceLink->AllocDisplayLists();
	if (DisplayListCache && !DisplayListCache->VolatileMode())
	{
		// Arenas on the engine heap kept their bytes: only the textures
		// point back at them.
		DisplayListCache->RelocateTextures();
	}
	else if (DisplayListCache)
	{
		TextureArena = AllocArena(DisplayListCache->TextureArenaSize());
		GeometryArena = AllocArena(DisplayListCache->GeometryArenaSize());
		DisplayListCache->SetArenas(GeometryArena, TextureArena);
		Destination = GeometryArena;
		Remaining = DisplayListCache->GeometryArenaSize();
	}
	if (HasLevel())
		GameEngineLink->ResumeLevel();
	Phase = 1;
	State = SYSSTATE_Reloading;
	IndicatorStarted = 0;
}

const BYTE* FPSPSystemState::IndicatorPicture(INT N)
{
	constexpr INT PictureBytes = IndicatorRowBytes * IndicatorRows;
	if (!IndicatorPictures)
	{
		IndicatorPictures = (BYTE*)GlobalAllocator->Malloc(PictureBytes * 3, "SystemStateIndicator");
		if (!IndicatorPictures)
			return nullptr;
		memset(IndicatorPictures, 0, PictureBytes * 3);
		for (INT Pic = 0; Pic < 3; Pic++)
			for (INT Block = 0; Block <= Pic; Block++)
				for (INT Row = 0; Row < IndicatorRows; Row++)
				{
					BYTE* Line = IndicatorPictures + Pic * PictureBytes + Row * IndicatorRowBytes;
					memset(Line + (400 + 20 * Block) * 2, 0xFF, 10 * 2);
				}
	}
	if (N < 1 || N > 3)
		return nullptr;
	return IndicatorPictures + (N - 1) * PictureBytes;
}

UBOOL FPSPSystemState::ReadWord(DWORD& Out)
{
	BYTE W[4] = {};
	Reader->Serialize(W, 4);
	Out = (DWORD)W[0] | ((DWORD)W[1] << 8) | ((DWORD)W[2] << 16) | ((DWORD)W[3] << 24);
	return !Reader->IsError;
}

void FPSPSystemState::DropCache()
{
	// A cache file that does not match the cache: the lists cannot come
	// back, so the game goes on without them.
	GlobalLog->Logf("Display-list cache file %s does not match the cache; going on without it", CacheFileName);
	CloseReader();
	ForgetDisplayListCache();
	DisplayListCache = nullptr;
	EndResume();
}

void FPSPSystemState::EndResume()
{
	Resuming = 0;
	SetReady();
	SystemStateData.SwapSuppressed = 0;
	LinearLoadReplay = 0;
}

INT FPSPSystemState::Tick()
{
	if (!Enabled)
		return SYSSTATE_Ready;
	if (State >= SYSSTATE_Reloading && State <= SYSSTATE_Suspended)
	{
		Sync();
		Swap();
		if (ClearScreenPrepared)
			RenderDeviceLink->DrawClearScreen();
	}
	if (State != SYSSTATE_Reloading)
		return State;

	if (!IndicatorStarted)
	{
		IndicatorStarted = 1;
		IndicatorStart = GetSeconds();
	}
	if (Resuming && !SystemStateData.IndicatorHidden && !SystemStateData.SuppressResumePicture)
	{
		FLOAT Elapsed = GetSeconds() - IndicatorStart;
		INT Whole = Elapsed > 0.f ? FloatToIntTruncate(Elapsed) : 0;
		const BYTE* Picture = IndicatorPicture(Whole % 3 + 1);
		if (Picture)
			RenderDeviceLink->CopyToFrameBuffers(Picture, IndicatorRowBytes, IndicatorFirstRow, IndicatorRows);
		Swap();
	}

	if (!DisplayListCache || !DisplayListCache->VolatileMode())
	{
		// Nothing to reload: the resume is done.
		EndResume();
		return State;
	}

	if (!Reader)
	{
		if (FileManager)
			Reader = FileManager->CreateFileReader(CacheFileName, 0, GlobalWarn);
		// The volatile flag and the geometry arena's size, which must be
		// the cache's own.
		if (!Reader)
		{
			// Without its file the cache cannot come back: drawing stays
			// off and the next frame tries again.
			return State;
		}
		// A file that ends before its head does not match either.
		DWORD Flag = 0, Size = 0;
		if (!ReadWord(Flag) || !ReadWord(Size) || Size != DisplayListCache->GeometryArenaSize())
		{
			DropCache();
			return State;
		}
	}

	DWORD Count = Remaining < (DWORD)BounceSize ? Remaining : (DWORD)BounceSize;
	if (Count)
	{
		Reader->Serialize(Bounce, (INT)Count);
		if (Reader->IsError)
		{
			DropCache();
			return State;
		}
		if (Destination)
		{
			memcpy(Destination, Bounce, Count);
			Destination += Count;
		}
		Remaining -= Count;
	}
	if (Remaining == 0)
	{
		if (Phase == 1)
		{
			DisplayListCache->RelocateGeometry();
			Remaining = DisplayListCache->TextureArenaSize();
			DWORD Size = 0;
			if (!ReadWord(Size) || Size != Remaining)
			{
				DropCache();
				return State;
			}
			Destination = TextureArena;
			Phase = 2;
		}
		else
		{
			Resuming = 0;
			DisplayListCache->RelocateTextures();
			Reader->Close();
			delete Reader;
			Reader = nullptr;
			Destination = nullptr;
			State = SYSSTATE_Ready;
			SystemStateData.SwapSuppressed = 0;
			SystemStateData.DrawingAllowed = 1;
			SystemStateData.InputAllowed = 1;
			HudSpriteLink->RefreshSpriteTables();
			LinearLoadReplay = 0;
		}
	}
	return State;
}

void ResetVolatileTop()
{
	PlatformResetVolatileTop();
	UObject::SealPackageLoaders();
	PlatformLoadingClosed = 1;
}

void ResetVolatileBump()
{
	PlatformResetVolatileBump();
}

UBOOL IsInVolatileBlock(const void* Address)
{
	FVolatileBump B = PlatformVolatileBump();
	uintptr_t A = (uintptr_t)Address;
	return B.Limit != 0 && A >= B.Base && A < B.Limit;
}
