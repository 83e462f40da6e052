// The player controller's key-action blocking: the blocked and intercepted
// action tables of the first viewport's input object, the action types
// that name groups of actions, the saved block states, the key group and
// the key-down table.
#include "core/base/CoreGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/Controllers.h"

#include <cstring>

// Keeps a blocked and an intercepted flag for each game action, stored in the first viewport's
// input object and not in the controller, so controllers share one set. The script natives read
// their operands, turn a type or group into action names and pass these to the controller's
// methods, which look the tables up afresh on each call. EnsureActionTables fills the tables on
// first need, and a flag can only be set for a name already in them. Without a client, a viewport
// or a fitting input object, writes do nothing and reads give 0.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The game actions in table order: the game group first, then the
	// tactical view's (ending with the two built-in axis actions).
	const TCHAR* const KeyActionNames[APlayerController::KeyActionCount] = {
		"Fire",
		"AltFirePress",
		"AltFireRelease",
		"WarGameUseKey",
		"WarGameUseKeyRelease",
		"ToggleWeapon",
		"ForceReload",
		"CommandPressd",
		"CommandLongPress",
		"CommandReleased",
		"ToggleFreeLook",
		"FreeLookRelease",
		"ZoomLongPress",
		"ZoomRelease",
		"CrouchPress",
		"CrouchRelease",
		"NextUnit",
		"FallInInput",
		"FallOutInput",
		"ShowMenu",
		"CancelOrderIcon",
		"CancelTossGrenade",
		"PlayerBreak",
		"ActivateOracle",
		"OracleCamTargetObjective",
		"OracleCamTargetSelf",
		"ToggleOracleZoom",
		"PrevOracleCamTarget",
		"NextOracleCamTarget",
		"AXISROTATE",
		"AXISMOVE",
	};

	// An action type and the actions it names (at most three).
	struct FActionType
	{
		const TCHAR* Type;
		const TCHAR* Actions[3];
	};
	// Slots a row leaves out are null and get skipped. An action must be spelled as in
	// KeyActionNames, because blocking ignores a name the tables do not hold.
	const FActionType ActionTypes[] = {
		{"FIRE", {"Fire"}},
		{"ALTFIRE", {"AltFirePress", "AltFireRelease"}},
		{"USE", {"WarGameUseKey", "WarGameUseKeyRelease"}},
		{"CYCLE_WEAPON", {"ToggleWeapon"}},
		{"RELOAD", {"ForceReload"}},
		{"ORDER", {"CommandPressd", "CommandLongPress", "CommandReleased"}},
		{"FREELOOK", {"ToggleFreeLook", "FreeLookRelease"}},
		{"ZOOM", {"ZoomLongPress", "ZoomRelease"}},
		{"CROUCH", {"CrouchPress", "CrouchRelease"}},
		{"TEAMSELECT", {"NextUnit"}},
		{"FALL_IN", {"FallInInput"}},
		{"FALL_OUT", {"FallOutInput"}},
		{"SHOW_MENU", {"ShowMenu"}},
		{"CANCEL", {"CancelOrderIcon", "CancelTossGrenade"}},
		{"PLAYERBREAK", {"PlayerBreak"}},
		{"TACTICAL_VIEW", {"ActivateOracle"}},
		{"TV_TARGETOBJ", {"OracleCamTargetObjective"}},
		{"TV_TARGETSELF", {"OracleCamTargetSelf"}},
		{"TV_ZOOM", {"ToggleOracleZoom"}},
		{"TV_PRETARGET", {"PrevOracleCamTarget", "NextOracleCamTarget"}},
		{"LOOK", {"AXISROTATE"}},
		{"MOVE", {"AXISMOVE"}},
	};

	APlayerController* Self(UObject* Context) { return (APlayerController*)Context; }

	// Sets every blocked flag of the names to Flag (present names only).
	void SetBlockedFlags(APlayerController* Controller, const TArray<FName>& Names, INT Flag)
	{
		for (INT i = 0; i < Names.Num; i++)
			if (Flag)
				Controller->SetActionBlocked(Names[i]);
			else
				Controller->ClearActionBlocked(Names[i]);
	}

	void SetGroupBlocked(APlayerController* Controller, UBOOL bTactical, INT Flag)
	{
		// The two groups are the half-open ranges from 0 to GameKeyActionCount and from there to
		// KeyActionCount. The axis actions sit at the end of the second, so blocking the tactical
		// group also locks looking and moving.
		const INT First = bTactical ? APlayerController::GameKeyActionCount : 0;
		const INT End = bTactical ? APlayerController::KeyActionCount : APlayerController::GameKeyActionCount;
		TArray<FName> Names;
		for (INT i = First; i < End; i++)
			Names.AddItem(APlayerController::KeyActionName(i));
		SetBlockedFlags(Controller, Names, Flag);
	}

	void SetTypeBlocked(UObject* Context, FFrame& Stack, INT Flag)
	{
		// The operand is read before P_FINISH steps past the end of the parameters; the natives
		// that call this must leave the stack alone. A type with no row gives an empty list, and
		// nothing changes.
		const FName Type = Stack.ReadNameParm();
		P_FINISH;
		TArray<FName> Names;
		APlayerController::ActionNamesOfType(Type, Names);
		SetBlockedFlags(Self(Context), Names, Flag);
	}

	void SetAllFlags(FInputActionMap& Map, INT Flag)
	{
		for (INT i = 0; i < Map.Pairs.Num; i++)
			Map.Pairs[i].Value = Flag;
	}
}

