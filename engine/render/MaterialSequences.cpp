/*
 * Chooses which material a sequence or a switch shows by writing it to the inherited Material
 * member, from where the modifier queries forward to it. A sequence turns the times passed to
 * UpdateTime into its own running time, and SelectItem maps that to an item or to a cross-fade.
 * Fades use one combiner and one mask shared by all sequences, created on demand and built again
 * after a garbage collection clears them. TotalTime must be current before a loop can wrap, and
 * PostEditChange computes it.
 */
#include "engine/render/MaterialSequences.h"
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/GlobalTempObjects.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/ShaderMaterials.h"
#include "platform/ImageSection.h"

#include <cmath>

IMPLEMENT_CLASS(UMaterialSequence, "Engine", "MaterialSequence", 0)
IMPLEMENT_CLASS(UMaterialSwitch, "Engine", "MaterialSwitch", 0)

#define NATIVE_MEMBER_CLASS UMaterialSequence
#define NATIVE_MEMBER_NAME "MaterialSequence"
#define NATIVE_MEMBER_FILE "engine/render/MaterialSequenceMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UMaterialSwitch
#define NATIVE_MEMBER_NAME "MaterialSwitch"
#define NATIVE_MEMBER_FILE "engine/render/MaterialSwitchMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The shared fade objects; the engine's global temporary objects clear
	// both at each garbage collection.
	ENGINE_IMAGE_DATA UObject* SharedFadeMask = nullptr;
	ENGINE_IMAGE_DATA UObject* SharedFadeCombiner = nullptr;

	// Whether Held still names a live object of Class (a reference from an
	// object system that has since been dropped does not).
	bool Holds(UObject* Held, UClass* Class) { return UObject::IsValidObject(Held) && Held->IsA(Class); }

	// Returns the object in Slot, building a new one when the slot is empty, stale or of another
	// class. Slot must outlive the call, because its address is registered for clearing.
	template<class T> T* MakeShared(UObject*& Slot)
	{
		if (!Holds(Slot, T::GetClassObject()))
		{
			Slot = UObject::ConstructObject(T::GetClassObject(), UObject::GetTransientPackage(), FName(), OF_Transient);
			AddGlobalTempObject(&Slot);
		}
		return (T*)Slot;
	}
}

UConstantColor* UMaterialSequence::FadeMask()
{
	return MakeShared<UConstantColor>(SharedFadeMask);
}

UCombiner* UMaterialSequence::FadeCombiner()
{
	// This has to be read before MakeShared fills the slot; afterwards the object would always
	// look old and CombineOp would not be set.
	const bool Fresh = !Holds(SharedFadeCombiner, UCombiner::GetClassObject());
	UCombiner* Combiner = MakeShared<UCombiner>(SharedFadeCombiner);
	if (Fresh)
		Combiner->CombineOp = CO_AlphaBlend_With_Mask;
	// The mask can be rebuilt separately from the combiner, so it is linked again on each call.
	Combiner->Mask = FadeMask();
	return Combiner;
}

// UMaterialSequence.

void UMaterialSequence::Serialize(FArchive& Ar)
{
	// The shown material may be the transient fade combiner, so it is cleared before the base
	// class stores the members. This clears the live object too, until an item is selected again.
	if (Ar.IsSaving)
		Material = nullptr;
	UModifier::Serialize(Ar);
}

void UMaterialSequence::PostEditChange()
{
	UModifier::PostEditChange();
	// A LastTime of zero also marks the sequence as not started, so the next UpdateTime only
	// records its time.
	CurrentTime = LastTime = TotalTime = 0.f;
	for (INT i = 0; i < SequenceItems.Num; i++)
		TotalTime += SequenceItems[i].Time;
}

UBOOL UMaterialSequence::CheckCircularReferences(FMaterialHistory& History)
{
	if (!UModifier::CheckCircularReferences(History))
		return 0;
	// The item materials sit inside structs, not in a plain pointer array as CheckReferences
	// takes, so the same walk is written out here.
	const INT At = History.AddItem(this);
	UBOOL Clear = 1;
	for (INT i = 0; i < SequenceItems.Num && Clear; i++)
		if (SequenceItems[i].Material && !SequenceItems[i].Material->CheckCircularReferences(History))
			Clear = 0;
	History.Remove(At);
	return Clear;
}

