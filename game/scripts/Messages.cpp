// The message manager and its messages: the delivery test, the duplicate
// test, sending, posting and distributing.
#include "game/scripts/Messages.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/NativeMembers.h"
#include "core/script/NativeOperands.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "platform/ImageSection.h"

#include <cmath>

// Routes messages between actors, each delivery being a script event on the listener. A message is
// sent at once or queued; queueing first looks for an equal waiting message to merge into, and a
// later distribution pass hands the queue out. Both ways share one loop over the listeners, which
// asks the message about each by flags, tag, list, range and sight. Unless a message is marked to
// be kept, the manager deletes it after delivery or merging, so its caller must not use it again.
// The exec functions unpack script operands and call these same methods.
IMPLEMENT_CLASS(UjexMessage, "Engine", "jexMessage", 0)
IMPLEMENT_CLASS(AjexMessageManager, "Engine", "jexMessageManager", 0)

#define NATIVE_MEMBER_CLASS UjexMessage
#define NATIVE_MEMBER_NAME "jexMessage"
#define NATIVE_MEMBER_FILE "game/scripts/MessageMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AjexMessageManager
#define NATIVE_MEMBER_NAME "jexMessageManager"
#define NATIVE_MEMBER_FILE "game/scripts/MessageManagerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The traces of the perception tests: from a controller's pawn's eye,
	// and from any other listener.
	constexpr DWORD EyeTraceFlags = 0x100286;
	constexpr DWORD LineTraceFlags = 0x286;

	// Matches by address, so two different actors with equal tags or names stay distinct.
	bool Listed(const TArray<AActor*>& List, const AActor* A)
	{
		for (INT i = 0; i < List.Num; i++)
			if (List[i] == A)
				return true;
		return false;
	}

	// A line is clear when the trace reports no actor at all. The zero extent makes it a thin line
	// rather than a swept box, and a source without a level has nothing to trace against and
	// counts as clear.
	bool ClearLine(AActor* Source, const FVector& Start, const FVector& End, DWORD Flags)
	{
		ULevel* Level = Source->OwningLevel;
		if (!Level)
			return true;
		FCheckResult Hit;
		// The trace takes its end before its start, the reverse of this function's own parameters.
		Level->LineCheckFirstHit(Hit, Source, End, Start, Flags, FVector(0.f, 0.f, 0.f));
		return Hit.Actor == nullptr;
	}

	// The controller's pawn perceives Loc: within its radius, within its
	// cone about the controller's facing (the vertical part of the
	// direction counts twice), and seen from its eye.
	bool ControllerPerceives(AController* C, const FVector& Loc)
	{
		APawn* P = C->Pawn;
		if (!P)
			return false;
		const FVector V = Loc - P->Location;
		// Squared lengths are compared, which spares a root for each listener out of reach.
		if (V.SizeSquared() > P->PerceptionRadius * P->PerceptionRadius)
			return false;
		FVector D = V.NormalOrZero();
		// Doubling Z and normalizing again makes the cone narrower in height than in width. A
		// direction of (0.8, 0, 0.6) becomes (0.8, 0, 1.2) and then about (0.55, 0, 0.83), so with
		// a facing along X the dot drops from 0.8 to 0.55.
		D.Z *= 2.f;
		D = D.NormalOrZero();
		const FVector Facing = (GlobalMath.UnitCoords / C->Rotation).XAxis;
		// The dot stays on the controller even if the cone or the trace then fails; a location
		// beyond the radius leaves the previous value in place.
		C->LastPerceptionDot = D | Facing;
		if (C->LastPerceptionDot < P->PerceptionCosine)
			return false;
		// The trace starts at eye height, while radius and cone were measured from the pawn's
		// location. It comes last because it is the costly test.
		return ClearLine(C, P->Location + FVector(0.f, 0.f, P->EyeHeight), Loc, EyeTraceFlags);
	}

	// The listeners' event name, interned (native) once per name table.
	ENGINE_IMAGE_DATA FName ReceiveMessageName;
	ENGINE_IMAGE_DATA DWORD ReceiveMessageNameTable = 0;
	// These two arrays run in parallel, text i filling variable i, and the count given to
	// InternNativeNames must match their length.
	const TCHAR* const ReceiveMessageTexts[] = {"ReceiveJEXMessage"};
	FName* const ReceiveMessageVariables[] = {&ReceiveMessageName};
	// Set while a manager hands its messages out: a handler that asks for
	// the hand-out again (script may) would deliver and delete the entries
	// the outer pass still holds.
	ENGINE_IMAGE_DATA UBOOL DistributingMessages = 0;

	void CallReceive(AActor* Listener, UjexMessage* Msg)
	{
		FName::InternNativeNames(ReceiveMessageTexts, ReceiveMessageVariables, 1, ReceiveMessageNameTable);
		// A listener whose class has no such event is passed over without an error.
		UFunction* F = Listener->FindScriptFunction(ReceiveMessageName);
		if (!F)
			return;
		// This is the event's parameter block, so the order and types of its fields have to match
		// the script declaration.
		struct
		{
			UjexMessage* Message;
			INT Extra;
		} Parms = {Msg, 0};
		Listener->CallEvent(F, &Parms);
	}
}

