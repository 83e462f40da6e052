#pragma once
#include <cstdint>
#include <vector>

// The display controller and the vertical blank.
//
// The screen shows DISPLAY_WIDTH x DISPLAY_HEIGHT pixels of a frame buffer
// in graphics memory. Every change of the shown frame buffer presents one
// frame: it is counted, handed to the present hook, and written out:
// - headless (the default): as a PNG file into the folder of the setting
//   QOR_FRAME_DIR (none by default: nothing is written), every Nth frame
//   with QOR_FRAME_EVERY=N (default 1);
// - with QOR_WINDOW=1: also shown in an SDL2 window, whose keyboard and
//   game controller feed the controller (platform/Controller.h). Closing
//   the window raises SIGTERM, the host's exit request.
//
// The vertical blank comes 59.94 times a second from a thread of its own,
// started on first need. At each one the enabled sub-interrupt handlers run
// in number order, on that thread, with interrupts suspended (so code that
// suspends them never runs beside a handler). With virtual pacing on (tests,
// under the manual clock) each vertical blank advances the manual clock by
// one period and they follow each other as fast as the host allows.

enum EDisplayPixelFormat : int
{
	DISPLAY_PSM_5650 = 0, // 16-bit: red 5, green 6, blue 5 from the low end
	DISPLAY_PSM_5551 = 1, // 16-bit: red 5, green 5, blue 5, alpha 1
	DISPLAY_PSM_4444 = 2, // 16-bit: red 4, green 4, blue 4, alpha 4
	DISPLAY_PSM_8888 = 3, // 32-bit: red in the low byte, then green, blue, alpha
};

constexpr int DISPLAY_WIDTH = 480;
constexpr int DISPLAY_HEIGHT = 272;
// 59.94 Hz: one period is 1001/60 ms.
constexpr uint64_t DISPLAY_VBLANK_NUMERATOR = 1001000; // microseconds per 60 periods
constexpr uint64_t DISPLAY_VBLANK_DENOMINATOR = 60;
constexpr int VBLANK_SUB_INTERRUPTS = 16;

enum EDisplayError : int
{
	DISPLAY_OK = 0,
	DISPLAY_ERROR_INVALID_ARGUMENT = (int)0x80000107,
	DISPLAY_ERROR_BUSY = (int)0x80020065,      // the sub-interrupt already has a handler
	DISPLAY_ERROR_NOT_FOUND = (int)0x80020068, // the sub-interrupt has no handler
};

inline int DisplayPixelBytes(int Format)
{
	return Format == DISPLAY_PSM_8888 ? 4 : 2;
}

// A frame buffer as the display shows it: a graphics-memory address
// (either mapping), the row length in pixels and the pixel format. An
// address of 0 shows black.
struct FDisplayFrame
{
	uint32_t Address;
	int Stride;
	int Format;
};

// When a frame buffer set for display is presented.
enum EDisplaySetMode : int
{
	DISPLAY_SETBUF_IMMEDIATE = 0, // at once
	// With the next vertical blank: the display takes the buffer at once
	// (PlatformDisplayGetFrameBuf answers it), and presents it when the
	// program next waits for a vertical blank, calls PlatformDisplayLatch
	// or sets another frame buffer, whichever comes first. The picture is
	// read then, so whatever is drawn into the buffer meanwhile is in it.
	DISPLAY_SETBUF_NEXTFRAME = 1,
};

// Shows a frame buffer and presents it as Mode says; a buffer still
// waiting for its vertical blank is presented first. Refused with
// DISPLAY_ERROR_INVALID_ARGUMENT: an unknown format, a stride below the
// screen width, or a buffer that does not lie wholly in graphics memory.
int PlatformDisplaySetFrameBuf(uint32_t Address, int Stride, int Format, int Mode = DISPLAY_SETBUF_IMMEDIATE);
void PlatformDisplayGetFrameBuf(FDisplayFrame* Out);
// The vertical blank of a buffer set for the next frame: presents it when
// one is waiting, else nothing.
void PlatformDisplayLatch();
// With the display off, frames are still counted but shown black.
void PlatformDisplaySetOn(bool On);
bool PlatformDisplayIsOn();

