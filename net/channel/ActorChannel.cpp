/*
 * Carries one actor's properties and function calls over a connection, in both directions.
 * SetChannelActor comes first, because it sizes the tables for the actor's class. To send,
 * ReplicateActor compares the actor with Recent, the values the peer should hold, and writes what
 * differs; Retirement notes the packet that took each value, so that ReceivedNak can queue lost
 * ones in Dirty for the next pass. To receive, ReceivedBunch finds or spawns the actor and
 * ReceiveFields reads the properties, handing calls to ReceiveCall. SendActorRemoteFunction writes
 * the calls that ReceiveCall reads.
 */
#include "net/channel/ActorChannel.h"
#include "core/base/PoolAllocator.h"
#include "core/object/CoreStartup.h"
#include "core/object/PropertyNet.h"
#include "core/script/Script.h"
#include "core/script/ScriptCode.h"
#include "core/script/ScriptTokens.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnReplication.h"
#include "net/connection/ChildConnection.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"

#include <cstring>
#include <initializer_list>

IMPLEMENT_CLASS_FULL(UActorChannel, "Engine", "ActorChannel", CF_Transient, "System", &UActorChannel::StaticConstructor)

namespace
{
	constexpr BYTE ROLE_None = 0;
	constexpr BYTE ROLE_SimulatedProxy = 2;
	constexpr BYTE ROLE_AutonomousProxy = 3;
	constexpr BYTE ROLE_Authority = 4;
	// The cached results are not 0, because ReplicateActor zeroes ConditionCache for each pass and
	// 0 there means the condition has not been evaluated yet.
	constexpr BYTE COND_False = 2;
	constexpr BYTE COND_True = 3;
	const TCHAR* TempInGameObjName = "TempInGameObj";

	// Scratch memory of one call, from the frame stack, given back when the
	// call returns.
	struct FScratch
	{
		FMemStack& Stack = CoreStartupState.FrameMemStack;
		// Members are constructed in the order they are declared, so Stack must stay above Mark.
		// Whatever Zeroed returned ends with this object.
		FMemMark Mark{Stack};
		~FScratch() { Mark.Pop(); }
		BYTE* Zeroed(INT Bytes)
		{
			// A size of 0 still takes one byte, so a function without parameters gets a block and
			// null is left to mean failure.
			BYTE* Data = Stack.PushBytes(Bytes > 0 ? Bytes : 1, 8);
			if (Data)
				memset(Data, 0, (size_t)(Bytes > 0 ? Bytes : 1));
			return Data;
		}
	};

	AActor* TopOwner(AActor* Actor)
	{
		// A chain that comes back on itself (a damaged package) ends.
		constexpr INT MaxChain = 1 << 12;
		INT Links = 0;
		while (Actor->Owner && Links++ < MaxChain)
			Actor = Actor->Owner;
		return Actor;
	}

	bool IsViewport(UObject* Player)
	{
		// A controller's Player can also be a net connection, which is ruled out here; what
		// remains counts as a local player.
		return Player && Player->IsA(UPlayer::GetClassObject()) && !Player->IsA(UNetConnection::GetClassObject());
	}

	// Used in pairs around a condition check, so that the condition sees the roles as the sending
	// side has them. Without the second swap the actor would keep its roles exchanged.
	void SwapRoles(AActor* Actor)
	{
		const BYTE Own = Actor->Role;
		Actor->Role = Actor->RemoteRole;
		Actor->RemoteRole = Own;
	}

	// False for null and for the return value as well, so a loop over a function's fields ends at
	// the first one that is not a passed parameter.
	bool IsParameter(UField* Field)
	{
		return Field && (Field->Class->ClassFlags & CF_IsProperty) &&
			(((UProperty*)Field)->PropFlags & (PF_Parm | PF_ReturnParm)) == PF_Parm;
	}

	// An overriding function is judged by the replication condition of its topmost declaration,
	// which ReceiveCall takes from here.
	UFunction* RootDeclaration(UFunction* Function)
	{
		constexpr INT MaxChain = 1 << 12;
		INT Links = 0;
		while (Function->GetSuperStruct() && Links++ < MaxChain)
			Function = (UFunction*)Function->GetSuperStruct();
		return Function;
	}

	bool IsClient(UNetConnection* Connection)
	{
		// Only a client's driver has a ServerConnection. A connection without a driver counts as
		// the server side.
		return Connection && Connection->Driver && Connection->Driver->ServerConnection;
	}
}

// A size of 0 or less leaves the block empty, and users test Num to see whether there is one.
void FRecentBlock::Allocate(INT Size)
{
	Empty();
	if (Size <= 0)
		return;
	Data = (BYTE*)ObjectPool.Malloc((DWORD)Size);
	if (!Data)
		EngineOutOfMemory((DWORD)Size, "Recent");
	memset(Data, 0, (size_t)Size);
	Num = Size;
}

void FRecentBlock::Empty()
{
	// Frees bytes only: values that own memory must be destroyed first, as FreeRecent does. Num
	// has to be the size that was allocated, since the pool is given it back.
	if (Data)
		ObjectPool.Free(Data, (DWORD)Num);
	Data = nullptr;
	Num = 0;
}

void UActorChannel::StaticConstructor(UObject* Defaults)
{
	ChannelClassTable[CHANNEL_Actor] = Defaults->Class;
	((UActorChannel*)Defaults)->ChannelType = CHANNEL_Actor;
}

