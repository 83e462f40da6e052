// The memory stick's saves as the host's save-data utility keeps them: a
// save committed as one (stopped after any of its steps, the next load
// gives the old profile or the new one, never "damaged"), damaged saves
// named as damaged and left as they are, and a deletion dialog that no
// player chose a save in deleting nothing. The stops also come as real
// processes: a child of this test program saving while the file-size
// limit cuts its write, while it is killed, or while another thread of it
// ends the process through the exit path.
#include "tests/launch/SaveDataFixture.h"
#include "platform/HostProcess.h"
#include "platform/SaveData.h"
#include "platform/SystemEvents.h"
#include "tests/support/FreshProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
	// The child's settings: what it does ("cut": one save under the
	// file-size limit; "loop": two records saved in turn until it is
	// stopped; "hold": a record saved, then a second one that stops half
	// way through its data for the parent to kill it), the parent's stick folder, the file it makes once its first
	// save is whole, and for "loop" the microseconds after that at which
	// another thread of it takes the exit path (none: it runs until killed).
	const char SaveStopChildSetting[] = "QOR_SAVE_STOP_CHILD";
	const char SaveStopStickSetting[] = "QOR_SAVE_STOP_STICK";
	const char SaveStopMarkSetting[] = "QOR_SAVE_STOP_MARK";
	const char SaveStopExitSetting[] = "QOR_SAVE_STOP_EXIT_US";
	const char SaveStopChildTest[] = "FSaveDataCommitTest.ChildSavesUntilStopped";
	constexpr int SaveStopExitCode = 7;
	// The file-size limit of the cut save: half way through the parameter
	// file's side copy, its first write.
	constexpr rlim_t SaveStopSizeLimit = 700;

	// What a stopped save left in its folder besides the save's own files.
	struct FSaveStopLeft
	{
		bool Side = false;
		bool Partial = false;
	};

	class FSaveDataCommitTest : public FSaveDataTest
	{
	protected:
		// A record of its own fill, named Name.
		void Fill(BYTE Seed, const char* Name)
		{
			for (INT i = 0; i < SAVEDATA_RECORD_SIZE; i++)
				Record[i] = (BYTE)(i * 5 + Seed);
			memset(Record + 13, 0, 20);
			memset(Record + 172, 0, 4);
			memset(Record + 240, 0, 16);
			strcpy((char*)Record + 240, Name);
		}
		INT Run(const FSaveDataScript& Script, UBOOL (FPSPSaveData::*Start)(BYTE*))
		{
			PlatformSetSaveDataScript(Script);
			if (!(Save->*Start)(Record))
				return -1;
			Pump();
			return Save->State;
		}
		INT SaveInto(INT Slot, INT StopAfter = 0)
		{
			FSaveDataScript Script;
			Script.Slot = Slot;
			Script.StopAfterCommitStep = StopAfter;
			return Run(Script, &FPSPSaveData::ListSave);
		}
		// Loads save Name; answers the state, the loaded profile name in Loaded.
		INT LoadFrom(const char* Name, std::string* Loaded = nullptr)
		{
			memset(Record, 0, sizeof(Record));
			memset(Save->CurrentName, 0, sizeof(Save->CurrentName));
			strcpy(Save->CurrentName, Name);
			const INT State = Run(FSaveDataScript(), &FPSPSaveData::Load);
			if (Loaded)
				*Loaded = (const char*)Record + 240;
			return State;
		}
		std::string Folder(const char* Name) const { return SaveFolder(Name); }
		// Every file of the save's folder with its bytes.
		std::vector<std::string> Files(const char* Name) const
		{
			std::vector<std::string> Out;
			for (const auto& E : std::filesystem::directory_iterator(Folder(Name)))
				Out.push_back(E.path().filename().string() + ":" + Get(E.path().string()));
			std::sort(Out.begin(), Out.end());
			return Out;
		}
		FSaveStopLeft LeftIn(const char* Name) const
		{
			FSaveStopLeft Left;
			for (const auto& E : std::filesystem::directory_iterator(Folder(Name)))
			{
				const std::string File = E.path().filename().string();
				Left.Side = Left.Side || File == SAVEDATA_PARAM_SIDE_NAME;
				Left.Partial = Left.Partial || File.ends_with(FILE_REPLACEMENT_SUFFIX);
			}
			return Left;
		}
	};
}

