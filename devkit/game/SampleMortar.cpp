#include "devkit/game/SampleMortar.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnAnimExtra.h"
#include "game/pawns/InfantrySides.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/MountedGuns.h"

const char SampleMortarGunnerName[] = "German3";
const char SampleMortarLoaderName[] = "German4";
const char SampleMortarSecondLoaderName[] = "German5";
const char SampleMortarGunnerControllerName[] = "SampleMortarGunner";
const char SampleMortarCrewControllerName[] = "SampleMortarCrewController";
const char SampleMortarCrewClassName[] = "SampleMortarCrew";

namespace
{
	constexpr INT NATIVE_HasAnim = 263;
	const TCHAR CrewAnimEndedName[] = "CrewAnimEnded";
	// A crew soldier's one-shot timer this short fires on his next tick.
	constexpr FLOAT CrewEndDelay = 0.001f;

	const FScriptDefault SampleMortarDefaults[] = {
		{"WeapDEMortar", "ClipSize", "100"},
		{"WeapDEMortar", "ClipAmt", "100"},
		{"WeapDEMortar", "ClientState", "4"},
		{"WeapDEMortar", "FireRateAtten", "1"},
		{"FireDEMortar", "ShotInterval", "3"},
		{"FireDEMortar", "IrregularShotInterval", "3"},
		{"FireDEMortar", "AmmoPerShot", "1"},
		{"FireDEMortar", "bHidden", "True"},
	};

	// Object.Function(Parms...) as a statement, the object written by
	// EmitObject; Function is found by name on the object's class.
	template<class FEmit, class FParms> void EmitVirtualCallOn(FScriptAssembler& Code, FEmit&& EmitObject, const TCHAR* Function, FParms&& Parms)
	{
		Code.Token(Tok::Context);
		EmitObject();
		const INT Call = Code.BeginMember(0);
		Code.VirtualCall(Function);
		Parms();
		Code.EndParms();
		Code.EndMember(Call);
	}

	// "Object.Bit = false;" for each bit, Object a local.
	void EmitClearBits(FScriptAssembler& Code, UProperty* Object, std::initializer_list<UProperty*> Bits)
	{
		for (UProperty* Bit : Bits)
		{
			Code.Token(Tok::LetBool);
			EmitLocalMember(Code, Object, Bit);
			Code.Token(Tok::False);
		}
	}

	struct FMortarMembers
	{
		UClass* Mortar = AWeapDEMortar::GetClassObject();
		UProperty* MortarFiring = nullptr;
		UProperty* CrewAnimQueued = nullptr;
		UProperty* GunnerAdjusting = nullptr;
		UProperty* SkipLoaders = nullptr;
		UProperty* Loader = nullptr;

		bool Find()
		{
			MortarFiring = FindScriptMember(Mortar, "bMortarFiring");
			CrewAnimQueued = FindScriptMember(Mortar, "bCrewAnimQueued");
			GunnerAdjusting = FindScriptMember(Mortar, "bGunnerAdjusting");
			SkipLoaders = FindScriptMember(Mortar, "bSkipLoaders");
			Loader = FindScriptMember(Mortar, "Loader");
			return MortarFiring && CrewAnimQueued && GunnerAdjusting && SkipLoaders && Loader;
		}
	};

