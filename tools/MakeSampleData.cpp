// Makes the sample data folder: a small disc on which both executables
// boot without the game's own data.
//
//   qor_make_sample FOLDER
//
// writes FOLDER/PSP_GAME/USRDIR/SYSTEM with what the boot reads, named in
// upper case as the engine writes and the disc holds its files:
// - the system ini files of both modules ("pspgame.ini" offline,
//   "pspgamenw.ini" online), the user ini "pspuser.ini" (the controls: the
//   input object's bindings of the direction pad, the stick, Cross and
//   Circle), the new-profile template "DefUser.ini" (the player's name
//   and the same controls) and the mission list "MissionLin.ini", through
//   the engine's own ini cache and file manager;
// - the loading images "RAWFILES/<name>.RAW" (512 x 272, 16-bit 5650) of
//   the menu map, of the first start in each language and of the one story
//   mission "M01_BEACH";
// - the title images "FM_M01.TI1" to ".TI3" (512 x 512, 32-bit) of the
//   mission's first movie and the movie "FM_M01.BIK" (the line
//   "M01_BEACH.jexmap -FM_M01.BIK" shows them, then plays it);
// - the logo movie "LOGO.BIK" that a start without arguments plays, with
//   a tone in the sound track of each language;
// - the script packages "CORE.U" and "ENGINE.U" (where the ini's
//   "../System/*.u" looks): the script parts of every native engine class
//   and the script the boot calls (the interaction master adding the GUI
//   controller and the console, the game's start and login), and beside
//   them "SAMPLESOLDIER.U", the skeletal mesh and animation set that the
//   engine's pawn class wears (its defaults and begin play name them), and
//   the game's script packages (devkit/game/GameScriptPackages.h:
//   "JEXBASE.U", the soldier base and the pawn list), and the HUD's
//   texture packages "WXTEXTURE.U" and "T_INTERFACE_MB.U"
//   (devkit/game/SampleHudTextures.h), the weapons' first-person texture
//   packages "T_VIEW_MODEL_US.U" and "T_VIEW_MODEL_DE.U"
//   (devkit/game/SampleViewModelTextures.h), and the menus: the documents
//   "ORVEL/QOR_Menu.mgb" and "ORVEL/QOR_INGAME.mgb", their font
//   "ORVEL/Menu.mft" and their pictures "QOR_MENU_MGM.U" and
//   "QOR_INGAME_MGM.U" (devkit/menu/SampleMenus.h);
// - in "MAPS" beside SYSTEM, where the ini's "../Maps/*.jexmap" looks: the
//   entry map "ENTRY.JEXMAP" (a room), the menu map "MENUMAP0.JEXMAP" (a
//   room with a player start and two lights), the same room as
//   "MENUMAP01.JEXMAP" (where an online boot whose network failed goes),
//   and the mission map
//   "M01_BEACH.JEXMAP": two rooms joined by a doorway with a player start
//   and path nodes, its route graph built by devkit's path builder, lights,
//   falling crates and a door;
// - in "SOUNDS" the sound project "QORAUDIO.SP4" with its event table and
//   the banks the audio subsystem asks for on these maps (the map banks
//   "MENUMAP0_NL" and "MUSIC", and "MENUMAP0_L" in each language folder
//   "INT", "FRA" and "ESP": devkit/sound/SampleSound.h).
// The system ini files name the classes the boot makes: the game engine,
// the platform client, the render and audio devices, the canvas, input,
// console, GUI controller, load/save manager and the default games, the
// URL defaults (the menu map as the map a start without one loads) and the
// class of the players' input objects.
// Answers 0, or 1 after a message when something cannot be written.

