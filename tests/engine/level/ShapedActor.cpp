/*
 * Gives AShapedActor its class object, through which tests construct and subclass it.
 */
#include "tests/engine/level/ShapedActor.h"

IMPLEMENT_CLASS(AShapedActor, "EngineTest", "ShapedActor", 0)
