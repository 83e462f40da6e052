#pragma once
#include "core/Archive.h"

// A quaternion: (X, Y, Z) the vector part, W the scalar part.
struct alignas(16) FQuat
{
	FLOAT X, Y, Z, W;

	constexpr FQuat() : X(0.f), Y(0.f), Z(0.f), W(0.f) {}
	constexpr FQuat(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW) : X(InX), Y(InY), Z(InZ), W(InW) {}

	// Dot product of all four components.
	FLOAT operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
	bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	bool operator!=(const FQuat& Q) const { return !(*this == Q); }

	friend FArchive& operator<<(FArchive& Ar, FQuat& Q) { return Ar << Q.X << Q.Y << Q.Z << Q.W; }
};

// Spherical interpolation from A (Alpha 0) to B (Alpha 1). B is not flipped
// into A's hemisphere and the result is not normalised; callers do both
// when they need them. Nearly equal quaternions blend linearly.
FQuat SlerpQuat(const FQuat& A, const FQuat& B, FLOAT Alpha);
