#pragma once
#include "engine/render/MaterialModifiers.h"

// One timed item of a material sequence.
struct FMaterialSequenceItem
{
	UMaterial* Material;
	FLOAT Time;
	// 0 show the material, 1 cross-fade to it from the previous item; other
	// codes leave the shown material as it is.
	BYTE Action;
};

// Plays a timed list of materials, once or in a loop, optionally fading
// from one item into the next. The shown material sits in Material, so
// every forwarded query answers for it; it is never stored.
class UMaterialSequence : public UModifier
{
	DECLARE_CLASS(UMaterialSequence, UModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/MaterialSequenceMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UMaterialSequence()
	{}

	void Serialize(FArchive& Ar) override;
	// Back to the start, with TotalTime the sum of the item times.
	void PostEditChange() override;
	UBOOL CheckCircularReferences(FMaterialHistory& History) override;
	void UpdateTime(FLOAT Time) override;
	void CollectMaterialReferences(TArray<UMaterial**>& Slots) override;

	// The objects shared by every sequence's cross-fades: the combiner
	// (mixing by the mask's alpha) and its constant-colour mask; null
	// until a fade needs them and after each garbage collection.
	static class UCombiner* FadeCombiner();
	static class UConstantColor* FadeMask();

private:
	// Shows the item selected for CurrentTime.
	void SelectItem();
};

// Shows the entry Current of Materials (chosen on edit).
class UMaterialSwitch : public UModifier
{
	DECLARE_CLASS(UMaterialSwitch, UModifier, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/MaterialSwitchMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UMaterialSwitch()
	{}

	void PostEditChange() override;
	UBOOL CheckCircularReferences(FMaterialHistory& History) override;
	void CollectMaterialReferences(TArray<UMaterial**>& Slots) override;
};
