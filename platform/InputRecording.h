#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Recorded controller input: one frame's input and delta time per line of
// a text file, written by a run with QOR_RECORD_INPUT=file and played by a
// run with QOR_INPUT=file. A replay gives every frame the recorded delta,
// so taps and long presses come out as they were recorded.
//
// The file:
//
//   qor-input 1
//   0 0.0166666675 0x00004000 0 128 128
//   1 0.0199999996 0x00000000 0 255 128
//
// The first line names the format and its version. Then one line per
// frame, six fields separated by single spaces:
//   - the frame number, decimal, counting from 0 with no gaps;
//   - the frame's delta time in seconds, a decimal number above 0 and at
//     most INPUT_MAX_DELTA (written with nine significant digits, so that
//     the value read back is the one written);
//   - the button word, "0x" and eight hex digits: the EPadButton bits,
//     with HOME 0x10000 and hold 0x20000 (no other bits);
//   - the hold switch, 0 or 1;
//   - the stick's horizontal and vertical bytes, decimal 0 to 255.
// Lines end in "\n" (a "\r" before it is allowed); the last may lack it.
// Nothing else is accepted: a bad line refuses the whole file with a
// message naming the line.

constexpr const char* INPUT_FILE_HEADER = "qor-input 1";
constexpr size_t INPUT_LINE_MAX = 80;
constexpr size_t INPUT_FILE_MAX_BYTES = 64u << 20;
constexpr float INPUT_MAX_DELTA = 1.0f;

struct FInputFrame
{
	uint32_t Frame = 0;
	float DeltaSeconds = 0.0f;
	uint32_t Buttons = 0; // EPadButton bits, HOME and hold included
	uint8_t HoldSwitch = 0;
	uint8_t StickX = 128;
	uint8_t StickY = 128;

	bool operator==(const FInputFrame&) const = default;
};

// One frame's line without its line end.
std::string FormatInputLine(const FInputFrame& Frame);
// Parses one frame's line (without its line end) that must carry frame
// number ExpectedFrame. Answers false with Why set when the line is bad.
bool ParseInputLine(const char* Line, size_t Length, uint32_t ExpectedFrame, FInputFrame& Out, std::string& Why);
// Parses a whole file's text; on failure Why names the line ("line N: ...")
// and Out is left empty.
bool ParseInputText(const char* Text, size_t Length, std::vector<FInputFrame>& Out, std::string& Why);
// Reads and parses a file of at most INPUT_FILE_MAX_BYTES.
bool LoadInputFile(const char* Path, std::vector<FInputFrame>& Out, std::string& Why);

// The per-frame input source. Once per engine frame, before the frame's
// system callbacks run, the main loop calls PlatformInputNextFrame with the
// delta it measured:
// - replaying, the next recorded frame is latched into the controller (the
//   window's input is ignored), its hold switch is raised as a power event
//   when it differs, and its delta is answered; once the file's frames are
//   used up the controller goes back to its live sources and the measured
//   delta holds again;
// - recording, the controller's state is latched for the frame and written
//   with the measured delta (the hold switch as the frame's callbacks left
//   it, so each line is written when the next frame begins, or on stop);
// - otherwise the measured delta is answered and nothing else happens.
// The answer carries the frame number and the controller state the frame
// reads.
FInputFrame PlatformInputNextFrame(float MeasuredDelta);

// Starts replaying or recording (stopping whatever ran before). Answer
// false with Why set when the file cannot be read, is refused, or cannot
// be created; nothing runs then.
bool PlatformInputStartReplay(const char* Path, std::string& Why);
bool PlatformInputStartRecording(const char* Path, std::string& Why);
// Ends a replay or a recording (writing its last line and closing the file).
void PlatformInputStop();
// Starts from the settings QOR_INPUT (replay) and QOR_RECORD_INPUT (record),
// once per process; a refused file is reported on standard error and the
// run goes on with live input. Both set: the replay is played and recorded.
void PlatformInputStartFromSettings();
// The start from the settings with their values given: a replay file, a
// recording file (either null or empty for none) and the hand-over text
// an earlier module left (null or empty: a fresh start).
void PlatformInputStartFrom(const char* ReplayPath, const char* RecordPath, const char* Resume);
// Called just before the process becomes another module: writes the
// pending line and leaves the input's position in the internal setting
// QOR_INPUT_RESUME ("<next replay line> <next frame>", the line -1 when no
// replay runs), so that the new module's start goes on with the replay
// where it stood and appends to the recording instead of starting both
// again (a replay that has ended stays ended). Without a replay, a
// recording or their settings the internal setting is cleared.
void PlatformInputHandOver();
// Called when the module boots again in this process (a reboot that stays
// in the module): a replay or a recording that runs goes on in the next
// pass as it does in a module started from this one, so the next pass's
// input starts from the frame this one reached (PlatformInputStartFrame).
// Without either it starts from 0, as a fresh module does.
void PlatformInputGoOnInProcess();
bool PlatformInputReplaying();
// Whether the next frame's step and controller state come from the
// replayed file (false once its lines are used up).
bool PlatformInputNextFrameReplayed();
// The frame this module's input started from: the earlier module's next
// frame when it went on from one (PlatformInputHandOver), else 0.
uint32_t PlatformInputStartFrame();
// The sum of the recorded steps of the replay's lines answered so far, in
// microseconds, from the file's first line on (a module that goes on with
// an earlier one's input counts the lines that one answered; 0 without a
// replay): the clock of a recorded-input run.
uint64_t PlatformInputReplayedMicros();
bool PlatformInputRecording();
