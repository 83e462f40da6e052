/*
 * Feeds each frame's delta and controller state from a recorded file or from the live controller,
 * and can write what was fed to a new file. Loading goes from OpenPlainFile through ParseInputText
 * and ParseInputLine into a list of frames, which PlatformInputNextFrame then latches one by one.
 * One FInputSource holds the running replay, the recording and the frame counter, and its mutex is
 * locked for work on it. A recorded line is held back until the next frame, a stop or a hand-over,
 * so its hold switch is the one the frame ended with.
 */
#include "platform/InputRecording.h"
#include "platform/Controller.h"
#include "platform/HostSettings.h"
#include "platform/SystemEvents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace
{
	// A recorded line's step on the replay's clock, in microseconds (none
	// for a line without a step).
	uint64_t StepMicros(const FInputFrame& Frame)
	{
		// Truncated to whole microseconds: a step of 0.0166666675 s counts as 16666. Resuming adds
		// up the same truncated steps, so the clock matches that of an uninterrupted replay.
		return Frame.DeltaSeconds > 0.f ? (uint64_t)((double)Frame.DeltaSeconds * 1e6) : 0;
	}

	bool AllDigits(std::string_view Field, int Base)
	{
		if (Field.empty())
			return false;
		for (char C : Field)
		{
			bool Decimal = C >= '0' && C <= '9';
			bool Hex = (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
			if (!Decimal && !(Base == 16 && Hex))
				return false;
		}
		return true;
	}

	// A decimal number of at most MaxDigits digits no greater than Max.
	bool ParseDecimal(std::string_view Field, size_t MaxDigits, uint32_t Max, uint32_t& Out)
	{
		// Digits are counted before converting, so Value cannot overflow: ten digits reach at most
		// 9999999999, which 64 bits hold and the check against Max then refuses. Leading zeros
		// pass within the digit limit.
		if (!AllDigits(Field, 10) || Field.size() > MaxDigits)
			return false;
		uint64_t Value = 0;
		for (char C : Field)
			Value = Value * 10 + (uint64_t)(C - '0');
		if (Value > Max)
			return false;
		Out = (uint32_t)Value;
		return true;
	}

	bool ParseDelta(std::string_view Field, float& Out)
	{
		if (Field.empty() || Field.size() > 32)
			return false;
		// strtof alone would also take leading blanks, hexadecimal, "inf" and "nan"; this
		// character set keeps them out.
		for (char C : Field)
			if (!((C >= '0' && C <= '9') || C == '.' || C == 'e' || C == 'E' || C == '+' || C == '-'))
				return false;
		char Buffer[33];
		memcpy(Buffer, Field.data(), Field.size());
		Buffer[Field.size()] = 0;
		char* End = nullptr;
		errno = 0;
		float Value = strtof(Buffer, &End);
		// The whole field must be used up: "1.0.5" stops at the second point and is refused.
		if (End != Buffer + Field.size() || errno == ERANGE || !std::isfinite(Value))
			return false;
		if (!(Value > 0.0f) || Value > INPUT_MAX_DELTA)
			return false;
		Out = Value;
		return true;
	}

	bool Fail(std::string& Why, const char* Text)
	{
		Why = Text;
		return false;
	}

	// The running source: at most one replay and one recording.
	struct FInputSource
	{
		// Not recursive: the member functions below expect the caller to hold it, and a function
		// that locks it must not be called with it held.
		std::mutex Mutex;
		std::vector<FInputFrame> Replay;
		size_t ReplayNext = 0;
		bool Replaying = false;
		int RecordFile = -1;
		bool HasPendingLine = false;
		FInputFrame PendingLine;
		uint32_t NextFrame = 0;
		// Where this module's input began (PlatformInputStartFrame).
		uint32_t StartFrame = 0;
		// The recorded steps answered so far, in microseconds.
		uint64_t ReplayedMicros = 0;

		// Takes the hold switch at the time of writing, not when the line was filled, then loops
		// over short writes until the line is out. A write error ends the recording but not the
		// run; the line is discarded either way.
		void WritePending()
		{
			if (!HasPendingLine || RecordFile < 0)
				return;
			PendingLine.HoldSwitch = PlatformHoldSwitchOn() ? 1 : 0;
			std::string Line = FormatInputLine(PendingLine) + "\n";
			const char* Data = Line.data();
			size_t Left = Line.size();
			while (Left)
			{
				ssize_t Wrote = write(RecordFile, Data, Left);
				if (Wrote < 0 && errno == EINTR)
					continue;
				if (Wrote <= 0)
				{
					fprintf(stderr, "input: recording stopped, the file cannot be written (%s)\n", strerror(errno));
					close(RecordFile);
					RecordFile = -1;
					break;
				}
				Data += Wrote;
				Left -= (size_t)Wrote;
			}
			HasPendingLine = false;
		}

		void StopRecording()
		{
			WritePending();
			if (RecordFile >= 0)
				close(RecordFile);
			RecordFile = -1;
		}

		void StopReplay()
		{
			if (Replaying)
				PlatformCtrlUnlatch();
			Replaying = false;
			Replay.clear();
			ReplayNext = 0;
		}
	};

	FInputSource& Source()
	{
		static FInputSource S;
		return S;
	}
}

std::string FormatInputLine(const FInputFrame& Frame)
{
	char Line[INPUT_LINE_MAX + 1];
	snprintf(Line, sizeof(Line), "%u %.9g 0x%08X %u %u %u", Frame.Frame, (double)Frame.DeltaSeconds, Frame.Buttons,
		(unsigned)Frame.HoldSwitch, (unsigned)Frame.StickX, (unsigned)Frame.StickY);
	return Line;
}

bool ParseInputLine(const char* Line, size_t Length, uint32_t ExpectedFrame, FInputFrame& Out, std::string& Why)
{
	if (!Line)
		return Fail(Why, "no line");
	if (Length > INPUT_LINE_MAX)
		return Fail(Why, "the line is too long");
	std::string_view Fields[6];
	std::string_view Rest(Line, Length);
	size_t Count = 0;
	// Splits at single spaces. Two spaces in a row give an empty field, which the field checks
	// refuse, and a space after the sixth field gives a seventh, which is refused before Fields
	// would overrun.
	for (;;)
	{
		size_t Space = Rest.find(' ');
		if (Count == 6)
			return Fail(Why, "more than six fields");
		Fields[Count++] = Rest.substr(0, Space);
		if (Space == std::string_view::npos)
			break;
		Rest.remove_prefix(Space + 1);
	}
	if (Count != 6)
		return Fail(Why, "six fields expected: frame, delta, buttons, hold switch, stick x, stick y");

	// Filled locally and copied to Out at the end, so a refused line leaves Out as it was.
	FInputFrame Frame;
	uint32_t Value = 0;
	if (!ParseDecimal(Fields[0], 10, 0xFFFFFFFFu, Value))
		return Fail(Why, "the frame number is not a decimal number");
	if (Value != ExpectedFrame)
		return Fail(Why, ("frame " + std::to_string(ExpectedFrame) + " expected").c_str());
	Frame.Frame = Value;
	if (!ParseDelta(Fields[1], Frame.DeltaSeconds))
		return Fail(Why, "the delta time is not a number of seconds above 0 and at most 1");
	std::string_view Word = Fields[2];
	if (Word.size() != 10 || Word[0] != '0' || Word[1] != 'x' || !AllDigits(Word.substr(2), 16))
		return Fail(Why, "the button word is not 0x and eight hex digits");
	Frame.Buttons = (uint32_t)strtoul(std::string(Word.substr(2)).c_str(), nullptr, 16);
	if (Frame.Buttons & ~PAD_ALL_BUTTONS)
		return Fail(Why, "the button word holds bits that are no buttons");
	if (Fields[3] != "0" && Fields[3] != "1")
		return Fail(Why, "the hold switch is not 0 or 1");
	Frame.HoldSwitch = Fields[3] == "1";
	uint32_t X = 0, Y = 0;
	if (!ParseDecimal(Fields[4], 3, 255, X) || !ParseDecimal(Fields[5], 3, 255, Y))
		return Fail(Why, "a stick byte is not a decimal number from 0 to 255");
	Frame.StickX = (uint8_t)X;
	Frame.StickY = (uint8_t)Y;
	Out = Frame;
	return true;
}

bool ParseInputText(const char* Text, size_t Length, std::vector<FInputFrame>& Out, std::string& Why)
{
	Out.clear();
	if (!Text && Length)
		return Fail(Why, "no text");
	if (Length > INPUT_FILE_MAX_BYTES)
		return Fail(Why, "the file is larger than the limit");
	std::vector<FInputFrame> Frames;
	size_t Pos = 0;
	uint32_t LineNumber = 0;
	while (Pos < Length)
	{
		LineNumber++;
		const char* Start = Text + Pos;
		const void* Found = memchr(Start, '\n', Length - Pos);
		size_t LineLength = Found ? (size_t)((const char*)Found - Start) : Length - Pos;
		// Moves past the whole line end before "\r" is trimmed: the header line with "\r\n"
		// advances 13 bytes and leaves 11 to compare.
		Pos += LineLength + (Found ? 1 : 0);
		if (LineLength && Start[LineLength - 1] == '\r')
			LineLength--;
		std::string Problem;
		if (LineNumber == 1)
		{
			if (std::string_view(Start, LineLength) != INPUT_FILE_HEADER)
			{
				Problem = "the file does not begin with \"";
				Problem += INPUT_FILE_HEADER;
				Problem += "\"";
			}
		}
		else
		{
			FInputFrame Frame;
			if (ParseInputLine(Start, LineLength, (uint32_t)Frames.size(), Frame, Problem))
				Frames.push_back(Frame);
		}
		if (!Problem.empty())
		{
			Why = "line " + std::to_string(LineNumber) + ": " + Problem;
			return false;
		}
	}
	if (LineNumber == 0)
		return Fail(Why, "the file is empty");
	Out.swap(Frames);
	return true;
}

namespace
{
	// Opens Path (Flags without the access mode's blocking) only when it
	// is a plain file: a pipe, a device or a socket would block the open
	// or the reads and writes for good. Answers the descriptor (blocking
	// again), or -1 with Why set; Verb names the open in the reason.
	int OpenPlainFile(const char* Path, int Flags, const char* Verb, std::string& Why)
	{
		int File = open(Path, Flags | O_NONBLOCK | O_CLOEXEC, 0644);
		if (File < 0)
		{
			// A pipe with no reader refuses a writer that does not wait.
			if (errno == ENXIO)
				Fail(Why, (std::string(Path) + " is not a plain file").c_str());
			else
				Fail(Why, (std::string("cannot ") + Verb + " " + Path + " (" + strerror(errno) + ")").c_str());
			return -1;
		}
		struct stat Info;
		if (fstat(File, &Info) != 0 || !S_ISREG(Info.st_mode))
		{
			close(File);
			Fail(Why, (std::string(Path) + " is not a plain file").c_str());
			return -1;
		}
		const int Status = fcntl(File, F_GETFL);
		if (Status == -1 || fcntl(File, F_SETFL, Status & ~O_NONBLOCK) != 0)
		{
			Fail(Why, (std::string("cannot ") + Verb + " " + Path + " (" + strerror(errno) + ")").c_str());
			close(File);
			return -1;
		}
		return File;
	}
}

bool LoadInputFile(const char* Path, std::vector<FInputFrame>& Out, std::string& Why)
{
	Out.clear();
	if (!Path || !*Path)
		return Fail(Why, "no file named");
	int File = OpenPlainFile(Path, O_RDONLY, "open", Why);
	if (File < 0)
		return false;
	struct stat Info;
	if (fstat(File, &Info) != 0)
	{
		close(File);
		return Fail(Why, (std::string("cannot open ") + Path + " (" + strerror(errno) + ")").c_str());
	}
	if ((uint64_t)Info.st_size > INPUT_FILE_MAX_BYTES)
	{
		close(File);
		return Fail(Why, (std::string(Path) + " is larger than the limit").c_str());
	}
	std::string Text;
	char Buffer[65536];
	for (;;)
	{
		ssize_t Got = read(File, Buffer, sizeof(Buffer));
		if (Got < 0 && errno == EINTR)
			continue;
		if (Got < 0)
		{
			close(File);
			return Fail(Why, (std::string("cannot read ") + Path + " (" + strerror(errno) + ")").c_str());
		}
		if (Got == 0)
			break;
		// The file may have grown since it was measured.
		if (Text.size() + (size_t)Got > INPUT_FILE_MAX_BYTES)
		{
			close(File);
			return Fail(Why, (std::string(Path) + " is larger than the limit").c_str());
		}
		Text.append(Buffer, (size_t)Got);
	}
	close(File);
	if (!ParseInputText(Text.data(), Text.size(), Out, Why))
	{
		Why = std::string(Path) + ": " + Why;
		return false;
	}
	return true;
}

// Finishes the previous frame's line, takes a number and a source for this frame, latches the
// controller, and last reads it back, so that the answer and the recorded line hold the same state
// the frame's own reads get. With a replay and a recording together, the replayed frame is
// recorded with the replayed delta.
FInputFrame PlatformInputNextFrame(float MeasuredDelta)
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	// Must come before the replay below may change the hold switch, or the previous line would be
	// written with this frame's switch.
	S.WritePending();
	FInputFrame Frame;
	Frame.Frame = S.NextFrame++;
	Frame.DeltaSeconds = MeasuredDelta;
	bool Latched = false;
	if (S.Replaying)
	{
		if (S.ReplayNext < S.Replay.size())
		{
			const FInputFrame& Recorded = S.Replay[S.ReplayNext++];
			Frame.DeltaSeconds = Recorded.DeltaSeconds;
			S.ReplayedMicros += StepMicros(Recorded);
			PlatformCtrlLatch(Recorded.Buttons, Recorded.StickX, Recorded.StickY);
			if ((Recorded.HoldSwitch != 0) != PlatformHoldSwitchOn())
				PlatformSetHoldSwitch(Recorded.HoldSwitch != 0);
			Latched = true;
		}
		else
		{
			// The call after the last line ends the replay: with three lines, the fourth call
			// comes here and answers the measured delta.
			PlatformCtrlUnlatch();
			S.Replaying = false;
			S.Replay.clear();
		}
	}
	if (!Latched && S.RecordFile >= 0)
	{
		// Latch the live state so that every read in the frame sees what
		// is written.
		PlatformCtrlUnlatch();
		FPadSample Live;
		// Peeks after the unlatch, so this is not the last frame's latched state read again.
		PlatformCtrlPeekBufferPositive(&Live, 1);
		// The mask drops bits that ParseInputLine would refuse in the file.
		PlatformCtrlLatch(Live.Buttons & PAD_ALL_BUTTONS, Live.StickX, Live.StickY);
	}
	FPadSample Sample;
	PlatformCtrlPeekBufferPositive(&Sample, 1);
	Frame.Buttons = Sample.Buttons;
	Frame.StickX = Sample.StickX;
	Frame.StickY = Sample.StickY;
	Frame.HoldSwitch = PlatformHoldSwitchOn() ? 1 : 0;
	if (S.RecordFile >= 0)
	{
		S.PendingLine = Frame;
		S.HasPendingLine = true;
	}
	return Frame;
}

