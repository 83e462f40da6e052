#include "tests/launch/LaunchFixture.h"
#include "launch/ScreenLinks.h"

#include <string>
#include <vector>

TEST_F(FLaunchTest, SwitchesMapNameRoleAndDevice)
{
	struct
	{
		const char* Line;
		const char* Map;
		UBOOL Listen, Joined, Replay, Record, AutoExit, NoSound, MakeImage, UseImage;
		BYTE Menu;
		INT Device;
	} Cases[] = {
		{"Menumap0.jexmap -ll -mdu ", "Menumap0", 0, 0, 1, 0, 0, 0, 0, 1, 1, DATA_ROOT_Disc},
		{"00.1A.2B.3C.4D.5E\\MAP.jexmap?port=7777", "MAP", 0, 1, 0, 0, 0, 0, 0, 0, 0, DATA_ROOT_Disc},
		{"00.1A.2B.3C.4D.5E/MAP.jexmap?port=7777", "MAP", 0, 1, 0, 0, 0, 0, 0, 0, 0, DATA_ROOT_Disc},
		{"  Menumap0.jexmap", "Menumap0", 0, 0, 0, 0, 0, 0, 0, 0, 1, DATA_ROOT_Disc},
		{"M01.JEXMAP?Listen -sle /AUTOEXIT -nosound -mdm -HOST", "M01", 1, 0, 0, 1, 1, 1, 1, 0, 0, DATA_ROOT_Host},
		{"-ssk Map.jexmap?listen", "Map", 1, 0, 0, 0, 0, 0, 0, 0, 0, DATA_ROOT_Disc},
		// The first blank before the map ends the text before it.
		{"a b c.jexmap", "b c", 0, 0, 0, 0, 0, 0, 0, 0, 0, DATA_ROOT_Disc},
		// Switches are whole words that start the line or follow a blank.
		{"x/ll.jexmap?Name=-HOST -llama -slept -mdux", "x/ll", 0, 0, 0, 0, 0, 0, 0, 0, 0, DATA_ROOT_Disc},
		// The data-device words are case-sensitive.
		{"m.jexmap -host", "m", 0, 0, 0, 0, 0, 0, 0, 0, 0, DATA_ROOT_Disc},
		{"m.jexmap -MSHOST", "m", 0, 0, 0, 0, 0, 0, 0, 0, 0, DATA_ROOT_MemoryStick},
		{"m.jexmap -MSUMD -HOST", "m", 0, 0, 0, 0, 0, 0, 0, 0, 0, DATA_ROOT_Host},
	};
	for (auto& C : Cases)
	{
		MenuMapMode = 0;
		PlatformIoReset();
		PlatformSetDeviceFolder(FILE_DEVICE_MS0, MsDir.c_str());
		Setup(C.Line);
		EXPECT_STREQ(StartMapName, C.Map) << C.Line;
		EXPECT_EQ(ListenSwitch, C.Listen) << C.Line;
		EXPECT_EQ(JoinedSwitch, C.Joined) << C.Line;
		EXPECT_EQ(LinearLoadReplay, C.Replay) << C.Line;
		EXPECT_EQ(LinearLoadRecord, C.Record) << C.Line;
		EXPECT_EQ(AutoExitSwitch, C.AutoExit) << C.Line;
		EXPECT_EQ(NoSoundSwitch, C.NoSound) << C.Line;
		EXPECT_EQ(NoSoundCarried, C.NoSound) << C.Line;
		EXPECT_EQ(MakeImageSwitch, C.MakeImage) << C.Line;
		EXPECT_EQ(UseImageSwitch, C.UseImage) << C.Line;
		EXPECT_EQ(MenuMapMode, C.Menu) << C.Line;
		EXPECT_EQ(GetDataRoot(), C.Device) << C.Line;
		TCHAR Dir[64] = "";
		PlatformIoGetCurrentDir(Dir, sizeof(Dir));
		EXPECT_STREQ(Dir, C.Device == DATA_ROOT_MemoryStick ? "ms0:/PSP_GAME/SYSTEM" : "") << C.Line;
	}
}