void UActorChannel::Init(UNetConnection* InConnection, INT InChannelIndex, INT InOpenedHere)
{
	UChannel::Init(InConnection, InChannelIndex, InOpenedHere);
	UNetDriver* Driver = InConnection ? InConnection->Driver : nullptr;
	Level = Driver && Driver->Notify ? Driver->Notify->GetNotifyLevel() : nullptr;
	const FLOAT Now = InConnection ? InConnection->DriverTime() : 0.f;
	RelevantTime = Now;
	// Set back so that a new channel counts as already waiting: at time 100 with
	// SpawnPrioritySeconds 3, the last update reads 97.
	LastUpdateTime = Now - (Driver ? Driver->SpawnPrioritySeconds : 0.f);
	LastFullUpdateTime = -1.f;
	SpawnAcknowledged = ActorDirty = MustStayDirty = StillInitial = 0;
}

void UActorChannel::SetClosing()
{
	// The map entry goes first, so that a lookup by actor, as in SendActorRemoteFunction, no
	// longer finds a closing channel.
	if (Actor && Connection)
		Connection->ActorChannelMap.RemoveKey(Actor);
	UChannel::SetClosing();
}

void UActorChannel::Close()
{
	UChannel::Close();
	if (Actor)
	{
		// What stood on the actor replicates again without its base.
		for (INT i = 0; i < Actor->Attached.Num; i++)
			if (AActor* Attached = Actor->Attached[i])
				Attached->ActorFlags2 |= AActor::bNetDirty;
		Actor = nullptr;
	}
}

FString UActorChannel::Describe()
{
	FString Text;
	if (Closing || !Actor)
		Text = "Actor=None ";
	else
		Text = FString::Printf("Actor=%s (Role=%i RemoteRole=%i) ", Actor->GetFullName(), (INT)Actor->Role,
			(INT)Actor->RemoteRole);
	return Text + UChannel::Describe();
}

// Holds indices into Retirement, each at most once.
void UActorChannel::AddDirty(INT RepIndex)
{
	if (!Dirty.ContainsItem(RepIndex))
		Dirty.AddItem(RepIndex);
}

void UActorChannel::ReceivedNak(INT PacketNumber)
{
	UChannel::ReceivedNak(PacketNumber);
	if (!ActorClass)
		return;
	// Only values that last went unreliably in this very packet are queued. If record 4 went in
	// packet 120 and again in 125, its OutPacket is 125 and the loss of 120 leaves it alone. The
	// resend takes the actor's current value, not the lost one.
	for (INT i = 0; i < Retirement.Num; i++)
		if (Retirement[i].OutPacket == PacketNumber && !Retirement[i].Reliable)
			AddDirty(i);
	ActorDirty = 1;
}

void UActorChannel::FreeRecent()
{
	// Recent is raw memory, so its constructed values must be destroyed one by one before the
	// bytes are freed, or what they own would leak.
	if (Recent.Num && ActorClass)
		for (UProperty* P = ActorClass->ConstructList; P; P = P->NextConstructed)
			// A property's destruction covers all of its elements.
			if (P->Offset + P->GetSize() <= Recent.Num)
				P->DestroyValue(Recent.GetData() + P->Offset);
	Recent.Empty();
}

void UActorChannel::SetChannelActor(AActor* InActor)
{
	Actor = InActor;
	ActorClass = InActor ? InActor->Class : nullptr;
	if (!Actor || !Connection)
		return;
	FClassNetCache* Cache = Connection->PackageMap ? Connection->PackageMap->GetClassNetCache(ActorClass) : nullptr;
	// An actor has one entry in the map; an older channel's entry is taken over.
	if (UChannel** Found = Connection->ActorChannelMap.Find(Actor))
		*Found = this;
	else
		Connection->ActorChannelMap.Set(Actor, this);
	if (Cache)
		ConditionCache.AddZeroed(Cache->RepConditionCount);

	FreeRecent();
	// A one-shot actor gets no Recent, as it is not compared again after its single update;
	// ReplicateActor then uses the class defaults instead.
	if (!(Actor->ActorFlags5 & AActor::bNetOneShot) && ActorClass->Defaults && ActorClass->DefaultsSize > 0)
	{
		// The class defaults, constructed as values of their own.
		const INT Size = ActorClass->DefaultsSize;
		Recent.Allocate(Size);
		BYTE* Data = Recent.GetData();
		memcpy(Data, ActorClass->Defaults, (size_t)Size);
		for (UProperty* P = ActorClass->ConstructList; P; P = P->NextConstructed)
			if (P->Offset >= (INT)sizeof(UObject) && P->Offset + P->GetSize() <= Size)
			{
				// The memcpy above also copied pointers that the defaults own. They are zeroed,
				// not destroyed, before the real copy: destroying them, or keeping them until
				// FreeRecent, would free memory of the class defaults.
				memset(Data + P->Offset, 0, (size_t)P->GetSize());
				P->CopyCompleteValue(Data + P->Offset, ActorClass->Defaults + P->Offset, nullptr);
			}
		// Configured values always differ from Recent: they are sent once.
		for (UProperty* P = ActorClass->ConfigList; P; P = P->NextConfig)
		{
			if (P->Offset < (INT)sizeof(UObject) || P->Offset + P->GetSize() > Size)
				continue;
			BYTE* Value = Data + P->Offset;
			if (P->PropFlags & PF_NeedsCtor)
				P->DestroyValue(Value);
			if (P->IsA(UBoolProperty::GetClassObject()))
			{
				DWORD Word;
				memcpy(&Word, Value, 4);
				// Only this property's bit is cleared, since other flags can share the word.
				Word &= ~((UBoolProperty*)P)->ValueBit;
				memcpy(Value, &Word, 4);
			}
			else
				memset(Value, 0, (size_t)P->GetSize());
		}
	}

	Retirement.Empty();
	// One record for each replicated element. Element e of a property has index ReplicationIndex +
	// e, so an array of 4 that starts at 10 uses records 10 to 13.
	const INT Records = ActorClass->ReplicatedProperties.Num;
	Retirement.Add(Records);
	for (INT i = 0; i < Records; i++)
		Retirement[i] = FRetirement();
}

