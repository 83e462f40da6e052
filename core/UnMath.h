#pragma once
// The engine's geometry types in one include.
#include "core/Coords.h"
#include "core/Geometry.h"
#include "core/InterpCurve.h"
#include "core/MathGlobals.h"
#include "core/Matrix.h"
#include "core/Quat.h"
#include "core/Rotator.h"
#include "core/Vector.h"
