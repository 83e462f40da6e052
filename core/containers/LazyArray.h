#pragma once
#include "core/serialize/Archive.h"

// The part of a lazily loaded array that its package loader sees: the
// archive and position its data waits at. A detached array has neither.
class FLazyArrayBase
{
public:
	FArchive* SavedAr = nullptr;
	INT SavedPos = 0;
};