	// function CrewAnimEnded(Pawn Crew, Weapon Mortar)
	// {
	//     local WeapDEMortar M;
	//     M = WeapDEMortar(Mortar);
	//     if (M == None) return;
	//     (the gunner's)  M.bGunnerAdjusting = false;
	//                     if (M.Loader != None && !M.bSkipLoaders) return;
	//     M.bMortarFiring = false; M.bCrewAnimQueued = false;
	// }
	// The gunner's callback ends his adjusting, and the shot when no loader
	// animation goes with it; the first loader's ends the shot: the shell
	// is in.
	bool AddCrewAnimEnded(UClass* Callback, const FMortarMembers& M, bool bGunner)
	{
		if (FindObject<UFunction>(Callback, CrewAnimEndedName))
			return true;
		UFunction* F = MakeFunction(Callback, CrewAnimEndedName, 0);
		AddGameParm(F, ObjectKind(), "Crew", 0, APawn::GetClassObject());
		UProperty* Mortar = AddGameParm(F, ObjectKind(), "Mortar", 0, AWeapon::GetClassObject());
		UProperty* Gun = AddGameLocal(F, ObjectKind(), "M", M.Mortar);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(Gun).Token(Tok::DynamicCast).Object(M.Mortar).Local(Mortar);
		const INT NoMortar = IfLocalSet(Code, Gun);
		INT Done = INDEX_NONE;
		if (bGunner)
		{
			EmitClearBits(Code, Gun, {M.GunnerAdjusting});
			const INT NoLoader = IfSet(Code, [&] { EmitLocalMember(Code, Gun, M.Loader); });
			const INT Skipped = Code.JumpIfNotForward();
			Code.Native(GameNative::NotBool);
			EmitLocalMember(Code, Gun, M.SkipLoaders);
			Code.EndParms();
			Done = Code.JumpForward();
			Code.PatchHere(Skipped);
			Code.PatchHere(NoLoader);
		}
		EmitClearBits(Code, Gun, {M.MortarFiring, M.CrewAnimQueued});
		if (Done != INDEX_NONE)
			Code.PatchHere(Done);
		Code.PatchHere(NoMortar);
		FinishGameScript(Code, F);
		// Saved with the package; the map's crew bring it in.
		F->Flags |= OF_Importable;
		Callback->Flags |= OF_Importable;
		FPlainTestArchive Plain;
		Callback->Link(Plain, 1);
		Callback->Bind();
		return !Plain.IsError;
	}

	// event FireWithoutCrew() { bMortarFiring = false; }
	// A shot that no crew animation goes with is done at once.
	bool AddFireWithoutCrew(const FMortarMembers& M)
	{
		if (FindObject<UFunction>(M.Mortar, "FireWithoutCrew"))
			return true;
		UFunction* F = MakeFunction(M.Mortar, "FireWithoutCrew", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::LetBool).BoolInstance(M.MortarFiring).Token(Tok::False);
		FinishGameScript(Code, F);
		FPlainTestArchive Plain;
		M.Mortar->Link(Plain, 1);
		M.Mortar->Bind();
		return !Plain.IsError;
	}

	// event AllowFire(out bool bAnswer) { bAnswer = true; }
	bool AddMortarAllowFire(UClass* Fire)
	{
		if (FindObject<UFunction>(Fire, "AllowFire"))
			return true;
		AddAnswerTrue(Fire, "AllowFire");
		FPlainTestArchive Plain;
		Fire->Link(Plain, 1);
		Fire->Bind();
		return !Plain.IsError;
	}

	// class SampleMortarCrewController extends AIController;
	// event AnimEnd(int Channel) { if (Pawn != None) Pawn.AnimEnd(Channel); }
	// A pawn's animation ends go to its controller: the crew's pass them
	// on to their soldiers, whose queue answers them.
	UClass* AddCrewController(UObject* Inventory)
	{
		if (UClass* Found = FindObject<UClass>(Inventory, SampleMortarCrewControllerName))
			return Found;
		UProperty* Pawn = FindScriptMember(AController::GetClassObject(), "Pawn");
		if (!Pawn)
			return nullptr;
		UClass* Class = MakeScriptClass(Inventory, SampleMortarCrewControllerName, AAIController::GetClassObject());
		UFunction* F = MakeFunction(Class, "AnimEnd", FF_Event);
		UProperty* Channel = AddGameParm(F, IntKind(), "Channel");
		LinkFunction(F);
		FScriptAssembler Code;
		const INT NoPawn = IfSet(Code, [&] { Code.Instance(Pawn); });
		EmitVirtualCallOn(
			Code, [&] { Code.Instance(Pawn); }, "AnimEnd", [&] { Code.Local(Channel); });
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		// The soldiers' begin play finds it by name.
		Class->Flags |= OF_Importable;
		return Class;
	}

