#pragma once
#include "core/math/Color.h"
#include "engine/render/Material.h"

// Wraps one material and changes one aspect of how it is drawn; every
// query goes on to the wrapped material.
class UModifier : public UMaterial
{
	DECLARE_CLASS(UModifier, UMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/ModifierMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UModifier()
	{
		MaterialFlags |= MKF_Modifier;
	}

	UBOOL CheckCircularReferences(FMaterialHistory& History) override { return CheckReferences(History, &Material, 1); }
	void UpdateTime(FLOAT Time) override { UpdateResolvedTime(Material, Time); }
	INT GetUSize() override { return Material ? Material->GetUSize() : 0; }
	INT GetVSize() override { return Material ? Material->GetVSize() : 0; }
	UBOOL RequiresSorting() override { return Material ? Material->RequiresSorting() : 0; }
	UBOOL IsTranslucent() override { return Material ? Material->IsTranslucent() : 0; }
	BYTE RequiredUVSets() override { return Material ? Material->RequiredUVSets() : 1; }
	void CollectMaterialReferences(TArray<UMaterial**>& Slots) override
	{
		UMaterial::CollectMaterialReferences(Slots);
		Slots.AddItem(&Material);
	}

protected:
	// The validation state of the wrapped material (true without one),
	// for modifiers that pass it through.
	UBOOL InnerIsValidated() { return Material ? Material->IsValidated() : 1; }
	void SetInnerValidated(UBOOL Validated)
	{
		if (Material)
			Material->SetValidated(Validated);
	}
};

// Frame-buffer blending, depth and alpha-test settings of a draw.
class UFinalBlend : public UModifier
{
	DECLARE_CLASS(UFinalBlend, UModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/FinalBlendMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UFinalBlend()
	{
		MaterialFlags |= MKF_FinalBlend;
	}

	UBOOL IsValidated() override { return InnerIsValidated(); }
	void SetValidated(UBOOL Validated) override { SetInnerValidated(Validated); }
	// True for the blend codes 1 to 6 and 9, whatever the inner material.
	UBOOL RequiresSorting() override;
	UBOOL IsTranslucent() override { return RequiresSorting(); }
};

// A draw colour over the wrapped material.
class UColorModifier : public UModifier
{
	DECLARE_CLASS(UColorModifier, UModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/ColorModifierMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UColorModifier()
	{
		MaterialFlags |= MKF_ColorModifier;
	}
};

// Modifiers whose settings only scripts read; the renderer passes
// through them.
class UOpacityModifier : public UModifier
{
	DECLARE_CLASS(UOpacityModifier, UModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/OpacityModifierMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UOpacityModifier()
	{}
};

class USinusModifier : public UModifier
{
	DECLARE_CLASS(USinusModifier, UModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/SinusModifierMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USinusModifier()
	{}
};

class UEGlow : public UModifier
{
	DECLARE_CLASS(UEGlow, UModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/EGlowMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UEGlow()
	{}
};