bool UjexMessage::HasLocation() const
{
	// A LocationActor alone does not count as a location here, although GetLocation would use it.
	return (MessageFlags & bHasLocation) || ((MessageFlags & bUseSenderLocation) && Sender);
}

FVector UjexMessage::GetLocation() const
{
	if ((MessageFlags & bUseSenderLocation) && Sender)
		return Sender->Location;
	if (LocationActor)
		return LocationActor->Location;
	return MessageLocation;
}

bool UjexMessage::ShouldBeDeliveredTo(AActor* Listener) const
{
	// The flag is the one AddListener sets and RemoveListener clears, so an actor that lost its
	// registration is refused even when named as a recipient.
	if (!Listener || !(Listener->ActorFlags4 & AActor::bMessageListener))
		return false;
	// Being addressed directly is enough: range and perception are not looked at for these
	// listeners.
	if ((MessageFlags & bBroadcast) || Listener->Tag == RecipientTag || Listed(Recipients, Listener))
		return true;
	if ((MessageFlags & bRecipientsOnly) || !HasLocation())
		return false;
	const FVector Loc = GetLocation();
	if ((MessageFlags & bRangeLimited) && (Listener->Location - Loc).Size() > MaxRange)
		return false;
	if (!(MessageFlags & bNeedsPerception))
		return true;
	// A pawn perceives through its controller and fails without one. A controller listening for
	// itself is tested through its pawn, though the range above was measured from the controller's
	// own location.
	if (Listener->ActorFlags1 & AActor::bIsPawn)
	{
		AController* C = ((APawn*)Listener)->Controller;
		return C && ControllerPerceives(C, Loc);
	}
	if (Listener->IsA(AController::GetClassObject()))
		return ControllerPerceives((AController*)Listener, Loc);
	return ClearLine(Listener, Listener->Location, Loc, LineTraceFlags);
}

// PostMessage calls this on the queued message with the new one as B, so the distance and time
// limits of the queued message decide.
bool UjexMessage::IsDupe(const UjexMessage* B) const
{
	if (!B)
		return false;
	if (B == this)
		return true;
	if (!(MessageFlags & bMergeDupes) || !(B->MessageFlags & bMergeDupes))
		return false;
	// The queued message must be of B's class or of one derived from it; a new message of a more
	// derived class stays separate.
	if (!GetClass()->IsChildOf(B->GetClass()))
		return false;
	if ((MessageFlags & bBroadcast) != (B->MessageFlags & bBroadcast))
		return false;
	// Broadcasts skip these comparisons, since delivery never looks at their recipients, range or
	// perception.
	if (!(MessageFlags & bBroadcast))
	{
		if (RecipientTag != B->RecipientTag || Recipients.Num != B->Recipients.Num)
			return false;
		// With the counts already equal, the order of the recipients does not matter.
		for (INT i = 0; i < Recipients.Num; i++)
			if (!Listed(B->Recipients, Recipients[i]))
				return false;
		if ((MessageFlags & bRecipientsOnly) != (B->MessageFlags & bRecipientsOnly))
			return false;
		if (!(MessageFlags & bRecipientsOnly))
		{
			if ((MessageFlags & bNeedsPerception) != (B->MessageFlags & bNeedsPerception) ||
				(MessageFlags & bRangeLimited) != (B->MessageFlags & bRangeLimited))
				return false;
			// Ranges up to 10 units apart count as equal: 500 and 510 merge, 500 and 511 do not.
			// The merged message keeps the queued range.
			if ((MessageFlags & bRangeLimited) && std::fabs(MaxRange - B->MaxRange) > 10.f)
				return false;
		}
	}
	// A negative DupeDistance switches this test off, and so does a missing location on either
	// side; zero demands the same spot.
	if (DupeDistance >= 0.f && HasLocation() && B->HasLocation() && (GetLocation() - B->GetLocation()).Size() > DupeDistance)
		return false;
	// A negative window accepts any age. As merging leaves the queued TimeStamp alone, a window of
	// 2 on a message stamped 10 takes copies stamped up to 12, however many came between.
	return DupeTimeWindow < 0.f || DupeTimeWindow >= std::fabs(TimeStamp - B->TimeStamp);
}

