/*
 * Answers what the level and the game engine ask about network objects, which arrive as plain
 * UObject or level pointers. The usual path is a cast to the networking class, then a field read
 * or a forwarded call, with false, zero, null or no action when the cast fails. Calls about a
 * whole level go on to free functions. FLoginLink adds joining, package and replication calls on
 * top of FNetworkLink, and GetNetworkLink hands out one static FLoginLink. Neither class declares
 * fields, so the state lives in the objects passed in.
 */
#include "net/NetLink.h"
#include "core/base/OutputDevice.h"
#include "core/package/PackageFormat.h"
#include "net/channel/ActorChannel.h"
#include "net/channel/ControlChannel.h"
#include "net/connection/ChildConnection.h"
#include "net/connection/NetConnection.h"
#include "net/demo/DemoPlayPendingLevel.h"
#include "net/demo/DemoRecDriver.h"
#include "net/driver/NetDriver.h"
#include "net/login/LevelLines.h"
#include "net/login/NetPendingLevel.h"
#include "net/level/LevelNet.h"

namespace
{
	// Both helpers turn an object of another class into null, which the tests in the methods below
	// rely on.
	UNetConnection* AsConnection(UObject* Object) { return Cast<UNetConnection>(Object); }
	UNetDriver* AsDriver(UObject* Object) { return Cast<UNetDriver>(Object); }

	// Slot 0 of the channel table holds the control channel. Null covers both an object that is no
	// connection and a connection whose slot is empty, so callers need one test.
	UChannel* ControlChannelOf(UObject* Connection)
	{
		UNetConnection* C = AsConnection(Connection);
		return C ? C->ChannelTable[0] : nullptr;
	}