bool PlatformInputStartReplay(const char* Path, std::string& Why)
{
	std::vector<FInputFrame> Frames;
	if (!LoadInputFile(Path, Frames, Why))
		return false;
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	S.StopReplay();
	S.Replay.swap(Frames);
	S.Replaying = true;
	S.ReplayedMicros = 0;
	// A recording already running keeps counting its frames.
	if (S.RecordFile < 0)
		S.NextFrame = 0;
	return true;
}

namespace
{
	// Opens a recording: a new file with its header, or (Append) the end of
	// the file an earlier module of this run was writing.
	bool StartRecordingFile(const char* Path, bool Append, std::string& Why)
	{
		if (!Path || !*Path)
			return Fail(Why, "no file named");
		// Emptied only once it is known to be a plain file.
		int File = OpenPlainFile(Path, O_WRONLY | O_CREAT | (Append ? O_APPEND : 0) | O_NOFOLLOW, "create", Why);
		if (File < 0)
			return false;
		if (!Append && ftruncate(File, 0) != 0)
		{
			const int Error = errno;
			close(File);
			return Fail(Why, (std::string("cannot create ") + Path + " (" + strerror(Error) + ")").c_str());
		}
		struct stat Info;
		const bool Empty = fstat(File, &Info) != 0 || Info.st_size == 0;
		if (!Append || Empty)
		{
			std::string Header = std::string(INPUT_FILE_HEADER) + "\n";
			if (write(File, Header.data(), Header.size()) != (ssize_t)Header.size())
			{
				close(File);
				return Fail(Why, (std::string("cannot write ") + Path).c_str());
			}
		}
		FInputSource& S = Source();
		std::lock_guard<std::mutex> Lock(S.Mutex);
		S.StopRecording();
		S.RecordFile = File;
		S.HasPendingLine = false;
		// Numbering restarts at 0 because a file's frames must count from 0;
		// PlatformInputStartFrom puts the resumed number in afterwards when it appends.
		S.NextFrame = 0;
		return true;
	}

