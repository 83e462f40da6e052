#pragma once
#include "core/base/Types.h"

class AActor;

// What an actor's physics asks of the mover class (AMover) before it
// exists: the step of its key interpolation and its rotation switch. The
// mover class installs its own link with SetMoverLink when it registers;
// until then no key move runs and every mover rotates unseen as well.
class FMoverLink
{
public:
	virtual ~FMoverLink() = default;

	// One step of the mover's move between its keys.
	virtual void InterpolateKeys(AActor* Mover, FLOAT DeltaSeconds)
	{
		(void)Mover;
		(void)DeltaSeconds;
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
// Installs a link; null puts the do-nothing base back.
void SetMoverLink(FMoverLink* Link);
