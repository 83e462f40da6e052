#include "launch/LaunchMain.h"
#include "frontend/menu/FrontEnd.h"
#include "frontend/options/OptionsRecord.h"
#include "net/adhoc/AdhocSession.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "sound/AudioSubsystemLink.h"
#include "launch/BootScreens.h"
#include "launch/EngineStart.h"
#include "launch/GameEngineHost.h"
#include "launch/LaunchUtil.h"
#include "launch/ScreenLinks.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "launch/RepeatableRun.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/object/CoreStartup.h"
#include "core/files/DevicePaths.h"
#include "core/base/FatalError.h"
#include "core/base/HeapAllocator.h"
#include "core/files/LinearLoad.h"
#include "core/containers/Name.h"
#include "core/object/Object.h"
#include "core/files/PSPFileManager.h"
#include "core/files/PSPMSFileManager.h"
#include "core/files/PackFile.h"
#include "core/base/PlatformTime.h"
#include "core/containers/CString.h"
#include "core/base/PoolAllocator.h"
#include "core/base/CoreGlobals.h"
#include "core/config/URL.h"
#include "platform/FileDevices.h"
#include "platform/InputRecording.h"
#include "platform/audio/AudioOutput.h"
#include "platform/MemoryMap.h"
#include "platform/MovieKit.h"
#include "platform/SaveData.h"
#include "platform/SystemEvents.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/FrameDrawing.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPDeviceLink.h"
#include "render_psp/PSPRenderInterface.h"

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <new>
#include "platform/ImageSection.h"

const TCHAR DefaultBootCommandLine[] = "Menumap0.jexmap -ll -mdu ";
const TCHAR SkirmishOptionsText[] =
	"?game=jexGameplay.WargameSkirmish?NoLobby?Teams=0?Role1=0?Listen?maxplayers=1?Name=Sergeant2?Class=jexGameplay.jexPlayerPawn";

BYTE FirstStartFlag = 0;
BYTE OptionsRecordCopy[OPTIONS_RECORD_SIZE];
UBOOL RebootRequested = 0;
INT BootPassCount = 0;

namespace
{
	// The character main prints, with a line break, when "autoexit" ends it.
	constexpr TCHAR AutoExitMarker = 26;

	// Where a data device keeps the game: the device path, and the same
	// folder below the device's host folder.
	struct FDataFolder
	{
		EFileDevice Device;
		const TCHAR* Setting;
		const TCHAR* GameDir;
		const TCHAR* HostSuffix;
	};

	FDataFolder DataFolderOf(INT DataDevice)
	{
		switch (DataDevice)
		{
		case DATA_ROOT_Host: return {FILE_DEVICE_HOST0, "QOR_HOST0", "host0:/", ""};
		case DATA_ROOT_MemoryStick: return {FILE_DEVICE_MS0, "QOR_MS0", "ms0:/PSP_GAME/SYSTEM", "/PSP_GAME/SYSTEM"};
		default: return {FILE_DEVICE_DISC0, "QOR_DISC0", "disc0:/PSP_GAME/USRDIR/SYSTEM", "/PSP_GAME/USRDIR/SYSTEM"};
		}
	}

	bool FolderExists(const TCHAR* Path)
	{
		FPlatformFileStatus Status;
		return PlatformIoGetStatus(Path, &Status) == FILE_OK && Status.IsDirectory();
	}

	INT ReadRecordWord(const BYTE* Record, INT Offset)
	{
		const BYTE* W = Record + Offset;
		return (INT)((DWORD)W[0] | ((DWORD)W[1] << 8) | ((DWORD)W[2] << 16) | ((DWORD)W[3] << 24));
	}

	void WriteRecordWord(BYTE* Record, INT Offset, INT Value)
	{
		for (INT i = 0; i < 4; i++)
			Record[Offset + i] = (BYTE)((DWORD)Value >> (8 * i));
	}

	constexpr INT RecordVolumes[] = {OPTIONS_DIALOG_VOLUME, OPTIONS_EFFECTS_VOLUME, OPTIONS_MUSIC_VOLUME};

	// The movie volume: the options record's music volume.
	INT ReadMovieVolume()
	{
		return ReadRecordWord(OptionsRecordCopy, OPTIONS_MUSIC_VOLUME);
	}

