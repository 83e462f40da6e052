// Remote calls of replicated functions: whether a call runs here, goes to
// the other side, or both, and its recording into a demo.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	constexpr BYTE ROLE_AutonomousProxy = 3;

	// The declaration at the top of Function's super chain: the one that
	// carries the replication condition. A chain that comes back on
	// itself (a damaged package) ends the walk.
	UFunction* TopDeclaration(UFunction* Function)
	{
		constexpr INT MaxChain = 1 << 12;
		INT Links = 0;
		while (Function->GetSuperStruct() && Links++ < MaxChain)
			Function = (UFunction*)Function->GetSuperStruct();
		return Function;
	}

	bool IsReplicatedCall(const UFunction* Function) { return (Function->FunctionFlags & FF_Net) != 0; }
}

DWORD AActor::EvaluateCallCondition(UFunction* Function)
{
	UFunction* Top = TopDeclaration(Function);
	return EvaluateScriptExpression(this, Top->GetOwnerClass(), Top->ReplicationOffset);
}

void AActor::SendRemoteFunction(UObject* Connection, UFunction* Function, void* Parms, FFrame* Stack, bool bOpenChannel)
{
	NetDriverLink->SendRemoteFunction(this, Connection, Function, Parms, Stack, bOpenChannel);
}

UBOOL AActor::CallRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack)
{
	// The offline build has no remote calls: everything runs here.
	if (IsOfflineBuild() || !Function)
		return 0;
	if ((Function->FunctionFlags & FF_Static) || (ActorFlags2 & bDeleted))
		return 0;
	const bool Absorb = Role < ROLE_AutonomousProxy && !(Function->FunctionFlags & (FF_Simulated | FF_Native));

	// A demo played back absorbs what it would have absorbed; one being
	// recorded hears of the call first.
	if (OwningLevel && OwningLevel->DemoRecDriver)
	{
		if (NetDriverLink->HasServerConnection(OwningLevel->DemoRecDriver))
			return Absorb;
		DemoRecordFunction(Function, Parms, Stack);
	}
	if (!Level || Level->NetMode == ALevelInfo::NM_Standalone)
		return 0;
	if (!IsReplicatedCall(Function))
		return Absorb;

	// On the server, the call goes to the connection of the player that
	// owns this actor.
	UObject* ClientConnection = nullptr;
	if (Role == ROLE_Authority)
	{
		AActor* Top = GetOwnerChainTop();
		if (!(Top->ActorFlags3 & bIsPlayerController))
			return Absorb;
		UObject* Player = PawnLink->GetPlayer(Top);
		if (!Player || !NetDriverLink->IsNetConnection(Player))
			return Absorb;
		ClientConnection = Player;
		if (UObject* Parent = NetDriverLink->GetParentConnection(ClientConnection))
			ClientConnection = Parent;
	}

	// From here on the call is the declaration that carries the
	// replication: its condition, its reliability, and what is sent.
	Function = TopDeclaration(Function);
	if (EvaluateCallCondition(Function) == 0)
		return Absorb;

	const bool Server = Level->NetMode == ALevelInfo::NM_DedicatedServer || Level->NetMode == ALevelInfo::NM_ListenServer;
	UObject* Connection =
		Server ? ClientConnection : (OwningLevel ? NetDriverLink->GetServerConnection(OwningLevel->NetDriver) : nullptr);
	if (!Connection)
		return 0;
	if (!NetDriverLink->HasControlChannel(Connection) || NetDriverLink->IsControlChannelClosing(Connection))
		return 0;
	// An unreliable call that cannot go now is dropped.
	if (!(Function->FunctionFlags & FF_NetReliable) && !NetDriverLink->IsReadyToSend(Connection))
		return 1;
	SendRemoteFunction(Connection, Function, Parms, Stack, false);
	return 1;
}

void AActor::DemoRecordFunction(UFunction* Function, void* Parms, FFrame* Stack)
{
	if (!IsReplicatedCall(Function) || (Function->FunctionFlags & FF_Static) || (ActorFlags5 & bNetOneShot))
		return;
	if (!OwningLevel || !OwningLevel->DemoRecDriver)
		return;
	const bool Client = Level && Level->NetMode == ALevelInfo::NM_Client;
	if (Client && Role == ROLE_Authority)
		return;
	// A client records as the server would see it: the roles swap while
	// the condition runs.
	if (Client)
	{
		const BYTE Own = Role;
		Role = RemoteRole;
		RemoteRole = Own;
	}
	ActorFlags5 |= bRecordingDemo;
	if (Client)
		ActorFlags5 |= bClientRecordingDemo;
	const DWORD Condition = EvaluateCallCondition(Function);
	ActorFlags5 &= ~(bRecordingDemo | bClientRecordingDemo | bDemoRecordedCall);
	if (Client)
	{
		const BYTE Own = Role;
		Role = RemoteRole;
		RemoteRole = Own;
	}
	if (Condition == 0)
		return;
	UObject* Connection = NetDriverLink->GetFirstClientConnection(OwningLevel->DemoRecDriver);
	if (!Connection)
		return;
	// The send reads the call's parameters from the code; the call itself
	// reads them again afterwards.
	BYTE* Code = Stack ? Stack->Code : nullptr;
	SendRemoteFunction(Connection, TopDeclaration(Function), Parms, Stack, true);
	if (Stack)
		Stack->Code = Code;
}
