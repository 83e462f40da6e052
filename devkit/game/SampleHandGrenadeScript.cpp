/*
 * Adds hand grenades to the game's script by emitting bytecode into existing classes and one new
 * weapon class. The first entry point installs the events that permit a throw, spawn the grenade
 * and keep a slot's count, then relinks the changed classes and sets defaults. The second builds a
 * game function that equips a pawn, and it needs the slot class the first one made. At run time
 * everything meets at the pawn's SecondaryItem: the fire mode reads its ItemCount, and the slot
 * copies that count into AmmoCount.
 */
#include "devkit/game/SampleHandGrenadeScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleGrenadeScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/props/SmallActors.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/HandGrenadeItem.h"
#include "game/weapons/JexWeapon.h"

const TCHAR SampleGrenadeWeaponClassName[] = "SampleGrenadeWeapon";

namespace
{

	// A throw at most every second and a half, whatever the time Triangle
	// is held.
	const FScriptDefault SampleThrowDefaults[] = {
		{"FireSecondaryItem", "ShotInterval", "1.5"},
		{"FireSecondaryItem", "AmmoPerShot", "0"},
		{"FireSecondaryItem", "bHidden", "True"},
		// The grenade slot's weapon: the grenade's icon in the HUD atlas
		// (devkit/game/SampleHudTextures.h); never drawn in the world.
		{SampleGrenadeWeaponClassName, "IconU", "72"},
		{SampleGrenadeWeaponClassName, "IconV", "2"},
		{SampleGrenadeWeaponClassName, "IconUL", "18"},
		{SampleGrenadeWeaponClassName, "IconVL", "26"},
		{SampleGrenadeWeaponClassName, "bIsGrenade", "True"},
		{SampleGrenadeWeaponClassName, "bHidden", "True"},
	};
	// How often the grenade slot reads the uses left, in seconds.
	constexpr FLOAT GrenadeCountInterval = 0.1f;

	// Each public step calls Find on its own copy and stops when a member is missing, since the
	// emitters below use the pointers without a check.
	struct FHandGrenadeMembers
	{
		UProperty* Instigator = nullptr;
		UProperty* Location = nullptr;
		UProperty* ItemCount = nullptr;
		UProperty* HeldModel = nullptr;
		UProperty* SecondaryItem = nullptr;
		UProperty* Weapon = nullptr;
		UProperty* FireModes = nullptr;
		UProperty* FireWeapon = nullptr;
		UProperty* Holder = nullptr;
		UProperty* GrenadeWeapon = nullptr;
		UProperty* AmmoCount = nullptr;
		UFunction* ThrowGrenade = nullptr;

		bool Find()
		{
			Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
			Location = FindScriptMember(AActor::GetClassObject(), "Location");
			ItemCount = FindScriptMember(AjexUsableItem::GetClassObject(), "ItemCount");
			HeldModel = FindScriptMember(AjexUsableItem::GetClassObject(), "HeldModel");
			SecondaryItem = FindScriptMember(AjexPawn::GetClassObject(), "SecondaryItem");
			Weapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
			FireModes = FindScriptMember(AWeapon::GetClassObject(), "FireModes");
			// The script name is the same as the pawn's Weapon, but this is the fire mode's
			// member. Each must be used only on an object of its own class.
			FireWeapon = FindScriptMember(AWeaponFire::GetClassObject(), "Weapon");
			Holder = FindScriptMember(AjexGrenade::GetClassObject(), "Holder");
			GrenadeWeapon = FindScriptMember(AjexPawn::GetClassObject(), "GrenadeWeapon");
			AmmoCount = FindScriptMember(AjexWeapon::GetClassObject(), "AmmoCount");
			// This pointer serves only as a check that the function exists; the pin-pull code
			// calls ThrowGrenade by name.
			ThrowGrenade = FindObject<UFunction>(AjexGrenade::GetClassObject(), "ThrowGrenade");
			return Instigator && Location && ItemCount && HeldModel && SecondaryItem && Weapon && FireModes && FireWeapon && Holder && GrenadeWeapon &&
				AmmoCount && ThrowGrenade;
		}
	};