UObject* UActorChannel::OwningPlayer()
{
	// The end of the owner chain decides: an item whose owner is a pawn, itself owned by a player
	// controller, belongs to that controller's player. Any other top owner gives null.
	AActor* Top = TopOwner(Actor);
	if (!(Top->ActorFlags3 & AActor::bIsPlayerController))
		return nullptr;
	return ((APlayerController*)Top)->Player;
}

bool UActorChannel::IsThisConnection(UObject* Player, bool bChildren)
{
	if (!Player)
		return false;
	if (Player == (UObject*)Connection)
		return true;
	// A child connection has its traffic carried by its parent, so its player can count as this
	// connection's.
	return bChildren && Player->IsA(UChildConnection::GetClassObject()) && ((UChildConnection*)Player)->ParentConnection == Connection;
}

// The condition is script code run on the actor as it stands, so callers must have set bNetOwner,
// bNetInitial and the roles for this connection first.
bool UActorChannel::EvaluatePropertyCondition(UProperty* Property)
{
	UProperty* Owner = Property->ReplicationOwner ? Property->ReplicationOwner : Property;
	return EvaluateScriptExpression(Actor, Owner->GetOwnerClass(), Owner->ReplicationOffset) != 0;
}

// Sends one update to this connection. The ownership and initial flags and the remote role are set
// on the actor itself because the conditions read them there; then the changed indices are listed,
// written as records and tied to the packet that took them. When nothing was written, no bunch
// goes.
void UActorChannel::ReplicateActor()
{
	if (!Actor || !Connection || !ActorClass)
		return;
	UNetConnection* C = Connection;
	UNetDriver* Driver = C->Driver;
	UPackageMap* Map = C->PackageMap;
	FOutBunch Bunch(this, 0);
	if (Bunch.IsError)
		return;

	// 2. First update or not.
	if (OpenPacket == INDEX_NONE)
	{
		Actor->ActorFlags4 |= AActor::bNetInitial;
		if (Actor->ActorFlags5 & AActor::bNetOneShot)
			Bunch.bCloses = 1;
		else
			Bunch.bReliable = 1;
	}
	else
	{
		Actor->ActorFlags4 &= ~AActor::bNetInitial;
		// Runs once, on the first pass after the opening was acknowledged. A value sent unreliably
		// before that may have reached the peer before its actor existed, so each of these is
		// queued again.
		if (!SpawnAcknowledged && OpenAcknowledged)
		{
			SpawnAcknowledged = 1;
			for (INT i = 0; i < Retirement.Num; i++)
				if (Retirement[i].OutPacket != INDEX_NONE && !Retirement[i].Reliable)
					AddDirty(i);
		}
	}

	// 3, 4. Ownership.
	FClassNetCache* Cache = Map ? Map->GetClassNetCache(ActorClass) : nullptr;
	if (!Cache)
		return;
	Actor->ActorFlags4 &= ~AActor::bNetOwner;
	AActor* Top = TopOwner(Actor);
	UObject* Player = OwningPlayer();
	bool DemoOwner = false;
	// A client's connection leads to the server, so there an owned actor is one of a local player;
	// on a server the player must be this connection.
	const bool Client = Driver && Driver->ServerConnection;
	if (Driver && Driver->IsDemoDriver())
	{
		Actor->ActorFlags4 |= AActor::bNetOwner;
		DemoOwner = Actor->Level && Actor->Level->NetMode == ALevelInfo::NM_Client ? IsViewport(Player)
																				   : (Actor->ActorFlags5 & AActor::bDemoOwned) != 0;
	}
	else if (Client ? IsViewport(Player) : Player == (UObject*)C)
		Actor->ActorFlags4 |= AActor::bNetOwner;
	const bool ClientDemo = (Actor->ActorFlags4 & AActor::bNetOwner) && (Top->ActorFlags3 & AActor::bIsPlayerController) &&
		(((APlayerController*)Top)->PlayerControllerFlags & APlayerController::bRecordsClientDemo);
	Actor->ActorFlags5 = ClientDemo ? Actor->ActorFlags5 | AActor::bRepToClientDemo : Actor->ActorFlags5 & ~AActor::bRepToClientDemo;
	if (!Client && IsThisConnection(Player, true))
		Actor->ActorFlags4 |= AActor::bNetOwner;
	const bool Initial = (Actor->ActorFlags4 & AActor::bNetInitial) != 0;

	// 5. The opening payload.
	if (Initial && OpenedHere)
	{
		// Such an actor is named by reference and looked up by the peer; any other is named by its
		// class, which the peer spawns.
		if (Actor->ActorFlags2 & (AActor::bStatic | AActor::bNoDestroy))
		{
			UObject* Self = Actor;
			Bunch.SerializeObjectRef(Self);
		}
		else
		{
			UObject* Kind = ActorClass;
			Bunch.SerializeObjectRef(Kind);
			// ReceivedBunch reads the same order: class, location, rotation when flagged, then a
			// four-byte word. A change here needs the same change there.
			FVector Location = Actor->Location;
			SerializePackedVector(Bunch, Location);
			const bool SendRotation = (Actor->ActorFlags3 & AActor::bNetInitialRotation) != 0;
			if (SendRotation)
			{
				FRotator Rotation = Actor->Rotation;
				SerializePackedRotator(Bunch, Rotation);
			}
			// Tells the peer to give its copy the temporary name too.
			DWORD Temp = Actor->GetFName() == FName(TempInGameObjName) ? 1 : 0;
			BYTE Word[4] = {(BYTE)Temp, 0, 0, 0};
			Bunch.Serialize(Word, 4);
			// The opening has just carried these values, so Recent takes them; otherwise the
			// comparison below could find them changed and send them twice.
			if (Recent.Num >= (INT)sizeof(AActor))
			{
				AActor* RecentActor = (AActor*)Recent.GetData();
				RecentActor->Location = Actor->Location;
				if (SendRotation)
					RecentActor->Rotation = Actor->Rotation;
			}
		}
	}

	// 6. The remote role seen by this connection.
	const BYTE SavedRemoteRole = Actor->RemoteRole;
	// Only the owning connection should see an autonomous proxy. A pawn that is its own
	// Instigator, with RemoteRole 3, keeps 3 for its owner and shows 2 to other connections.
	// Outside demos, an actor without an Instigator keeps its role.
	if (Actor->RemoteRole == ROLE_AutonomousProxy)
	{
		const bool Owned = (Actor->ActorFlags4 & AActor::bNetOwner) != 0;
		if ((Actor->Instigator && !(Actor->Instigator->ActorFlags4 & AActor::bNetOwner) && !Owned) ||
			(Driver && Driver->IsDemoDriver() && !DemoOwner))
			Actor->RemoteRole = ROLE_SimulatedProxy;
	}

	// 7.
	if (ActorDirty || Initial || (Actor->ActorFlags5 & AActor::bRecordingDemo))
		Actor->ActorFlags2 |= AActor::bNetDirty;
	else
		Actor->ActorFlags2 &= ~AActor::bNetDirty;
	// An initial update that was cut short counts as initial again, so conditions on bNetInitial
	// still pass for the rest. Initial was read earlier, so the opening payload is not repeated.
	if (StillInitial)
		Actor->ActorFlags4 |= AActor::bNetInitial;
	const bool FirstUpdate = (Actor->ActorFlags4 & AActor::bNetInitial) != 0;
	MustStayDirty = 0;
	StillInitial = 0;
	// Results hold for one pass only, since the roles and flags they depend on are set anew each
	// time.
	for (INT i = 0; i < ConditionCache.Num; i++)
		ConditionCache[i] = 0;

	// 8. The list of indices to send.
	FScratch Scratch;
	// GetOptimizedRepList is not told how long the list is, so it gets room for every record twice
	// and one more.
	const INT Room = Retirement.Num * 2 + 1;
	INT* List = (INT*)Scratch.Zeroed(Room * (INT)sizeof(INT));
	INT* Remember = (INT*)Scratch.Zeroed(Room * (INT)sizeof(INT));
	if (!List || !Remember)
	{
		// The role may have been lowered above and must not stay so when the pass is given up.
		Actor->RemoteRole = SavedRemoteRole;
		return;
	}
	BYTE* RecentBlock = Recent.Num ? Recent.GetData() : ActorClass->Defaults;
	INT* End = Actor->GetOptimizedRepList(RecentBlock, Retirement.GetData(), List, Map, this);
	INT Count = (INT)(End - List);
	// An index appears once, whatever the lists named twice; entries
	// outside the class's records are dropped.
	{
		INT Kept = 0;
		// With 10 records, the list 3, 7, 3, -1 becomes 3, 7. The kept entries are moved forward
		// in place, which works because Kept never passes i.
		for (INT i = 0; i < Count; i++)
		{
			const INT Index = List[i];
			if (Index < 0 || Index >= Retirement.Num)
				continue;
			bool Seen = false;
			for (INT j = 0; j < Kept && !Seen; j++)
				Seen = List[j] == Index;
			if (!Seen)
				List[Kept++] = Index;
		}
		Count = Kept;
	}
	auto Listed = [&](INT Index) {
		for (INT j = 0; j < Count; j++)
			if (List[j] == Index)
				return true;
		return false;
	};
	if (Actor->ActorFlags2 & AActor::bNetDirty)
	{
		// While the actor holds its script properties back, it stays dirty so that a later pass
		// compares them.
		if (Actor->HoldScriptReplication(LastFullUpdateTime))
			MustStayDirty = 1;
		else
		{
			for (INT r = 0; r < Cache->RepProperties.Num; r++)
			{
				FFieldNetCache* Entry = Cache->RepProperties[r];
				UProperty* P = (UProperty*)Entry->Field;
				const INT Cond = Entry->ConditionIndex;
				const bool CondKnown = Cond >= 0 && Cond < ConditionCache.Num;
				if (CondKnown && ConditionCache[Cond] == COND_False)
					continue;
				const bool IsObject = P->IsA(UObjectProperty::GetClassObject());
				for (INT e = 0; e < P->ArrayCount; e++)
				{
					const INT Offset = P->Offset + e * P->ElementBytes;
					if (Offset + P->ElementBytes > ActorClass->DefaultsSize)
						break;
					BYTE* Current = (BYTE*)Actor + Offset;
					UObject* Null = nullptr;
					// A reference the peer cannot be told yet is compared as null. The actor stays
					// dirty, so the real reference is looked at again on the next pass.
					if (IsObject && !Map->CanSerializeObject(*(UObject**)Current))
					{
						MustStayDirty = 1;
						Current = (BYTE*)&Null;
					}
					// Comparing comes first, so that the script condition runs only for values
					// that changed.
					if (P->IsIdentical(Current, RecentBlock + Offset))
						continue;
					bool Passes;
					if (CondKnown && ConditionCache[Cond])
						Passes = ConditionCache[Cond] == COND_True;
					else
					{
						Passes = EvaluatePropertyCondition(P);
						if (CondKnown)
							ConditionCache[Cond] = Passes ? COND_True : COND_False;
					}
					// The condition covers the whole property, so the remaining elements would
					// fail as well.
					if (!Passes)
						break;
					const INT Index = P->ReplicationIndex + e;
					if (Index < Retirement.Num && !Listed(Index) && Count < Room)
						List[Count++] = Index;
				}
			}
		}
	}
	// Queued values are added without comparing: Recent may already hold a value whose packet was
	// lost, and a comparison would then find no change and never resend it.
	for (INT i = Dirty.Num - 1; i >= 0; i--)
		if (Dirty[i] >= 0 && Dirty[i] < Retirement.Num && !Listed(Dirty[i]) && Count < Room)
			List[Count++] = Dirty[i];

	// 9. The records.
	INT Sent = 0, Remembered = 0;
	bool Overflowed = false;
	for (; Sent < Count; Sent++)
	{
		const FRepRecord& Rep = ActorClass->ReplicatedProperties[List[Sent]];
		UProperty* P = Rep.Property;
		UProperty* Wire = P;
		// The two roles trade places on the wire, as each side's own role is the other's remote
		// role. An actor with Role 4 and RemoteRole 2 arrives with Role 2 and RemoteRole 4.
		if (Driver && P == Driver->RoleProperty)
			Wire = Driver->RemoteRoleProperty;
		else if (Driver && P == Driver->RemoteRoleProperty)
			Wire = Driver->RoleProperty;
		FFieldNetCache* Field = Cache->GetFromField(Wire);
		const INT Offset = P->Offset + Rep.Index * P->ElementBytes;
		if (!Field || Offset + P->ElementBytes > ActorClass->DefaultsSize)
			continue;
		FBitMark Mark(Bunch);
		Bunch.WriteInt((DWORD)Field->FieldNetIndex, (DWORD)Cache->GetMaxIndex());
		// The element byte is there only for arrays; ReceiveFields makes the same test before
		// reading it.
		if (P->ArrayCount != 1)
		{
			BYTE Element = (BYTE)Rep.Index;
			Bunch.Serialize(&Element, 1);
		}
		const UBOOL Mapped = P->NetSerializeItem(Bunch, Map, (BYTE*)Actor + Offset);
		if (Bunch.IsError)
		{
			// Takes back the half-written record, so that the bunch ends with the last whole one.
			// The records that did not fit are not marked as sent and are found again on a later
			// pass.
			Mark.Restore(Bunch);
			Overflowed = true;
			break;
		}
		if (Recent.Num)
		{
			// An unmapped value leaves Recent as it was and is remembered, so that it is sent
			// again.
			if (Mapped)
				P->CopySingleValue(Recent.GetData() + Offset, (BYTE*)Actor + Offset, nullptr);
			else
				Remember[Remembered++] = List[Sent];
		}
	}

	// 10. The bunch goes.
	if (Bunch.GetNumBits())
	{
		const INT Packet = SendBunch(&Bunch, 1);
		// Stops at Sent: after an overflow the later indices stay in Dirty. The packet number
		// stored here is what ReceivedNak compares.
		for (INT i = 0; i < Sent; i++)
		{
			const INT Index = List[i];
			for (INT d = Dirty.Num - 1; d >= 0; d--)
				if (Dirty[d] == Index)
					Dirty.Remove(d);
			Retirement[Index].OutPacket = Packet;
			Retirement[Index].Reliable = Bunch.bReliable;
		}
		// Notes that this connection has had the actor; Destroy takes it off again if the opening
		// was never acknowledged.
		if ((Actor->ActorFlags5 & AActor::bNetOneShot) && !C->OneShotActorsSent.ContainsItem(Actor))
			C->OneShotActorsSent.AddItem(Actor);
	}

	// 11.
	for (INT i = 0; i < Remembered; i++)
		AddDirty(Remember[i]);
	// An update that did not fit keeps its old time, so the actor still counts as waiting.
	if (!Overflowed && Driver)
		LastUpdateTime = Driver->ElapsedTime;
	StillInitial = FirstUpdate && (Overflowed || (!(Actor->ActorFlags5 & AActor::bNetOneShot) && MustStayDirty));
	ActorDirty = MustStayDirty || Overflowed;

	// 12.
	Actor->ActorFlags4 &= ~AActor::bNetOwner;
	// The same actor can be replicated to other connections, which must start from its real remote
	// role.
	Actor->RemoteRole = SavedRemoteRole;
	Actor->ActorFlags2 &= ~AActor::bNetDirty;
}

