#pragma once
#include "core/base/Types.h"

// The id of a page, symbol, instance, image or named resource: the CRC-32
// (reflected polynomial 0xEDB88320, start and final value 0xFFFFFFFF) of a
// zero-terminated 8-bit name, its bytes taken as unsigned. The empty name
// (and a null one) is 0. The table is a constant of the program, so
// nothing is built on a first call.
DWORD NameHash(const char* Name);
