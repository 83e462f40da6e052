#include "tests/fuzz/ActorBunchFuzzCheck.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Controllers.h"
#include "tests/net/channel/ActorChannelFixture.h"
#include "tests/support/FuzzCorpus.h"

#include <cstdlib>
#include <fstream>

namespace
{
	class ActorBunchFuzzCorpus : public ::testing::Test
	{
	protected:
		FActorBunchWorld World;
		void SetUp() override { ASSERT_TRUE(World.Start()); }
		void TearDown() override { World.Stop(); }
	};

	// The seeds are real bunches: what a server sends for a new probe, a
	// change of it and a new controller, what a client sends for an actor
	// it owns, a weapon and a client's start of fire for a mode it lacks,
	// then damaged copies.
	class ActorBunchSeeds : public ActorChannelTest
	{
	protected:
		std::vector<BYTE> Input;
		void Take(UNetConnection* From, BYTE Control)
		{
			const FOutBunch& Sent = From->LastSentBunch;
			Input.push_back(Control);
			Input.push_back((BYTE)Sent.GetNumBytes());
			Input.insert(Input.end(), Sent.GetData(), Sent.GetData() + Sent.GetNumBytes());
			// The next bunch starts a packet of its own: no merge.
			From->FlushNet();
		}
	};

	constexpr BYTE ToClient = 1, Opens = 2, Reliable = 4;
}

TEST_F(ActorBunchFuzzCorpus, CorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("ActorBunch");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("ActorBunch");
	for (const FCorpusInput& Input : Inputs)
	{
		const char* Fault = RunActorBunchFuzzInput(World, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Input.Name << ": " << Fault;
	}
}

// Writes the seeds. Run with QOR_WRITE_NET_CORPUS=1 to refresh
// tests/fuzz/corpus/ActorBunch.
TEST_F(ActorBunchSeeds, WriteCorpus)
{
	if (!getenv("QOR_WRITE_NET_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_NET_CORPUS to write the corpus";
	std::vector<std::vector<BYTE>> Seeds;

	AActor* Probe = SpawnProbe(FVector(12.f, -7.f, 3.f));
	IntOf(Probe, "Score") = 7;
	Probe->DrawScale = 2.f;
	UActorChannel* Server = OpenServerChannel(Probe);
	Server->ReplicateActor();
	Take(Link->Server, ToClient | Opens | Reliable);
	IntOf(Probe, "Score") = 9;
	Server->ActorDirty = 1;
	Server->ReplicateActor();
	Take(Link->Server, ToClient);
	Seeds.push_back(Input);
	Input.clear();

	AActor* Controller = ServerLevel->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	OpenServerChannel(Controller)->ReplicateActor();
	Take(Link->Server, ToClient | Opens | Reliable);
	Seeds.push_back(Input);
	Input.clear();

	// A client's own actor, to the server.
	AActor* Own = ClientLevel->SpawnActor(ProbeClass, FName(), FVector(1.f, 2.f, 3.f), FRotator(), nullptr, 1);
	IntOf(Own, "Score") = 4;
	UActorChannel* Up = (UActorChannel*)Link->Client->NewChannel(CHANNEL_Actor, 1);
	Up->SetChannelActor(Own);
	Up->ReplicateActor();
	Take(Link->Client, Opens | Reliable);
	Seeds.push_back(Input);
	Input.clear();
	// A client's start of fire (the engine weapon's replicated
	// "ServerStartFire") for mode 7, which no weapon has: the server's
	// weapon of the client's player as the client gets it, then the call.
	auto* Holder = (APlayerController*)ServerLevel->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	AActor* Gun = ServerLevel->SpawnActor(AWeapon::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	ASSERT_TRUE(Holder && Gun);
	Holder->Player = Link->Server;
	Gun->SetOwner(Holder);
	Link->ClientControl()->Serialize("HELLO", NAME_Log);
	UActorChannel* GunChannel = OpenServerChannel(Gun);
	GunChannel->ReplicateActor();
	Take(Link->Server, ToClient | Opens | Reliable);
	Steps();
	AActor* GunCopy = ClientChannel(GunChannel->ChannelIndex) ? ClientChannel(GunChannel->ChannelIndex)->Actor : nullptr;
	ASSERT_NE(GunCopy, nullptr);
	BYTE Mode = 7;
	GunCopy->CallEvent(GunCopy->FindFunction(FName("ServerStartFire")), &Mode);
	ASSERT_GT(Link->Client->LastSentBunch.GetNumBytes(), 0);
	Take(Link->Client, Reliable);
	Seeds.push_back(Input);
	Input.clear();
	// A first bunch that does not open, and an opening that names nothing.
	Seeds.push_back({ToClient, 2, 0x8A, 0xC0});
	Seeds.push_back({ToClient | Opens, 3, 0xFE, 0xFF, 0x7F});

	DWORD Random = 4242;
	auto Next = [&Random]() {
		Random = Random * 1103515245u + 12345u;
		return Random >> 8;
	};
	const size_t Count = Seeds.size();
	for (size_t s = 0; s < Count; s++)
		for (INT Flip = 0; Flip < 4; Flip++)
		{
			std::vector<BYTE> Mutated = Seeds[s];
			for (INT k = 0; k <= Flip; k++)
				Mutated[2 + Next() % (Mutated.size() - 2)] ^= (BYTE)(1 + Next() % 255);
			Seeds.push_back(Mutated);
		}
	const std::filesystem::path Folder = FuzzCorpusFolder("ActorBunch");
	std::filesystem::create_directories(Folder);
	for (size_t i = 0; i < Seeds.size(); i++)
	{
		std::ofstream Out(Folder / ("seed-" + std::to_string(i)), std::ios::binary);
		Out.write((const char*)Seeds[i].data(), (std::streamsize)Seeds[i].size());
	}
}
