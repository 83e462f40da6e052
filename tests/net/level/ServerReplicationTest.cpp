// The server's replication pass on a listening level (its own Listen on
// the ad hoc driver over loopback, instances 65 to 69), frame by frame
// through the level's tick.
#include "core/base/CoreGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationViewers.h"
#include "net/channel/ActorChannel.h"
#include "net/connection/ChildConnection.h"
#include "net/level/LevelNet.h"
#include "net/level/ReplicationPriority.h"
#include "tests/net/level/ListeningLevelFixture.h"

#include <set>
#include <string>

namespace
{
	constexpr FLOAT PassSeconds = 1.f / 30.f;

	struct FHostCommandLine
	{
		std::string Old;
		FHostCommandLine() : Old(GetCommandLineText()) { SetCommandLineText("ListenMap?Listen"); }
		~FHostCommandLine() { SetCommandLineText(Old.c_str()); }
	};

	UActorChannel* ChannelOf(UNetConnection* Connection, AActor* Actor)
	{
		UChannel* const* Found = Connection->ActorChannelMap.Find(Actor);
		return Found ? (UActorChannel*)*Found : nullptr;
	}

	class ServerPassTest : public ListeningLevelTest
	{
	protected:
		FHostCommandLine Line;
		std::unique_ptr<FAdhocProbe> Client;
		UNetConnection* Connection = nullptr;

		void Host(const char* Instance, _WORD ClientPort)
		{
			StartWorld(Instance);
			FString Error;
			ASSERT_TRUE(Listen(Error)) << *Error;
			Client = std::make_unique<FAdhocProbe>(ClientPort);
			Connection = Join(*Client);
			ASSERT_NE(Connection, nullptr);
			// The connection's first flush earns it its send allowance.
			Frame(*Client, PassSeconds);
		}
		void TearDown() override
		{
			Client.reset();
			ListeningLevelTest::TearDown();
		}
		// Whether the last pass took the actor as a candidate.
		bool WasDue(AActor* Actor) const { return Actor->ReplicationTag == Level->CurrentReplicationTag; }
	};
}

TEST_F(ServerPassTest, AnActorOfRateTenIsDueEveryThirdPassAndItsNeighbourOnOthers)
{
	ASSERT_NO_FATAL_FAILURE(Host("65", 7301));
	AActor* A = SpawnProbe(FVector(100.f, 0.f, 0.f));
	AActor* B = SpawnProbe(FVector(100.f, 10.f, 0.f));
	ASSERT_TRUE(A && B);
	A->NetUpdateRate = B->NetUpdateRate = 10.f;
	std::set<INT> DueA, DueB;
	const INT Passes = 60;
	for (INT Pass = 0; Pass < Passes; Pass++)
	{
		Frame(*Client, PassSeconds);
		if (WasDue(A))
			DueA.insert(Pass);
		if (WasDue(B))
			DueB.insert(Pass);
	}
	// 60 passes of 1/30 s are 2 s: about 20 updates each, never two passes
	// running.
	EXPECT_NEAR((INT)DueA.size(), 20, 1);
	EXPECT_NEAR((INT)DueB.size(), 20, 1);
	for (INT Pass : DueA)
		EXPECT_FALSE(DueA.count(Pass + 1)) << Pass;
	EXPECT_NE(DueA, DueB) << "the 0.023 s step puts neighbours on different passes";
	ASSERT_NE(ChannelOf(Connection, A), nullptr) << "a due, relevant actor gets its channel";
	EXPECT_GT(Connection->ReplicationFrame, 0);
}

TEST_F(ServerPassTest, AnActorBehindTheViewerWeighsHalfOneInFront)
{
	ASSERT_NO_FATAL_FAILURE(Host("66", 7302));
	// The player looks along +X from the origin; neither actor has a
	// channel yet, so both weigh SpawnPrioritySeconds.
	AActor* Front = SpawnProbe(FVector(500.f, 0.f, 0.f));
	AActor* Behind = SpawnProbe(FVector(-500.f, 0.f, 0.f));
	ASSERT_TRUE(Front && Behind);
	FReplicationViewers Viewers;
	Viewers.Num = 1;
	Viewers.Viewers[0].Controller = Connection->Actor;
	Viewers.Viewers[0].ViewActor = Connection->Actor;
	Viewers.Viewers[0].ViewLocation = Connection->Actor->Location;
	FReplicationCandidate InFront, Back;
	BuildReplicationCandidate(InFront, Connection, Front, Viewers);
	BuildReplicationCandidate(Back, Connection, Behind, Viewers);
	EXPECT_GT(Back.Priority, 0);
	EXPECT_EQ(InFront.Priority, 2 * Back.Priority);
	EXPECT_EQ(InFront.Priority, (INT)std::floor(4.0 * 65536.0 * Front->GetNetPriority(1.f, nullptr, Connection->Ping) + 0.5));
	// An always-relevant actor weighs 3 wherever it is.
	Behind->ActorFlags2 |= AActor::bScaleNetPriority;
	BuildReplicationCandidate(Back, Connection, Behind, Viewers);
	EXPECT_EQ(Back.Priority, (INT)std::floor(3.0 * 65536.0 * Behind->GetNetPriority(1.f, nullptr, Connection->Ping) + 0.5));
}

