#include "devkit/game/SampleRifleScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleMeleeScript.h"
#include "devkit/game/SampleRifleArt.h"
#include "devkit/level/SampleSoldier.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/InstantFire.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/WargameWeapon.h"
#include "game/weapons/WeaponClasses.h"

#include <utility>

const TCHAR SampleRifleClassName[] = "WeapUSM1_";
const TCHAR SampleRifleFireClassName[] = "FireUSM1_";
const TCHAR SampleRifleAttachmentClassName[] = "SampleRifleAttachment";

namespace
{
	constexpr INT NATIVE_Min = 249;
	constexpr INT SampleRifleRounds = 40;
	// The zoomed sway's amplitude the rifle asks for each frame.
	constexpr INT SampleSwayAmplitude = 400;

	// The members the scripts below read, found once.
	struct FRifleMembers
	{
		UProperty* ClipSize = nullptr;
		UProperty* ClipAmt = nullptr;
		UProperty* FireModes = nullptr;
		UProperty* Ammo = nullptr;
		UProperty* AmmoAmount = nullptr;
		UProperty* Instigator = nullptr;
		UProperty* Weapon = nullptr;
		UProperty* FireWeapon = nullptr;
		UProperty* InBurst = nullptr;
		UProperty* NextShotTime = nullptr;
		UProperty* PreFireTime = nullptr;
		UProperty* Level = nullptr;
		UProperty* TimeSeconds = nullptr;
		UProperty* MinPullBack = nullptr;
		UProperty* ThirdPersonActor = nullptr;
		UFunction* GetFireOrigin = nullptr;
		UFunction* GetFireAim = nullptr;

		bool Find()
		{
			UClass* Gun = AWeapon::GetClassObject();
			ClipSize = FindScriptMember(Gun, "ClipSize");
			ClipAmt = FindScriptMember(Gun, "ClipAmt");
			FireModes = FindScriptMember(Gun, "FireModes");
			Ammo = FindScriptMember(Gun, "Ammo");
			AmmoAmount = FindScriptMember(AAmmunition::GetClassObject(), "AmmoAmount");
			Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
			Weapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
			FireWeapon = FindScriptMember(AWeaponFire::GetClassObject(), "Weapon");
			InBurst = FindScriptMember(AWeaponFire::GetClassObject(), "bInBurst");
			NextShotTime = FindScriptMember(AWeaponFire::GetClassObject(), "NextShotTime");
			PreFireTime = FindScriptMember(AWeaponFire::GetClassObject(), "PreFireTime");
			Level = FindScriptMember(AActor::GetClassObject(), "Level");
			TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
			MinPullBack = FindScriptMember(AjexWeapon::GetClassObject(), "MinPullBack");
			ThirdPersonActor = FindScriptMember(Gun, "ThirdPersonActor");
			GetFireOrigin = FindObject<UFunction>(AjexWeapon::GetClassObject(), "GetFireOrigin");
			GetFireAim = FindObject<UFunction>(AjexWeapon::GetClassObject(), "GetFireAim");
			return ClipSize && ClipAmt && FireModes && Ammo && AmmoAmount && Instigator && Weapon && FireWeapon && InBurst && NextShotTime &&
				PreFireTime && Level && TimeSeconds && MinPullBack && ThirdPersonActor && GetFireOrigin && GetFireAim;
		}
	};

	// A native class's script part linked again after functions were added
	// to it (its defaults kept).
	void LinkNativeScript(UClass* Class)
	{
		FPlainTestArchive Plain;
		Class->Link(Plain, 1);
		Class->Bind();
	}

	// A member of an element of a fixed array member: Array[Index].Member
	// of the object running the code.
	void EmitElementMember(FScriptAssembler& Code, UProperty* Array, INT Index, UProperty* Member)
	{
		EmitMemberOf(
			Code, [&] { Code.Token(Tok::ArrayElement).IntConst(Index).Instance(Array); }, Member);
	}