FName APlayerController::KeyActionName(INT Index)
{
	// The last two indices take the engine's built-in names, the same ones the look and move
	// natives use. Index is not checked and must lie from 0 to KeyActionCount - 1.
	if (Index == KeyActionCount - 1)
		return FName(NAME_AXISMOVE);
	if (Index == KeyActionCount - 2)
		return FName(NAME_AXISROTATE);
	return FName(KeyActionNames[Index], FNAME_Add);
}

void APlayerController::ActionNamesOfType(FName Type, TArray<FName>& Out)
{
	// Appends to Out without emptying it and stops at the first matching row: "ORDER" adds three
	// names, "FIRE" one, an unknown type none.
	for (const FActionType& Row : ActionTypes)
		if (Type == FName(Row.Type, FNAME_Add))
		{
			for (const TCHAR* Action : Row.Actions)
				if (Action)
					Out.AddItem(FName(Action, FNAME_Add));
			return;
		}
}

UInput* APlayerController::GetActionTables()
{
	// The client is tested before its viewports are counted. The result may also be null when the
	// viewport's input is not a UInput, so callers have to test it each time.
	if (!ClientLink->HasClient() || ClientLink->GetViewportCount() < 1)
		return nullptr;
	UObject* Viewport = ClientLink->GetViewport(0);
	return Viewport ? Cast<UInput>(ClientLink->GetViewportInput(Viewport)) : nullptr;
}

void APlayerController::EnsureActionTables()
{
	UInput* Input = GetActionTables();
	// The intercepted table's count stands for both tables: once it holds a pair, neither is
	// filled again. The two therefore have to be filled together.
	if (!Input || Input->InterceptedActions.Pairs.Num)
		return;
	for (INT i = 0; i < KeyActionCount; i++)
	{
		Input->InterceptedActions.Add(KeyActionName(i), 0);
		Input->BlockedActions.Add(KeyActionName(i), 0);
	}
}

void APlayerController::SetActionBlocked(FName Action)
{
	// Filling comes first, since Find can only hit names already added. A name outside the tables
	// is left out silently.
	EnsureActionTables();
	if (UInput* Input = GetActionTables())
		if (INT* Flag = Input->BlockedActions.Find(Action))
			*Flag = 1;
}

void APlayerController::ClearActionBlocked(FName Action)
{
	EnsureActionTables();
	if (UInput* Input = GetActionTables())
		if (INT* Flag = Input->BlockedActions.Find(Action))
			*Flag = 0;
}