TEST_F(FSaveDataCommitTest, AStopAfterAnyCommitStepLeavesTheOldProfileOrTheNew)
{
	const struct
	{
		INT StopAfter;
		const char* Loaded;
	} Rows[] = {{1, "Old"}, {2, "New"}, {3, "New"}};
	for (const auto& Row : Rows)
	{
		std::filesystem::remove_all(MsDir + "/PSP");
		Fill(1, "Old");
		ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
		Fill(2, "New");
		EXPECT_EQ(SaveInto(0, Row.StopAfter), SAVESTATE_Failed) << "stopped after step " << Row.StopAfter;
		EXPECT_TRUE(std::filesystem::exists(Folder("0") + "/" + SAVEDATA_PARAM_SIDE_NAME));
		std::string Loaded;
		EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done) << "stopped after step " << Row.StopAfter;
		EXPECT_EQ(Loaded, Row.Loaded) << "stopped after step " << Row.StopAfter;
		// After the data the load completes the commit: the pair is the
		// save's own (the side file goes); before it or after the whole
		// pair the side file stays, unused.
		EXPECT_EQ(std::filesystem::exists(Folder("0") + "/" + SAVEDATA_PARAM_SIDE_NAME), Row.StopAfter != 2);
		EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done) << "and again";
		EXPECT_EQ(Loaded, Row.Loaded);
	}
	// A process killed while it wrote the data: the side file and the
	// data's half-written replacement are left behind.
	Fill(5, "Killed");
	ASSERT_EQ(SaveInto(0, 1), SAVESTATE_Failed);
	Put(Folder("0") + "/DATA.BIN" + FILE_REPLACEMENT_SUFFIX, "half of the new da");
	std::string Loaded;
	EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done);
	EXPECT_EQ(Loaded, "New");
	Fill(4, "New");
	ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
	EXPECT_FALSE(std::filesystem::exists(Folder("0") + "/" + SAVEDATA_PARAM_SIDE_NAME)) << "a whole save leaves no side file";
	EXPECT_FALSE(std::filesystem::exists(Folder("0") + "/DATA.BIN" + FILE_REPLACEMENT_SUFFIX));
	// A save whose data write fails (a stick that fills, a file-size limit)
	// keeps the old profile.
	Fill(3, "Third");
	std::filesystem::create_directory(Folder("0") + "/DATA.BIN" + FILE_REPLACEMENT_SUFFIX);
	EXPECT_EQ(SaveInto(0), SAVESTATE_Failed);
	std::filesystem::remove_all(Folder("0") + "/DATA.BIN" + FILE_REPLACEMENT_SUFFIX);
	EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done);
	EXPECT_EQ(Loaded, "New");
}

TEST_F(FSaveDataCommitTest, DamagedSavesAreNamedDamagedAndStayAsTheyAre)
{
	Fill(1, "Anna");
	ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
	const std::string Data = Get(Folder("0") + "/DATA.BIN");
	const std::string Param = Get(Folder("0") + "/PARAM.SFO");
	const struct
	{
		const char* What;
		std::string DataBytes;
		std::string ParamBytes;
		bool bData;
		INT State;
	} Rows[] = {
		{"a DATA.BIN of 2 MB", std::string(2 * 1024 * 1024, 'x'), Param, true, SAVESTATE_Damaged},
		{"a PARAM.SFO without DATA.BIN", "", Param, false, SAVESTATE_Damaged},
		{"a PARAM.SFO cut in half", Data, Param.substr(0, Param.size() / 2), true, SAVESTATE_Damaged},
		{"a DATA.BIN changed by one byte", Data.substr(0, 5) + (char)(Data[5] ^ 1) + Data.substr(6), Param, true, SAVESTATE_Damaged},
	};
	for (const auto& Row : Rows)
	{
		std::filesystem::remove(Folder("0") + "/DATA.BIN");
		if (Row.bData)
			Put(Folder("0") + "/DATA.BIN", Row.DataBytes);
		Put(Folder("0") + "/PARAM.SFO", Row.ParamBytes);
		const std::vector<std::string> Before = Files("0");
		EXPECT_EQ(LoadFrom("0"), Row.State) << Row.What;
		EXPECT_EQ(Files("0"), Before) << Row.What << " stays byte for byte";
	}
	// A folder without either file (a first save stopped before its first
	// commit) holds no data.
	std::filesystem::remove(Folder("0") + "/DATA.BIN");
	std::filesystem::remove(Folder("0") + "/PARAM.SFO");
	EXPECT_EQ(LoadFrom("0"), SAVESTATE_Failed);
	EXPECT_EQ(Save->Request.Result, SAVEDATA_LOAD_NO_DATA);
}