	// An event of Class with the parameters Declare adds and the code Emit
	// writes (its return added); one already there is kept.
	template<class FDeclare, class FEmit> void AddEvent(UClass* Class, const TCHAR* Name, FDeclare&& Declare, FEmit&& Emit)
	{
		if (FindObject<UFunction>(Class, Name))
			return;
		UFunction* F = MakeFunction(Class, Name, FF_Event);
		Declare(F);
		LinkFunction(F);
		FScriptAssembler Code;
		Emit(Code);
		FinishGameScript(Code, F);
	}

	// The instant fire's script: event AllowFire(out bool bAnswer)
	// { bAnswer = true; } and event DoFireEffect() { DoTrace(
	// jexWeapon(Weapon).GetFireOrigin(), jexWeapon(Weapon).GetFireAim()); }:
	// one bullet from where the weapon's shots start (its attachment's
	// fire-origin rule, or the holder's eye) toward what its holder's view
	// meets.
	bool AddInstantFireScript(const FRifleMembers& M)
	{
		UClass* Fire = AInstantFire::GetClassObject();
		UFunction* Trace = FindObject<UFunction>(Fire, "DoTrace");
		if (!Trace)
			return false;
		AddAnswerTrue(Fire, "AllowFire");
		AddEvent(
			Fire, "DoFireEffect", [](UFunction*) {},
			[&](FScriptAssembler& Code) {
				auto WeaponCall = [&](UFunction* Native, BYTE Size) {
					Code.Token(Tok::Context).Instance(M.FireWeapon);
					const INT Call = Code.BeginMember(Size);
					Code.FinalCall(Native).EndParms();
					Code.EndMember(Call);
				};
				Code.FinalCall(Trace);
				WeaponCall(M.GetFireOrigin, (BYTE)sizeof(FVector));
				WeaponCall(M.GetFireAim, (BYTE)sizeof(FRotator));
				Code.EndParms();
			});
		return true;
	}

	// ClipAmt = Min(ClipSize, Ammo[0].AmmoAmount);
	void EmitFillClip(FScriptAssembler& Code, const FRifleMembers& M)
	{
		Code.Token(Tok::Let).Instance(M.ClipAmt).Native(NATIVE_Min).Instance(M.ClipSize);
		EmitElementMember(Code, M.Ammo, 0, M.AmmoAmount);
		Code.EndParms();
	}

	// event ReadyToFire(int Mode, out bool bAnswer)
	// { bAnswer = FireModes[Mode].NextShotTime <= Level.TimeSeconds + FireModes[Mode].PreFireTime; }
	// A mode whose next shot is still ahead is not ready: a start request
	// would move its next shot to now, and a soldier's firing controller
	// asks again every tick while it sees its target, which would fire
	// a round a frame whatever the mode's interval.
	void AddReadyToFire(UClass* Rifle, const FRifleMembers& M)
	{
		UProperty* Mode = nullptr;
		UProperty* Answer = nullptr;
		auto ModeMember = [&](FScriptAssembler& Code, UProperty* Member) {
			EmitMemberOf(
				Code, [&] { Code.Token(Tok::ArrayElement).Local(Mode).Instance(M.FireModes); }, Member);
		};
		AddEvent(
			Rifle, "ReadyToFire",
			[&](UFunction* F) {
				Mode = AddGameParm(F, IntKind(), "Mode");
				Answer = AddGameParm(F, BoolKind(), "bAnswer", PF_OutParm);
			},
			[&](FScriptAssembler& Code) {
				Code.Token(Tok::LetBool).BoolLocal(Answer).Native(GameNative::LessEqualFloatFloat);
				ModeMember(Code, M.NextShotTime);
				Code.Native(GameNative::AddFloatFloat);
				EmitMemberOf(
					Code, [&] { Code.Instance(M.Level); }, M.TimeSeconds);
				ModeMember(Code, M.PreFireTime);
				Code.EndParms();
				Code.EndParms();
			});
	}

