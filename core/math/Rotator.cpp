/*
 * Converts integer rotator angles to radians: 16384 units give about 1.5708.
 */
#include "core/math/Rotator.h"

#include <bit>

static_assert(std::bit_cast<DWORD>(ROTATOR_PI) == 0x40490FDAu, "the angle constant is the float just below pi");

FLOAT RotationUnitsToRadians(INT Units)
{
	return ((FLOAT)Units * 2.f * ROTATOR_PI) * (1.f / 65536.f);
}
