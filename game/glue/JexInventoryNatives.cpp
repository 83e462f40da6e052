/*
 * Builds the inventory package's array of lookup pointers from its class list and stops the build
 * when the list's length and the declared count differ.
 */
#include "game/glue/JexInventoryNatives.h"

const FNativeLookup JexInventoryNativeLookups[JexInventoryLookupCount] = {
#define JEXINVENTORY_LOOKUP(Class) &FindNativeFor##Class,
#include "game/glue/JexInventoryNatives.inc"
#undef JEXINVENTORY_LOOKUP
};

namespace
{
	constexpr INT CountedInventoryLookups = 0
#define JEXINVENTORY_LOOKUP(Class) +1
#include "game/glue/JexInventoryNatives.inc"
#undef JEXINVENTORY_LOOKUP
		;
	static_assert(CountedInventoryLookups == JexInventoryLookupCount, "the lookup list and its count must agree");
}