TEST_F(FSaveDataCommitTest, TheUnscriptedDeletionDialogDeletesNothing)
{
	Fill(1, "Anna");
	ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
	Fill(2, "Bert");
	ASSERT_EQ(SaveInto(1), SAVESTATE_Done);
	// A save that finds no space, then the deletion dialog the pages start.
	FSaveDataScript Full;
	Full.Slot = 2;
	Full.FreeBytes = 10;
	EXPECT_EQ(Run(Full, &FPSPSaveData::ListSave), SAVESTATE_StickFull);
	PlatformSetSaveDataScript(FSaveDataScript());
	ASSERT_TRUE(Save->Delete());
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Cancelled);
	EXPECT_EQ(Save->Request.Result, 1u);
	std::string Loaded;
	EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done);
	EXPECT_EQ(Loaded, "Anna");
	EXPECT_EQ(LoadFrom("1", &Loaded), SAVESTATE_Done);
	EXPECT_EQ(Loaded, "Bert");
}

TEST_F(FSaveDataCommitTest, ASaveStoppedInARealProcessLeavesTheOldProfileOrTheNew)
{
	char Self[4096];
	ASSERT_GT(PlatformExecutablePath(Self, sizeof(Self)), 0);
	const std::string Mark = Root + "/saving", Log = Root + "/child.log";
	const auto Spawn = [&](const char* What, const std::string& ExitMicros = "") {
		std::filesystem::remove(Mark);
		return SpawnWithSettings(Self, {std::string("--gtest_filter=") + SaveStopChildTest},
			{std::string(SaveStopChildSetting) + "=" + What, std::string(SaveStopStickSetting) + "=" + MsDir,
				std::string(SaveStopMarkSetting) + "=" + Mark, std::string(SaveStopExitSetting) + "=" + ExitMicros},
			Log);
	};
	const auto Wait = [](int Pid) {
		int Status = -1;
		if (Pid > 0)
			waitpid(Pid, &Status, 0);
		return Status;
	};
	// Until the child's first save is whole; false when it ended first.
	const auto Saving = [&](int Pid) {
		for (int Tries = 0; Tries < 10000 && !std::filesystem::exists(Mark); Tries++)
		{
			if (waitpid(Pid, nullptr, WNOHANG) == Pid)
				return false;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return std::filesystem::exists(Mark);
	};
	const auto LoadsAlphaOrBravo = [&](const std::string& What) {
		std::string Loaded;
		EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done) << What;
		EXPECT_TRUE(Loaded == "Alpha" || Loaded == "Bravo") << What << ": " << Loaded;
	};

	// The file-size limit cuts the save's first write: the save fails, the
	// old profile stays and nothing half-written is left.
	Fill(1, "Old");
	ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
	{
		const int Status = Wait(Spawn("cut"));
		EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Get(Log);
		EXPECT_NE(Get(Log).find("[  PASSED  ] 1 test"), std::string::npos) << Get(Log);
		std::string Loaded;
		EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done);
		EXPECT_EQ(Loaded, "Old");
		EXPECT_FALSE(LeftIn("0").Partial);
		EXPECT_FALSE(LeftIn("0").Side);
	}

	// Killed at moments through its saves: the next load takes the record
	// of one save or the other, whatever was left.
	for (int Round = 0; Round < 8; Round++)
	{
		const int Pid = Spawn("loop");
		ASSERT_GT(Pid, 0);
		ASSERT_TRUE(Saving(Pid)) << Get(Log);
		std::this_thread::sleep_for(std::chrono::microseconds(700 * (Round + 1)));
		kill(Pid, SIGKILL);
		const int Status = Wait(Pid);
		EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) << Get(Log);
		LoadsAlphaOrBravo("killed in round " + std::to_string(Round));
	}

	// Killed half way through the data of its second save (the child stops
	// itself there, so the kill cannot come early or late): the side file
	// beside the half-written data, and the load takes the first save.
	{
		const int Pid = Spawn("hold");
		ASSERT_GT(Pid, 0);
		int Status = -1;
		ASSERT_EQ(waitpid(Pid, &Status, WUNTRACED), Pid);
		ASSERT_TRUE(WIFSTOPPED(Status)) << Get(Log);
		const FSaveStopLeft Left = LeftIn("0");
		EXPECT_TRUE(Left.Side && Left.Partial) << "the side file and the half-written data";
		kill(Pid, SIGKILL);
		Status = Wait(Pid);
		EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) << Get(Log);
		std::string Loaded;
		EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done);
		EXPECT_EQ(Loaded, "Alpha");
	}

	// Another thread takes the exit path in mid-save: what was being
	// written goes with the process, the committed files stay.
	for (const char* Micros : {"300", "1500", "4000", "9000"})
	{
		const int Pid = Spawn("loop", Micros);
		const int Status = Wait(Pid);
		EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == SaveStopExitCode) << Get(Log);
		EXPECT_FALSE(LeftIn("0").Partial) << "exit after " << Micros << " us";
		LoadsAlphaOrBravo(std::string("exit after ") + Micros + " us");
	}
}

