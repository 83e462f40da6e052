/*
 * Expands one class list twice, into the array of lookup pointers in slot order and into a count
 * checked at compile time.
 */
#include "game/glue/JexBaseNatives.h"

const FNativeLookup JexBaseNativeLookups[JexBaseLookupCount] = {
#define JEXBASE_LOOKUP(Class) &FindNativeFor##Class,
#include "game/glue/JexBaseNatives.inc"
#undef JEXBASE_LOOKUP
};

namespace
{
	constexpr INT CountedLookups = 0
#define JEXBASE_LOOKUP(Class) +1
#include "game/glue/JexBaseNatives.inc"
#undef JEXBASE_LOOKUP
		;
	static_assert(CountedLookups == JexBaseLookupCount, "the lookup list and its count must agree");
}
