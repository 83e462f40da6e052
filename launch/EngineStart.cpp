#include "launch/EngineStart.h"
#include "frontend/menu/FrontEnd.h"
#include "launch/FrontEndHostLink.h"
#include "launch/MissionEndHost.h"
#include "launch/AdhocStartup.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/MeshLink.h"
#include "engine/level/NetDriverLink.h"
#include "net/NetLink.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MissionListLink.h"
#include "game/glue/GamePackages.h"
#include "game/rules/MissionList.h"
#include "game/rules/MissionReport.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Interactions.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/level/Level.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "engine/framework/HudSpriteLink.h"
#include "launch/LaunchMain.h"
#include "core/base/HeapAllocator.h"
#include "core/config/Localize.h"
#include "core/config/URL.h"
#include "core/object/Class.h"
#include "launch/BootScreens.h"
#include "launch/CommandLineSwitches.h"
#include "launch/LaunchUtil.h"
#include "launch/MenuReport.h"
#include "launch/MemoryImage.h"
#include "launch/NativeClasses.h"
#include "launch/NetworkObjectCount.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "game/squads/SquadReport.h"
#include "game/hud/SharedCommandReport.h"
#include "game/ai/mind/MindReport.h"
#include "game/vehicles/TankReport.h"
#include "game/scripts/VehiclePathReport.h"
#include "game/weapons/MountedGunReport.h"
#include "game/weapons/WeaponReport.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/PSPCachedDisplayLists.h"
#include "launch/TerrainReport.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPDeviceLink.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/object/CoreStartup.h"
#include "core/files/DevicePaths.h"
#include "core/files/FileErrors.h"
#include "core/files/LinearLoad.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/ClientLink.h"
#include "core/containers/TextParse.h"
#include "core/base/FatalError.h"
#include "core/files/PSPFileManager.h"
#include "core/base/PlatformTime.h"
#include "core/containers/CString.h"
#include "core/base/CoreGlobals.h"
#include "platform/Clock.h"
#include "platform/Controller.h"
#include "platform/FileDevices.h"
#include "platform/HostSettings.h"
#include "platform/MemoryMap.h"
#include "platform/SystemEvents.h"

#include "platform/ExitCodes.h"
#include "platform/HostProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA PSPFileManager LaunchFileManager;
ENGINE_IMAGE_DATA PSPErrorDevice LaunchErrorDevice;
ENGINE_IMAGE_DATA PSPFeedbackContext LaunchWarnDevice;
ENGINE_IMAGE_DATA UClass* GameEngineClass = nullptr;
ENGINE_IMAGE_DATA UGameEngine* GameEngineObject = nullptr;

namespace
{
	// A load stream that does not fit the load it replays would hand the
	// loaders wrong bytes, and they would blame the game's files: the game
	// ends at the first mismatch, naming the stream and what to do, as a
	// start without game data does (exit code 0).
	class FBootStreamMismatch : public FLinearLoadMismatchHandler
	{
	public:
		void StreamMismatch(const TCHAR* Stream, const TCHAR* What, INT Offset) override
		{
			printf("The load stream %s does not fit the game's files: %s (at its byte %d). Start without -ll, or "
				   "record the stream again with -sle.\n",
				Stream, What, Offset);
			EndRun(EXIT_CODE_OK);
		}
	};
	FBootStreamMismatch BootStreamMismatch;

	// The full start-up's first half: every native class and the core.
	void StartFromScratch(FFileManager* CoreFiles)
	{
		GlobalLog->Log("Begin");
		// The engine's state: a client that has started, with script calls.
		EngineIsClient = 1;
		EngineStarted = 1;
		ScriptingEnabled = 1;
		RegisterNativeClasses();
		InitCore("default", GetCommandLineText(), GlobalAllocator, &LogDevice, &LaunchErrorDevice, &LaunchWarnDevice,
			CoreFiles, &CreateConfigCacheIni, 1);
		PollSystemCallbacks();
	}

