#pragma once
#include "core/base/OutputDevice.h"

// Fatal errors. The error device records the first fatal error in a
// 128-byte history text; before the engine runs it prints the history and
// asks the main loop to exit, while the engine runs it ends the program at
// once. FatalErrorf always ends the program.

constexpr INT ERROR_HISTORY_SIZE = 128;
extern TCHAR ErrorHistory[ERROR_HISTORY_SIZE];
// Set once an error is being reported; later errors are not reported again.
extern UBOOL CriticalError;
// The message of the last FatalErrorf.
extern TCHAR FatalErrorText[4096];

// The history text that the core start-up puts in place.
void ResetErrorHistory();

// The first error reported runs the core host's ShutdownAfterError, and
// the history's "History" label is the host's localised Core error text
// (core/base/CoreHost.h).

// The console's error device.
class PSPErrorDevice : public FOutputDeviceError
{
public:
	INT MessageLength = 0;
	EName Event = NAME_None;

	void Serialize(const TCHAR* Text, EName InEvent) override;
	// Clears EngineActive and EngineRunning, sets CriticalError, runs the
	// shutdown after the error and writes the history and "Exiting due to
	// error" to standard output.
	void HandleError() override;
};

// The error device in place before the core start-up installs its own.
extern PSPErrorDevice BootErrorDevice;

// Formats the message and ends the program with EXIT_CODE_FATAL_ERROR after
// reporting it through GlobalError and printing the history. Never returns.
[[noreturn]] void FatalErrorf(const TCHAR* Fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends the program at once with EXIT_CODE_FATAL_ERROR: standard output is
// flushed, nothing else is written back. The core host's BeforeFatalExit
// runs first (a fuzz harness keeps the failed input there).
[[noreturn]] void FatalExit();