TEST_F(ServerPassTest, AChannelIsKeptUntilRelevantTimeoutThenClosed)
{
	ASSERT_NO_FATAL_FAILURE(Host("67", 7303));
	AActor* A = SpawnProbe(FVector(100.f, 0.f, 0.f));
	ASSERT_NE(A, nullptr);
	A->NetUpdateRate = 100.f;
	Frame(*Client, PassSeconds);
	UActorChannel* Channel = ChannelOf(Connection, A);
	ASSERT_NE(Channel, nullptr);
	// Hidden, it is relevant to no viewer; its channel stays while the
	// last relevant time is recent.
	A->ActorFlags2 |= AActor::bHidden;
	const FLOAT HiddenAt = Driver()->ElapsedTime;
	const FLOAT Timeout = Driver()->RelevantTimeout;
	ASSERT_FLOAT_EQ(Timeout, 2.f);
	while (Driver()->ElapsedTime - HiddenAt < Timeout - 0.1f)
	{
		Frame(*Client, PassSeconds);
		ASSERT_EQ(ChannelOf(Connection, A), Channel) << Driver()->ElapsedTime - HiddenAt;
		ASSERT_FALSE(Channel->Closing);
	}
	// The jitter puts the relevant time up to 0.5 s ahead.
	while (Driver()->ElapsedTime - HiddenAt < Timeout + 0.6f && !Channel->Closing)
		Frame(*Client, PassSeconds);
	EXPECT_TRUE(Channel->Closing) << "closed once RelevantTimeout has passed";
}

TEST_F(ServerPassTest, AChildConnectionAndAConnectionNotReadyGetNothing)
{
	ASSERT_NO_FATAL_FAILURE(Host("68", 7304));
	AActor* A = SpawnProbe(FVector(100.f, 0.f, 0.f));
	ASSERT_NE(A, nullptr);
	UNetConnection* Child = Driver()->CreateChildConnection(Connection);
	ASSERT_NE(Child, nullptr);
	Child->Actor = Connection->Actor;
	Child->State = USOCK_Open;
	EXPECT_EQ(Level->ReplicateToConnection(Child, PassSeconds), 0);
	EXPECT_EQ(Cast<UChildConnection>(Child)->ReplicationFrame, 0);

	// The entry checks, each on its own.
	struct
	{
		const char* What;
		void (*Spoil)(UNetConnection*);
	} Cases[] = {
		{"no player", [](UNetConnection* C) { C->Actor = nullptr; }},
		{"not open", [](UNetConnection* C) { C->State = USOCK_Pending; }},
		{"silent for 1.5 s", [](UNetConnection* C) { C->LastHeardTime = C->DriverTime() - 1.5f; }},
	};
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		APlayerController* Player = Connection->Actor;
		const INT State = Connection->State;
		const FLOAT Heard = Connection->LastHeardTime;
		const INT Passes = Connection->ReplicationFrame;
		C.Spoil(Connection);
		EXPECT_EQ(Level->ReplicateToConnection(Connection, PassSeconds), 0);
		EXPECT_EQ(Connection->ReplicationFrame, Passes);
		Connection->Actor = Player;
		Connection->State = State;
		Connection->LastHeardTime = Heard;
	}
	const INT Passes = Connection->ReplicationFrame;
	Frame(*Client, PassSeconds);
	EXPECT_EQ(Connection->ReplicationFrame, Passes + 1) << "the connection as it was gets its pass";
}

TEST_F(ServerPassTest, AnActorReplicatedWhenDirtyWaitsForAChangeOnceItsChannelIsClean)
{
	ASSERT_NO_FATAL_FAILURE(Host("69", 7305));
	AActor* A = SpawnProbe(FVector(100.f, 0.f, 0.f));
	ASSERT_NE(A, nullptr);
	A->NetUpdateRate = 100.f;
	A->ActorFlags5 |= AActor::bReplicateWhenDirty;
	for (INT i = 0; i < 3; i++)
		Frame(*Client, PassSeconds);
	UActorChannel* Channel = ChannelOf(Connection, A);
	ASSERT_NE(Channel, nullptr);
	ASSERT_EQ(Channel->Dirty.Num, 0);
	ASSERT_FALSE(Channel->ActorDirty);
	// Clean, it is only kept relevant: no candidate.
	Frame(*Client, PassSeconds);
	EXPECT_FALSE(WasDue(A));
	EXPECT_FLOAT_EQ(Channel->RelevantTime, Driver()->ElapsedTime);
	// A change marks its channel, and the pass takes it again.
	A->SetNetDirty();
	Frame(*Client, PassSeconds);
	EXPECT_TRUE(WasDue(A));
	EXPECT_FALSE(A->ActorFlags2 & AActor::bNetDirty) << "the server step clears the flag";
}
