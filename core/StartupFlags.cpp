/*
 * Forwards the poll to the launcher's hook, when one is set.
 */
#include "core/StartupFlags.h"

void (*SystemCallbackHook)() = nullptr;

void PollSystemCallbacks()
{
	if (SystemCallbackHook)
		SystemCallbackHook();
}
