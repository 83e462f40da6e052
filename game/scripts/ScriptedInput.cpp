// The triggered script's control over the player's input: its actions by
// name (blocked, unblocked, asked and cleared through the action tables of
// the player's input), the console's buttons by key code (the controller's
// KeyBlocked bytes), and the waits for an action and for a button.
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/WargamePlayerController.h"
#include "game/scripts/ScriptedPackage.h"
#include "game/scripts/TriggeredScript.h"
#include "platform/ImageSection.h"

#include <cstring>

// Lets a triggered script block the local player's actions and buttons, and wait for them. Action
// masks are turned into action names through one table and applied to the player's action tables;
// button masks are turned into key codes that index a byte array found by property name. A wait is
// split in two: the ACTION function stores controller, deadline and latent action on the script,
// and the matching Poll function tests them until it ends the wait. Deadlines use the level's
// UndilatedTime, with zero meaning none.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// One row of the action-key mask: its bit, the names it blocks and
	// unblocks (the full table) and those a wait or check asks about (the
	// press table).
	struct FActionKeyRow
	{
		INT Bit;
		const TCHAR* Full[3];
		const TCHAR* Press[2];
	};
	// The order of the rows is the order in which names are produced, not that of the bits.
	const FActionKeyRow ActionKeyRows[] = {
		{7, {"Fire"}, {"Fire"}},
		{3, {"AltFirePress", "AltFireRelease"}, {"AltFireRelease"}},
		{2, {"WarGameUseKey", "WarGameUseKeyRelease"}, {"WarGameUseKey"}},
		{4, {"ToggleWeapon"}, {"ToggleWeapon"}},
		{18, {"ForceReload"}, {"ForceReload"}},
		{6, {"CommandPressd", "CommandLongPress", "CommandReleased"}, {"CommandPressd", "CommandLongPress"}},
		{10, {"ToggleFreeLook", "FreeLookRelease"}, {"ToggleFreeLook"}},
		{15, {"ZoomLongPress", "ZoomRelease"}, {"ZoomLongPress"}},
		{14, {"CrouchPress", "CrouchRelease"}, {"CrouchPress"}},
		{5, {"NextUnit"}, {"NextUnit"}},
		{9, {"FallInInput"}, {"FallInInput"}},
		{8, {"FallOutInput"}, {"FallOutInput"}},
		{12, {"ShowMenu"}, {"ShowMenu"}},
		{22, {"CancelOrderIcon", "CancelTossGrenade"}, {"CancelOrderIcon"}},
		{21, {"PlayerBreak"}, {"PlayerBreak"}},
		{13, {"ActivateOracle"}, {"ActivateOracle"}},
		{23, {"OracleCamTargetObjective"}, {"OracleCamTargetObjective"}},
		{24, {"OracleCamTargetSelf"}, {"OracleCamTargetSelf"}},
		{19, {"ToggleOracleZoom"}, {"ToggleOracleZoom"}},
		{20, {"PrevOracleCamTarget", "NextOracleCamTarget"}, {"PrevOracleCamTarget", "NextOracleCamTarget"}},
		{17, {"AXISROTATE"}, {"AXISROTATE"}},
		{16, {"AXISMOVE"}, {"AXISMOVE"}},
	};

	// The button mask's key codes: bit n selects ButtonKeyCodes[n].
	const INT ButtonKeyCodes[] = {136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 152, 153};
	constexpr INT ButtonKeyCount = (INT)(sizeof(ButtonKeyCodes) / sizeof(ButtonKeyCodes[0]));
	constexpr INT KeyByteCount = 256;
	constexpr FLOAT DefaultButtonMinTime = 0.25f;
	// The walk along the controller chain stops after this many links.
	constexpr INT MaxControllerLinks = 1 << 16;

	// The previous sample of the twelve ButtonHeld bytes, which every
	// triggered script's button wait shares.
	ENGINE_IMAGE_DATA DWORD PreviousButtonSamples[12] = {};

	// Without a level the time stays at zero, so a deadline made from it never passes.
	FLOAT RealTime(const AActor* A) { return A->Level ? A->Level->UndilatedTime : 0.f; }

	// The names of Keys by the full or the press table, in the rows'
	// order.
	void ActionNames(INT Keys, bool bPress, TArray<FName>& Out)
	{
		for (const FActionKeyRow& Row : ActionKeyRows)
		{
			if (!(Keys & (1 << Row.Bit)))
				continue;
			const TCHAR* const* Names = bPress ? Row.Press : Row.Full;
			// These counts repeat the sizes of Press and Full in FActionKeyRow and must change
			// with them.
			const INT Count = bPress ? 2 : 3;
			for (INT i = 0; i < Count; i++)
				if (Names[i])
					Out.AddItem(FName(Names[i], FNAME_Add));
		}
	}

	// The first controller of the level's chain that is a local player's.
	APlayerController* FindLocalPlayer(const AActor* Script)
	{
		ALevelInfo* Info = Script->Level;
		INT Links = 0;
		// The limit on links ends the search even if the chain loops back on itself.
		for (AController* C = Info ? Info->FirstController : nullptr; C && Links < MaxControllerLinks; C = C->NextControllerLink, Links++)
			if (C->IsLocalPlayerController())
				return Cast<APlayerController>(C);
		return nullptr;
	}

	// The player found and made ready: its key bindings, then its tables.
	APlayerController* PreparePlayer(const AActor* Script)
	{
		APlayerController* PC = FindLocalPlayer(Script);
		if (!PC)
			return nullptr;
		// The event goes out on each call, not just the first, so each block, unblock, check or
		// start of a wait runs it again.
		PC->SendEvent(FName("InitKeyBindings", FNAME_Add), nullptr);
		PC->EnsureActionTables();
		return PC;
	}

	// The controller's script-declared key bytes Name (256 of them), or null.
	BYTE* KeyBytes(APlayerController* PC, const TCHAR* Name)
	{
		// The array belongs to a script class and has no C++ member, so it is found by name and
		// reached through its offset in the object.
		UByteProperty* Property = FindField<UByteProperty>(PC->GetClass(), Name);
		// The size test is what lets callers index by key code and clear 256 bytes without
		// checking again.
		if (!Property || Property->ArrayCount < KeyByteCount)
			return nullptr;
		return (BYTE*)PC + Property->Offset;
	}

	void SetButtonsBlocked(const AActor* Script, INT Buttons, BYTE Value)
	{
		APlayerController* PC = FindLocalPlayer(Script);
		BYTE* Blocked = PC ? KeyBytes(PC, "KeyBlocked") : nullptr;
		if (!Blocked)
			return;
		// Buttons 0x1001 has bits 0 and 12 set and so writes the bytes 136 and 152; keys outside
		// the mask keep their state.
		for (INT n = 0; n < ButtonKeyCount; n++)
			if (Buttons & (1 << n))
				Blocked[ButtonKeyCodes[n]] = Value;
	}

	void SetActionsBlocked(const AActor* Script, INT Keys, bool bBlocked)
	{
		APlayerController* PC = PreparePlayer(Script);
		if (!PC)
			return;
		// A mask of -1 means all actions and goes to the player's own calls for that, not through
		// the table, which would reach only the names listed in it.
		if (Keys == -1)
		{
			if (bBlocked)
				PC->BlockAllActions();
			else
				PC->UnblockAllActions();
			return;
		}
		// Blocking uses the full table, so the release half of an action is blocked along with its
		// press.
		TArray<FName> Names;
		ActionNames(Keys, false, Names);
		for (INT i = 0; i < Names.Num; i++)
			if (bBlocked)
				PC->SetActionBlocked(Names[i]);
			else
				PC->ClearActionBlocked(Names[i]);
	}

	// One intercepted name is enough. The press table is used here, and the answer does not clear
	// the interception.
	bool AnyIntercepted(APlayerController* PC, INT Keys)
	{
		TArray<FName> Names;
		ActionNames(Keys, true, Names);
		for (INT i = 0; i < Names.Num; i++)
			if (PC->IsActionIntercepted(Names[i]))
				return true;
		return false;
	}

	// Does nothing unless the local player's controller is an AWargamePlayerController.
	void SetButtonWaitMarker(const AActor* Script, INT Value)
	{
		AActor* Local = Script->Level ? Script->Level->GetLocalPlayerController() : nullptr;
		if (auto* Wargame = Cast<AWargamePlayerController>(Local))
			Wargame->ButtonWaitMarker = Value;
	}

}