	// Its second half, while the loading bar runs: the cache's name, then
	// the game engine. A boot that does not replay the load stream records
	// the map's display lists into a new cache while the map loads.
	void StartGameEngine(const FBootFileNames& Names)
	{
		FPSPSystemState::Get()->SetCacheFileName(Names.Cache);
		SetDisplayListCacheFileManager(&LaunchFileManager);
		SetDisplayListCacheFileName(Names.Cache);
		if (!LinearLoadReplay && !DisplayListCache)
			CreateDisplayListCache();
		// A replaying load reads its cache values from the stream.
		SyncCachedDisplayLists();
		HudSpriteLink->RegisterBeaconNames();
		InstallFrontEndHost();
		InstallMissionEndLink();
		RegisterFrontEnd();
		CreateGameEngine();
		GameEngineLink->Init();
		// Every class loads its configuration.
		for (TObjectIterator<UClass> It; It; ++It)
			It->LoadConfig();
		// The replayed cache holds the static meshes' geometry now.
		if (LinearLoadReplay)
			MeshLink->ReleaseStaticMeshSourceArrays();
	}

	// What a memory image cannot carry of the game: the mission list
	// follows the start URL again, and the level's game hears of the
	// restore with the command line's options.
	void AfterMemoryImage()
	{
		FURL StartURL;
		TCHAR Token[START_TOKEN_SIZE];
		BuildStartURL(StartURL, Token, START_TOKEN_SIZE);
		const TCHAR* Line = GetCommandLineText();
		// The class registration that puts the game's answers (its mission
		// list, weapons, player controller, HUD) behind the engine's links
		// does not run on this boot, nor the front end's start-up.
		InstallGameLinks();
		InstallFrontEndHost();
		InstallMissionEndLink();
		RegisterFrontEnd();
		MissionListLink->SyncWithURL(StartURL, Line);
		if (!GameEngineObject)
			return;
		if (JoinedSwitch)
		{
			if (!IsOfflineBuild() && GameEngineObject->PendingLevel)
				NetDriverLink->ReopenLevelNetSocket(GameEngineObject->PendingLevel, StartURL);
			return;
		}
		ULevel* Level = GameEngineObject->CurrentLevel;
		if (!Level)
			return;
		ALevelInfo* Info = Level->GetLevelInfo();
		if (Info && Info->Game)
		{
			const TCHAR* Options = strchr(Line, '?');
			FString Text(Options ? Options : Line);
			CallEventWith(Info->Game, FName("PostMemDump"), &Text, sizeof(Text));
		}
		if (!IsOfflineBuild())
			NetDriverLink->ReopenLevelNetSocket(Level, StartURL);
	}

	// Sound for the map: the audio subsystem starts and takes the level
	// (a joined client's level is not there yet), with the power lock held.
	void StartMapAudio()
	{
		PollSystemCallbacks();
		AcquireVolatileMemory(0);
		PlatformPowerLock();
		UAudioSubsystem* Audio = GameEngineObject ? GameEngineObject->Audio : nullptr;
		if (Audio)
		{
			Audio->Init();
			if (!JoinedSwitch)
				Audio->SetLevel(GameEngineObject->CurrentLevel);
		}
		PlatformPowerUnlock();
		PollSystemCallbacks();
	}

	void AppendIniSwitches()
	{
		const TCHAR* Line = GetCommandLineText();
		if (strstr(Line, IniSwitchesText()))
			return;
		TCHAR Extended[COMMAND_LINE_SIZE];
		Extended[0] = 0;
		StrCatBounded(Extended, Line, COMMAND_LINE_SIZE);
		StrCatBounded(Extended, IniSwitchesText(), COMMAND_LINE_SIZE);
		SetCommandLineText(Extended);
	}
}

void CreateGameEngine()
{
	// A host that installed an engine of its own keeps it.
	if (GameEngineLinkInstalled())
		return;
	// Game data without the setting boots without an engine, as it boots
	// without a map, instead of stopping on the missing key.
	TCHAR Named[256];
	if (!GlobalConfigCache || !GlobalConfigCache->GetString("Engine.Engine", "GameEngine", Named, sizeof(Named)) || !Named[0])
	{
		printf("No game engine: the system ini names none ([Engine.Engine] GameEngine).\n");
		fflush(stdout);
		return;
	}
	GameEngineClass = UObject::LoadClassByName(UGameEngine::GetClassObject(), nullptr, Named, nullptr, 1);
	GameEngineObject = GameEngineClass ? (UGameEngine*)UObject::ConstructObject(GameEngineClass, UObject::GetTransientPackage(), FName(), 0)
									   : nullptr;
	if (!GameEngineObject)
	{
		printf("No game engine: the class %s that the system ini names cannot be made.\n", Named);
		fflush(stdout);
	}
}

namespace
{
	constexpr INT CONNECTION_PENDING = 2, CONNECTION_OPEN = 3;

	void AppendText(TCHAR* Out, INT OutSize, const TCHAR* Text)
	{
		StrCatBounded(Out, Text, OutSize);
	}