	// class SampleMortarGunner extends SampleMortarCrewController;
	// event BeginPlay() { SetTimer(SampleMortarBeat, true); }
	// event Timer()
	// {
	//     local jexWeapon W;
	//     if (Pawn == None) return;
	//     W = jexWeapon(Pawn.Weapon);
	//     if (W == None) return;
	//     if (bWantsFireMode0 != 0) W.ResetFireState(); else W.TryStartFire();
	// }
	bool AddGunnerController(UObject* Inventory)
	{
		if (FindObject<UClass>(Inventory, SampleMortarGunnerControllerName))
			return true;
		UProperty* Pawn = FindScriptMember(AController::GetClassObject(), "Pawn");
		UProperty* Weapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
		UProperty* WantsFire = FindScriptMember(AController::GetClassObject(), "bWantsFireMode0");
		UFunction* Start = FindObject<UFunction>(AjexWeapon::GetClassObject(), "TryStartFire");
		UFunction* Reset = FindObject<UFunction>(AjexWeapon::GetClassObject(), "ResetFireState");
		if (!Pawn || !Weapon || !WantsFire || !Start || !Reset)
			return false;
		UClass* Crew = AddCrewController(Inventory);
		if (!Crew)
			return false;
		UClass* Class = MakeScriptClass(Inventory, SampleMortarGunnerControllerName, Crew);
		{
			UFunction* F = MakeFunction(Class, "BeginPlay", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Native(GameNative::SetTimer).FloatConst(SampleMortarBeat).Token(Tok::True).EndParms();
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "Timer", FF_Event);
			UProperty* W = AddGameLocal(F, ObjectKind(), "W", AjexWeapon::GetClassObject());
			LinkFunction(F);
			FScriptAssembler Code;
			auto OwnPawn = [&] { Code.Instance(Pawn); };
			const INT NoPawn = IfSet(Code, OwnPawn);
			Code.Token(Tok::Let).Local(W).Token(Tok::DynamicCast).Object(AjexWeapon::GetClassObject());
			EmitMemberOf(Code, OwnPawn, Weapon);
			const INT NoWeapon = IfLocalSet(Code, W);
			auto WeaponCall = [&](UFunction* Function, BYTE ReturnSize) {
				Code.Token(Tok::Context).Local(W);
				const INT Call = Code.BeginMember(ReturnSize);
				Code.FinalCall(Function).EndParms();
				Code.EndMember(Call);
			};
			const INT Idle = Code.JumpIfNotForward();
			Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(WantsFire).Token(Tok::IntZero).EndParms();
			WeaponCall(Reset, 0);
			const INT Done = Code.JumpForward();
			Code.PatchHere(Idle);
			WeaponCall(Start, (BYTE)sizeof(UBOOL));
			Code.PatchHere(Done);
			Code.PatchHere(NoWeapon);
			Code.PatchHere(NoPawn);
			FinishGameScript(Code, F);
		}
		FinishScriptClass(Class);
		// The soldiers' begin play loads it by name.
		Class->Flags |= OF_Importable;
		return true;
	}

}

