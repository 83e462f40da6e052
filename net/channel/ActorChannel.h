#pragma once
#include "engine/actor/ActorReplication.h"
#include "net/channel/Channel.h"

class AActor;
class ULevel;
class UFunction;
struct FFrame;

// What a channel knows of one replication index: the packet of the last
// value applied here (receiving side) and of the last value sent, and
// whether that one went reliably (sending side).
struct FRetirement
{
	INT InPacket = INDEX_NONE;
	INT OutPacket = INDEX_NONE;
	BYTE Reliable = 0;
};

// The bytes of an actor channel's recent values: laid out as an object of
// the actor's class, and aligned as objects are, so that its members read
// as the object's own.
struct FRecentBlock
{
	BYTE* Data = nullptr;
	INT Num = 0;

	FRecentBlock() = default;
	FRecentBlock(const FRecentBlock&) = delete;
	FRecentBlock& operator=(const FRecentBlock&) = delete;
	~FRecentBlock() { Empty(); }
	BYTE* GetData() const { return Data; }
	// Size bytes, zeroed (the old block goes).
	void Allocate(INT Size);
	void Empty();
};

// One actor of the serving side mirrored on the peer. The side that owns
// the actor opens the channel and sends, in its first bunch, what the peer
// needs to spawn it (or to find it, for an actor of the map), then the
// values of its replicated properties whenever they differ from what was
// last sent, and replicated calls. The receiving side spawns or finds the
// actor, applies the values between the actor's network-update brackets
// and, on a server, keeps only what the client may change.
class UActorChannel : public UChannel, public FActorRepChannel
{
	DECLARE_CLASS(UActorChannel, UChannel, UObject)
public:
	// The level received actors are spawned in (the driver's notify
	// object's), taken at initialisation.
	ULevel* Level = nullptr;
	AActor* Actor = nullptr;
	UClass* ActorClass = nullptr;
	FLOAT RelevantTime = 0.f;
	FLOAT LastUpdateTime = 0.f;
	FLOAT LastFullUpdateTime = -1.f;
	INT SpawnAcknowledged = 0;
	INT ActorDirty = 0;
	INT MustStayDirty = 0;
	INT StillInitial = 0;
	// The values last sent (or applied), laid out as an instance of
	// ActorClass; empty for a one-shot actor.
	FRecentBlock Recent;
	// Per replication condition of the class: 0 not evaluated in this
	// update, 2 false, 3 true.
	TArray<BYTE> ConditionCache;
	// Replication indices to send again.
	TArray<INT> Dirty;
	// One record per replication index of the class.
	TArray<FRetirement> Retirement;

	UActorChannel() {}
	static void StaticConstructor(UObject* Defaults);
	void Destroy() override;

	void Init(UNetConnection* InConnection, INT InChannelIndex, INT InOpenedHere) override;
	void SetClosing() override;
	void Close() override;
	FString Describe() override;
	void ReceivedBunch(FInBunch& Bunch) override;
	void ReceivedNak(INT PacketNumber) override;

	// FActorRepChannel.
	void SetMustStayDirty() override { MustStayDirty = 1; }
	FLOAT GetLastFullUpdateTime() override { return LastFullUpdateTime; }
	void SetLastFullUpdateTime(FLOAT Time) override { LastFullUpdateTime = Time; }

	// Binds the channel to the actor (both sides): the connection's map
	// names it, Recent starts as the class defaults with the configured
	// values cleared (so that they are sent once), one retirement record
	// per replication index.
	void SetChannelActor(AActor* InActor);
	// Sends one update of the actor: the opening payload the first time,
	// then every listed or condition-passed value that differs from Recent;
	// what does not fit waits for the next call.
	void ReplicateActor();

private:
	// Adds an index to Dirty unless it is there.
	void AddDirty(INT RepIndex);
	// The replication condition of a property (its condition owner's) or
	// function on the actor.
	bool EvaluatePropertyCondition(UProperty* Property);
	// Frees the property values of Recent.
	void FreeRecent();
	// The owning player of the actor: its top owner's player when that is
	// a player controller.
	UObject* OwningPlayer();
	// Whether a player is this connection (or, with bChildren, a child
	// connection of it).
	bool IsThisConnection(UObject* Player, bool bChildren);
	// Reads one call's parameters and runs it (the server checks the
	// condition and ownership first).
	bool ReceiveCall(FInBunch& Bunch, UFunction* Function);
	// The bunch's values and calls, from the first field net index on.
	void ReceiveFields(FInBunch& Bunch, class FClassNetCache* Cache, bool bSpawned);
	// The client's own player controllers: the connection's player while
	// it is pending, or a second local player through a child connection.
	void TakeClientPlayer();
};

// Sends a call of Function on Actor over Connection (a child connection's
// parent), reading its parameters from the code of Stack when given (the
// code position is put back afterwards: the caller reads them itself);
// bOpenChannel opens and replicates the actor first when it has no open
// channel, else such a call is dropped.
void SendActorRemoteFunction(AActor* Actor, UNetConnection* Connection, UFunction* Function, void* Parms, FFrame* Stack, bool bOpenChannel);