DWORD ATriggeredScript::execACTION_BlockActionKeys(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const INT Keys = Stack.ReadIntParm();
	P_FINISH;
	SetActionsBlocked((AActor*)Context, Keys, true);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_UnblockActionKeys(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const INT Keys = Stack.ReadIntParm();
	P_FINISH;
	SetActionsBlocked((AActor*)Context, Keys, false);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_CheckForInterceptedActionKeys(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexScriptedNames();
	const INT Keys = Stack.ReadIntParm();
	P_FINISH;
	APlayerController* PC = PreparePlayer((AActor*)Context);
	// Here -1 does not stand for all actions: the check answers false for it.
	return PutBool(Result, PC && Keys != -1 && AnyIntercepted(PC, Keys));
}

DWORD ATriggeredScript::execACTION_ClearInterceptedActionKeys(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	P_FINISH;
	// The player is looked up without being prepared, so clearing neither sends InitKeyBindings
	// nor builds the tables.
	APlayerController* PC = FindLocalPlayer((AActor*)Context);
	if (!PC)
		return NR_NoValue;
	// A controller class without a fitting KeySeen array still has its intercepted actions cleared
	// below.
	if (BYTE* Seen = KeyBytes(PC, "KeySeen"))
		std::memset(Seen, 0, KeyByteCount);
	PC->ClearInterceptedActions();
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_WaitForInterceptedActionKeys(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const INT Keys = Stack.ReadIntParm();
	const FLOAT Timeout = Stack.ReadFloatParm();
	P_FINISH;
	auto* Self = (ATriggeredScript*)Context;
	APlayerController* PC = PreparePlayer(Self);
	TArray<FName> Names;
	ActionNames(Keys, true, Names);
	// With no player or no name to wait for, nothing is stored and no latent action is set, so the
	// script is not held.
	if (!PC || Names.Num == 0)
		return NR_NoValue;
	Self->WaitController = PC;
	// At time 100 a timeout of 5 gives the deadline 105; a timeout of zero or less waits without
	// limit.
	Self->InterceptDeadline = Timeout > 0.f ? RealTime(Self) + Timeout : 0.f;
	Self->InterceptKeys = Keys;
	// The latent action is set last, when the fields its poll reads are in place.
	if (FStateFrame* Frame = Self->StateFrame)
		Frame->LatentAction = LATENT_ScriptWaitForInterceptedKeys;
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForInterceptedKeys(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	auto* Self = (ATriggeredScript*)Context;
	auto* PC = Cast<APlayerController>(Self->WaitController);
	if (!PC)
		return NR_NoValue;
	// The deadline is tested before the keys, so an action first noticed in a poll after the
	// deadline counts as a timeout.
	if (Self->InterceptDeadline > 0.f && RealTime(Self) > Self->InterceptDeadline)
	{
		EndScriptWait(Self);
		return NR_NoValue;
	}
	PC->EnsureActionTables();
	if (AnyIntercepted(PC, Self->InterceptKeys))
	{
		// InterceptKeys is cleared only when an action was seen; the timeout branch above leaves
		// the mask as it was.
		Self->InterceptKeys = 0;
		EndScriptWait(Self);
	}
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_BlockPSPButtons(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const INT Buttons = Stack.ReadIntParm();
	P_FINISH;
	SetButtonsBlocked((AActor*)Context, Buttons, 1);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_UnblockPSPButtons(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const INT Buttons = Stack.ReadIntParm();
	P_FINISH;
	SetButtonsBlocked((AActor*)Context, Buttons, 0);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_WaitForButtons(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	UObject* Controller = Stack.ReadObjectParm();
	const FLOAT Timeout = Stack.ReadFloatParm();
	// The operands are read in the order script passes them; the last one has a default of a
	// quarter of a second.
	const FLOAT MinTime = Stack.ReadFloatParm(DefaultButtonMinTime);
	P_FINISH;
	auto* Self = (ATriggeredScript*)Context;
	// Anything that is not a controller is stored as null, and the poll then goes by the timeout
	// alone.
	Self->WaitController = Cast<AController>(Controller);
	if (FStateFrame* Frame = Self->StateFrame)
		Frame->LatentAction = LATENT_ScriptWaitForButtons;
	Self->ScriptFlags |= bWaitingForButtons;
	const FLOAT Now = RealTime(Self);
	Self->ButtonWaitTimeout = Timeout > 0.f ? Now + Timeout : 0.f;
	Self->ButtonWaitMinEnd = MinTime > 0.f ? Now + MinTime : 0.f;
	// Which buttons count is taken from the ButtonMask0 bits in ScriptFlags, which must be set by
	// the time the wait is polled. The marker is raised only when the lowest of them is set.
	if (Self->ScriptFlags & ButtonMask0)
		SetButtonWaitMarker(Self, 1);
	// Old samples are dropped so that a button released before this wait cannot end it.
	std::memset(PreviousButtonSamples, 0, sizeof(PreviousButtonSamples));
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForButtons(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	auto* Self = (ATriggeredScript*)Context;
	const FLOAT Now = RealTime(Self);
	auto* PC = Cast<APlayerController>(Self->WaitController);
	bool bEnd = false;
	if (!PC)
	{
		// Without a controller no button can end the wait: its timeout
		// does, else it ends at once rather than hold the script for good.
		bEnd = Self->ButtonWaitTimeout <= 0.f || Now > Self->ButtonWaitTimeout;
	}
	else
	{
		// Until the minimum time is over, buttons are not even sampled and the timeout is not
		// tested. With a start at 10 and a minimum of 0.25, a press and release before 10.25 goes
		// unnoticed.
		if (Self->ButtonWaitMinEnd > 0.f && Now < Self->ButtonWaitMinEnd)
			return NR_NoValue;
		// The loop runs over the size of ButtonHeld, so PreviousButtonSamples needs at least as
		// many entries.
		for (INT n = 0; n < (INT)sizeof(PC->ButtonHeld); n++)
		{
			const bool bSelected = (Self->ScriptFlags & bWaitingForButtons) && (Self->ScriptFlags & (ButtonMask0 << n));
			// The wait ends on release, not on press: for a selected button whose samples run 0,
			// 1, 1, 0, the fourth poll ends it. A button already held at the start counts once it
			// has been sampled as held.
			if (bSelected && PC->ButtonHeld[n] == 0 && PreviousButtonSamples[n] != 0)
				bEnd = true;
			// Each button is sampled, selected or not, and the loop does not stop at a hit, so all
			// entries belong to the same poll.
			PreviousButtonSamples[n] = PC->ButtonHeld[n];
		}
		if (Self->ButtonWaitTimeout > 0.f && Now > Self->ButtonWaitTimeout)
			bEnd = true;
	}
	if (bEnd)
	{
		EndScriptWait(Self);
		// The marker is lowered on each end of the wait, by release or by timeout, even if it was
		// never raised.
		SetButtonWaitMarker(Self, 0);
	}
	return NR_NoValue;
}