void UActorChannel::ReceivedBunch(FInBunch& Bunch)
{
	if (Broken || TornOff || !Connection)
		return;
	UNetConnection* C = Connection;
	UPackageMap* Map = C->PackageMap;
	bool Spawned = false;

	if (!Actor)
	{
		// The opening bunch names the actor, so without it nothing later on this channel can be
		// read.
		if (!Bunch.bOpens)
		{
			GlobalLog->Logf("New actor channel received non-open packet: %i/%i/%i", (INT)Bunch.bOpens, (INT)Bunch.bCloses,
				(INT)Bunch.bReliable);
			Broken = 1;
			return;
		}
		UObject* Named = nullptr;
		Bunch.SerializeObjectRef(Named);
		// The first reference is either an actor that already exists here or the class of one to
		// spawn.
		AActor* Found = Named && Named->IsA(AActor::GetClassObject()) ? (AActor*)Named : nullptr;
		if (!Found)
		{
			UClass* Kind = Named && Named->IsA(UClass::GetClassObject()) ? (UClass*)Named : nullptr;
			if (!Kind || !Kind->IsChildOf(AActor::GetClassObject()) || !Kind->GetDefaultObject() || Bunch.IsError)
			{
				GlobalLog->Log("Received invalid actor class");
				Broken = 1;
				return;
			}
			AActor* Defaults = (AActor*)Kind->GetDefaultObject();
			FVector Location(0.f, 0.f, 0.f);
			SerializePackedVector(Bunch, Location);
			FRotator Rotation(0, 0, 0);
			if (Defaults->ActorFlags3 & AActor::bNetInitialRotation)
				SerializePackedRotator(Bunch, Rotation);
			BYTE Word[4] = {};
			Bunch.Serialize(Word, 4);
			const bool Temp = (Word[0] | Word[1] | Word[2] | Word[3]) != 0;
			if (Bunch.IsError || !Level)
			{
				Broken = 1;
				return;
			}
			Found = Level->SpawnActor(Kind, Temp ? FName(TempInGameObjName) : FName(), Location, Rotation, nullptr, 1, 1);
			if (!Found && (Defaults->ActorFlags2 & AActor::bNoDestroy))
			{
				Defaults->ActorFlags2 &= ~AActor::bNoDestroy;
				Found = Level->SpawnActor(Kind, FName(), Location, Rotation, nullptr, 1, 1);
			}
			// Both attempts failed: nothing to bind.
			if (!Found)
			{
				Broken = 1;
				return;
			}
			// Makes ReceiveFields send PostNetBeginPlay once the first values are in.
			Spawned = true;
		}
		SetChannelActor(Found);
	}

	FClassNetCache* Cache = Map ? Map->GetClassNetCache(ActorClass) : nullptr;
	// Without the class's field table the indices in the bunch mean nothing.
	if (!Cache)
	{
		Broken = 1;
		return;
	}
	ReceiveFields(Bunch, Cache, Spawned);
}