	// jexPawn(Instigator).SecondaryItem as an object expression (None for
	// another pawn).
	void EmitSecondaryItem(FScriptAssembler& Code, const FHandGrenadeMembers& M)
	{
		// EmitMemberOf takes the object as a callback, so this expression can itself be nested as
		// the object of a further cast or member read, as the callers below do.
		EmitMemberOf(
			Code,
			[&] {
				Code.Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject());
				Code.Instance(M.Instigator);
			},
			M.SecondaryItem);
	}

	// event AllowFire(out bool bAnswer)
	// { bAnswer = jexUsableItem(jexPawn(Instigator).SecondaryItem).ItemCount > 0; }
	void AddAllowThrow(UClass* Mode, const FHandGrenadeMembers& M)
	{
		// An AllowFire already on the class is left as it is, so calling the installer again adds
		// no second one.
		if (FindObject<UFunction>(Mode, "AllowFire"))
			return;
		UFunction* F = MakeFunction(Mode, "AllowFire", FF_Event);
		// The answer travels through an out parameter, so the function has no return value.
		UProperty* Answer = AddGameParm(F, BoolKind(), "bAnswer", PF_OutParm);
		LinkFunction(F);
		FScriptAssembler Code;
		// The target comes first, then the comparison with its two operands: ItemCount, emitted by
		// the nested calls, and the zero after them. Two uses give 2 > 0, true; none left gives 0
		// > 0, false.
		Code.Token(Tok::LetBool).BoolLocal(Answer).Native(NATIVE_GreaterIntInt);
		EmitMemberOf(
			Code,
			[&] {
				Code.Token(Tok::DynamicCast).Object(AjexUsableItem::GetClassObject());
				EmitSecondaryItem(Code, M);
			},
			M.ItemCount);
		Code.Token(Tok::IntZero).EndParms();
		FinishGameScript(Code, F);
	}

	// event Prepare()
	// {
	//     local jexGrenade G;
	//     SetLocation(Instigator.Location);
	//     G = Spawn(class'SampleGrenade', Instigator);
	//     G.Instigator = Instigator; G.Holder = Instigator;
	//     G.ThrowGrenade(vect(0,0,0));
	// }
	void AddPinPull(UClass* Item, UClass* Grenade, const FHandGrenadeMembers& M)
	{
		if (FindObject<UFunction>(Item, "Prepare"))
			return;
		UFunction* F = MakeFunction(Item, "Prepare", FF_Event);
		UProperty* G = AddGameLocal(F, ObjectKind(), "G", AjexGrenade::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		// The item is moved to its user first because the Spawn below is given no place and so
		// uses the item's own location.
		Code.Native(GameNative::SetLocation);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Instigator); }, M.Location);
		Code.EndParms();
		Code.Token(Tok::Let).Local(G).Native(GameNative::Spawn).ObjectConst(Grenade).Instance(M.Instigator).EndParms();
		// Both members are set to the item's user before ThrowGrenade is called, so they are in
		// place when the throw runs.
		for (UProperty* Member : {M.Instigator, M.Holder})
		{
			Code.Token(Tok::Let);
			EmitLocalMember(Code, G, Member);
			Code.Instance(M.Instigator);
		}
		Code.Token(Tok::Context).Local(G);
		// BeginMember's answer goes to EndMember once the call is emitted; the pair must enclose
		// the whole member expression.
		const INT Call = Code.BeginMember(0);
		Code.VirtualCall("ThrowGrenade").VectorConst(0.f, 0.f, 0.f).EndParms();
		Code.EndMember(Call);
		FinishGameScript(Code, F);
	}

	// class SampleGrenadeWeapon extends jexWeapon;
	// event BeginPlay() { SetTimer(GrenadeCountInterval, true); }
	// event Timer()
	// {
	//     local jexUsableItem Item;
	//     Item = jexUsableItem(jexPawn(Instigator).SecondaryItem);
	//     if (Item != None)
	//         AmmoCount = Item.ItemCount;
	// }
	// The HUD's grenade panel counts the slot's AmmoCount: the slot follows
	// the hand grenades' uses left.
	void AddGrenadeWeapon(UObject* Inventory, const FHandGrenadeMembers& M)
	{
		if (FindObject<UClass>(Inventory, SampleGrenadeWeaponClassName))
			return;
		UClass* Class = MakeScriptClass(Inventory, SampleGrenadeWeaponClassName, AjexWeapon::GetClassObject());
		UFunction* Begin = MakeFunction(Class, "BeginPlay", FF_Event);
		LinkFunction(Begin);
		FScriptAssembler BeginCode;
		// True makes the timer repeat, so the count is read again every 0.1 s, whereas the
		// grenade's fuse passes False and fires once.
		BeginCode.Native(GameNative::SetTimer).FloatConst(GrenadeCountInterval).Token(Tok::True).EndParms();
		FinishGameScript(BeginCode, Begin);

		UFunction* Timer = MakeFunction(Class, "Timer", FF_Event);
		UProperty* Item = AddGameLocal(Timer, ObjectKind(), "Item", AjexUsableItem::GetClassObject());
		LinkFunction(Timer);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(Item).Token(Tok::DynamicCast).Object(AjexUsableItem::GetClassObject());
		EmitSecondaryItem(Code, M);
		// Without an item the copy is skipped and AmmoCount keeps its last value. With one, a drop
		// from 2 uses to 1 shows in the slot at the next tick, about 0.1 s later at most.
		const INT NoItem = IfLocalSet(Code, Item);
		Code.Token(Tok::Let).Instance(M.AmmoCount);
		EmitLocalMember(Code, Item, M.ItemCount);
		Code.PatchHere(NoItem);
		FinishGameScript(Code, Timer);
		// Both events must be on the class before it is finished.
		FinishScriptClass(Class);
		Class->Flags |= OF_Importable;
	}

	// For classes that existed before their new event was added: the class is linked again and
	// then bound, and the archive's error flag tells whether linking failed. The new slot class
	// does not pass through here, as FinishScriptClass completes it.
	bool Relink(UClass* Class)
	{
		FPlainTestArchive Plain;
		Class->Link(Plain, 1);
		Class->Bind();
		return !Plain.IsError;
	}
}

