/*
 * Walks and repairs the graph that materials form through their references. PostLoad cuts the
 * references that lead back to their owner, so the recursive walks over fallbacks and wrapped
 * materials come to an end. MaterialReaches searches with its own pending list and can therefore
 * run on a graph that is still cyclic, while CheckCircularReferences recurses and carries the
 * current path in History. The section link at the end answers a model's questions about material
 * sizes and the default material.
 */
#include "engine/render/Material.h"
#include "engine/level/ModelSection.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"

IMPLEMENT_CLASS(UMaterial, "Engine", "Material", CF_Abstract)
IMPLEMENT_CLASS(URenderedMaterial, "Engine", "RenderedMaterial", CF_Abstract)

#define NATIVE_MEMBER_CLASS UMaterial
#define NATIVE_MEMBER_NAME "Material"
#define NATIVE_MEMBER_FILE "engine/render/MaterialMembers.inc"
#include "core/object/NativeMemberRows.inc"

EMPTY_NATIVE_MEMBER_LIST(URenderedMaterial, "RenderedMaterial")

void UpdateResolvedTime(UMaterial* Material, FLOAT Time)
{
	if (UMaterial* Shown = ResolveFallback(Material))
		Shown->UpdateTime(Time);
}

void UMaterial::Serialize(FArchive& Ar)
{
	if (GSerializeFlags & SERIALIZE_NoMaterials)
		return;
	UObject::Serialize(Ar);
}

void UMaterial::PostLoad()
{
	UObject::PostLoad();
	TArray<UMaterial**> Slots;
	CollectMaterialReferences(Slots);
	// Slots holds the addresses of the members, so writing null through one clears the reference
	// itself. If A falls back to B and B to A, A's pass clears its own slot, and B then finds no
	// way back through A.
	for (INT i = 0; i < Slots.Num; i++)
		if (*Slots[i] && MaterialReaches(*Slots[i], this))
		{
			GlobalWarn->Logf("Material %s refused its reference to %s: it leads back to it", GetName(), (*Slots[i])->GetName());
			*Slots[i] = nullptr;
		}
}

bool MaterialReaches(UMaterial* From, UMaterial* To)
{
	TArray<UMaterial*> Seen;
	TArray<UMaterial*> Pending;
	TArray<UMaterial**> Slots;
	Pending.AddItem(From);
	while (Pending.Num)
	{
		UMaterial* M = Pending[Pending.Num - 1];
		Pending.Remove(Pending.Num - 1);
		if (M == To)
			return true;
		// A shared material can be pending several times, and a cycle would queue it forever;
		// expanding it once bounds the search.
		if (Seen.ContainsItem(M))
			continue;
		Seen.AddItem(M);
		Slots.Empty();
		M->CollectMaterialReferences(Slots);
		for (INT i = 0; i < Slots.Num; i++)
			if (*Slots[i])
				Pending.AddItem(*Slots[i]);
	}
	return false;
}

UBOOL UMaterial::CheckCircularReferences(FMaterialHistory& History)
{
	if (History.ContainsItem(this))
		return 0;
	if (!FallbackMaterial)
		return 1;
	// The material stays on the path only while its fallback is checked. Leaving it there would
	// make a second, harmless route to the same material look like a cycle.
	const INT At = History.AddItem(this);
	if (!FallbackMaterial->CheckCircularReferences(History))
	{
		History.Remove(At);
		return 0;
	}
	History.Remove(At);
	return 1;
}

UBOOL UMaterial::CheckReferences(FMaterialHistory& History, UMaterial* const* Refs, INT Count)
{
	// The qualified call avoids virtual dispatch, which would enter the override that called this
	// method and recurse without end.
	if (!UMaterial::CheckCircularReferences(History))
		return 0;
	const INT At = History.AddItem(this);
	UBOOL Clear = 1;
	for (INT i = 0; i < Count && Clear; i++)
		if (Refs[i] && !Refs[i]->CheckCircularReferences(History))
			Clear = 0;
	History.Remove(At);
	return Clear;
}

void UMaterial::SetValidated(UBOOL Validated)
{
	if (Validated)
		MaterialFlags |= bValidated;
	else
		MaterialFlags &= ~bValidated;
}

UMaterial* UMaterial::GetFallback()
{
	// The flag is tested at each step: if A has it and B does not, A resolves to B even when B
	// names a fallback.
	if (!(MaterialFlags & bUseFallback) || !FallbackMaterial)
		return this;
	return FallbackMaterial->GetFallback();
}

namespace
{
	class FMaterialSections : public FSectionMaterialLink
	{
	public:
		UObject* DefaultMaterial() override
		{
			UMaterial* Defaults = (UMaterial*)UMaterial::GetClassObject()->GetDefaultObject();
			return Defaults ? Defaults->DefaultMaterial : nullptr;
		}
		INT MaterialUSize(UObject* Material) override
		{
			UMaterial* M = Cast<UMaterial>(Material);
			return M ? M->GetUSize() : 0;
		}
		INT MaterialVSize(UObject* Material) override
		{
			UMaterial* M = Cast<UMaterial>(Material);
			return M ? M->GetVSize() : 0;
		}
	};
	FMaterialSections MaterialSections;
}

FSectionMaterialLink* GetMaterialSectionLink()
{
	return &MaterialSections;
}