	// A level with a net driver says its side of the game: a client its
	// server connection and the name of the controller the server gave
	// it; a server how many of its client connections are open, what its
	// engine heap holds and, for each controller a connection plays, its
	// name and where its body stands. A level without a driver adds
	// nothing.
	void DescribeNetState(ULevel* Level, APlayerController* Player, TCHAR* Out, INT OutSize)
	{
		UObject* Driver = Level->NetDriver;
		if (!Driver)
			return;
		TCHAR Part[160];
		if (UObject* Server = NetDriverLink->GetServerConnection(Driver))
		{
			const INT State = NetDriverLink->GetConnectionState(Server);
			FormatToBufferSized(Part, sizeof(Part), "; joined, server connection %s, player %s",
				State == CONNECTION_OPEN ? "open" : State == CONNECTION_PENDING ? "pending"
																				: "closed",
				Player ? Player->GetName() : "none");
			AppendText(Out, OutSize, Part);
			// The other pawns the server replicated here (the host's player, its soldiers).
			for (INT i = 0; i < Level->Actors.Num; i++)
			{
				AActor* Actor = Level->Actors[i];
				if (!Actor || !(Actor->ActorFlags1 & AActor::bIsPawn) || Actor->IsPendingDelete() || (Player && Actor == (AActor*)Player->Pawn))
					continue;
				FormatToBufferSized(Part, sizeof(Part), ", other pawn %s at (%.1f, %.1f, %.1f)", Actor->GetName(), Actor->Location.X,
					Actor->Location.Y, Actor->Location.Z);
				AppendText(Out, OutSize, Part);
			}
			return;
		}
		INT Open = 0;
		const INT Count = NetDriverLink->GetClientConnectionCount(Driver);
		for (INT i = 0; i < Count; i++)
			if (NetDriverLink->GetConnectionState(NetDriverLink->GetClientConnection(Driver, i)) == CONNECTION_OPEN)
				Open++;
		FormatToBufferSized(Part, sizeof(Part), "; listening, %d open client connection%s, %d network objects, engine heap %u bytes in use", Open,
			Open == 1 ? "" : "s", CountNetworkObjects(Level), EngineHeap.BytesInUse());
		AppendText(Out, OutSize, Part);
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			AActor* Actor = Level->Actors[i];
			if (!Actor || !(Actor->ActorFlags3 & AActor::bIsPlayerController) || Actor->IsPendingDelete())
				continue;
			APlayerController* Remote = (APlayerController*)Actor;
			if (!NetDriverLink->IsNetConnection(Remote->Player))
				continue;
			AActor* Body = Remote->Pawn ? (AActor*)Remote->Pawn : (AActor*)Remote;
			FormatToBufferSized(Part, sizeof(Part), ", remote player %s at (%.1f, %.1f, %.1f)", Remote->GetName(), Body->Location.X,
				Body->Location.Y, Body->Location.Z);
			AppendText(Out, OutSize, Part);
		}
	}
}

void DescribeGameState(TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return;
	Out[0] = 0;
	ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
	if (!Level)
	{
		FormatToBufferSized(Out, OutSize, "no level");
		return;
	}
	INT Actors = 0;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (Level->Actors[i])
			Actors++;
	UClient* Client = GameEngineObject->Client;
	UViewport* Viewport = FirstViewportOf(Client);
	APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
	AActor* Body = Player && Player->Pawn ? (AActor*)Player->Pawn : (AActor*)Player;
	ULevel* Entry = GameEngineObject->EntryLevel;
	TCHAR Where[160];
	if (Body && Player)
		// The player's body, then where its controller views from (a
		// scene moves it) and its field of view.
		FormatToBufferSized(Where, sizeof(Where), "player at (%.1f, %.1f, %.1f), view at (%.1f, %.1f, %.1f) fov %.1f", Body->Location.X,
			Body->Location.Y, Body->Location.Z, Player->Location.X, Player->Location.Y, Player->Location.Z, Player->CurrentFOV);
	else
		FormatToBufferSized(Where, sizeof(Where), "no player");
	FormatToBufferSized(Out, OutSize, "level %s, %d actors, %s, %s%s", Level->GetOutermost()->GetName(), Actors, Where,
		Entry ? "entry level " : "no entry level", Entry ? Entry->GetOutermost()->GetName() : "");
	DescribeNetState(Level, Player, Out, OutSize);
	if (GConnectionFailurePages)
	{
		TCHAR Part[64];
		FormatToBufferSized(Part, sizeof(Part), "; %d connection-failure page%s", GConnectionFailurePages, GConnectionFailurePages == 1 ? "" : "s");
		AppendText(Out, OutSize, Part);
	}
	// The game's parts end the line, in the order they came.
	DescribeSquads(Level, Out, OutSize);
	DescribeMinds(Level, Out, OutSize);
	DescribeMission(Level, Player, Out, OutSize);
	DescribeSharedCommands(Player, Out, OutSize);
	DescribeWeapons(Level, Player, Out, OutSize);
	DescribeMountedGuns(Level, Out, OutSize);
	DescribeTanks(Level, Out, OutSize);
	DescribeVehiclePaths(Level, Out, OutSize);
	DescribeMenus(Out, OutSize);
}