// The child of the test above: saves over the parent's stick until it is
// stopped.
TEST_F(FSaveDataCommitTest, ChildSavesUntilStopped)
{
	const char* What = getenv(SaveStopChildSetting);
	if (!What || !*What)
		GTEST_SKIP() << "run by ASaveStoppedInARealProcessLeavesTheOldProfileOrTheNew in a fresh process";
	// The parent's stick in place of this process's own folders, which a
	// killed child could not remove.
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, getenv(SaveStopStickSetting));
	std::filesystem::remove_all(Root);
	// As the executables start: a write past the limit fails.
	PlatformInstallSignalHandlers();
	if (strcmp(What, "cut") == 0)
	{
		Fill(2, "New");
		struct rlimit Limit, Small;
		ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
		Small = Limit;
		Small.rlim_cur = SaveStopSizeLimit;
		ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
		const INT State = SaveInto(0);
		setrlimit(RLIMIT_FSIZE, &Limit);
		EXPECT_EQ(State, SAVESTATE_Failed);
		EXPECT_EQ(Save->Request.Result, SAVEDATA_SAVE_ACCESS_ERROR);
		return;
	}
	Fill(1, "Alpha");
	ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
	if (strcmp(What, "hold") == 0)
	{
		// Stops in the data's write; the parent kills it there.
		Fill(2, "Bravo");
		FSaveDataScript Script;
		Script.StopInCommitStep = 2;
		Run(Script, &FPSPSaveData::ListSave);
		FAIL() << "the save went on past its stop";
	}
	const char* ExitMicros = getenv(SaveStopExitSetting);
	const bool bExits = ExitMicros && *ExitMicros;
	if (bExits)
		std::thread([Micros = atoi(ExitMicros)] {
			std::this_thread::sleep_for(std::chrono::microseconds(Micros));
			PlatformExitProcess(SaveStopExitCode);
		}).detach();
	WriteWholeFile(getenv(SaveStopMarkSetting), "saving");
	const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	for (INT Turn = 0; std::chrono::steady_clock::now() < Until; Turn++)
	{
		Fill((BYTE)(Turn % 2 + 1), Turn % 2 ? "Alpha" : "Bravo");
		if (SaveInto(0) != SAVESTATE_Done && !bExits)
			FAIL() << "save " << Turn << " failed";
		// Once the exit path has begun no save commits: the other thread
		// ends the process.
	}
	FAIL() << "never stopped";
}
