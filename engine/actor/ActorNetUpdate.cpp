// A received update applied to an actor on a client: the values the actor
// held before are kept aside while the channel writes the received ones,
// then each change goes through the operation that keeps the level in
// step (collision hash, moves, drawing, base).
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorReplication.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"

#include <cmath>

namespace
{
	// The values before the update; one record serves every actor, as
	// updates are applied one actor at a time.
	struct FSavedNetState
	{
		FVector Location;
		FRotator Rotation;
		FVector RelativeLocation;
		FRotator RelativeRotation;
		AActor* Base = nullptr;
		// Holds the masked flag bit itself, not 0 or 1, so it can be compared with and merged into
		// ActorFlags4 directly. HardAttach does the same for ActorFlags3.
		DWORD CollideActors = 0;
		FLOAT CollisionRadius = 0.f;
		FLOAT CollisionHeight = 0.f;
		// The one saved value that ApplyNetUpdate does not swap back: there it still holds the old
		// animation, while the actor's SimAnim holds the received one.
		FAnimRep SimAnim;
		FLOAT DrawScale = 0.f;
		FVector DrawScale3D;
		BYTE DrawType = 0;
		UObject* RepSkin = nullptr;
		DWORD HardAttach = 0;
	};
	ENGINE_IMAGE_DATA FSavedNetState Saved;

	template<class T> void Exchange(T& A, T& B)
	{
		T Held = A;
		A = B;
		B = Held;
	}

	// Swaps only the bits of Mask and leaves the rest of Word alone. With Word 1101, Mask 0100 and
	// SavedBits 0000 (binary), Word becomes 1001 and SavedBits 0100.
	void ExchangeBit(DWORD& Word, DWORD& SavedBits, DWORD Mask)
	{
		const DWORD Now = Word & Mask;
		Word = (Word & ~Mask) | (SavedBits & Mask);
		SavedBits = Now;
	}

	bool Finite(FLOAT V)
	{
		return std::isfinite(V);
	}
	bool Finite(const FVector& V)
	{
		return Finite(V.X) && Finite(V.Y) && Finite(V.Z);
	}

	// Compares exactly, without a tolerance, so even the smallest received change is applied.
	bool VectorDiffers(const FVector& A, const FVector& B)
	{
		return A.X != B.X || A.Y != B.Y || A.Z != B.Z;
	}
}

// Must run before the channel writes anything. The actor leaves the collision hash here, while its
// location and size are still those it was filed under; ApplyNetUpdate files it again.
void AActor::SaveStateBeforeNetUpdate()
{
	Saved.Location = Location;
	Saved.Rotation = Rotation;
	Saved.RelativeLocation = RelativeLocation;
	Saved.RelativeRotation = RelativeRotation;
	Saved.Base = Base;
	Saved.CollideActors = ActorFlags4 & bCollideActors;
	Saved.CollisionRadius = CollisionRadius;
	Saved.CollisionHeight = CollisionHeight;
	Saved.SimAnim = SimAnim;
	Saved.DrawScale = DrawScale;
	Saved.DrawScale3D = DrawScale3D;
	Saved.DrawType = DrawType;
	Saved.RepSkin = RepSkin;
	Saved.HardAttach = ActorFlags3 & bHardAttach;
	if ((ActorFlags4 & bCollideActors) && OctreeNodes.Num)
		if (FCollisionHash* Hash = GetCollisionHash())
			Hash->RemoveActor(this);
}

// Answers the received location only once ApplyNetUpdate has swapped the values; before that,
// Saved still holds the old one.
FVector AActor::ReceivedNetLocation()
{
	return Saved.Location;
}

void AActor::ApplyNetLocation()
{
	if (OwningLevel)
		OwningLevel->TeleportActor(this, Saved.Location, false, true, true);
}