#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Crc.h"
#include "core/files/DevicePaths.h"
#include "core/files/FileManager.h"
#include "core/base/HeapAllocator.h"
#include "core/files/PSPFileManager.h"
#include "launch/DebugOverlay.h"
#include "platform/FileDevices.h"
#include "platform/MemoryMap.h"
#include "core/object/CoreClasses.h"
#include "core/script/Script.h"
#include "devkit/game/ButtonTextScript.h"
#include "devkit/game/SampleHudTextures.h"
#include "devkit/game/SampleViewModelTextures.h"
#include "devkit/menu/SampleMenus.h"
#include "devkit/files/MemoryFileManager.h"
#include "devkit/game/GameScriptPackages.h"
#include "devkit/game/WargameHUDScript.h"
#include "devkit/game/SampleHudTexts.h"
#include "devkit/game/SampleCrossing.h"
#include "devkit/game/SampleMissionList.h"
#include "devkit/level/BootMaps.h"
#include "devkit/level/MissionMap.h"
#include "devkit/level/SkirmishMap.h"
#include "devkit/level/SampleSoldier.h"
#include "devkit/movie/MovieWriter.h"
#include "devkit/sound/SampleSound.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	const char GameFolder[] = "/PSP_GAME/USRDIR/SYSTEM";

	constexpr int RawWidth = 512, RawHeight = 272;
	constexpr int TitleSize = 512;
	constexpr int ScreenWidth = 480, ScreenHeight = 272;

	struct FColour
	{
		int R, G, B;
	};

	// A picture being drawn, RGB, later stored in the file's pixel format.
	struct FPicture
	{
		int Width, Height;
		std::vector<FColour> Pixels;

		FPicture(int W, int H, FColour Fill) : Width(W),
											   Height(H),
											   Pixels((size_t)W * H, Fill) {}

		void Put(int X, int Y, FColour C)
		{
			if (X >= 0 && Y >= 0 && X < Width && Y < Height)
				Pixels[(size_t)Y * Width + X] = C;
		}

		// A vertical blend from Top to Bottom over the screen's rows.
		void Gradient(FColour Top, FColour Bottom)
		{
			for (int y = 0; y < ScreenHeight && y < Height; y++)
			{
				FColour C{Top.R + (Bottom.R - Top.R) * y / (ScreenHeight - 1), Top.G + (Bottom.G - Top.G) * y / (ScreenHeight - 1),
					Top.B + (Bottom.B - Top.B) * y / (ScreenHeight - 1)};
				for (int x = 0; x < ScreenWidth && x < Width; x++)
					Put(x, y, C);
			}
		}

		void Box(int X0, int Y0, int X1, int Y1, FColour C)
		{
			for (int y = Y0; y < Y1; y++)
				for (int x = X0; x < X1; x++)
					Put(x, y, C);
		}

		// Text in the debug overlay's 8 x 8 font, each dot Scale pixels
		// wide, centred on the screen's column CentreX.
		void Text(const char* Text, int CentreX, int Y, int Scale, FColour C)
		{
			int X = CentreX - (int)strlen(Text) * 8 * Scale / 2;
			for (const char* P = Text; *P; P++, X += 8 * Scale)
			{
				int Glyph = (unsigned char)*P - 32;
				if (Glyph < 0 || Glyph >= DEBUG_FONT_GLYPHS)
					continue;
				for (int Row = 0; Row < 8; Row++)
				{
					DWORD Bits = (DebugFont[Glyph][Row >> 2] >> ((Row & 3) * 8)) & 0xFF;
					for (int Col = 0; Col < 8; Col++)
						if (Bits & (1u << Col))
							Box(X + Col * Scale, Y + Row * Scale, X + (Col + 1) * Scale, Y + (Row + 1) * Scale, C);
				}
			}
		}
	};

	bool WriteHostFile(const std::string& Path, const std::vector<unsigned char>& Bytes)
	{
		FILE* F = fopen(Path.c_str(), "wb");
		if (!F)
			return false;
		bool Ok = fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
		return fclose(F) == 0 && Ok;
	}

	// A loading image: 16-bit pixels, red in the low five bits, then six of
	// green and five of blue.
	bool WriteRawImage(const std::string& Folder, const char* Name, const char* Caption, FColour Tint)
	{
		FPicture P(RawWidth, RawHeight, {0, 0, 0});
		P.Gradient({Tint.R / 3, Tint.G / 3, Tint.B / 3}, {0, 0, 0});
		P.Box(40, 96, 440, 100, Tint);
		P.Box(40, 168, 440, 172, Tint);
		P.Text(Caption, ScreenWidth / 2, 116, 4, {240, 232, 208});
		P.Text("QOR SAMPLE DATA", ScreenWidth / 2, 220, 1, {160, 160, 160});
		std::vector<unsigned char> Bytes;
		Bytes.reserve((size_t)RawWidth * RawHeight * 2);
		for (const FColour& C : P.Pixels)
		{
			unsigned V = (unsigned)(C.R >> 3) | ((unsigned)(C.G >> 2) << 5) | ((unsigned)(C.B >> 3) << 11);
			Bytes.push_back((unsigned char)V);
			Bytes.push_back((unsigned char)(V >> 8));
		}
		return WriteHostFile(Folder + "/RAWFILES/" + Name + ".RAW", Bytes);
	}

	// A title image: 512 x 512 texels of 32 bits (red, green, blue, alpha);
	// the screen shows the top-left 480 x 272. The texels beyond are a
	// colour the screen must never show.
	bool WriteTitleImage(const std::string& Folder, const char* Name, const char* Chapter)
	{
		FPicture P(TitleSize, TitleSize, {255, 0, 255});
		P.Gradient({96, 72, 40}, {24, 16, 8});
		P.Text(Chapter, ScreenWidth / 2, 80, 5, {248, 224, 176});
		P.Text("THE BEACH", ScreenWidth / 2, 160, 3, {216, 192, 152});
		std::vector<unsigned char> Bytes;
		Bytes.reserve((size_t)TitleSize * TitleSize * 4);
		for (const FColour& C : P.Pixels)
		{
			Bytes.push_back((unsigned char)C.R);
			Bytes.push_back((unsigned char)C.G);
			Bytes.push_back((unsigned char)C.B);
			Bytes.push_back(255);
		}
		return WriteHostFile(Folder + "/" + Name, Bytes);
	}

	void AddIniValue(FConfigCacheIni& Cache, const TCHAR* File, const TCHAR* Section, const TCHAR* Key, const TCHAR* Value)
	{
		FIniFile* Ini = Cache.FindFile(File, 1);
		if (!Ini)
			return;
		FIniSection* Sec = Ini->Sections.Find(Section);
		if (!Sec)
			Sec = Ini->Sections.Add(FString(Section), FIniSection());
		Sec->Add(FString(Key), FString(Value));
		Ini->Dirty = 1;
	}

	// The ini files, written by the engine's ini cache through its file
	// manager with the folder as the development host's.
	bool WriteIniFiles(const std::string& Folder)
	{
		PlatformSetDeviceFolder(FILE_DEVICE_HOST0, Folder.c_str());
		SetDataRoot(DATA_ROOT_Host);
		static PSPFileManager Files;
		GlobalFileManager = PlatformFileManager = &Files;
		FConfigCacheIni* Cache = (FConfigCacheIni*)CreateConfigCacheIni();
		if (!Cache)
			return false;
		AllowAnyConfigFile = 1;
		for (const TCHAR* System : {"pspgame.ini", "pspgamenw.ini"})
		{
			AddIniValue(*Cache, System, "Engine.Engine", "Language", "int");
			AddIniValue(*Cache, System, "Core.System", "PurgeCacheDays", "30");
			AddIniValue(*Cache, System, "Core.System", "SavePath", "../Save");
			AddIniValue(*Cache, System, "Core.System", "CachePath", "../Cache");
			AddIniValue(*Cache, System, "Core.System", "CacheExt", ".uxx");
			AddIniValue(*Cache, System, "Core.System", "Paths", "../Maps/*.jexmap");
			AddIniValue(*Cache, System, "Core.System", "Paths", "../System/*.u");
			// On a development host the device's folder is the game's SYSTEM
			// folder, with the maps in a folder inside it: no name leaves a
			// device's folder, so there the packages are found through these.
			AddIniValue(*Cache, System, "Core.System", "Paths", "Maps/*.jexmap");
			AddIniValue(*Cache, System, "Core.System", "Paths", "*.u");
			// The classes the boot makes. PSPDrv, PSPRender and TumsaAudio
			// hold only native classes: they are found in memory and need no
			// package file.
			const TCHAR* Classes[][2] = {{"GameEngine", "Engine.GameEngine"}, {"ViewportManager", "PSPDrv.PSPClient"},
				{"RenderDevice", "PSPRender.PSPRenderDevice"}, {"AudioDevice", "TumsaAudio.TumsaAudioSubsystem"}, {"Canvas", "Engine.Canvas"},
				{"Input", "Engine.Input"}, {"Console", "Engine.Console"}, {"GUIController", "Engine.BaseGUIController"},
				{"LoadSaveManager", "Engine.LoadSaveManager"}, {"DefaultGame", "Engine.GameInfo"}, {"DefaultServerGame", "Engine.GameInfo"},
				{"NetworkDevice", "IpDrv.TcpNetDriver"}};
			for (const auto& C : Classes)
				AddIniValue(*Cache, System, "Engine.Engine", C[0], C[1]);
			const TCHAR* Url[][2] = {{"Protocol", "unreal"}, {"Name", "Player"}, {"Map", "Menumap0.jexmap"}, {"LocalMap", "Menumap0.jexmap"},
				{"MapExt", "jexmap"}, {"SaveExt", "usa"}, {"Port", "7777"}};
			for (const auto& U : Url)
				AddIniValue(*Cache, System, "URL", U[0], U[1]);
			// The network driver's settings: timeouts and keep-alive in
			// seconds, rates in bytes a second, tick rates a second.
			const TCHAR* Driver[][2] = {{"ConnectionTimeout", "15.0"}, {"InitialConnectTimeout", "30.0"}, {"KeepAliveTime", "0.2"},
				{"RelevantTimeout", "5.0"}, {"SpawnPrioritySeconds", "1.0"}, {"ServerTravelPause", "4.0"}, {"MaxClientRate", "15000"},
				{"MaxInternetClientRate", "10000"}, {"NetServerMaxTickRate", "30"}, {"LanServerMaxTickRate", "30"}, {"AllowDownloads", "True"},
				{"MaxConnPerIPPerMinute", "5"}, {"MaxPendingConnections", "8"}};
			for (const auto& D : Driver)
				AddIniValue(*Cache, System, "IpDrv.TcpNetDriver", D[0], D[1]);
			// Demos: the driver that records and plays them, its tick rate
			// and timeouts (a file never times out), and the spectator a
			// recording server or single-player game spawns.
			AddIniValue(*Cache, System, "Engine.Engine", "DemoRecordingDevice", "Engine.DemoRecDriver");
			const TCHAR* Demo[][2] = {{"DemoSpectatorClass", "Engine.DemoRecSpectator"}, {"NetServerMaxTickRate", "30"},
				{"ConnectionTimeout", "1000000.0"}, {"InitialConnectTimeout", "1000000.0"}, {"RelevantTimeout", "5.0"},
				{"SpawnPrioritySeconds", "1.0"}, {"MaxClientRate", "1000000"}};
			for (const auto& D : Demo)
				AddIniValue(*Cache, System, "Engine.DemoRecDriver", D[0], D[1]);
			// Sound: the engine makes the ini's audio device.
			AddIniValue(*Cache, System, "Engine.GameEngine", "SoundAllowed", "True");
			// The class of each player's input object.
			AddIniValue(*Cache, System, "Engine.PlayerController", "InputClass", "Engine.PlayerInput");
			// The client's display settings: screen flashes (the fades of a
			// matinee scene among them) are drawn.
			AddIniValue(*Cache, System, "PSPDrv.PSPClient", "ScreenFlashes", "True");
		}
		// The player's controls (key group 1): the direction pad walks and
		// turns while it is held, and so does the stick (the pad's Down
		// crouches instead); Cross jumps, Down crouches while it is held,
		// Circle takes the use action (takes or leaves a usable gun within
		// reach), R fires while it is held ("Fire", the
		// first fire mode's wish, set on the press and cleared on the
		// release), L zooms in and out again, Select changes weapons, Triangle
		// throws a hand grenade (the third fire mode's wish), Square commands
		// the squad ("CommandPressd"), START opens the pause menu. Each
		// button also keeps its byte of the controller's twelve ButtonHeld
		// (ButtonDown on the press, ButtonUp on the release;
		// devkit/game/SampleControllerButtons.h gives the order).
		const TCHAR* Bindings[][3] = {{"Joy1Up", "OnHold Axis ForwardAxisInput Speed=400", "4"},
			{"Joy1Down", "Button bCrouchInput | OnRelease Button bCrouchInput", "6"}, {"Joy1Left", "OnHold Axis TurnAxisInput Speed=-512", "7"},
			{"Joy1Right", "OnHold Axis TurnAxisInput Speed=512", "5"}, {"Joy1Cross", "Jump", "2"},
			{"Joy1Circle", "WarGameUseKey | OnRelease WarGameUseKeyRelease", "1"}, {"Joy1R", "Fire | OnRelease Fire", "9"}, {"Joy1L", "Zoom", "8"},
			{"Joy1Select", "ToggleWeapon", "10"}, {"Joy1Start", "ShowMenu", "11"}, {"Joy1Triangle", "ThrowGrenade | OnRelease ThrowGrenade", "0"},
			{"Joy1Square", "CommandPressd", "3"}};
		std::vector<std::pair<std::string, std::string>> Controls;
		for (const auto& B : Bindings)
			Controls.emplace_back(B[0], std::string(B[1]) + " | ButtonDown " + B[2] + " | OnRelease ButtonUp " + B[2]);
		const TCHAR* Others[][2] = {{"Joy1X", "Axis TurnAxisInput SpeedBase=512 DeadZone=0.2"}, {"Joy1Y", "Axis ForwardAxisInput SpeedBase=400 DeadZone=0.2"},
			{"Aliases[0]", "(Command=\"Button bWantsFireMode0\",Alias=Fire)"}, {"Aliases[1]", "(Command=\"Button bWantsFireMode2\",Alias=ThrowGrenade)"}};
		for (const auto& O : Others)
			Controls.emplace_back(O[0], O[1]);
		for (const auto& C : Controls)
			AddIniValue(*Cache, "pspuser.ini", "Engine.Input", C.first.c_str(), C.second.c_str());
		// The template of a new profile: the player's name, which the new
		// profile replaces with its own, and the same controls.
		AddIniValue(*Cache, "DefUser.ini", "DefaultPlayer", "Name", "Player");
		for (const auto& C : Controls)
			AddIniValue(*Cache, "DefUser.ini", "Engine.Input", C.first.c_str(), C.second.c_str());
		// The engine's error texts that a network login shows (English:
		// the language's localisation file of the package "Engine").
		const TCHAR* Errors[][2] = {{"ConnectionFailed", "Connection failed"}, {"ServerOutdated", "The host runs an older version of the game"},
			{"WLANError", "The wireless link was lost"}, {"PendingTimeOut", "The host did not answer in time"},
			{"DownloadFailed", "Could not receive %s: %s"}, {"InvalidUrl", "%s is no address the game opens"}};
		for (const auto& E : Errors)
			AddIniValue(*Cache, "Engine.int", "Errors", E[0], E[1]);
		// The texts of a package download: its failures, and the progress
		// lines while it runs and when it ends.
		const TCHAR* DownloadErrors[][2] = {{"ChAllocate", "No channel is free for the download"},
			{"NetOpen", "The downloaded file could not be opened"}, {"NetWrite", "Could not write to %s"},
			{"NetRefused", "The host did not send %s"}, {"NetSize", "The downloaded file is not the one the host named"},
			{"NetMove", "The downloaded file could not be kept in the cache"}};
		for (const auto& E : DownloadErrors)
			AddIniValue(*Cache, "Engine.int", "Errors", E[0], E[1]);
		const TCHAR* DownloadProgress[][2] = {{"ReceiveFile", "Receiving %s"}, {"ReceiveOptionalFile", "Receiving %s (Cancel skips it)"},
			{"ReceiveSize", "Size %iK, %3.1f%% done"}, {"Success", "Success"}};
		for (const auto& P : DownloadProgress)
			AddIniValue(*Cache, "Engine.int", "Progress", P[0], P[1]);
		WriteSampleMissionList(*Cache);
		WriteSampleMenuTexts(*Cache);
		WriteSampleMemoryStickTexts(*Cache);
		WriteSampleStoryMenuTexts(*Cache);
		WriteSampleProfileMenuTexts(*Cache);
		WriteSampleSkirmishMenuTexts(*Cache);
		WriteSampleOptionsMenuTexts(*Cache);
		WriteSampleInGameMenuTexts(*Cache);
		WriteWargameHUDTexts(*Cache);
		WriteSampleItemNames(*Cache);
		WriteSampleMapTexts(*Cache);
		Cache->Flush(0);
		AllowAnyConfigFile = 0;
		delete Cache;
		if (!WriteTrainingButtonsFile(Folder))
			return false;
		for (const char* Name : {"PSPGAME.INI", "PSPGAMENW.INI", "PSPUSER.INI", "DEFUSER.INI", "MISSIONLIN.INI", "ENGINE.INT", "NEWLOCALIZE.INT", "MEMORYSTICK.INT", "JEXHUD.INT", "JEXINVENTORY.INT", "M01_BEACH.INT", "TRAININGBUTTONS.INT"})
			if (!std::filesystem::exists(Folder + "/" + Name))
				return false;
		return true;
	}
}

