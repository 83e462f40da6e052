#include "game/ai/sight/SeeAndSuppressCache.h"

IMPLEMENT_CLASS(USeeAndSuppressCache, "jexBase", "SeeAndSuppressCache", CF_Transient)

NATIVE_EMPTY_MEMBER_LIST(USeeAndSuppressCache, "SeeAndSuppressCache")
