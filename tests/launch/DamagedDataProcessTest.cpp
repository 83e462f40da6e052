// Game data with one damaged byte, booted as a player boots it: each end is
// an exit with code 0 and a message that names the damaged file, or a boot
// that goes on without the damaged part, never a signal. The damage is
// made from the sample's own files, found by what it changes: an engine
// property's object flags that leave it out of the boot's load (the chain
// of its class's fields runs through it), a struct property's struct
// turned into a neighbouring export that is no struct, the first property
// name of a class's own data turned into one it does not have, the same
// byte of that class in a recorded load stream, and the core package's
// export table placed past its end.
#include "tests/launch/LaunchFixture.h"
#include "tests/support/DamagedEngineBytes.h"
#include "tests/support/WholeFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace
{
	namespace fs = std::filesystem;

	std::string FileBytesOf(const fs::path& File)
	{
		return ReadWholeFile(File);
	}

	void PutDamagedBytes(const fs::path& File, const std::string& Bytes)
	{
		std::ofstream Out(File, std::ios::binary | std::ios::trunc);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
	}

	// The core package's export table placed past its end (a high bit of
	// its offset): no loader reads the file.
	bool DamageTableOffset(std::string& Core)
	{
		if (Core.size() < 28)
			return false;
		Core[27] ^= 0x40;
		return true;
	}

	class FDamagedDataProcessTest : public FLaunchTest
	{
	protected:
		struct FEnd
		{
			int Status = -1;
			std::string Output;
		};

		FEnd Boot(const std::string& Module, const std::vector<std::string>& Args, const std::vector<std::string>& Settings)
		{
			static int Runs = 0;
			FEnd End;
			const std::string Output = Root + "/boot" + std::to_string(Runs++) + ".txt";
			const pid_t Pid = SpawnModule(BuiltProgram(Module.c_str()), Args, Settings, Output);
			EXPECT_NE(Pid, 0);
			if (!Pid)
				return End;
			bool Exited = false;
			auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &End.Status, WNOHANG) == Pid); };
			if (!WaitUntil(Finished, 120))
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, &End.Status, 0);
				ADD_FAILURE() << Module << " did not end";
			}
			End.Output = Get(Output);
			return End;
		}

		// A copy of the sample's game folder, as the disc holds it or as a
		// development host does.
		fs::path CopySample(const std::string& Name, bool Host)
		{
			const fs::path Game = fs::path(QOR_SAMPLE_DISC0) / "PSP_GAME/USRDIR";
			const fs::path Folder = fs::path(Root) / Name;
			if (Host)
			{
				fs::create_directories(Folder / "MAPS");
				fs::copy(Game / "SYSTEM", Folder, fs::copy_options::recursive);
				fs::copy(Game / "MAPS", Folder / "MAPS", fs::copy_options::recursive);
			}
			else
			{
				fs::create_directories(Folder / "PSP_GAME");
				fs::copy(fs::path(QOR_SAMPLE_DISC0) / "PSP_GAME", Folder / "PSP_GAME", fs::copy_options::recursive);
			}
			return Folder;
		}
	};

	void ExpectCleanEnd(const char* Module, int Status, const std::string& Output)
	{
		EXPECT_TRUE(WIFEXITED(Status)) << Module << " ended by a signal: " << Status << "\n"
									   << Output;
		EXPECT_EQ(WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, 0) << Output;
	}
}

