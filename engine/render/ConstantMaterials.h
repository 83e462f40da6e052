#pragma once
#include "core/math/Color.h"
#include "engine/render/Material.h"

// Materials of one colour for the whole surface.
class UConstantMaterial : public URenderedMaterial
{
	DECLARE_CLASS(UConstantMaterial, URenderedMaterial, UObject)
public:
	static const FNativeMemberList MemberList;
	UConstantMaterial() {}

	// The colour at Time (seconds); all four bytes 0 here.
	virtual FColor GetColor(FLOAT Time)
	{
		(void)Time;
		return FColor();
	}
};

// A fixed colour.
class UConstantColor : public UConstantMaterial
{
	DECLARE_CLASS(UConstantColor, UConstantMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/ConstantColorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UConstantColor()
	{}

	FColor GetColor(FLOAT Time) override
	{
		(void)Time;
		return Color;
	}
};

// A colour moving between Color1 and Color2 over time: FadeType 0 back and
// forth linearly (one period each way), 1 along a cosine (a full cycle in
// four periods), any other value holds Color1.
class UFadeColor : public UConstantMaterial
{
	DECLARE_CLASS(UFadeColor, UConstantMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/FadeColorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UFadeColor()
	{}

	// A period of 0 (or a time that makes the phase undefined) holds Color1.
	FColor GetColor(FLOAT Time) override;
};
