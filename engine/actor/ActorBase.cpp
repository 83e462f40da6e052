// The actor's base (what it stands on or rides with) and its placement
// relative to it.
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"

namespace
{
	bool IsWorldGeometry(const AActor* A) { return (A->ActorFlags2 & AActor::bWorldGeometry) != 0; }

	// The inverse of FrameMatrix: translation by -Origin, then the
	// transposed rotation.
	FMatrix InverseFrameMatrix(const FRotator& Rotation, const FVector& Origin)
	{
		const FCoords F = GlobalMath.UnitCoords / Rotation;
		const FMatrix Back(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, -Origin.X, -Origin.Y, -Origin.Z, 1.f);
		const FMatrix Turn(F.XAxis.X, F.YAxis.X, F.ZAxis.X, 0.f, F.XAxis.Y, F.YAxis.Y, F.ZAxis.Y, 0.f, F.XAxis.Z, F.YAxis.Z, F.ZAxis.Z,
			0.f, 0.f, 0.f, 0.f, 1.f);
		return Back * Turn;
	}

	// The relative transform of A hard-attached to Base as they stand now.
	FMatrix HardAttachRelative(const AActor* A, const AActor* Base)
	{
		return FrameMatrix(A->Rotation, A->Location) * InverseFrameMatrix(Base->Rotation, Base->Location);
	}

	FMatrix& EnsureHardAttachMatrix(AActor* A)
	{
		if (!A->HardAttachMatrix)
			A->HardAttachMatrix = new (AllocAligned(alignof(FMatrix), sizeof(FMatrix))) FMatrix();
		return *A->HardAttachMatrix;
	}
}

void AActor::SetBase(AActor* NewBase, FVector FloorNormal, UBOOL bNotifyActor)
{
	(void)FloorNormal;
	// An actor never stands on itself, however indirectly. The walk ends on
	// a chain that comes back on itself (a damaged package).
	if (NewBase && NewBase->IsOnBaseChain(this))
		return;
	if (NewBase != Base)
	{
		struct
		{
			AActor* Other;
		} Parms = {this};
		if (Base && !IsWorldGeometry(Base))
		{
			TArray<AActor*>& List = Base->Attached;
			for (INT i = List.Num - 1; i >= 0; i--)
				if (List[i] == this)
					List.Remove(i);
			Base->SendEvent(NAME_Detach, &Parms);
			// Destroyed by the handler: the destruction has taken it off its
			// base for good and given back its records.
			if (IsPendingDelete())
				return;
		}
		Base = NewBase;
		if (NewBase && !IsWorldGeometry(NewBase) && AttachmentBone == FName() && !(ActorFlags2 & bOnlyDrawIfAttached))
		{
			const bool bHard = (ActorFlags3 & bHardAttach) != 0;
			if (!bHard || Role == ROLE_Authority)
			{
				RelativeLocation = Location - NewBase->Location;
				UpdateRelativeRotation();
			}
			if (bHard)
				EnsureHardAttachMatrix(this) = HardAttachRelative(this, NewBase);
		}
		// (A full list grows by 8 entries beyond the new count.)
		if (NewBase && !IsWorldGeometry(NewBase))
		{
			NewBase->Attached.AddItem(this);
			NewBase->SendEvent(NAME_Attach, &Parms);
		}
		if (bNotifyActor)
			SendEvent(NAME_BaseChange, nullptr);
	}
	if ((!Base || IsWorldGeometry(Base)) && !(Level && Level->NetMode == ALevelInfo::NM_Client))
		AttachmentBone = FName();
}

bool AActor::SetRelativeLocation(const FVector& NewLocation)
{
	if (AttachmentBone != FName())
	{
		RelativeLocation = NewLocation;
		return true;
	}
	if (!Base || !OwningLevel)
		return false;
	const FCoords Frame = GlobalMath.UnitCoords / Base->Rotation;
	const FVector Target = Base->Location + Frame.XAxis * NewLocation.X + Frame.YAxis * NewLocation.Y + Frame.ZAxis * NewLocation.Z;
	const bool bMoved = OwningLevel->TeleportActor(this, Target, false, false, true);
	// A world-space difference, as SetBase records it.
	if (Base)
		RelativeLocation = Location - Base->Location;
	return bMoved;
}

bool AActor::SetRelativeRotation(const FRotator& NewRotation)
{
	if (AttachmentBone != FName())
	{
		RelativeRotation = NewRotation;
		return true;
	}
	FRotator WorldRotation = NewRotation;
	if (Base)
	{
		if ((ActorFlags3 & bHardAttach) && !(ActorFlags4 & (bBlockActors | bBlockPlayers)))
		{
			// An actor flagged after it was based has no relative matrix
			// yet: it takes the one of where it stands now.
			if (!HardAttachMatrix)
				EnsureHardAttachMatrix(this) = HardAttachRelative(this, Base);
			FMatrix& Relative = *HardAttachMatrix;
			Relative = FrameMatrix(NewRotation, FVector(Relative.M[3][0], Relative.M[3][1], Relative.M[3][2]));
			const FMatrix World = Relative * FrameMatrix(Base->Rotation, Base->Location);
			const FCoords Axes(FVector(0.f, 0.f, 0.f), FVector(World.M[0][0], World.M[0][1], World.M[0][2]),
				FVector(World.M[1][0], World.M[1][1], World.M[1][2]), FVector(World.M[2][0], World.M[2][1], World.M[2][2]));
			WorldRotation = Axes.ToRotator();
		}
		else
		{
			// The relative frame carried out through the base's frame, the
			// inverse of what UpdateRelativeRotation records. (NewRotation's
			// frame seen from the base's frame would turn the other way.)
			WorldRotation = ((GlobalMath.UnitCoords / NewRotation) / Base->Rotation).ToRotator();
		}
	}
	if (!OwningLevel)
		return false;
	FCheckResult Hit;
	return OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), WorldRotation, Hit);
}