// Returns false when the data cannot be read further, upon which the caller breaks the channel. A
// call that is merely refused returns true, and its parameters are still read, so that the bunch
// stands at the next field.
bool UActorChannel::ReceiveCall(FInBunch& Bunch, UFunction* Declared)
{
	UPackageMap* Map = Connection->PackageMap;
	// Looked up by name on the actor, so that an override runs rather than the declaration the
	// peer named.
	UFunction* Function = Actor->FindFunction(Declared->GetFName());
	if (!Function)
		Function = Declared;
	UFunction* Root = RootDeclaration(Function);
	bool Ignore = false;
	if (!IsClient(Connection))
	{
		// The server checks the condition with the roles as the client has them, and then also
		// requires that the client owns the actor.
		SwapRoles(Actor);
		const DWORD Condition = EvaluateScriptExpression(Actor, Root->GetOwnerClass(), Root->ReplicationOffset);
		SwapRoles(Actor);
		Ignore = Condition == 0 || !(Actor->ActorFlags4 & AActor::bNetOwner);
	}
	FScratch Scratch;
	BYTE* Parms = Scratch.Zeroed(Function->ParamsSize);
	if (!Parms)
		return false;
	for (UField* F = Function->FirstChild; IsParameter(F); F = F->Next)
	{
		UProperty* P = (UProperty*)F;
		// The sender makes the same test and writes nothing for such a parameter.
		if (Map->ObjectToIndex(P) == INDEX_NONE)
			continue;
		if (P->Offset < 0 || P->Offset + P->GetSize() > Function->ParamsSize)
			return false;
		// A bool is always present. Any other parameter has a bit in front, and when that is 0 it
		// keeps the zero of the scratch block.
		if (P->IsA(UBoolProperty::GetClassObject()))
			P->NetSerializeItem(Bunch, Map, Parms + P->Offset);
		else if (Bunch.ReadBit())
			P->NetSerializeItem(Bunch, Map, Parms + P->Offset);
		if (Bunch.IsError)
			break;
	}
	if (Bunch.IsError)
		Ignore = true;
	// A native without its code here cannot run: the call is dropped
	// (a peer must not stop the engine by naming it).
	if ((Function->FunctionFlags & FF_Native) && !Function->NativeEntry)
		Ignore = true;
	if (!Ignore)
	{
		Actor->ActorFlags5 |= AActor::bDemoRecordedCall;
		Actor->CallEvent(Function, Parms);
	}
	for (UField* F = Function->FirstChild; IsParameter(F); F = F->Next)
	{
		UProperty* P = (UProperty*)F;
		// Needed for refused calls too, because reading a parameter such as a string can allocate
		// memory.
		if (P->PropFlags & PF_NeedsCtor)
			P->DestroyValue(Parms + P->Offset);
	}
	return !Bunch.IsError;
}

