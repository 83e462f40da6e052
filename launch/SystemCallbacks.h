#pragma once
#include "core/base/Types.h"
#include <atomic>

// The system's power and exit callbacks and the poll that long-running
// code makes between its steps (PollSystemCallbacks, core/base/CoreGlobals.h).
//
// The exit callback runs on "ExitCallbackThread" and only sets the exit
// request (ending the game at once while a memory image loads); the power
// callback runs on "user_main" inside the callback checks of the poll.

// Set by the exit callback, never cleared.
extern std::atomic<BYTE> SystemExitRequested;
// Set by engine start-up while a memory image loads: an exit request then
// ends the game at once.
extern std::atomic<BYTE> ImageLoading;
// Power state, written by the power callback on "user_main".
extern BYTE SuspendPending;
extern BYTE ResumeComplete;
extern BYTE HoldSwitch;
extern BYTE Resuming;      // shows the loading indicator until the reload ends
extern INT BatteryPercent; // kept, read by nothing

// Before the game ends or the module restarts the engine's audio subsystem
// is destroyed (AudioSubsystemLink->Destroy, sound/AudioSubsystemLink.h).

// Registers the power callback "KVO_POWERCB" in slot 0: 0, or -1 after a
// message on standard output.
INT RegisterPowerCallback();
// Unregisters slot 0 when a callback is registered; answers 0.
INT UnregisterPowerCallback();

// Starts "ExitCallbackThread" (once per process): 0, or -1 when the thread
// could not start.
INT StartExitCallbackThread();
// The thread's body: registers "KVO_EXITGAME" and sleeps with callbacks
// allowed for ever.
void ExitCallbackThreadMain();

// The callbacks themselves (tests call them directly).
INT OnPowerEvent(INT Count, DWORD PowerBits, void* Argument);
INT OnExitRequest();

// When the exit was requested: ends the game (does not return then).
void HandleExitRequest();
// Ends the game at the system's request, with a line on standard output
// (does not return).
[[noreturn]] void ExitAtSystemRequest();
// What every end of the run does before the process ends: the
// audio subsystem is destroyed (the sound engine's threads end and the
// sound file gets its sizes), then the stage report is summed up.
void FinishRun();
// FinishRun, then the process ends with Code.
[[noreturn]] void EndRun(INT Code);

// What PollSystemCallbacks runs: the pending callbacks, the exit request,
// and in the online build, a standby outside the menu map restarts the
// module on the menu (does not return then).
void RunSystemCallbacks();
// Installs the launcher as the core's host (core/base/CoreHost.h): its
// poll, PollSystemCallbacks, runs RunSystemCallbacks.
void InstallSystemCallbacks();

// The command line of the restart after a standby:
// "menumap01_8bit.jexmap?QTP=7 ", then the data device's switch and
// " -ll " and " -mdu ".
void BuildStandbyRestartLine(TCHAR* Out, INT OutSize);
