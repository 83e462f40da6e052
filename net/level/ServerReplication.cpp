// The server's replication pass for one client connection.
#include "core/base/PoolAllocator.h"
#include "core/base/Random.h"
#include "engine/actor/ReplicationViewers.h"
#include "engine/game_engine/Engine.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/pawn/Controllers.h"
#include "net/channel/ActorChannel.h"
#include "net/connection/ChildConnection.h"
#include "net/driver/NetDriver.h"
#include "net/level/LevelNet.h"
#include "net/level/ReplicationPriority.h"

#include <algorithm>
#include <cmath>

namespace
{
	// A connection silent this long gets nothing this frame.
	constexpr FLOAT HEARD_WITHIN = 1.5f;
	// Each actor looked at moves both running times on by this much, so
	// that actors of one rate fall due on different passes.
	constexpr FLOAT DUE_STEP = 0.023f;
	// An actor with a channel is tested for relevance at most this often;
	// a new relevant time lies up to RELEVANT_JITTER ahead.
	constexpr FLOAT RELEVANCE_PERIOD = 1.f;
	constexpr FLOAT RELEVANT_JITTER = 0.5f;
	// The view look-ahead of odd passes.
	constexpr FLOAT LOOK_AHEAD_NEAR = 0.4f;
	constexpr FLOAT LOOK_AHEAD_FAR = 0.9f;
	// Nodes that do not block sight let the predicted view through.
	constexpr DWORD NF_NotVisBlocking = 4;

	// The location and rotation are filled in before PlayerCalcView is handed them, so it starts
	// from the view target's position, or from the controller's when there is no target.
	void InitViewer(FReplicationViewer& Viewer, APlayerController* Controller)
	{
		Viewer.Controller = Controller;
		Viewer.ViewActor = Controller->GetViewTarget();
		Viewer.ViewLocation = Viewer.ViewActor ? Viewer.ViewActor->Location : Controller->Location;
		Viewer.ViewRotation = Controller->Rotation;
		Controller->PlayerCalcView(Viewer.ViewActor, Viewer.ViewLocation, Viewer.ViewRotation);
	}

	// The main player comes first, then the children that have a player, until MaxViewers is
	// reached. Connection->Actor must not be null; the pass checks that before calling.
	void BuildViewers(UNetConnection* Connection, FReplicationViewers& Viewers)
	{
		Viewers.Num = 0;
		InitViewer(Viewers.Viewers[Viewers.Num++], Connection->Actor);
		for (INT i = 0; i < Connection->Children.Num && Viewers.Num < FReplicationViewers::MaxViewers; i++)
			if (UChildConnection* Child = Connection->Children[i])
				if (Child->Actor)
					InitViewer(Viewers.Viewers[Viewers.Num++], Child->Actor);
	}

	// Where each viewer will be: its view actor's (and base's) velocity
	// times the factor ahead, stopped by the world's geometry.
	void LookAhead(ULevel* Level, FReplicationViewers& Viewers, FLOAT Factor)
	{
		for (INT i = 0; i < Viewers.Num; i++)
		{
			FReplicationViewer& Viewer = Viewers.Viewers[i];
			AActor* View = Viewer.ViewActor;
			if (!View)
				continue;
			FVector Shift = View->Velocity * Factor;
			if (View->Base)
				Shift = Shift + View->Base->Velocity * Factor;
			// The location is preset to the full shift, so a level without a Model moves the view
			// all the way. A view actor at 1000 units a second with factor 0.4 shifts it 400
			// units.
			FCheckResult Hit(1.f);
			Hit.Location = Viewer.ViewLocation + Shift;
			if (Level->Model)
				Level->Model->LineCheck(Hit, nullptr, Hit.Location, Viewer.ViewLocation, FVector(0.f, 0.f, 0.f), NF_NotVisBlocking, NF_NotVisBlocking);
			Viewer.ViewLocation = Hit.Location;
		}
	}

	// An actor is due when its count of update periods, rounded to the nearest whole, changes
	// between the two times. At rate 10, going from 1.00 to 1.03 stays at 10 and is not due; going
	// from 1.00 to 1.06 reaches 11 and is. A rate of 0 is never due.
	bool IsDue(FLOAT Rate, FLOAT T0, FLOAT T1)
	{
		return (INT)std::floor(T0 * Rate + 0.5f) != (INT)std::floor(T1 * Rate + 0.5f);
	}

