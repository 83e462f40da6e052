#pragma once
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
#include "core/serialize/Archive.h"

// The packed network forms of locations and rotations, shared by property
// values on the network and the actor channel's opening bunch. Each writes
// when the archive saves and reads when it loads.
//
// A vector travels as whole units: each component rounded to the nearest
// integer (floor(value + 0.5)), Bits = CeilLogTwo(1 + largest absolute
// component) kept within 1..20, Bits - 1 as a bounded integer below 20,
// then each component plus 2^Bits as a bounded integer below 2^(Bits + 1).
void SerializePackedVector(FArchive& Ar, FVector& V);
// A rotation travels in steps of 256 units: for pitch, yaw and roll, one bit
// saying whether bits 8 to 15 of the component are non-zero, then, only when
// they are, that byte. Reading gives byte << 8 (0 without it).
void SerializePackedRotator(FArchive& Ar, FRotator& R);