TEST_F(FDamagedDataProcessTest, DamagedGamePackagesEndCleanlyOrGoOnWithoutTheDamagedPart)
{
	const struct
	{
		const char* Name;
		const char* File;
		bool (*Damage)(std::string&);
		const char* Said; // null: the boot goes on with the mission's level
		const char* AlsoSaid = nullptr;
	} Cases[] = {
		{"chain", "ENGINE.U", &DamageFieldChainFlags, nullptr},
		{"struct", "ENGINE.U", &DamageStructPropertyType,
			"../System/Engine.u is damaged: the data of StructProperty Engine.TexturePool.PoolEntries.Element does not read"},
		// The class's data is named; the mission's level names the file
		// (the first line may blame a package that failed in turn, in a
		// loop of imports with the engine's package).
		{"class", "ENGINE.U", &DamageClassValues, "the data of Class Engine.ScoreBoard does not read",
			"the level of M01_BEACH.jexmap does not load: ../System/Engine.u is damaged"},
		// The maps, whose data does not read without the core's classes,
		// name the core package and not themselves.
		{"core", "CORE.U", &DamageTableOffset, "the level of M01_BEACH.jexmap does not load: ../System/Core.u is damaged"},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		const fs::path Disc = CopySample(C.Name, false);
		const fs::path File = Disc / "PSP_GAME/USRDIR/SYSTEM" / C.File;
		std::string Bytes = FileBytesOf(File);
		ASSERT_TRUE(C.Damage(Bytes)) << "the sample's package holds what the case changes";
		PutDamagedBytes(File, Bytes);
		for (const char* Module : {"qoron", "qoroff"})
		{
			SCOPED_TRACE(Module);
			const FEnd End = Boot(Module, {"M01_BEACH.jexmap", "-autoexit"}, {"QOR_DISC0=" + Disc.string()});
			ExpectCleanEnd(Module, End.Status, End.Output);
			if (C.AlsoSaid)
			{
				EXPECT_NE(End.Output.find(C.AlsoSaid), std::string::npos) << End.Output;
			}
			if (C.Said)
				EXPECT_NE(End.Output.find(C.Said), std::string::npos) << End.Output;
			else
				EXPECT_NE(End.Output.find("level M01_BEACH, "), std::string::npos) << End.Output;
		}
	}
}

// The same class byte damaged in a load stream the module recorded itself:
// the replay gives a package that does not read, and the game ends naming
// the stream.
TEST_F(FDamagedDataProcessTest, ADamagedLoadStreamEndsTheGameNamingIt)
{
	for (const char* Module : {"qoroff", "qoron"})
	{
		SCOPED_TRACE(Module);
		const fs::path Host = CopySample(std::string(Module) + "_host", true);
		const std::vector<std::string> OnHost = {"QOR_HOST0=" + Host.string()};
		const FEnd Recorded = Boot(Module, {"M01_BEACH.jexmap", "-HOST", "-sle", "-autoexit"}, OnHost);
		ExpectCleanEnd(Module, Recorded.Status, Recorded.Output);
		std::string Stream = FileBytesOf(Host / "M01_BEACH.LIN");
		const std::string Engine = FileBytesOf(Host / "ENGINE.U");
		const FClassValuesAt Class = ScoreBoardValuesAt(Engine);
		const char X = UnknownPropertyName(Engine);
		ASSERT_TRUE(Class.ValuesAt && X);
		// The class's state frame as the stream holds it (the reads of its
		// node, whose loading reads other objects, come before): bytes of
		// the stream that hold nothing else, and then the end of its values.
		const std::string Piece = Engine.substr(Class.FrameAt, Class.ValuesAt - Class.FrameAt);
		const size_t In = Stream.find(Piece);
		ASSERT_NE(In, std::string::npos) << "the stream holds the class's data";
		ASSERT_EQ(Stream.find(Piece, In + 1), std::string::npos);
		ASSERT_EQ(Stream[In + Piece.size()], 0);
		Stream[In + Piece.size()] = X;
		PutDamagedBytes(Host / "M01_BEACH.LIN", Stream);

		const FEnd End = Boot(Module, {"M01_BEACH.jexmap", "-HOST", "-ll", "-autoexit"}, OnHost);
		ExpectCleanEnd(Module, End.Status, End.Output);
		EXPECT_NE(End.Output.find("The load stream M01_BEACH.LIN does not fit the game's files"), std::string::npos) << End.Output;
		EXPECT_NE(End.Output.find("record the stream again with -sle"), std::string::npos);
	}
}