	// "<next replay line> <next frame>" as the hand-over writes it.
	bool ParseResume(const char* Text, long long& Line, long long& Frame)
	{
		char* End = nullptr;
		errno = 0;
		Line = strtoll(Text, &End, 10);
		if (errno || End == Text || *End != ' ' || Line < -1)
			return false;
		const char* Next = End + 1;
		Frame = strtoll(Next, &End, 10);
		return !errno && End != Next && *End == 0 && Frame >= 0 && Frame <= (long long)UINT32_MAX;
	}
}

bool PlatformInputStartRecording(const char* Path, std::string& Why)
{
	return StartRecordingFile(Path, false, Why);
}

void PlatformInputStop()
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	S.StopRecording();
	S.StopReplay();
	// A recording latches the controller too, and StopReplay does not release that when no replay
	// ran.
	PlatformCtrlUnlatch();
	S.NextFrame = 0;
	S.StartFrame = 0;
}

void PlatformInputStartFrom(const char* ReplayPath, const char* RecordPath, const char* Resume)
{
	long long ResumeLine = 0, ResumeFrame = 0;
	const bool Resuming = Resume && *Resume && ParseResume(Resume, ResumeLine, ResumeFrame);
	if (Resume && *Resume && !Resuming)
		fprintf(stderr, "input: the earlier module's input position is not understood (%s); starting afresh\n", Resume);
	std::string Why;
	// A replay that had ended in the earlier module stays ended.
	if (ReplayPath && *ReplayPath && !(Resuming && ResumeLine < 0) && !PlatformInputStartReplay(ReplayPath, Why))
		fprintf(stderr, "input: recorded input refused: %s\n", Why.c_str());
	if (RecordPath && *RecordPath && !StartRecordingFile(RecordPath, Resuming, Why))
		fprintf(stderr, "input: cannot record the input: %s\n", Why.c_str());
	// Locked only now, as the two starts above lock the same mutex themselves. They also reset the
	// frame counter, so the resumed position has to be set after them.
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	S.StartFrame = 0;
	if (!Resuming)
		return;
	S.NextFrame = (uint32_t)ResumeFrame;
	S.StartFrame = (uint32_t)ResumeFrame;
	if (S.Replaying)
	{
		S.ReplayNext = std::min((size_t)ResumeLine, S.Replay.size());
		for (size_t Line = 0; Line < S.ReplayNext; Line++)
			S.ReplayedMicros += StepMicros(S.Replay[Line]);
	}
}

