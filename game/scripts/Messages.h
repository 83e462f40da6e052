#pragma once
#include "core/containers/Array.h"
#include "core/containers/Name.h"
#include "core/math/Vector.h"
#include "core/object/CoreClasses.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"

class AController;

// A message between game actors ("jexMessage" of "Engine"): who sent it,
// where it happened, whom it concerns (everybody, the actors of a tag, a
// list of actors, or whoever perceives it within a range) and whether
// equal copies posted later merge into it. Script fills it and hands it
// to the message manager; the native side routes it and never reads what
// a script subclass adds. Destroying it frees the recipient list (not the
// actors in it).
class UjexMessage : public UObject
{
	DECLARE_CLASS(UjexMessage, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "game/scripts/MessageMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UjexMessage()
	{}

	// A location: bHasLocation, or the sender's when bUseSenderLocation
	// and the sender exists.
	bool HasLocation() const;
	// The sender's location (bUseSenderLocation and a sender), else the
	// location actor's, else MessageLocation.
	FVector GetLocation() const;
	// Whether Listener should get the message: a listener only; then
	// broadcast, tag and recipients; then location, range and perception.
	bool ShouldBeDeliveredTo(AActor* Listener) const;
	// Whether Newer merges into this (older) message; the thresholds are
	// this message's.
	bool IsDupe(const UjexMessage* Newer) const;

	DECLARE_NATIVE(execShouldBeDeliveredTo)
	DECLARE_NATIVE(execIsDupe)
	DECLARE_NATIVE(execGetLocation)
};

// The message manager ("jexMessageManager" of "Engine"): the level's one
// post office. Actors register as listeners; a message is sent at once or
// posted to a queue that DistributeMessages delivers. Each delivery is the
// listener's script event "ReceiveJEXMessage" (message, 0). The loops read
// the arrays' counts again on every step, so a handler may post, send, add
// or remove listeners while they run; a removal moves the later listeners
// up, so the one after a removed listener is skipped in that pass. A
// delivered message without bKeepAfterDelivery is deleted. The manager
// never destroys a listener, and destroying it frees its two lists only.
class AjexMessageManager : public AActor
{
	DECLARE_CLASS(AjexMessageManager, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/scripts/MessageManagerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexMessageManager()
	{}

	void DistributeMessages();
	void SendMessage(UjexMessage* Msg);
	void PostMessage(UjexMessage* Msg);
	// A listed actor loses its listener flag and its entry.
	void RemoveListener(AActor* A);
	// A living actor not yet listed is appended and flagged.
	void AddListener(AActor* A);
	// A's index in Listeners, -1 when absent.
	INT FindListener(const AActor* A) const;

	DECLARE_NATIVE(execDistributeMessages)
	DECLARE_NATIVE(execSendMessage)
	DECLARE_NATIVE(execPostMessage)
	DECLARE_NATIVE(execRemoveListener)
	DECLARE_NATIVE(execAddListener)
	DECLARE_NATIVE(execFindListener)

private:
	// Hands Msg to every listener that should get it.
	void Deliver(UjexMessage* Msg);
};

// The lookup of the two classes' natives.
FNativeRow* FindNativeForJexMessages(const TCHAR* Key);