void APlayerController::MarkActionIntercepted(FName Action)
{
	// Does not fill the tables, unlike the blocking calls: while they are empty Find misses and
	// the mark is dropped.
	if (UInput* Input = GetActionTables())
		if (INT* Flag = Input->InterceptedActions.Find(Action))
			*Flag = 1;
}

UBOOL APlayerController::IsActionBlocked(FName Action)
{
	// Reading never creates the tables; a missing table or name counts as not blocked.
	UInput* Input = GetActionTables();
	const INT* Flag = Input ? Input->BlockedActions.Find(Action) : nullptr;
	return Flag ? *Flag : 0;
}

UBOOL APlayerController::IsActionIntercepted(FName Action)
{
	UInput* Input = GetActionTables();
	const INT* Flag = Input ? Input->InterceptedActions.Find(Action) : nullptr;
	return Flag ? *Flag : 0;
}

void APlayerController::InterceptActions(const TArray<FName>& Actions)
{
	UInput* Input = GetActionTables();
	if (!Input)
		return;
	for (INT i = 0; i < Actions.Num; i++)
	{
		// Both flags are written as 0, so the names end up neither intercepted nor blocked;
		// MarkActionIntercepted is what later sets the 1.
		Input->InterceptedActions.Set(Actions[i], 0);
		Input->BlockedActions.Set(Actions[i], 0);
	}
}

void APlayerController::ClearInterceptedActions()
{
	// Only the interception marks go; blocked flags stay as they are.
	EnsureActionTables();
	if (UInput* Input = GetActionTables())
		SetAllFlags(Input->InterceptedActions, 0);
}

void APlayerController::BlockAllActions()
{
	// Filled first, because SetAllFlags changes only pairs that exist. The axis actions are among
	// them, so looking and moving lock too.
	EnsureActionTables();
	if (UInput* Input = GetActionTables())
		SetAllFlags(Input->BlockedActions, 1);
}

void APlayerController::UnblockAllActions()
{
	// Clears blocks whoever set them, single actions and groups alike. A caller that wants earlier
	// blocks back must save them beforehand with the push native.
	EnsureActionTables();
	if (UInput* Input = GetActionTables())
		SetAllFlags(Input->BlockedActions, 0);
}

void APlayerController::SetKeyGroup(INT Group)
{
	// Out-of-range groups go to the opposite end, which lets a caller cycle by adding or
	// subtracting one. With three groups, 3 gives 0 and -1 gives 2; it is no modulo, so 5 gives 0
	// as well.
	if (UInput* Input = GetActionTables())
		Input->KeyGroup = Group > INPUT_KEY_GROUPS - 1 ? 0 : Group < 0 ? INPUT_KEY_GROUPS - 1
																	   : Group;
	// Sent after the group is stored, so the event's handler can read the new one. It is sent even
	// when there was no input object to store it in.
	SendEvent(FName("InitKeyBindings", FNAME_Add), nullptr);
}

INT APlayerController::GetKeyGroup()
{
	UInput* Input = GetActionTables();
	return Input ? Input->KeyGroup : 0;
}

DWORD APlayerController::execBlockAction(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	SetTypeBlocked(Context, Stack, 1);
	return NR_NoValue;
}

DWORD APlayerController::execUnBlockAction(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	SetTypeBlocked(Context, Stack, 0);
	return NR_NoValue;
}

DWORD APlayerController::execBlockActionByType(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const UBOOL bTactical = Stack.ReadBoolParm();
	P_FINISH;
	SetGroupBlocked(Self(Context), bTactical, 1);
	return NR_NoValue;
}

DWORD APlayerController::execUnBlockActionByType(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const UBOOL bTactical = Stack.ReadBoolParm();
	P_FINISH;
	SetGroupBlocked(Self(Context), bTactical, 0);
	return NR_NoValue;
}

DWORD APlayerController::execLookAction(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	// Marks the look axis as intercepted but does not block it, so execIsLookLocked is unaffected.
	Self(Context)->MarkActionIntercepted(FName(NAME_AXISROTATE));
	return NR_NoValue;
}

DWORD APlayerController::execMoveAction(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	Self(Context)->MarkActionIntercepted(FName(NAME_AXISMOVE));
	return NR_NoValue;
}

