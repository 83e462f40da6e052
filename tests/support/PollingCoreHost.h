#pragma once
#include "core/base/CoreHost.h"

// Installs a core host whose poll (PollSystemCallbacks) runs the given
// function; null puts the base host back. The host is shared, so a test
// that sets one ends with SetTestPoll(nullptr).
void SetTestPoll(void (*Poll)());
