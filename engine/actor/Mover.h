#pragma once
#include "engine/actor/Actor.h"
#include "engine/actor/MoverLink.h"

// The key offsets and turns of a mover, one per key.
using FMoverKeyOffsets = FVector[MoverKeyCount];
using FMoverKeyRotations = FRotator[MoverKeyCount];

// A keyframed moving brush: a door, a lift or a gate that sits at its
// origin plus the offset of its current key and moves between up to
// MoverKeyCount keys. The move itself runs in the moving-brush physics
// (MoverPhysics.cpp); the mover's script starts moves and answers their
// end and what they run into.
class AMover : public AActor
{
	DECLARE_CLASS(AMover, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/MoverMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The key number that stands for no key.
	static constexpr BYTE NoKey = 255;
	// What a loaded mover's brush was refreshed for: a place and a turn no
	// mover is ever placed at.
	static constexpr FLOAT UnrefreshedCoordinate = -12345.f;
	static const FRotator UnrefreshedRotation;

	AMover() {}

	// The actor's post-load, then the refresh sentinels and the brush
	// polygons' link indices renumbered in order.
	void PostLoad() override;
	// Keeps the origin where it was and moves the mover to its (clamped)
	// current key.
	void PostEditChange() override;
	// After a hand move: at key 0 the origin follows the mover; at another
	// key that key is redefined relative to key 0. The mover then sits at
	// its origin plus its key's offset.
	void NotifyMoved() override;
	// A spawned mover takes its place and turn as its origin.
	void NotifySpawned() override;
	// Movers answer the checks that ask for movers (0x2) only.
	UBOOL AcceptsTraceFrom(AActor* Source, DWORD TraceFlags) override;
	UBOOL IsMover() override { return 1; }
	// Online (MoverNetwork.cpp): the interpolation values while the server
	// has authority, then the velocity; on a client, a received change of
	// SimInterpolate starts the key move it describes.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	void SaveStateBeforeNetUpdate() override;
	void ApplyNetUpdate() override;

	// Places the mover at WorldKey (none when it is NoKey) or BrushKey.
	virtual void PlaceAtWorldKey();
	virtual void PlaceAtBrushKey();

	// A key number clamped to the keys; a loaded or replicated byte may lie
	// past them.
	static BYTE ClampKey(INT Key) { return (BYTE)(Key < 0 ? 0 : Key >= MoverKeyCount ? MoverKeyCount - 1
																					 : Key); }

private:
	// Puts the mover at Key (clamped, and stored back into Key), leaving
	// the collision hash while it moves when it collides with actors.
	void PlaceAtKey(BYTE& Key);
};

// The mover link of the mover class, the one the engine starts with: the
// physics reads an AMover's key move from its fields; other actors have
// none.
class FMoverClassLink : public FMoverLink
{
public:
	bool GetKeyMove(AActor* Mover, FMoverKeyMove& Out) override;
	void SetMoveAlpha(AActor* Mover, FLOAT MoveAlpha) override;
	bool RotatesOnlyWhenSeen(AActor* Mover) override;
};