	class FNetworkLink : public FNetDriverLink
	{
	public:
		bool IsOpenConnection(UObject* Player) override
		{
			UNetConnection* C = AsConnection(Player);
			// A socket state other than closed is not enough: the control channel must also still
			// be in its slot.
			return C && C->ChannelTable[0] && C->State != USOCK_Closed;
		}
		void CloseControlChannel(UObject* Connection) override
		{
			if (UChannel* Control = ControlChannelOf(Connection))
				Control->Close();
		}
		bool HasServerConnection(UObject* Driver) override { return GetServerConnection(Driver) != nullptr; }
		UObject* GetServerConnection(UObject* Driver) override
		{
			UNetDriver* D = AsDriver(Driver);
			return D ? D->ServerConnection : nullptr;
		}
		FLOAT GetConnectionLag(UObject* Connection) override
		{
			UNetConnection* C = AsConnection(Connection);
			return C ? C->Ping : 0.f;
		}
		INT GetMaxClientRate(UObject* Driver) override
		{
			UNetDriver* D = AsDriver(Driver);
			return D ? D->MaxClientRate : 0;
		}
		INT GetConnectionState(UObject* Connection) override
		{
			UNetConnection* C = AsConnection(Connection);
			// Zero is also the answer for an object that is not a connection.
			return C ? C->State : 0;
		}
		UPackageMap* GetMasterPackageMap(UObject* Driver) override
		{
			UNetDriver* D = AsDriver(Driver);
			return D ? D->MasterMap : nullptr;
		}
		UPackageMap* GetConnectionPackageMap(UObject* Player) override
		{
			UNetConnection* C = AsConnection(Player);
			return C ? C->PackageMap : nullptr;
		}
		UObject* GetFirstClientConnection(UObject* Driver) override
		{
			UNetDriver* D = AsDriver(Driver);
			// The count is tested before element 0 is read, since a driver without clients has an
			// empty array.
			return D && D->ClientConnections.Num ? D->ClientConnections[0] : nullptr;
		}
		bool IsNetConnection(UObject* Player) override { return AsConnection(Player) != nullptr; }
		UObject* GetParentConnection(UObject* Connection) override
		{
			UChildConnection* Child = Cast<UChildConnection>(Connection);
			return Child ? Child->ParentConnection : nullptr;
		}
		void SendRemoteFunction(AActor* Actor, UObject* Connection, UFunction* Function, void* Parms, FFrame* Stack, bool bOpenChannel) override
		{
			SendActorRemoteFunction(Actor, AsConnection(Connection), Function, Parms, Stack, bOpenChannel);
		}
		bool HasControlChannel(UObject* Connection) override { return ControlChannelOf(Connection) != nullptr; }
		// False can mean a control channel that is not closing or no channel at all;
		// HasControlChannel tells the two apart.
		bool IsControlChannelClosing(UObject* Connection) override
		{
			UChannel* Control = ControlChannelOf(Connection);
			return Control && Control->Closing;
		}
		bool IsReadyToSend(UObject* Connection) override
		{
			UNetConnection* C = AsConnection(Connection);
			return C && C->IsNetReady(0);
		}
		// Out is written only when the cast succeeds; otherwise the caller's string keeps its
		// earlier content. GetRemoteAddress follows the same rule.
		void GetNetworkNumber(UObject* Driver, FString& Out) override
		{
			if (UNetDriver* D = AsDriver(Driver))
				Out = D->GetNetworkNumber();
		}
		void NotifyActorDestroyed(UObject* Driver, AActor* Actor) override
		{
			if (UNetDriver* D = AsDriver(Driver))
				D->NotifyActorDestroyed(Actor);
		}
		void SendConnectionText(UObject* Connection, const TCHAR* Text) override
		{
			if (UNetConnection* C = AsConnection(Connection))
				C->Serialize(Text, NAME_Log);
		}
		bool ConnectionURLHasOption(UObject* Connection, const TCHAR* Option) override
		{
			UNetConnection* C = AsConnection(Connection);
			return C && C->URL.HasOption(Option);
		}
		void GetRemoteAddress(UObject* Connection, FString& Out) override
		{
			if (UNetConnection* C = AsConnection(Connection))
				Out = C->LowLevelGetRemoteAddress();
		}
		void SetDriverNotify(UObject* Driver, FLevelNetNotify* Notify) override
		{
			// The pointer is stored for later, so the notify object must outlive the driver's use
			// of it.
			if (UNetDriver* D = AsDriver(Driver))
				D->Notify = Notify;
		}
		void FlushConnection(UObject* Connection) override
		{
			if (UNetConnection* C = AsConnection(Connection))
				C->FlushNet();
		}
		void NotifyGameEnds(UObject* Driver) override
		{
			if (UNetDriver* D = AsDriver(Driver))
				D->NotifyGameEnds();
		}
		INT GetClientConnectionCount(UObject* Driver) override
		{
			UNetDriver* D = AsDriver(Driver);
			return D ? D->ClientConnections.Num : 0;
		}
		UObject* GetClientConnection(UObject* Driver, INT Index) override
		{
			UNetDriver* D = AsDriver(Driver);
			// With two clients, indices 0 and 1 give a connection, while -1 and 2 give null.
			return D && Index >= 0 && Index < D->ClientConnections.Num ? D->ClientConnections[Index] : nullptr;
		}

