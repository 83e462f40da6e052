#include "net/service/JexBaseNames.h"
#include "core/base/Types.h"
#include "platform/ImageSection.h"

#define JEXBASE_NAME(Text) ENGINE_IMAGE_DATA FName JEXBASE_##Text;
#include "net/service/JexBaseNames.inc"
#undef JEXBASE_NAME

const TCHAR* const JexBaseNameTexts[JexBaseNameCount] = {
#define JEXBASE_NAME(Text) #Text,
#include "net/service/JexBaseNames.inc"
#undef JEXBASE_NAME
};

namespace
{
	FName* const JexBaseNameGlobals[JexBaseNameCount] = {
#define JEXBASE_NAME(Text) &JEXBASE_##Text,
#include "net/service/JexBaseNames.inc"
#undef JEXBASE_NAME
	};

	constexpr INT CountedJexBaseNames = 0
#define JEXBASE_NAME(Text) +1
#include "net/service/JexBaseNames.inc"
#undef JEXBASE_NAME
		;
	static_assert(CountedJexBaseNames == JexBaseNameCount, "the name list and its count must agree");

	// The guard: the name table the names were registered in (0 before
	// the first registration). In the image with the name table.
	ENGINE_IMAGE_DATA DWORD JexBaseNamesTable = 0;
}

void RegisterJexBaseNames()
{
	FName::InternNativeNames(JexBaseNameTexts, JexBaseNameGlobals, JexBaseNameCount, JexBaseNamesTable);
}
