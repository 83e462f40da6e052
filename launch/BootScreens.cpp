#include "launch/BootScreens.h"
#include "launch/StageReport.h"
#include "core/config/ConfigCache.h"
#include "core/files/DevicePaths.h"
#include "core/base/Memory.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "game/rules/MissionList.h"
#include "launch/ScreenLinks.h"
#include "launch/client/MoviePlayer.h"
#include "launch/client/Subtitles.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/FileDevices.h"
#include "platform/GraphicsLib.h"
#include "platform/HostProcess.h"
#include "platform/MovieKit.h"
#include "platform/InputRecording.h"
#include "platform/MemoryMap.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
	// Mission counts beyond this are not believed.
	constexpr INT MaxMissions = 1024;
	constexpr INT RawReadAttempts = 8;

	std::atomic<bool> ProgressStop{false};
	std::atomic<DWORD> ProgressEvent{0};
	// Set for a run that replays a recorded input: the bar draws nothing.
	std::atomic<bool> ProgressQuiet{false};
	FPlatformThread ProgressThread;
	// The loading bar only draws and sleeps.
	constexpr size_t ProgressThreadStack = 1024u * 1024u;

	// Seconds a vertical blank lasts, which paces the title image under a
	// replay.
	constexpr double VblankSeconds = (double)DISPLAY_VBLANK_NUMERATOR / ((double)DISPLAY_VBLANK_DENOMINATOR * 1000000.0);

	double SecondsNow()
	{
		return (double)PlatformSystemTime64() / 1000000.0;
	}

	// A value of the mission list, "" when it has none.
	void ReadMissionString(const TCHAR* Key, TCHAR* Out, INT Size)
	{
		StrCopyBounded(Out, Size, *ReadConfigString(MissionListSection, Key, MissionListFile));
	}

	void CopyName(TCHAR* Out, INT OutSize, const TCHAR* Name, TCHAR Letter)
	{
		if (OutSize <= 0)
			return;
		if (Letter)
			snprintf(Out, (size_t)OutSize, "%s%c", Name, Letter);
		else
			snprintf(Out, (size_t)OutSize, "%s", Name);
	}

	// The first name of a mission list that occurs in the map text.
	bool FindMission(const TCHAR* CountKey, const TCHAR* NameKey, const TCHAR* MapText, TCHAR* Out, INT OutSize, TCHAR Letter)
	{
		TCHAR Value[256];
		ReadMissionString(CountKey, Value, (INT)sizeof(Value));
		PollSystemCallbacks();
		INT Count = atoi(Value);
		if (Count > MaxMissions)
			Count = MaxMissions;
		for (INT i = 0; i < Count; i++)
		{
			TCHAR Key[64];
			snprintf(Key, sizeof(Key), NameKey, i);
			ReadMissionString(Key, Value, (INT)sizeof(Value));
			PollSystemCallbacks();
			if (Value[0] && strstr(MapText, Value))
			{
				CopyName(Out, OutSize, Value, Letter);
				return true;
			}
		}
		return false;
	}

	// The engine's two 16-bit frame buffers at 0 and 0x44000, one of them
	// shown; the display is switched to them when it shows anything else
	// (after a boot movie it shows a 32-bit buffer).
	void UseEngineFrameBuffers(FGfxFrameBuffers& B)
	{
		PlatformGfxGetFrameBuffers(&B);
		bool Pair = (B.DrawOffset == 0 && B.DispOffset == ENGINE_FRAME_B_OFFSET) || (B.DrawOffset == ENGINE_FRAME_B_OFFSET && B.DispOffset == 0);
		if (B.Format == DISPLAY_PSM_5650 && Pair && B.DrawStride == 512 && B.DispStride == 512)
			return;
		PlatformGfxDrawBuffer(DISPLAY_PSM_5650, 0, 512);
		PlatformGfxDispBuffer(DISPLAY_WIDTH, DISPLAY_HEIGHT, ENGINE_FRAME_B_OFFSET, 512);
		PlatformGfxDepthBuffer(0x88000, 512);
		PlatformGfxScissor(0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT);
		PlatformGfxGetFrameBuffers(&B);
	}

	BYTE* Edram(DWORD Offset)
	{
		return (BYTE*)PlatformPtr(EDRAM_BASE + Offset);
	}

	void ProgressThreadLoop(uint64_t StartMicros)
	{
		// Each turn sleeps half a second from the moment the last one woke.
		uint64_t Wake = StartMicros + 500000;
		while (!ProgressStop.load())
		{
			if (!PlatformSleepUntil(Wake, ProgressStop))
				break;
			uint64_t Now = PlatformSystemTime64();
			Wake = Now + 500000;
			if (ProgressEvent.load() == 1 || ProgressQuiet.load())
				continue;
			FLOAT Fraction = LoadingBarFraction((double)(Now - StartMicros) / 1000000.0);
			if (Fraction < 0.f)
				continue;
			INT Length = FloatToIntTruncate(Fraction * (FLOAT)LOADING_BAR_WIDTH);
			FGfxFrameBuffers B;
			PlatformGfxGetFrameBuffers(&B);
			DWORD Shown = B.DispOffset;
			DWORD Other = Shown ^ ENGINE_FRAME_B_OFFSET;
			if (Shown + RAW_IMAGE_BYTES > EDRAM_SIZE || Other + RAW_IMAGE_BYTES > EDRAM_SIZE)
				continue;
			for (INT Row = 0; Row < LOADING_BAR_ROWS; Row++)
			{
				_WORD* Pixels = (_WORD*)Edram(Other + (DWORD)((LOADING_BAR_TOP + Row) * 512 * 2));
				for (INT x = 0; x < Length; x++)
					Pixels[x] = LOADING_BAR_PIXEL;
			}
			memcpy(Edram(Shown), Edram(Other), RAW_IMAGE_BYTES);
			PlatformGfxSwapBuffers();
		}
		// A swap presents its frame before it returns, so the bar's last
		// frame is on the screen already: the thread ends without waiting
		// for a vertical blank to show it.
	}

	// The bar's start time travels in the argument word.
	void* ProgressThreadMain(void* Arg)
	{
		ProgressThreadLoop((uint64_t)(uintptr_t)Arg);
		return nullptr;
	}
}

