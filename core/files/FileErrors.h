#pragma once
#include "core/base/Types.h"

// Why a file could not be written, for messages a player can act on.

// The file service's error of the last write of the platform file manager
// that failed (a writer's open, write or close, or a folder it could not
// make); FILE_OK until one fails. Whoever reports a failed write reads it
// right after the failure.
extern INT FileWriteError;

// A failed write's reason in words, from the file service's error: "the
// device is full", "its folder does not exist", ...
const TCHAR* DescribeFileError(INT Error);