DWORD APlayerController::execIsLookLocked(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	// The lock is simply the axis action's blocked flag: blocking type "LOOK", the tactical group
	// or all actions makes this true.
	return PutBool(Result, Self(Context)->IsActionBlocked(FName(NAME_AXISROTATE)) != 0);
}

DWORD APlayerController::execIsMoveLocked(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutBool(Result, Self(Context)->IsActionBlocked(FName(NAME_AXISMOVE)) != 0);
}

DWORD APlayerController::execPushBlockActionState(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	// The saved states live in the input object, so without one both push and pop do nothing. The
	// tables are not filled here first.
	if (UInput* Input = Self(Context)->GetActionTables())
		Input->PushBlockedActions();
	return NR_NoValue;
}

DWORD APlayerController::execPopBlockActionState(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	if (UInput* Input = Self(Context)->GetActionTables())
		Input->PopBlockedActions();
	return NR_NoValue;
}

DWORD APlayerController::execClearKeyDownTable(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	// The sizeof covers the whole table only while KeyDownTable is an array member; as a pointer,
	// just the pointer's size would be cleared.
	if (UInput* Input = Self(Context)->GetActionTables())
		std::memset(Input->KeyDownTable, 0, sizeof(Input->KeyDownTable));
	return NR_NoValue;
}

DWORD APlayerController::execSetKeyGroup(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Group = Stack.ReadIntParm();
	P_FINISH;
	Self(Context)->SetKeyGroup(Group);
	return NR_NoValue;
}

DWORD APlayerController::execGetKeyGroup(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutInt(Result, Self(Context)->GetKeyGroup());
}

DWORD APlayerController::execResetKeyboard(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	APlayerController* Controller = Self(Context);
	// Works on this controller's own player rather than the first viewport. The player may be
	// something other than a viewport, hence the test, and it is the input's class whose
	// configuration is reset, not the one object.
	if (Controller->Player && ClientLink->IsViewport(Controller->Player))
		if (UObject* Input = ClientLink->GetViewportInput(Controller->Player))
			UObject::ResetConfig(Input->GetClass());
	return NR_NoValue;
}

namespace
{
	// A native listed here can be found by its registered name through FindPlayerKeyActionNative;
	// new rows go before the null row.
	FNativeRow PlayerKeyActionNatives[] = {
		{"intAPlayerControllerexecBlockAction", &APlayerController::execBlockAction, nullptr},
		{"intAPlayerControllerexecUnBlockAction", &APlayerController::execUnBlockAction, nullptr},
		{"intAPlayerControllerexecBlockActionByType", &APlayerController::execBlockActionByType, nullptr},
		{"intAPlayerControllerexecUnBlockActionByType", &APlayerController::execUnBlockActionByType, nullptr},
		{"intAPlayerControllerexecLookAction", &APlayerController::execLookAction, nullptr},
		{"intAPlayerControllerexecMoveAction", &APlayerController::execMoveAction, nullptr},
		{"intAPlayerControllerexecIsLookLocked", &APlayerController::execIsLookLocked, nullptr},
		{"intAPlayerControllerexecIsMoveLocked", &APlayerController::execIsMoveLocked, nullptr},
		{"intAPlayerControllerexecPushBlockActionState", &APlayerController::execPushBlockActionState, nullptr},
		{"intAPlayerControllerexecPopBlockActionState", &APlayerController::execPopBlockActionState, nullptr},
		{"intAPlayerControllerexecClearKeyDownTable", &APlayerController::execClearKeyDownTable, nullptr},
		{"intAPlayerControllerexecSetKeyGroup", &APlayerController::execSetKeyGroup, nullptr},
		{"intAPlayerControllerexecGetKeyGroup", &APlayerController::execGetKeyGroup, nullptr},
		{"intAPlayerControllerexecResetKeyboard", &APlayerController::execResetKeyboard, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindPlayerKeyActionNative(const TCHAR* Name)
{
	return FindNativeRow(PlayerKeyActionNatives, Name);
}
