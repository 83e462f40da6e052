/*
 * Keeps a network driver's connections and runs them once a frame. A driver has either a server
 * connection, when it is a client, or a list of client connections. TickDispatch advances the time
 * and removes closed clients, and TickFlush ticks what remains. Deleting a connection can change
 * the client list, so the loops that delete check the list again afterwards. Destroy takes down
 * the connections first, then the low-level side, then the package map.
 */
#include "net/driver/NetDriver.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "engine/actor/Actor.h"
#include "net/connection/ChildConnection.h"
#include "net/connection/NetConnection.h"

IMPLEMENT_CLASS_FULL(UNetDriver, "Engine", "NetDriver", CF_Transient | CF_Config, "System", &UNetDriver::StaticConstructor)

void UNetDriver::StaticConstructor(UObject* Defaults)
{
	UClass* Class = Defaults->Class;
	UNetDriver* D = (UNetDriver*)Defaults;
	// The two rates the ini may override; every other key is 0 without it.
	D->MaxClientRate = DefaultMaxClientRate;
	D->MaxInternetClientRate = DefaultMaxInternetClientRate;
	// Each call ties an ini key to a member by its offset, so the property type must match the
	// member's type.
	DeclareNativeProperty<UFloatProperty>(Class, "ConnectionTimeout", offsetof(UNetDriver, ConnectionTimeout), PF_Config);
	DeclareNativeProperty<UFloatProperty>(Class, "InitialConnectTimeout", offsetof(UNetDriver, InitialConnectTimeout), PF_Config);
	DeclareNativeProperty<UFloatProperty>(Class, "KeepAliveTime", offsetof(UNetDriver, KeepAliveTime), PF_Config);
	DeclareNativeProperty<UFloatProperty>(Class, "RelevantTimeout", offsetof(UNetDriver, RelevantTimeout), PF_Config);
	DeclareNativeProperty<UFloatProperty>(Class, "SpawnPrioritySeconds", offsetof(UNetDriver, SpawnPrioritySeconds), PF_Config);
	DeclareNativeProperty<UFloatProperty>(Class, "ServerTravelPause", offsetof(UNetDriver, ServerTravelPause), PF_Config);
	DeclareNativeProperty<UIntProperty>(Class, "MaxClientRate", offsetof(UNetDriver, MaxClientRate), PF_Config);
	DeclareNativeProperty<UIntProperty>(Class, "MaxInternetClientRate", offsetof(UNetDriver, MaxInternetClientRate), PF_Config);
	DeclareNativeProperty<UIntProperty>(Class, "NetServerMaxTickRate", offsetof(UNetDriver, NetServerMaxTickRate), PF_Config);
	DeclareNativeProperty<UIntProperty>(Class, "LanServerMaxTickRate", offsetof(UNetDriver, LanServerMaxTickRate), PF_Config);
	DeclareNativeProperty<UBoolProperty>(Class, "AllowDownloads", offsetof(UNetDriver, AllowDownloads), PF_Config);
	DeclareNativeProperty<UIntProperty>(Class, "MaxDownloadSize", offsetof(UNetDriver, MaxDownloadSize), PF_Config);
	DeclareNativeArray<UStrProperty>(Class, "DownloadManagers", offsetof(UNetDriver, DownloadManagers), PF_Config);
}

