#pragma once
#include "core/math/Matrix.h"
#include "core/math/Rotator.h"
#include "engine/render/MaterialModifiers.h"

// Texture-coordinate modifiers: they choose the coordinate source of the
// wrapped material and supply a texture matrix (row vectors (u, v, 1, .);
// row 2 holds the translation in whole textures) that the renderer
// multiplies into its texture matrix for each modifier of a chain.
//
// A rate, scale or material size of 0 leaves the term it would divide
// out: no matrix holds an infinity or a not-a-number.
class UTexModifier : public UModifier
{
	DECLARE_CLASS(UTexModifier, UModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexModifierMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexModifier()
	{
		MaterialFlags |= MKF_TexModifier;
	}

	UBOOL IsValidated() override { return InnerIsValidated(); }
	void SetValidated(UBOOL Validated) override { SetInnerValidated(Validated); }
	BYTE RequiredUVSets() override;

	// The modifier's matrix at Time (seconds), owned by the modifier and
	// valid until the next call on it; null for no matrix.
	virtual FMatrix* GetMatrix(FLOAT Time)
	{
		(void)Time;
		return nullptr;
	}

protected:
	// Matrix = T(-cu, -cv) * Matrix * T(cu, cv) for the centre (UCenter,
	// VCenter) in texels over the modifier's size; skipped for a centre of
	// 0, and an axis over a size of 0 keeps no offset.
	void CentreMatrix(FMatrix& Matrix, FLOAT UCenter, FLOAT VCenter);
};

// Coordinate sources: the vertex sets 0 to 7, the two environment-map
// generators, and "keep what was chosen elsewhere".
constexpr BYTE TCS_CameraCoords = 10;
constexpr BYTE TCS_WorldEnvMapCoords = 11;
constexpr BYTE TCS_NoChange = 13;

// Selects the vertex coordinate set SourceChannel (clamped to 0 to 7 on edit).
class UTexCoordSource : public UTexModifier
{
	DECLARE_CLASS(UTexCoordSource, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexCoordSourceMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexCoordSource()
	{}
	void PostEditChange() override;
};

// Environment-mapped coordinates (EnvMapType 0 or 1).
class UTexEnvMap : public UTexModifier
{
	DECLARE_CLASS(UTexEnvMap, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexEnvMapMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexEnvMap()
	{}
	FMatrix* GetMatrix(FLOAT Time) override;
};

// A fixed matrix set from outside.
class UTexMatrix : public UTexModifier
{
	DECLARE_CLASS(UTexMatrix, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexMatrixMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexMatrix()
	{}
	FMatrix* GetMatrix(FLOAT Time) override
	{
		(void)Time;
		return &Matrix;
	}
};

// Scrolls at ScrollRate textures a second along ScrollDirection.
class UTexPanner : public UTexModifier
{
	DECLARE_CLASS(UTexPanner, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexPannerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexPanner()
	{}
	FMatrix* GetMatrix(FLOAT Time) override;
};

// A panner that runs from TriggeredTime (negative: not triggered) for
// StopAfter textures, backwards with bReverse.
class UTexPannerTriggered : public UTexPanner
{
	DECLARE_CLASS(UTexPannerTriggered, UTexPanner, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexPannerTriggeredMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexPannerTriggered()
	{}
	FMatrix* GetMatrix(FLOAT Time) override;
};

// Rotates by Rotation: fixed (RotationType 0), spinning (1) or swinging (2).
class UTexRotator : public UTexModifier
{
	DECLARE_CLASS(UTexRotator, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexRotatorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexRotator()
	{}
	// Converts the old stored form (bLegacyRotating) into spinning.
	void PostLoad() override;
	FMatrix* GetMatrix(FLOAT Time) override;
};

// Scales by 1/UScale, 1/VScale and offsets by texels.
class UTexScaler : public UTexModifier
{
	DECLARE_CLASS(UTexScaler, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexScalerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexScaler()
	{}
	FMatrix* GetMatrix(FLOAT Time) override;
};

// Oscillates each axis: pan (mode 0), stretch (1), quarter-wave stretch
// (2) or jitter (3).
class UTexOscillator : public UTexModifier
{
	DECLARE_CLASS(UTexOscillator, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexOscillatorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexOscillator()
	{}
	// Restarts the jitter.
	void PostEditChange() override;
	FMatrix* GetMatrix(FLOAT Time) override;
};

// An oscillator that runs from TriggeredTime for StopAfter periods.
class UTexOscillatorTriggered : public UTexOscillator
{
	DECLARE_CLASS(UTexOscillatorTriggered, UTexOscillator, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexOscillatorTriggeredMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexOscillatorTriggered()
	{}
	FMatrix* GetMatrix(FLOAT Time) override;
};

// A panner that integrates its rate, so the rate may change at any time.
class UVariableTexPanner : public UTexModifier
{
	DECLARE_CLASS(UVariableTexPanner, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/VariableTexPannerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UVariableTexPanner()
	{}
	FMatrix* GetMatrix(FLOAT Time) override;
};

// Rotates by a Rotation set from outside.
class UVariableTexRotator : public UTexModifier
{
	DECLARE_CLASS(UVariableTexRotator, UTexModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/VariableTexRotatorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UVariableTexRotator()
	{}
	FMatrix* GetMatrix(FLOAT Time) override;
};

// The rotation matrix of three angles in rotation units: its rows are the
// rotator's X, Y and Z axes.
FMatrix TexRotationMatrix(INT Pitch, INT Yaw, INT Roll);
