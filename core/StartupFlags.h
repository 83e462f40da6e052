#pragma once
#include "core/Types.h"

// The poll that keeps the console's system services answered during long
// operations. The launcher reads the command line into the start-up
// settings (launch/CommandLineSwitches.h).

// Runs the system's pending callbacks: SystemCallbackHook, which the
// launcher sets to its exit and suspend handling; nothing while it is null.
void PollSystemCallbacks();
extern void (*SystemCallbackHook)();
