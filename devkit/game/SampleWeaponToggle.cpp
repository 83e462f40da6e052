/*
 * Gives the sample player a second weapon and a way to switch between the two, by emitting script
 * bytecode for two functions. The arming function runs the given arming step, has a carbine handed
 * out, and links both weapons at the head of the pawn's inventory chain. The toggle event later
 * walks that same chain to find a weapon other than the one in hand, so the links made while
 * arming decide what it picks. Script members are looked up before any code is emitted, and a
 * missing one makes the call fail.
 */
#include "devkit/game/SampleWeaponToggle.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/JexWeapon.h"

namespace
{
	// The carbine's rounds beside its clip, and the longest chain walked.
	constexpr INT SampleCarbineRounds = 60;
	// Guards against a chain that loops back on itself: after 64 items the event ends with the
	// weapon unchanged.
	constexpr INT MaxToggleSteps = 64;

	struct FToggleMembers
	{
		UProperty* Weapon = nullptr;
		UProperty* PendingWeapon = nullptr;
		UProperty* Inventory = nullptr;
		UProperty* ThirdPersonActor = nullptr;

		// Must succeed before the properties are used for emitting code; a single missing member
		// makes it fail.
		bool Find()
		{
			Weapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
			PendingWeapon = FindScriptMember(APawn::GetClassObject(), "PendingWeapon");
			Inventory = FindScriptMember(AActor::GetClassObject(), "Inventory");
			ThirdPersonActor = FindScriptMember(AWeapon::GetClassObject(), "ThirdPersonActor");
			return Weapon && PendingWeapon && Inventory && ThirdPersonActor;
		}
	};

	// Emits Local.Member = Value, where Value is a local or parameter of the function being built.
	void LetToggleMember(FScriptAssembler& Code, UProperty* Local, UProperty* Member, UProperty* Value)
	{
		Code.Token(Tok::Let);
		EmitLocalMember(Code, Local, Member);
		Code.Local(Value);
	}
}

// function ArmSamplePlayer(Pawn PlayerPawn)
// {
//     local Weapon First, Second; local Actor Extra;
//     Arm(PlayerPawn);
//     if (PlayerPawn == None || PlayerPawn.Weapon == None) return;
//     First = PlayerPawn.Weapon;
//     PlayerPawn.Weapon = None;
//     GiveSampleCarbine(PlayerPawn);
//     Second = PlayerPawn.Weapon;
//     PlayerPawn.Weapon = First;
//     if (Second == None) return;
//     Extra = Second.ThirdPersonActor;
//     Second.ThirdPersonActor = First.ThirdPersonActor;
//     if (Extra != None) Extra.Destroy();
//     Second.Inventory = PlayerPawn.Inventory;
//     First.Inventory = Second;
//     PlayerPawn.Inventory = First;
// }
UFunction* AddArmSamplePlayer(UClass* Game, UObject* Inventory, UFunction* Arm)
{
	FToggleMembers M;
	UClass* Carbine = FindObject<UClass>(Inventory, "WeapUSM1Carbine");
	UClass* CarbineFire = FindObject<UClass>(Inventory, "FireUSM1Carbine");
	if (!Arm || !M.Find() || !Carbine || !CarbineFire)
		return nullptr;
	// Checked after the lookups, so even a repeated call answers null when a class or member is
	// missing.
	if (UFunction* Found = FindObject<UFunction>(Game, "ArmSamplePlayer"))
		return Found;
	const FSampleWeaponKit Kit = {Carbine, CarbineFire, nullptr, SampleCarbineRounds};
	UFunction* GiveCarbine = AddGiveSampleWeapon(Game, Inventory, "GiveSampleCarbine", Kit);
	if (!GiveCarbine)
		return nullptr;
	UFunction* F = MakeFunction(Game, "ArmSamplePlayer", 0);
	UProperty* PlayerPawn = AddGameParm(F, ObjectKind(), "PlayerPawn", 0, APawn::GetClassObject());
	UProperty* First = AddGameLocal(F, ObjectKind(), "First", AWeapon::GetClassObject());
	UProperty* Second = AddGameLocal(F, ObjectKind(), "Second", AWeapon::GetClassObject());
	UProperty* Extra = AddGameLocal(F, ObjectKind(), "Extra", AActor::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	Code.FinalCall(Arm).Local(PlayerPawn).EndParms();
	// The pawn is tested before its weapon, since the second test reads through the pawn.
	const INT NoPawn = IfLocalSet(Code, PlayerPawn);
	const INT NoWeapon = IfSet(Code, [&] { EmitLocalMember(Code, PlayerPawn, M.Weapon); });
	Code.Token(Tok::Let).Local(First);
	EmitLocalMember(Code, PlayerPawn, M.Weapon);
	// With the weapon cleared, whatever the pawn holds after GiveSampleCarbine must have come from
	// that call, and None means that no carbine was given.
	Code.Token(Tok::Let);
	EmitLocalMember(Code, PlayerPawn, M.Weapon);
	Code.Token(Tok::NoObject);
	Code.FinalCall(GiveCarbine).Local(PlayerPawn).EndParms();
	Code.Token(Tok::Let).Local(Second);
	EmitLocalMember(Code, PlayerPawn, M.Weapon);
	// Restored before Second is tested, so the pawn gets its first weapon back even when there is
	// no carbine.
	LetToggleMember(Code, PlayerPawn, M.Weapon, First);
	const INT NoSecond = IfLocalSet(Code, Second);
	EmitShareHeldModel(Code, First, Second, Extra);
	// Second must take the old head before First becomes the head; the other way round, First and
	// Second would point at each other. With another item H at the head, the chain ends up as
	// First, Second, H.
	Code.Token(Tok::Let);
	EmitLocalMember(Code, Second, M.Inventory);
	EmitLocalMember(Code, PlayerPawn, M.Inventory);
	LetToggleMember(Code, First, M.Inventory, Second);
	LetToggleMember(Code, PlayerPawn, M.Inventory, First);
	for (INT Hole : {NoSecond, NoWeapon, NoPawn})
		Code.PatchHere(Hole);
	FinishGameScript(Code, F);
	return F;
}

// Both weapons must be set when the emitted code runs, which the caller's tests ensure. Extra is a
// scratch local that the caller declares.
void EmitShareHeldModel(FScriptAssembler& Code, UProperty* First, UProperty* Second, UProperty* Extra)
{
	UProperty* ThirdPersonActor = FindScriptMember(AWeapon::GetClassObject(), "ThirdPersonActor");
	// Second's own model is kept in Extra before the member is overwritten; otherwise nothing
	// would be left to destroy it by.
	Code.Token(Tok::Let).Local(Extra);
	EmitLocalMember(Code, Second, ThirdPersonActor);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, Second, ThirdPersonActor);
	EmitLocalMember(Code, First, ThirdPersonActor);
	const INT NoExtra = IfLocalSet(Code, Extra);
	Code.Token(Tok::Context).Local(Extra);
	const INT Call = Code.BeginMember(0);
	Code.Native(NATIVE_Destroy).EndParms();
	Code.EndMember(Call);
	Code.PatchHere(NoExtra);
}