bool AddSampleMortarCrewClass(UObject* Characters)
{
	if (FindObject<UClass>(Characters, SampleMortarCrewClassName))
		return true;
	UFunction* Blend = FindObject<UFunction>(AActor::GetClassObject(), "AnimBlendParams");
	if (!Blend)
		return false;
	UClass* Crew = MakeScriptClass(Characters, SampleMortarCrewClassName, AInfantryGermany::GetClassObject());
	auto* Mortar = (UObjectProperty*)AddScriptProperty(Crew, ObjectKind(), "Mortar");
	Mortar->ObjectClass = AWeapon::GetClassObject();
	auto* Extra = (UObjectProperty*)AddScriptProperty(Crew, ObjectKind(), "QueuedExtra");
	Extra->ObjectClass = UPawnAnimExtra::GetClassObject();
	UProperty* Queued = AddScriptProperty(Crew, IntKind(), "QueuedAnims");
	auto* Kept = (UObjectProperty*)AddScriptProperty(Crew, ObjectKind(), "KeptExtra");
	Kept->ObjectClass = UPawnAnimExtra::GetClassObject();
	auto* KeptClass = (UObjectProperty*)AddScriptProperty(Crew, ObjectKind(), "KeptExtraClass");
	KeptClass->ObjectClass = UClass::GetClassObject();
	auto EmitEnded = [&](FScriptAssembler& Code) {
		const INT NoExtra = IfSet(Code, [&] { Code.Instance(Extra); });
		EmitVirtualCallOn(
			Code, [&] { Code.Instance(Extra); }, CrewAnimEndedName, [&] { Code.Token(Tok::Self).Instance(Mortar); });
		Code.Token(Tok::Let).Instance(Extra).Token(Tok::NoObject);
		Code.PatchHere(NoExtra);
	};
	// event AddAnimToQueueFull(name Anim, int Priority, int Count, int A,
	//     int B, float Start, float Tween, class Callback, int C, int D,
	//     float E, float F, float G, int H, byte I)
	// {
	//     QueuedAnims++;
	//     QueuedExtra = None;
	//     if (Callback != None)
	//     {
	//         if (KeptExtraClass != Callback) { KeptExtra = new(self) Callback; KeptExtraClass = Callback; }
	//         QueuedExtra = KeptExtra;
	//     }
	//     if (!HasAnim(Anim)) { SetTimer(CrewEndDelay, false); return; }
	//     AnimBlendParams(SampleMortarCrewChannel, 1.0);
	//     PlayAnim(Anim, SampleMortarCrewAnimRate, Tween, SampleMortarCrewChannel);
	// }
	{
		UFunction* F = MakeFunction(Crew, "AddAnimToQueueFull", FF_Event);
		UProperty* Anim = AddGameParm(F, NameKind(), "Anim");
		for (const TCHAR* Parm : {"Priority", "Count", "A", "B"})
			AddGameParm(F, IntKind(), Parm);
		AddGameParm(F, FloatKind(), "Start");
		UProperty* Tween = AddGameParm(F, FloatKind(), "Tween");
		UProperty* Callback = AddGameParm(F, ObjectKind(), "Callback", 0, UClass::GetClassObject());
		AddGameParm(F, IntKind(), "C");
		AddGameParm(F, IntKind(), "D");
		for (const TCHAR* Parm : {"E", "F", "G"})
			AddGameParm(F, FloatKind(), Parm);
		AddGameParm(F, IntKind(), "H");
		AddGameParm(F, UByteProperty::GetClassObject(), "I");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(GameNative::PostIncrementInt).Instance(Queued).EndParms();
		Code.Token(Tok::Let).Instance(Extra).Token(Tok::NoObject);
		const INT NoCallback = IfLocalSet(Code, Callback);
		const INT SameClass = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualObjectObject).Instance(KeptClass).Local(Callback).EndParms();
		Code.Token(Tok::Let).Instance(Kept).Token(Tok::New).Token(Tok::Self).StringConst("").Token(Tok::IntZero).Local(Callback);
		Code.Token(Tok::Let).Instance(KeptClass).Local(Callback);
		Code.PatchHere(SameClass);
		Code.Token(Tok::Let).Instance(Extra).Instance(Kept);
		Code.PatchHere(NoCallback);
		const INT Playable = Code.JumpIfNotForward();
		Code.Native(GameNative::NotBool).Native(NATIVE_HasAnim).Local(Anim).EndParms().EndParms();
		Code.Native(GameNative::SetTimer).FloatConst(CrewEndDelay).Token(Tok::False).EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Playable);
		Code.FinalCall(Blend).IntConst(SampleMortarCrewChannel).FloatConst(1.f).EndParms();
		Code.Native(NATIVE_PlayAnim).Local(Anim).FloatConst(SampleMortarCrewAnimRate).Local(Tween).IntConst(SampleMortarCrewChannel).EndParms();
		FinishGameScript(Code, F);
	}
	// event Timer() { (the callback's end); }
	// The end of an animation the soldier could not play. It waits for his
	// next tick: the mortar marks the shot's crew work only once this
	// request has returned, and an end run inside it would clear flags not
	// yet set, which would then block every later shot.
	{
		UFunction* F = MakeFunction(Crew, "Timer", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		EmitEnded(Code);
		FinishGameScript(Code, F);
	}
	// event AnimEnd(int Channel)
	// { if (Channel == SampleMortarCrewChannel) (the callback's end); }
	{
		UFunction* F = MakeFunction(Crew, "AnimEnd", FF_Event);
		UProperty* Channel = AddGameParm(F, IntKind(), "Channel");
		LinkFunction(F);
		FScriptAssembler Code;
		const INT Other = Code.JumpIfNotForward();
		Code.Native(NATIVE_EqualEqualIntInt).Local(Channel).IntConst(SampleMortarCrewChannel).EndParms();
		EmitEnded(Code);
		Code.PatchHere(Other);
		FinishGameScript(Code, F);
	}
	FinishScriptClass(Crew);
	// The mission map places it.
	Crew->Flags |= OF_Importable;
	return true;
}