	// What the boot screens and the movie player ask of the launcher.
	class FLaunchScreenHost : public FScreenHost
	{
	public:
		INT Language() override { return GetSystemLanguage(); }
		UBOOL ExitRequested() override { return SystemExitRequested.load() != 0; }
		void ExitGame() override { HandleExitRequest(); }
		void CheckCallbacks() override { PlatformCheckCallbacks(); }
	};
	FLaunchScreenHost LaunchScreenHost;

	// The screens before the engine starts: on a start without arguments
	// (PassArgC 1) or with a first movie, the first movie's title image and
	// then the logo movie or the first movie.
	void ShowBootScreens(INT PassArgC)
	{
		bool FirstStart = PassArgC == 1;
		if (!FirstStart && MovieMode != 1 && MovieMode != 3)
			return;
		StartBootScreens();
		ShowTitleImage(FirstMoviePath);
		INT Root = GetDataRoot();
		if (Root == DATA_ROOT_MemoryStick)
			return;
		if (FirstStart)
		{
			MovieLogoMode = 1;
			PlayBootMovie(Root == DATA_ROOT_Host ? "host0:LOGO" : "disc0:/PSP_GAME/USRDIR/SYSTEM/LOGO");
			MovieLogoMode = 0;
		}
		else
		{
			PlayBootMovie(FirstMoviePath);
		}
	}

	// One boot pass: answers whether main boots again.
	bool RunBootPass(INT PassArgC, INT RealArgC, const TCHAR* const* ArgV)
	{
		BootPassCount++;
		ForgetEngineMemory();
		InitEngineHeap();

		TakeOptionsRecord((const BYTE*)PlatformPtr(EDRAM_BASE + OPTIONS_RECORD_OFFSET), OptionsRecordCopy);
		BYTE* Scratch = (BYTE*)GlobalAllocator->Malloc(DISCARD_RESULT_SIZE + 15, "DiscardResult");
		DiscardResult = Scratch ? (BYTE*)(((uintptr_t)Scratch + 15) & ~(uintptr_t)15) : nullptr;

		GlobalLog->Logf("TESSEL ARENA %d, %d, %d", 8, 8, 4);
		for (INT i = 0; i < PassArgC && i < RealArgC; i++)
			GlobalLog->Logf("%i <%s>", i, ArgV[i] ? ArgV[i] : "");
		GlobalLog->Log("SetupFlagsFromCommandLine");
		SetupFlagsFromCommandLine();

		GlobalLog->Log("PowerCallback_RegisterPowerCallback");
		RegisterPowerCallback();
		PlatformPowerUnlock();

		if (!CheckGameData() && AutoExitSwitch)
		{
			printf("%c\n", AutoExitMarker);
			fflush(stdout);
			return false;
		}
		ActivateDisc();
		GetSystemLanguage();
		MovieVolumeLevel = ReadMovieVolume();
		// The replayed input is known before the boot screens, which a
		// replay paces by their pictures (a module started by a switch
		// shows the next mission's title image).
		PlatformInputStartFromSettings();
		// Whether a replay's movie pictures and blanks wait for the host's
		// clock, read once for the boot screens and every movie after them.
		PlatformMovieSetReplayClockWait(!ReplayWithoutWait());
		ShowBootScreens(PassArgC);
		PollSystemCallbacks();

		// A replayed input paces the sound by its frames from the engine's
		// start on: nothing is heard while it loads.
		PlatformAudioPaceByFrames(PlatformInputReplaying());
		InitEngine(PassArgC, ArgV);

		ExitRequested.store(AutoExitSwitch);
		RebootRequested = 0;
		if (!ExitRequested.load())
			MainLoop();
		if (!IsOfflineBuild())
			AdhocSession::UnloadNetModules();

		if (AutoExitSwitch)
		{
			printf("%c\n", AutoExitMarker);
			fflush(stdout);
		}
		return RebootRequested && !AutoExitSwitch;
	}

	// What goes before the next pass besides the engine heap's content.
	void ShutdownForReboot()
	{
		AudioSubsystemLink->Destroy();
		ReleaseVolatileMemory(0);
		UnregisterPowerCallback();
		ForgetEngineMemory();
	}

