#pragma once
// The engine's geometry types in one include.
#include "core/math/Coords.h"
#include "core/math/Geometry.h"
#include "core/math/InterpCurve.h"
#include "core/math/MathGlobals.h"
#include "core/math/Matrix.h"
#include "core/math/Quat.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