// event ToggleWeapon()
// {
//     local Inventory Inv; local int Steps;
//     for (Inv = Inventory; Inv != None && Steps < 64; Inv = Inv.Inventory)
//     {
//         if (Inv != Weapon && jexWeapon(Inv) != None)
//         {
//             PendingWeapon = Weapon(Inv);
//             Weapon = PendingWeapon;
//             return;
//         }
//         Steps++;
//     }
// }
bool AddSampleWeaponToggle(UClass* PlayerPawn)
{
	FToggleMembers M;
	if (!PlayerPawn || !M.Find())
		return false;
	if (FindObject<UFunction>(PlayerPawn, "ToggleWeapon"))
		return true;
	UFunction* F = MakeFunction(PlayerPawn, "ToggleWeapon", FF_Event);
	UProperty* Inv = AddGameLocal(F, ObjectKind(), "Inv", AInventory::GetClassObject());
	UProperty* Steps = AddGameLocal(F, IntKind(), "Steps");
	LinkFunction(F);
	FScriptAssembler Code;
	// The walk starts at the head each time, not at the weapon in hand. With a chain of game
	// weapons A, B, C, holding A picks B, while holding B or C picks A.
	Code.Token(Tok::Let).Local(Inv).Instance(M.Inventory);
	const INT Top = Code.Here();
	const INT PastChain = IfLocalSet(Code, Inv);
	// The jump is emitted ahead of its condition, which the next statement supplies; the returned
	// hole is patched once the target is known.
	const INT PastSteps = Code.JumpIfNotForward();
	Code.Native(GameNative::LessIntInt).Local(Steps).IntConst(MaxToggleSteps).EndParms();
	const INT Held = Code.JumpIfNotForward();
	Code.Native(NATIVE_NotEqual_ObjectObject).Local(Inv).Instance(M.Weapon).EndParms();
	// The cast yields None for an item that is no jexWeapon, so other inventory is stepped over.
	const INT NotGame = Code.JumpIfNotForward();
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Token(Tok::DynamicCast).Object(AjexWeapon::GetClassObject()).Local(Inv);
	Code.Token(Tok::Let).Instance(M.PendingWeapon).Token(Tok::DynamicCast).Object(AWeapon::GetClassObject()).Local(Inv);
	Code.Token(Tok::Let).Instance(M.Weapon).Instance(M.PendingWeapon);
	Code.ReturnNothing();
	// Both refusals land on the step to the next item, not on the exit.
	Code.PatchHere(NotGame);
	Code.PatchHere(Held);
	Code.Token(Tok::Let).Local(Inv);
	EmitLocalMember(Code, Inv, M.Inventory);
	Code.Native(GameNative::PostIncrementInt).Local(Steps).EndParms();
	Code.Jump(Top);
	// Running out of steps or of chain ends here, with Weapon and PendingWeapon untouched.
	Code.PatchHere(PastSteps);
	Code.PatchHere(PastChain);
	FinishGameScript(Code, F);
	return true;
}
