/*
 * Exercises the output devices: how feedback text is formatted, counted and passed on, how events
 * are suppressed, how yes/no questions are answered and how fatal errors end the program. Map
 * dumps, the command line and the boot context's lists are checked here too. The code under test
 * works on process-wide globals, so the fixture saves them, starts each test from a cleared state
 * and puts them back. Console text is captured around a call, while cases that end the process run
 * in a child whose standard error is matched.
 */
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/containers/Map.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/object/Object.h"
#include "tests/support/EngineFixture.h"
#include "platform/ExitCodes.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	// Keeps what it is sent.
	struct FLineRecordingDevice : public FOutputDevice
	{
		// Lines and Events grow together, so Events[i] is the event of Lines[i].
		std::vector<std::string> Lines;
		std::vector<EName> Events;
		void Serialize(const TCHAR* Text, EName Event) override
		{
			Lines.push_back(Text);
			Events.push_back(Event);
		}
	};

	struct FFixedContext : public FContextSupplier
	{
		FString Text;
		FString GetContext() override { return Text; }
	};

	// Saves and restores the globals that the devices change.
	class OutputDeviceTest : public testing::Test
	{
	protected:
		FOutputDevice* SavedLog = nullptr;
		FFeedbackContext* SavedWarn = nullptr;
		FOutputDeviceError* SavedError = nullptr;
		std::string SavedCommandLine;
		std::string SavedCI;
		// Tells an unset CI from one set to an empty string, so that TearDown can put back either
		// state.
		bool HadCI = false;

		void SetUp() override
		{
			// The name table must be up before a test makes an FName or suppresses an event;
			// TearDown takes it down last.
			FName::StaticInit();
			SavedLog = GlobalLog;
			SavedWarn = GlobalWarn;
			SavedError = GlobalError;
			// Kept as a copy, because tests overwrite the command line.
			SavedCommandLine = GetCommandLineText();
			const char* CI = getenv("CI");
			HadCI = CI != nullptr;
			SavedCI = CI ? CI : "";
			// Error handling depends on these flags, so each test starts as if the engine had not
			// started and no error had occurred.
			CriticalError = 0;
			EngineActive = EngineRunning = EngineReady = 0;
			ExitRequested.store(0);
			ResetErrorHistory();
		}
		void TearDown() override
		{
			GlobalLog = SavedLog;
			GlobalWarn = SavedWarn;
			GlobalError = SavedError;
			SetCommandLineText(SavedCommandLine.c_str());
			if (HadCI)
				setenv("CI", SavedCI.c_str(), 1);
			else
				unsetenv("CI");
			CriticalError = 0;
			EngineActive = EngineRunning = EngineReady = 0;
			ExitRequested.store(0);
			ResetErrorHistory();
			FName::StaticExit();
		}

		// Calls Serialize directly, which skips the suppression check that Log and LogfEvent make
		// first. The result includes the line ending.
		static std::string Printed(PSPFeedbackContext& Device, EName Event, const TCHAR* Text)
		{
			testing::internal::CaptureStdout();
			Device.Serialize(Text, Event);
			return testing::internal::GetCapturedStdout();
		}
	};
}

TEST_F(OutputDeviceTest, FeedbackContextFormatsEachEvent)
{
	FLineRecordingDevice Log;
	GlobalLog = &Log;
	PSPFeedbackContext Warn;

	EXPECT_EQ(Printed(Warn, NAME_Warning, "text"), "Warning: text\n");
	EXPECT_EQ(Printed(Warn, NAME_ScriptWarning, "s"), "ScriptWarning: s\n");
	EXPECT_EQ(Printed(Warn, NAME_Error, "bad"), "Error: bad\n");
	EXPECT_EQ(Printed(Warn, NAME_Title, "t"), "");
	// A progress line ends in a carriage return alone, so the next one overwrites it on a
	// terminal.
	EXPECT_EQ(Printed(Warn, NAME_Progress, "50%"), "50%\r");
	EXPECT_EQ(Printed(Warn, NAME_Heading, "H"), "--------------------H--------------------\n");
	EXPECT_EQ(Printed(Warn, NAME_SubHeading, "Sub"), "Sub...\n");
	EXPECT_EQ(Printed(Warn, NAME_Log, "plain"), "plain\n");
	EXPECT_EQ(Printed(Warn, NAME_DevLoad, "dev"), "dev\n");

	FFixedContext Context;
	Context.Text = "Ctx";
	// With a context set, its text and a lowercase event name replace the plain prefix. An empty
	// context still leaves the separator.
	Warn.SetContext(&Context);
	EXPECT_EQ(Printed(Warn, NAME_Warning, "text"), "Ctx : warning: text\n");
	EXPECT_EQ(Printed(Warn, NAME_ExecWarning, "e"), "Ctx : execwarning: e\n");
	Context.Text = "";
	EXPECT_EQ(Printed(Warn, NAME_Warning, "x"), " : warning: x\n");

	// Two warnings without a context and three with one; script and exec warnings count as
	// warnings. Warnings[2] is therefore the first that carries the context.
	EXPECT_EQ(Warn.WarningCount, 5);
	EXPECT_EQ(Warn.ErrorCount, 1);
	ASSERT_EQ(Warn.Warnings.Num, 5);
	EXPECT_STREQ(*Warn.Warnings[0], "Warning: text");
	EXPECT_STREQ(*Warn.Warnings[2], "Ctx : warning: text");
	EXPECT_STREQ(*Warn.Errors[0], "Error: bad");

	// Printed lines go on to GlobalLog with their event; titles and
	// progress lines do not.
	ASSERT_EQ(Log.Lines.size(), 10u);
	EXPECT_EQ(Log.Lines[0], "Warning: text");
	EXPECT_EQ(Log.Events[0], NAME_Warning);
	// Title and progress lines were not passed on, so the heading follows the two warnings and the
	// error at index 3. Twelve events less those two make the ten lines.
	EXPECT_EQ(Log.Lines[3], "--------------------H--------------------");

	// ... and to the further device; never back to itself as GlobalLog.
	FLineRecordingDevice Aux;
	Warn.AuxOut = &Aux;
	GlobalLog = &Warn;
	EXPECT_EQ(Printed(Warn, NAME_Log, "once"), "once\n");
	ASSERT_EQ(Aux.Lines.size(), 1u);
	EXPECT_EQ(Aux.Lines[0], "once");
}

