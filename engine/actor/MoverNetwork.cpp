// The mover on the network: its replication list, and on a client the key
// move a received SimInterpolate describes.
#include "engine/actor/ActorReplication.h"
#include "engine/actor/Mover.h"

#include <cmath>

namespace
{
	// One slot shared by every mover: SaveStateBeforeNetUpdate fills it and ApplyNetUpdate
	// compares with it, so the two must run as a pair for one mover before the next mover saves.
	ENGINE_IMAGE_DATA FVector SavedSimInterpolate;
}

INT* AMover::GetOptimizedRepList(BYTE* InRecent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AActor::GetOptimizedRepList(InRecent, Retire, Ptr, Map, Channel);
	UClass* MoverClass = AMover::GetClassObject();
	if (IsOfflineBuild() || !HasNativeReplication(MoverClass) || !InRecent)
		return Ptr;
	const AMover* Recent = (const AMover*)InRecent;
	static ENGINE_IMAGE_DATA FRepField SimOldPosF("SimOldPos"), PitchF("SimOldRotPitch"), YawF("SimOldRotYaw"), RollF("SimOldRotRoll"),
		SimInterpolateF("SimInterpolate"), RealPositionF("RealPosition"), RealRotationF("RealRotation"), VelocityF("Velocity");
	if (Role == ROLE_Authority)
	{
		if (RepVectorDiffers(SimOldPos, Recent->SimOldPos))
			Ptr = AppendRep(Ptr, SimOldPosF, MoverClass);
		if (RepIntDiffers(SimOldRotPitch, Recent->SimOldRotPitch))
			Ptr = AppendRep(Ptr, PitchF, MoverClass);
		if (RepIntDiffers(SimOldRotYaw, Recent->SimOldRotYaw))
			Ptr = AppendRep(Ptr, YawF, MoverClass);
		if (RepIntDiffers(SimOldRotRoll, Recent->SimOldRotRoll))
			Ptr = AppendRep(Ptr, RollF, MoverClass);
		if (RepVectorDiffers(SimInterpolate, Recent->SimInterpolate))
			Ptr = AppendRep(Ptr, SimInterpolateF, MoverClass);
		if (RepVectorDiffers(RealPosition, Recent->RealPosition))
			Ptr = AppendRep(Ptr, RealPositionF, MoverClass);
		if (RepRotatorDiffers(RealRotation, Recent->RealRotation))
			Ptr = AppendRep(Ptr, RealRotationF, MoverClass);
	}
	// Velocity is a member of AActor, so it goes with that class, and it is compared whatever the
	// mover's role.
	if (RepVectorDiffers(Velocity, Recent->Velocity))
		Ptr = AppendRep(Ptr, VelocityF, AActor::GetClassObject());
	return Ptr;
}

void AMover::SaveStateBeforeNetUpdate()
{
	SavedSimInterpolate = SimInterpolate;
	AActor::SaveStateBeforeNetUpdate();
}

void AMover::ApplyNetUpdate()
{
	AActor::ApplyNetUpdate();
	const FVector& S = SimInterpolate;
	// An equal vector describes the move already started, and starting it again would set
	// MoveAlpha back. A NaN never equals itself, so it gets past this test to the next one.
	if (S.X == SavedSimInterpolate.X && S.Y == SavedSimInterpolate.Y && S.Z == SavedSimInterpolate.Z)
		return;
	// Values from the peer: a move that is not finite is not started.
	if (!std::isfinite(S.X) || !std::isfinite(S.Y) || !std::isfinite(S.Z))
		return;
	MoveStartLocation = SimOldPos;
	MoveStartRotation = FRotator(SimOldRotPitch, SimOldRotYaw, SimOldRotRoll);
	// Both arrive in hundredths: X 50 becomes an alpha of 0.5, Y 200 a rate of 2 per second.
	MoveAlpha = S.X * 0.01f;
	MoveRate = S.Y * 0.01f;
	// Z packs two keys, the current one in the low byte: 515 is 2 x 256 + 3, so CurrentKey is 3
	// and PreviousKey 2.
	const INT Keys = FloatToIntTruncate(S.Z);
	CurrentKey = (BYTE)(Keys & 255);
	PreviousKey = (BYTE)((Keys >> 8) & 255);
	// PerformMoverPhysics reaches the key move only in PM_MovingBrush, and its loop runs only
	// while bInterpolatingMove is set, so the move needs both.
	SetPhysics(PM_MovingBrush, nullptr, FVector(0.f, 0.f, 1.f));
	ActorFlags5 |= bInterpolatingMove;
}
