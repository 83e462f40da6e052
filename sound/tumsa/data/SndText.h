#pragma once
#include "core/base/Types.h"

// The small text routines of the sound data layer: the directories, the
// table of contents, the project and the banks all compare and copy their
// names through these.

// The difference of the first differing characters, A-Z lowered (0 when
// both texts are equal). A null text counts as the empty one.
INT SND_fn_lCompareNoCase(const char* A, const char* B);
// Lowers A-Z in place; the same text.
char* SND_fn_pToLower(char* Text);
// Copies at most Size - 1 characters and zero-fills the rest of the Size
// bytes. A source that does not fit is reported (code 8, "Could not copy
// entirely source into destination string.") and cut; a size of 0 copies
// nothing.
void SND_fn_vCopyString(char* Destination, const char* Source, INT Size);
// An optional '-', then decimal digits up to the first other character;
// the empty text gives 0.
INT SND_fn_lStringToInt(const char* Text);
