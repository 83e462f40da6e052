/*
 * Defines the shared math object, which constinit initialises before dynamic initialisers run.
 */
#include "core/MathGlobals.h"

constinit const FGlobalMath GlobalMath;
