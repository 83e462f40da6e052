/*
 * Holds the one world that all tests of a suite share.
 */
#include "tests/game/GamePawnFixture.h"

FGameWorld FGamePawnTest::World;
