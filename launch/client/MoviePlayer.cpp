/*
 * Plays one full-screen movie from a blocking loop that shares a single counter with the
 * vertical-blank interrupt. Each pass decodes a frame into blocks taken from graphics memory,
 * waits until the previous picture is on screen, converts the new one into the draw buffer, sleeps
 * until it is due and then raises PendingFrames. The interrupt handler swaps the buffers and
 * lowers the counter again. The display, the handler and the kit's memory hooks are set up before
 * the movie is opened, and the arena is reset before anything is allocated from it. A read error
 * closes and reopens the movie at the same frame.
 */
#include "launch/client/MoviePlayer.h"
#include "core/files/DevicePaths.h"
#include "core/base/Memory.h"
#include "launch/DebugOverlay.h"
#include "launch/ScreenLinks.h"
#include "launch/client/GfxMemory.h"
#include "render_psp/DisplayListCacheLink.h"
#include "launch/client/Subtitles.h"
#include "platform/Clock.h"
#include "platform/Controller.h"
#include "platform/Display.h"
#include "platform/FileDevices.h"
#include "platform/GraphicsLib.h"
#include "platform/InputRecording.h"
#include "platform/MemoryMap.h"

#include <cstdio>
#include <cstring>
#include <new>

FMoviePlayer* CurrentMoviePlayer = nullptr;
std::atomic<INT> PendingFrames{0};

namespace
{
	constexpr INT MovieVblankSub = 0;
	constexpr DWORD SkipCheckMicros = 100000;
	constexpr DWORD DebugRed = 0xFF0000FFu;

	// The skip check's memory: kept from one movie to the next.
	DWORD LastSkipCheck = 0;
	bool SkipChecked = false;
	// Buttons down at the last successful look, so that a button held across looks counts as one
	// press.
	DWORD PreviousButtons = 0;

	DWORD NowMs()
	{
		return (DWORD)(PlatformSystemTime64() / 1000);
	}

	void* KitAlloc(uint32_t Size)
	{
		return GlobalAllocator->Malloc(Size, "");
	}

	void KitFree(void* Ptr)
	{
		GlobalAllocator->Free(Ptr);
	}

	void InstallVblankHandler()
	{
		// Releasing first frees the slot if an earlier movie's handler still occupies it.
		PlatformVblankRelease(MovieVblankSub);
		if (PlatformVblankRegister(MovieVblankSub, MovieVblankHandler, nullptr) == DISPLAY_OK)
			PlatformVblankEnable(MovieVblankSub);
	}

	void AddPendingFrame()
	{
		uint32_t State = PlatformSuspendInterrupts();
		PendingFrames.fetch_add(1);
		PlatformResumeInterrupts(State);
	}

	// A drawn picture goes on screen with the next vertical blank, or at
	// once where the pictures do not wait for the host's clock.
	void ShowPicture()
	{
		if (PlatformMoviePicturesWait())
		{
			AddPendingFrame();
			return;
		}
		PlatformGfxSync(0);
		PlatformGfxSwapBuffers();
	}

	// The movie's time for its subtitles: the host's clock, or under a
	// replay the pictures reached, each 1/rate s.
	DWORD MovieNowMs(DWORD StartMs, const FMovie* Movie)
	{
		if (!Movie || !PlatformInputReplaying())
			return NowMs();
		// FrameNum counts from 1, so the first picture falls on StartMs; at 30 pictures a second,
		// frame 31 gives StartMs + 1000.
		return StartMs + (DWORD)((double)(Movie->FrameNum - 1) * 1000.0 / PlatformMovieFrameRate(Movie));
	}

	// Before a frame is drawn: the engine idle and the previous frame shown.
	void WaitForPreviousFrame()
	{
		// The handler swaps only once the engine is idle, so finishing the list first lets the
		// counter reach 0.
		PlatformGfxSync(0);
		while (PendingFrames.load() > 0)
			PlatformDelayMicroseconds(500);
	}

