/*
 * Sets up names, objects, classes and memory stacks in that order, skipping name, object and stack
 * work already done.
 */
#include "bench/BenchEngine.h"
#include "core/object/CoreStartup.h"
#include "engine/game_engine/EngineClasses.h"

void StartBenchEngine()
{
	if (!NamesInitialized)
		FName::StaticInit();
	if (!ObjectSystemInitialized)
		UObject::InitObjectSystem();
	RegisterEngineClasses();
	if (CoreStartupState.MainMemStack.DefaultChunkSize == 0 || CoreStartupState.FrameMemStack.DefaultChunkSize == 0)
		InitCoreMemStacks();
}
