#pragma once
// The level and the actor include each other.
#include "engine/level/Level.h"