	template<class T> void Forget(T& Object)
	{
		new (&Object) T();
	}

	// The arguments joined with blanks must fit the command line; when they
	// do not, says which of them the line lost (the end of the one that
	// was cut and every one after it), so that a switch after a long map
	// URL is not dropped without a word.
	void ReportCutArguments(INT ArgC, const TCHAR* const* ArgV)
	{
		const size_t Room = (size_t)LAUNCH_COMMAND_LINE_SIZE - 1;
		size_t Total = 0;
		for (INT i = 1; i < ArgC; i++)
			Total += (i > 1 ? 1 : 0) + strlen(ArgV[i] ? ArgV[i] : "");
		if (Total <= Room)
			return;
		printf("The command line is cut at %zu characters (the arguments make %zu). Not read:", Room, Total);
		size_t Used = 0;
		for (INT i = 1; i < ArgC; i++)
		{
			const TCHAR* Arg = ArgV[i] ? ArgV[i] : "";
			size_t Start = Used + (i > 1 ? 1 : 0);
			size_t Len = strlen(Arg);
			size_t Kept = Start >= Room ? 0 : (Len < Room - Start ? Len : Room - Start);
			Used = Start + Len;
			if (Kept == Len)
				continue;
			if (Kept > 0)
				printf(" the last %zu of the %zu characters of argument %d (\"%.24s...\");", Len - Kept, Len, i, Arg);
			else
				printf(" argument %d \"%.64s%s\";", i, Arg, Len > 64 ? "..." : "");
		}
		printf(" the module runs without them.\n");
		fflush(stdout);
	}
}

void BuildCommandLine(INT ArgC, const TCHAR* const* ArgV)
{
	if (ArgC <= 1)
	{
		SetCommandLineText(DefaultBootCommandLine);
		FirstStartFlag = 1;
		LoadingImageFirstStart = 1;
		return;
	}
	FirstStartFlag = 0;
	LoadingImageFirstStart = 0;
	ReportCutArguments(ArgC, ArgV);
	TCHAR Work[LAUNCH_COMMAND_LINE_SIZE];
	Work[0] = 0;
	for (INT i = 1; i < ArgC; i++)
	{
		if (i > 1)
			StrCatBounded(Work, " ", sizeof(Work));
		StrCatBounded(Work, ArgV[i] ? ArgV[i] : "", sizeof(Work));
	}
	InsertSkirmishOptions(Work, sizeof(Work));
	SetCommandLineText(Work);
}

void InsertSkirmishOptions(TCHAR* Line, INT Size)
{
	if (!Line || Size < 1 || !HasCommandSwitch(Line, "ssk"))
		return;
	const TCHAR* Ext = StrFindNoCase(Line, ".jexmap");
	if (!Ext)
		return;
	INT Split = (INT)(Ext - Line) + 7;
	TCHAR Rest[COMMAND_LINE_SIZE];
	Rest[0] = 0;
	StrCatBounded(Rest, Line + Split, sizeof(Rest));
	Line[Split < Size ? Split : Size - 1] = 0;
	StrCatBounded(Line, SkirmishOptionsText, Size);
	StrCatBounded(Line, Rest, Size);
}

UBOOL CheckGameData()
{
	FDataFolder Data = DataFolderOf(GetDataRoot());
	char Folder[1024] = "";
	PlatformGetDeviceFolder(Data.Device, Folder, sizeof(Folder));
	const TCHAR* Suffix = nullptr;
	FPlatformFileStatus Status;
	if (PlatformDeviceFolderStatus(Data.Device) == FILE_ERROR_NOT_DIRECTORY)
		Suffix = "";
	else if (Data.Device == FILE_DEVICE_DISC0 && !PlatformDiscPresent())
		Suffix = "";
	else if (!FolderExists(Data.GameDir))
		Suffix = Data.HostSuffix;
	if (!Suffix)
		return 1;
	// Something that is no folder in the folder's place is named as such,
	// and so is a link that leads out of the device's folder (refused).
	const INT GameDirStatus = Suffix[0] ? PlatformIoGetStatus(Data.GameDir, &Status) : FILE_ERROR_NOT_FOUND;
	const bool NotAFolder = Suffix[0] ? GameDirStatus == FILE_OK && !Status.IsDirectory()
									  : PlatformDeviceFolderStatus(Data.Device) == FILE_ERROR_NOT_DIRECTORY;
	const TCHAR* What = NotAFolder                 ? "is not a folder"
		: GameDirStatus == FILE_ERROR_INVALID_PATH ? "is a link that leads out of its device's folder, which is refused"
												   : "does not exist";
	printf("No game data: %s%s %s. Put the game's files there or name their folder with %s.\n", Folder, Suffix, What,
		Data.Setting);
	fflush(stdout);
	return 0;
}

