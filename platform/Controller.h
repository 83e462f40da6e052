#pragma once
#include <cstdint>

// The controller: its buttons and analog stick as one sample.
//
// The held buttons come from two sources that are joined: the test or
// recorded input (PlatformCtrlSetButtons) and, with a window, its keyboard
// and game controller. The stick is the window's while it is deflected
// there, else the one set by PlatformCtrlSetStick.
//
// While a frame's input is latched (a recorded input file being played or
// written, platform/InputRecording.h) every read answers the latched state
// until the next frame latches another.

enum EPadButton : uint32_t
{
	PAD_SELECT = 0x0001,
	PAD_START = 0x0008,
	PAD_UP = 0x0010,
	PAD_RIGHT = 0x0020,
	PAD_DOWN = 0x0040,
	PAD_LEFT = 0x0080,
	PAD_LTRIGGER = 0x0100,
	PAD_RTRIGGER = 0x0200,
	PAD_TRIANGLE = 0x1000,
	PAD_CIRCLE = 0x2000,
	PAD_CROSS = 0x4000,
	PAD_SQUARE = 0x8000,
	PAD_HOME = 0x10000,
	PAD_HOLD = 0x20000,
};

// Every bit a sample's buttons can hold.
constexpr uint32_t PAD_ALL_BUTTONS = 0x3F3F9u;

struct FPadSample
{
	uint32_t TimeStamp; // microseconds, the low 32 bits of the system time
	uint32_t Buttons;   // EPadButton bits held down
	uint8_t StickX;     // 0 left, 128 centre, 255 right
	uint8_t StickY;     // 0 up, 255 down
};

// 0 digital, 1 analog; answers the previous mode.
int PlatformCtrlSetSamplingMode(int Mode);
// Fills up to Count samples without waiting (the current state); answers
// the number given, or a negative error when Out is null or Count below 1.
int PlatformCtrlPeekBufferPositive(FPadSample* Out, int Count);

// The reads so far (PlatformCtrlPeekBufferPositive) that saw the live
// sources rather than a latch.
uint64_t PlatformCtrlLiveReads();

// Input sources.
void PlatformCtrlSetButtons(uint32_t Buttons);
void PlatformCtrlSetStick(uint8_t X, uint8_t Y);
void PlatformCtrlSetKeyboardButtons(uint32_t Buttons);
void PlatformCtrlSetWindowStick(uint8_t X, uint8_t Y);

// Latches Buttons and the stick as what every read answers; Unlatch goes
// back to the live sources.
void PlatformCtrlLatch(uint32_t Buttons, uint8_t X, uint8_t Y);
void PlatformCtrlUnlatch();
