#pragma once
#include "core/base/Types.h"

// A count that moves whenever any struct's fields may have changed: a
// struct linked (its layout and field chain set), given a native property,
// or destroyed. What is worked out from a class's fields (a property found
// by name, a list of offsets) holds while the class and this count are the
// ones it was worked out for. It lives in the memory image, with the
// structs it counts, so that caches kept in the image and keyed on it stay
// true across a restore.
DWORD GetStructLayoutGeneration();