namespace
{
	bool WriteBytes(const std::string& Path, const std::string& Bytes)
	{
		std::ofstream Out(Path, std::ios::binary);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
		return !Bytes.empty() && Out.good();
	}

	std::string UpperCase(std::string Name)
	{
		for (char& C : Name)
			C = (char)toupper((unsigned char)C);
		return Name;
	}

	// The script packages and the maps, saved by the engine's package saver
	// into memory and written to SYSTEM and to MAPS beside it. The maps'
	// classes carry the script parts the packages hold.
	bool WritePackagesAndMaps(const std::string& SystemFolder)
	{
		const std::string Maps = SystemFolder + "/../MAPS";
		std::error_code Error;
		std::filesystem::create_directories(Maps, Error);
		if (Error)
			return false;
		FName::StaticInit();
		ClearNativeRegistry();
		AddNativeLookup(&FindObjectNative);
		AddNativeLookup(&FindCommandletNative);
		RegisterCoreNatives();
		UObject::InitObjectSystem();
		FMemoryFileManager Files;
		FFileManager* SavedFiles = GlobalFileManager;
		GlobalFileManager = &Files;
		RegisterEngineClasses();
		// The game's classes next, so that the engine's defaults and the
		// soldier's dress reach them too.
		RegisterGameScriptClasses();
		// The soldier first: the pawn class's defaults and script name its
		// mesh and animation set, so the script package imports them from
		// the soldier's package (which the boot finds beside it).
		USkeletalMesh* Soldier = BuildSampleSoldier();
		bool Ok = Soldier && AddEngineScriptParts() && AddCoreScript() && AddBootScript() && DressSamplePawns(Soldier) && AddGameScriptParts();
		Ok = Ok && SaveCoreObjectPackage("Core.u") && SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine.u") &&
			SaveSampleSoldierPackage(SampleSoldierFile) && SaveGameScriptPackages() && SaveSampleHudTextures() && SaveSampleViewModelTextures() &&
			WriteSampleMenus(SystemFolder);
		Ok = Ok && WriteEntryMap(EntryMapFile) && WriteMenuMap(MenuMapFile) && WriteSampleMissionMap(SampleMissionFile);
		// Last, so that the other maps' objects keep their names.
		Ok = Ok && WriteNetworkMenuMap(NetworkMenuMapFile);
		// The offline build's tank map, after the others (their objects'
		// names stay as they were).
		Ok = Ok && WriteSampleCrossingMap(SampleCrossingFile);
		// The skirmish map last of all, for the same reason.
		Ok = Ok && WriteSampleSkirmishMap(SampleSkirmishFile);
		GlobalFileManager = SavedFiles;
		if (!Ok)
			return false;
		for (const char* Name : {"Core.u", "Engine.u", SampleSoldierFile})
			Ok = Ok && WriteBytes(SystemFolder + "/" + UpperCase(Name), Files.GetFile(Name));
		for (const FGameScriptPackage& Game : GameScriptPackages)
			Ok = Ok && WriteBytes(SystemFolder + "/" + UpperCase(Game.File), Files.GetFile(Game.File));
		for (const TCHAR* Textures : SampleHudTextureFiles)
			Ok = Ok && WriteBytes(SystemFolder + "/" + UpperCase(Textures), Files.GetFile(Textures));
		for (const TCHAR* Textures : SampleViewModelTextureFiles)
			Ok = Ok && WriteBytes(SystemFolder + "/" + UpperCase(Textures), Files.GetFile(Textures));
		for (const char* Name : {EntryMapFile, MenuMapFile, NetworkMenuMapFile, SampleMissionFile, SampleCrossingFile, SampleSkirmishFile})
			Ok = Ok && WriteBytes(Maps + "/" + UpperCase(Name), Files.GetFile(Name));
		return Ok;
	}
}