		// The level's own network operations (net/level/).
		INT ListenLevel(ULevel* Level, FString& Error) override { return Level ? ::ListenLevel(Level, Error) : 0; }
		UBOOL ExecLevelCommand(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			return Level ? ExecLevelNetCommand(Level, Cmd, Ar) : 0;
		}
		// The leading :: picks the free function. Without it the name would resolve to this
		// method, which would then call itself without end; the other methods that share a name
		// with their free function need it too.
		void ClientNetStep(ULevel* Level) override
		{
			if (Level)
				::ClientNetStep(Level);
		}
		void ServerNetStep(ULevel* Level) override
		{
			if (Level)
				::ServerNetStep(Level);
		}
		void TickDispatch(UObject* Driver, FLOAT DeltaSeconds) override
		{
			if (UNetDriver* D = AsDriver(Driver))
				D->TickDispatch(DeltaSeconds);
		}
		void TickFlush(UObject* Driver) override
		{
			if (UNetDriver* D = AsDriver(Driver))
				D->TickFlush();
		}
		void CheckConnectionFailures(ULevel* Level) override
		{
			if (Level)
				::CheckConnectionFailures(Level);
		}
		// The three outputs are written only on success. A channel without a connection still
		// succeeds, with bClient false.
		bool DescribeChannel(UObject* Channel, INT& Type, INT& Index, bool& bClient) override
		{
			UChannel* C = Cast<UChannel>(Channel);
			if (!C)
				return false;
			Type = C->ChannelType;
			Index = C->ChannelIndex;
			bClient = C->Connection && C->Connection->IsClientConnection();
			return true;
		}
		// DeltaSeconds is a reference, so the caller's value may differ on return. Without a demo
		// driver it stays as it was and the answer is false.
		bool UpdateDemoTime(UObject* Driver, FLOAT& DeltaSeconds) override
		{
			UDemoRecDriver* D = Cast<UDemoRecDriver>(Driver);
			return D && D->UpdateDemoTime(DeltaSeconds);
		}
		void DemoRecordStep(ULevel* Level) override
		{
			if (Level)
				TickDemoRecording(Level);
		}
		void DemoPlaybackStep(ULevel* Level) override
		{
			if (Level)
				::DemoPlaybackStep(Level);
		}
		bool IsRecordingDemo(const ULevel* Level) const override
		{
			UDemoRecDriver* D = Level ? Cast<UDemoRecDriver>(Level->DemoRecDriver) : nullptr;
			// The driver class alone does not settle it: a demo driver that has a ServerConnection
			// does not count as recording.
			return D && !D->ServerConnection;
		}
		void ReopenLevelNetSocket(ULevelBase* Level, const FURL& URL) override
		{
			// The call works on a copy, so nothing it does to the URL reaches the caller's const
			// one.
			FURL Copy = URL;
			RecreateAdhocSocket(Level, Copy);
		}
	};

