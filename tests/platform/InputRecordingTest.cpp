#include "platform/Controller.h"
#include "platform/InputRecording.h"
#include "platform/SystemEvents.h"
#include "tests/fuzz/InputFileFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	class InputRecTest : public testing::Test
	{
	protected:
		std::string Dir;

		void SetUp() override
		{
			Dir = testing::TempDir() + "qor_input_" + std::to_string(getpid());
			mkdir(Dir.c_str(), 0700);
			Reset();
			PlatformCtrlSetSamplingMode(1);
		}
		void TearDown() override
		{
			Reset();
			PlatformCtrlSetSamplingMode(0);
			std::system(("rm -rf '" + Dir + "'").c_str());
		}
		static void Reset()
		{
			PlatformInputStop();
			PlatformCtrlSetButtons(0);
			PlatformCtrlSetKeyboardButtons(0);
			PlatformCtrlSetStick(128, 128);
			PlatformCtrlSetWindowStick(128, 128);
			PlatformDiscardPowerEvents();
			// Leave the hold switch off.
			PlatformSetHoldSwitch(false);
			PlatformCheckCallbacks();
		}
		std::string Path(const char* Name) const { return Dir + "/" + Name; }
	};

	std::string InputRecReadFile(const std::string& Path)
	{
		std::ifstream In(Path, std::ios::binary);
		std::stringstream S;
		S << In.rdbuf();
		return S.str();
	}

	void InputRecWriteFile(const std::string& Path, const std::string& Text)
	{
		std::ofstream(Path, std::ios::binary) << Text;
	}

	// What one frame of a run saw: the source's answer, then the controller
	// and the hold switch once the frame's callbacks have run.
	struct FInputRecSeen
	{
		FInputFrame Answer;
		FPadSample Pad;
		bool Hold;
	};

	FInputRecSeen InputRecRunFrame(float Measured)
	{
		FInputRecSeen Seen;
		Seen.Answer = PlatformInputNextFrame(Measured);
		PlatformCheckCallbacks();
		// A key pressed in the middle of a frame waits for the next one.
		PlatformCtrlSetKeyboardButtons(PAD_SELECT);
		PlatformCtrlPeekBufferPositive(&Seen.Pad, 1);
		PlatformCtrlSetKeyboardButtons(0);
		Seen.Hold = PlatformHoldSwitchOn();
		return Seen;
	}

	struct FInputRecStep
	{
		float Delta;
		uint32_t Buttons;
		uint8_t X, Y;
		int Hold; // -1 leaves the switch alone
	};

	// A tap, a long press of Cross, HOME with the stick pushed, the hold
	// switch on and off, and frames of odd lengths.
	const FInputRecStep InputRecScript[] = {
		{0.0166666675f, 0, 128, 128, -1},
		{0.02f, PAD_CROSS, 128, 128, -1},
		{0.0133333337f, 0, 128, 128, -1},
		{0.2f, PAD_CROSS, 255, 128, -1},
		{0.2f, PAD_CROSS, 255, 0, -1},
		{0.1f, PAD_CROSS | PAD_LTRIGGER, 0, 255, 1},
		{0.01f, PAD_HOME | PAD_START, 37, 201, -1},
		{0.0170000009f, PAD_HOLD, 128, 128, 0},
		{0.123456791f, PAD_UP | PAD_RIGHT | PAD_DOWN | PAD_LEFT | PAD_TRIANGLE | PAD_CIRCLE | PAD_SQUARE | PAD_RTRIGGER,
			1, 254, -1},
	};
}

