// The player controller's natives of the view, the URL and travel, and the
// small operations behind them: console commands, the level's player
// chain and the viewports' sharing.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/config/ConfigCache.h"
#include "core/config/URL.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PawnLink.h"
#include "engine/pawn/Player.h"

#include <cstring>

// The natives below read their parameters in script order and then run this, before any work or
// early return, so that the stack stands past the call's operands whichever way they leave.
// execPlayerCalcView hands its stack to a helper instead.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The player's default options live in this section of the user ini.
	constexpr const TCHAR* DefaultPlayerSection = "DefaultPlayer";
	constexpr const TCHAR* UserIniName = "User";
	// The main menu: the mission list's first entry, kind 1, role 0,
	// difficulty 1, mode 0.
	constexpr INT MainMenuEntry = 0;
	constexpr INT MainMenuKind = 1;
	constexpr INT MainMenuRole = 0;
	constexpr INT MainMenuDifficulty = 1;
	constexpr INT MainMenuMode = 0;
	// The play modes (the game engine's start modes) with a tactical view.
	constexpr INT TacticalPlayModeA = 1;
	constexpr INT TacticalPlayModeB = 2;
	// The chain comes from the level's data: a walk stops after this many
	// links.
	constexpr INT MaxChainLinks = 1 << 16;

	// An option key or value without the URL's separators; a key also
	// without "=" and not empty.
	bool IsPlainOptionText(const TCHAR* Text, bool bKey)
	{
		// The emptiness test is for keys alone: an empty value passes, so an option such as
		// "Team=" can be set.
		if (bKey && !*Text)
			return false;
		// strpbrk gives null when none of the listed characters occurs. "Team" passes as a key;
		// "Team=1" fails as a key but passes as a value.
		return !strpbrk(Text, bKey ? "?#=" : "?#");
	}

	// Builds the form in which the URL's options are looked up and written: "Team" becomes
	// "Team=".
	FString OptionKey(const TCHAR* Option)
	{
		FString Key(Option);
		Key += "=";
		return Key;
	}
}

// Links this controller in at the head of the level's chain, unless the walk finds it there
// already.
void APlayerController::AddPlayerController()
{
	if (!Level)
		return;
	INT Steps = 0;
	// Linking a controller a second time would point its link back at the head and close the chain
	// into a loop, so one that is found is left where it stands.
	for (APlayerController* C = Level->FirstPlayerController; C && Steps < MaxChainLinks; C = C->NextPlayerControllerLink, Steps++)
		if (C == this)
			return;
	NextPlayerControllerLink = Level->FirstPlayerController;
	Level->FirstPlayerController = this;
}

// Unlinks this controller by walking the link fields themselves, so the head of the chain and a
// later link are rewritten by the same line. With the chain A, B, C, removing B writes C into A's
// link; B's own link is left as it was.
void APlayerController::RemovePlayerController()
{
	if (!Level)
		return;
	APlayerController** Link = &Level->FirstPlayerController;
	// Link holds the address of the field that points at the current controller. It starts at the
	// level's head field and moves on to the link inside the controller just passed.
	for (INT Steps = 0; *Link && Steps < MaxChainLinks; Steps++, Link = &(*Link)->NextPlayerControllerLink)
		if (*Link == this)
		{
			*Link = NextPlayerControllerLink;
			return;
		}
}

// The flag alone is enough, even for a controller without a level; otherwise the level's net mode
// decides.
bool APlayerController::IsNetClientOrFlagged()
{
	return (PlayerFlags1 & bNetClientFlagged) || (Level && Level->NetMode == ALevelInfo::NM_Client);
}

// Counts the viewports whose sharing value is 0 and answers false for exactly one of them. Values
// 0 and 1 give false; 0 and 0 give true.
bool APlayerController::IsSharingScreen()
{
	if (!OwningLevel || !OwningLevel->Engine || !ClientLink->HasClient())
		return false;
	INT OnTheirOwn = 0;
	// An empty viewport slot is passed over and does not enter the count.
	for (INT i = 0; i < ClientLink->GetViewportCount(); i++)
		if (UObject* Viewport = ClientLink->GetViewport(i))
			if (ClientLink->GetViewportSharing(Viewport) == 0)
				OnTheirOwn++;
	return OnTheirOwn != 1;
}

