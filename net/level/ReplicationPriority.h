#pragma once
#include "core/base/Types.h"

class AActor;
class UActorChannel;
class UNetConnection;
struct FReplicationViewers;

// One actor the replication pass may send to a connection this frame.
struct FReplicationCandidate
{
	INT Priority = 0;
	AActor* Actor = nullptr;
	UActorChannel* Channel = nullptr;
};

// The candidate for Actor: its channel on the connection (or none) and
// its priority, the largest over the viewers of (Dot + 3) x 65536 x the
// actor's network priority for the time since its last update (the
// driver's SpawnPrioritySeconds without a channel). Dot is 0 for an
// always-relevant actor, 1 for a viewer's pawn and what it owns, else -1
// behind the viewer and 1 in front of it for an actor that moves as a
// proxy or has no physics, and 0 for the others.
void BuildReplicationCandidate(FReplicationCandidate& Candidate, UNetConnection* Connection, AActor* Actor,
	const FReplicationViewers& Viewers);

// Sorts Count pointers to candidates by Priority, largest first; equal
// priorities end in no particular order. An explicit-stack quicksort (the
// larger part waits, so 32 ranges always do) that ends ranges of 8 or
// fewer with a selection sort; it allocates nothing.
void SortActorPriorities(FReplicationCandidate** Array, INT Count);
