#pragma once
#include "core/base/Types.h"
#include "render_psp/DisplayListCacheLink.h"

class FArchive;
class FFileManager;

// Where the program stands in the cycle of lending the volatile memory
// block to the system and taking it back: it blocks drawing and input
// while the graphics data is not usable and, after a resume, reloads the
// display-list cache's two arenas from the cache's ".DSL" file, 1 KiB per
// frame, while a small three-step indicator shows that the game is busy.

enum ESystemState : INT
{
	SYSSTATE_Ready = 0,     // normal play
	SYSSTATE_Reloading = 1, // reloading the display-list cache after a resume
	SYSSTATE_Resumed = 2,   // the system reported resuming; block not taken back yet
	SYSSTATE_Released = 3,  // the block was given back (not for a suspend)
	SYSSTATE_Suspended = 4, // given back for a suspend, or a give-back asked while not allowed
	SYSSTATE_Initial = 5,   // constructed, not yet through the first take
};

// The display-list cache is reached through DisplayListCache
// (render_psp/DisplayListCacheLink.h); null while none exists.

class FPSPSystemState;

struct FSystemStateData
{
	// Flags the system state reads or writes.
	UBOOL DrawingAllowed = 1;  // read by the frame draw
	UBOOL InputAllowed = 1;    // read by the viewport
	UBOOL SwapSuppressed = 0;  // set by the save-data code and the tick: no buffer swaps here
	UBOOL IndicatorHidden = 0; // set by front-end pages
	// Set by the skirmish entry page while it is open: a resume reloads
	// without the three loading pictures.
	BYTE SuppressResumePicture = 0;
	// The singleton's slot (engine memory; null until the first Get).
	FPSPSystemState* Singleton = nullptr;
};
extern FSystemStateData SystemStateData;

// The system state reaches the display through the render device's link
// (render_psp/RenderDeviceLink.h), the level through the game engine's
// (engine/game_engine/GameEngineLink.h), the sound through the audio
// subsystem's (sound/AudioSubsystemLink.h) and the HUD's sprite tables
// through the HUD's (engine/framework/HudSpriteLink.h); until those subsystems install
// themselves nothing is drawn, paused or refreshed, and no level is there.

class FPSPSystemState
{
public:
	// The indicator: three pictures of 10 rows of 512 16-bit pixels with
	// one, two or three white blocks of 10 by 10 at x = 400, 420, 440,
	// copied to rows 222 to 231.
	static constexpr INT IndicatorRowBytes = 1024;
	static constexpr INT IndicatorRows = 10;
	static constexpr INT IndicatorFirstRow = 222;
	static constexpr INT BounceSize = 1024;

	TCHAR CacheFileName[256];
	FFileManager* FileManager;
	FArchive* Reader;
	BYTE* Destination;
	BYTE* TextureArena;
	BYTE* GeometryArena;
	BYTE Bounce[BounceSize];
	DWORD Remaining;
	INT Enabled;
	INT Phase; // 1 geometry arena, 2 texture arena
	INT State;
	UBOOL IndicatorStarted;
	FLOAT IndicatorStart;
	BYTE* IndicatorPictures;
	UBOOL ClearScreenPrepared;

	FPSPSystemState();

	// The singleton, made in the engine heap on first use.
	static FPSPSystemState* Get();
	// Forgets the singleton (its memory goes with the engine heap).
	static void Forget();

	INT Tick();
	void Suspend(BYTE ForSuspend);
	void Resume();
	void MarkResumed();
	void SetReady();
	void SetCacheFileName(const TCHAR* Name);
	void ClearScreen();
	void Enable(FFileManager* InFileManager);

	// The indicator picture with N (1 to 3) blocks (built on first use).
	const BYTE* IndicatorPicture(INT N);

private:
	void CloseReader();
	UBOOL ReadWord(DWORD& Out);
	void DropCache();
	// Ready again with swaps, drawing and input on and the replay over.
	void EndResume();
};

// The volatile block's bump area (allocation: AllocVolatileMemory in
// platform/VolatileMemory.h).
// Top = limit, then the package loaders are sealed and the session's
// loading is marked done.
void ResetVolatileTop();
// Bottom = base, limit = top = base + size.
void ResetVolatileBump();
// base <= address < limit of the held block.
UBOOL IsInVolatileBlock(const void* Address);