	// Looks only at the direct owner, not up the chain of owners as the priority code does.
	bool OwnedByViewer(AActor* Actor, const FReplicationViewers& Viewers)
	{
		for (INT i = 0; i < Viewers.Num; i++)
			if (Actor->Owner && (Actor->Owner == Viewers.Viewers[i].ViewActor || Actor->Owner == (AActor*)Viewers.Viewers[i].Controller))
				return true;
		return false;
	}

	UActorChannel* ChannelOf(UNetConnection* Connection, AActor* Actor)
	{
		UChannel* const* Found = Connection->ActorChannelMap.Find(Actor);
		return Found ? (UActorChannel*)*Found : nullptr;
	}

	// Candidates is the storage and Order the pointers into it that get sorted. Both live in frame
	// memory, so nothing may keep them after the pass pops its mark.
	struct FPassState
	{
		ULevel* Level;
		UNetConnection* Connection;
		const FReplicationViewers& Viewers;
		FReplicationCandidate* Candidates;
		FReplicationCandidate** Order;
		INT Count = 0;
		INT Room = 0;
	};

	// An actor whose channel has nothing to send only counts as relevant
	// now; any other becomes a candidate.
	void ConsiderActor(FPassState& Pass, AActor* Actor)
	{
		if (Actor->ActorFlags5 & AActor::bReplicateWhenDirty)
			if (UActorChannel* Channel = ChannelOf(Pass.Connection, Actor))
				if (Channel->Recent.GetData() && Channel->Dirty.Num == 0 && !Channel->ActorDirty)
				{
					// Refreshing the time keeps an idle channel from looking long irrelevant, and
					// so open to closing, when its actor next has something to send.
					Channel->RelevantTime = Pass.Connection->DriverTime();
					return;
				}
		if (Pass.Count >= Pass.Room)
			return;
		// The tag marks the actor as taken, so a second entry for it in the actor list is skipped
		// in this pass.
		Actor->ReplicationTag = Pass.Level->CurrentReplicationTag;
		FReplicationCandidate& Candidate = Pass.Candidates[Pass.Count];
		BuildReplicationCandidate(Candidate, Pass.Connection, Actor, Pass.Viewers);
		Pass.Order[Pass.Count++] = &Candidate;
	}
}