void StartBootScreens()
{
	SetupMovieDisplay(DISPLAY_WIDTH, 1);
	PlatformGfxClear(GFX_CLEAR_COLOUR | GFX_CLEAR_STENCIL | GFX_CLEAR_DEPTH);
	PlatformGfxSync(0);
	WaitForMovieBlank();
	PlatformGfxSwapBuffers();
}

void PlayBootMovie(const TCHAR* Path)
{
	if (MovieVolumeLevel < 0 || MovieVolumeLevel > 5)
		MovieVolumeLevel = 3;
	// The audio subsystem would be shut down here and started again below:
	// the movie takes the audio hardware. There is none yet.
	NoteMovieStage(Path, 1);
	FMoviePlayer* Player = CreateMoviePlayer();
	if (Player)
	{
		void* Block = EngineNewBlock(sizeof(SubtitleManagerPreRendered));
		SubtitleManagerPreRendered* Subtitles = Block ? new (Block) SubtitleManagerPreRendered() : nullptr;
		Player->SubtitleManager = Subtitles;
		Player->PlayMovieFile(Path);
		EngineDelete(Subtitles);
		DestroyMoviePlayer();
	}
	SetupMovieDisplay(DISPLAY_WIDTH, 1);
	NoteMovieStage(Path, 0);
}

BYTE* ReadTitleImage(const TCHAR* Name)
{
	if (!Name)
		return nullptr;
	ActivateDisc();
	INT Fd = PlatformIoOpen(Name, FILE_OPEN_READ, 0);
	if (Fd < 0)
		return nullptr;
	int64_t Size = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
	if (Size < 0)
	{
		ActivateDisc();
		Size = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
	}
	if (PlatformIoSeek(Fd, 0, FILE_SEEK_SET) < 0)
	{
		ActivateDisc();
		PlatformIoSeek(Fd, 0, FILE_SEEK_SET);
	}
	// The texture's whole size, whatever the file holds; what it lacks stays black.
	BYTE* Image = (BYTE*)GlobalAllocator->Malloc(TITLE_IMAGE_BYTES, "TitleImage");
	if (Image)
	{
		memset(Image, 0, TITLE_IMAGE_BYTES);
		uint32_t Want = Size < 0 ? 0 : (Size > TITLE_IMAGE_BYTES ? (uint32_t)TITLE_IMAGE_BYTES : (uint32_t)Size);
		if (Want && PlatformIoRead(Fd, Image, Want) < 0)
		{
			ActivateDisc();
			PlatformIoSeek(Fd, 0, FILE_SEEK_SET);
			if (PlatformIoRead(Fd, Image, Want) < 0)
				memset(Image, 0, TITLE_IMAGE_BYTES);
		}
	}
	PlatformIoClose(Fd);
	return Image;
}