TEST_F(FLaunchTest, SettingsThatOutliveTheLine)
{
	// Without ".jexmap" the map name stays; the menu-map flag and the
	// "given" flags are never cleared by a later line.
	Setup("Menumap0.jexmap -ll -sle");
	Setup("-autoexit");
	EXPECT_STREQ(StartMapName, "Menumap0");
	EXPECT_EQ(MenuMapMode, 1);
	EXPECT_EQ(LinearLoadReplay, 0);
	EXPECT_EQ(LinearLoadReplayGiven, 1);
	EXPECT_EQ(LinearLoadRecordGiven, 1);

	// A map name is cut to its buffer.
	std::string Long = std::string(400, 'm') + ".jexmap";
	Setup(Long.c_str());
	EXPECT_EQ(strlen(StartMapName), (size_t)START_MAP_NAME_SIZE - 1);
}

TEST_F(FLaunchTest, OfflineBuildHasNoNetworkRole)
{
	BuildConfig = BUILD_Offline;
	Setup("00.1A.2B.3C.4D.5E/MAP.jexmap?port=7777?Listen");
	EXPECT_EQ(JoinedSwitch, 0);
	EXPECT_EQ(ListenSwitch, 0);
	EXPECT_STREQ(StartMapName, "00.1A.2B.3C.4D.5E/MAP");
}

TEST_F(FLaunchTest, MoviePaths)
{
	struct
	{
		const char* Line;
		INT Mode;
		const char* First;
		const char* End;
	} Cases[] = {
		{"m.jexmap -FM_A.BIK -EM_B.BIK", 3, "disc0:/PSP_GAME/USRDIR/SYSTEM/FM_A", "disc0:/PSP_GAME/USRDIR/SYSTEM/EM_B"},
		{"m.jexmap -EM_B.BIK -FM_A.BIK", 3, "disc0:/PSP_GAME/USRDIR/SYSTEM/FM_A", "disc0:/PSP_GAME/USRDIR/SYSTEM/EM_B"},
		{"m.jexmap -HOST /fm_intro.bik", 1, "host0:fm_intro", ""},
		{"m.jexmap -MSUMD -EM_OUT.Bik", 2, "", "ms0:/PSP_GAME/SYSTEM/EM_OUT"},
		// A marker without ".BIK" in its word names no movie.
		{"m.jexmap -FM_A -x.BIK", 1, "", ""},
		// Markers inside a URL or a name are not switches.
		{"FM_Town.jexmap?x=-EM_B.BIK", 0, "", ""},
	};
	for (auto& C : Cases)
	{
		StrCopyBounded(FirstMoviePath, MOVIE_PATH_SIZE, "old");
		StrCopyBounded(EndMoviePath, MOVIE_PATH_SIZE, "old");
		PlatformIoReset();
		PlatformSetDeviceFolder(FILE_DEVICE_MS0, MsDir.c_str());
		Setup(C.Line);
		EXPECT_EQ(MovieMode, C.Mode) << C.Line;
		if (C.Mode)
		{
			EXPECT_STREQ(FirstMoviePath, C.First) << C.Line;
			EXPECT_STREQ(EndMoviePath, C.End) << C.Line;
		}
	}
	// A long movie name is cut to the path's size.
	std::string Long = "m.jexmap -FM_" + std::string(300, 'x') + ".BIK";
	Setup(Long.c_str());
	EXPECT_EQ(strlen(FirstMoviePath), (size_t)MOVIE_PATH_SIZE - 1);
}

