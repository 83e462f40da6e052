#pragma once
#include "core/base/Types.h"

// Removes from a folder of the host or the memory stick (an engine name on
// the current data root) the files that a writer stopped part way leaves:
// the plain files whose names end in one of the given suffixes (letter case
// ignored); nothing else is touched. Answers how many were
// removed; a folder that is missing or lies on the disc removes nothing.
INT RemoveLeftoverFiles(const TCHAR* Folder, const TCHAR* const* Suffixes, INT SuffixCount);