TEST_F(InputRecTest, ReplayGivesTheRecordedSamplesAndDeltas)
{
	std::string Why;
	ASSERT_TRUE(PlatformInputStartRecording(Path("run.txt").c_str(), Why)) << Why;
	EXPECT_TRUE(PlatformInputRecording());
	std::vector<FInputRecSeen> Recorded;
	for (const FInputRecStep& Step : InputRecScript)
	{
		PlatformCtrlSetButtons(Step.Buttons);
		PlatformCtrlSetStick(Step.X, Step.Y);
		if (Step.Hold >= 0)
			PlatformRaisePowerEvent((Step.Hold ? POWER_HOLD_SWITCH : 0) | 100);
		Recorded.push_back(InputRecRunFrame(Step.Delta));
	}
	PlatformInputStop();
	EXPECT_FALSE(PlatformInputRecording());

	// The recording run saw its own steps; the mid-frame key stayed out.
	for (size_t i = 0; i < Recorded.size(); i++)
	{
		EXPECT_EQ(Recorded[i].Answer.Frame, i);
		EXPECT_EQ(Recorded[i].Answer.DeltaSeconds, InputRecScript[i].Delta);
		EXPECT_EQ(Recorded[i].Pad.Buttons, InputRecScript[i].Buttons) << i;
	}

	// Another state on the live sources; the replay must not see it.
	PlatformCtrlSetButtons(PAD_SQUARE);
	PlatformCtrlSetStick(3, 4);
	ASSERT_TRUE(PlatformInputStartReplay(Path("run.txt").c_str(), Why)) << Why;
	// Recording while replaying gives the same file again.
	ASSERT_TRUE(PlatformInputStartRecording(Path("again.txt").c_str(), Why)) << Why;
	EXPECT_TRUE(PlatformInputReplaying());
	for (size_t i = 0; i < Recorded.size(); i++)
	{
		FInputRecSeen Seen = InputRecRunFrame(0.5f);
		EXPECT_EQ(Seen.Answer.Frame, i);
		EXPECT_EQ(Seen.Answer.DeltaSeconds, Recorded[i].Answer.DeltaSeconds) << i;
		EXPECT_EQ(Seen.Pad.Buttons, Recorded[i].Pad.Buttons) << i;
		EXPECT_EQ(Seen.Pad.StickX, Recorded[i].Pad.StickX) << i;
		EXPECT_EQ(Seen.Pad.StickY, Recorded[i].Pad.StickY) << i;
		EXPECT_EQ(Seen.Hold, Recorded[i].Hold) << i;
	}
	// Past the end the live sources and the measured delta come back.
	FInputFrame After = PlatformInputNextFrame(0.05f);
	EXPECT_FALSE(PlatformInputReplaying());
	EXPECT_EQ(After.DeltaSeconds, 0.05f);
	EXPECT_EQ(After.Buttons, (uint32_t)PAD_SQUARE);
	EXPECT_EQ(After.StickX, 3);
	PlatformInputStop();

	std::string First = InputRecReadFile(Path("run.txt"));
	std::string Again = InputRecReadFile(Path("again.txt"));
	ASSERT_EQ(First.rfind(std::string(INPUT_FILE_HEADER) + "\n", 0), 0u) << First;
	// The copy has one line more: the frame after the end.
	EXPECT_EQ(Again.compare(0, First.size(), First), 0) << Again;
	EXPECT_EQ(Again.substr(First.size()), "9 0.0500000007 0x00008000 0 3 4\n");
}

TEST_F(InputRecTest, LinesRoundTripExactly)
{
	const float Deltas[] = {0.1f, 1.0f, 1e-7f, 0.0166666675f, 0.2f, 0.333333343f, 1.17549435e-38f};
	uint32_t Frame = 0;
	for (float Delta : Deltas)
	{
		FInputFrame In;
		In.Frame = Frame;
		In.DeltaSeconds = Delta;
		In.Buttons = PAD_ALL_BUTTONS;
		In.HoldSwitch = Frame & 1;
		In.StickX = (uint8_t)(Frame * 40);
		In.StickY = 255;
		std::string Line = FormatInputLine(In);
		EXPECT_LE(Line.size(), INPUT_LINE_MAX);
		FInputFrame Out;
		std::string Why;
		ASSERT_TRUE(ParseInputLine(Line.data(), Line.size(), Frame, Out, Why)) << Line << ": " << Why;
		EXPECT_EQ(Out, In) << Line;
		Frame++;
	}
}