TEST_F(FLaunchTest, CommandLineFromArguments)
{
	const TCHAR* Alone[] = {"qoron"};
	BuildCommandLine(1, Alone);
	EXPECT_STREQ(GetCommandLineText(), "Menumap0.jexmap -ll -mdu ");
	EXPECT_EQ(FirstStartFlag, 1);
	EXPECT_EQ(LoadingImageFirstStart, 1);

	const TCHAR* Two[] = {"qoron", "a", "b"};
	BuildCommandLine(3, Two);
	EXPECT_STREQ(GetCommandLineText(), "a b");
	EXPECT_EQ(FirstStartFlag, 0);
	EXPECT_EQ(LoadingImageFirstStart, 0);

	const TCHAR* Skirmish[] = {"qoron", "Map.jexmap", "-ssk", "-ll"};
	BuildCommandLine(4, Skirmish);
	EXPECT_EQ(std::string(GetCommandLineText()), std::string("Map.jexmap") + SkirmishOptionsText + " -ssk -ll");
	EXPECT_NE(strstr(SkirmishOptionsText, "?Name="), nullptr);

	// "ssk" without a map leaves the joined arguments.
	const TCHAR* NoMap[] = {"qoron", "-ssk", "x"};
	BuildCommandLine(3, NoMap);
	EXPECT_STREQ(GetCommandLineText(), "-ssk x");

	// The module's hand-over arguments: a blank, the line, an empty text.
	const TCHAR* HandedOver[] = {" ", "Map.jexmap?x  -mdu ", ""};
	BuildCommandLine(3, HandedOver);
	EXPECT_STREQ(GetCommandLineText(), "Map.jexmap?x  -mdu  ");

	// Longer arguments are cut at 1023 characters, the skirmish text too.
	std::string Big(2000, 'a');
	const TCHAR* Long[] = {"qoron", Big.c_str()};
	BuildCommandLine(2, Long);
	EXPECT_EQ(strlen(GetCommandLineText()), (size_t)LAUNCH_COMMAND_LINE_SIZE - 1);
	std::string NearFull = std::string(1000, 'm') + ".jexmap";
	const TCHAR* LongSkirmish[] = {"qoron", NearFull.c_str(), "-ssk"};
	BuildCommandLine(3, LongSkirmish);
	EXPECT_EQ(strlen(GetCommandLineText()), (size_t)LAUNCH_COMMAND_LINE_SIZE - 1);
	EXPECT_EQ(strncmp(GetCommandLineText(), NearFull.c_str(), NearFull.size()), 0);
}

TEST_F(FLaunchTest, ArgumentsTheCommandLineCannotHoldAreNamed)
{
	const std::string Fills(1023, 'f'), Most(1000, 'm'), Edge(1022, 'e');
	struct
	{
		std::vector<std::string> Args;
		const char* Told; // empty: nothing is said
	} Cases[] = {
		// Exactly full: every argument fits.
		{{Fills}, ""},
		{{Edge, ""}, ""},
		// One character too many: the blank before the last argument
		// fits, the argument does not.
		{{Edge, "x"}, "(the arguments make 1024). Not read: argument 2 \"x\"; the module"},
		// The end of an argument, then whole ones; empty ones lose nothing.
		{{Most, std::string(30, 'u'), "", "-autoexit"},
			"(the arguments make 1042). Not read: the last 8 of the 30 characters of argument 2 "
			"(\"uuuuuuuuuuuuuuuuuuuuuuuu...\"); argument 4 \"-autoexit\"; the module runs without them.\n"},
		// A long dropped argument is shown shortened.
		{{Fills, std::string(100, 'z')},
			"Not read: argument 2 \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...\"; the module"},
	};
	for (auto& C : Cases)
	{
		std::vector<const TCHAR*> Argv{"qoron"};
		for (const std::string& A : C.Args)
			Argv.push_back(A.c_str());
		testing::internal::CaptureStdout();
		BuildCommandLine((INT)Argv.size(), Argv.data());
		std::string Out = testing::internal::GetCapturedStdout();
		if (!*C.Told)
			EXPECT_EQ(Out, "") << C.Args.size();
		else
		{
			EXPECT_EQ(Out.rfind("The command line is cut at 1023 characters ", 0), 0u) << Out;
			EXPECT_NE(Out.find(C.Told), std::string::npos) << Out;
		}
		EXPECT_LE(strlen(GetCommandLineText()), (size_t)LAUNCH_COMMAND_LINE_SIZE - 1);
	}
}
