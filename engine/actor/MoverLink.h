#pragma once
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

class AActor;

// A mover's key move as its physics step reads it: the key it moves to
// (of MoverKeyCount keys), the keys' offsets and turns from the origin,
// where the move started, how far it has come (0..1) and at what rate per
// second, and how it glides (1: eased by time).
constexpr INT MoverKeyCount = 24;
struct FMoverKeyMove
{
	BYTE CurrentKey = 0;
	const FVector* KeyOffsets = nullptr;
	const FRotator* KeyRotations = nullptr;
	FVector OriginLocation;
	FRotator OriginRotation;
	FVector MoveStartLocation;
	FRotator MoveStartRotation;
	FLOAT MoveAlpha = 0.f;
	FLOAT MoveRate = 0.f;
	BYTE GlideMode = 0;
};

// What an actor's physics asks of a mover: its key move and its rotation
// switch. The engine's link is the mover class's (FMoverClassLink,
// engine/actor/Mover.h), which answers for AMover; this base answers for
// no actor, and a test may install a link of its own.
class FMoverLink
{
public:
	virtual ~FMoverLink() = default;

	// The mover's key move (both key arrays of MoverKeyCount entries);
	// false for an actor that is no mover.
	virtual bool GetKeyMove(AActor* Mover, FMoverKeyMove& Out)
	{
		(void)Mover;
		(void)Out;
		return false;
	}
	// Stores how far the key move has come.
	virtual void SetMoveAlpha(AActor* Mover, FLOAT MoveAlpha)
	{
		(void)Mover;
		(void)MoveAlpha;
	}
	// Whether the mover turns only while it is seen (bRotateOnlyWhenSeen).
	virtual bool RotatesOnlyWhenSeen(AActor* Mover)
	{
		(void)Mover;
		return false;
	}
};

// The link as the engine reaches it; never null.
extern FMoverLink* MoverLink;
// Installs a link; null puts the mover class's link back.
void SetMoverLink(FMoverLink* Link);
