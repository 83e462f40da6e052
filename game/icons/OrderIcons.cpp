// The order icons: the order update with its slot stowing, and the rings.
#include "game/icons/OrderIcons.h"
#include "core/script/NativeOperands.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/glue/JexBaseNatives.h"
#include "game/rules/JexPlayerController.h"
#include "net/service/JexBaseNames.h"

// Takes a squad order from script and turns it into an icon's state, sprite and place in a
// parent's slot. The script call is unpacked by execUpdate and handed to Update, which records the
// order, has the concrete class refresh itself through UpdateIcons and ends in MoveToTargetSlot.
// The move compares where the icon sits (ParentIcon, ParentSlot) with where the order wants it
// (TargetParent, TargetSlot), so the order must be recorded first. StowedIcon remembers the icon
// pushed out of the slot until it is given back. The tables at the end tie script's native names
// to the exec functions.
IMPLEMENT_CLASS(AInWorldOrderIconBase, "jexBase", "InWorldOrderIconBase", CF_Transient)
IMPLEMENT_CLASS(AInWorldOrderIcon, "jexBase", "InWorldOrderIcon", CF_Transient)
IMPLEMENT_CLASS(AInWorldOrderIconB, "jexBase", "InWorldOrderIconB", CF_Transient)
IMPLEMENT_CLASS(ATurretTargetIcon, "jexBase", "TurretTargetIcon", CF_Transient)

#define NATIVE_MEMBER_CLASS AInWorldOrderIconBase
#define NATIVE_MEMBER_NAME "InWorldOrderIconBase"
#define NATIVE_MEMBER_FILE "game/icons/OrderIconBaseMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AInWorldOrderIcon
#define NATIVE_MEMBER_NAME "InWorldOrderIcon"
#define NATIVE_MEMBER_FILE "game/icons/OrderIconMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AInWorldOrderIconB
#define NATIVE_MEMBER_NAME "InWorldOrderIconB"
#define NATIVE_MEMBER_FILE "game/icons/OrderIconBMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATurretTargetIcon
#define NATIVE_MEMBER_NAME "TurretTargetIcon"
#define NATIVE_MEMBER_FILE "game/icons/TurretTargetIconMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	void SetHidden(AActor* Actor, bool bHide)
	{
		if (bHide)
			Actor->ActorFlags2 |= AActor::bHidden;
		else
			Actor->ActorFlags2 &= ~AActor::bHidden;
	}
} // namespace

// Index 4 gives the last sprite. From 5 on the null tells BeginIconUpdate to keep the overlay it
// has.
const FHUDIcon* AInWorldOrderIconBase::OrderSprite() const
{
	return OrderSpriteIndex < 5 ? &OrderSprites[OrderSpriteIndex] : nullptr;
}

void AInWorldOrderIconBase::Update(INT Slot, BYTE SpriteIndex, bool bShowOrder, const FVector& OrderLocation, AInWorldIcon* Parent, AActor* Target)
{
	if (!OwnerController || (IconFlags & bManualVisibility))
		return;
	// Cleared on every accepted call and set again only below, so the flag tells whether the
	// latest one showed the order.
	OrderFlags &= ~bOrderShown;
	// An icon following its parent requests neither Appearing nor Disappearing itself.
	const bool OwnDecision = !(IconFlags & (bManualVisibility | bFollowParent));
	// While the icon is not wanted the order is not recorded, but the slot move at the end still
	// runs with the targets of an earlier one.
	if (IconFlags & bShouldShow)
	{
		if (bShowOrder)
		{
			OrderFlags |= bOrderShown;
			if (OwnDecision && !IsShowing())
				RequestState(FName(NAME_Appearing));
			// Without a target actor, an icon that is attaching or follows its parent goes
			// straight to Shown, with no label.
			if (!Target && (IsInState(FName(NAME_Attaching)) || (IconFlags & bFollowParent)))
				RequestState(FName(NAME_Shown), false);
			// UpdateIcons reads the parent, target and sprite index, and MoveToTargetSlot the
			// slot, so all are stored before either runs. The turret icon does not override
			// UpdateIcons, so for it that call does nothing.
			TargetParent = Parent;
			TargetActor = Target;
			TargetSlot = Slot;
			OrderSpriteIndex = SpriteIndex;
			UpdateIcons(OrderLocation);
		}
		else
		{
			// Withdrawing keeps TargetParent and TargetSlot, so the slot move still aims at the
			// last shown order's slot.
			if (IconFlags & bShown)
				IconFlags &= ~bVisible;
			if (IconFlags & bTween)
			{
				IconScaleX = BaseScale;
				IconScaleY = BaseScale;
			}
			if (OwnDecision && IsShowing())
				RequestState(FName(NAME_Disappearing));
		}
	}
	// Where this answers true the icon is updated but no slot changes hands.
	if (OwnerController->IsNetClientOrFlagged())
		return;
	MoveToTargetSlot();
}