TEST_F(InputRecTest, BadFilesAreRefusedNamingTheLine)
{
	const std::string Head = std::string(INPUT_FILE_HEADER) + "\n";
	const std::string Good = "0 0.02 0x00004000 0 128 128\n";
	struct FCase
	{
		std::string Text;
		const char* Expect; // a part of the message; null: accepted
	} Cases[] = {
		{Head + Good, nullptr},
		{Head + "0 0.02 0x00004000 0 128 128\r\n1 0.5 0x00000000 1 0 255", nullptr},
		{Head, nullptr},
		{"", "the file is empty"},
		{Good, "line 1: the file does not begin"},
		{"qor-input 2\n" + Good, "line 1: the file does not begin"},
		{Head + "0 0.02 0x00004000 0 128\n", "line 2: six fields expected"},
		{Head + "0 0.02 0x00004000 0 128 128 7\n", "line 2: more than six fields"},
		{Head + "0  0.02 0x00004000 0 128 128\n", "line 2: more than six fields"},
		{Head + "0 0.02 0x00004000 0 128 128 \n", "line 2: more than six fields"},
		{Head + "\n", "line 2: six fields expected"},
		{Head + Good + "\n", "line 3: six fields expected"},
		{Head + "1 0.02 0x00004000 0 128 128\n", "line 2: frame 0 expected"},
		{Head + Good + Good, "line 3: frame 1 expected"},
		{Head + "-0 0.02 0x00004000 0 128 128\n", "line 2: the frame number"},
		{Head + "99999999999 0.02 0x00004000 0 128 128\n", "line 2: the frame number"},
		{Head + "0 nan 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 inf 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 0 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 -0.1 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 1.5 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 1e400 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 1e-50 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 0x1p-4 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 0.02abc 0x00004000 0 128 128\n", "line 2: the delta time"},
		{Head + "0 0.02 0x4000 0 128 128\n", "line 2: the button word is not"},
		{Head + "0 0.02 00004000AB 0 128 128\n", "line 2: the button word is not"},
		{Head + "0 0.02 0x0000400G 0 128 128\n", "line 2: the button word is not"},
		{Head + "0 0.02 0x00100000 0 128 128\n", "line 2: the button word holds bits"},
		{Head + "0 0.02 0x00004000 2 128 128\n", "line 2: the hold switch"},
		{Head + "0 0.02 0x00004000 0 256 128\n", "line 2: a stick byte"},
		{Head + "0 0.02 0x00004000 0 128 -1\n", "line 2: a stick byte"},
		{Head + "0 0.02 0x00004000 0 +12 128\n", "line 2: a stick byte"},
		{Head + std::string("0 0.02 0x00004000 0 12\0 128\n", 28), "line 2: a stick byte"},
		{Head + "0 0.02 0x00004000 0 128 128" + std::string(60, ' ') + "\n", "line 2: the line is too long"},
	};
	for (const FCase& Case : Cases)
	{
		std::vector<FInputFrame> Frames(3);
		std::string Why;
		bool Ok = ParseInputText(Case.Text.data(), Case.Text.size(), Frames, Why);
		if (!Case.Expect)
		{
			EXPECT_TRUE(Ok) << Case.Text << ": " << Why;
			continue;
		}
		EXPECT_FALSE(Ok) << Case.Text;
		EXPECT_TRUE(Frames.empty()) << Case.Text;
		EXPECT_NE(Why.find(Case.Expect), std::string::npos) << Case.Text << ": " << Why;
	}
}