void ShowTitleImage(const TCHAR* FirstMoviePath)
{
	if (!FirstMoviePath || !FirstMoviePath[0])
		return;
	TCHAR Name[300];
	if (snprintf(Name, sizeof(Name), "%s.TI%d", FirstMoviePath, ScreenLanguage()) >= (int)sizeof(Name))
		return;
	BYTE* Image = ReadTitleImage(Name);
	if (!Image)
		return;

	FGfxFrameBuffers B;
	PlatformGfxGetFrameBuffers(&B);
	if (B.Format != DISPLAY_PSM_8888)
		SetupMovieDisplay(DISPLAY_WIDTH, 1);
	// Under a replayed input the fade's time is the pictures shown, one a
	// vertical blank, so that the run repeats whatever the machine's speed;
	// a replay that does not wait for the clock (QOR_REPLAY_NO_WAIT) shows
	// them without waiting for the blanks either.
	const bool Paced = PlatformInputReplaying();
	const bool NoWait = !PlatformMoviePicturesWait();
	double Start = SecondsNow();
	for (INT Shown = 0;; Shown++)
	{
		double Elapsed = Paced ? Shown * VblankSeconds : SecondsNow() - Start;
		double Level = Elapsed < 5.0 ? Elapsed / 5.0 : (Elapsed < 8.0 ? 1.0 : 1.0 - (Elapsed - 8.0) / 5.0);
		if (Level < 0.0)
			break;
		if (Level > 1.0)
			Level = 1.0;
		// The image at m/128 of its brightness over a black screen. (Blended
		// over the picture already there, as the first design had it, the
		// fade-out never darkened: each frame lay over a copy of itself.)
		const uint32_t M = (uint32_t)(Level * 128.0);
		PlatformGfxGetFrameBuffers(&B);
		BYTE* Target = Edram(B.DrawOffset);
		for (INT y = 0; y < DISPLAY_HEIGHT; y++)
		{
			const BYTE* Src = Image + (size_t)y * 512 * 4;
			BYTE* Dst = Target + (size_t)y * B.DrawStride * 4;
			// The image and the frame do not overlap.
#pragma GCC ivdep
			for (INT x = 0; x < DISPLAY_WIDTH; x += 2)
			{
				// Two pixels at a time, each channel times M over 128,
				// alpha 0: red and blue together in each pixel's halves,
				// green in each pixel's low byte (each product below 2^15,
				// so none reaches the next field).
				uint64_t Pixels;
				memcpy(&Pixels, Src + (size_t)x * 4, 8);
				const uint64_t RedBlue = (((Pixels & 0x00FF00FF00FF00FFull) * M) >> 7) & 0x00FF00FF00FF00FFull;
				const uint64_t Green = (((((Pixels >> 8) & 0x000000FF000000FFull) * M) >> 7) & 0x000000FF000000FFull) << 8;
				const uint64_t Out = RedBlue | Green;
				memcpy(Dst + (size_t)x * 4, &Out, 8);
			}
		}
		PlatformGfxSync(0);
		if (!NoWait)
			PlatformDisplayWaitVblankStart();
		PlatformGfxSwapBuffers();
	}
	GlobalAllocator->Free(Image);
}

void GetLoadingImageName(TCHAR* MapText, TCHAR* Out, INT OutSize, UBOOL WithLetter)
{
	if (!MapText || !Out)
		return;
	INT Language = ScreenLanguage();
	static const TCHAR Letters[] = {'N', 'R', 'S'};
	static const TCHAR* const FirstStartImages[] = {"MenuINT0", "MenuFRA0", "MenuESP0"};
	TCHAR Letter = WithLetter ? Letters[Language - 1] : 0;
	StrUpper(MapText);

	TCHAR Menu[256];
	INT Counts[2];
	TCHAR Value[64];
	ReadMissionString("NumberOfStoryMission", Value, (INT)sizeof(Value));
	PollSystemCallbacks();
	Counts[0] = atoi(Value);
	ReadMissionString("NumberOfSkrMission", Value, (INT)sizeof(Value));
	PollSystemCallbacks();
	Counts[1] = atoi(Value);
	ReadMissionString("MenuMapName4UMD", Menu, (INT)sizeof(Menu));
	PollSystemCallbacks();

	if (Menu[0] && StrFindNoCase(MapText, Menu))
	{
		if (LoadingImageFirstStart)
		{
			LoadingImageFirstStart = 0;
			CopyName(Out, OutSize, FirstStartImages[Language - 1], 0);
		}
		else
		{
			CopyName(Out, OutSize, Menu, Letter);
		}
		return;
	}
	if (Counts[0] > 0 && FindMission("NumberOfStoryMission", "StoryMissionNameList4UMD(%i)", MapText, Out, OutSize, Letter))
		return;
	if (Counts[1] > 0)
		FindMission("NumberOfSkrMission", "SkrMissionNameList4UMD(%i)", MapText, Out, OutSize, Letter);
}

