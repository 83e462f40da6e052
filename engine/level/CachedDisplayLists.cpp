#include "engine/level/CachedDisplayLists.h"

namespace
{
	FCachedDisplayLists NoDisplayListCache;
}

// Kept out of the memory image: it points at code, and the cache installs
// its link again when it loads.
FCachedDisplayLists* CachedDisplayLists = &NoDisplayListCache;

void SetCachedDisplayLists(FCachedDisplayLists* Link)
{
	CachedDisplayLists = Link ? Link : &NoDisplayListCache;
}

DWORD FDisplayListBases::Resolve(INT Reference) const
{
	const DWORD Word = (DWORD)Reference;
	if (Reference < 0)
		return 0u - Word;
	if (Word & SECOND_BASE_BIT)
		return Second + (Word & ~SECOND_BASE_BIT);
	return First + Word;
}