// Runs after the channel has written the received values. It first puts the old state back, so
// that each operation below starts from a consistent actor and sees a real change from old to new.
void AActor::ApplyNetUpdate()
{
	// The actor takes its values from before the update back; Saved then
	// holds the received ones.
	Exchange(Location, Saved.Location);
	Exchange(Rotation, Saved.Rotation);
	Exchange(RelativeLocation, Saved.RelativeLocation);
	Exchange(RelativeRotation, Saved.RelativeRotation);
	Exchange(Base, Saved.Base);
	ExchangeBit(ActorFlags4, Saved.CollideActors, bCollideActors);
	Exchange(CollisionRadius, Saved.CollisionRadius);
	Exchange(CollisionHeight, Saved.CollisionHeight);
	Exchange(DrawScale, Saved.DrawScale);
	Exchange(DrawScale3D, Saved.DrawScale3D);
	Exchange(DrawType, Saved.DrawType);
	Exchange(RepSkin, Saved.RepSkin);
	ExchangeBit(ActorFlags3, Saved.HardAttach, bHardAttach);

	// Values from the peer that are not finite are never applied: the
	// actor keeps its own.
	if (!Finite(Saved.Location))
		Saved.Location = Location;
	if (!Finite(Saved.RelativeLocation))
		Saved.RelativeLocation = RelativeLocation;
	if (!Finite(Saved.DrawScale))
		Saved.DrawScale = DrawScale;
	if (!Finite(Saved.DrawScale3D))
		Saved.DrawScale3D = DrawScale3D;
	// Radius and height stand or fall together: one bad value drops both, so a received size is
	// never mixed with an old one.
	if (!Finite(Saved.CollisionRadius) || !Finite(Saved.CollisionHeight))
	{
		Saved.CollisionRadius = CollisionRadius;
		Saved.CollisionHeight = CollisionHeight;
	}
	// Velocity is not kept in Saved, so there is no earlier value to return to and zero takes its
	// place.
	if (!Finite(Velocity))
		Velocity = FVector(0.f, 0.f, 0.f);

	// Files the actor under its old location and size, before the resizing and moving below.
	if (ActorFlags4 & bCollideActors)
		if (FCollisionHash* Hash = GetCollisionHash())
			Hash->AddActor(this);

	// SimAnim already holds the received state here, so PlaySimAnim works from the new values.
	if (Mesh && RepAnimStateDiffers(SimAnim, Saved.SimAnim))
		PlaySimAnim();
	if (Saved.CollisionRadius != CollisionRadius || Saved.CollisionHeight != CollisionHeight)
		SetCollisionSize(Saved.CollisionRadius, Saved.CollisionHeight);
	// The blocking bits are not part of Saved; the actor's current ones are passed on unchanged.
	if (Saved.CollideActors != (ActorFlags4 & bCollideActors))
		SetCollision(Saved.CollideActors != 0, (ActorFlags4 & bBlockActors) != 0, (ActorFlags4 & bBlockPlayers) != 0);
	if (VectorDiffers(Saved.Location, Location))
		ApplyNetLocation();
	if (RepRotatorDiffers(Saved.Rotation, Rotation) && OwningLevel)
	{
		FCheckResult Hit;
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), Saved.Rotation, Hit, false, false, false, true);
	}
	if (Saved.DrawScale != DrawScale)
		SetDrawScale(Saved.DrawScale);
	if (VectorDiffers(Saved.DrawScale3D, DrawScale3D))
		SetDrawScale3D(Saved.DrawScale3D);
	if (Saved.DrawType != DrawType)
		SetDrawType(Saved.DrawType);

	// Taken before SetBase, because the relative placement below still needs to know it once Base
	// has its new value.
	const bool BaseChanged = Saved.Base != Base;
	if (BaseChanged)
	{
		// The bit is set first so that SetBase attaches under the received setting.
		ActorFlags3 = (ActorFlags3 & ~bHardAttach) | Saved.HardAttach;
		if (Saved.Base)
		{
			SendObjectEvent(FName("Bump"), Saved.Base);
			Saved.Base->SendObjectEvent(FName("Bump"), this);
		}
		// Compared before SetBase, which may set the relative values anew. Where the peer sent no
		// change, the values SetBase left are taken over below instead of the old ones.
		const bool RelativeLocationDiffers = VectorDiffers(Saved.RelativeLocation, RelativeLocation);
		const bool RelativeRotationDiffers = RepRotatorDiffers(Saved.RelativeRotation, RelativeRotation);
		SetBase(Saved.Base, FVector(0.f, 0.f, 1.f), 1);
		if (!RelativeLocationDiffers)
			Saved.RelativeLocation = RelativeLocation;
		if (!RelativeRotationDiffers)
			Saved.RelativeRotation = RelativeRotation;
	}
	else if (Saved.HardAttach != (ActorFlags3 & bHardAttach))
	{
		// The base is the same but the kind of attachment changed: letting go and attaching again
		// makes SetBase apply the new bit.
		ActorFlags3 = (ActorFlags3 & ~bHardAttach) | Saved.HardAttach;
		AActor* Same = Base;
		SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
		SetBase(Same, FVector(0.f, 0.f, 1.f), 1);
	}

	if (Base && !(Base->ActorFlags2 & bWorldGeometry))
	{
		if ((ActorFlags3 & bResetRelativeOnSkeletalBase) && Base->HasSkeletalMesh())
			Saved.RelativeLocation = FVector(0.f, 0.f, 0.f);
		// On a bone only the relative values are stored; the actor is not moved here.
		if (AttachmentBone != FName())
		{
			RelativeLocation = Saved.RelativeLocation;
			RelativeRotation = Saved.RelativeRotation;
		}
		else if (OwningLevel)
		{
			if (BaseChanged || VectorDiffers(Saved.RelativeLocation, RelativeLocation))
			{
				// The offset is added along the world axes, not turned with the base: a base at
				// (100, 0, 0) and an offset of (10, 0, 5) give (110, 0, 5).
				OwningLevel->TeleportActor(this, Base->Location + Saved.RelativeLocation, false, true, true);
				// Written after the teleport, so the received offset stands whatever the move did
				// to it.
				RelativeLocation = Saved.RelativeLocation;
			}
			if (BaseChanged || RepRotatorDiffers(Saved.RelativeRotation, RelativeRotation))
			{
				// Combines the relative rotation with the base's into the world rotation that
				// MoveActor expects.
				const FRotator World = ((GlobalMath.UnitCoords / Saved.RelativeRotation) / Base->Rotation).ToRotator();
				FCheckResult Hit;
				OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), World, Hit, false, false, false, true);
			}
		}
	}
	ActorFlags4 &= ~bJustTeleported;

	if (Saved.RepSkin != RepSkin)
	{
		// A received null clears the first skin of a filled list, but adds no entry to an empty
		// one.
		if (Skins.Num)
			Skins[0] = (UMaterial*)Saved.RepSkin;
		else if (Saved.RepSkin)
			Skins.AddItem((UMaterial*)Saved.RepSkin);
		RepSkin = Saved.RepSkin;
	}
	// Sent last, so the script sees the actor with the whole update applied.
	if (ActorFlags4 & bNetNotify)
		SendEvent(FName("PostNetReceive"), nullptr);
}