// The vertical blank.
uint64_t PlatformDisplayVblankCount();
// Waits for the start of the next vertical blank; a buffer set for the
// next frame is presented with it.
void PlatformDisplayWaitVblankStart();
typedef void (*FVblankHandler)(int Sub, void* Arg);
// A handler for sub-interrupt Sub (0 to VBLANK_SUB_INTERRUPTS - 1); it
// runs once enabled.
int PlatformVblankRegister(int Sub, FVblankHandler Handler, void* Arg);
int PlatformVblankRelease(int Sub);
int PlatformVblankEnable(int Sub);
int PlatformVblankDisable(int Sub);
void PlatformDisplaySetVirtualVblank(bool On);

// How the presented frames kept up with the vertical blank since the last
// restart: the frames presented, the blanks counted, and the blanks before
// which no frame was presented since the blank before (the screen showed
// the same frame once more: a dropped frame), with the longest run of such
// blanks. A restart zeroes the counts; the next blank is still judged by
// the frames presented since the blank before it.
struct FDisplayPacing
{
	uint64_t Presented = 0;
	uint64_t Blanks = 0;
	uint64_t Repeats = 0;
	uint64_t LongestRepeat = 0;
};
FDisplayPacing PlatformDisplayPacing();
void PlatformDisplayRestartPacing();

// Interrupts off and on, nested: while suspended no vertical-blank handler
// runs.
uint32_t PlatformSuspendInterrupts();
void PlatformResumeInterrupts(uint32_t State);

// Frame output. A null folder writes no files; Every below 1 counts as 1.
void PlatformDisplaySetFrameOutput(const char* HostFolder, int Every);
uint64_t PlatformDisplayPresentCount();
// A module switch (an exec) hands the count of frames presented so far to
// the next module of the process (the internal setting QOR_FRAME_RESUME),
// whose frames count on from there: its frame files follow the last
// module's instead of writing over them from frame 0. TakeBack forgets
// the hand-over when the exec failed.
void PlatformDisplayHandOver();
void PlatformDisplayTakeBack();
// Called after each present, outside the display's lock, on the thread
// that presented.
typedef void (*FDisplayPresentHook)(uint64_t Index, const FDisplayFrame& Frame, void* Arg);
void PlatformDisplaySetPresentHook(FDisplayPresentHook Hook, void* Arg);

// The visible DISPLAY_WIDTH x DISPLAY_HEIGHT pixels of a frame as RGB, 3
// bytes a pixel; a frame that does not lie in graphics memory gives black.
void PlatformDisplayFrameToRgb(const FDisplayFrame& Frame, uint8_t* Rgb);
// An RGB picture as an 8-bit PNG file; false when it cannot be written.
// The name is never followed as a symbolic link (errno ELOOP), and a name
// that holds anything but a plain file of one name is left alone (errno
// EEXIST).
bool PlatformWritePng(const char* HostPath, const uint8_t* Rgb, int Width, int Height);

// Whether the value of QOR_WINDOW asks for the window: only "1" does. "0"
// and an empty or missing value keep the display headless; any other value
// keeps it headless too and is named in a warning on stderr.
bool PlatformWindowSettingOn(const char* Value);

// A frame of note (the launcher's stage report): the next frame presented
// is written into the frame folder whatever QOR_FRAME_EVERY says, and its
// picture is kept until PlatformDisplayTakeMarkedFrame takes it. Marking
// again before that present asks for the same frame.
void PlatformDisplayMarkNextFrame();
// The marked frame's picture (DISPLAY_WIDTH x DISPLAY_HEIGHT RGB, handed
// over by swapping it with Rgb: nothing is copied) and its present index,
// once it has been presented; false, Rgb untouched, while none is kept.
// Taking it forgets it.
bool PlatformDisplayTakeMarkedFrame(std::vector<uint8_t>& Rgb, uint64_t* Index);

// For tests: stops the vertical blank, forgets handlers, hook, counts and
// virtual pacing, and goes back to the settings' output.
void PlatformDisplayReset();
