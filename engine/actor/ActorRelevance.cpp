// The server's relevancy test of an actor against the viewers of one
// connection.
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationViewers.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"

namespace
{
	// The audio range factor of an ambient sound's radius.
	constexpr FLOAT AMBIENT_RANGE_FACTOR = 100.f;
	// Owner chains are short; a chain that comes back on itself ends the
	// walk.
	constexpr INT MAX_OWNER_DEPTH = 64;

	bool InOwnerChain(const AActor* Actor, const AActor* Other)
	{
		if (!Other)
			return false;
		INT Depth = 0;
		for (const AActor* A = Actor; A && Depth < MAX_OWNER_DEPTH; A = A->Owner, Depth++)
			if (A == Other)
				return true;
		return false;
	}
}

INT AActor::RelevanceTieTo(const FReplicationViewer& Viewer, const FReplicationViewers* Viewers)
{
	if (ActorFlags2 & bScaleNetPriority)
		return 1;
	if (InOwnerChain(this, Viewer.ViewActor) || InOwnerChain(this, (AActor*)Viewer.Controller))
		return 1;
	if (Viewer.ViewActor && Viewer.ViewActor == (AActor*)Instigator)
		return 1;
	if (AmbientSound && Viewer.ViewActor)
	{
		const FLOAT Range = AMBIENT_RANGE_FACTOR * SoundRadius;
		if ((Location - Viewer.ViewActor->Location).SizeSquared() < Range * Range)
			return 1;
	}
	if (Owner && Base == Owner && !(ActorFlags2 & bOnlyOwnerSee))
		return Owner->IsRelevantToViewers(Viewers) ? 1 : -2;
	if ((ActorFlags2 & (bHidden | bOnlyOwnerSee)) && !(ActorFlags4 & bBlockPlayers) && !AmbientSound)
		return -1;
	return 0;
}

bool AActor::IsWithinZoneDistance(const FReplicationViewer& Viewer) const
{
	const AZoneInfo* Zone = Region.Zone;
	if (!Zone || !(Zone->ZoneDistance > 0.f))
		return true;
	// A zone's ZoneDistance keeps near viewers from seeing the actor by
	// sight alone.
	return (Location - Viewer.ViewLocation).SizeSquared() >= Zone->ZoneDistance * Zone->ZoneDistance;
}

UBOOL AActor::IsRelevantToViewers(const FReplicationViewers* Viewers)
{
	if (!Viewers)
		return 0;
	for (INT i = 0; i < Viewers->Num; i++)
	{
		const FReplicationViewer& Viewer = Viewers->Viewers[i];
		const INT Tie = RelevanceTieTo(Viewer, Viewers);
		if (Tie > 0)
			return 1;
		if (Tie == -2)
			return 0;
		if (Tie < 0 || !IsWithinZoneDistance(Viewer))
			continue;
		UModel* Model = OwningLevel ? OwningLevel->Model : nullptr;
		if (!Model || Model->IsLineClear(Location, Viewer.ViewLocation))
			return 1;
	}
	return 0;
}