void AjexMessageManager::Deliver(UjexMessage* Msg)
{
	// The count and each entry are read again after every event: a handler
	// may add or remove listeners.
	for (INT i = 0; i < Listeners.Num; i++)
	{
		AActor* Listener = Listeners[i];
		if (Listener && Msg->ShouldBeDeliveredTo(Listener))
			CallReceive(Listener, Msg);
	}
}

void AjexMessageManager::SendMessage(UjexMessage* Msg)
{
	if (!Msg)
		return;
	Deliver(Msg);
	if (!(Msg->MessageFlags & UjexMessage::bKeepAfterDelivery))
		UObject::DeleteObject(Msg);
}

void AjexMessageManager::PostMessage(UjexMessage* Msg)
{
	if (!Msg)
		return;
	if (Msg->MessageFlags & UjexMessage::bMergeDupes)
		for (INT i = 0; i < PostedMessages.Num; i++)
		{
			UjexMessage* Queued = PostedMessages[i];
			// IsDupe is also true for the very same object, so posting a queued mergeable message
			// again only raises its count.
			if (!Queued || !Queued->IsDupe(Msg))
				continue;
			Queued->DupeCount++;
			// Of the new copy only the count survives. The address test keeps a message posted
			// twice from being deleted while it is still queued.
			if (Msg != Queued && !(Msg->MessageFlags & UjexMessage::bKeepAfterDelivery))
				UObject::DeleteObject(Msg);
			return;
		}
	PostedMessages.AddItem(Msg);
}

void AjexMessageManager::DistributeMessages()
{
	// The flag is shared by all managers, so a nested request to another manager also returns
	// without delivering.
	if (DistributingMessages)
		return;
	DistributingMessages = 1;
	// Num is read again on each step, so messages that handlers post during the pass are delivered
	// in it too.
	for (INT i = 0; i < PostedMessages.Num; i++)
	{
		UjexMessage* Msg = PostedMessages[i];
		if (!Msg)
			continue;
		Deliver(Msg);
		if (!(Msg->MessageFlags & UjexMessage::bKeepAfterDelivery))
		{
			UObject::DeleteObject(Msg);
			// The entry is cleared at once because a later handler may post, and PostMessage would
			// otherwise compare against a deleted message.
			PostedMessages[i] = nullptr;
		}
	}
	// Kept messages leave the queue as well and must be posted again to be delivered again.
	PostedMessages.Empty();
	DistributingMessages = 0;
}

void AjexMessageManager::RemoveListener(AActor* A)
{
	const INT Index = FindListener(A);
	if (Index < 0)
		return;
	A->ActorFlags4 &= ~AActor::bMessageListener;
	// Actor and list change together: the flag is set exactly while AddListener and RemoveListener
	// have the actor listed.
	Listeners.Remove(Index);
}

void AjexMessageManager::AddListener(AActor* A)
{
	if (!A || A->IsPendingDelete() || FindListener(A) >= 0)
		return;
	Listeners.AddItem(A);
	A->ActorFlags4 |= AActor::bMessageListener;
}

