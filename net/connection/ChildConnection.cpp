/*
 * Forwards the transport calls to the parent connection; without a parent they return an empty
 * string or 0, or do nothing.
 */
#include "net/connection/ChildConnection.h"
#include "core/object/Class.h"

IMPLEMENT_CLASS(UChildConnection, "Engine", "ChildConnection", CF_Transient | CF_Config)

void UChildConnection::Destroy()
{
	// Goes straight to the player's cleanup, because UNetConnection::Destroy would also flush and
	// delete channels, the package map and the download.
	UPlayer::Destroy();
}

void UChildConnection::Serialize(FArchive& Ar)
{
	UNetConnection::Serialize(Ar);
	Ar.SerializeObjectRef((UObject*&)ParentConnection);
}

FString UChildConnection::LowLevelGetRemoteAddress()
{
	return ParentConnection ? ParentConnection->LowLevelGetRemoteAddress() : FString();
}

FString UChildConnection::LowLevelDescribe()
{
	return ParentConnection ? ParentConnection->LowLevelDescribe() : FString();
}

void UChildConnection::InitOut()
{
	if (ParentConnection)
		ParentConnection->InitOut();
}

void UChildConnection::AssertValid()
{
	if (ParentConnection)
		ParentConnection->AssertValid();
}

void UChildConnection::FlushNet()
{
	if (ParentConnection)
		ParentConnection->FlushNet();
}

void UChildConnection::Tick()
{
	// The base tick does not run here, so a child has no timeout of its own and closes once its
	// parent has.
	if (ParentConnection)
		State = ParentConnection->State;
}

INT UChildConnection::IsNetReady(UBOOL Saturate)
{
	return ParentConnection ? ParentConnection->IsNetReady(Saturate) : 0;
}