void ForgetGameEngine()
{
	if (GameEngineObject && GameEngineLink == GameEngineObject)
		SetGameEngineLink(nullptr);
	GameEngineObject = nullptr;
	GameEngineClass = nullptr;
	// The client's link and the saved games' store lie in the same heap:
	// the next engine's start must not free them into its own.
	SetClientLink(nullptr);
	SavedGameStore = nullptr;
	// So does the mission list: the next boot makes its own.
	GMissionList = nullptr;
	// The engine's frames count from the boot, as a started module's do: a
	// reboot in the module (a skirmish started from the title's menus)
	// must not carry the menus' frames into the next map, whose start page
	// gives the other console a number of frames from the boot.
	EngineFrameCounter = 0;
	// The zone colours are built once after each start, by the first level
	// whose render lists are built: the next boot's levels take theirs.
	ZoneColoursDirty = 1;
}

void DescribeStateLine(TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return;
	TCHAR State[256];
	DescribeEngineState(State, sizeof(State));
	// A host's line with a joined client runs past a thousand characters:
	// the game's part takes what the line leaves it.
	TCHAR Game[1280];
	DescribeGameState(Game, sizeof(Game));
	FormatToBufferSized(Out, OutSize, "%s; %s", State, Game);
}

const TCHAR* IniSwitchesText()
{
	return IsOfflineBuild() ? " INI=pspgame.ini USERINI=pspuser.ini" : " INI=pspgamenw.ini USERINI=pspuser.ini";
}

void GetBootMapShortName(const TCHAR* MapName, TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return;
	Out[0] = 0;
	const TCHAR* Map = MapName ? MapName : "";
	if (FindKeyNoCase(Map, "Menumap0"))
		Map = IsOfflineBuild() ? "MENUMAP0" : "ON_MEMU";
	StrCatBounded(Out, Map, OutSize);
}

void MakeBootFileNames(FBootFileNames& Names)
{
	GetBootMapShortName(StartMapName, Names.ShortName, sizeof(Names.ShortName));
	Names.LoadStream[0] = 0;
	StrCatBounded(Names.LoadStream, Names.ShortName, sizeof(Names.LoadStream));
	if (NoSoundSwitch)
		StrCatBounded(Names.LoadStream, "_NOSND", sizeof(Names.LoadStream));
	StrCatBounded(Names.LoadStream, ".LIN", sizeof(Names.LoadStream));
	MakeMemoryImageName(Names.LoadStream, Names.Image, sizeof(Names.Image));
	Names.Cache[0] = 0;
	StrCatBounded(Names.Cache, Names.ShortName, sizeof(Names.Cache));
	StrCatBounded(Names.Cache, ".DSL", sizeof(Names.Cache));
}

// A recording cache's recording ends and its lists are relocated, so
// that what the boot recorded (the map's static geometry) draws; what its
// buffers hold beyond the recording goes back to the engine heap (a
// recording boot's buffers are sized for any map, about ten megabytes,
// where a boot that loads the map's cache file takes only what it holds).
void EndDisplayListCacheRecording()
{
	FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	if (Cache && Cache == DisplayListCache && Cache->AcceptsRecording())
	{
		Cache->EndRecording();
		RenderDeviceLink->SyncGraphics();
		Cache->RelocateAll();
		Cache->GiveBackUnusedBuffers();
	}
}

