// The online game service's table in the game base package: one row for
// each native of the service's list but the uncalled operation.
#include "game/glue/JexBaseNatives.h"
#include "net/service/GameServiceRef.h"

namespace
{
	FNativeRow GameServiceNatives[] = {
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	SERVICE_IF_NATIVE_##Form({"intUGameServiceRefexec" #Name, &UGameServiceRef::exec##Name, nullptr}, )
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForUGameServiceRef(const TCHAR* Key)
{
	return FindNativeRow(GameServiceNatives, Key);
}
