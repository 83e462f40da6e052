/*
 * Passes key events, typed characters, messages, ticks and drawing calls to the interactions,
 * which sit in one shared list and in one list per viewport. Script interactions are reached
 * through events raised by the Send helpers, while shared interactions flagged bNativeDispatch are
 * called directly through their Handle methods. For keys and typed characters a true answer ends
 * the walk, so the order of the lists decides who can consume the input; messages, ticks and
 * drawing go to every interaction that qualifies. Viewports are reached through ClientLink, and
 * without a client the viewport loops do nothing.
 */
#include "engine/framework/InteractionMaster.h"
#include "engine/framework/Input.h"
#include "core/script/Script.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/ClientLink.h"

IMPLEMENT_CLASS(UInteractionMaster, "Engine", "InteractionMaster", CF_Transient)

#define NATIVE_MEMBER_CLASS UInteractionMaster
#define NATIVE_MEMBER_NAME "InteractionMaster"
#define NATIVE_MEMBER_FILE "engine/framework/InteractionMasterMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The Tick probe of a state frame's probe mask.
	constexpr QWORD TickProbe = (QWORD)1 << 36;

	// Has wants all the flags of the mask and HasNone wants none of them, so they are not
	// opposites: an interaction with one of two asked flags fails both tests.
	bool Has(const UInteraction* I, DWORD Flags) { return (I->InteractionFlags & Flags) == Flags; }
	bool HasNone(const UInteraction* I, DWORD Flags) { return (I->InteractionFlags & Flags) == 0; }

	// The entry at Index of a list that an event may have changed: null
	// once the list has become shorter.
	UInteraction* EntryAt(TArray<UInteraction*>* List, INT Index) { return List && Index < List->Num ? (*List)[Index] : nullptr; }
}

INT UInteractionMaster::MenuKeyFor(BYTE Key)
{
	// Two keys may share a menu code: 138 and 13 both give 47, so the menus cannot tell them
	// apart. A key without a code gives -1, which DispatchKeyEvent still passes to the menu
	// manager.
	switch (Key)
	{
	case 138: // cross
	case 13:  // Enter
		return 47;
	case 136: // triangle
		return 48;
	case 139: // square
		return 49;
	case 137: // circle
		return 50;
	case 146: // select
		return 51;
	case 147: // start
		return 52;
	case 140: // up
		return 38;
	case 142: // down
		return 40;
	case 143: // left
		return 37;
	case 141: // right
		return 39;
	default:
		return MenuKeyNone;
	}
}

INT UInteractionMaster::GetViewportCount() const
{
	// The zero without a client keeps every caller from touching ClientLink, since both the loops
	// and GetViewport test against this count.
	return Client ? ClientLink->GetViewportCount() : 0;
}

UObject* UInteractionMaster::GetViewport(INT Index) const
{
	return Index >= 0 && Index < GetViewportCount() ? ClientLink->GetViewport(Index) : nullptr;
}

// Every walk below reads the list's count again after each call, because
// an event may add or remove interactions, and passes over null entries.

bool UInteractionMaster::SendCursorAxis(TArray<UInteraction*>* List, BYTE Key, BYTE Action, FLOAT Delta)
{
	for (INT i = 0; List && i < List->Num; i++)
	{
		UInteraction* I = (*List)[i];
		// Natively dispatched interactions are left out here because DispatchKeyEvent offers them
		// the event itself through HandleKeyEvent.
		if (I && Has(I, UInteraction::bAcceptsInput | UInteraction::bCursorAim) &&
			HasNone(I, UInteraction::bNativeDispatch | UInteraction::bSkipDispatch) && I->CursorAimAxis(Key, Action, Delta))
			return true;
	}
	return false;
}

bool UInteractionMaster::DispatchKeyEvent(UObject* Viewport, BYTE Key, BYTE Action, FLOAT Delta)
{
	// The menus look first at presses and releases.
	if ((Action == IET_Press || Action == IET_Release) && MenuManagerLink->KeyEvent(MenuKeyFor(Key), Action == IET_Press))
		return true;
	// Cursor movement in the shared list comes before the native handlers, so an axis event
	// consumed by a cursor never reaches them.
	if (SendCursorAxis(&SharedInteractions, Key, Action, Delta))
		return true;
	// A native handler may change key and action for the ones after it.
	for (INT i = 0; i < SharedInteractions.Num; i++)
	{
		UInteraction* I = SharedInteractions[i];
		if (I && Has(I, UInteraction::bNativeDispatch | UInteraction::bAcceptsInput) && I->HandleKeyEvent(Key, Action, Delta))
			return true;
	}
	// An event with a viewport goes to that viewport's list alone. Without one, the viewports are
	// tried in order until one consumes it.
	if (Viewport)
		return SendCursorAxis(ClientLink->GetViewportInteractions(Viewport), Key, Action, Delta);
	for (INT v = 0; v < GetViewportCount(); v++)
		if (SendCursorAxis(ClientLink->GetViewportInteractions(GetViewport(v)), Key, Action, Delta))
			return true;
	return false;
}

