/*
 * Leaves a running object system before the heap restarts, then readies names and native lookups
 * ahead of InitObjectSystem.
 */
#include "tests/support/ObjectFixture.h"
#include "tests/support/EngineFixture.h"
#include "core/base/CoreGlobals.h"

void StartObjectSystem()
{
	if (ObjectSystemInitialized)
		UObject::ExitObjectSystem();
	StartEngineMemory();
	FName::StaticInit();
	RegisterCoreNatives();
	ClearNativeRegistry();
	AddNativeLookup(&FindObjectNative);
	AddNativeLookup(&FindCommandletNative);
	UObject::InitObjectSystem();
}
