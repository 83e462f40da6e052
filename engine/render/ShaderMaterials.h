#pragma once
#include "engine/render/Material.h"

// A surface built from up to seven layer materials with a blend mode.
// BlendMode: 0 opaque unless OpacityMaterial is set, 1 masked, 2
// modulated, 3 translucent, 4 unsorted, 5 and 6 sorted modes.
class UShader : public URenderedMaterial
{
	DECLARE_CLASS(UShader, URenderedMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/ShaderMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	static constexpr INT LayerCount = 7;
	UShader() { MaterialFlags |= MKF_Shader; }

	// The seven layers in their walking order (BaseMaterial first).
	UMaterial* const* Layers() const { return &BaseMaterial; }

	UBOOL CheckCircularReferences(FMaterialHistory& History) override { return CheckReferences(History, Layers(), LayerCount); }
	void UpdateTime(FLOAT Time) override;
	INT GetUSize() override;
	INT GetVSize() override;
	UBOOL RequiresSorting() override;
	UBOOL IsTranslucent() override { return RequiresSorting(); }
	BYTE RequiredUVSets() override;
	UBOOL QueryLayerFlag() override;
	UMaterial* GetFallback() override;
	UBOOL HasFallback() override { return FallbackMaterial || BaseMaterial; }
	void CollectMaterialReferences(TArray<UMaterial**>& Slots) override;

private:
	// The material that gives the shader its size, or null.
	UMaterial* SizeSource();
};

// Mixes Material1 and Material2 under the control of Mask; CombineOp says
// how (5 mixes by the mask's alpha).
class UCombiner : public UMaterial
{
	DECLARE_CLASS(UCombiner, UMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/CombinerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UCombiner()
	{
		MaterialFlags |= MKF_Combiner;
	}

	UBOOL CheckCircularReferences(FMaterialHistory& History) override { return CheckReferences(History, &Material1, 3); }
	void UpdateTime(FLOAT Time) override;
	INT GetUSize() override;
	INT GetVSize() override;
	UBOOL RequiresSorting() override { return 0; }
	UBOOL IsTranslucent() override { return 0; }
	BYTE RequiredUVSets() override;
	void CollectMaterialReferences(TArray<UMaterial**>& Slots) override;
};

// Combine operation that mixes the two materials by the mask's alpha.
constexpr BYTE CO_AlphaBlend_With_Mask = 5;
