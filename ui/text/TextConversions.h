#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

// The conversions between the front end's narrow strings and the texts'
// wide ones, and two helpers of names and formatted text.

// One byte per code unit; code units of 256 and above become 127. A null
// string gives an empty one.
OrvelString WideToNarrowString(const char16_t* Text);
// One code unit per byte (the byte's value, 0 to 255).
OrvelWideString NarrowToWideString(const char* Text);
// Widens Text as NarrowToWideString does into Out, which holds Room code
// units: at most Room - 1 characters and the terminating 0. Answers the
// characters written.
INT OrvelWidenInto(const char* Text, char16_t* Out, INT Room);

// The formatted text in one shared buffer of 8192 bytes (cut there; not
// re-entrant: copy the result before the next call).
const char* OrvelFormat(const char* Format, ...) __attribute__((format(printf, 1, 2)));

// The part of Path after its last '.', or an empty string when it has
// none (a pointer into Path, or to a constant empty string).
const char* OrvelFileExtension(const char* Path);