	// The sample rifle, over the wargame weapon: ready to fire in a mode
	// whose next shot is due; a shot takes its rounds from the clip and the first
	// ammunition; the client's clip is set from the server's; a forced
	// reload fills the clip from the ammunition; a client's stop ends the
	// mode's firing; its first-person model moves every frame.
	void AddSampleWeaponEvents(UClass* Rifle, const FRifleMembers& M)
	{
		AddReadyToFire(Rifle, M);
		// event ConsumeAmmo(int Mode, int Amount)
		// { ClipAmt -= Amount; Ammo[0].AmmoAmount -= Amount; }
		UProperty* Amount = nullptr;
		AddEvent(
			Rifle, "ConsumeAmmo",
			[&](UFunction* F) {
				AddGameParm(F, IntKind(), "Mode");
				Amount = AddGameParm(F, IntKind(), "Amount");
			},
			[&](FScriptAssembler& Code) {
				Code.Token(Tok::Let).Instance(M.ClipAmt).Native(NATIVE_Subtract_IntInt).Instance(M.ClipAmt).Local(Amount).EndParms();
				Code.Token(Tok::Let);
				EmitElementMember(Code, M.Ammo, 0, M.AmmoAmount);
				Code.Native(NATIVE_Subtract_IntInt);
				EmitElementMember(Code, M.Ammo, 0, M.AmmoAmount);
				Code.Local(Amount).EndParms();
			});
		// event ClientSetClipAmt(int Clip, int Mode, int Amount) { ClipAmt = Clip; }
		UProperty* Clip = nullptr;
		AddEvent(
			Rifle, "ClientSetClipAmt",
			[&](UFunction* F) {
				Clip = AddGameParm(F, IntKind(), "Clip");
				AddGameParm(F, IntKind(), "Mode");
				AddGameParm(F, IntKind(), "Amount");
			},
			[&](FScriptAssembler& Code) { Code.Token(Tok::Let).Instance(M.ClipAmt).Local(Clip); });
		// event ClientForceReload() { ClipAmt = Min(ClipSize, Ammo[0].AmmoAmount); }
		AddEvent(
			Rifle, "ClientForceReload", [](UFunction*) {}, [&](FScriptAssembler& Code) { EmitFillClip(Code, M); });
		// event ClientStopFire(int Mode) { FireModes[Mode].bInBurst = false; }
		// (the mode that stops: the shot's, or the hand grenade's throw)
		UProperty* StopMode = nullptr;
		AddEvent(
			Rifle, "ClientStopFire", [&](UFunction* F) { StopMode = AddGameParm(F, IntKind(), "Mode"); },
			[&](FScriptAssembler& Code) {
				Code.Token(Tok::LetBool);
				EmitMemberOf(
					Code, [&] { Code.Token(Tok::ArrayElement).Local(StopMode).Instance(M.FireModes); }, M.InBurst);
				Code.Token(Tok::False);
			});
		LinkNativeScript(Rifle);
		Rifle->Flags |= OF_Importable;
	}

	UClass* AddSampleRifleClass(UObject* Package, const FRifleMembers& M)
	{
		UClass* Rifle = AWeapUSM1_::GetClassObject();
		// event Tick(float DeltaTime) { AdjustWeaponAngle(400); }
		UFunction* Adjust = FindObject<UFunction>(AWargameWeapon::GetClassObject(), "AdjustWeaponAngle");
		if (!Adjust)
			return nullptr;
		AddEvent(
			Rifle, "Tick", [](UFunction* F) { AddGameParm(F, FloatKind(), "DeltaTime"); },
			[&](FScriptAssembler& Code) { Code.FinalCall(Adjust).IntConst(SampleSwayAmplitude).EndParms(); });
		AddSampleWeaponEvents(Rifle, M);
		return AddSampleRifleArt(Package, Rifle) ? Rifle : nullptr;
	}