// Runs one command and returns the text it wrote. An attached player gets the command first;
// without one the game engine is tried, and the first viewport only when the engine does not take
// it.
FString APlayerController::ConsoleCommand(const TCHAR* Command)
{
	FStringOutputDevice Output;
	// A null command gives an empty text and reaches no handler.
	if (!Command)
		return Output;
	// With Player set there is no fallback: if it is not a UPlayer, the command is run nowhere and
	// the output stays empty.
	if (Player)
	{
		if (UPlayer* Seat = Cast<UPlayer>(Player))
			Seat->Exec(Command, Output);
	}
	else if (!(HasEngine() && GameEngineLink->Exec(Command, Output)) && ClientLink->HasClient() && ClientLink->GetViewportCount() > 0)
	{
		// Only a viewport that has an actor is given the command.
		UObject* Viewport = ClientLink->GetViewport(0);
		if (Viewport && ClientLink->GetViewportActor(Viewport))
			ClientLink->ViewportExec(Viewport, Command, Output);
	}
	return Output;
}

DWORD APlayerController::execSetViewTarget(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// An operand that is not an actor becomes null here, and SetViewTarget is still called with
	// it.
	AActor* NewTarget = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	((APlayerController*)Context)->SetViewTarget(NewTarget);
	return NR_NoValue;
}

DWORD APlayerController::execPlayerCalcView(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The lambda takes the view actor, location and rotation by reference, so what PlayerCalcView
	// changes in them goes back to the helper that holds the script's operands.
	RunViewCalculationNative<AActor>(Stack, [Context](AActor*& ViewActor, FVector& Location, FRotator& Rotation) {
		((APlayerController*)Context)->PlayerCalcView(ViewActor, Location, Rotation);
	});
	return NR_NoValue;
}

DWORD APlayerController::execConsoleCommand(UObject* Context, FFrame& Stack, void* Result)
{
	FStringParm Command;
	ReadStringParm(Stack, Command);
	P_FINISH;
	// The output needs a named string: the characters passed to SetStringResult belong to it and
	// must last until the result is written.
	const FString Output = ((APlayerController*)Context)->ConsoleCommand(*Command);
	SetStringResult(Result, *Output);
	return NR_Written;
}

// Answers from the options saved in the user ini, loaded on each call into a temporary URL. The
// URL in play is not consulted, so an option changed there without saving does not show up here.
DWORD APlayerController::execGetDefaultURL(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	FStringParm Option;
	ReadStringParm(Stack, Option);
	P_FINISH;
	FURL Defaults(nullptr);
	Defaults.LoadOptionsFromConfig(DefaultPlayerSection, UserIniName);
	const FString Key = OptionKey(*Option);
	// The empty string is the answer for a key with no saved option.
	SetStringResult(Result, Defaults.GetOption(*Key, ""));
	return NR_Written;
}

// Sets one option in the current URL and, when asked, also in the ini section that
// execGetDefaultURL reads. Refused text reaches neither place, and without a current URL nothing
// is saved either.
DWORD APlayerController::execUpdateURL(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	FStringParm Option, Value;
	ReadStringParm(Stack, Option);
	ReadStringParm(Stack, Value);
	const UBOOL bSaveDefault = Stack.ReadBoolParm();
	P_FINISH;
	FURL* Current = GameEngineLink->GetCurrentURL();
	// An option is one key and one value: text that would split the URL
	// into more options (or a portal) when it is written out and read
	// again is refused.
	if (!Current || !IsPlainOptionText(*Option, true) || !IsPlainOptionText(*Value, false))
		return NR_NoValue;
	// The URL takes key and value as one text, while the ini takes them apart: key "Team" and
	// value "1" become the option "Team=1" and the entry Team with the value 1.
	FString Text = OptionKey(*Option);
	Text += *Value;
	Current->AddOption(*Text);
	if (bSaveDefault && GlobalConfigCache)
		GlobalConfigCache->SetString(DefaultPlayerSection, *Option, *Value, UserIniName);
	return NR_NoValue;
}

// Returns the entry level's info actor, or none as soon as any step toward it fails.
DWORD APlayerController::execGetEntryLevel(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	APlayerController* Self = (APlayerController*)Context;
	ULevel* Current = nullptr;
	ULevel* Entry = nullptr;
	ALevelInfo* Info = nullptr;
	// The info is looked for in the first actor slot alone. The count is tested before that slot
	// is read, and an actor of another class there gives none.
	if (Self->OwningLevel && Self->OwningLevel->Engine && GameEngineLink->GetGameLevels(Self->OwningLevel->Engine, Current, Entry) && Entry &&
		Entry->Actors.Num > 0)
		Info = Cast<ALevelInfo>(Entry->Actors[0]);
	return PutObject(Result, Info);
}

