#pragma once
#include "core/math/Rotator.h"

struct FCoords;

// A single-precision 3D vector kept as one 16-byte quadword. W is not a
// coordinate: the frame transforms carry it from their input vector, the
// arithmetic below gives 0 in it, and nothing reads it. Files hold X, Y and
// Z only (12 bytes).
struct alignas(16) FVector
{
	FLOAT X, Y, Z, W;

	constexpr FVector() : X(0.f),
						  Y(0.f),
						  Z(0.f),
						  W(0.f) {}
	constexpr FVector(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW = 0.f) : X(InX),
																		  Y(InY),
																		  Z(InZ),
																		  W(InW) {}

	FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
	FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
	FVector operator*(FLOAT S) const { return FVector(X * S, Y * S, Z * S); }
	FVector operator/(FLOAT S) const { return FVector(X / S, Y / S, Z / S); }
	// Component-wise product and quotient.
	FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
	FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
	FVector operator-() const { return FVector(-X, -Y, -Z); }
	friend FVector operator*(FLOAT S, const FVector& V) { return FVector(V.X * S, V.Y * S, V.Z * S); }

	FVector& operator+=(const FVector& V)
	{
		X += V.X;
		Y += V.Y;
		Z += V.Z;
		return *this;
	}
	FVector& operator-=(const FVector& V)
	{
		X -= V.X;
		Y -= V.Y;
		Z -= V.Z;
		return *this;
	}
	FVector& operator*=(FLOAT S)
	{
		X *= S;
		Y *= S;
		Z *= S;
		return *this;
	}
	FVector& operator/=(FLOAT S)
	{
		X /= S;
		Y /= S;
		Z /= S;
		return *this;
	}

	// Dot product, summed X, Y, Z from the left.
	FLOAT operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
	// Cross product.
	FVector operator^(const FVector& V) const
	{
		return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
	}

	// Equality of X, Y and Z (W is not part of the value).
	bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	bool operator!=(const FVector& V) const { return !(*this == V); }

	FLOAT SizeSquared() const { return X * X + Y * Y + Z * Z; }
	FLOAT Size() const;
	// The vector scaled to unit length by the reciprocal square root of its
	// squared length, or the zero vector when that is below 1e-7.
	FVector NormalOrZero() const;

	// (V|C.XAxis, V|C.YAxis, V|C.ZAxis), W from this vector.
	FVector TransformVectorBy(const FCoords& C) const;
	// The same of (this - C.Origin), W from this vector.
	FVector TransformPointBy(const FCoords& C) const;
	// The rotator pointing along the vector, roll 0.
	FRotator ToRotator() const;

	friend FArchive& operator<<(FArchive& Ar, FVector& V) { return Ar << V.X << V.Y << V.Z; }
};
static_assert(sizeof(FVector) == 16, "a vector is one quadword");

// Result = A + (B - A) * Alpha for X, Y and Z; the W of Result is kept.
template<class T> void Lerp(T& Result, const T& A, const T& B, FLOAT Alpha);
template<> inline void Lerp<FVector>(FVector& Result, const FVector& A, const FVector& B, FLOAT Alpha)
{
	Result.X = A.X + (B.X - A.X) * Alpha;
	Result.Y = A.Y + (B.Y - A.Y) * Alpha;
	Result.Z = A.Z + (B.Z - A.Z) * Alpha;
}
