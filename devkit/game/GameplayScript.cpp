/*
 * Assembles the story game's script functions by hand and adds the script-only skirmish class.
 * AddJexGameplayScript drives it: helpers build the functions that hand out weapons, each new one
 * taking those made before it, and the results end up in the player's login. InitGame and Killed
 * are written here token by token, in the order the script reads them, operands after their
 * operator. The two Set...Rules functions run later, on a level's info, and name a game class only
 * if the build has left it in memory.
 */
#include "devkit/game/GameplayScript.h"
#include "devkit/game/SampleHudTexts.h"
#include "devkit/game/SampleMissionMessages.h"
#include "devkit/game/SampleHandGrenadeScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/game/SampleSkirmishEnd.h"
#include "devkit/game/SampleSoldierWeapons.h"
#include "devkit/game/SampleUnitIcons.h"
#include "devkit/game/SampleWeaponToggle.h"
#include "devkit/game/PlayerHudScript.h"
#include "devkit/game/SampleSoldierFiring.h"
#include "devkit/game/PlayerControllerScript.h"
#include "devkit/game/SightScript.h"
#include "devkit/game/WargameControllerScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptPackage.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/rules/GameInfos.h"
#include "game/rules/MissionManager.h"
#include "game/rules/PlayerPawn.h"
#include "game/rules/WargamePlayerController.h"
#include "game/scripts/Messages.h"

namespace
{
	constexpr BYTE CAST_StringToByte = 73;
	// Its length also gives the offset of the digit: sizeof counts the closing zero, so sizeof - 1
	// is 6.
	const TCHAR DifficultyKey[] = "?Diff=";

	// event InitGame(string Options, out string Error)
	// {
	//     local int At;
	//     (the level's see-and-suppress cache made: devkit/game/SightScript.h)
	//     Spawn(class'jexMissionMan');
	//     Spawn(class'jexMessageManager');
	//     At = InStr(Options, "?Diff=");
	//     if (At >= 0) Level.DifficultyLevel = byte(Mid(Options, At + 6, 1));
	// }
	bool AddStoryInitGame(UClass* Game)
	{
		// Both members are looked up before the function is made, so a missing one leaves no
		// InitGame on the class.
		UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
		UProperty* Difficulty = FindScriptMember(ALevelInfo::GetClassObject(), "DifficultyLevel");
		if (!Level || !Difficulty)
			return false;
		UClass* Str = UStrProperty::GetClassObject();
		UFunction* F = MakeFunction(Game, "InitGame", FF_Event);
		UProperty* Options = AddGameParm(F, Str, "Options");
		AddGameParm(F, Str, "Error", PF_OutParm);
		UProperty* At = AddGameLocal(F, UIntProperty::GetClassObject(), "At");
		UProperty* Cache = AddSightCacheLocal(F);
		// Parameters and locals all have to be added before this link; the code below only refers
		// to them.
		LinkFunction(F);
		FScriptAssembler Code;
		if (!EmitMakeSightCache(Code, Cache))
			return false;
		Code.Native(GameNative::Spawn).ObjectConst(AjexMissionMan::GetClassObject()).EndParms();
		Code.Native(GameNative::Spawn).ObjectConst(AjexMessageManager::GetClassObject()).EndParms();
		Code.Token(Tok::Let).Local(At).Native(GameNative::InStr).Local(Options).StringConst(DifficultyKey).EndParms();
		// The jump is written before its condition, which is the next expression in the code.
		// InStr answers -1 when the key is absent, so the test fails and DifficultyLevel keeps its
		// value.
		const INT NoKey = Code.JumpIfNotForward();
		Code.Native(GameNative::GreaterEqualIntInt).Local(At).IntConst(0).EndParms();
		Code.Token(Tok::Let);
		EmitMemberOf(
			Code, [&] { Code.Instance(Level); }, Difficulty);
		Code.Token(Tok::PrimitiveCast).Byte(CAST_StringToByte);
		Code.Native(GameNative::Mid).Local(Options);
		// With Options "Map?Diff=2", At is 3 and the digit is read from 3 + 6 = 9, giving "2".
		// Only one character is taken, so "?Diff=12" gives 1.
		Code.Native(GameNative::AddIntInt).Local(At).IntConst((INT)(sizeof(DifficultyKey) - 1)).EndParms();
		Code.IntConst(1).EndParms();
		Code.PatchHere(NoKey);
		FinishGameScript(Code, F);
		return true;
	}

	// The story rules' Killed: the mission's script watches the flag (its
	// death state) and counts the Germans' "Killed" messages
	// (devkit/game/SampleMissionMessages.h).
	bool AddStoryKilled(UClass* Game)
	{
		// PostKilled is made first because the code of Killed calls it by its function object, not
		// by name.
		UFunction* PostKilled = AddPostKilledMessage(Game);
		return PostKilled && AddPlayerDeathKilled(Game, PostKilled);
	}
}