	// A fire mode over the instant fire: a shot that needs a reload
	// reloads (event PlayReloading() { Weapon.ClientForceReload(); }).
	void AddSampleReloadEvent(UClass* Fire, const FRifleMembers& M)
	{
		AddEvent(
			Fire, "PlayReloading", [](UFunction*) {},
			[&](FScriptAssembler& Code) {
				Code.Token(Tok::Context).Instance(M.FireWeapon);
				const INT Call = Code.BeginMember(0);
				Code.VirtualCall("ClientForceReload").EndParms();
				Code.EndMember(Call);
			});
		LinkNativeScript(Fire);
		Fire->Flags |= OF_Importable;
	}

	// Its third-person attachment, from whose fire-origin rule the shots
	// start: the muzzle tag of the first-person rifle while its holder is
	// seen in first person, the rifle hand's tag of the holder's skeleton
	// otherwise. It is never drawn.
	UClass* AddSampleRifleAttachmentClass(UObject* Package)
	{
		UClass* Attachment = MakeScriptClass(Package, SampleRifleAttachmentClassName, AjexWeaponAttachment::GetClassObject());
		FinishScriptClass(Attachment);
		Attachment->Flags |= OF_Importable;
		return Attachment;
	}

	const FScriptDefault SampleRifleDefaults[] = {
		{SampleRifleAttachmentClassName, "bUseFireOriginRules", "True"},
		{SampleRifleAttachmentClassName, "FireOriginRule", "0"},
		{SampleRifleAttachmentClassName, "FirstPersonFireTag", SampleRifleMuzzleTag},
		{SampleRifleAttachmentClassName, "ThirdPersonFireTag", SampleSoldierRifleTag},
		{SampleRifleAttachmentClassName, "bHidden", "True"},
		{SampleRifleClassName, "ClipSize", "8"},
		{SampleRifleClassName, "ClipAmt", "8"},
		{SampleRifleClassName, "ClientState", "4"},
		{SampleRifleClassName, "FireRateAtten", "1"},
		// The rifle aims down its sights (its attachment stands for them):
		// the zoomed view is 30 degrees narrower.
		{SampleRifleClassName, "bCanZoom", "True"},
		{SampleRifleClassName, "ZoomFovReduction", "30"},
		{SampleRifleClassName, "WeaponAccessory", "jexInventory.SampleRifleAttachment"},
		{SampleRifleFireClassName, "TraceDistance", "10000"},
		{SampleRifleFireClassName, "PlayerDamageRange", "(Min=25,Max=35)"},
		{SampleRifleFireClassName, "PlayerNetDamageRange", "(Min=25,Max=35)"},
		{SampleRifleFireClassName, "DamageRange", "(Min=10,Max=20)"},
		{SampleRifleFireClassName, "NetDamageRange", "(Min=10,Max=20)"},
		{SampleRifleFireClassName, "HitMomentum", "5000"},
		{SampleRifleFireClassName, "DamageScale", "1"},
		{SampleRifleFireClassName, "ImpactChance", "3"},
		{SampleRifleFireClassName, "ShotInterval", "0.3"},
		{SampleRifleFireClassName, "IrregularShotInterval", "0.3"},
		{SampleRifleFireClassName, "AmmoPerShot", "1"},
		{SampleRifleFireClassName, "bHidden", "True"},
	};
}

void AddAnswerTrue(UClass* Class, const TCHAR* Event, const TCHAR* Before)
{
	UProperty* Answer = nullptr;
	AddEvent(
		Class, Event,
		[&](UFunction* F) {
			if (Before)
				AddGameParm(F, IntKind(), Before);
			Answer = AddGameParm(F, BoolKind(), "bAnswer", PF_OutParm);
		},
		[&](FScriptAssembler& Code) { Code.Token(Tok::LetBool).BoolLocal(Answer).Token(Tok::True); });
}

