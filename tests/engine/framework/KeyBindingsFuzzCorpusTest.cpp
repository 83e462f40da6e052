// The key-binding fuzz target's corpus, replayed through its checks, and
// its seeds: the sample's user ini and a few hand-written bindings
// (QOR_WRITE_KEYBINDINGS_CORPUS=1 refreshes tests/fuzz/corpus/KeyBindings).
#include "tests/fuzz/KeyBindingsFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iterator>

// Replays every stored key-binding input through the fuzz target's check and expects no fault from
// it. When the environment variable is set, the seeds are first rewritten into the same folder
// that is then read, so a refresh is checked in the same run.
TEST(KeyBindingsFuzzCorpus, Replays)
{
	// Only the variable's presence counts: a value of 0 also rewrites the seeds.
	if (getenv("QOR_WRITE_KEYBINDINGS_CORPUS"))
	{
		const std::string Sample = ReadWholeFile(std::string(QOR_SAMPLE_DISC0) + "/PSP_GAME/USRDIR/SYSTEM/PSPUSER.INI");
		// A sample without this section ends the test here, before any seed file is touched.
		ASSERT_NE(Sample.find("[Engine.Input]"), std::string::npos);
		const std::string Section = "[Engine.Input]\n";
		// The numbers sit at or past the edges: 1e39 is above the largest float (about 3.4e38) and
		// 2147483648 is one more than a signed 32-bit integer holds.
		const std::pair<const char*, std::string> Seeds[] = {
			{"sample-user-ini", Sample},
			{"stick-options",
				Section + "Joy1X=AXIS TurnAxisInput SPEEDBASE=3 DEADZONE=0.2 SMOOTHINGEXPONENT=2 MINSPEED=0.4\n"
						  "Joy1Y=axis ForwardAxisInput SpeedBase=2 DeadZone=0.5 MaxSpeedThreshold=0.5 Invert=-1\n"
						  "Joy2X=Axis LookUpInput SpeedBase=1 DeadZone=-0.5 MaxSpeedThreshold=-2 SmoothingExponent=0\n"
						  "Joy2Y=Axis StrafeInput SpeedBase=1e39 Invert=2147483648 MinSpeed=nan\n"
						  "Joy3X=Axis bCrouchInput SpeedBase=2\n"
						  "Joy3Y=OnHold Axis ForwardAxisInput Speed=-400 SpeedBase=0\n"
						  "Joy4X=Axis TurnAxisInput SpeedBase=2 DeadZone=0.1 MaxSpeedThreshold=0.6\n"
						  "Joy4Y=Axis ForwardAxisInput SpeedBase=5 MinSpeed=1 SmoothingExponent=0.5 Invert=-3\n"
						  "Joy5X=ForwardAxisInput SpeedBase=2\n"},
			{"events-and-commands",
				Section + "Joy1Cross=Jump|BUTTON bCrouchInput|OnRelease Button bCrouchInput // comment\n"
						  "Joy1Circle=OnTap Toggle bCrouchInput|OnLongPress Count bCrouchInput|OnHold Pulse bCrouchInput\n"
						  "Joy1Square=MouseAxis TurnInput Speed=2 Invert=-1|\"quoted | line\"||Jump 1e40\n"
						  "Joy1Start=SETINPUT GAMEPAD_INDEX=0 KEY=Enter BINDING=\"Jump\"|KEYBINDING Enter|PSPKEYBINDING 2|KEYNAME 13\n"
						  "Joy5Aux4=Leap\n"
						  "Enter=Axis TurnAxisInput Speed=1\n"
						  "Space=Button bCrouchInput\n"},
			{"aliases",
				Section + "Aliases[0]=(Alias=Leap,Command=\"Jump | Hop\")\n"
						  "Aliases[1]=(Alias=Hop,Command=\"Leap|Button bCrouchInput\")\n"
						  "Aliases[39]=(Alias=SETINPUT,Command=\"Jump\")\n"
						  "Aliases[40]=(Alias=Past,Command=\"Jump\")\n"
						  "Joy1Cross=Leap\n"},
			{"long-line", Section + "Joy1Cross=" + std::string(300, 'J') + "|Jump\nJoy1X=AXIS " + std::string(400, 'T') + " SPEEDBASE=2\n"},
		};
		std::filesystem::create_directories(FuzzCorpusFolder("KeyBindings"));
		// Binary mode keeps each newline a single byte. The temporary stream closes at the end of
		// its statement, so the seeds are complete on disk before they are read below.
		for (const auto& [Name, Bytes] : Seeds)
			std::ofstream(FuzzCorpusFolder("KeyBindings") / Name, std::ios::binary) << Bytes;
	}
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("KeyBindings");
	// With no inputs the loop would check nothing and the test would still pass.
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("KeyBindings");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunKeyBindingsFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		// The message is streamed only on failure, when the pointer is not null; the remaining
		// inputs still run.
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}