bool AddSampleHandGrenadeScript(UObject* Inventory)
{
	FHandGrenadeMembers M;
	// AddSampleGrenadeScript must have run on this package first, since the pin-pull event holds
	// this class as a constant.
	UClass* Grenade = FindObject<UClass>(Inventory, SampleGrenadeClassName);
	if (!M.Find() || !Grenade)
	{
		GlobalWarn->Logf("The sample hand grenade's script lacks a member of the game's");
		return false;
	}
	AddAllowThrow(AFireSecondaryItem::GetClassObject(), M);
	AddPinPull(AUsableHandGrenade::GetClassObject(), Grenade, M);
	AddGrenadeWeapon(Inventory, M);
	// Relinking follows the additions, so that it takes in the events just added to the two
	// classes.
	if (!Relink(AFireSecondaryItem::GetClassObject()) || !Relink(AUsableHandGrenade::GetClassObject()))
	{
		GlobalWarn->Logf("The sample hand grenade's script does not link");
		return false;
	}
	// The defaults come last because some rows name the slot class, which AddGrenadeWeapon makes.
	return ApplyScriptDefaults(Inventory, SampleThrowDefaults, (INT)(sizeof(SampleThrowDefaults) / sizeof(SampleThrowDefaults[0])));
}

// function GiveSampleHandGrenades(Pawn PlayerPawn)
// {
//     local jexPawn Soldier; local UsableHandGrenade Item; local WeaponFire Mode;
//     local jexWeapon Slot;
//     AfterArm(PlayerPawn);
//     Soldier = jexPawn(PlayerPawn);
//     if (Soldier == None || Soldier.Weapon == None) return;
//     Item = Spawn(class'UsableHandGrenade', Soldier);
//     Item.ItemCount = 2; Item.HeldModel = Item; Item.Instigator = Soldier;
//     Soldier.SecondaryItem = Item;
//     Slot = Spawn(class'SampleGrenadeWeapon', Soldier);
//     Slot.Instigator = Soldier; Slot.AmmoCount = 2;
//     Soldier.GrenadeWeapon = Slot;
//     Mode = Spawn(class'FireSecondaryItem', Soldier.Weapon);
//     Mode.Instigator = Soldier; Mode.Weapon = Soldier.Weapon;
//     Soldier.Weapon.FireModes[2] = Mode;
// }
UFunction* AddGiveSampleHandGrenades(UClass* Game, UObject* Inventory, UFunction* AfterArm)
{
	FHandGrenadeMembers M;
	UClass* SlotClass = FindObject<UClass>(Inventory, SampleGrenadeWeaponClassName);
	// The slot class exists only after AddSampleHandGrenadeScript has run on the package, so that
	// call must come first.
	if (!AfterArm || !M.Find() || !FindObject<UClass>(Inventory, SampleGrenadeClassName) || !SlotClass)
		return nullptr;
	// A function built earlier is returned unchanged, still calling the AfterArm it was built
	// with, whichever one is passed now.
	if (UFunction* Found = FindObject<UFunction>(Game, "GiveSampleHandGrenades"))
		return Found;
	UFunction* F = MakeFunction(Game, "GiveSampleHandGrenades", 0);
	UProperty* PlayerPawn = AddGameParm(F, ObjectKind(), "PlayerPawn", 0, APawn::GetClassObject());
	UProperty* Soldier = AddGameLocal(F, ObjectKind(), "Soldier", AjexPawn::GetClassObject());
	UProperty* Item = AddGameLocal(F, ObjectKind(), "Item", AUsableHandGrenade::GetClassObject());
	UProperty* Mode = AddGameLocal(F, ObjectKind(), "Mode", AWeaponFire::GetClassObject());
	UProperty* Slot = AddGameLocal(F, ObjectKind(), "Slot", AjexWeapon::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	// AfterArm runs ahead of the checks below, so a weapon it gives the pawn is seen by them.
	Code.FinalCall(AfterArm).Local(PlayerPawn).EndParms();
	Code.Token(Tok::Let).Local(Soldier).Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Local(PlayerPawn);
	const INT NoSoldier = IfLocalSet(Code, Soldier);
	// This test reads a member of Soldier, so it has to follow the test that Soldier is set.
	const INT NoWeapon = IfSet(Code, [&] { EmitLocalMember(Code, Soldier, M.Weapon); });
	// Emits one assignment to a member of a local: the token, the target, then whatever Value
	// emits as the right-hand side. That order is what the bytecode expects.
	auto Let = [&](UProperty* Local, UProperty* Member, auto&& Value) {
		Code.Token(Tok::Let);
		EmitLocalMember(Code, Local, Member);
		Value();
	};
	Code.Token(Tok::Let).Local(Item).Native(GameNative::Spawn).ObjectConst(AUsableHandGrenade::GetClassObject()).Local(Soldier).EndParms();
	// The item and the slot both start from SampleHandGrenadeUses, so the slot shows 2 even before
	// its timer first copies the count.
	Let(Item, M.ItemCount, [&] { Code.IntConst(SampleHandGrenadeUses); });
	Let(Item, M.HeldModel, [&] { Code.Local(Item); });
	Let(Item, M.Instigator, [&] { Code.Local(Soldier); });
	Let(Soldier, M.SecondaryItem, [&] { Code.Local(Item); });
	Code.Token(Tok::Let).Local(Slot).Native(GameNative::Spawn).ObjectConst(SlotClass).Local(Soldier).EndParms();
	// The slot's Timer reaches the item through Instigator and SecondaryItem, so the slot needs
	// its pawn here.
	Let(Slot, M.Instigator, [&] { Code.Local(Soldier); });
	Let(Slot, M.AmmoCount, [&] { Code.IntConst(SampleHandGrenadeUses); });
	Let(Soldier, M.GrenadeWeapon, [&] { Code.Local(Slot); });
	Code.Token(Tok::Let).Local(Mode).Native(GameNative::Spawn).ObjectConst(AFireSecondaryItem::GetClassObject());
	EmitLocalMember(Code, Soldier, M.Weapon);
	Code.EndParms();
	// The mode's AllowFire looks for the item through this Instigator.
	Let(Mode, M.Instigator, [&] { Code.Local(Soldier); });
	Let(Mode, M.FireWeapon, [&] { EmitLocalMember(Code, Soldier, M.Weapon); });
	// Soldier.Weapon.FireModes[2] = Mode;
	Code.Token(Tok::Let).Token(Tok::Context);
	EmitLocalMember(Code, Soldier, M.Weapon);
	// A value is accessed here rather than a function called, so the size of one FireModes element
	// is passed where the ThrowGrenade call passes 0.
	const INT Hole = Code.BeginMember((BYTE)M.FireModes->ElementBytes);
	// The index is emitted before the array; index 2 is the third mode.
	Code.Token(Tok::ArrayElement).IntConst(2).Instance(M.FireModes);
	Code.EndMember(Hole);
	Code.Local(Mode);
	// Both failed tests land on the same spot, the end of the code, so a pawn that fails either
	// one has only had AfterArm run on it.
	Code.PatchHere(NoWeapon);
	Code.PatchHere(NoSoldier);
	FinishGameScript(Code, F);
	return F;
}