// event Killed(Controller Killer, Controller Killed, Pawn KilledPawn)
// {
//     Super.Killed(Killer, Killed, KilledPawn);
//     if (PlayerController(Killed) != None) Level.bPlayerDead = true;
//     PostKilled(KilledPawn);   (with one only)
// }
bool AddPlayerDeathKilled(UClass* Game, UFunction* PostKilled)
{
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* PlayerDead = FindScriptMember(ALevelInfo::GetClassObject(), "bPlayerDead");
	// The search starts above Game, so the call below reaches the inherited Killed and not the one
	// being made.
	UFunction* Parent = FindParentFunction(Game, "Killed");
	if (!Level || !PlayerDead || !Parent)
		return false;
	// An existing Killed is kept unchanged, and a PostKilled passed in is then not called from it.
	// This test comes after the member check, so a missing member still answers false.
	if (FindObject<UFunction>(Game, "Killed"))
		return true;
	UFunction* F = MakeFunction(Game, "Killed", FF_Event);
	UProperty* Parms[3] = {AddGameParm(F, ObjectKind(), "Killer", 0, AController::GetClassObject()),
		AddGameParm(F, ObjectKind(), "Killed", 0, AController::GetClassObject()),
		AddGameParm(F, ObjectKind(), "KilledPawn", 0, APawn::GetClassObject())};
	LinkFunction(F);
	FScriptAssembler Code;
	EmitCallWithParms(Code, Parent, Parms, 3);
	// The cast gives None for a controller that isn't a player's, and for no controller at all;
	// both jump past the flag.
	const INT NotPlayer = IfSet(Code, [&] { Code.Token(Tok::DynamicCast).Object(APlayerController::GetClassObject()).Local(Parms[1]); });
	Code.Token(Tok::LetBool);
	EmitMemberOf(
		Code, [&] { Code.Instance(Level); }, PlayerDead);
	Code.Token(Tok::True);
	// The jump lands before the PostKilled call, so that call is made for every pawn killed, not
	// just the player's.
	Code.PatchHere(NotPlayer);
	if (PostKilled)
		Code.FinalCall(PostKilled).Local(Parms[2]).EndParms();
	FinishGameScript(Code, F);
	return true;
}

bool AddJexGameplayScript(UObject* Package)
{
	UClass* Story = AWargameGameInfo::GetClassObject();
	// The new player's pawn gets a rifle and its hand grenades, the sample's
	// soldiers their weapons.
	UObject* Inventory = UObject::CreatePackage(nullptr, "jexInventory");
	// The inventory package has an earlier row in the package table, so its builder has had its
	// turn by now. Each step is skipped when the one before it gave null.
	UFunction* GiveOne = AddGiveSampleRifle(Story, Inventory);
	UFunction* Soldiers = GiveOne ? AddArmSampleSoldiers(Story, Inventory) : nullptr;
	UFunction* Rifles = Soldiers ? AddGiveSampleRifles(Story, GiveOne, Soldiers) : nullptr;
	// The player's soldier carries a second weapon for Select's toggle.
	UFunction* Arm = AddArmSamplePlayer(Story, Inventory, Rifles);
	// The chain stops at the first part that fails, and what was added before it stays. In the
	// last term the calls run from the inside out: the grenades' function takes Arm, the squad's
	// takes that result, and the login takes the squad's.
	if (!Arm || !AddSampleWeaponToggle(AjexPlayerPawn::GetClassObject()) || !AddWargameControllerScript(Package) || !AddStoryInitGame(Story) || !AddStoryKilled(Story) || !AddSampleTitleCardTimer(Story) || !AddGivePlayerHUD(Story) || !AddPlayerPawnDamage(AjexPlayerPawn::GetClassObject()) ||
		!AddSampleShotAtCount(AjexPlayerPawn::GetClassObject()) ||
		!AddStoryControllerLogin() || !AddPlayerPawnLogin(Story, AjexPlayerPawn::GetClassObject(), AddSamplePlayerSquad(Story, AddGiveSampleHandGrenades(Story, Inventory, Arm))))
	{
		GlobalWarn->Logf("The gameplay package's script lacks a member of the engine's");
		return false;
	}
	// class WargameSkirmish extends WargameMultiplayer; the skirmish maps'
	// game, with the story rules' login, spawns and difficulty.
	if (!FindObject<UClass>(Package, SampleSkirmishGameName))
	{
		// Made only when the package doesn't hold the class yet, so building again reuses the
		// first one.
		UClass* Skirmish = MakeScriptClass(Package, SampleSkirmishGameName, AWargameMultiplayer::GetClassObject());
		FinishScriptClass(Skirmish);
		Skirmish->Flags |= OF_Importable;
	}
	// The skirmish's end opens each player's result page on that player's
	// console.
	return AddSampleClientOpenMenu(AWargamePlayerController::GetClassObject());
}

// The header's extern declaration gives this const array external linkage, so other units can use
// the name.
const TCHAR SampleSkirmishGameName[] = "WargameSkirmish";

// Looks for the script-only class in the package of its native parent. The level stores the class
// as text, "jexGameplay.WargameSkirmish", and without the class, or with a null Info, nothing is
// changed.
void SetSampleSkirmishRules(ALevelInfo* Info)
{
	UObject* Gameplay = AWargameMultiplayer::GetClassObject()->GetOuter();
	if (Info && FindObject<UClass>(Gameplay, SampleSkirmishGameName))
		Info->DefaultGameClass = FString::Printf("jexGameplay.%s", SampleSkirmishGameName);
}

// WargameGameInfo is a native class and exists even without script, so its own InitGame serves as
// the sign that the script part was built.
void SetSampleGameRules(ALevelInfo* Info)
{
	if (Info && FindObject<UFunction>(AWargameGameInfo::GetClassObject(), "InitGame"))
		Info->DefaultGameClass = "jexGameplay.WargameGameInfo";
}