// The end of start-up for the display-list cache: a recording cache is
// relocated (and saved with "sle"); with "ll" the map's cache is loaded
// from its ".DSX" file, and a file that is missing or refused leaves
// the boot without a cache.
void FinishDisplayListCacheStartup()
{
	FBootFileNames Names;
	MakeBootFileNames(Names);
	SetDisplayListCacheFileManager(&LaunchFileManager);
	SetDisplayListCacheFileName(Names.Cache);
	FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	// A joined client's recording ended with its start-up.
	if (Cache && Cache == DisplayListCache && !LinearLoadReplay && (Cache->AcceptsRecording() || JoinedSwitch))
	{
		EndDisplayListCacheRecording();
		if (LinearLoadRecord)
		{
			Cache->Save(VOLATILE_SIZE);
			LinearLoadRecord = 0;
		}
		return;
	}
	if (!LinearLoadReplay || DisplayListCache)
		return;
	AcquireVolatileMemory(0);
	PlatformPowerLock();
	// The frame lists again (once the graphics engine's frames exist).
	if (GEEdramBase())
		AllocGEDisplayLists();
	FPSPSystemState* State = FPSPSystemState::Get();
	State->Enable(&LaunchFileManager);
	if (LoadDisplayListCache())
	{
		State->SetReady();
	}
	else
	{
		TCHAR DsxName[256];
		MakeCompressedCacheName(Names.Cache, DsxName, sizeof(DsxName));
		if (LaunchFileManager.FileSize(DsxName) >= 0)
		{
			printf("Display-list cache %s refused: going on without it.\n", DsxName);
			fflush(stdout);
		}
	}
	PlatformPowerUnlock();
	LinearLoadReplay = 0;
	SyncCachedDisplayLists();
}

void WriteImageMarkerFile()
{
	const TCHAR* Name = ListenSwitch ? "SERVER_LIN.LOG" : JoinedSwitch ? "CLIENT_LIN.LOG"
																	   : "MENU_LIN.LOG";
	// Beside the image, by the same path rule.
	TCHAR Path[DATA_PATH_SIZE];
	if (!MakeBootFilePath(Name, Path, DATA_PATH_SIZE))
		return;
	INT Error = WriteBootFile(Path, "F", 1);
	if (Error != FILE_OK)
		printf("Image marker %s not written: %s\n", Path, DescribeFileError(Error));
}