	// A disc that is back in the drive but not yet running is started.
	void WakeDisc(const TCHAR* Path)
	{
		if (PlatformPathDevice(Path) != FILE_DEVICE_DISC0)
			return;
		INT State = PlatformDiscGetDriveState();
		if ((State & DISC_STATE_PRESENT) && !(State & DISC_STATE_READY))
			PlatformDiscActivate();
	}

	BYTE* DrawTarget(INT& Stride)
	{
		FGfxFrameBuffers B;
		PlatformGfxGetFrameBuffers(&B);
		// Pictures are written as four bytes a pixel; with any other format the caller skips
		// drawing but keeps the movie's timing.
		if (B.Format != DISPLAY_PSM_8888)
			return nullptr;
		return (BYTE*)PlatformGfxDrawScreen(&Stride);
	}

	void FreeFrameBlocks(FMovieFrameLayout& L)
	{
		// This also cleans up after a partial allocation: entries not reached are still 0 from the
		// layout's initialisation.
		for (DWORD& Address : L.BlockAddress)
		{
			GfxMemFree(PlatformPtr(Address));
			Address = 0;
		}
	}

	// One block per frame buffer, planes one after another.
	bool AllocFrameBlocks(FMovieFrameLayout& L)
	{
		FMovieFrameBuffers& K = L.Kit;
		L.TextureSizes[0] = NextPowerOfTwo(K.LumaWidth);
		L.TextureSizes[1] = NextPowerOfTwo(K.LumaHeight);
		L.TextureSizes[2] = NextPowerOfTwo(K.ChromaWidth);
		L.TextureSizes[3] = NextPowerOfTwo(K.ChromaHeight);
		const FMovieFrameBuffer& First = K.Frames[0];
		// For 480 x 272 luma and 240 x 136 chroma, LumaBytes is 130560 and ChromaBytes 32640, so a
		// block without alpha takes 130560 + 2 x 32640 = 195840 bytes.
		DWORD LumaBytes = RoundUp128(K.LumaWidth * K.LumaHeight);
		DWORD ChromaPitch = RoundUp16(K.ChromaWidth);
		DWORD ChromaBytes = RoundUp128(ChromaPitch * K.ChromaHeight);
		// The size is worked out from frame 0 alone, so the frames must all ask for the same
		// planes. CrPlane's flag stands for both chroma planes.
		L.BlockSize = (First.Luma.Allocate ? LumaBytes : 0) + (First.Alpha.Allocate ? LumaBytes : 0) + (First.CrPlane.Allocate ? 2 * ChromaBytes : 0);
		for (DWORD i = 0; i < K.TotalFrames && i < (DWORD)MOVIE_MAX_FRAME_BUFFERS; i++)
		{
			BYTE* Block = (BYTE*)GfxMemAlloc(L.BlockSize);
			// Blocks already taken stay recorded in BlockAddress, and the caller frees them.
			if (!Block)
				return false;
			L.BlockAddress[i] = PlatformAddr32(Block);
			FMovieFrameBuffer& F = K.Frames[i];
			DWORD At = L.BlockAddress[i];
			if (F.Luma.Allocate)
			{
				F.Luma.Buffer = At;
				F.Luma.Pitch = K.LumaWidth;
				At += LumaBytes;
			}
			if (F.Alpha.Allocate)
			{
				F.Alpha.Buffer = At;
				F.Alpha.Pitch = K.LumaWidth;
				At += LumaBytes;
			}
			if (F.CrPlane.Allocate)
			{
				F.CrPlane.Buffer = At;
				F.CrPlane.Pitch = ChromaPitch;
				At += ChromaBytes;
				F.CbPlane.Buffer = At;
				F.CbPlane.Pitch = ChromaPitch;
				At += ChromaBytes;
			}
		}
		return true;
	}

	// The time since the movie started, for the screen while it cannot be read.
	void ShowWaitingTime(DWORD StartMs)
	{
		DWORD Ms = NowMs() - StartMs;
		TCHAR Text[48];
		// The fields are not padded: 83456 ms prints as 1:23:456.
		snprintf(Text, sizeof(Text), "%u:%u:%u", Ms / 60000, (Ms / 1000) % 60, Ms % 1000);
		DebugPrint(10, 10, DebugRed, Text);
	}
}

