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

// The classes whose natives are not built yet: their lookups find nothing,
// so their script functions keep the natives they had. The issue that
// builds a class defines its lookup beside its table instead.
#define JEXBASE_NOT_BUILT(Class) \
	FNativeRow* FindNativeFor##Class(const TCHAR* Key) \
	{ \
		(void)Key; \
		return nullptr; \
	}
JEXBASE_NOT_BUILT(AjexGrenade)
JEXBASE_NOT_BUILT(AjexWeaponPickup)
#undef JEXBASE_NOT_BUILT
