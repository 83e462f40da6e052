// Zones and physics volumes: which of each an actor is in, and the events
// that tell the zones, the volumes and the actor of a change.
#include "engine/actor/Actor.h"
#include "core/base/PoolAllocator.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/mesh/MeshLink.h"

namespace
{
	// A mesh whose bone attachments share their base's physics volume.
	constexpr DWORD MESH_BonesShareVolume = 0x2;


	// Adds Volume to Actor's touches and Actor to Volume's, with no events;
	// a touch already listed is not listed again.
	void AddSilentTouch(AActor* Actor, AActor* Volume)
	{
		if (!Actor->Touching.ContainsItem(Volume))
			Actor->Touching.AddItem(Volume);
		if (!Volume->Touching.ContainsItem(Actor))
			Volume->Touching.AddItem(Actor);
	}

	void CheckVolumeList(AActor* Actor, TArray<AActor*>& Volumes, bool bOnlyVolumes)
	{
		const bool Collides = HasBits(Actor->ActorFlags4, AActor::bCollideActors);
		for (INT i = 0; i < Volumes.Num; i++)
		{
			AActor* Candidate = Volumes[i];
			if (!Candidate || (bOnlyVolumes && !Candidate->IsA(AVolume::GetClassObject())))
				continue;
			AVolume* V = (AVolume*)Candidate;
			APhysicsVolume* Physics = Cast<APhysicsVolume>(V);
			const bool BothCollide = Collides && HasBits(V->ActorFlags4, AActor::bCollideActors);
			if ((!BothCollide && !Physics) || !V->Encompasses(Actor->Location))
				continue;
			if (BothCollide)
				AddSilentTouch(Actor, V);
			// An actor without a volume takes any.
			if (Physics && (!Actor->PhysicsVolume || Physics->Priority > Actor->PhysicsVolume->Priority))
				Actor->PhysicsVolume = Physics;
		}
	}
}

void AActor::RefreshZoneRegion(UBOOL bTest, UBOOL bForceRefresh)
{
	if (bForceRefresh)
		Region = FModelRegion{Level, -1, 0};
	FModelRegion NewRegion{Level, -1, 0};
	if (UModel* Model = OwningLevel ? Cast<UModel>(OwningLevel->Model) : nullptr)
		Model->PointRegion(NewRegion, Level, Location);
	if (NewRegion.Zone == Region.Zone)
	{
		Region = NewRegion;
		return;
	}
	if (!bTest)
	{
		if (Region.Zone)
			Region.Zone->SendObjectEvent(NAME_ActorLeaving, this);
		SendObjectEvent(NAME_ZoneChange, NewRegion.Zone);
	}
	Region = NewRegion;
	if (!bTest && Region.Zone)
		Region.Zone->SendObjectEvent(NAME_ActorEntered, this);
}

void AActor::SetZone(UBOOL bTest, UBOOL bForceRefresh)
{
	if (IsPendingDelete())
		return;
	RefreshZoneRegion(bTest, bForceRefresh);
	// A handler may have destroyed the actor.
	if (IsPendingDelete() || !Level)
		return;
	const bool UseTouching = HasBits(ActorFlags4, bCollideActors) && !bTest && !bForceRefresh;
	APhysicsVolume* NewVolume = Level->GetPhysicsVolume(Location, this, UseTouching);
	if (bTest)
	{
		if (NewVolume)
			PhysicsVolume = NewVolume;
		return;
	}
	// No volume to be had at all (the level has no default one): the actor
	// keeps the one it has, and no event names a missing volume.
	if (!NewVolume || NewVolume == PhysicsVolume)
		return;
	if (PhysicsVolume)
	{
		PhysicsVolume->SendObjectEvent(NAME_ActorLeavingVolume, this);
		SendObjectEvent(NAME_PhysicsVolumeChange, NewVolume);
	}
	PhysicsVolume = NewVolume;
	NewVolume->SendObjectEvent(NAME_ActorEnteredVolume, this);
}

void ALevelInfo::SetZone(UBOOL bTest, UBOOL bForceRefresh)
{
	(void)bTest;
	(void)bForceRefresh;
	if (!IsPendingDelete())
		Region = FModelRegion{Level, -1, 0};
}

APhysicsVolume* ALevelInfo::GetPhysicsVolume(const FVector& Point, AActor* Actor, bool bUseTouching)
{
	APhysicsVolume* V = GetDefaultPhysicsVolume();
	if (Actor && Actor->Base && Actor->AttachmentBone != FName() && Actor->Base->Mesh &&
		HasBits(MeshLink->GetMeshFlags(Actor->Base->GetMeshObject()), MESH_BonesShareVolume))
		return Actor->Base->PhysicsVolume ? Actor->Base->PhysicsVolume : V;
	// A volume is taken over another only with a strictly greater priority,
	// so the first of equals keeps the actor; the default volume, when
	// there is none, loses to any.
	auto Better = [&](APhysicsVolume* T) { return T && (!V || V->Priority < T->Priority); };
	if (bUseTouching && Actor)
	{
		for (INT i = 0; i < Actor->Touching.Num; i++)
		{
			APhysicsVolume* T = Cast<APhysicsVolume>(Actor->Touching[i]);
			if (Better(T) && T->Encompasses(Point))
				V = T;
		}
		return V;
	}
	FCollisionHash* Hash = OwningLevel ? OwningLevel->Hash : nullptr;
	if (!Hash)
		return V;
	FMemStack& Mem = GetScratchMem();
	FMemMark Mark(Mem);
	for (FCheckResult* H = Hash->PointCheckActors(Mem, Point, FVector(0.f, 0.f, 0.f), TRACE_Volumes, 0, 0); H; H = H->Next)
	{
		APhysicsVolume* T = Cast<APhysicsVolume>(H->Actor);
		if (Better(T))
			V = T;
	}
	Mark.Pop();
	return V;
}

void AActor::CheckVolumeTouches()
{
	if (OwningLevel)
		CheckVolumeList(this, OwningLevel->Actors, true);
}

void AActor::CheckPhysicsVolumes(TArray<AActor*>& Volumes)
{
	CheckVolumeList(this, Volumes, false);
}
