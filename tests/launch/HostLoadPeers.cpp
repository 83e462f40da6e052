#include "tests/launch/HostLoadPeers.h"
#include "core/containers/TextParse.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "net/adhoc/TcpNetDriver.h"
#include "net/adhoc/TcpipConnection.h"
#include "net/channel/Channel.h"
#include "net/connection/NetConnection.h"
#include "platform/AdhocNet.h"

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace
{
	using FClock = std::chrono::steady_clock;

	double SecondsSince(FClock::time_point Start) { return std::chrono::duration<double>(FClock::now() - Start).count(); }

	std::string InstanceText(INT Instance) { return std::to_string(Instance); }

	// One console's login, join and quit, again and again: the lines a
	// pending level says, over the driver a pending level makes.
	class FJoinQuitPeer : public FLevelNetNotify
	{
	public:
		INT Cycles = 0, Unanswered = 0, Refused = 0;

		FJoinQuitPeer(INT InInstance, INT HostInstance) : Instance(InInstance)
		{
			char Host[32];
			snprintf(Host, sizeof(Host), "02.00.7F.00.00.%02X", (unsigned)HostInstance);
			HostText = Host;
		}
		~FJoinQuitPeer() { Drop(); }
		bool Busy() const { return Driver != nullptr; }

		void Step(FLOAT DeltaSeconds)
		{
			if (!Driver)
			{
				Start();
				return;
			}
			Driver->TickDispatch(DeltaSeconds);
			UNetConnection* Server = Driver->ServerConnection;
			if ((!Server || Server->State == USOCK_Closed) && Stage != STAGE_Quitting)
				Stage = STAGE_Done;
			if (Stage == STAGE_Joined && bReplicated)
			{
				// What a client's QUIT says to its host.
				Server->Logf("CLIENTQUIT");
				Stage = STAGE_Quitting;
			}
			if (Stage == STAGE_Quitting)
			{
				// The quit is done once the host has it: acknowledged, or
				// the connection closed on its side.
				UChannel* Control = Server ? Server->ChannelTable[0] : nullptr;
				bQuit = !Server || Server->State == USOCK_Closed || !Control || !Control->OutQueue;
				if (bQuit)
					Stage = STAGE_Done;
			}
			if (Stage == STAGE_Done)
			{
				if (bQuit)
					Cycles++;
				Drop();
				return;
			}
			if (SecondsSince(Started) > CycleSeconds)
			{
				Unanswered++;
				Drop();
				return;
			}
			Driver->TickFlush();
		}

		UBOOL CanOpenChannel(UObject* Channel) override
		{
			(void)Channel;
			// The host replicates to the player it spawned: the join is done.
			if (Stage == STAGE_Joined)
				bReplicated = true;
			return 0;
		}

		void ReceivedText(UObject* Connection, const TCHAR* Text) override
		{
			UNetConnection* Server = (UNetConnection*)Connection;
			const TCHAR* Rest = Text;
			if (ParseCommandWord(Rest, "CHALLENGE") && Stage == STAGE_Hello)
			{
				INT Challenge = 0;
				ParseInt(Rest, "CHALLENGE=", Challenge);
				Server->Logf("NETSPEED %i", Server->CurrentNetSpeed);
				Server->Logf("LOGIN RESPONSE=%i URL=%s", UGameEngine::ChallengeAnswer(Challenge), "M01_BEACH.jexmap?Name=Peer");
				Server->FlushNet();
				Stage = STAGE_Login;
				return;
			}
			Rest = Text;
			if (ParseCommandWord(Rest, "WELCOME") && Stage == STAGE_Login)
			{
				Server->Logf("JOIN");
				Server->FlushNet();
				Stage = STAGE_Joined;
				return;
			}
			Rest = Text;
			if (ParseCommandWord(Rest, "FAILURE") || ParseCommandWord(Rest, "UPGRADE"))
			{
				Refused++;
				Stage = STAGE_Done;
			}
		}

	private:
		enum EStage
		{
			STAGE_Hello,
			STAGE_Login,
			STAGE_Joined,
			STAGE_Quitting,
			STAGE_Done,
		};
		// A login the host leaves unanswered this long starts again.
		static constexpr double CycleSeconds = 20.0;

		INT Instance;
		std::string HostText;
		UTcpNetDriver* Driver = nullptr;
		EStage Stage = STAGE_Hello;
		bool bReplicated = false;
		bool bQuit = false;
		FClock::time_point Started;

		void Start()
		{
			FConsoleAt At(Instance);
			Driver = (UTcpNetDriver*)UObject::ConstructObject(UTcpNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			Driver->ConnectionTimeout = Driver->InitialConnectTimeout = (FLOAT)CycleSeconds * 2.f;
			Driver->KeepAliveTime = 0.2f;
			FURL URL(nullptr);
			URL.Host = HostText.c_str();
			URL.Port = 7777;
			FString Error;
			Stage = STAGE_Hello;
			bReplicated = bQuit = false;
			Started = FClock::now();
			if (!Driver->InitConnect(this, URL, Error) || !Driver->ServerConnection)
			{
				Drop();
				return;
			}
			Driver->ServerConnection->Logf("HELLO REVISION=0 MINVER=2000 VER=2226");
			Driver->ServerConnection->FlushNet();
		}

		void Drop()
		{
			if (Driver)
				UObject::DeleteObject(Driver);
			Driver = nullptr;
		}
	};
}

FConsoleAt::FConsoleAt(INT Instance) : Setting(std::make_unique<FSettingScope>("QOR_ADHOC_INSTANCE", InstanceText(Instance).c_str()))
{
	// The ad hoc session hands a driver its local address: it reads it
	// again, as when it connected.
	AdhocSession::OnControlEvent(1, 0, nullptr);
}

FConsoleAt::~FConsoleAt()
{
	Setting.reset();
	AdhocSession::OnControlEvent(1, 0, nullptr);
}

AdhocAddress HostGamePort(INT HostInstance)
{
	AdhocAddress Host = {};
	const BYTE Mac[6] = {0x02, 0x00, 0x7F, 0x00, 0x00, (BYTE)HostInstance};
	memcpy(Host.Mac, Mac, sizeof(Mac));
	Host.Port = SwapPortBytes(7777);
	return Host;
}

INT FloodHost(const AdhocAddress& Host, const std::vector<INT>& Instances, INT PortsEach, INT Count, double Seconds)
{
	std::vector<INT> Sockets;
	for (INT Port = 0; Port < PortsEach; Port++)
		for (INT Instance : Instances)
		{
			FConsoleAt At(Instance);
			BYTE Mac[6];
			PlatformNetGetLocalEtherAddr(Mac);
			const INT Id = PlatformAdhocPdpCreate(Mac, 0, 8192, 0);
			if (Id > 0)
				Sockets.push_back(Id);
		}
	if (Sockets.empty())
		return 0;
	std::mt19937 Random(20061);
	std::vector<BYTE> Data(UTcpipConnection::AdhocMaxPacketSize);
	const FClock::time_point Start = FClock::now();
	INT Sent = 0;
	for (INT i = 0; i < Count; i++)
	{
		INT Length = 0;
		switch (i % 3)
		{
		case 0: break;
		case 1: Length = 2; break;
		default: Length = 1 + (INT)(Random() % (DWORD)UTcpipConnection::AdhocMaxPacketSize); break;
		}
		for (INT b = 0; b < Length; b++)
			Data[b] = (BYTE)Random();
		if (PlatformAdhocPdpSend(Sockets[i % Sockets.size()], Host.Mac, Host.Port, Data.data(), Length, 0, 1) >= 0)
			Sent++;
		const double Due = Seconds * (i + 1) / Count;
		const double Ahead = Due - SecondsSince(Start);
		if (Ahead > 0)
			std::this_thread::sleep_for(std::chrono::duration<double>(Ahead));
	}
	for (INT Id : Sockets)
		PlatformAdhocPdpDelete(Id, 0);
	return Sent;
}

FJoinQuitResult RunJoinQuitCycles(INT HostInstance, const std::vector<INT>& Instances, INT Cycles, double Seconds)
{
	std::vector<std::unique_ptr<FJoinQuitPeer>> Peers;
	for (INT Instance : Instances)
		Peers.push_back(std::make_unique<FJoinQuitPeer>(Instance, HostInstance));
	const FClock::time_point Start = FClock::now();
	FClock::time_point Last = Start;
	FJoinQuitResult Result;
	while (SecondsSince(Start) < Seconds)
	{
		const FClock::time_point Now = FClock::now();
		const FLOAT Delta = (FLOAT)std::chrono::duration<double>(Now - Last).count();
		Last = Now;
		Result = FJoinQuitResult();
		for (auto& Peer : Peers)
		{
			// The last cycles start only while they are still wanted.
			INT Done = 0;
			for (auto& Other : Peers)
				Done += Other->Cycles;
			if (Peer->Busy() || Done < Cycles)
				Peer->Step(Delta);
			Result.Cycles += Peer->Cycles;
			Result.Unanswered += Peer->Unanswered;
			Result.Refused += Peer->Refused;
		}
		if (Result.Cycles >= Cycles)
		{
			bool Busy = false;
			for (auto& Peer : Peers)
				Busy = Busy || Peer->Busy();
			if (!Busy)
				break;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return Result;
}

std::vector<INT> InstanceRange(INT First, INT Count)
{
	std::vector<INT> Out;
	for (INT i = 0; i < Count; i++)
		Out.push_back(First + i);
	return Out;
}
