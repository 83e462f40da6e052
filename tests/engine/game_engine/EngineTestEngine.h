#pragma once
// A concrete engine for the tests: the engine base is abstract.
#include "engine/game_engine/Engine.h"

class UEngineTestEngine : public UEngine
{
	DECLARE_CLASS(UEngineTestEngine, UEngine, UObject)
public:
	UEngineTestEngine() {}
};

// A new test engine in the transient package (not initialised).
UEngineTestEngine* NewEngineTestEngine();
