/*
 * Builds the name globals, their texts and a table of their addresses from one list, included anew
 * with a different ENGINE_NAME each time. Shared order lets RegisterEngineNames fill global i from
 * text i.
 */
#include "engine/game_engine/EngineNames.h"
#include "platform/ImageSection.h"

#define ENGINE_NAME(Text) ENGINE_IMAGE_DATA FName ENGINE_##Text;
#include "engine/game_engine/EngineNames.inc"
#undef ENGINE_NAME

const TCHAR* const EngineNameTexts[EngineNameCount] = {
#define ENGINE_NAME(Text) #Text,
#include "engine/game_engine/EngineNames.inc"
#undef ENGINE_NAME
};

FName* const EngineNameGlobals[EngineNameCount] = {
#define ENGINE_NAME(Text) &ENGINE_##Text,
#include "engine/game_engine/EngineNames.inc"
#undef ENGINE_NAME
};

namespace
{
	// Each entry adds +1: three entries give 0 +1 +1 +1 = 3.
	constexpr INT CountedEngineNames = 0
#define ENGINE_NAME(Text) +1
#include "engine/game_engine/EngineNames.inc"
#undef ENGINE_NAME
		;
	static_assert(CountedEngineNames == EngineNameCount, "the name list and its count must agree");
}

void RegisterEngineNames()
{
	for (INT i = 0; i < EngineNameCount; i++)
		*EngineNameGlobals[i] = FName(EngineNameTexts[i], FNAME_Native);
}
