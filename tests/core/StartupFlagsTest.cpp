/*
 * Runs sample command lines through the start-up parser and checks the globals it sets, then
 * checks that the poll calls an installed callback.
 */
#include "tests/core/DeviceFixture.h"

TEST_F(FDeviceTest, CommandLineSetsLoadSwitchesDataRootAndStartMap)
{
	// The near misses -llama and -slept must set nothing, while /LL counts as -ll. Map names lose
	// their extension and options.
	struct
	{
		const char* Line;
		UBOOL Replay, Record;
		INT Root;
		const char* Map;
		BYTE Menu;
	} Cases[] = {
		{"Menumap0.jexmap -ll -mdu ", 1, 0, DATA_ROOT_Disc, "Menumap0", 1},
		{"M01_Town.jexmap?Game=x -sle -HOST", 0, 1, DATA_ROOT_Host, "M01_Town", 0},
		{"maps/menumap01_8bit.jexmap?QTP=7 /LL", 1, 0, DATA_ROOT_Disc, "maps/menumap01_8bit", 1},
		{"-HOST -MSHOST m.x", 0, 0, DATA_ROOT_Host, "", 0},
		{"m.x -MSHOST", 0, 0, DATA_ROOT_MemoryStick, "m", 0},
		{"m -MSUMD -llama -slept", 0, 0, DATA_ROOT_MemoryStick, "m", 0},
		{"", 0, 0, DATA_ROOT_Disc, "", 0},
	};
	for (auto& C : Cases)
	{
		// Each case starts from a reset, so a folder set by a memory stick case cannot pass for
		// the next one's result.
		PlatformIoReset();
		PlatformSetDeviceFolder(FILE_DEVICE_MS0, MsDir.c_str());
		SetCommandLineText(C.Line);
		SetupFlagsFromCommandLine();
		EXPECT_EQ(LinearLoadReplay, C.Replay) << C.Line;
		EXPECT_EQ(LinearLoadRecord, C.Record) << C.Line;
		EXPECT_EQ(GetDataRoot(), C.Root) << C.Line;
		EXPECT_STREQ(StartMapName, C.Map) << C.Line;
		EXPECT_EQ(MenuMapMode, C.Menu) << C.Line;
		TCHAR Dir[64] = "";
		PlatformIoGetCurrentDir(Dir, sizeof(Dir));
		EXPECT_STREQ(Dir, C.Root == DATA_ROOT_MemoryStick ? "ms0:/PSP_GAME/SYSTEM" : "") << C.Line;
	}
	// An overlong name must be cut to leave room for the terminator.
	std::string Long = std::string(400, 'm') + ".x";
	SetCommandLineText(Long.c_str());
	SetupFlagsFromCommandLine();
	EXPECT_EQ(strlen(StartMapName), (size_t)START_MAP_NAME_SIZE - 1);
	LinearLoadRecord = 0;
	SetCommandLineText("");
}

TEST_F(FDeviceTest, PollRunsTheSystemCallbacks)
{
	// Static, so that the lambda needs no capture.
	static INT Calls;
	Calls = 0;
	PollSystemCallbacks();
	SystemCallbackPoll = [] { Calls++; };
	PollSystemCallbacks();
	EXPECT_EQ(Calls, 1);
}