UNetDriver::UNetDriver()
{
	UClass* ActorClass = AActor::GetClassObject();
	RoleProperty = FindField<UProperty>(ActorClass, "Role");
	RemoteRoleProperty = FindField<UProperty>(ActorClass, "RemoteRole");
	// The driver owns this map and deletes it in Destroy; Serialize keeps it referenced until
	// then.
	MasterMap = (UPackageMap*)UObject::ConstructObject(UPackageMap::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	bProfileStats = ParseSwitch(GetCommandLineText(), "profilestats") ? 1 : 0;
}

void UNetDriver::Serialize(FArchive& Ar)
{
	USubsystem::Serialize(Ar);
	// The entries are passed by reference, so an archive can clear one in place. This is why the
	// other loops test for null.
	for (INT i = 0; i < ClientConnections.Num; i++)
		Ar.SerializeObjectRef((UObject*&)ClientConnections[i]);
	Ar.SerializeObjectRef((UObject*&)ServerConnection);
	Ar.SerializeObjectRef((UObject*&)MasterMap);
	Ar.SerializeObjectRef((UObject*&)RoleProperty);
	Ar.SerializeObjectRef((UObject*&)RemoteRoleProperty);
}

void UNetDriver::Destroy()
{
	if (ServerConnection)
		UObject::DeleteObject(ServerConnection);
	ServerConnection = nullptr;
	// Each connection takes itself out of the list; an empty entry is taken
	// out here.
	while (ClientConnections.Num)
	{
		UNetConnection* Connection = ClientConnections[0];
		if (!Connection)
		{
			ClientConnections.Remove(0);
			continue;
		}
		UObject::DeleteObject(Connection);
		// Normally the deletion has already removed the entry. If it has not, it is removed here,
		// so the list shrinks on each pass and the loop ends. The old pointer is only compared,
		// never followed.
		if (ClientConnections.Num && ClientConnections[0] == Connection)
			ClientConnections.Remove(0);
	}
	LowLevelDestroy();
	if (MasterMap && !(MasterMap->Flags & OF_Unreached))
		UObject::DeleteObject(MasterMap);
	MasterMap = nullptr;
	USubsystem::Destroy();
}

UBOOL UNetDriver::InitConnect(FLevelNetNotify* InNotify, const FURL& ConnectURL, FString& Error)
{
	(void)ConnectURL;
	(void)Error;
	Notify = InNotify;
	return 1;
}

UBOOL UNetDriver::InitListen(FLevelNetNotify* InNotify, FURL& ListenURL, FString& Error)
{
	(void)ListenURL;
	(void)Error;
	Notify = InNotify;
	return 1;
}

void UNetDriver::TickDispatch(FLOAT DeltaSeconds)
{
	SendClock = ReceiveClock = 0;
	ElapsedTime += DeltaSeconds;
	if (ServerConnection)
		return;
	// Runs backward so that a removal does not shift entries still to be visited. One deletion may
	// take out several: if deleting entry 3 of four leaves two, index 2 is now past the end and is
	// skipped by the test below.
	for (INT i = ClientConnections.Num - 1; i >= 0; i--)
	{
		if (i >= ClientConnections.Num)
			continue;
		UNetConnection* Connection = ClientConnections[i];
		if (Connection && Connection->State == USOCK_Closed)
		{
			UObject::DeleteObject(Connection);
			if (i < ClientConnections.Num && ClientConnections[i] == Connection)
				ClientConnections.Remove(i);
		}
	}
}

void UNetDriver::TickFlush()
{
	if (ServerConnection)
		ServerConnection->Tick();
	for (INT i = 0; i < ClientConnections.Num; i++)
		if (ClientConnections[i])
			ClientConnections[i]->Tick();
}

void UNetDriver::NotifyActorDestroyed(AActor* Actor)
{
	for (INT i = ClientConnections.Num - 1; i >= 0; i--)
	{
		UNetConnection* Connection = ClientConnections[i];
		if (!Connection)
			continue;
		// The sent list holds plain actor pointers, so the entry must go before the actor does;
		// otherwise a later actor at the same address would look already sent.
		if (Actor->ActorFlags5 & AActor::bNetOneShot)
		{
			const INT Sent = Connection->OneShotActorsSent.FindItem(Actor);
			if (Sent != INDEX_NONE)
				Connection->OneShotActorsSent.Remove(Sent);
		}
		// Find returns the address of the stored pointer, so a missing entry and an entry holding
		// null are tested separately.
		if (UChannel** Channel = Connection->ActorChannelMap.Find(Actor))
			if (*Channel)
				(*Channel)->Close();
	}
}

namespace
{
	void DescribeConnection(FOutputDevice& Ar, const TCHAR* Kind, UNetConnection* Connection)
	{
		Ar.Logf("   %s %s", Kind, *Connection->LowLevelDescribe());
		for (INT i = 0; i < Connection->OpenChannelList.Num; i++)
		{
			UChannel* Channel = Connection->OpenChannelList[i];
			Ar.Logf("      Channel %i: %s", Channel->ChannelIndex, *Channel->Describe());
		}
	}
}

UBOOL UNetDriver::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	const TCHAR* Str = Cmd;
	// Returning 0 tells the caller that the command was not handled here, so a derived driver can
	// try its own.
	if (!ParseCommandWord(Str, "SOCKETS"))
		return 0;
	Ar.Logf("Connections:");
	if (ServerConnection)
		DescribeConnection(Ar, "Server", ServerConnection);
	for (INT i = 0; i < ClientConnections.Num; i++)
		if (ClientConnections[i])
			DescribeConnection(Ar, "Client", ClientConnections[i]);
	return 1;
}

UNetConnection* UNetDriver::CreateChildConnection(UNetConnection* Parent)
{
	UChildConnection* Child = (UChildConnection*)UObject::ConstructObject(UChildConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	// Without a parent the child is returned unbound: no driver, state or package map is set.
	if (!Child || !Parent)
		return Child;
	Child->Driver = this;
	Child->URL = FURL(nullptr);
	// The state is copied once, at creation. The package map is the parent's own object, shared
	// and not duplicated.
	Child->State = Parent->State;
	Child->URL.Host = Parent->URL.Host;
	Child->ParentConnection = Parent;
	Child->PackageMap = Parent->PackageMap;
	// The child is listed under its parent and not in ClientConnections, so the driver's own loops
	// do not visit it directly.
	Parent->Children.AddItem(Child);
	return Child;
}