void ForgetEngineMemory()
{
	// The launcher's own state first, then the core's (ExitCore); the
	// front end's menus close while their heap is still there.
	ForgetFrontEnd();
	CloseLinearLoadStreams();
	LinearLoadWrappedManager = nullptr;
	ForgetGameEngine();
	// An audio subsystem that filled the audio links lived in the heap.
	SetAudioSubsystemLink(nullptr);
	SetEngineAudioLink(nullptr);
	DestroyPackFileManagers();
	FURL::ForgetDefaults();
	Forget(LaunchWarnDevice);
	ExitCore();
	if (!ObjectSystemInitialized)
		ForgetNativeClasses();
	GlobalFileManager = &LaunchFileManager;
	PlatformFileManager = &LaunchFileManager;
	DiscardResult = nullptr;
	FPSPSystemState::Forget();
	ForgetDisplayListCache();
	DisplayListCache = nullptr;
	// The graphics engine's lists and the render interface lay in the old
	// heap; the next pass's engine start installs the device link again.
	ForgetGEFrame();
	ForgetPSPClearList();
	ForgetPSPRenderInterface();
	ForgetCanvasLineMaterial();
	ForgetFlashOverlay();
	SetRenderDeviceLink(nullptr);
}

void TakeOptionsRecord(const BYTE* Record, BYTE* Copy)
{
	memcpy(Copy, Record, OPTIONS_RECORD_SIZE);
	bool Blank = true;
	for (INT i = 0; i < OPTIONS_RECORD_SIZE && Blank; i++)
		Blank = Record[i] == 0;
	bool Valid = true;
	for (INT Offset : RecordVolumes)
	{
		const INT Level = ReadRecordWord(Record, Offset);
		Valid = Valid && Level >= 0 && Level <= 5;
	}
	// Graphics memory that holds no record at all (a first boot, a direct
	// mission start) gives a new profile's record, not one with every
	// option off.
	if (Blank)
	{
		FOptionsRecord Fresh;
		MakeNewOptionsRecord(Fresh);
		memcpy(Copy, &Fresh, OPTIONS_RECORD_SIZE);
		return;
	}
	if (!Valid)
		for (INT Offset : RecordVolumes)
			WriteRecordWord(Copy, Offset, OPTIONS_DEFAULT_VOLUME);
}

void InstallScreenLinks()
{
	SetScreenHost(&LaunchScreenHost);
}

INT LaunchMain(INT ArgC, const TCHAR* const* ArgV)
{
	fesetenv(FE_DFL_ENV);
	BuildCommandLine(ArgC, ArgV);
	PlatformPowerLock();
	InstallSystemCallbacks();
	InstallScreenLinks();
	InstallGameEngineHost();
	StartExitCallbackThread();
	// A save-data key that is refused is named at the start, not at the
	// first save.
	uint8_t SaveDataKey[SAVEDATA_KEY_SIZE];
	PlatformSaveDataKey(SaveDataKey);

	INT PassArgC = ArgC;
	for (;;)
	{
		if (!RunBootPass(PassArgC, ArgC, ArgV))
		{
			FinishRun();
			return 0;
		}
		ShutdownForReboot();
		// The next pass goes on with this one's input, and a run of
		// QOR_RUN_FRAMES counts its frames on (as it does across a module
		// started from this one) instead of playing that many again, the
		// replay's lines used up, on the host's clock.
		PlatformInputGoOnInProcess();
		TCHAR Line[COMMAND_LINE_SIZE];
		Line[0] = 0;
		StrCatBounded(Line, GetCommandLineText(), sizeof(Line));
		InsertSkirmishOptions(Line, sizeof(Line));
		SetCommandLineText(Line);
		PassArgC = 2;
	}
}