TEST_F(OutputDeviceTest, OverlongLinesAreCut)
{
	// The null device takes the forwarded warning, so only the console text and the kept list
	// matter here.
	GlobalLog = &GlobalNull;
	PSPFeedbackContext Warn;
	std::string Long(3000, 'w');
	// The limit covers the prefix too: after the 9 characters of "Warning: ", 1014 of the 3000
	// letters fit.
	std::string Out = Printed(Warn, NAME_Warning, Long.c_str());
	EXPECT_EQ(Out.size(), 1024u); // 1023 characters and the line feed
	EXPECT_EQ(Warn.Warnings[0].Len(), 1023);

	FLineRecordingDevice Log;
	std::string Huge(5000, 'h');
	// Logf has a larger limit of its own: 4095 characters, so 905 of the 5000 are dropped.
	Log.Logf("%s", Huge.c_str());
	EXPECT_EQ(Log.Lines[0].size(), 4095u);
}

TEST_F(OutputDeviceTest, SuppressedEventsWriteNothing)
{
	FLineRecordingDevice Device;
	// Suppression belongs to the event name and not to a device, so it silences both calls below,
	// which log as NAME_Log by default.
	SetLogEventSuppressed(NAME_Log, true);
	EXPECT_TRUE(IsLogEventSuppressed(NAME_Log));
	Device.Log("a");
	Device.Logf("%s", "b");
	EXPECT_TRUE(Device.Lines.empty());
	// Other events still pass.
	Device.LogfEvent(NAME_Warning, "w%d", 1);
	ASSERT_EQ(Device.Lines.size(), 1u);
	EXPECT_EQ(Device.Lines[0], "w1");

	TArray<FName> List;
	List.AddItem(FName(NAME_Warning));
	// A name that is no built-in event can be suppressed as well; the flag is set on the name
	// itself.
	List.AddItem(FName("DevCustom"));
	SuppressLogEvents(List);
	Device.LogfEvent(NAME_Warning, "w%d", 2);
	Device.Log(NAME_Warning, "w3");
	EXPECT_EQ(Device.Lines.size(), 1u);
	EXPECT_TRUE(FName("DevCustom").HasAnyFlags(NOF_Suppress));

	// A suppressed warning sent to the feedback context prints nothing.
	GlobalLog = &GlobalNull;
	PSPFeedbackContext Warn;
	testing::internal::CaptureStdout();
	// This goes through LogfEvent because the check sits there, ahead of Serialize. The warning is
	// dropped before it can be counted.
	Warn.LogfEvent(NAME_Warning, "hidden");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(Warn.WarningCount, 0);

	SetLogEventSuppressed(NAME_Log, false);
	Device.Log("c");
	EXPECT_EQ(Device.Lines.back(), "c");

	// Without the name table nothing is suppressed.
	FName::StaticExit();
	EXPECT_FALSE(IsLogEventSuppressed(NAME_Warning));
	// Started again because TearDown shuts the name table down once more.
	FName::StaticInit();
}