void InitEngine(INT, const TCHAR* const*)
{
	AppendIniSwitches();
	GlobalFileManager = &LaunchFileManager;
	PlatformFileManager = &LaunchFileManager;
	PollSystemCallbacks();

	// "mdm" runs the full start-up and saves it; "mdu" alone restores it.
	const UBOOL WantImage = UseImageSwitch && !MakeImageSwitch;
	if (UseImageSwitch)
		PlatformCtrlSetSamplingMode(1);
	if (WantImage)
	{
		StartTime = PlatformSystemTime64();
		ResetSecondsClock();
	}
	AcquireVolatileMemory(0);
	// The graphics engine's default state; the screen is cleared on the
	// way when a first movie is to play.
	SetupGEDefaultState(MovieMode == 1 || MovieMode == 3);
	// The device link needs only the frames: installed here, it serves both
	// a full start and a memory image restore, which skips the device's Init.
	SetRenderDeviceLink(&PSPDeviceLink);
	PollSystemCallbacks();
	// Online, a network map joins or makes its ad hoc group (or the boot
	// falls back to the menu map).
	if (!IsOfflineBuild())
		RunAdhocBootStep();

	// The ini cache comes first, so that the mission list can be read
	// before the core starts; the core keeps it.
	PollSystemCallbacks();
	if (!GlobalConfigCache)
		GlobalConfigCache = CreateConfigCacheIni();
	ShowMapLoadingImage(StartMapName, 0);

	FBootFileNames Names;
	MakeBootFileNames(Names);
	// "sle" and "ll" load through the linear-load manager while the map's
	// load stream is open (a recording needs a device that takes files);
	// a boot whose stream does not open, and a memory-image boot, reads
	// the game's files through the launcher's manager.
	FFileManager* CoreFiles = &LaunchFileManager;
	if (!UseImageSwitch && !MakeImageSwitch && (LinearLoadReplay || LinearLoadRecord))
	{
		static LinearLoadFileManager LinearManager(&LaunchFileManager, "LinearLoad");
		LinearManager.SetStreamName(Names.LoadStream);
		SetLinearLoadMismatchHandler(&BootStreamMismatch);
		if (LinearManager.OpenStreams(&LaunchFileManager))
			CoreFiles = &LinearManager;
		else
			CloseLinearLoadStreams();
	}
	// A replay without the map's load stream reads the game's files
	// themselves, exactly as a boot without "ll" does: the loaders read the
	// files' own form, nothing waits for a replayed cache.
	if (LinearLoadReplay && !ReplayStream)
	{
		if (LaunchFileManager.FileSize(Names.LoadStream) < 0)
		{
			printf("No load stream %s: the boot reads the game's files instead.\n", Names.LoadStream);
			fflush(stdout);
		}
		LinearLoadReplay = 0;
		LinearLoadReplayGiven = 0;
	}

	// How long the engine's own start took (the full start's two halves, or
	// the image's restore), reported with QOR_BOOT_TIME_REPORT.
	QWORD StartMicros = 0;
	auto Timed = [&StartMicros](auto Step) {
		const QWORD Began = PlatformSystemTime64();
		Step();
		StartMicros += PlatformSystemTime64() - Began;
	};
	if (!WantImage)
		Timed([CoreFiles] { StartFromScratch(CoreFiles); });
	if (LinearLoadReplay)
		FPSPSystemState::Get()->ClearScreen();
	// The loading bar runs until the engine has started (or the image is in).
	StartProgressThread();
	if (!WantImage)
		Timed([&Names] { StartGameEngine(Names); });
	// The linear part of the load is over: later reads go to the files.
	if (CoreFiles != &LaunchFileManager)
		CloseLinearLoadStreams();

	UBOOL Restored = 0;
	if (WantImage)
	{
		PollSystemCallbacks();
		TCHAR Why[128];
		ImageLoading.store(1);
		INT Result = IMAGE_LOAD_Missing;
		Timed([&] { Result = LoadMemoryImage(Names.Image, Why, sizeof(Why)); });
		PollSystemCallbacks();
		ImageLoading.store(0);
		Restored = Result == IMAGE_LOAD_Restored;
		if (Result == IMAGE_LOAD_Refused)
			printf("Memory image %s refused: %s. Starting from scratch.\n", Names.Image, Why);
		else if (Result == IMAGE_LOAD_Missing)
			printf("No memory image %s: starting from scratch.\n", Names.Image);
		fflush(stdout);
		if (!Restored)
		{
			StartMicros = 0;
			Timed([&Names] {
				StartFromScratch(&LaunchFileManager);
				StartGameEngine(Names);
			});
		}
	}

	if (MakeImageSwitch)
	{
		// Nothing the image holds may keep a file open.
		CloseLinearLoadStreams();
		if (SaveMemoryImage(Names.Image) && !IsOfflineBuild())
			WriteImageMarkerFile();
	}

	if (Restored)
	{
		// The engine pointer of the image is the link again, and so is
		// its client.
		if (GameEngineObject)
			SetGameEngineLink(GameEngineObject);
		ReinstallClientLink();
		InstallEngineLinks();
		// Networking's link lies outside the image too: the online build's
		// class registration, which made it, does not run again.
		if (!IsOfflineBuild())
			SetNetDriverLink(GetNetworkLink());
		SyncCachedDisplayLists();
		AfterMemoryImage();
	}
	StartMapAudio();
	MenuManagerLink->ApplyOptions();

	PollSystemCallbacks();
	AcquireVolatileMemory(0);
	if (!JoinedSwitch)
		ResetVolatileTop();
	FPSPSystemState::Get()->Enable(&LaunchFileManager);
	// A client joining over the network does the rest from its main loop,
	// once it is connected; the recording of its boot ends here, as every
	// boot's does.
	if (!JoinedSwitch)
		FinishDisplayListCacheStartup();
	else if (!LinearLoadReplay)
		EndDisplayListCacheRecording();

	GlobalLog->Log("Starting Engine");
	GetSystemLanguage();
	// The localisation files are read through the plain file manager.
	FFileManager* Files = GlobalFileManager;
	GlobalFileManager = &LaunchFileManager;
	PreloadLocalisationFiles();
	GlobalFileManager = Files;
	if (Restored)
	{
		MenuManagerLink->RestoreOptionsRecord(OptionsRecordCopy, OPTIONS_RECORD_SIZE);
		ResetSecondsClock();
	}
	StopProgressThread();

	if (PlatformGetSetting("QOR_BOOT_TIME_REPORT"))
	{
		printf("Engine started in %llu us (%s)\n", (unsigned long long)StartMicros,
			Restored ? "memory image" : "full start");
		fflush(stdout);
	}
	if (PlatformGetSetting("QOR_STATE_REPORT"))
	{
		TCHAR Line[1536];
		DescribeStateLine(Line, sizeof(Line));
		printf("%s\n", Line);
		fflush(stdout);
	}
	if (PlatformGetSetting("QOR_TERRAIN_REPORT"))
		PrintTerrainReport();
}