int main(int argc, char** argv)
{
	setlocale(LC_ALL, "C");
	if (argc != 2 || !argv[1][0])
	{
		fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "qor_make_sample");
		return 1;
	}
	const std::string Folder = std::string(argv[1]) + GameFolder;
	std::error_code Error;
	std::filesystem::create_directories(Folder + "/RAWFILES", Error);
	if (Error)
	{
		fprintf(stderr, "Cannot make %s: %s\n", Folder.c_str(), Error.message().c_str());
		return 1;
	}

	PlatformMapMemory();
	EngineHeapSize = 16 * 1024 * 1024;
	InitEngineHeap();
	InitCrcTables();

	bool Ok = WriteIniFiles(Folder);
	const struct
	{
		const char* Name;
		const char* Caption;
		FColour Tint;
	} Images[] = {
		{"MENUMAP0", "MENU", {64, 96, 160}},
		{"MENUINT0", "LOADING", {64, 128, 96}},
		{"MENUFRA0", "CHARGEMENT", {64, 128, 96}},
		{"MENUESP0", "CARGANDO", {64, 128, 96}},
		{"M01_BEACH", "THE BEACH", {176, 144, 80}},
	};
	for (const auto& I : Images)
		Ok = Ok && WriteRawImage(Folder, I.Name, I.Caption, I.Tint);
	Ok = Ok && WriteTitleImage(Folder, "FM_M01.TI1", "CHAPTER 1") && WriteTitleImage(Folder, "FM_M01.TI2", "CHAPITRE 1") && WriteTitleImage(Folder, "FM_M01.TI3", "CAPITULO 1");

	// The logo: two seconds of grey brightening frame by frame, with a tone
	// in the sound track of each language (the track is the language's
	// number: 0, English 1, French 2, Spanish 3).
	FTestMovieSpec Logo;
	Logo.Width = ScreenWidth;
	Logo.Height = ScreenHeight;
	Logo.Frames = 24;
	Logo.Rate = 12;
	Logo.AudioTones = {330, 440, 550, 660};
	Ok = Ok && WriteTestMovie(Folder + "/LOGO.BIK", Logo);
	// The credits the main menu's Square plays: a second of grey with a
	// tone of their own.
	FTestMovieSpec Credits = Logo;
	Credits.Frames = 12;
	Credits.AudioTones = {880, 880, 880, 880};
	Ok = Ok && WriteTestMovie(Folder + "/CREDITS.BIK", Credits);
	// The first story mission's movie, which its boot plays after the title
	// image: two seconds of sand-tinted grey with a lower tone.
	FTestMovieSpec Beach = Logo;
	Beach.Cb = 112;
	Beach.Cr = 144;
	Beach.AudioTones = {220, 220, 220, 220};
	Ok = Ok && WriteTestMovie(Folder + "/FM_M01.BIK", Beach);
	Ok = Ok && WritePackagesAndMaps(Folder);
	Ok = Ok && WriteSampleSound(Folder);
	if (!Ok)
	{
		fprintf(stderr, "Cannot write the sample data into %s\n", Folder.c_str());
		return 1;
	}
	return 0;
}
