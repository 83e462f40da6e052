#pragma once
#include "core/object/Object.h"
#include "core/script/Script.h"
#include "engine/game_engine/MatchmakingSubsystem.h"

class UGameEngine;

// The script face of the online game service ("jexBase"
// "GameServiceRef"): one native for each operation of the service but the
// uncalled one, which reads its script parameters, calls the operation on
// the service and hands its result back. The service is the matchmaking
// object of ServiceEngine; nothing assigns ServiceEngine, so every native
// finds no service until a build that supplies one sets it.
class UGameServiceRef : public UObject
{
	DECLARE_CLASS(UGameServiceRef, UObject, UObject)
public:
	UGameServiceRef() {}

	// SERVICE_IF_NATIVE_<Form>(...) keeps its arguments for the forms that
	// have a native and drops them for the uncalled operation.
#define SERVICE_IF_NATIVE_Plain(...) __VA_ARGS__
#define SERVICE_IF_NATIVE_Start(...) __VA_ARGS__
#define SERVICE_IF_NATIVE_Leave(...) __VA_ARGS__
#define SERVICE_IF_NATIVE_Uncalled(...)
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	SERVICE_IF_NATIVE_##Form(static DWORD exec##Name(UObject* Context, FFrame& Stack, void* Result);)
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
};

// The engine whose matchmaking object is the online game service; empty
// for the life of the module unless a build that supplies the service (or
// a test) sets it.
extern UGameEngine* ServiceEngine;

// The service the natives call: ServiceEngine's matchmaking object, or
// null.
UMatchmakingSubsystem* FindGameService();

// The number of the natives (the service's operations but the uncalled
// one).
constexpr INT GAME_SERVICE_NATIVE_COUNT = 0
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) SERVICE_IF_NATIVE_##Form(+1)
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
	;
