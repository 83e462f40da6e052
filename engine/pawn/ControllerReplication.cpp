// The replication lists of the controllers.
#include "engine/actor/ActorReplication.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <cstring>

namespace
{
	constexpr BYTE ROLE_AutonomousProxy = 3;
}

// Compares this controller with InRecent, read as a controller of the same layout, and adds one
// list entry per difference. The parent's entries come first and the returned Ptr is the new end
// of the list, so a caller must go on from it.
INT* AController::GetOptimizedRepList(BYTE* InRecent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AActor::GetOptimizedRepList(InRecent, Retire, Ptr, Map, Channel);
	UClass* ControllerClass = AController::GetClassObject();
	// Without InRecent there is nothing to compare with, so the list ends after the parent's
	// entries.
	if (IsOfflineBuild() || !HasNativeReplication(ControllerClass) || !InRecent)
		return Ptr;
	const AController* Recent = (const AController*)InRecent;
	static ENGINE_IMAGE_DATA FRepField ReplicationInfoF("PlayerReplicationInfo"), PawnF("Pawn"), PawnClassF("PawnClass"),
		RotationF("Rotation"), LocationF("Location");
	auto Obj = [&](UObject* New, UObject* Old) { return RepObjectDiffers(New, Old, Map, Channel); };
	// A change made while bNetDirty is clear is not picked up by this block.
	if ((ActorFlags2 & bNetDirty) && Role == ROLE_Authority)
	{
		if (Obj(PlayerReplicationInfo, Recent->PlayerReplicationInfo))
			Ptr = AppendRep(Ptr, ReplicationInfoF, ControllerClass);
		if (Obj((UObject*)Pawn, (UObject*)Recent->Pawn))
			Ptr = AppendRep(Ptr, PawnF, ControllerClass);
		// The pawn's class goes to the owning connection alone.
		if ((ActorFlags4 & bNetOwner) && Obj((UObject*)PawnClass, (UObject*)Recent->PawnClass))
			Ptr = AppendRep(Ptr, PawnClassF, ControllerClass);
	}
	// Demo recording stands outside the dirty and role test, so these fields are compared even on
	// an actor that is not marked dirty.
	if (ActorFlags5 & bRecordingDemo)
	{
		// Rotation and Location are looked up in UActorLite, the other fields in the controller
		// class.
		UClass* Lite = UActorLite::GetClassObject();
		if (RepRotatorDiffers(Rotation, Recent->Rotation))
			Ptr = AppendRep(Ptr, RotationF, Lite);
		// The pawn again: the channel sends an index once.
		if (Obj((UObject*)Pawn, (UObject*)Recent->Pawn))
			Ptr = AppendRep(Ptr, PawnF, ControllerClass);
		if (RemoteRole == ROLE_AutonomousProxy && RepVectorDiffers(Location, Recent->Location))
			Ptr = AppendRep(Ptr, LocationF, Lite);
	}
	return Ptr;
}

INT* APlayerController::GetOptimizedRepList(BYTE* InRecent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AController::GetOptimizedRepList(InRecent, Retire, Ptr, Map, Channel);
	UClass* PlayerClass = APlayerController::GetClassObject();
	if (IsOfflineBuild() || !HasNativeReplication(PlayerClass) || !InRecent)
		return Ptr;
	// Everything below is for the owner and sent by the authority; other receivers get just the
	// parent's entries.
	if (!(ActorFlags4 & bNetOwner) || Role != ROLE_Authority)
		return Ptr;
	const APlayerController* Recent = (const APlayerController*)InRecent;
	static ENGINE_IMAGE_DATA FRepField GameReplicationInfoF("GameReplicationInfo"), NetSplitIdF("NetSplitID"), RotationF("Rotation"),
		TargetViewRotationF("TargetViewRotation"), TargetEyeHeightF("TargetEyeHeight"), TargetWeaponViewOffsetF("TargetWeaponViewOffset");
	if ((ActorFlags2 & bNetDirty) && RepObjectDiffers((UObject*)GameReplicationInfo, (UObject*)Recent->GameReplicationInfo, Map, Channel))
		Ptr = AppendRep(Ptr, GameReplicationInfoF, PlayerClass);
	// The NetSplitID bytes are compared raw at the property's own offset, since its place is known
	// only at run time.
	if (ActorFlags4 & bNetInitial)
	{
		// NetSplitID is sent when the script part declares it.
		if (UProperty* Split = NetSplitIdF.Find(PlayerClass))
			if (memcmp((BYTE*)this + Split->Offset, InRecent + Split->Offset, 4) != 0)
				Ptr = AppendRep(Ptr, NetSplitIdF, PlayerClass);
		// A demo recording may already have added Rotation in the parent's pass.
		if (RepRotatorDiffers(Rotation, Recent->Rotation))
			Ptr = AppendRep(Ptr, RotationF, UActorLite::GetClassObject());
	}
	AActor* Target = GetViewTarget();
	// The target's view values matter only while the player looks through a pawn other than its
	// own.
	if (Target && Target != (AActor*)Pawn && ViewTarget && ViewTarget->IsPawn())
	{
		if (RepRotatorDiffers(TargetViewRotation, Recent->TargetViewRotation))
			Ptr = AppendRep(Ptr, TargetViewRotationF, PlayerClass);
		if (RepWordRefDiffers(&TargetEyeHeight, &Recent->TargetEyeHeight))
			Ptr = AppendRep(Ptr, TargetEyeHeightF, PlayerClass);
		if (RepVectorDiffers(TargetWeaponViewOffset, Recent->TargetWeaponViewOffset))
			Ptr = AppendRep(Ptr, TargetWeaponViewOffsetF, PlayerClass);
	}
	return Ptr;
}