bool AddSampleMortarScript(UObject* Inventory)
{
	FMortarMembers M;
	UClass* Fire = AFireDEMortar::GetClassObject();
	if (!M.Find() || !AddSampleWeaponScript(M.Mortar, Fire) || !AddMortarAllowFire(Fire) || !AddFireWithoutCrew(M) ||
		!AddCrewAnimEnded(UMortarGunnerFireCallback::GetClassObject(), M, true) ||
		!AddCrewAnimEnded(UMortarLoadShellCallback::GetClassObject(), M, false) || !AddGunnerController(Inventory))
	{
		GlobalWarn->Logf("The sample's mortar lacks a class or member it needs");
		return false;
	}
	return ApplyScriptDefaults(Inventory, SampleMortarDefaults, (INT)(sizeof(SampleMortarDefaults) / sizeof(SampleMortarDefaults[0])));
}

void PlaceSampleMortar(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UObject* Inventory = UObject::CreatePackage(nullptr, "jexInventory");
	UClass* Crew = FindObject<UClass>(AInfantryGermany::GetClassObject()->GetOuter(), SampleMortarCrewClassName);
	if (!Crew || !FindObject<UClass>(Inventory, SampleMortarGunnerControllerName) || !FindObject<UFunction>(AWeapDEMortar::GetClassObject(), "FireWithoutCrew"))
		return;
	const FVector At = SampleMortarAt;
	const FSampleGun Placed =
		PlaceSampleGun(Package, Level, Info, AWeapDEMortar::GetClassObject(), AFireDEMortar::GetClassObject(), {"MortarGun0", "MortarFire0", "MortarRounds0"}, At, SampleMortarRounds);
	auto* Mortar = (AWeapDEMortar*)Placed.Gun;
	// The gunner behind the tube, a loader at each side.
	const struct
	{
		const char* Name;
		FVector At;
		INT Yaw;
		UClass* Callback;
	} Posts[] = {
		{SampleMortarGunnerName, At + FVector(48.f, 0.f, 25.f), 32768, UMortarGunnerFireCallback::GetClassObject()},
		{SampleMortarLoaderName, At + FVector(0.f, -56.f, 25.f), 16384, UMortarLoadShellCallback::GetClassObject()},
		{SampleMortarSecondLoaderName, At + FVector(0.f, 56.f, 25.f), 49152, nullptr},
	};
	APawn* Soldiers[3];
	for (INT i = 0; i < 3; i++)
	{
		auto* Soldier = (APawn*)PlaceMapActor(Crew, Package, Level, Info, Posts[i].Name, Posts[i].At);
		Soldier->Rotation = FRotator(0, Posts[i].Yaw, 0);
		// The soldiers' begin play gives them their controllers by tag.
		Soldier->Tag = FName(Posts[i].Name, FNAME_Add);
		Soldier->SetZone(0, 1);
		SetScriptObjectMember(Soldier, "Mortar", Mortar);
		// The object of his post's callback class, made with the map, so
		// that a shot makes none (and the map brings the class's script in).
		if (UClass* Callback = Posts[i].Callback)
		{
			UObject* Extra = UObject::ConstructObject(Callback, Package, FName(*FString::Printf("%sCallback", Posts[i].Name), FNAME_Add), OF_Importable);
			SetScriptObjectMember(Soldier, "KeptExtra", Extra);
			SetScriptObjectMember(Soldier, "KeptExtraClass", Callback);
		}
		Soldiers[i] = Soldier;
	}
	CarrySampleGun(Placed, Soldiers[0]);
	Mortar->Rotation = FRotator(SampleMortarPitch, SampleMortarYaw, 0);
	Mortar->Gunner = Soldiers[0];
	Mortar->Loader = Soldiers[1];
	Mortar->SecondLoader = Soldiers[2];
}

void EmitLetSampleMortarCrewController(FScriptAssembler& Code, UProperty* ControllerClass)
{
	for (const char* Name : {SampleMortarGunnerName, SampleMortarLoaderName, SampleMortarSecondLoaderName})
	{
		const FString Path =
			FString::Printf("jexInventory.%s", Name == SampleMortarGunnerName ? SampleMortarGunnerControllerName : SampleMortarCrewControllerName);
		if (!EmitLetClassForTag(Code, ControllerClass, Name, *Path))
			return;
	}
}
