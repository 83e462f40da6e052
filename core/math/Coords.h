#pragma once
#include "core/math/Matrix.h"
#include "core/math/Vector.h"

struct FScale;

// A coordinate frame: an origin and three axes. A point P seen in the frame
// is ((P - Origin)|XAxis, (P - Origin)|YAxis, (P - Origin)|ZAxis).
struct FCoords
{
	FVector Origin;
	FVector XAxis;
	FVector YAxis;
	FVector ZAxis;

	constexpr FCoords() : Origin(),
						  XAxis(),
						  YAxis(),
						  ZAxis() {}
	constexpr explicit FCoords(const FVector& InOrigin)
		: Origin(InOrigin),
		  XAxis(1.f, 0.f, 0.f),
		  YAxis(0.f, 1.f, 0.f),
		  ZAxis(0.f, 0.f, 1.f) {}
	constexpr FCoords(const FVector& InOrigin, const FVector& InX, const FVector& InY, const FVector& InZ)
		: Origin(InOrigin),
		  XAxis(InX),
		  YAxis(InY),
		  ZAxis(InZ) {}

	// This frame expressed in frame B; the W of each vector comes from this
	// frame's matching vector.
	FCoords operator*(const FCoords& B) const;
	FCoords& operator*=(const FCoords& B) { return *this = *this * B; }
	// Every vector (the origin too) rotated into the outer frame of the
	// rotator: v becomes v.X*X + v.Y*Y + v.Z*Z with X, Y, Z the rotator's
	// axes. UnitCoords / R is the frame of R.
	FCoords operator/(const FRotator& R) const;
	FCoords& operator/=(const FRotator& R) { return *this = *this / R; }
	// The inverse rotation: v becomes (v|X, v|Y, v|Z).
	FCoords operator*(const FRotator& R) const;
	FCoords& operator*=(const FRotator& R) { return *this = *this * R; }
	// Sheared (snapped shear rate) and scaled: axes times Scale, origin
	// divided by Scale, component by component.
	FCoords operator*(const FScale& S) const;
	FCoords& operator*=(const FScale& S) { return *this = *this * S; }

	// The frame with the vector added to or taken from its origin.
	FCoords operator+(const FVector& V) const { return FCoords(Origin + V, XAxis, YAxis, ZAxis); }
	FCoords operator-(const FVector& V) const { return FCoords(Origin - V, XAxis, YAxis, ZAxis); }

	// Frame B carried through this frame.
	FCoords ApplyFrame(const FCoords& B) const;
	// The frame that maps points seen in this frame back where they came
	// from: the axes of the inverse of the axes' matrix, the origin the old
	// origin negated and taken along the old axes (what the bone, collision
	// and terrain frames use). A determinant of exactly 0 counts as 1.
	FCoords Inverse() const;
	// The same axes, the origin the old origin negated and taken along the
	// new axes: the inverse a skinning matrix pairs with a frame of the same
	// pose to give a vertex back where it was. No check for a determinant
	// of 0.
	FCoords InverseByNewAxes() const;
	// The rotator of the axes (the origin is not used).
	FRotator ToRotator() const;
	// The matrix with the same mapping for row vectors (P, 1).
	FMatrix ToMatrix() const;

	friend FArchive& operator<<(FArchive& Ar, FCoords& C) { return Ar << C.Origin << C.XAxis << C.YAxis << C.ZAxis; }
};

// The frame of R placed at Origin as a matrix for row vectors: the
// rotation (rows: R's axes), then the translation to Origin.
FMatrix FrameMatrix(const FRotator& R, const FVector& Origin);

// Scale with an optional shear. ShearAxis: 0 none, 1 XAxis.Y, 2 XAxis.Z,
// 3 YAxis.X, 4 YAxis.Z, 5 ZAxis.X, 6 ZAxis.Y.
struct FScale
{
	FVector Scale;
	FLOAT ShearRate;
	BYTE ShearAxis;

	constexpr FScale() : Scale(),
						 ShearRate(0.f),
						 ShearAxis(0) {}
	constexpr FScale(const FVector& InScale, FLOAT InShearRate, BYTE InShearAxis)
		: Scale(InScale),
		  ShearRate(InShearRate),
		  ShearAxis(InShearAxis) {}

	friend FArchive& operator<<(FArchive& Ar, FScale& S) { return Ar << S.Scale << S.ShearRate << S.ShearAxis; }
};

// The shear rate that the scale operator applies for a given rate.
FLOAT SnapShearRate(FLOAT Rate);
