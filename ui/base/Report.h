#pragma once
#include "core/base/Types.h"

// Where the runtime tells that it refused a file of outside bytes (a font,
// a document): the kind of file ("Menu font"), its path, the byte offset
// the refusal was found at and the reason. One hook per process, set by the
// host's runtime while it lives; without a hook nothing is told.
using OrvelReportHook = void (*)(const char* Kind, const char* File, INT Offset, const char* Reason);

void SetReportHook(OrvelReportHook Hook);
OrvelReportHook GetReportHook();
// Hands one refusal to the hook, when there is one.
void OrvelReport(const char* Kind, const char* File, INT Offset, const char* Reason);
