#include "game/ai/AIEvents.h"
#include "platform/ImageSection.h"

#define AI_EVENT(Name) ENGINE_IMAGE_DATA FName AIEVENT_##Name;
#include "game/ai/AIEventNames.inc"
#undef AI_EVENT

const TCHAR* const AIEventNameTexts[AIEventNameCount] = {
#define AI_EVENT(Name) #Name,
#include "game/ai/AIEventNames.inc"
#undef AI_EVENT
};

namespace
{
	FName* const AIEventNameVariables[AIEventNameCount] = {
#define AI_EVENT(Name) &AIEVENT_##Name,
#include "game/ai/AIEventNames.inc"
#undef AI_EVENT
	};

	constexpr INT CountedAIEventNames = 0
#define AI_EVENT(Name) +1
#include "game/ai/AIEventNames.inc"
#undef AI_EVENT
		;
	static_assert(CountedAIEventNames == AIEventNameCount, "the name list and its count must agree");

	// The interned flag: the name table the names were interned in (0
	// before the first time). In the image with the name table.
	ENGINE_IMAGE_DATA DWORD AIEventNamesTable = 0;
}

INT InternAIEventNames()
{
	return FName::InternNativeNames(AIEventNameTexts, AIEventNameVariables, AIEventNameCount, AIEventNamesTable);
}
