#pragma once
#include "core/base/Types.h"
#include "platform/Clock.h"

// The host settings that make a headless run repeat itself frame for frame
// (the README's host settings; with a recorded input file, QOR_INPUT, every
// frame's step and controller state come from the file):
// - QOR_SEED: the random generator's seed, in place of the cycle counter;
// - QOR_LOCAL_TIME: the local date and time the engine reads, in place of
//   the real-time clock, which then stands still at it;
// - QOR_STATE_EVERY: with QOR_STATE_REPORT, a state line with a digest of
//   the current level every N frames;
// - QOR_RUN_FRAMES: the main loop ends after N frames;
// - QOR_DRAW_FROM: the frames before frame N are drawn as the null render
//   device draws them (a test that looks only at the pictures from frame N
//   on spares shading the rest);
// - QOR_REPLAY_NO_WAIT: 1 lets the main loop run the frames of a recorded
//   input one after the other, without waiting out the loop's shortest
//   frame on the host's clock (their steps are the file's anyway).
// A text that does not parse is named in a warning (CheckRepeatableRunSettings)
// and the run goes on as if it were not set.

// "YYYY-MM-DD hh:mm:ss": four, two and two digits of a date of the years
// 1 to 9999 that exists (leap years of the Gregorian calendar), a space,
// and a 24-hour time with two digits each. Nothing else. The day of week
// (0 for Sunday) follows from the date; the microsecond is 0.
bool ParseLocalTimeText(const char* Text, FPlatformLocalTime& Out);
// A 32-bit seed: decimal digits, or "0x" and hex digits, at most
// 0xFFFFFFFF.
bool ParseSeedText(const char* Text, DWORD& Out);
// A frame count: decimal digits, 1 to 2147483647.
bool ParseFrameCountText(const char* Text, INT& Out);

// The settings' values; false (or 0) when not set or refused.
bool FixedRandomSeed(DWORD& Out);
bool FixedLocalTime(FPlatformLocalTime& Out);
// QOR_STATE_EVERY, and 0 unless QOR_STATE_REPORT is set too.
INT StateReportInterval();
INT RunFrameLimit();
// QOR_DRAW_FROM: the run's first frame that is shaded (counted as
// QOR_RUN_FRAMES counts them); 0 when every frame is (not set or
// refused). The main loop tells the render device before each frame's
// tick (FRenderDeviceLink::ShadeFrames).
INT DrawFromFrame();
// QOR_REPLAY_NO_WAIT: "1" is on, "0" (or not set, or refused) off.
bool ParseSwitchText(const char* Text, bool& Out);
bool ReplayWithoutWait();
// QOR_REPLAY_REAL_TIME: "1" plays a recorded input's frames at their
// recorded steps on the host's clock (the main loop's frames then wait
// until the host's clock has passed the replay's own time); "0" (or not
// set, or refused) off.
bool ReplayAtRecordedPace();
// QOR_REPLAY_CLOCK_START: the moment of the host's steady clock
// (PlatformHostSteadyMicros, decimal microseconds) at which a replay at its
// recorded pace has its time 0, for processes that share one pace: true
// with Micros when it is set and a number. Not set (or refused): each main
// loop's start is its time 0.
bool ReplayClockStart(uint64_t& Micros);

// Names each of the eight settings that is set and refused on standard
// error; the main loop calls it as it starts.
void CheckRepeatableRunSettings();

// The main loop's digest line after frame Frame: "Frame N, digest
// 0123456789ABCDEF; " then the start-up's state line (DescribeEngineState,
// DescribeGameState), on standard output.
void ReportFrameState(INT Frame);

// What watches a run's frames (the tests that check a run at several of its
// frames): AfterFrame is called after each frame of the main loop, once
// the frame's tick and state line are done, with the number of frames run
// so far; at frame N the engine is as a run of QOR_RUN_FRAMES=N leaves
// it. None by default; not part of a memory image.
class FRunFrameWatch
{
public:
	virtual ~FRunFrameWatch() = default;
	virtual void AfterFrame(INT Frame) = 0;
};
void SetRunFrameWatch(FRunFrameWatch* Watch);
FRunFrameWatch* GetRunFrameWatch();