void AInWorldOrderIconBase::MoveToTargetSlot()
{
	// Already in the right slot. A free icon has no ParentIcon and falls through, to return
	// further down if it has no TargetParent either.
	if (ParentIcon && ParentIcon == TargetParent && ParentSlot == TargetSlot)
		return;
	// Leave the old slot, giving it back to the icon stowed from it.
	if (StowedIcon)
	{
		// Attaching the stowed icon to its own recorded slot pushes this one out; the true keeps
		// this icon from being destroyed by that. If the parent is gone, the stowed icon is only
		// forgotten.
		if (ParentIcon)
			ParentIcon->AttachIcon(StowedIcon, StowedIcon->ParentSlot, true);
		StowedIcon = nullptr;
	}
	else if (AInWorldIcon* Old = ParentIcon; Old && ParentSlot >= 0 && ParentSlot < Old->AttachedIcons.Num)
	{
		// The slot's entry (this icon) lets go of the parent.
		if (AInWorldIcon* Held = Old->AttachedIcons[ParentSlot])
		{
			// The entry is released by hand, and losing bDestroyWhenHidden lets the icon live on
			// while hidden between slots.
			Held->ParentIcon = nullptr;
			Held->IconFlags &= ~bDestroyWhenHidden;
		}
		Old->AttachedIcons[ParentSlot] = nullptr;
	}
	if (!TargetParent)
		return;
	// A slot beyond the list has no holder to stow; AttachIcon grows the list to fit.
	if (TargetSlot >= 0 && TargetSlot < TargetParent->AttachedIcons.Num)
	{
		// Read before AttachIcon, which overwrites the entry.
		StowedIcon = TargetParent->AttachedIcons[TargetSlot];
		if (StowedIcon)
			StowedIcon->RequestState(FName(NAME_StowedAway), false);
	}
	// The displaced icon must be kept, because StowedIcon points at it and it gets the slot back
	// later.
	TargetParent->AttachIcon(this, TargetSlot, true);
	RequestState(FName(NAME_Attaching), false);
}

void AInWorldOrderIcon::ShowRing(UBOOL bShow)
{
	if (!RingActor)
		return;
	APawn* OwnerPawn = Cast<APawn>(Owner);
	AjexPlayerController* Player = OwnerPawn ? Cast<AjexPlayerController>(OwnerPawn->Controller) : nullptr;
	// The tactical view wins over bShow. The controller asked is that of the owning pawn, not
	// OwnerController.
	SetHidden(RingActor, (Player && Player->IsOracleViewActive()) || !bShow);
}

void ATurretTargetIcon::ShowRing(UBOOL bShow)
{
	if (RingActor)
		SetHidden(RingActor, !bShow);
}

// ShowRing (bool bShow).
DWORD AInWorldOrderIconBase::execShowRing(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	// Operands are read from the script stream in the declared order, and the end marker is
	// skipped before the call is made.
	const UBOOL bShow = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	((AInWorldOrderIconBase*)Context)->ShowRing(bShow);
	return NR_NoValue;
}

// Update (int Slot, byte SpriteIndex, bool bShowOrder, vector Location,
// InWorldIcon Parent, Actor Target, vector Unused).
DWORD AInWorldOrderIconBase::execUpdate(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	const INT Slot = Stack.ReadIntParm();
	const BYTE SpriteIndex = Stack.ReadByteParm();
	const UBOOL bShowOrder = Stack.ReadBoolParm();
	const FVector OrderLocation = ReadVectorParm(Stack);
	// An object of another class becomes null, which Update takes as no parent.
	AInWorldIcon* Parent = Cast<AInWorldIcon>(Stack.ReadObjectParm());
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	// The unused vector still has to be read, or the stream would stand in the wrong place for
	// SkipEndOfParms.
	ReadVectorParm(Stack);
	Stack.SkipEndOfParms();
	((AInWorldOrderIconBase*)Context)->Update(Slot, SpriteIndex, bShowOrder != 0, OrderLocation, Parent, Target);
	return NR_NoValue;
}

// UpdateIcons (vector Location), of both classes.
DWORD AInWorldOrderIcon::execUpdateIcons(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	const FVector OrderLocation = ReadVectorParm(Stack);
	Stack.SkipEndOfParms();
	((AInWorldOrderIconBase*)Context)->UpdateIcons(OrderLocation);
	return NR_NoValue;
}

DWORD AInWorldOrderIconB::execUpdateIcons(UObject* Context, FFrame& Stack, void* Result)
{
	// The shared function calls UpdateIcons virtually, so this class's own version runs.
	return AInWorldOrderIcon::execUpdateIcons(Context, Stack, Result);
}

namespace
{
	// The row of nulls closes the table and has to stay last.
	FNativeRow OrderIconBaseNatives[] = {
		{"intAInWorldOrderIconBaseexecShowRing", &AInWorldOrderIconBase::execShowRing, nullptr},
		{"intAInWorldOrderIconBaseexecUpdate", &AInWorldOrderIconBase::execUpdate, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow OrderIconNatives[] = {
		{"intAInWorldOrderIconexecUpdateIcons", &AInWorldOrderIcon::execUpdateIcons, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow OrderIconBNatives[] = {
		{"intAInWorldOrderIconBexecUpdateIcons", &AInWorldOrderIconB::execUpdateIcons, nullptr},
		{nullptr, nullptr, nullptr},
	};
} // namespace

FNativeRow* FindNativeForAInWorldOrderIconBase(const TCHAR* Key)
{
	return FindNativeRow(OrderIconBaseNatives, Key);
}
FNativeRow* FindNativeForAInWorldOrderIcon(const TCHAR* Key)
{
	return FindNativeRow(OrderIconNatives, Key);
}
FNativeRow* FindNativeForAInWorldOrderIconB(const TCHAR* Key)
{
	return FindNativeRow(OrderIconBNatives, Key);
}