TEST_F(InputRecTest, RefusedFilesLeaveTheLiveInput)
{
	std::string Why;
	EXPECT_FALSE(PlatformInputStartReplay(Path("missing.txt").c_str(), Why));
	EXPECT_NE(Why.find("cannot open"), std::string::npos) << Why;
	EXPECT_FALSE(PlatformInputStartReplay(Dir.c_str(), Why));
	EXPECT_NE(Why.find("not a plain file"), std::string::npos) << Why;

	// Too large: refused by its size, before a byte is read.
	std::string Big = Path("big.txt");
	InputRecWriteFile(Big, "");
	ASSERT_EQ(truncate(Big.c_str(), (off_t)INPUT_FILE_MAX_BYTES + 1), 0);
	EXPECT_FALSE(PlatformInputStartReplay(Big.c_str(), Why));
	EXPECT_NE(Why.find("larger than the limit"), std::string::npos) << Why;

	std::string Bad = Path("bad.txt");
	InputRecWriteFile(Bad, std::string(INPUT_FILE_HEADER) + "\n0 0.02 0x00004000 0 128 128\n1 0.02 0x00004000 0 128\n");
	EXPECT_FALSE(PlatformInputStartReplay(Bad.c_str(), Why));
	EXPECT_NE(Why.find(Bad + ": line 3: six fields expected"), std::string::npos) << Why;
	EXPECT_FALSE(PlatformInputReplaying());

	PlatformCtrlSetButtons(PAD_CIRCLE);
	FInputFrame Frame = PlatformInputNextFrame(0.03f);
	EXPECT_EQ(Frame.DeltaSeconds, 0.03f);
	EXPECT_EQ(Frame.Buttons, (uint32_t)PAD_CIRCLE);

	// A recording is never written through a link.
	std::string Link = Path("link.txt");
	ASSERT_EQ(symlink(Bad.c_str(), Link.c_str()), 0);
	EXPECT_FALSE(PlatformInputStartRecording(Link.c_str(), Why));
	EXPECT_NE(Why.find("cannot create"), std::string::npos) << Why;
	EXPECT_FALSE(PlatformInputRecording());
	EXPECT_NE(InputRecReadFile(Bad), "") << "the link's target is kept";

	// A pipe is refused at once, with or without a reader on its other
	// end (an open or a read would wait for a writer for good).
	std::string Pipe = Path("pipe");
	ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
	for (bool Reader : {false, true})
	{
		const int Other = Reader ? open(Pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
		EXPECT_FALSE(PlatformInputStartReplay(Pipe.c_str(), Why));
		EXPECT_NE(Why.find("not a plain file"), std::string::npos) << Why;
		EXPECT_FALSE(PlatformInputStartRecording(Pipe.c_str(), Why));
		EXPECT_NE(Why.find("not a plain file"), std::string::npos) << Why;
		if (Other >= 0)
			close(Other);
	}
	EXPECT_FALSE(PlatformInputReplaying() || PlatformInputRecording());
}

// A module switch in the middle of a replay that is also recorded: the new
// module goes on from the replay's next line and appends to the recording,
// so the whole run's recording is the replayed file again. A replay that
// had ended stays ended; a position that is not understood starts afresh.
TEST_F(InputRecTest, AModuleSwitchGoesOnWhereTheInputStood)
{
	std::string Text = std::string(INPUT_FILE_HEADER) + "\n";
	for (uint32_t i = 0; i < 6; i++)
		Text += FormatInputLine({i, 0.02f * (float)(i + 1), i % 2 ? (uint32_t)PAD_CROSS : 0u, 0, (uint8_t)(10 * i), 128}) + "\n";
	InputRecWriteFile(Path("replay.txt"), Text);
	const std::string Replay = Path("replay.txt"), Record = Path("record.txt");
	PlatformInputStartFrom(Replay.c_str(), Record.c_str(), nullptr);
	for (int i = 0; i < 2; i++)
		InputRecRunFrame(0.5f);
	PlatformInputHandOver();
	const char* Resume = getenv("QOR_INPUT_RESUME");
	ASSERT_NE(Resume, nullptr);
	EXPECT_STREQ(Resume, "2 2");
	const std::string Position = Resume;
	unsetenv("QOR_INPUT_RESUME");
	// The new module (its state starts empty).
	PlatformInputStop();
	PlatformInputStartFrom(Replay.c_str(), Record.c_str(), Position.c_str());
	// The main loop counts the run's frames on from here.
	EXPECT_EQ(PlatformInputStartFrame(), 2u);
	// The replay's clock counts the lines the earlier module answered (0.02
	// and 0.04 s), as a pace shared from the input's first line needs.
	EXPECT_EQ(PlatformInputReplayedMicros(), (uint64_t)((double)(0.02f * 1.f) * 1e6) + (uint64_t)((double)(0.02f * 2.f) * 1e6));
	FInputRecSeen Third = InputRecRunFrame(0.5f);
	EXPECT_EQ(Third.Answer.Frame, 2u);
	EXPECT_EQ(Third.Answer.DeltaSeconds, 0.06f);
	EXPECT_EQ(Third.Answer.StickX, 20);
	for (int i = 3; i < 6; i++)
		InputRecRunFrame(0.5f);
	PlatformInputStop();
	EXPECT_EQ(InputRecReadFile(Record), Text);

	// Ended before the switch: the new module runs on live input.
	PlatformInputStop();
	PlatformInputStartFrom(Replay.c_str(), nullptr, "-1 7");
	EXPECT_FALSE(PlatformInputReplaying());
	EXPECT_EQ(PlatformInputStartFrame(), 7u);
	EXPECT_EQ(PlatformInputNextFrame(0.5f).Frame, 7u);
	PlatformInputStop();
	for (const char* Bad : {"x", "2", "2 ", "-2 3", "1 -1", "1 99999999999", "1 2 3"})
	{
		SCOPED_TRACE(Bad);
		PlatformInputStartFrom(Replay.c_str(), nullptr, Bad);
		EXPECT_TRUE(PlatformInputReplaying());
		EXPECT_EQ(PlatformInputNextFrame(0.5f).Frame, 0u);
		PlatformInputStop();
	}
}

// A boot again in the same process goes on with the replay where it stood
// and counts on from its frame; without a replay or a recording it counts
// from 0, as a fresh module does.
TEST_F(InputRecTest, ABootInTheSameProcessCountsOnFromTheInputsFrame)
{
	std::string Text = std::string(INPUT_FILE_HEADER) + "\n";
	for (uint32_t i = 0; i < 4; i++)
		Text += FormatInputLine({i, 0.02f * (float)(i + 1), 0u, 0, (uint8_t)(10 * i), 128}) + "\n";
	InputRecWriteFile(Path("replay.txt"), Text);
	PlatformInputStartFrom(Path("replay.txt").c_str(), nullptr, nullptr);
	for (int i = 0; i < 3; i++)
		InputRecRunFrame(0.5f);
	EXPECT_EQ(PlatformInputStartFrame(), 0u);
	PlatformInputGoOnInProcess();
	EXPECT_EQ(PlatformInputStartFrame(), 3u);
	const FInputRecSeen Fourth = InputRecRunFrame(0.5f);
	EXPECT_EQ(Fourth.Answer.Frame, 3u);
	EXPECT_EQ(Fourth.Answer.StickX, 30);
	PlatformInputStop();

	for (int i = 0; i < 3; i++)
		InputRecRunFrame(0.5f);
	PlatformInputGoOnInProcess();
	EXPECT_EQ(PlatformInputStartFrame(), 0u) << "live input";
	PlatformInputStop();
}

// The recorded-input fuzz target's corpus: replayed through the target's
// checks.
TEST_F(InputRecTest, InputFileFuzzCorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("InputFile");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("InputFile");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunInputFileFuzzInput(Input.Bytes.data(), Input.Bytes.size(), Path("fuzz-input.txt"));
		EXPECT_EQ(Fault, nullptr) << Fault;
		Reset();
	}
}