void MovieVblankHandler(int, void*)
{
	// Sync with 1 only asks whether the engine is busy, since an interrupt must not wait. If it
	// is, the picture stays pending until a later blank; one blank shows at most one picture.
	if (PendingFrames.load() > 0 && PlatformGfxSync(1) == 0)
	{
		PlatformGfxSwapBuffers();
		PendingFrames.fetch_sub(1);
	}
}

FMoviePlayer* CreateMoviePlayer()
{
	void* Block = EngineNewBlock(sizeof(FMoviePlayer));
	CurrentMoviePlayer = Block ? new (Block) FMoviePlayer() : nullptr;
	return CurrentMoviePlayer;
}

FMoviePlayer* GetMoviePlayer()
{
	return CurrentMoviePlayer;
}

void DestroyMoviePlayer()
{
	EngineDelete(CurrentMoviePlayer);
	CurrentMoviePlayer = nullptr;
}

void WaitForMovieBlank()
{
	if (PlatformMoviePicturesWait())
		PlatformDisplayWaitVblankStart();
	else
		PlatformDisplayLatch();
}

void SetupMovieDisplay(INT ScissorWidth, UBOOL Show)
{
	PlatformGfxInit();
	// A 512 x 272 buffer of 32-bit pixels takes 0x88000 bytes, which places the second at 0x88000
	// and the depth buffer at 0x110000. The 16-bit depth buffer ends at 0x154000, where the movie
	// arena begins.
	PlatformGfxDrawBuffer(DISPLAY_PSM_8888, 0, 512);
	PlatformGfxDispBuffer(DISPLAY_WIDTH, DISPLAY_HEIGHT, 0x88000, 512);
	PlatformGfxDepthBuffer(0x110000, 512);
	PlatformGfxScissor(0, 0, ScissorWidth, DISPLAY_HEIGHT);
	PlatformGfxClearColour(0);
	PlatformGfxClearDepth(0);
	PlatformGfxClear(GFX_CLEAR_COLOUR | GFX_CLEAR_STENCIL | GFX_CLEAR_DEPTH);
	PlatformGfxSync(0);
	WaitForMovieBlank();
	if (Show)
	{
		PlatformGfxSwapBuffers();
		PlatformGfxDisplay(true);
	}
}

UBOOL MovieSkipCheck()
{
	// Under a replayed input every look reads the controller, so that what
	// skips a movie does not hang on the host's clock.
	DWORD Now = PlatformMicroseconds32();
	// The unsigned difference stays right when the microsecond counter wraps. SkipChecked lets the
	// first look through whatever the clock says.
	if (!PlatformInputReplaying() && SkipChecked && Now - LastSkipCheck < SkipCheckMicros)
		return 0;
	SkipChecked = true;
	LastSkipCheck = Now;
	FPadSample Sample;
	if (PlatformCtrlPeekBufferPositive(&Sample, 1) != 1)
		return 0;
	DWORD Pressed = Sample.Buttons & ~PreviousButtons;
	PreviousButtons = Sample.Buttons;
	// Both triggers must be newly down in the same look; one held since an earlier look does not
	// count.
	if (MovieLogoMode)
		return (Pressed & PAD_LTRIGGER) && (Pressed & PAD_RTRIGGER);
	return (Pressed & PAD_CROSS) != 0;
}

void ResetMovieSkipCheck()
{
	LastSkipCheck = 0;
	SkipChecked = false;
	PreviousButtons = 0;
}

INT MovieVolume()
{
	if (MovieLogoMode)
		return MOVIE_LOGO_VOLUME;
	// Multiplying first keeps the fraction: level 5 gives 32768 and level 3 gives 19660, the same
	// as the logo's volume.
	return MovieVolumeLevel * 32768 / 5;
}

