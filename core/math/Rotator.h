#pragma once
#include "core/serialize/Archive.h"

// An orientation in integer angles: 65536 units make a full turn. Values are
// never wrapped, so 65536 and 0 are different rotators that point the same
// way.
struct FRotator
{
	INT Pitch, Yaw, Roll;

	constexpr FRotator() : Pitch(0),
						   Yaw(0),
						   Roll(0) {}
	constexpr FRotator(INT InPitch, INT InYaw, INT InRoll) : Pitch(InPitch),
															 Yaw(InYaw),
															 Roll(InRoll) {}

	bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	bool operator!=(const FRotator& R) const { return !(*this == R); }

	// Component sums and differences, wrapping at 32 bits.
	FRotator operator+(const FRotator& R) const
	{
		return FRotator((INT)((DWORD)Pitch + (DWORD)R.Pitch), (INT)((DWORD)Yaw + (DWORD)R.Yaw), (INT)((DWORD)Roll + (DWORD)R.Roll));
	}
	FRotator operator-(const FRotator& R) const
	{
		return FRotator((INT)((DWORD)Pitch - (DWORD)R.Pitch), (INT)((DWORD)Yaw - (DWORD)R.Yaw), (INT)((DWORD)Roll - (DWORD)R.Roll));
	}

	friend FArchive& operator<<(FArchive& Ar, FRotator& R) { return Ar << R.Pitch << R.Yaw << R.Roll; }
};

// The angle of a rotator component in radians, single precision:
// ((float)Units * 2 * 3.1415925) * (1 / 65536).
FLOAT RotationUnitsToRadians(INT Units);

// 3.1415925, the float just below pi that the angle conversions use.
constexpr FLOAT ROTATOR_PI = 3.1415925f;