TEST_F(OutputDeviceTest, QuestionsReadNoInputWhenSilent)
{
	PSPFeedbackContext Warn;
	// Until the engine is ready the answer is yes, unasked.
	testing::internal::CaptureStdout();
	EXPECT_TRUE(Warn.YesNof("Go %d?", 1));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

	EngineReady = 1;
	// The silent switch prints the question with the answer Y and leaves standard input alone, so
	// an unattended run does not wait for a key.
	SetCommandLineText("map -silent");
	testing::internal::CaptureStdout();
	EXPECT_TRUE(Warn.YesNof("Go %d?", 2));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Go 2? (Y/N): Y");
}

TEST_F(OutputDeviceTest, QuestionsReadTheAnswerOtherwise)
{
	PSPFeedbackContext Warn;
	EngineReady = 1;
	// A CI machine's environment changes nothing: only "Silent" does.
	setenv("CI", "true", 1);
	SetCommandLineText("");
	// Puts a pipe holding Input in place of standard input, asks, then restores the real one.
	// Input is short enough to fit in the pipe, so writing it all before anyone reads does not
	// block.
	auto Ask = [&](const char* Input) {
		int Pipe[2];
		EXPECT_EQ(pipe(Pipe), 0);
		EXPECT_EQ(write(Pipe[1], Input, strlen(Input)), (ssize_t)strlen(Input));
		// With the write end closed, a read past Input meets end of file instead of waiting for
		// ever.
		close(Pipe[1]);
		int SavedIn = dup(0);
		dup2(Pipe[0], 0);
		close(Pipe[0]);
		// An end of file met by an earlier question stays flagged on stdin and could make this
		// read fail at once.
		clearerr(stdin);
		testing::internal::CaptureStdout();
		UBOOL Answer = Warn.YesNof("Sure?");
		// Ends the capture; the prompt itself is not checked here.
		testing::internal::GetCapturedStdout();
		dup2(SavedIn, 0);
		close(SavedIn);
		clearerr(stdin);
		return Answer;
	};
	EXPECT_TRUE(Ask("y\n"));
	EXPECT_TRUE(Ask("Yes\n"));
	EXPECT_FALSE(Ask("n\n"));
	// End of file without an answer counts as no.
	EXPECT_FALSE(Ask(""));
}

TEST_F(OutputDeviceTest, ErrorBeforeStartUpPrintsHistoryAndRequestsExit)
{
	EXPECT_EQ(std::string(ErrorHistory), "General protection fault!\r\n\r\nHistory: ");
	PSPErrorDevice Error;
	std::string Text(200, 'e');
	// Set only so that the check below can see the error clear it.
	EngineRunning = 1;
	testing::internal::CaptureStdout();
	Error.Serialize(Text.c_str(), NAME_Critical);
	std::string Out = testing::internal::GetCapturedStdout();
	// The message replaces the starting text and is cut to 127 characters, which leaves no room
	// for the blank line that a short message gets.
	EXPECT_EQ(std::string(ErrorHistory), std::string(127, 'e'));
	EXPECT_EQ(Out, std::string(127, 'e') + "\n\nExiting due to error\n");
	EXPECT_TRUE(CriticalError);
	EXPECT_FALSE(EngineRunning);
	EXPECT_TRUE(ExitRequested.load());

	// A second error changes nothing.
	testing::internal::CaptureStdout();
	Error.Serialize("second", NAME_Critical);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(std::string(ErrorHistory), std::string(127, 'e'));
}

TEST_F(OutputDeviceTest, ShortErrorKeepsItsBlankLine)
{
	PSPErrorDevice Error;
	testing::internal::CaptureStdout();
	Error.Serialize("Oops", NAME_FriendlyError);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Oops\r\n\r\n\n\nExiting due to error\n");
	// Four letters plus the two carriage return and line feed pairs.
	EXPECT_EQ(Error.MessageLength, 8);
}