// A bunch holds runs of properties with calls between them. Each run is enclosed by
// SaveStateBeforeNetUpdate and ApplyNetUpdate, so a call runs with the values in front of it
// applied. Events and calls can make the channel lose its actor, hence the repeated tests of
// Actor.
void UActorChannel::ReceiveFields(FInBunch& Bunch, FClassNetCache* Cache, bool bSpawned)
{
	UNetConnection* C = Connection;
	UPackageMap* Map = C->PackageMap;
	const bool Server = !IsClient(C);

	// Settled before any field is read: on the server, both properties and calls are refused
	// without bNetOwner.
	Actor->ActorFlags4 &= ~AActor::bNetOwner;
	UObject* Player = OwningPlayer();
	if (Server ? IsThisConnection(Player, true) : IsViewport(Player))
		Actor->ActorFlags4 |= AActor::bNetOwner;

	auto NextEntry = [&]() -> FFieldNetCache* {
		if (Bunch.AtEnd())
			return nullptr;
		// The limit must equal the one the sender passed to WriteInt, or the fields that follow
		// are misread.
		const INT Index = (INT)Bunch.ReadInt((DWORD)Cache->GetMaxIndex());
		return Bunch.IsError ? nullptr : Cache->GetFromIndex(Index);
	};
	FFieldNetCache* Entry = NextEntry();
	while (Entry && Actor)
	{
		Actor->SaveStateBeforeNetUpdate();
		while (Entry && Entry->Field && (Entry->Field->Class->ClassFlags & CF_IsProperty))
		{
			UProperty* P = (UProperty*)Entry->Field;
			INT Element = 0;
			if (P->ArrayCount != 1)
			{
				BYTE Byte = 0;
				Bunch.Serialize(&Byte, 1);
				Element = Byte;
			}
			// An element the property does not have is a broken peer.
			const INT Offset = P->Offset + Element * P->ElementBytes;
			const INT RepIndex = P->ReplicationIndex + Element;
			if (Bunch.IsError || Element >= P->ArrayCount || RepIndex >= Retirement.Num || Offset + P->ElementBytes > ActorClass->DefaultsSize)
			{
				Broken = 1;
				// Completes the SaveStateBeforeNetUpdate of this run even though the channel is
				// given up.
				Actor->ApplyNetUpdate();
				return;
			}
			bool Apply = true;
			if (Server)
			{
				SwapRoles(Actor);
				Apply = EvaluatePropertyCondition(P);
				SwapRoles(Actor);
				if (!(Actor->ActorFlags4 & AActor::bNetOwner))
					Apply = false;
			}
			FRetirement& Record = Retirement[RepIndex];
			// Packets can arrive out of order. With InPacket at 40, a value from packet 38 is
			// dropped, while another one from packet 40 is applied.
			if (Bunch.PacketNumber < Record.InPacket)
				Apply = false;
			else
				Record.InPacket = Bunch.PacketNumber;
			if (Apply)
			{
				UClass* Native = NativeObjectClassOf(P);
				UObject* Before = Native ? *(UObject**)((BYTE*)Actor + Offset) : nullptr;
				P->NetSerializeItem(Bunch, Map, (BYTE*)Actor + Offset);
				// An object of another kind than the engine reads there
				// is not applied.
				if (Native)
				{
					UObject*& After = *(UObject**)((BYTE*)Actor + Offset);
					if (After && !After->IsA(Native))
						After = Before;
				}
				// Recent follows the received value, so that ReplicateActor does not take it for a
				// local change and send it back.
				if (!Bunch.IsError && Recent.Num >= Offset + P->ElementBytes)
					P->CopySingleValue(Recent.GetData() + Offset, (BYTE*)Actor + Offset, nullptr);
			}
			else
			{
				// A refused value must still be read to get past its bits; it goes into scratch
				// memory and is destroyed there.
				FScratch Scratch;
				BYTE* Discard = Scratch.Zeroed(P->ElementBytes);
				if (Discard)
				{
					P->NetSerializeItem(Bunch, Map, Discard);
					P->DestroyValue(Discard);
				}
			}
			if (Bunch.IsError)
			{
				Broken = 1;
				break;
			}
			Entry = NextEntry();
		}
		Actor->ApplyNetUpdate();
		// Waits for the first run of properties, so that the event sees the replicated values. The
		// same event after the loop serves a bunch without any field.
		if (bSpawned && Actor)
		{
			bSpawned = false;
			Actor->SendEvent(FName("PostNetBeginPlay"), nullptr);
		}
		if (Broken || !Actor)
			return;
		if (Entry && Entry->Field && Entry->Field->IsA(UFunction::GetClassObject()))
		{
			if (!ReceiveCall(Bunch, (UFunction*)Entry->Field))
			{
				Broken = 1;
				return;
			}
			Entry = NextEntry();
		}
		else if (Entry)
		{
			GlobalLog->Log("");
			return;
		}
	}
	if (bSpawned && Actor)
		Actor->SendEvent(FName("PostNetBeginPlay"), nullptr);
	if (!Actor)
		return;

	// A torn-off actor lives on under this machine's authority. The channel lets go of it before
	// the event, so script that runs there finds it already free.
	if ((Actor->ActorFlags3 & AActor::bTearOff) && Actor->Level && Actor->Level->NetMode == ALevelInfo::NM_Client)
	{
		Actor->Role = ROLE_Authority;
		Actor->RemoteRole = ROLE_None;
		TornOff = 1;
		C->ActorChannelMap.RemoveKey(Actor);
		AActor* Left = Actor;
		Actor = nullptr;
		Left->SendEvent(FName("TornOff"), nullptr);
		return;
	}
	if (!Server)
		TakeClientPlayer();
}

