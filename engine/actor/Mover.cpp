/*
 * Keeps a mover's pose as an origin plus the offset and turn of one key. Edits and hand moves work
 * back from the pose to the origin or the key, while the placing methods go from key to pose. The
 * link class at the end lets the physics read and advance a move through a plain actor pointer.
 */
#include "engine/actor/Mover.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"

IMPLEMENT_CLASS(AMover, "Engine", "Mover", CF_NativeReplication)

#define NATIVE_MEMBER_CLASS AMover
#define NATIVE_MEMBER_NAME "Mover"
#define NATIVE_MEMBER_FILE "engine/actor/MoverMembers.inc"
#include "core/object/NativeMemberRows.inc"

const FRotator AMover::UnrefreshedRotation(123, 456, 789);

void AMover::PostLoad()
{
	AActor::PostLoad();
	RefreshLocation = FVector(UnrefreshedCoordinate, UnrefreshedCoordinate, UnrefreshedCoordinate);
	RefreshRotation = UnrefreshedRotation;
	if (Brush && Brush->PolyList)
	{
		TArray<FPoly>& Polys = Brush->PolyList->Element;
		for (INT i = 0; i < Polys.Num; i++)
			Polys[i].LinkIndex = i;
	}
}

void AMover::PostEditChange()
{
	AActor::PostEditChange();
	CurrentKey = ClampKey(CurrentKey);
	// The origin must be worked out before the last offset is overwritten. At 100 with a last
	// offset of 20 the origin is 80; a new key offset of 50 then puts the mover at 130.
	OriginLocation = Location - LastKeyOffset;
	OriginRotation = Rotation - LastKeyRotation;
	LastKeyOffset = KeyOffsets[CurrentKey];
	LastKeyRotation = KeyRotations[CurrentKey];
	Location = OriginLocation + LastKeyOffset;
	Rotation = OriginRotation + LastKeyRotation;
	NotifyMoved();
}

void AMover::NotifyMoved()
{
	// The key indexes the key arrays: a loaded or replicated key past them
	// stays on the last.
	CurrentKey = ClampKey(CurrentKey);
	const INT Key = CurrentKey;
	if (Key == 0)
	{
		OriginLocation = Location - LastKeyOffset;
		OriginRotation = Rotation - LastKeyRotation;
	}
	else
	{
		// With the origin at 100 and key 0 at offset 0, dragging the mover to 160 at key 2 stores
		// 60 for that key.
		KeyOffsets[Key] = Location - (OriginLocation + KeyOffsets[0]);
		KeyRotations[Key] = Rotation - (OriginRotation + KeyRotations[0]);
		LastKeyOffset = KeyOffsets[Key];
		LastKeyRotation = KeyRotations[Key];
	}
	Location = OriginLocation + KeyOffsets[Key];
}

void AMover::NotifySpawned()
{
	OriginLocation = Location;
	OriginRotation = Rotation;
}

UBOOL AMover::AcceptsTraceFrom(AActor* Source, DWORD TraceFlags)
{
	(void)Source;
	return (TraceFlags & TRACE_Movers) != 0;
}

void AMover::PlaceAtWorldKey()
{
	// Tested before placing, because the clamp in PlaceAtKey would turn NoKey into the last key.
	if (WorldKey == NoKey)
		return;
	PlaceAtKey(WorldKey);
}

void AMover::PlaceAtBrushKey()
{
	PlaceAtKey(BrushKey);
}

void AMover::PlaceAtKey(BYTE& Key)
{
	Key = ClampKey(Key);
	const auto InHash = [this]() { return (ActorFlags4 & bCollideActors) && OwningLevel && OwningLevel->Hash; };
	// Removal comes before the pose changes and adding after it, so the hash never holds the mover
	// under a place it has left.
	if (InHash())
		OwningLevel->Hash->RemoveActor(this);
	Location = OriginLocation + KeyOffsets[Key];
	Rotation = OriginRotation + KeyRotations[Key];
	if (InHash())
		OwningLevel->Hash->AddActor(this);
}

bool FMoverClassLink::GetKeyMove(AActor* Actor, FMoverKeyMove& Out)
{
	AMover* Mover = Cast<AMover>(Actor);
	// Out is left untouched for an actor that is not a mover, so callers must check the result
	// first.
	if (!Mover)
		return false;
	Out.CurrentKey = Mover->CurrentKey;
	Out.KeyOffsets = Mover->KeyOffsets;
	Out.KeyRotations = Mover->KeyRotations;
	Out.OriginLocation = Mover->OriginLocation;
	Out.OriginRotation = Mover->OriginRotation;
	Out.MoveStartLocation = Mover->MoveStartLocation;
	Out.MoveStartRotation = Mover->MoveStartRotation;
	Out.MoveAlpha = Mover->MoveAlpha;
	Out.MoveRate = Mover->MoveRate;
	Out.GlideMode = Mover->GlideMode;
	return true;
}

void FMoverClassLink::SetMoveAlpha(AActor* Actor, FLOAT MoveAlpha)
{
	if (AMover* Mover = Cast<AMover>(Actor))
		Mover->MoveAlpha = MoveAlpha;
}

bool FMoverClassLink::RotatesOnlyWhenSeen(AActor* Actor)
{
	AMover* Mover = Cast<AMover>(Actor);
	return Mover && (Mover->MoverFlags & AMover::bRotateOnlyWhenSeen);
}
