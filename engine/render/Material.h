#pragma once
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"

// Kind flags of a material's flag word: set by the native constructors
// only, so a class carries the bits of all its ancestors. The renderer
// classifies a material by them instead of by class tests.
enum EMaterialKindFlags : DWORD
{
	MKF_Bitmap = 0x4,
	MKF_Reserved8 = 0x8, // no class sets it; the renderer still tests it
	MKF_Particle = 0x10,
	MKF_Shader = 0x20,
	MKF_Combiner = 0x40,
	MKF_Modifier = 0x80,
	MKF_FinalBlend = 0x100,
	MKF_TexModifier = 0x200,
	MKF_ColorModifier = 0x400,
};

// While this bit of GSerializeFlags is set, materials store and load
// nothing (a model serialised without its materials).
constexpr DWORD SERIALIZE_NoMaterials = 0x8;

class UMaterial;
// The materials on the path of a circular-reference walk.
typedef TArray<UMaterial*> FMaterialHistory;

// The base of every material: how a surface is drawn. Materials form a
// graph (modifiers wrap one material, shaders and combiners several,
// sequences and switches lists, every material may name a fallback).
class UMaterial : public UObject
{
	DECLARE_CLASS(UMaterial, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/MaterialMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UMaterial()
	{}

	// UObject.
	void Serialize(FArchive& Ar) override;
	// A material loaded into a cyclic graph drops each of its references
	// that leads back to it (with a warning), so that no walk of the graph
	// recurses without end.
	void PostLoad() override;

	// The material's own operations, in slot order.
	// False when this material is already on History's path or one of the
	// materials it refers to closes a cycle. History is as before after
	// the call.
	virtual UBOOL CheckCircularReferences(FMaterialHistory& History);
	virtual UBOOL IsValidated() { return (MaterialFlags & bValidated) != 0; }
	virtual void SetValidated(UBOOL Validated);
	virtual void UpdateTime(FLOAT Time) { (void)Time; }
	virtual INT GetUSize() { return 0; }
	virtual INT GetVSize() { return 0; }
	virtual UBOOL RequiresSorting() { return 0; }
	virtual UBOOL IsTranslucent() { return 0; }
	virtual BYTE RequiredUVSets() { return 1; }
	virtual UBOOL QueryLayerFlag() { return 0; }
	// The material actually drawn in place of this one (may be null for
	// shaders without a base).
	virtual UMaterial* GetFallback();
	virtual UBOOL HasFallback() { return FallbackMaterial != nullptr; }

	// Appends the addresses of this material's references to other
	// materials; each class with references adds its own.
	virtual void CollectMaterialReferences(TArray<UMaterial**>& Slots) { Slots.AddItem(&FallbackMaterial); }

protected:
	// The walk shared by the overrides: the base check, then each of Refs
	// that is set with this material on the path.
	UBOOL CheckReferences(FMaterialHistory& History, UMaterial* const* Refs, INT Count);
};

// The fallback Material resolves to, or null without a material.
inline UMaterial* ResolveFallback(UMaterial* Material)
{
	return Material ? Material->GetFallback() : nullptr;
}
// Whether a path of references leads from From to To (a walk that visits
// each material once).
bool MaterialReaches(UMaterial* From, UMaterial* To);
// Passes Time to the resolved fallback of Material, when there is one.
void UpdateResolvedTime(UMaterial* Material, FLOAT Time);

// What the BSP model's render sections ask of the materials (its
// FSectionMaterialLink): the engine's default material (the material
// class's default object's DefaultMaterial) and a material's sizes in
// texels; the engine's class registration installs it.
class FSectionMaterialLink* GetMaterialSectionLink();

// The common base of materials that produce pixels themselves.
class URenderedMaterial : public UMaterial
{
	DECLARE_CLASS(URenderedMaterial, UMaterial, UObject)
public:
	static const FNativeMemberList MemberList;
	URenderedMaterial() {}
};

// A member list for a class that adds no script-visible member.
#define EMPTY_NATIVE_MEMBER_LIST(TClass, TName) const FNativeMemberList TClass::MemberList = {TName, (INT)sizeof(TClass), nullptr, 0};