// Collects the actors due since the last pass, sorts them, then sends until the connection is
// full. Returns how many channels were told to replicate. A child connection gets 0 because its
// player is served as a viewer of the parent connection.
INT ReplicateActorsToConnection(ULevel* Level, UNetConnection* Connection)
{
	if (!Level || !Connection || Connection->IsA(UChildConnection::GetClassObject()))
		return 0;
	UNetDriver* Driver = Connection->Driver;
	if (!Driver || !Connection->Actor || !Connection->IsNetReady(0) || Connection->State != USOCK_Open ||
		!(Driver->ElapsedTime - Connection->LastHeardTime < HEARD_WITHIN))
		return 0;

	FMemStack& Mem = GetFrameMem();
	FMemMark Mark(Mem);
	// A new tag for each pass makes the marks of earlier passes, including those for other
	// connections, stale without clearing them. One-shot actors already sent get the tag at once,
	// so both collecting steps below pass over them.
	const INT Tag = ++Level->CurrentReplicationTag;
	Connection->ReplicationFrame++;
	for (INT i = 0; i < Connection->OneShotActorsSent.Num; i++)
		if (AActor* Sent = Connection->OneShotActorsSent[i])
			Sent->ReplicationTag = Tag;

	FReplicationViewers Viewers;
	BuildViewers(Connection, Viewers);
	// Frames 1, 2, 3 and 4 look ahead by 0.9, nothing, 0.4 and nothing, then the cycle repeats.
	if (Connection->ReplicationFrame & 1)
		LookAhead(Level, Viewers, (Connection->ReplicationFrame & 2) ? LOOK_AHEAD_NEAR : LOOK_AHEAD_FAR);

	const INT First = std::max(Level->FirstDynamicActor, 0);
	// The extra room covers Actors[0], which is considered apart from the dynamic range, and keeps
	// the size above zero. With 100 actors and First at 30 there is room for 72.
	const INT Room = std::max(Level->Actors.Num - First, 0) + 2;
	FPassState Pass{Level, Connection, Viewers, (FReplicationCandidate*)Mem.PushBytes((INT)sizeof(FReplicationCandidate) * Room, 8),
		(FReplicationCandidate**)Mem.PushBytes((INT)sizeof(FReplicationCandidate*) * Room, 8)};
	if (!Pass.Candidates || !Pass.Order)
	{
		Mark.Pop();
		return 0;
	}
	Pass.Room = Room;

	// The pass covers the time since the last one that got this far. Calls that returned early
	// left LastReplicationTime alone, so the interval tested here is then longer.
	FLOAT T0 = Connection->LastReplicationTime;
	FLOAT T1 = Driver->ElapsedTime;
	UEngine* Engine = Cast<UEngine>(Level->Engine);
	// No tick rate cap (0) leaves every actor to its due test.
	const FLOAT MaxRate = Engine ? Engine->GetMaxTickRate() : 0.f;

	// The first actor usually lies outside the loop's range, so it is handled here. If First is 0,
	// its tag stops the loop from adding it twice.
	AActor* Info = Level->Actors.Num ? Level->Actors[0] : nullptr;
	if (Info && Info->RemoteRole != 0 && Info->ReplicationTag != Tag)
	{
		if (IsDue(Info->NetUpdateRate, T0, T1))
			ConsiderActor(Pass, Info);
		T0 += DUE_STEP;
		T1 += DUE_STEP;
	}
	for (INT i = First; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor || Actor->RemoteRole == 0 || Actor->ReplicationTag == Tag)
			continue;
		if ((Actor->ActorFlags5 & AActor::bOwnerRelevantOnly) && !(Actor->ActorFlags2 & AActor::bScaleNetPriority) &&
			!OwnedByViewer(Actor, Viewers))
			continue;
		// An actor as fast as the tick rate cap skips the due test, where rounding could put two
		// neighbouring ticks in the same period and miss one.
		const bool AlwaysDue = MaxRate > 0.f && Actor->NetUpdateRate >= MaxRate;
		if (AlwaysDue || IsDue(Actor->NetUpdateRate, T0, T1))
			ConsiderActor(Pass, Actor);
		T0 += DUE_STEP;
		T1 += DUE_STEP;
	}
	Connection->LastReplicationTime = Driver->ElapsedTime;

	SortActorPriorities(Pass.Order, Pass.Count);

	INT Replicated = 0;
	const FLOAT Now = Driver->ElapsedTime;
	for (INT j = 0; j < Pass.Count; j++)
	{
		AActor* Actor = Pass.Order[j]->Actor;
		UActorChannel* Channel = Pass.Order[j]->Channel;
		bool Relevant = false;
		// A torn-off actor is never found relevant, so its channel lasts only until the timeout.
		// For the others the jitter delays the next test: a RelevantTime 0.3 ahead is tested again
		// after 1.3 seconds.
		if (!(Actor->ActorFlags3 & AActor::bTearOff) && (!Channel || Now - Channel->RelevantTime > RELEVANCE_PERIOD))
			Relevant = Actor->IsRelevantToViewers(&Viewers) != 0;
		const bool Kept = !Relevant && Channel && Now - Channel->RelevantTime < Driver->RelevantTimeout;
		if (!Relevant && !Kept)
		{
			if (Channel)
				Channel->Close();
			continue;
		}
		if (!Channel)
		{
			// An actor whose class is not in the connection's package map gets no channel.
			if (!Connection->PackageMap || Connection->PackageMap->ObjectToIndex(Actor->GetClass()) == INDEX_NONE)
				continue;
			Channel = (UActorChannel*)Connection->NewChannel(CHANNEL_Actor, 1, INDEX_NONE);
			if (!Channel)
				continue;
			Channel->SetChannelActor(Actor);
		}
		// The order is by falling priority, so stopping on a full connection leaves out only
		// actors that rank no higher than those already handled.
		if (!Connection->IsNetReady(0))
			break;
		// A channel that is merely kept does not renew its time, so the timeout goes on running.
		if (Relevant)
			Channel->RelevantTime = Now + RELEVANT_JITTER * RandomFloat();
		if (Channel->IsNetReady(0))
		{
			Channel->ReplicateActor();
			Replicated++;
		}
		if (!Connection->IsNetReady(0))
			break;
	}
	Mark.Pop();
	return Replicated;
}
