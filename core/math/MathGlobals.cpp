/*
 * Defines the one shared, read-only set of frames and bounds.
 */
#include "core/math/MathGlobals.h"

constinit const FGlobalMath GlobalMath;
