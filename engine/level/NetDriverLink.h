#pragma once
#include "core/base/Types.h"

class UObject;
class UPackageMap;
class AActor;

// What the level asks of the networking classes (net drivers, connections
// and their channels, in net/) before they exist. Networking installs its
// own link with SetNetDriverLink when it registers; until then the base
// answers as a game without network: no object is a network connection,
// no driver has a server connection, and notices go nowhere.
class FNetDriverLink
{
public:
	virtual ~FNetDriverLink() = default;

	// Whether Player (a player controller's Player) is a network
	// connection that has a control channel and is not closed.
	virtual bool IsOpenConnection(UObject* Player)
	{
		(void)Player;
		return false;
	}
	// Closes that connection's control channel.
	virtual void CloseControlChannel(UObject* Connection) { (void)Connection; }
	// Whether the net or demo driver has a server connection (it is a
	// client's).
	virtual bool HasServerConnection(UObject* Driver)
	{
		(void)Driver;
		return false;
	}
	// The driver's server connection (a client's driver has one), or
	// null, and the highest rate the driver lets a client use.
	virtual UObject* GetServerConnection(UObject* Driver)
	{
		(void)Driver;
		return nullptr;
	}
	virtual INT GetMaxClientRate(UObject* Driver)
	{
		(void)Driver;
		return 0;
	}
	// The package map of Player when it is a network connection
	// (UNetConnection), through which classes it names load; null for any
	// other player.
	virtual UPackageMap* GetConnectionPackageMap(UObject* Player)
	{
		(void)Player;
		return nullptr;
	}
	// The driver forgets a destroyed actor.
	virtual void NotifyActorDestroyed(UObject* Driver, AActor* Actor)
	{
		(void)Driver;
		(void)Actor;
	}
};

// The link as the level reaches it; never null.
extern FNetDriverLink* NetDriverLink;
// Installs a link; null puts the do-nothing base back.
void SetNetDriverLink(FNetDriverLink* Link);