void PlatformInputStartFromSettings()
{
	static std::once_flag Once;
	std::call_once(Once, [] {
		PlatformInputStartFrom(PlatformGetSetting("QOR_INPUT"), PlatformGetSetting("QOR_RECORD_INPUT"), PlatformGetSetting("QOR_INPUT_RESUME"));
	});
}

void PlatformInputHandOver()
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	const char* Replay = PlatformGetSetting("QOR_INPUT");
	const char* Record = PlatformGetSetting("QOR_RECORD_INPUT");
	// The settings alone are enough to leave a position: a replay used up in this module is no
	// longer running, and without the -1 the next module would play it from the start.
	const bool Configured = (Replay && *Replay) || (Record && *Record);
	if (!S.Replaying && S.RecordFile < 0 && !Configured)
	{
		// Nothing to go on with: no position from an earlier module passes
		// through this one either.
		unsetenv("QOR_INPUT_RESUME");
		return;
	}
	// The pending line lives in memory only and would be lost when the process becomes another
	// program.
	S.WritePending();
	const std::string Position = std::to_string(S.Replaying ? (long long)S.ReplayNext : -1LL) + " " + std::to_string(S.NextFrame);
	setenv("QOR_INPUT_RESUME", Position.c_str(), 1);
}

void PlatformInputGoOnInProcess()
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	S.StartFrame = S.Replaying || S.RecordFile >= 0 ? S.NextFrame : 0;
}

uint32_t PlatformInputStartFrame()
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	return S.StartFrame;
}

uint64_t PlatformInputReplayedMicros()
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	return S.ReplayedMicros;
}

bool PlatformInputReplaying()
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	return S.Replaying;
}

bool PlatformInputNextFrameReplayed()
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	// False as soon as the last line is taken, while Replaying stays true until the next frame
	// call finds none left.
	return S.Replaying && S.ReplayNext < S.Replay.size();
}

bool PlatformInputRecording()
{
	FInputSource& S = Source();
	std::lock_guard<std::mutex> Lock(S.Mutex);
	return S.RecordFile >= 0;
}