bool AddSampleRifleScript(UObject* Package)
{
	FRifleMembers M;
	if (!M.Find() || !AddInstantFireScript(M))
	{
		GlobalWarn->Logf("The sample rifle's script lacks a member of the engine's");
		return false;
	}
	if (!AddSampleRifleClass(Package, M) || !AddSampleRifleAttachmentClass(Package) || !AddSampleMeleeScript(Package))
		return false;
	AddSampleReloadEvent(AFireUSM1_::GetClassObject(), M);
	return ApplyScriptDefaults(Package, SampleRifleDefaults, (INT)(sizeof(SampleRifleDefaults) / sizeof(SampleRifleDefaults[0])));
}

// function <FunctionName>(Pawn Holder)
// {
//     local WargameWeapon Gun; local WeaponFire Mode; local Ammunition Rounds;
//     local jexWeaponAttachment Held;
//     if (Holder == None || Holder.Weapon != None) return;
//     Gun = Spawn(Kit.Weapon, Holder);
//     Mode = Spawn(Kit.Fire, Gun);
//     Strike = Spawn(Kit.Strike, Gun);          (with a strike only)
//     Rounds = Spawn(class'Ammunition', Gun);
//     Held = Spawn(class'SampleRifleAttachment', Holder);
//     Rounds.AmmoAmount = Kit.Rounds;
//     Gun.MinPullBack = 0.0;
//     Gun.Instigator = Holder; Mode.Instigator = Holder; Mode.Weapon = Gun;
//     Strike.Instigator = Holder; Strike.Weapon = Gun;
//     Held.Instigator = Holder; Gun.ThirdPersonActor = Held;
//     Gun.FireModes[0] = Mode; Gun.FireModes[1] = Strike; Gun.Ammo[0] = Rounds;
//     Holder.Weapon = Gun;
// }
UFunction* AddGiveSampleRifle(UClass* Game, UObject* Inventory)
{
	UClass* Melee = FindObject<UClass>(Inventory, "FireMelee");
	const FSampleWeaponKit Kit = {FindObject<UClass>(Inventory, SampleRifleClassName), FindObject<UClass>(Inventory, SampleRifleFireClassName),
		Melee, SampleRifleRounds};
	return Melee ? AddGiveSampleWeapon(Game, Inventory, "GiveSampleRifle", Kit) : nullptr;
}

bool AddSampleWeaponScript(UClass* Weapon, UClass* Fire)
{
	FRifleMembers M;
	if (!Weapon || !Fire || !M.Find())
		return false;
	AddSampleWeaponEvents(Weapon, M);
	AddSampleReloadEvent(Fire, M);
	return true;
}

bool AddSampleWeaponEventsScript(UClass* Weapon)
{
	FRifleMembers M;
	if (!Weapon || !M.Find())
		return false;
	AddSampleWeaponEvents(Weapon, M);
	return true;
}

