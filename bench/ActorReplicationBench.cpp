// One replication pass over 500 unchanged actors through their actor
// channels (each call finds nothing to send), against a memcmp of each
// channel's whole recent block with an equal copy (the cost of looking at
// every byte once).
#include "bench/BenchRatio.h"
#include "net/channel/ActorChannel.h"
#include "net/connection/NetConnection.h"
#include "tests/support/ActorChannelWorld.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
	constexpr INT ActorCount = 500;

	struct FReplicationScene
	{
		// Held by pointer so that the destructor can end the link before it stops the probe world;
		// a plain member would be destroyed after the destructor's body.
		std::unique_ptr<FTestNetLink> Link;
		FLevelTestNotify Notify;
		std::vector<UActorChannel*> Channels;

		FReplicationScene()
		{
			UClass* Probe = StartNetProbeWorld();
			Link = std::make_unique<FTestNetLink>(5);
			// An interval this long does not run out during the bench, so no keep-alive adds to
			// the bunch count.
			Link->ServerDriver->KeepAliveTime = 1e9f;
			ULevel* Level = MakeNetLevel("BenchMap", 2);
			Notify.Level = Level;
			Link->ServerDriver->Notify = &Notify;
			ShareNetProbePackages(Link->Server->PackageMap);
			for (INT i = 0; i < ActorCount && Probe; i++)
			{
				// Actors stand on a grid of 25 to a row, 64 units apart: number 30 is at (320, 64,
				// 0).
				AActor* A = Level->SpawnActor(Probe, FName(), FVector((FLOAT)(i % 25) * 64.f, (FLOAT)(i / 25) * 64.f, 0.f), FRotator(), nullptr, 1);
				UActorChannel* C = A ? (UActorChannel*)Link->Server->NewChannel(CHANNEL_Actor, 1) : nullptr;
				if (!C)
					break;
				C->SetChannelActor(A);
				// The first update, then its acknowledgement.
				C->ReplicateActor();
				Link->Server->FlushNet();
				// The acknowledgement is made by hand: the channel counts as opened and each
				// queued bunch as received before ReceivedAcks looks at the queue.
				C->OpenAcknowledged = 1;
				for (FOutBunch* Out = C->OutQueue; Out; Out = Out->NextBunch)
					Out->bAcked = 1;
				C->ReceivedAcks();
				// A second call before timing, so that what the acknowledgement leaves to do is
				// not charged to the first iteration.
				C->ReplicateActor();
				Channels.push_back(C);
			}
		}
		~FReplicationScene()
		{
			Link.reset();
			StopNetProbeWorld();
		}
	};

	void ActorReplication_500Unchanged(benchmark::State& State)
	{
		FReplicationScene Scene;
		// Taken after the scene is built, so the first updates do not count as bunches sent by the
		// timed calls.
		const INT Bunches = Scene.Link->Server->OutBunches;
		for (auto _ : State)
			for (UActorChannel* C : Scene.Channels)
				C->ReplicateActor();
		if (Scene.Link->Server->OutBunches != Bunches || Scene.Channels.size() != (size_t)ActorCount)
			State.SkipWithError("an unchanged actor sent a bunch");
		State.SetItemsProcessed((int64_t)State.iterations() * ActorCount);
	}

	void ActorReplication_MemcmpRecent(benchmark::State& State)
	{
		FReplicationScene Scene;
		std::vector<std::vector<BYTE>> Copies;
		// Copied outside the timed loop. As the bytes are equal, memcmp cannot stop early at a
		// difference.
		for (UActorChannel* C : Scene.Channels)
			Copies.emplace_back(C->Recent.GetData(), C->Recent.GetData() + C->Recent.Num);
		INT Differ = 0;
		for (auto _ : State)
			for (size_t i = 0; i < Scene.Channels.size(); i++)
			{
				Differ += memcmp(Copies[i].data(), Scene.Channels[i]->Recent.GetData(), Copies[i].size()) != 0;
				benchmark::DoNotOptimize(Differ);
			}
		State.SetItemsProcessed((int64_t)State.iterations() * ActorCount);
	}
}

BENCHMARK(ActorReplication_500Unchanged);
BENCHMARK(ActorReplication_MemcmpRecent);
BENCH_RATIO(ActorReplication_500Unchanged, ActorReplication_MemcmpRecent);
