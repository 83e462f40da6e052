/*
 * Registers the tests' concrete engine class and constructs instances of it, leaving Init to the
 * caller.
 */
#include "tests/engine/game_engine/EngineTestEngine.h"

IMPLEMENT_CLASS(UEngineTestEngine, "EngineTest", "TestEngine", 0)

UEngineTestEngine* NewEngineTestEngine()
{
	return (UEngineTestEngine*)UObject::ConstructObject(UEngineTestEngine::GetClassObject(), UObject::GetTransientPackage(), FName("TestEngine", FNAME_Add), 0);
}