// Writes the seeds: QOR_WRITE_INPUT_CORPUS=1 refreshes
// tests/fuzz/corpus/InputFile.
TEST_F(InputRecTest, WriteInputFileCorpus)
{
	if (!getenv("QOR_WRITE_INPUT_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_INPUT_CORPUS to write the corpus";
	std::string File = std::string(INPUT_FILE_HEADER) + "\n";
	uint32_t Number = 0;
	for (const FInputRecStep& Step : InputRecScript)
	{
		FInputFrame Frame;
		Frame.Frame = Number++;
		Frame.DeltaSeconds = Step.Delta;
		Frame.Buttons = Step.Buttons;
		Frame.HoldSwitch = Step.Hold > 0 ? 1 : 0;
		Frame.StickX = Step.X;
		Frame.StickY = Step.Y;
		File += FormatInputLine(Frame) + "\n";
	}
	const std::filesystem::path Folder = FuzzCorpusFolder("InputFile");
	std::filesystem::create_directories(Folder);
	const std::pair<const char*, std::string> Seeds[] = {
		{"recorded", "\n" + File},
		{"resumed", "3 5\n" + File},
		{"resumed-after-the-end", "-1 12\n" + File},
		{"resume-not-understood", "3x\n" + File},
		{"gap-in-frames", "\n" + std::string(INPUT_FILE_HEADER) + "\n0 0.5 0x00000000 0 128 128\n2 0.5 0x00000000 0 128 128\n"},
		{"carriage-returns", "\n" + std::string(INPUT_FILE_HEADER) + "\r\n0 0.25 0x00004000 1 0 255\r\n"},
	};
	for (const auto& [Name, Bytes] : Seeds)
		InputRecWriteFile((Folder / Name).string(), Bytes);
}