	// The login: the pending level's operations and the loaded level's
	// lines and package stage.
	class FLoginLink : public FNetworkLink
	{
	public:
		ULevelBase* CreatePendingLevel(UObject* Engine, const FURL& URL) override
		{
			// The level is made in the transient package, and Connect has run before the caller
			// gets it. Connect's outcome is not returned here; GetPendingLevelError reads the
			// level's ErrorText.
			auto* Pending = (UNetPendingLevel*)UObject::ConstructObject(UNetPendingLevel::GetClassObject(), UObject::GetTransientPackage(), FName());
			Pending->Connect(Engine, URL);
			return Pending;
		}
		void GetPendingLevelError(ULevelBase* PendingLevel, FString& Out) override
		{
			if (UPendingLevel* Pending = Cast<UPendingLevel>(PendingLevel))
				Out = Pending->ErrorText;
		}
		// Network logins and demo playback have pending level classes of their own, so each is
		// tried in turn; a level of neither class is left alone.
		void TickPendingLevel(ULevelBase* PendingLevel, FLOAT DeltaSeconds) override
		{
			if (UNetPendingLevel* Pending = Cast<UNetPendingLevel>(PendingLevel))
				Pending->Tick(DeltaSeconds);
			else if (UDemoPlayPendingLevel* Demo = Cast<UDemoPlayPendingLevel>(PendingLevel))
				Demo->Tick(DeltaSeconds);
		}
		bool IsReadyToJoin(ULevelBase* PendingLevel) override
		{
			if (UDemoPlayPendingLevel* Demo = Cast<UDemoPlayPendingLevel>(PendingLevel))
				return Demo->IsReadyToJoin();
			UNetPendingLevel* Pending = Cast<UNetPendingLevel>(PendingLevel);
			return Pending && Pending->IsReadyToJoin();
		}
		void SendJoin(ULevelBase* PendingLevel) override
		{
			if (UNetPendingLevel* Pending = Cast<UNetPendingLevel>(PendingLevel))
				Pending->SendJoin();
			else if (UDemoPlayPendingLevel* Demo = Cast<UDemoPlayPendingLevel>(PendingLevel))
				Demo->SendJoin();
		}
		bool SkipPendingFile(ULevelBase* PendingLevel) override
		{
			UNetPendingLevel* Pending = Cast<UNetPendingLevel>(PendingLevel);
			return Pending && Pending->TrySkipFile();
		}
		bool IsLonePlayer(UObject* PendingLevel) override
		{
			UPendingLevel* Pending = Cast<UPendingLevel>(PendingLevel);
			return Pending && Pending->LonePlay;
		}
		// Entries that already have a linker are passed over, so a further call only retries
		// packages that were not found before.
		UObject* LinkPackageMapLoaders(UPackageMap* Map) override
		{
			if (!Map)
				return nullptr;
			// Each package the server named, found here with its GUID; a
			// package this console lacks keeps no loader.
			for (FPackageInfo& Info : Map->List)
				if (!Info.Linker && Info.Parent)
				{
					// In the test below, position 0 means that the file name starts with the cache
					// directory. With a cache path of "../Cache", "../Cache/a" matches and
					// "../CacheOld/a" does not, because of the added slash.
					Info.Linker = UObject::GetPackageLoader(Info.Parent, nullptr, LOAD_AllowMissing, nullptr, &Info.Guid);
					// A package received from the server is named with its file
					// in the cache.
					if (Info.Linker && GlobalSystem && !GlobalSystem->CachePath.IsEmpty() &&
						Info.Linker->Filename.InStr(*(GlobalSystem->CachePath + "/")) == 0)
						GlobalWarn->Logf("Network package %s loaded from %s", Info.Parent->GetName(), *Info.Linker->Filename);
				}
			// The first package is returned whether or not its loader was found; an empty list
			// gives null.
			return Map->List.Num ? Map->List[0].Parent : nullptr;
		}
		void SendPackageGenerations(UPackageMap* Map, UObject* Connection) override
		{
			// The map is computed for every join, a demo's too (whose
			// connection only plays the file and sends nothing).
			UNetConnection* C = AsConnection(Connection);
			if (!Map)
				return;
			Map->Compute();
			if (!C)
				return;
			// Only differences are reported: local generation 2 against remote 3 sends GEN=2,
			// while equal generations send no line.
			for (const FPackageInfo& Info : Map->List)
				if (Info.LocalGeneration != Info.RemoteGeneration)
					C->Logf("HAVE GUID=%s GEN=%i", *Info.Guid.String(), Info.LocalGeneration);
			C->FlushNet();
		}
		void LevelReceivedText(ULevel* Level, UObject* Connection, const TCHAR* Text) override
		{
			::LevelReceivedText(Level, AsConnection(Connection), Text);
		}
		// The package list and the welcome come first; only once they are
		// done does the connection get its actors.
		INT ServerTickConnection(ULevel* Level, UObject* Connection, FLOAT DeltaSeconds) override
		{
			(void)DeltaSeconds;
			UNetConnection* C = AsConnection(Connection);
			// The tests run left to right, so the package stage sees only a real level and
			// connection. A nonzero answer from it holds replication back for this tick.
			if (!Level || !C || ServerTickPackageStage(Level, C))
				return 0;
			return ReplicateActorsToConnection(Level, C);
		}
	};

	// Being static, it stays valid while the program runs and must not be deleted. It has to be
	// the derived class, or the joining and package calls would miss the overrides above.
	FLoginLink NetworkLink;
}

FNetDriverLink* GetNetworkLink()
{
	return &NetworkLink;
}