INT AjexMessageManager::FindListener(const AActor* A) const
{
	for (INT i = 0; i < Listeners.Num; i++)
		if (Listeners[i] == A)
			return i;
	return -1;
}

DWORD UjexMessage::execShouldBeDeliveredTo(UObject* Context, FFrame& Stack, void* Result)
{
	UObject* Listener = Stack.ReadObjectParm();
	P_FINISH;
	// An object of another class is treated as null, which ShouldBeDeliveredTo answers with false.
	AActor* A = Listener && Listener->IsA(AActor::GetClassObject()) ? (AActor*)Listener : nullptr;
	return PutBool(Result, ((UjexMessage*)Context)->ShouldBeDeliveredTo(A));
}

DWORD UjexMessage::execIsDupe(UObject* Context, FFrame& Stack, void* Result)
{
	UObject* Other = Stack.ReadObjectParm();
	P_FINISH;
	const UjexMessage* B = Other && Other->IsA(UjexMessage::GetClassObject()) ? (UjexMessage*)Other : nullptr;
	return PutBool(Result, ((UjexMessage*)Context)->IsDupe(B));
}

DWORD UjexMessage::execGetLocation(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutVector(Result, ((UjexMessage*)Context)->GetLocation());
}

namespace
{
	// Reads the single operand and closes the parameter list, which is why the natives using it
	// have no P_FINISH of their own. A wrong class yields null, and sending or posting null does
	// nothing.
	UjexMessage* ReadMessage(FFrame& Stack)
	{
		UObject* O = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		return O && O->IsA(UjexMessage::GetClassObject()) ? (UjexMessage*)O : nullptr;
	}
	AActor* ReadActor(FFrame& Stack)
	{
		UObject* O = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		return O && O->IsA(AActor::GetClassObject()) ? (AActor*)O : nullptr;
	}
}

DWORD AjexMessageManager::execDistributeMessages(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((AjexMessageManager*)Context)->DistributeMessages();
	return NR_NoValue;
}

DWORD AjexMessageManager::execSendMessage(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	((AjexMessageManager*)Context)->SendMessage(ReadMessage(Stack));
	return NR_NoValue;
}

DWORD AjexMessageManager::execPostMessage(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	((AjexMessageManager*)Context)->PostMessage(ReadMessage(Stack));
	return NR_NoValue;
}

DWORD AjexMessageManager::execRemoveListener(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	((AjexMessageManager*)Context)->RemoveListener(ReadActor(Stack));
	return NR_NoValue;
}

DWORD AjexMessageManager::execAddListener(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	((AjexMessageManager*)Context)->AddListener(ReadActor(Stack));
	return NR_NoValue;
}

DWORD AjexMessageManager::execFindListener(UObject* Context, FFrame& Stack, void* Result)
{
	UObject* O = Stack.ReadObjectParm();
	P_FINISH;
	// The cast needs no class test because FindListener only compares addresses; an object that is
	// no listener gives -1.
	return PutInt(Result, ((AjexMessageManager*)Context)->FindListener((AActor*)O));
}

namespace
{
	// The row of nulls closes the table, so new natives go above it.
	FNativeRow MessageNatives[] = {
		{"intAjexMessageManagerexecDistributeMessages", &AjexMessageManager::execDistributeMessages, nullptr},
		{"intAjexMessageManagerexecSendMessage", &AjexMessageManager::execSendMessage, nullptr},
		{"intAjexMessageManagerexecPostMessage", &AjexMessageManager::execPostMessage, nullptr},
		{"intAjexMessageManagerexecRemoveListener", &AjexMessageManager::execRemoveListener, nullptr},
		{"intAjexMessageManagerexecAddListener", &AjexMessageManager::execAddListener, nullptr},
		{"intAjexMessageManagerexecFindListener", &AjexMessageManager::execFindListener, nullptr},
		{"intUjexMessageexecShouldBeDeliveredTo", &UjexMessage::execShouldBeDeliveredTo, nullptr},
		{"intUjexMessageexecIsDupe", &UjexMessage::execIsDupe, nullptr},
		{"intUjexMessageexecGetLocation", &UjexMessage::execGetLocation, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForJexMessages(const TCHAR* Key)
{
	return FindNativeRow(MessageNatives, Key);
}