TEST_F(OutputDeviceTest, FatalErrorBeforeStartUpEndsTheProcess)
{
	// The child sends standard output to standard error, because the exit check matches only the
	// latter. Devices installed in the child do not affect this process.
	EXPECT_EXIT(
		{
			dup2(2, 1);
			InstallOutputDevices(&LogDevice, &BootErrorDevice, nullptr);
			FatalErrorf("Broken %s %d", "package", 7);
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "Broken package 7\r\n\r\n\n\nExiting due to error");
}

TEST_F(OutputDeviceTest, FatalErrorWhileTheEngineRunsStopsAtOnce)
{
	// With the engine active the report gains a "History: " part, which is absent from the same
	// error before start-up.
	EXPECT_EXIT(
		{
			dup2(2, 1);
			EngineActive = 1;
			GlobalError = &BootErrorDevice;
			FatalErrorf("Lost");
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "Lost\r\n\r\nHistory: \n\nExiting due to error");
	// The error device alone stops the program too while the engine runs.
	EXPECT_EXIT(
		{
			dup2(2, 1);
			EngineActive = 1;
			PSPErrorDevice Error;
			Error.Serialize("Direct", NAME_Critical);
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "Direct");
}

TEST_F(OutputDeviceTest, FatalErrorWithASilentDeviceStillReports)
{
	// GlobalError is null here, yet the message, its blank line and the exit code are the same as
	// with the boot device.
	EXPECT_EXIT(
		{
			dup2(2, 1);
			GlobalError = nullptr;
			FatalErrorf("No device");
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "No device\r\n\r\n\n\nExiting due to error");
}

TEST_F(OutputDeviceTest, OutOfMemoryGoesThroughTheFatalErrorPath)
{
	// 0x7FFFFFF0 is 2,147,483,632, still positive as a signed 32-bit count but more than the heap
	// can give. The pattern accepts any byte count, so it does not depend on how much the array
	// asks for.
	EXPECT_EXIT(
		{
			dup2(2, 1);
			TArray<BYTE> Huge;
			Huge.Add(0x7FFFFFF0);
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "Ran out of memory allocating [0-9]+ bytes with tag 'FAB'.*Exiting due to error");
	// Called directly and with no error device, the out-of-memory report still names the tag it
	// was given.
	EXPECT_EXIT(
		{
			dup2(2, 1);
			GlobalError = nullptr;
			EngineOutOfMemory(64, "Early");
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "tag 'Early'");
}

TEST_F(OutputDeviceTest, MapDumpListsItsBuckets)
{
	TMap<FString, FString> Map;
	Map.Add("a", "1");
	Map.Add("A", "2");
	Map.Add("b", "3");
	FLineRecordingDevice Out;
	Map.Dump(Out);
	// One header line and one line for each of the 8 slots.
	ASSERT_EQ(Out.Lines.size(), 9u);
	EXPECT_EQ(Out.Lines[0], "TMapBase: 3 items, 8 hash slots");
	INT Total = 0;
	for (INT i = 0; i < 8; i++)
	{
		// Starting at -1 keeps a line that fails to parse from passing as bucket 0.
		INT Bucket = -1, Count = -1;
		ASSERT_EQ(sscanf(Out.Lines[i + 1].c_str(), "   Hash[%d] = %d", &Bucket, &Count), 2);
		EXPECT_EQ(Bucket, i);
		Total += Count;
		// Eight slots make the bucket the low three bits of the hash. "a" and "A" hash alike
		// without regard to case, so both lie here; "b" may share the bucket, hence at least 2.
		if (i == (INT)(StrHashNoCase("a") & 7))
		{
			EXPECT_GE(Count, 2);
		}
	}
	EXPECT_EQ(Total, 3);
}

TEST_F(OutputDeviceTest, CommandLineIsJoinedAndBounded)
{
	const TCHAR* Args[] = {"prog", "map.psx", "-ll", "INI=a.ini"};
	// The program name in Args[0] is left out and the rest are joined by single spaces.
	SetCommandLineFromArgs(4, Args);
	EXPECT_STREQ(GetCommandLineText(), "map.psx -ll INI=a.ini");
	// The size includes the terminator, so 101 of these characters are cut.
	std::string Long(COMMAND_LINE_SIZE + 100, 'c');
	SetCommandLineText(Long.c_str());
	EXPECT_EQ(strlen(GetCommandLineText()), (size_t)COMMAND_LINE_SIZE - 1);
}

// The boot context's warning and error lists lie in the engine heap. A
// harness that starts the heap afresh (before each test of the object
// system and each fuzz input) has the context let go of them, so that the
// next warning starts a list in the new heap instead of growing one whose
// memory the new heap has handed out again.
TEST_F(OutputDeviceTest, TheBootContextLetsGoOfItsListsWhenTheHeapStartsAfresh)
{
	GlobalLog = &GlobalNull;
	PSPFeedbackContext& Boot = BootFeedback();
	Printed(Boot, NAME_Warning, "old");
	Printed(Boot, NAME_Error, "old");
	ASSERT_GT(Boot.Warnings.Num, 0);
	ASSERT_GT(Boot.Errors.Num, 0);
	// The boot context serves the whole process and may already hold counts from earlier tests, so
	// the count is compared with this value and not with a fixed number.
	const INT Warned = Boot.WarningCount;

	// The object system, if up, is shut down before the heap under it starts afresh.
	if (ObjectSystemInitialized)
		UObject::ExitObjectSystem();
	StartEngineMemory();
	// Names are needed again for the warning below and for TearDown.
	FName::StaticInit();
	EXPECT_EQ(Boot.Warnings.Num, 0);
	EXPECT_EQ(Boot.Errors.Num, 0);
	EXPECT_EQ(Boot.WarningCount, Warned) << "the counts stay";
	Printed(Boot, NAME_Warning, "new");
	ASSERT_EQ(Boot.Warnings.Num, 1);
	EXPECT_STREQ(*Boot.Warnings[0], "Warning: new");
}
