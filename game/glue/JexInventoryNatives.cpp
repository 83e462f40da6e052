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

// The classes whose natives are not built yet: their lookups find nothing.
// The issue that builds a class defines its lookup beside its table.
#define JEXINVENTORY_NOT_BUILT(Class) \
	FNativeRow* FindNativeFor##Class(const TCHAR* Key) \
	{ \
		(void)Key; \
		return nullptr; \
	}
JEXINVENTORY_NOT_BUILT(AWeapDEFlakvierling)
JEXINVENTORY_NOT_BUILT(AWeapDEMG42_)
JEXINVENTORY_NOT_BUILT(AWeapUSUsableMachineGun)
#undef JEXINVENTORY_NOT_BUILT