UFunction* AddGiveSampleWeapon(UClass* Game, UObject* Inventory, const TCHAR* FunctionName, const FSampleWeaponKit& Kit)
{
	FRifleMembers M;
	UClass* Rifle = Kit.Weapon;
	UClass* Fire = Kit.Fire;
	UClass* Attachment = FindObject<UClass>(Inventory, SampleRifleAttachmentClassName);
	UClass* Melee = Kit.Strike;
	if (!M.Find() || !Rifle || !Fire || !Attachment)
		return nullptr;
	if (UFunction* Found = FindObject<UFunction>(Game, FunctionName))
		return Found;
	UFunction* F = MakeFunction(Game, FunctionName, 0);
	UProperty* Holder = AddGameParm(F, ObjectKind(), "Holder", 0, APawn::GetClassObject());
	UProperty* Gun = AddGameLocal(F, ObjectKind(), "Gun", AWargameWeapon::GetClassObject());
	UProperty* Mode = AddGameLocal(F, ObjectKind(), "Mode", AWeaponFire::GetClassObject());
	UProperty* Strike = AddGameLocal(F, ObjectKind(), "Strike", AWeaponFire::GetClassObject());
	UProperty* Rounds = AddGameLocal(F, ObjectKind(), "Rounds", AAmmunition::GetClassObject());
	UProperty* Held = AddGameLocal(F, ObjectKind(), "Held", AjexWeaponAttachment::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	const INT NoHolder = IfLocalSet(Code, Holder);
	const INT Armed = Code.JumpIfNotForward();
	Code.Native(NATIVE_NotBool).Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool);
	EmitLocalMember(Code, Holder, M.Weapon);
	Code.EndParms();
	auto Spawn = [&](UProperty* Into, UClass* Class, UProperty* Owner) {
		Code.Token(Tok::Let).Local(Into).Native(GameNative::Spawn).ObjectConst(Class).Local(Owner).EndParms();
	};
	auto Set = [&](UProperty* Local, UProperty* Member, UProperty* Value) {
		Code.Token(Tok::Let);
		EmitLocalMember(Code, Local, Member);
		Code.Local(Value);
	};
	Spawn(Gun, Rifle, Holder);
	Spawn(Mode, Fire, Gun);
	if (Melee)
		Spawn(Strike, Melee, Gun);
	Spawn(Rounds, AAmmunition::GetClassObject(), Gun);
	Spawn(Held, Attachment, Holder);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, Rounds, M.AmmoAmount);
	Code.IntConst(Kit.Rounds);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, Gun, M.MinPullBack);
	Code.FloatConst(0.f);
	Set(Gun, M.Instigator, Holder);
	Set(Mode, M.Instigator, Holder);
	Set(Mode, M.FireWeapon, Gun);
	if (Melee)
	{
		Set(Strike, M.Instigator, Holder);
		Set(Strike, M.FireWeapon, Gun);
	}
	Set(Held, M.Instigator, Holder);
	Set(Gun, M.ThirdPersonActor, Held);
	struct FElement
	{
		UProperty* Array;
		BYTE Index;
		UProperty* Value;
	};
	for (const FElement& E : {FElement{M.FireModes, Tok::IntZero, Mode}, FElement{M.FireModes, Tok::IntOne, Strike}, FElement{M.Ammo, Tok::IntZero, Rounds}})
	{
		if (E.Value == Strike && !Melee)
			continue;
		UProperty* Array = E.Array;
		UProperty* Value = E.Value;
		Code.Token(Tok::Let).Token(Tok::Context).Local(Gun);
		const INT Hole = Code.BeginMember((BYTE)Array->ElementBytes);
		Code.Token(Tok::ArrayElement).Token(E.Index).Instance(Array);
		Code.EndMember(Hole);
		Code.Local(Value);
	}
	Set(Holder, M.Weapon, Gun);
	Code.PatchHere(Armed);
	Code.PatchHere(NoHolder);
	FinishGameScript(Code, F);
	return F;
}

// function GiveSampleRifles(Pawn PlayerPawn)
// {
//     GiveSampleRifle(PlayerPawn);
//     <ArmSoldiers>();
// }
UFunction* AddGiveSampleRifles(UClass* Game, UFunction* GiveOne, UFunction* ArmSoldiers)
{
	if (UFunction* Found = FindObject<UFunction>(Game, "GiveSampleRifles"))
		return Found;
	UFunction* F = MakeFunction(Game, "GiveSampleRifles", 0);
	UProperty* PlayerPawn = AddGameParm(F, ObjectKind(), "PlayerPawn", 0, APawn::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	Code.FinalCall(GiveOne).Local(PlayerPawn).EndParms();
	Code.FinalCall(ArmSoldiers).EndParms();
	FinishGameScript(Code, F);
	return F;
}