void UMaterialSequence::CollectMaterialReferences(TArray<UMaterial**>& Slots)
{
	UModifier::CollectMaterialReferences(Slots);
	// These addresses point into the array's memory and hold only until SequenceItems is resized.
	for (INT i = 0; i < SequenceItems.Num; i++)
		Slots.AddItem(&SequenceItems[i].Material);
}

void UMaterialSequence::UpdateTime(FLOAT Time)
{
	if (!(SequenceFlags & bPaused))
	{
		// A clock that runs backwards restarts the sequence. Otherwise the first update only sets
		// LastTime: updates at 10 and 10.5 give a CurrentTime of 0 and then 0.5.
		if (LastTime > Time)
			LastTime = CurrentTime = 0.f;
		else if (LastTime > 0.f)
			CurrentTime += Time - LastTime;
		LastTime = Time;
		// With a total of 3, a time of 7.5 has made 2 full turns and becomes 1.5.
		if ((SequenceFlags & bLoop) && TotalTime > 0.f && CurrentTime > TotalTime)
		{
			const FLOAT Turns = floorf(CurrentTime / TotalTime);
			// A quotient past the float range takes the exact remainder.
			CurrentTime = std::isfinite(Turns) ? CurrentTime - Turns * TotalTime : fmodf(CurrentTime, TotalTime);
			// Rounding may leave the time above the total; once the total
			// is below the time's rounding step, subtracting it changes
			// nothing, and the loop ends.
			while (CurrentTime > TotalTime)
			{
				const FLOAT Less = CurrentTime - TotalTime;
				if (Less == CurrentTime)
					break;
				CurrentTime = Less;
			}
		}
		SelectItem();
	}
	// This runs while paused too, so an animated material keeps moving inside a halted sequence.
	UpdateResolvedTime(Material, Time);
}

void UMaterialSequence::SelectItem()
{
	const bool Loop = (SequenceFlags & bLoop) != 0;
	FLOAT Start = 0.f;
	for (INT i = 0; i < SequenceItems.Num; i++)
	{
		const FMaterialSequenceItem& Item = SequenceItems[i];
		const bool Last = i == SequenceItems.Num - 1;
		// Each item covers its start but not its end; without looping, the last one also covers
		// all later times. For items of 2 and 4 seconds, time 3 falls in the second, 1 second
		// after its start.
		if (!(CurrentTime >= Start && (CurrentTime < Start + Item.Time || (!Loop && Last))))
		{
			Start += Item.Time;
			continue;
		}
		if (Item.Action == 0 || (Item.Action == 1 && CurrentTime >= Start + Item.Time))
			Material = Item.Material;
		else if (Item.Action == 1)
		{
			UCombiner* Fade = FadeCombiner();
			// A fade without a usable length (a stored time of nothing)
			// shows its item whole.
			const FLOAT Alpha = floorf((CurrentTime - Start) / Item.Time * 255.f + 0.5f);
			// One second into a 4 second fade gives floor(63.75 + 0.5) = 64. The limits are tested
			// before the cast because converting a NaN or an out-of-range float to BYTE is
			// undefined.
			const BYTE A = std::isnan(Alpha) || Alpha >= 255.f ? 255 : Alpha <= 0.f ? 0
																					: (BYTE)Alpha;
			FadeMask()->Color = FColor(255, 255, 255, A);
			// The first item fades from the last one, whether or not the sequence loops.
			Fade->Material1 = SequenceItems[i == 0 ? SequenceItems.Num - 1 : i - 1].Material;
			Fade->Material2 = Item.Material;
			Material = Fade;
		}
		return;
	}
}

// UMaterialSwitch.

void UMaterialSwitch::PostEditChange()
{
	UModifier::PostEditChange();
	// An index outside the list shows nothing, and the forwarded sizes are then 0.
	Material = Current >= 0 && Current < Materials.Num ? Materials[Current] : nullptr;
}

UBOOL UMaterialSwitch::CheckCircularReferences(FMaterialHistory& History)
{
	if (!UModifier::CheckCircularReferences(History))
		return 0;
	// An empty list has no element to take the address of; with a count of 0 the null pointer is
	// not read.
	return CheckReferences(History, Materials.Num ? &Materials[0] : nullptr, Materials.Num);
}

void UMaterialSwitch::CollectMaterialReferences(TArray<UMaterial**>& Slots)
{
	UModifier::CollectMaterialReferences(Slots);
	for (INT i = 0; i < Materials.Num; i++)
		Slots.AddItem(&Materials[i]);
}
