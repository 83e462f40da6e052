// A module started with QOR_EDRAM_FD takes over only the graphics memory a
// module switch hands it; any other descriptor is refused with a warning
// and left unwritten, and the module starts on fresh graphics memory. The
// boot copies the options record out of it, a new profile's record for a
// fresh one.
#include "tests/launch/LaunchFixture.h"
#include "frontend/options/OptionsRecord.h"
#include "launch/ModuleSwitch.h"
#include "platform/HostProcess.h"
#include "platform/MemoryMap.h"
#include "tests/support/WholeFile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <iterator>
#include <vector>

extern char** environ;

namespace
{
	std::string HelperBesideTests()
	{
		char Path[4096];
		if (PlatformExecutablePath(Path, sizeof(Path)) <= 0)
			return "";
		std::string P = Path;
		P = P.substr(0, P.rfind('/'));
		return P.substr(0, P.rfind('/')) + "/tests/qor_exec_helper";
	}

	// Runs the helper with Fd as its descriptor 9 named in QOR_EDRAM_FD;
	// answers its exit code and what it printed.
	int RunHelperWithEdram(int Fd, const std::string& Output, std::string& Printed)
	{
		std::string Helper = HelperBesideTests();
		std::vector<std::string> Env;
		for (char** E = environ; *E; E++)
			if (strncmp(*E, "QOR_EDRAM_FD=", 13) != 0)
				Env.push_back(*E);
		Env.push_back("QOR_EDRAM_FD=9");
		std::vector<char*> EnvP;
		for (std::string& E : Env)
			EnvP.push_back(E.data());
		EnvP.push_back(nullptr);
		const char* Args[] = {Helper.c_str(), nullptr};
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_adddup2(&Actions, Fd, 9);
		posix_spawn_file_actions_addopen(&Actions, 2, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		pid_t Pid = 0;
		int Spawned = posix_spawn(&Pid, Helper.c_str(), &Actions, nullptr, (char* const*)Args, EnvP.data());
		posix_spawn_file_actions_destroy(&Actions);
		if (Spawned != 0)
			return -1;
		int Status = 0;
		waitpid(Pid, &Status, 0);
		Printed = ReadWholeFile(Output);
		return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
	}
}

TEST_F(FLaunchTest, OnlyHandedOverGraphicsMemoryIsTakenOver)
{
	const std::string Record = "Profile Two";
	const std::string Refused =
		"QOR_EDRAM_FD=9 is not the graphics memory a module hands over; starting on fresh graphics memory\n";
	struct
	{
		const char* What;
		bool MemoryFile;
		const char* Name;
		bool Taken;
	} Cases[] = {
		{"the module's memory file", true, "qor-edram", true},
		{"a plain file", false, "", false},
		{"another memory file", true, "someone-else", false},
	};
	for (auto& C : Cases)
	{
		int Fd = C.MemoryFile ? memfd_create(C.Name, MFD_CLOEXEC)
							  : open((Root + "/edram.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
		ASSERT_GE(Fd, 0) << C.What;
		// Filled with a pattern, the options record's place included.
		std::vector<char> Bytes(EDRAM_SIZE, 'R');
		memcpy(Bytes.data() + OPTIONS_RECORD_OFFSET, Record.c_str(), Record.size() + 1);
		ASSERT_EQ(pwrite(Fd, Bytes.data(), Bytes.size(), 0), (ssize_t)Bytes.size()) << C.What;

		std::string Printed;
		EXPECT_EQ(RunHelperWithEdram(Fd, Root + "/helper.txt", Printed), 7) << C.What << ": " << Printed;
		if (C.Taken)
		{
			EXPECT_EQ(Printed.find(Refused), std::string::npos) << C.What << ": " << Printed;
			EXPECT_NE(Printed.find("record=<Profile Two>"), std::string::npos) << C.What << ": " << Printed;
		}
		else
		{
			EXPECT_EQ(Printed.rfind(Refused, 0), 0u) << C.What << ": " << Printed;
			EXPECT_NE(Printed.find("record=<>"), std::string::npos) << C.What << ": " << Printed;
		}
		// The refused file is never mapped, so never written.
		std::vector<char> After(EDRAM_SIZE, 0);
		ASSERT_EQ(pread(Fd, After.data(), After.size(), 0), (ssize_t)After.size()) << C.What;
		if (!C.Taken)
		{
			EXPECT_TRUE(After == Bytes) << C.What;
		}
		close(Fd);
	}
}

// The boot's copy of the options record: a record nobody wrote, or one whose
// volumes are out of range, gets the default volumes (level 3); a record a
// reboot handed over keeps its bytes.
TEST_F(FLaunchTest, AFreshOptionsRecordHasTheDefaultVolumes)
{
	auto Word = [](const BYTE* R, INT At) { return (INT)(R[At] | (R[At + 1] << 8) | (R[At + 2] << 16) | ((DWORD)R[At + 3] << 24)); };
	auto Put = [](BYTE* R, INT At, INT V) {
		for (INT i = 0; i < 4; i++)
			R[At + i] = (BYTE)((DWORD)V >> (8 * i));
	};
	struct FCase
	{
		const char* What;
		INT Volumes[3];
		bool Named;
		INT Expected[3];
	} Cases[] = {
		{"never written", {0, 0, 0}, false, {3, 3, 3}},
		{"handed over, all muted", {0, 0, 0}, true, {0, 0, 0}},
		{"handed over", {5, 1, 4}, false, {5, 1, 4}},
		{"a volume out of range", {2, 6, 2}, true, {3, 3, 3}},
		{"a negative volume", {-1, 2, 2}, false, {3, 3, 3}},
	};
	const INT At[3] = {OPTIONS_DIALOG_VOLUME, OPTIONS_EFFECTS_VOLUME, OPTIONS_MUSIC_VOLUME};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		BYTE Record[OPTIONS_RECORD_SIZE] = {};
		for (INT i = 0; i < 3; i++)
			Put(Record, At[i], C.Volumes[i]);
		if (C.Named)
			memcpy(Record + 240, "Sergeant", 9);
		BYTE Copy[OPTIONS_RECORD_SIZE];
		memset(Copy, 0xAA, sizeof(Copy));
		TakeOptionsRecord(Record, Copy);
		for (INT i = 0; i < 3; i++)
			EXPECT_EQ(Word(Copy, At[i]), C.Expected[i]) << At[i];
		// A record never written is a new profile's: its options on, its
		// record's check passed without a warning.
		FOptionsRecord Fresh;
		MakeNewOptionsRecord(Fresh);
		const BYTE* Want = C.Volumes[0] == 0 && C.Volumes[1] == 0 && C.Volumes[2] == 0 && !C.Named ? (const BYTE*)&Fresh : Record;
		for (INT i = 0; i < OPTIONS_RECORD_SIZE; i++)
			if (i < OPTIONS_DIALOG_VOLUME || i >= OPTIONS_MUSIC_VOLUME + 4)
			{
				ASSERT_EQ(Copy[i], Want[i]) << "byte " << i;
			}
	}
	FOptionsRecord Fresh;
	MakeNewOptionsRecord(Fresh);
	EXPECT_EQ(Fresh.bCrosshair, 1);
	EXPECT_EQ(Fresh.bAimingHelp, 1);
	EXPECT_EQ(CheckOptionsRecord(Fresh), 0);
}