void ShowMapLoadingImage(const TCHAR* MapText, UBOOL WithLetter)
{
	TCHAR Map[1024];
	StrCopyBounded(Map, sizeof(Map), MapText ? MapText : "");
	TCHAR Image[256];
	Image[0] = 0;
	GetLoadingImageName(Map, Image, sizeof(Image), WithLetter);
	if (Image[0])
		ShowRawImage(Image);
}

INT ShowRawImage(const TCHAR* Name)
{
	if (!Name)
		return -1;
	bool Disc = GetDataRoot() == DATA_ROOT_Disc;
	TCHAR Path[300];
	if (snprintf(Path, sizeof(Path), "%s%s.RAW", Disc ? "disc0:/PSP_GAME/USRDIR/SYSTEM/RAWFILES/" : "host0:rawfiles/", Name) >= (int)sizeof(Path))
		return -1;
	StrUpper(Path + 5);
	INT Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
	if (Fd < 0)
		return -1;

	FGfxFrameBuffers B;
	UseEngineFrameBuffers(B);
	DWORD Shown = B.DispOffset;
	DWORD Other = Shown ^ ENGINE_FRAME_B_OFFSET;
	for (INT Block = 0; Block < RAW_IMAGE_BYTES / RAW_IMAGE_BLOCK; Block++)
	{
		DWORD At = (DWORD)(Block * RAW_IMAGE_BLOCK);
		INT Got = PlatformIoRead(Fd, Edram(Other + At), RAW_IMAGE_BLOCK);
		for (INT i = 1; Got < 0 && Disc && i < RawReadAttempts; i++)
		{
			ActivateDisc();
			if (PlatformIoSeek(Fd, At, FILE_SEEK_SET) == (int64_t)At)
				Got = PlatformIoRead(Fd, Edram(Other + At), RAW_IMAGE_BLOCK);
		}
		if (Got <= 0)
			break;
		memcpy(Edram(Shown + At), Edram(Other + At), (size_t)Got);
		PollSystemCallbacks();
		if (Got < RAW_IMAGE_BLOCK)
			break;
	}
	PlatformIoClose(Fd);
	PlatformGfxSwapBuffers();
	return 0;
}

FLOAT LoadingBarFraction(DOUBLE E)
{
	DOUBLE F;
	if (E < 6.0)
		F = E / 6.0 * 0.85;
	else if (E < 10.0)
		F = 0.85 + (E - 6.0) * 0.25 * 0.1;
	else if (E < 60.0)
		F = 0.95 + (E - 10.0) / 50.0 * 0.05;
	else
		return -1.f;
	return F < 0.0 ? 0.f : (F > 1.0 ? 1.f : (FLOAT)F);
}

void StartProgressThread()
{
	if (ProgressThread.Started())
		return;
	ProgressStop.store(false);
	ProgressEvent.store(0);
	// A run that replays a recorded input repeats itself: its frames are
	// the input's. The bar's pictures come every half second of the host's
	// clock, so a slower machine would show one more during a start (the
	// frames written from then on numbered one further, and the level's
	// first frame, which keeps a picture shown since its last one, a frame
	// later): such a run leaves the loading image as it is.
	ProgressQuiet.store(PlatformInputReplaying());
	FGfxFrameBuffers B;
	UseEngineFrameBuffers(B);
	// The bar's time counts from here.
	static_assert(sizeof(uintptr_t) >= sizeof(uint64_t), "a start time fits the argument word");
	if (!ProgressThread.Start("ShowProgressThr", ProgressThreadStack, ProgressThreadMain, (void*)(uintptr_t)PlatformSystemTime64()))
		GlobalLog->Log("The loading bar's thread could not start");
}

void StopProgressThread()
{
	ProgressStop.store(true);
	PlatformWakeSleepers();
	ProgressThread.Join();
	ProgressEvent.store(0);
	// The bar's thread has ended and its last frame is shown: start-up
	// goes on at once.
}

void SetProgressEventPattern(DWORD Pattern)
{
	ProgressEvent.store(Pattern);
}
