/*
 * Answers questions about layered materials by asking the materials they refer to and joining the
 * answers. Shaders walk their layers as an array and combiners name their references one by one;
 * either way an empty reference is allowed for.
 */
#include "engine/render/ShaderMaterials.h"

IMPLEMENT_CLASS(UShader, "Engine", "Shader", 0)
IMPLEMENT_CLASS(UCombiner, "Engine", "Combiner", 0)

#define NATIVE_MEMBER_CLASS UShader
#define NATIVE_MEMBER_NAME "Shader"
#define NATIVE_MEMBER_FILE "engine/render/ShaderMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCombiner
#define NATIVE_MEMBER_NAME "Combiner"
#define NATIVE_MEMBER_FILE "engine/render/CombinerMembers.inc"
#include "core/object/NativeMemberRows.inc"

static_assert(offsetof(UShader, ExtraMaterial2) - offsetof(UShader, BaseMaterial) == 6 * sizeof(UMaterial*), "the layers lie together");
// Two pointer steps from first to last mean three adjacent members. CheckCircularReferences walks
// them as an array from Material1, so a member put between them would be read as a material.
static_assert(offsetof(UCombiner, Mask) - offsetof(UCombiner, Material1) == 2 * sizeof(UMaterial*), "the references lie together");

// UShader.

void UShader::UpdateTime(FLOAT Time)
{
	for (INT i = 0; i < LayerCount; i++)
		UpdateResolvedTime(Layers()[i], Time);
}

UMaterial* UShader::SizeSource()
{
	// A layer that is the shader itself is passed over, since asking it for its size would call
	// back here without end. The glow layer counts only when the base gives nothing.
	if (BaseMaterial && BaseMaterial != this)
		return BaseMaterial;
	return GlowMaterial != this ? GlowMaterial : nullptr;
}

INT UShader::GetUSize()
{
	UMaterial* Source = SizeSource();
	return Source ? Source->GetUSize() : 0;
}

INT UShader::GetVSize()
{
	UMaterial* Source = SizeSource();
	return Source ? Source->GetVSize() : 0;
}

UBOOL UShader::RequiresSorting()
{
	switch (BlendMode)
	{
	case 0:
		return OpacityMaterial != nullptr;
	case 2:
	case 3:
	case 5:
	case 6:
		return 1;
	default:
		return 0;
	}
}

BYTE UShader::RequiredUVSets()
{
	// The lowest bit is set in every case. A base that answers 2 gives 3, and a further layer that
	// answers 4 makes it 7.
	BYTE Sets = BaseMaterial ? (BYTE)(BaseMaterial->RequiredUVSets() | 1) : 1;
	for (INT i = 1; i < LayerCount; i++)
		if (Layers()[i])
			Sets |= Layers()[i]->RequiredUVSets();
	return Sets;
}

UBOOL UShader::QueryLayerFlag()
{
	for (INT i = 0; i < LayerCount; i++)
		if (Layers()[i] && Layers()[i]->QueryLayerFlag())
			return 1;
	return 0;
}

UMaterial* UShader::GetFallback()
{
	// Without the flag the shader stands for itself. With it, the chosen material is asked in
	// turn, so a chain of fallbacks is followed to its end.
	if (!(MaterialFlags & bUseFallback))
		return this;
	if (FallbackMaterial)
		return FallbackMaterial->GetFallback();
	if (BaseMaterial)
		return BaseMaterial->GetFallback();
	return nullptr;
}

void UShader::CollectMaterialReferences(TArray<UMaterial**>& Slots)
{
	URenderedMaterial::CollectMaterialReferences(Slots);
	// The address of the member is added, not its value, so whoever holds the slot can replace the
	// layer. Empty layers are listed too.
	for (INT i = 0; i < LayerCount; i++)
		Slots.AddItem(&BaseMaterial + i);
}

// UCombiner.

void UCombiner::UpdateTime(FLOAT Time)
{
	UpdateResolvedTime(Material1, Time);
	UpdateResolvedTime(Material2, Time);
	// A mask that is also one of the two materials has already had its update above.
	if (Mask != Material1 && Mask != Material2)
		UpdateResolvedTime(Mask, Time);
}

INT UCombiner::GetUSize()
{
	// Each axis takes its own maximum: 256 x 64 with 128 x 128 gives 256 x 128, a size neither
	// material has.
	const INT A = Material1 ? Material1->GetUSize() : 0;
	const INT B = Material2 ? Material2->GetUSize() : 0;
	return A > B ? A : B;
}

INT UCombiner::GetVSize()
{
	const INT A = Material1 ? Material1->GetVSize() : 0;
	const INT B = Material2 ? Material2->GetVSize() : 0;
	return A > B ? A : B;
}

BYTE UCombiner::RequiredUVSets()
{
	return (BYTE)((Material1 ? Material1->RequiredUVSets() : 1) | (Material2 ? Material2->RequiredUVSets() : 1));
}

void UCombiner::CollectMaterialReferences(TArray<UMaterial**>& Slots)
{
	UMaterial::CollectMaterialReferences(Slots);
	Slots.AddItem(&Material1);
	Slots.AddItem(&Material2);
	Slots.AddItem(&Mask);
}