// Gives a controller this connection owns to a player. While the login is pending it goes to the
// connection itself; on an open connection, a controller that no local player holds gets a child
// connection.
void UActorChannel::TakeClientPlayer()
{
	UNetConnection* C = Connection;
	if (!Actor || !(Actor->ActorFlags3 & AActor::bIsPlayerController) || !(Actor->ActorFlags4 & AActor::bNetOwner))
		return;
	if (C->State == USOCK_Pending)
	{
		C->HandleClientPlayer(Actor);
		return;
	}
	if (C->State != USOCK_Open || (AActor*)C->Actor == Actor)
		return;
	// A controller no local seat plays yet: a second local player.
	for (TObjectIterator<UPlayer> It; It; ++It)
		if (IsViewport(*It) && (AActor*)It->Actor == Actor)
			return;
	if (UNetConnection* Child = C->Driver ? C->Driver->CreateChildConnection(C) : nullptr)
		Child->HandleClientPlayer(Actor);
}

void UActorChannel::Destroy()
{
	if (DestroyThroughConnection())
		return;
	// Must come before Actor is cleared, as it needs the actor to remove the map entry.
	SetClosing();
	FreeRecent();
	UNetConnection* C = Connection;
	// On a client the end of the channel normally destroys the actor. A torn-off one takes
	// authority instead, a one-shot one is left alone, and a player controller only has its
	// player's objects cleaned up.
	if (C && IsClient(C) && Actor)
	{
		if (Actor->ActorFlags3 & AActor::bTearOff)
		{
			Actor->Role = ROLE_Authority;
			Actor->RemoteRole = ROLE_None;
		}
		else if (Actor->ActorFlags5 & AActor::bNetOneShot)
		{
		}
		else if (Actor->ActorFlags3 & AActor::bIsPlayerController)
		{
			APlayerController* PC = (APlayerController*)Actor;
			// If the connection's own controller goes while there are children, the first child's
			// controller moves up. With A on the connection and B on the child, the swap leaves B
			// on the connection and A on the child, which the loop below deletes.
			if ((AActor*)C->Actor == Actor && C->Children.Num)
			{
				UChildConnection* First = C->Children[0];
				APlayerController* Held = C->Actor;
				C->Actor = First->Actor;
				First->Actor = Held;
			}
			// Runs backwards because Remove shifts the later entries down.
			for (INT i = C->Children.Num - 1; i >= 0; i--)
			{
				UChildConnection* Child = C->Children[i];
				if (!Child->Actor || (AActor*)Child->Actor == Actor)
				{
					C->Children.Remove(i);
					UObject::DeleteObject(Child);
				}
			}
			if (PC->Player && PC->Player->IsA(UViewport::GetClassObject()))
				((UViewport*)PC->Player)->NetPlayerState = 2;
			for (UObject** Owned : {&PC->PlayerInput, &PC->CheatManager})
				if (UObject* Object = *Owned)
				{
					*Owned = nullptr;
					UObject::DeleteObject(Object);
				}
		}
		else if (Actor->OwningLevel)
			Actor->OwningLevel->DestroyActor(Actor, 1);
	}
	else if (C && Actor && !OpenAcknowledged)
	{
		// The peer may never have received the actor, so it no longer counts as sent.
		const INT Index = C->OneShotActorsSent.FindItem(Actor);
		if (Index != INDEX_NONE)
			C->OneShotActorsSent.Remove(Index);
	}
	Actor = nullptr;
	UChannel::Destroy();
}

