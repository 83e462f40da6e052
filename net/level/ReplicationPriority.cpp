/*
 * Scores one actor for one client connection and puts the scored actors in sending order.
 * BuildReplicationCandidate asks the actor for a priority, weighs it by what each viewer owns or
 * faces, and keeps the largest result. SortActorPriorities then moves only pointers, so the
 * candidates stay where the caller put them and must outlive the sorted array's use.
 */
#include "net/level/ReplicationPriority.h"
#include "engine/actor/ReplicationViewers.h"
#include "engine/pawn/Controllers.h"
#include "net/channel/ActorChannel.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"

#include <cmath>
#include <utility>

namespace
{
	constexpr INT MAX_OWNER_DEPTH = 64;

	// The unit vector a rotation looks along.
	FVector ViewDirection(const FRotator& R)
	{
		const FLOAT Pitch = RotationUnitsToRadians(R.Pitch), Yaw = RotationUnitsToRadians(R.Yaw);
		return FVector(std::cos(Pitch) * std::cos(Yaw), std::cos(Pitch) * std::sin(Yaw), std::sin(Pitch));
	}

	bool OwnedBy(AActor* Actor, AActor* Pawn)
	{
		INT Depth = 0;
		// The walk starts at Actor itself, so a pawn counts as its own. The depth limit ends it
		// even if the Owner links form a loop.
		for (AActor* A = Actor; A && Depth < MAX_OWNER_DEPTH; A = A->Owner, Depth++)
			if (A == Pawn)
				return true;
		return false;
	}

	INT ViewDot(AActor* Actor, const FReplicationViewer& Viewer)
	{
		if (Actor->ActorFlags2 & AActor::bScaleNetPriority)
			return 0;
		AActor* Pawn = Viewer.Controller ? (AActor*)Viewer.Controller->Pawn : nullptr;
		if (Pawn && OwnedBy(Actor, Pawn))
			return 1;
		if (Actor->RemoteRole >= 2 || Actor->Physics == PM_None)
		{
			// The view actor's own position wins over ViewLocation, so a ViewLocation moved ahead
			// changes nothing here while there is a view actor.
			const FVector From = Viewer.ViewActor ? Viewer.ViewActor->Location : Viewer.ViewLocation;
			const FVector Direction = Viewer.Controller ? ViewDirection(Viewer.Controller->Rotation) : ViewDirection(Viewer.ViewRotation);
			// Only the sign counts, so the offset needs no normalising. An actor exactly at right
			// angles, or at the viewer's position, gives 0 and counts as in front.
			return (Direction | (Actor->Location - From)) < 0.f ? -1 : 1;
		}
		return 0;
	}

	// Ranges of this many or fewer end with a selection sort.
	constexpr INT SELECTION_RANGE = 8;
	constexpr INT STACK_RANGES = 32;

	void SelectionSort(FReplicationCandidate** First, FReplicationCandidate** Last)
	{
		for (FReplicationCandidate** I = First; I < Last; I++)
		{
			FReplicationCandidate** Best = I;
			for (FReplicationCandidate** J = I + 1; J <= Last; J++)
				if ((*J)->Priority > (*Best)->Priority)
					Best = J;
			std::swap(*I, *Best);
		}
	}
}

void BuildReplicationCandidate(FReplicationCandidate& Candidate, UNetConnection* Connection, AActor* Actor,
	const FReplicationViewers& Viewers)
{
	Candidate.Actor = Actor;
	UChannel* const* Found = Connection->ActorChannelMap.Find(Actor);
	Candidate.Channel = Found ? (UActorChannel*)*Found : nullptr;
	UNetDriver* Driver = Connection->Driver;
	const FLOAT Now = Connection->DriverTime();
	const FLOAT Time = Candidate.Channel ? Now - Candidate.Channel->LastUpdateTime : (Driver ? Driver->SpawnPrioritySeconds : 0.f);
	AActor* Recent = Candidate.Channel && Candidate.Channel->Recent.GetData() ? (AActor*)Candidate.Channel->Recent.GetData() : nullptr;
	const FLOAT Value = Actor->GetNetPriority(Time, Recent, Connection->Ping);
	// Starting from 0 means that negative results, or an empty viewer list, leave a priority of 0.
	INT Priority = 0;
	for (INT i = 0; i < Viewers.Num; i++)
	{
		// Adding 3 keeps the weight between 2 and 4. With Value 1.5, Dot 1 gives 4 x 65536 x 1.5 =
		// 393216 and Dot -1 gives 196608. The range test below must precede the cast, since
		// converting an out-of-range double to INT is undefined.
		const double Scaled = std::floor((double)(FLOAT)((ViewDot(Actor, Viewers.Viewers[i]) + 3) * 65536.f * Value) + 0.5);
		// Out-of-range values (a priority factor of no sense) stay in range.
		const INT P = Scaled >= 2147483647.0 ? 0x7fffffff : Scaled <= -2147483648.0 ? (INT)0x80000000
																					: (INT)Scaled;
		if (P > Priority)
			Priority = P;
	}
	Candidate.Priority = Priority;
}

void SortActorPriorities(FReplicationCandidate** Array, INT Count)
{
	if (!Array || Count < 2)
		return;
	struct FRange
	{
		FReplicationCandidate** First;
		FReplicationCandidate** Last;
	};
	FRange Stack[STACK_RANGES];
	INT Top = 0;
	FRange Current = {Array, Array + Count - 1};
	for (;;)
	{
		const INT Size = (INT)(Current.Last - Current.First) + 1;
		if (Size <= SELECTION_RANGE)
		{
			SelectionSort(Current.First, Current.Last);
			if (Top == 0)
				return;
			Current = Stack[--Top];
			continue;
		}
		// The median element is the pivot, swapped to the front.
		std::swap(*Current.First, Current.First[Size / 2]);
		const INT Pivot = (*Current.First)->Priority;
		FReplicationCandidate** I = Current.First;
		FReplicationCandidate** J = Current.Last + 1;
		for (;;)
		{
			do
				I++;
			while (I <= Current.Last && (*I)->Priority > Pivot);
			do
				J--;
			while ((*J)->Priority < Pivot);
			if (I >= J)
				break;
			std::swap(*I, *J);
		}
		// J now rests on the last element not below the pivot, so this swap puts the pivot in its
		// final place and neither part includes it.
		std::swap(*Current.First, *J);
		// [First, J-1] holds the larger priorities, [J+1, Last] the smaller.
		FRange Left = {Current.First, J - 1};
		FRange Right = {J + 1, Current.Last};
		const INT LeftSize = (INT)(Left.Last - Left.First) + 1;
		const INT RightSize = (INT)(Right.Last - Right.First) + 1;
		FRange Larger = LeftSize >= RightSize ? Left : Right;
		FRange Smaller = LeftSize >= RightSize ? Right : Left;
		if ((INT)(Larger.Last - Larger.First) + 1 >= 2)
			Stack[Top++] = Larger;
		if ((INT)(Smaller.Last - Smaller.First) + 1 >= 2)
			Current = Smaller;
		else if (Top > 0)
			Current = Stack[--Top];
		else
			return;
	}
}
