#pragma once
#include "core/math/Vector.h"

struct FCoords;

// A quaternion: (X, Y, Z) the vector part, W the scalar part.
struct alignas(16) FQuat
{
	FLOAT X, Y, Z, W;

	constexpr FQuat() : X(0.f),
						Y(0.f),
						Z(0.f),
						W(0.f) {}
	constexpr FQuat(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW) : X(InX),
																  Y(InY),
																  Z(InZ),
																  W(InW) {}

	// Dot product of all four components.
	FLOAT operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
	bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	bool operator!=(const FQuat& Q) const { return !(*this == Q); }

	// The product: the rotation Q followed by this one.
	FQuat operator*(const FQuat& Q) const;
	// The conjugate (-X, -Y, -Z, W): the inverse of a unit quaternion.
	FQuat Conjugate() const { return FQuat(-X, -Y, -Z, W); }
	// 2W (q x V) + (W^2 - q.q) V + 2 (q.V) q with q = (X, Y, Z); W of the
	// result 0.
	FVector RotateVector(const FVector& V) const;

	friend FArchive& operator<<(FArchive& Ar, FQuat& Q) { return Ar << Q.X << Q.Y << Q.Z << Q.W; }
};

// Spherical interpolation from A (Alpha 0) to B (Alpha 1). B is not flipped
// into A's hemisphere and the result is not normalised; callers do both
// when they need them. Nearly equal quaternions blend linearly.
FQuat SlerpQuat(const FQuat& A, const FQuat& B, FLOAT Alpha);

// The identity rotation (0, 0, 0, 1).
constexpr FQuat IdentityQuat(0.f, 0.f, 0.f, 1.f);

// The rotation that turns direction A into direction B (neither is
// normalised): about A x B by the arcsine of its length, a length above 1
// counting as 1 (pi minus that angle when A.B is negative). Parallel and
// opposite directions (a cross product shorter than 1e-5) give the identity.
FQuat QuatFindBetween(const FVector& A, const FVector& B);
// Angle radians about Axis (made unit length; a zero axis stays zero).
FQuat QuatFromAxisAndAngle(const FVector& Axis, FLOAT Angle);
// The unit quaternion of the axes of a frame (the origin is not used).
FQuat QuatFromAxes(const FCoords& C);
// The frame with origin zero and the axes of Q (Q is not normalised first).
FCoords QuatToAxes(const FQuat& Q);
// The same through rotators: the axes of UnitCoords / R, and the rotator of
// the axes of Q. QuatFromRotator(R).RotateVector(V) turns V as
// V.TransformVectorBy(UnitCoords / R) does.
FQuat QuatFromRotator(const FRotator& R);
FRotator QuatToRotator(const FQuat& Q);
