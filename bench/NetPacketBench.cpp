// Assembling a packet of 50 small reliable bunches on one connection and
// taking it apart on another, against a memcpy of the same bytes.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "engine/level/Level.h"
#include "net/NetClasses.h"
#include "net/channel/ControlChannel.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{
	constexpr INT BunchesPerPacket = 50;

	// Keeps the last datagram it sent.
	class UBenchNetConnection : public UNetConnection
	{
		DECLARE_CLASS(UBenchNetConnection, UNetConnection, UObject)
	public:
		// Not owned: it points at a vector of the FBenchPair. While it is null, sent data is
		// dropped.
		std::vector<BYTE>* Last = nullptr;
		UBenchNetConnection() {}
		void LowLevelSend(void* Data, INT Count) override
		{
			if (Last)
				Last->assign((const BYTE*)Data, (const BYTE*)Data + Count);
		}
	};
	IMPLEMENT_CLASS(UBenchNetConnection, "EngineBench", "BenchNetConnection", CF_Transient)

	// Takes every channel and drops every line.
	class FBenchNotify : public FLevelNetNotify
	{
	public:
		// The receiver is given no channel of its own beforehand, so it has to be allowed to open
		// the one the sender's bunches arrive on.
		UBOOL CanOpenChannel(UObject*) override { return 1; }
	};

	// Two connections on one driver, with no socket between them: what Sender sends lands in
	// Datagram, and the benchmark hands that to Receiver itself. Notify outlives the driver that
	// points to it, since the destructor's body runs before the members are destroyed.
	struct FBenchPair
	{
		FBenchNotify Notify;
		std::vector<BYTE> Datagram, Discard;
		UNetDriver* Driver = nullptr;
		UBenchNetConnection* Sender = nullptr;
		UBenchNetConnection* Receiver = nullptr;
		UControlChannel* Control = nullptr;

		UBenchNetConnection* Make(std::vector<BYTE>* Out)
		{
			auto* C = (UBenchNetConnection*)UObject::ConstructObject(UBenchNetConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			C->InitConnection(Driver, FURL(nullptr));
			C->Last = Out;
			C->State = USOCK_Open;
			// With 1444 bytes, 50 bunches can take 28 bytes each and still share a packet. That
			// matters because LowLevelSend overwrites the previous datagram, so a second packet
			// would replace the first.
			C->MaxPacketSize = 1444;
			C->InitOut();
			return C;
		}
		FBenchPair()
		{
			StartBenchEngine();
			RegisterNetClasses();
			UBenchNetConnection::GetClassObject();
			Driver = (UNetDriver*)UObject::ConstructObject(UNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			Driver->Notify = &Notify;
			// Long enough that no keep-alive packet comes due during a run and mixes with the
			// measured ones.
			Driver->KeepAliveTime = 1e9f;
			Sender = Make(&Datagram);
			Receiver = Make(&Discard);
			Control = (UControlChannel*)Sender->NewChannel(CHANNEL_Control, 1, 0);
		}
		~FBenchPair() { UObject::DeleteObject(Driver); }

		// One packet of 50 reliable four-character lines, then its bunches
		// released as if acknowledged.
		void Assemble()
		{
			for (INT i = 0; i < BunchesPerPacket; i++)
			{
				FOutBunch Bunch(Control, 0);
				Bunch.bReliable = 1;
				FString Line("LINE");
				Bunch << Line;
				Control->SendBunch(&Bunch, 0);
			}
			Sender->FlushNet();
			// No real acknowledgement reaches the sender, so reliable bunches would pile up in
			// OutQueue, 50 more per call. They are marked after the flush, once they have gone
			// into the packet, and ReceivedAcks then releases them.
			for (FOutBunch* Out = Control->OutQueue; Out; Out = Out->NextBunch)
				Out->bAcked = 1;
			Control->ReceivedAcks();
		}
	};

	void NetPacket_AssembleAndParse(benchmark::State& State)
	{
		FBenchPair Pair;
		for (auto _ : State)
		{
			Pair.Assemble();
			Pair.Receiver->ProcessDatagram(Pair.Datagram.data(), (INT)Pair.Datagram.size());
			// The receiver's acknowledgements go nowhere.
			Pair.Receiver->FlushNet();
			benchmark::DoNotOptimize(Pair.Datagram.data());
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Pair.Datagram.size());
	}

	void NetPacket_Memcpy(benchmark::State& State)
	{
		FBenchPair Pair;
		// Assembled once, outside the loop, to give the copy a real packet's bytes and size.
		Pair.Assemble();
		std::vector<BYTE> To(Pair.Datagram.size());
		for (auto _ : State)
		{
			memcpy(To.data(), Pair.Datagram.data(), Pair.Datagram.size());
			benchmark::DoNotOptimize(To.data());
			benchmark::ClobberMemory();
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Pair.Datagram.size());
	}
}

BENCHMARK(NetPacket_AssembleAndParse);
BENCHMARK(NetPacket_Memcpy);
BENCH_RATIO(NetPacket_AssembleAndParse, NetPacket_Memcpy);