void SendActorRemoteFunction(AActor* Actor, UNetConnection* Connection, UFunction* Function, void* Parms, FFrame* Stack, bool bOpenChannel)
{
	if (!Actor || !Connection || !Function)
		return;
	// A child has its calls sent over its parent, whose channels are used from here on.
	if (Connection->IsA(UChildConnection::GetClassObject()) && ((UChildConnection*)Connection)->ParentConnection)
		Connection = ((UChildConnection*)Connection)->ParentConnection;
	UPackageMap* Map = Connection->PackageMap;

	// The parameters from the caller's code, which is put back: the
	// caller reads them itself once the call has gone, or was dropped.
	BYTE* Code = Stack ? Stack->Code : nullptr;
	if (Stack && Parms)
	{
		// Parameters the caller's code leaves out stay zero.
		memset(Parms, 0, Function->ParamsSize);
		for (UField* F = Function->FirstChild; IsParameter(F); F = F->Next)
		{
			if (ScriptAborted || !Stack->Code || *Stack->Code == EX_EndFunctionParms)
				break;
			UProperty* P = (UProperty*)F;
			BYTE* Slot = (BYTE*)Parms + P->Offset;
			// Cleared before each step, so that a result left by the previous parameter is not
			// taken for this one.
			ScriptPropertyAddress = nullptr;
			ScriptResultText = nullptr;
			const DWORD Bits = Stack->Step(Stack->Object, Slot);
			// An expression can hand back a text or the address of a variable instead of filling
			// the slot; both are copied into it here.
			if (Bits == NR_Text)
			{
				if (IsStrProperty(P))
					*(FString*)Slot = ScriptResultText ? ScriptResultText : "";
			}
			else if (Bits == NR_Variable && ScriptPropertyAddress)
				ScriptAssignComplete(P, Slot, ScriptPropertyAddress);
			ScriptResultText = nullptr;
		}
		Stack->Code = Code;
	}

	FClassNetCache* Cache = Map ? Map->GetClassNetCache(Actor->Class) : nullptr;
	FFieldNetCache* Field = Cache ? Cache->GetFromField(Function) : nullptr;
	// A function without an entry in the field table cannot be named to the peer, so the call is
	// dropped.
	if (!Field)
		return;
	UChannel** Found = Connection->ActorChannelMap.Find(Actor);
	UActorChannel* Channel = Found && *Found && (*Found)->ChannelType == CHANNEL_Actor ? (UActorChannel*)*Found : nullptr;
	if (!Channel)
	{
		if (!bOpenChannel)
			return;
		Channel = (UActorChannel*)Connection->NewChannel(CHANNEL_Actor, 1);
		if (!Channel)
			return;
		Channel->SetChannelActor(Actor);
	}
	// The peer needs the actor before a call on it, so a channel not yet opened sends its first
	// update first.
	if (Channel->OpenPacket == INDEX_NONE)
	{
		if (!bOpenChannel)
			return;
		Channel->ReplicateActor();
	}
	FOutBunch Bunch(Channel, 0);
	if (Bunch.IsError)
		return;
	Bunch.WriteInt((DWORD)Field->FieldNetIndex, (DWORD)Cache->GetMaxIndex());
	FScratch Scratch;
	for (UField* F = Function->FirstChild; IsParameter(F); F = F->Next)
	{
		UProperty* P = (UProperty*)F;
		if (Map->ObjectToIndex(P) == INDEX_NONE)
			continue;
		BYTE* Value = (BYTE*)Parms + P->Offset;
		if (P->IsA(UBoolProperty::GetClassObject()))
			P->NetSerializeItem(Bunch, Map, Value);
		else
		{
			// A parameter equal to zero costs a single bit: an integer 0 goes as the bit 0, while
			// a 5 goes as the bit 1 and then its value.
			BYTE* Zero = Scratch.Zeroed(P->ElementBytes);
			const BYTE Present = Zero && P->IsIdentical(Value, Zero) ? 0 : 1;
			Bunch.WriteBit(Present);
			if (Present)
				P->NetSerializeItem(Bunch, Map, Value);
		}
	}
	if (Function->FunctionFlags & FF_NetReliable)
		Bunch.bReliable = 1;
	// A call that did not fit is dropped whole, since the peer could not run it with part of its
	// parameters.
	if (!Bunch.IsError)
		Channel->SendBunch(&Bunch, 1);
}