// Applies a requested speed to the server connection and the player alike, capped at the driver's
// client rate.
DWORD APlayerController::execSetNetSpeed(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Speed = Stack.ReadIntParm();
	P_FINISH;
	if (IsOfflineBuild())
		return NR_NoValue;
	APlayerController* Self = (APlayerController*)Context;
	ULevel* Level = Self->OwningLevel;
	// A speed at or below MinAppliedNetSpeed is ignored, not raised to the minimum.
	if (!Self->Player || Speed <= MinAppliedNetSpeed || !Level || !Level->NetDriver)
		return NR_NoValue;
	UObject* Server = NetDriverLink->GetServerConnection(Level->NetDriver);
	const INT MaxRate = NetDriverLink->GetMaxClientRate(Level->NetDriver);
	// A driver without a positive rate would leave the connection a speed
	// that moves divide by.
	if (!Server || MaxRate <= 0)
		return NR_NoValue;
	// With a rate of 10000, a request for 20000 gives 10000 and a request for 5000 stays 5000.
	const INT Applied = Speed < MaxRate ? Speed : MaxRate;
	// Both objects get the same capped number, so the two ends of the local connection agree on
	// the speed.
	PawnLink->SetPlayerNetSpeed(Server, Applied);
	PawnLink->SetPlayerNetSpeed(Self->Player, Applied);
	return NR_NoValue;
}

DWORD APlayerController::execQuitToMainMenu(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	P_FINISH;
	// Leaving for the menu is itself a mission start, made with the menu's entry in the mission
	// list.
	GameEngineLink->StartMission(MainMenuEntry, MainMenuKind, MainMenuRole, MainMenuDifficulty, MainMenuMode);
	return NR_NoValue;
}

DWORD APlayerController::execAddPlayerController(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((APlayerController*)Context)->AddPlayerController();
	return NR_NoValue;
}

DWORD APlayerController::execRemovePlayerController(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((APlayerController*)Context)->RemovePlayerController();
	return NR_NoValue;
}

DWORD APlayerController::execHandleWalking(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((APlayerController*)Context)->HandleWalking();
	return NR_NoValue;
}

DWORD APlayerController::execIsSharingScreen(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutBool(Result, ((APlayerController*)Context)->IsSharingScreen());
}

// Passes the value to the first viewport, and only while the start mode is one of the two tactical
// ones. In other modes the value is dropped, not kept for later.
DWORD APlayerController::execSetViewportTacticalViewFlag(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	const INT Value = Stack.ReadIntParm();
	P_FINISH;
	const INT Mode = GameEngineLink->GetStartMode();
	if (!ClientLink->HasClient() || ClientLink->GetViewportCount() < 1 || (Mode != TacticalPlayModeA && Mode != TacticalPlayModeB))
		return NR_NoValue;
	if (UObject* Viewport = ClientLink->GetViewport(0))
		ClientLink->SetViewportTacticalView(Viewport, Value);
	return NR_NoValue;
}

namespace
{
	// Ties each registered name to its handler. There is no closing null row, so the table has to
	// be walked by its array bounds, as FindPlayerViewNative does.
	FNativeRow PlayerViewNatives[] = {
		{"intAPlayerControllerexecSetViewTarget", &APlayerController::execSetViewTarget, nullptr},
		{"intAPlayerControllerexecPlayerCalcView", &APlayerController::execPlayerCalcView, nullptr},
		{"intAPlayerControllerexecConsoleCommand", &APlayerController::execConsoleCommand, nullptr},
		{"intAPlayerControllerexecGetDefaultURL", &APlayerController::execGetDefaultURL, nullptr},
		{"intAPlayerControllerexecUpdateURL", &APlayerController::execUpdateURL, nullptr},
		{"intAPlayerControllerexecGetEntryLevel", &APlayerController::execGetEntryLevel, nullptr},
		{"intAPlayerControllerexecSetNetSpeed", &APlayerController::execSetNetSpeed, nullptr},
		{"intAPlayerControllerexecQuitToMainMenu", &APlayerController::execQuitToMainMenu, nullptr},
		{"intAPlayerControllerexecAddPlayerController", &APlayerController::execAddPlayerController, nullptr},
		{"intAPlayerControllerexecRemovePlayerController", &APlayerController::execRemovePlayerController, nullptr},
		{"intAPlayerControllerexecHandleWalking", &APlayerController::execHandleWalking, nullptr},
		{"intAPlayerControllerexecIsSharingScreen", &APlayerController::execIsSharingScreen, nullptr},
		{"intAPlayerControllerexecSetViewportTacticalViewFlag", &APlayerController::execSetViewportTacticalViewFlag, nullptr},
	};
}

// Finds a row by name without regard to case; a name not in the table gives null.
FNativeRow* FindPlayerViewNative(const TCHAR* Name)
{
	for (FNativeRow& Row : PlayerViewNatives)
		if (StrCompareNoCase(Row.Name, Name) == 0)
			return &Row;
	return nullptr;
}