// Key is a reference so that a change made by one event carries on into later interactions and
// later lists, while Text stays as first typed. If 97 is typed and an event writes back 98, the
// next interaction gets key 98 with the text "a".
bool UInteractionMaster::SendKeyTypeEvents(TArray<UInteraction*>* List, BYTE& Key, const FString& Text)
{
	const FName EventName("KeyType");
	for (INT i = 0; List && i < List->Num; i++)
	{
		UInteraction* I = (*List)[i];
		if (!I || !Has(I, UInteraction::bAcceptsInput) || !HasNone(I, UInteraction::bNativeDispatch | UInteraction::bSkipDispatch))
			continue;
		// This block is the event's parameter memory, with the return value last, so its members
		// must keep the order and types of the script's declaration. It is built anew for each
		// interaction, so a change to Text goes no further.
		struct
		{
			BYTE Key;
			FString Text;
			UBOOL ReturnValue;
		} Parms = {Key, Text, 0};
		if (!CallEventWith(I, EventName, &Parms, sizeof(Parms)))
			continue;
		// The key the event wrote back goes on to the next interaction.
		Key = Parms.Key;
		if (Parms.ReturnValue)
			return true;
	}
	return false;
}

bool UInteractionMaster::DispatchKeyType(UObject* Viewport, BYTE Key)
{
	// The second element ends the string. Key 0 therefore gives an empty text, though the events
	// are still sent.
	const TCHAR Character[2] = {(TCHAR)Key, 0};
	const FString Text(Character);
	if (SendKeyTypeEvents(&SharedInteractions, Key, Text))
		return true;
	for (INT i = 0; i < SharedInteractions.Num; i++)
	{
		UInteraction* I = SharedInteractions[i];
		if (I && Has(I, UInteraction::bNativeDispatch | UInteraction::bAcceptsInput) && I->HandleKeyType(Key, Text))
			return true;
	}
	if (Viewport)
		return SendKeyTypeEvents(ClientLink->GetViewportInteractions(Viewport), Key, Text);
	for (INT v = 0; v < GetViewportCount(); v++)
		if (SendKeyTypeEvents(ClientLink->GetViewportInteractions(GetViewport(v)), Key, Text))
			return true;
	return false;
}

void UInteractionMaster::SendMessageEvent(const FString& Text, FLOAT Life, TArray<UInteraction*>* List)
{
	// The event gets a copy of the list, so that what it adds or removes
	// does not disturb the walk it makes.
	struct
	{
		FString Text;
		FLOAT Life;
		TArray<UInteraction*> Interactions;
	} Parms = {Text, Life, {}};
	// A null list leaves Interactions empty, and the event is raised all the same.
	if (List)
		Parms.Interactions = *List;
	CallEventWith(this, FName("Process_Message"), &Parms, sizeof(Parms));
}

void UInteractionMaster::DispatchMessage(const FString& Text, FLOAT Life)
{
	// The event runs on the master, once per list: with two viewports it runs three times. Native
	// shared interactions get the message afterwards, and nothing can consume it.
	SendMessageEvent(Text, Life, &SharedInteractions);
	for (INT v = 0; v < GetViewportCount(); v++)
		SendMessageEvent(Text, Life, ClientLink->GetViewportInteractions(GetViewport(v)));
	for (INT i = 0; i < SharedInteractions.Num; i++)
	{
		UInteraction* I = SharedInteractions[i];
		if (I && Has(I, UInteraction::bNativeDispatch))
			I->HandleMessage(Text, Life);
	}
}