void FMoviePlayer::PlayMovieFile(const TCHAR* InPath)
{
	// Cleared below when there is no manager or no subtitle file for the language; later uses of
	// SubtitleManager rely on this flag instead of testing the pointer.
	SubtitlesOn = 1;
	SetupMovieDisplay(DISPLAY_WIDTH, 1);
	EnsureDiscActive();
	PlatformCtrlSetSamplingMode(1);
	InstallVblankHandler();
	PlatformMovieSetMemory(KitAlloc, KitFree);
	PlatformMovieSetSoundOutput(-1);

	if (InPath && strlen(InPath) < (size_t)MOVIE_PATH_SIZE)
	{
		TCHAR FileName[MOVIE_PATH_SIZE + 8];
		strcpy(Path, InPath);
		snprintf(FileName, sizeof(FileName), "%s.BIK", Path);
		// Also the index into the six SoundTracks, so it must lie between 0 and 5.
		Language = ScreenLanguage();
		StartTimeMs = NowMs();

		if (SubtitleManager)
		{
			SubtitleManagerPreRendered& S = *SubtitleManager;
			S.Init();
			TCHAR Name[MOVIE_PATH_SIZE + 8];
			snprintf(Name, sizeof(Name), "%s.ST%d", Path, Language);
			if (!S.ReadLocalizedSubtitle(Name))
			{
				SubtitlesOn = 0;
			}
			else
			{
				const TCHAR* Texture = nullptr;
				const TCHAR* GlyphMap = nullptr;
				if (strstr(Path, "host0:"))
				{
					Texture = "host0:SUBTITLETEXTURE.RAW";
					GlyphMap = "host0:SUBTITLEHASHMAP.INI";
				}
				else if (strstr(Path, "disc0:"))
				{
					Texture = "disc0:/PSP_GAME/USRDIR/SYSTEM/SUBTITLETEXTURE.RAW";
					GlyphMap = "disc0:/PSP_GAME/USRDIR/SYSTEM/SUBTITLEHASHMAP.INI";
				}
				if (Texture)
				{
					S.ReadRawFile(Texture, MOVIE_SUBTITLE_ATTEMPTS);
					S.ReadAlphabetHashmap(GlyphMap, MOVIE_SUBTITLE_ATTEMPTS);
				}
			}
		}
		else
		{
			SubtitlesOn = 0;
		}

		for (INT i = 0; i < 6; i++)
			SoundTracks[i] = i;
		// Forgets the blocks of the previous movie, so it has to come before the tables are
		// allocated.
		GfxMemReset();
		DWORD* Tables = (DWORD*)GfxMemAlloc(MOVIE_TABLE_BYTES);
		if (Tables)
		{
			BuildMovieColourTables(Tables);
			PlatformMovieSetSoundTracks(1, &SoundTracks[Language]);
			FMovie* Movie = PlatformMovieOpen(FileName, MOVIE_OPEN_FLAGS);
			if (!Movie)
				EnsureDiscActive();
			FMovieFrameLayout Layout{};
			if (Movie)
			{
				PlatformMovieSetVolume(Movie, SoundTracks[Language], MovieVolume());
				// The kit fills in plane sizes and Allocate flags, AllocFrameBlocks adds addresses
				// and pitches, and registering hands the record back; the three steps depend on
				// this order.
				PlatformMovieGetFrameBuffersInfo(Movie, &Layout.Kit);
				// Without room for its frame buffers the movie is skipped.
				if (!AllocFrameBlocks(Layout) || PlatformMovieRegisterFrameBuffers(Movie, &Layout.Kit) != 0)
				{
					FreeFrameBlocks(Layout);
					PlatformMovieClose(Movie);
					Movie = nullptr;
				}
			}
			if (Movie)
			{
				FLOAT Scale = MovieFitScale((INT)Movie->Width, (INT)Movie->Height);
				for (;;)
				{
					ScreenCheckCallbacks();
					EnsureDiscActive();
					if (SubtitlesOn)
						SubtitleManager->Update(MovieNowMs(StartTimeMs, Movie));
					// Read before decoding, because the test below needs the count from before the
					// kit lowers it.
					DWORD Claimed = Movie->Frames;
					if (PlatformMovieDoFrame(Movie) != 0 && !Movie->ReadError && Movie->Frames < Claimed)
						break; // the file ended sooner than it said, and its last frame is shown

					// The device could not be read: open the movie again and go
					// on from the same frame, for a while.
					bool GaveUp = false;
					// A loop, because decoding the frame again at the end can fail too; each
					// failure gets a fresh time limit.
					while (Movie->ReadError)
					{
						// Saved before the close, after which Movie can no longer be read.
						ResumeFrame = (INT)Movie->FrameNum;
						if (SubtitlesOn)
							SubtitleManager->Paused = 1;
						PlatformMovieClose(Movie);
						Movie = nullptr;
						DWORD WaitStart = NowMs();
						for (;;)
						{
							ScreenCheckCallbacks();
							if (ScreenExitRequested() || NowMs() - WaitStart > MOVIE_REOPEN_LIMIT_MS)
								break;
							PlatformMovieSetSoundTracks(1, &SoundTracks[Language]);
							WakeDisc(FileName);
							Movie = PlatformMovieOpen(FileName, MOVIE_OPEN_FLAGS);
							if (Movie)
								break;
							if (SubtitlesOn)
							{
								ShowWaitingTime(StartTimeMs);
								SubtitleManager->Update(NowMs());
							}
							// Spaces the attempts to open the file one vertical blank apart.
							PlatformDisplayWaitVblankStart();
						}
						// The same layout is registered again, so the reopened movie decodes into
						// the blocks already allocated.
						if (Movie && PlatformMovieRegisterFrameBuffers(Movie, &Layout.Kit) != 0)
						{
							PlatformMovieClose(Movie);
							Movie = nullptr;
						}
						if (!Movie)
						{
							GaveUp = true;
							break;
						}
						PlatformMovieGoto(Movie, (DWORD)ResumeFrame);
						if (SubtitlesOn)
							SubtitleManager->Paused = 0;
						// The frame that could not be read, again.
						PlatformMovieDoFrame(Movie);
					}
					if (GaveUp)
						break;

					// Must come before DrawTarget: a pending swap would change which buffer is the
					// draw buffer, and drawing early would overwrite a picture not yet shown.
					WaitForPreviousFrame();
					INT Stride = 512;
					BYTE* Target = DrawTarget(Stride);
					if (Target)
					{
						DrawMovieFrame(Layout, Layout.Kit.Frames[Layout.Kit.FrameNum % MOVIE_MAX_FRAME_BUFFERS],
							Tables, Scale, Target, Stride);
						if (SubtitlesOn)
						{
							SubtitleManager->Draw(Target, Stride);
							if (SubtitleManager->Texture && SubtitleManager->Visible)
							{
								PlatformGfxSync(0);
								WaitForMovieBlank();
							}
						}
					}

					// Polls every 500 microseconds until the picture is due, so an exit or skip is
					// noticed during the wait. On leaving, the picture just drawn is never queued.
					bool Leave = false;
					for (;;)
					{
						if (ScreenExitRequested() || MovieSkipCheck())
						{
							Leave = true;
							break;
						}
						if (!PlatformMovieWait(Movie))
							break;
						PlatformDelayMicroseconds(500);
					}
					if (Leave)
						break;
					ShowPicture();
					if (Movie->FrameNum == Movie->Frames)
						break;
					PlatformMovieNextFrame(Movie);
				}
				// A swap may still be pending here, but the picture is already converted into the
				// draw buffer and no longer needs these blocks.
				FreeFrameBlocks(Layout);
				PlatformMovieClose(Movie);
			}
			GfxMemFree(Tables);
		}
		if (SubtitlesOn)
			SubtitleManager->Free();
		if (ScreenExitRequested())
			ScreenHost->ExitGame();
	}

	// The last frame goes on screen before the display is set up again.
	WaitForPreviousFrame();
	// Width 512 makes the clear cover whole buffer rows, including the 32 pixels beyond the
	// visible 480.
	SetupMovieDisplay(512, 0);
	// The movie's buffers and arena lay over the display-list cache's
	// graphics-memory window (the mission-end movie plays with a map up).
	if (DisplayListCache)
		DisplayListCache->EdramWindowOverwritten();
}