void UInteractionMaster::SendTickEvents(TArray<UInteraction*>* List, FLOAT DeltaTime)
{
	const FName EventName("Tick");
	for (INT i = 0; List && i < List->Num; i++)
	{
		UInteraction* I = (*List)[i];
		if (!I || !Has(I, UInteraction::bWantsTick) || !HasNone(I, UInteraction::bNativeDispatch | UInteraction::bSkipDispatch))
			continue;
		// An interaction without a state frame gets its tick. One with a frame gets it only while
		// the frame's mask has the Tick bit, which saves an event call in states that do not
		// handle it.
		if (I->StateFrame && !(I->StateFrame->ProbeMask & TickProbe))
			continue;
		struct
		{
			FLOAT DeltaTime;
		} Parms = {DeltaTime};
		CallEventWith(I, EventName, &Parms, sizeof(Parms));
	}
}

void UInteractionMaster::DispatchTick(FLOAT DeltaTime)
{
	SendTickEvents(&SharedInteractions, DeltaTime);
	for (INT i = 0; i < SharedInteractions.Num; i++)
	{
		UInteraction* I = SharedInteractions[i];
		if (I && Has(I, UInteraction::bNativeDispatch | UInteraction::bWantsTick))
			I->HandleTick(DeltaTime);
	}
	for (INT v = 0; v < GetViewportCount(); v++)
		SendTickEvents(ClientLink->GetViewportInteractions(GetViewport(v)), DeltaTime);
}

void UInteractionMaster::DispatchPreRender(UObject* Canvas)
{
	// Only native shared interactions take part before rendering; no script event is raised here.
	for (INT i = 0; i < SharedInteractions.Num; i++)
	{
		UInteraction* I = SharedInteractions[i];
		if (I && Has(I, UInteraction::bNativeDispatch | UInteraction::bDraws))
			I->HandlePreRender(Canvas);
	}
}

void UInteractionMaster::SendPostRenderEvents(TArray<UInteraction*>* List, UObject* Canvas)
{
	// Last to first: the first interaction of a list is drawn on top.
	const FName EventName("PostRender");
	// A null list starts at -1, so the loop body never runs.
	for (INT i = List ? List->Num - 1 : -1; i >= 0; i--)
	{
		// The index counts down from the old length, so it can lie past the end after an event
		// shortens the list. If five entries become two during the call for index 4, indices 3 and
		// 2 give null and the walk resumes at 1.
		UInteraction* I = EntryAt(List, i);
		if (!I || !Has(I, UInteraction::bDraws) || !HasNone(I, UInteraction::bNativeDispatch | UInteraction::bSkipDispatch))
			continue;
		struct
		{
			UObject* Canvas;
		} Parms = {Canvas};
		CallEventWith(I, EventName, &Parms, sizeof(Parms));
	}
}

void UInteractionMaster::DispatchPostRender(UObject* Canvas)
{
	// Drawing order is stacking order: viewport interactions come first, native shared ones over
	// them, and scripted shared ones last, on top of everything.
	for (INT v = 0; v < GetViewportCount(); v++)
		SendPostRenderEvents(ClientLink->GetViewportInteractions(GetViewport(v)), Canvas);
	for (INT i = 0; i < SharedInteractions.Num; i++)
	{
		UInteraction* I = SharedInteractions[i];
		if (I && Has(I, UInteraction::bNativeDispatch | UInteraction::bDraws))
			I->HandlePostRender(Canvas);
	}
	SendPostRenderEvents(&SharedInteractions, Canvas);
}

UInteraction* UInteractionMaster::AddInteraction(const TCHAR* ClassName, UObject* Player)
{
	struct
	{
		FString ClassName;
		UObject* Player;
		UInteraction* ReturnValue;
	} Parms = {ClassName, Player, nullptr};
	// ReturnValue starts as null, so an event that creates nothing also ends in a null answer.
	if (!CallEventWith(this, FName("AddInteraction"), &Parms, sizeof(Parms)))
		return nullptr;
	// Script answers any object: only an interaction is one.
	return Parms.ReturnValue && Parms.ReturnValue->IsA(UInteraction::GetClassObject()) ? Parms.ReturnValue : nullptr;
}

UBOOL UInteractionMaster::RunConsoleCommand(const TCHAR* Command, FOutputDevice& Output)
{
	if (GetViewportCount() <= 0)
		return 0;
	return ClientLink->ViewportExec(GetViewport(0), Command, Output);
}

void UInteractionMaster::Travel(const TCHAR* URL)
{
	if (GetViewportCount() > 0)
		ClientLink->SetViewportTravel(GetViewport(0), URL);
}
