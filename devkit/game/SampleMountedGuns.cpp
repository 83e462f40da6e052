/*
 * Writes script functions into the mounted guns' classes as bytecode, places two guns in the map,
 * and emits the code that gives the guns' soldiers and the player their way to them. The order of
 * calls matters: AddSampleMountedGunsScript puts Tick and UseGun on the classes, and both the
 * placing code and AddSampleUseKey look those functions up and give up without them. The adders
 * look for their own function first, so a repeated call does not add it twice. Placed guns are
 * joined by plain pointers (gun, mode, rounds, mount, gunner), which the scripts then read at run
 * time.
 */
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleMortar.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/ReplicationScript.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/MountedGuns.h"

#include <cstring>

// Serves as the object name by which the placed soldier is found, as the tag he is given, and as
// the tag the emitted script compares with, so it must match the name he is placed under.
const char SampleMG42GunnerName[] = "German2";
const char SampleUseGunName[] = "UseGun";
const char SampleServerUseGunName[] = "ServerUseGun";

namespace
{
	// Given to each of the two guns as its ammunition amount: five times the ClipSize of 100 set
	// below.
	constexpr INT SampleMG42Rounds = 500;
	// The pivot stands this far above the mount's foot.
	constexpr FLOAT MG42PivotHeight = 50.f;

	// Rows of class, property and value as text, applied by AddSampleMountedGunsScript. A full
	// turn is 65536 units, so YawLimit 8192 is 45 degrees and PitchLimit 2048 is 11.25. The MG42's
	// two limits repeat SampleMG42YawLimit and SampleMG42PitchLimit from the header, so change
	// them together. A ShotInterval of 0.15 s empties a clip of 100 in about 15 s. The usable
	// gun's own mode class, FireSubMachineGun, has no rows here, which is why PlaceUsableGun sets
	// AmmoPerShot on the placed mode.
	const FScriptDefault SampleMountedGunDefaults[] = {
		{"WeapDEMG42_", "ClipSize", "100"},
		{"WeapDEMG42_", "ClipAmt", "100"},
		{"WeapDEMG42_", "ClientState", "4"},
		{"WeapDEMG42_", "FireRateAtten", "1"},
		{"WeapDEMG42_", "YawLimit", "8192"},
		{"WeapDEMG42_", "PitchLimit", "2048"},
		{"WeapDEMG42_", "YawPoseRange", "0.5"},
		{"WeapDEMG42_", "PitchPoseRange", "0.25"},
		{"FireDEMG42_", "TraceDistance", "10000"},
		{"FireDEMG42_", "PlayerDamageRange", "(Min=12,Max=18)"},
		{"FireDEMG42_", "PlayerNetDamageRange", "(Min=12,Max=18)"},
		{"FireDEMG42_", "DamageRange", "(Min=2,Max=4)"},
		{"FireDEMG42_", "NetDamageRange", "(Min=2,Max=4)"},
		{"FireDEMG42_", "HitMomentum", "5000"},
		{"FireDEMG42_", "DamageScale", "1"},
		{"FireDEMG42_", "ImpactChance", "3"},
		{"FireDEMG42_", "ShotInterval", "0.15"},
		{"FireDEMG42_", "IrregularShotInterval", "0.15"},
		{"FireDEMG42_", "AmmoPerShot", "1"},
		{"FireDEMG42_", "bHidden", "True"},
		{"WeapUSUsableMachineGun", "ClipSize", "100"},
		{"WeapUSUsableMachineGun", "ClipAmt", "100"},
		{"WeapUSUsableMachineGun", "ClientState", "4"},
		{"WeapUSUsableMachineGun", "FireRateAtten", "1"},
		{"WeapUSUsableMachineGun", "YawLimit", "8192"},
		{"WeapUSUsableMachineGun", "PitchLimit", "2048"},
		{"WeapUSUsableMachineGun", "MaxAimStep", "1000"},
		{"WeapUSUsableMachineGun", "YawPoseRange", "0.5"},
		{"WeapUSUsableMachineGun", "PitchPoseRange", "0.25"},
	};

	// event Tick(float DeltaTime)
	// {
	//     if (Gunner != None)
	//         if (Gunner.Controller != None)
	//         {
	//             if (Gunner.Controller.Enemy != None)
	//                 FaceRotation(rotator(Gunner.Controller.Enemy.Location - GetFireOrigin()));
	//             else
	//                 FaceRotation(Gunner.Controller.Rotation);
	//         }
	// }
	// The gun follows its gunner every frame (the aim eases an AI gunner's
	// turn by the frame's time): from its muzzle toward his enemy, or where
	// he looks without one; a gun nobody mans stays put.
	bool AddMG42Tick(UClass* Gun)
	{
		if (FindObject<UFunction>(Gun, "Tick"))
			return true;
		// Everything the body refers to is looked up before the function is made, so a missing
		// member returns false with the class still unchanged.
		UProperty* Gunner = FindScriptMember(Gun, "Gunner");
		UProperty* Controller = FindScriptMember(APawn::GetClassObject(), "Controller");
		UProperty* Enemy = FindScriptMember(AController::GetClassObject(), "Enemy");
		UProperty* Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
		UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
		UFunction* Face = FindObject<UFunction>(Gun, "FaceRotation");
		UFunction* Origin = FindObject<UFunction>(AjexWeapon::GetClassObject(), "GetFireOrigin");
		if (!Gunner || !Controller || !Enemy || !Rotation || !Location || !Face || !Origin)
			return false;
		UFunction* F = MakeFunction(Gun, "Tick", FF_Event);
		AddGameParm(F, FloatKind(), "DeltaTime");
		LinkFunction(F);
		FScriptAssembler Code;
		auto GunnerController = [&] {
			EmitMemberOf(
				Code, [&] { Code.Instance(Gunner); }, Controller);
		};
		// Each use of these lambdas writes the whole member path into the code again; the script
		// keeps no local copy of the controller or enemy.
		auto GunnerEnemy = [&] { EmitMemberOf(Code, GunnerController, Enemy); };
		// Three nested tests, each leaving a jump to be patched. They go from the outside in,
		// because Gunner must be known to be set before its Controller is read, and the Controller
		// before its Enemy.
		const INT NoGunner = IfSet(Code, [&] { Code.Instance(Gunner); });
		const INT NoController = IfSet(Code, GunnerController);
		const INT NoEnemy = IfSet(Code, GunnerEnemy);
		// Bytecode is written operator first: FaceRotation, then the cast to a rotator, then the
		// subtraction with its two operands. The three EndParms close GetFireOrigin, the
		// subtraction and FaceRotation in that order; the cast takes one operand and has none of
		// its own.
		Code.FinalCall(Face).Token(Tok::PrimitiveCast).Byte(CAST_VectorToRotator);
		Code.Native(GameNative::SubtractVectorVector);
		EmitMemberOf(Code, GunnerEnemy, Location);
		Code.FinalCall(Origin).EndParms();
		Code.EndParms();
		Code.EndParms();
		// Ends the branch with an enemy by jumping over the other one. NoEnemy must be patched
		// after this jump, or a gunner without an enemy would land on it and never turn the gun to
		// his controller's rotation.
		const INT Done = Code.JumpForward();
		Code.PatchHere(NoEnemy);
		Code.FinalCall(Face);
		EmitMemberOf(Code, GunnerController, Rotation);
		Code.EndParms();
		Code.PatchHere(Done);
		Code.PatchHere(NoController);
		Code.PatchHere(NoGunner);
		FinishGameScript(Code, F);
		// The class has gained a function, so it is linked and bound again; an error met by the
		// archive becomes the result.
		FPlainTestArchive Plain;
		Gun->Link(Plain, 1);
		Gun->Bind();
		return !Plain.IsError;
	}

	// function UseGun(Pawn Other)
	// {
	//     if (Other == None) return;
	//     if (User == Other) { User = None; Other.Weapon = Weapon(Other.Inventory); return; }
	//     if (User != None) return;
	//     User = Other; Instigator = Other; FireModes[0].Instigator = Other;
	//     Other.Weapon = self; bPlayUseAnim = true;
	// }
	bool AddUseGun(UClass* Gun)
	{
		if (FindObject<UFunction>(Gun, SampleUseGunName))
			return true;
		UProperty* User = FindScriptMember(Gun, "User");
		UProperty* UseAnim = FindScriptMember(Gun, "bPlayUseAnim");
		UProperty* Weapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
		UProperty* Inventory = FindScriptMember(AActor::GetClassObject(), "Inventory");
		UProperty* Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
		UProperty* FireModes = FindScriptMember(AWeapon::GetClassObject(), "FireModes");
		if (!User || !UseAnim || !Weapon || !Inventory || !Instigator || !FireModes)
			return false;
		// No flags: neither an event nor a console command. ServerUseGun reaches it by a direct
		// call.
		UFunction* F = MakeFunction(Gun, SampleUseGunName, 0);
		UProperty* Other = AddGameParm(F, ObjectKind(), "Other", 0, APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		const INT NoOther = IfLocalSet(Code, Other);
		// Leaving is tested before the test for a gun in use. The other way round, the user
		// himself would be refused, since User is set while he holds the gun, and he could never
		// let go.
		const INT Taking = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject).Instance(User).Local(Other).EndParms();
		Code.Token(Tok::Let).Instance(User).Token(Tok::NoObject);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, Other, Weapon);
		// Weapon takes only weapons, while Inventory may start with something else. The cast then
		// gives None, and the pawn is left with no weapon in hand.
		Code.Token(Tok::DynamicCast).Object(AWeapon::GetClassObject());
		EmitLocalMember(Code, Other, Inventory);
		Code.ReturnNothing();
		Code.PatchHere(Taking);
		// Despite its name, this jump is taken when the gun is not free: a second pawn goes
		// straight to the end and nothing changes.
		const INT Free = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject).Instance(User).Token(Tok::NoObject).EndParms();
		Code.Token(Tok::Let).Instance(User).Local(Other);
		Code.Token(Tok::Let).Instance(Instigator).Local(Other);
		Code.Token(Tok::Let);
		// Writes FireModes[0].Instigator, the index coming before the array in the bytecode.
		// PlaceSampleGun fills that slot, so a gun placed through it has the mode this needs.
		EmitMemberOf(
			Code, [&] { Code.Token(Tok::ArrayElement).Token(Tok::IntZero).Instance(FireModes); }, Instigator);
		Code.Local(Other);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, Other, Weapon);
		Code.Token(Tok::Self);
		// Script booleans are single bits in a shared word, so they need their own assignment
		// token and instance form rather than the plain Let.
		Code.Token(Tok::LetBool).BoolInstance(UseAnim).Token(Tok::True);
		Code.PatchHere(Free);
		Code.PatchHere(NoOther);
		FinishGameScript(Code, F);
		// The player's controller (jexGameplay) calls it.
		F->Flags |= OF_Importable;
		// The class is marked along with the function because ServerUseGun also names the class
		// itself, as the one its actor search looks for.
		Gun->Flags |= OF_Importable;
		FPlainTestArchive Plain;
		Gun->Link(Plain, 1);
		Gun->Bind();
		return !Plain.IsError;
	}

	// The usable gun on its mount in room A, nobody's yet.
	void PlaceUsableGun(UObject* Package, ULevel* Level, ALevelInfo* Info, UObject* Inventory)
	{
		// A missing UseGun means the script was not added; a gun nobody could take is then not
		// placed at all.
		UClass* GunClass = FindObject<UClass>(Inventory, "WeapUSUsableMachineGun");
		UClass* FireClass = FindObject<UClass>(Inventory, "FireSubMachineGun");
		if (!GunClass || !FireClass || !FindObject<UFunction>(GunClass, SampleUseGunName))
			return;
		AActor* Mount = PlaceMapActor(AActor::GetClassObject(), Package, Level, Info, "UsableGunMount0", SampleUsableGunMountAt);
		Mount->Rotation = FRotator(0, SampleUsableGunMountYaw, 0);
		// The gun stands on the pivot, not the foot: (60, 330, 30) becomes (60, 330, 80). This is
		// the point ServerUseGun measures the player's distance from.
		const FVector At = SampleUsableGunMountAt + FVector(0.f, 0.f, MG42PivotHeight);
		const FSampleGun Placed = PlaceSampleGun(Package, Level, Info, GunClass, FireClass, {"UsableGun0", "UsableGunFire0", "UsableGunRounds0"}, At, SampleMG42Rounds);
		HideCarried(Mount, nullptr);
		CarrySampleGun(Placed, nullptr);
		auto* Gun = (AWeapUSUsableMachineGun*)Placed.Gun;
		// The last aim starts equal to the rotation, so the gun begins at rest facing as its mount
		// does.
		Gun->Rotation = Gun->LastAimRotation = Mount->Rotation;
		Gun->GunMount = Mount;
		Placed.Mode->AmmoPerShot = 1;
	}
}

void HideCarried(AActor* A, APawn* Holder)
{
	// A null Holder is allowed and clears both links, which is how the usable gun and its mount
	// wait for a first user.
	A->Owner = Holder;
	A->Instigator = Holder;
	A->ActorFlags2 |= AActor::bHidden;
	A->SetZone(0, 1);
}

FSampleGun PlaceSampleGun(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* GunClass, UClass* FireClass, const FSampleGunNames& Names, const FVector& At, int Rounds)
{
	FSampleGun Placed;
	Placed.Gun = (AWeapon*)PlaceMapActor(GunClass, Package, Level, Info, Names.Gun, At);
	Placed.Mode = (AWeaponFire*)PlaceMapActor(FireClass, Package, Level, Info, Names.Fire, At);
	Placed.Rounds = (AAmmunition*)PlaceMapActor(AAmmunition::GetClassObject(), Package, Level, Info, Names.Rounds, At);
	// Only the first mode and ammunition slots are filled. The mode points back to its gun, the
	// rounds do not. The three actors are still visible and ownerless here, so callers follow with
	// CarrySampleGun.
	Placed.Gun->FireModes[0] = Placed.Mode;
	Placed.Gun->Ammo[0] = Placed.Rounds;
	Placed.Mode->Weapon = Placed.Gun;
	Placed.Rounds->AmmoAmount = Rounds;
	return Placed;
}

void CarrySampleGun(const FSampleGun& Gun, APawn* Holder)
{
	for (AActor* Carried : {(AActor*)Gun.Gun, (AActor*)Gun.Mode, (AActor*)Gun.Rounds})
		HideCarried(Carried, Holder);
	// Without a holder the three actors are only hidden. With one, whatever weapon he held before
	// is replaced in his hands.
	if (Holder)
		Holder->Weapon = Gun.Gun;
}

bool AddSampleMuzzleAtGun(UClass* Gun)
{
	if (FindObject<UFunction>(Gun, "GetMuzzleLocationWorld"))
		return true;
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	// The Vector struct is looked up in the package that holds the Actor class, as the type of the
	// return value.
	UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	if (!Location || !Vector)
		return false;
	// This adder does not link the class again itself. In AddSampleMountedGunsScript, AddMG42Tick
	// comes next and does so when it adds Tick.
	UFunction* F = MakeFunction(Gun, "GetMuzzleLocationWorld", FF_Event);
	AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
	LinkFunction(F);
	FScriptAssembler Code;
	Code.Token(Tok::Return).Instance(Location);
	EndGameScript(Code, F);
	return true;
}

bool AddSampleMountedGunsScript(UObject* Inventory)
{
	UClass* Gun = FindObject<UClass>(Inventory, "WeapDEMG42_");
	UClass* Fire = FindObject<UClass>(Inventory, "FireDEMG42_");
	UClass* Usable = FindObject<UClass>(Inventory, "WeapUSUsableMachineGun");
	// The chain stops at the first failure, and what was added before it stays on the classes. The
	// defaults come last, once every step has succeeded.
	if (!Gun || !Fire || !Usable || !AddSampleWeaponScript(Gun, Fire) || !AddSampleMuzzleAtGun(Gun) || !AddMG42Tick(Gun) ||
		!AddSampleWeaponScript(Usable, Fire) || !AddUseGun(Usable))
	{
		GlobalWarn->Logf("The sample's mounted guns lack a class or member they need");
		return false;
	}
	// The row count is taken from the table itself, so rows can be added without touching this
	// line.
	return ApplyScriptDefaults(Inventory, SampleMountedGunDefaults, (INT)(sizeof(SampleMountedGunDefaults) / sizeof(SampleMountedGunDefaults[0])));
}

void PlaceSampleMountedGuns(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	// CreatePackage returns the package already in memory or makes an empty one. In an empty one
	// the class lookups below find nothing, and no gun is placed.
	UObject* Inventory = UObject::CreatePackage(nullptr, "jexInventory");
	UClass* GunClass = FindObject<UClass>(Inventory, "WeapDEMG42_");
	UClass* FireClass = FindObject<UClass>(Inventory, "FireDEMG42_");
	// Comes before the MG42's checks, so room A gets its gun even when German2 or the MG42's
	// script is absent.
	PlaceUsableGun(Package, Level, Info, Inventory);
	auto* Gunner = FindObject<AjexPawn>(Package, SampleMG42GunnerName);
	if (!GunClass || !FireClass || !FindObject<UFunction>(GunClass, "Tick") || !Gunner)
		return;
	auto* Mount = (AMG42Factory*)PlaceMapActor(AMG42Factory::GetClassObject(), Package, Level, Info, "MG42Mount0", SampleMG42MountAt);
	// Yaw 32768 is half a turn, so the mount faces along negative X. The pivot works out at (1060,
	// 215, 80). Both are set before GetMountedGunLocation is asked for the gun's place on this
	// mount.
	Mount->Rotation = FRotator(0, SampleMG42MountYaw, 0);
	Mount->GunPivot = SampleMG42MountAt + FVector(0.f, 0.f, MG42PivotHeight);
	Mount->ActorFlags2 |= AActor::bHidden;
	Mount->SetZone(0, 1);

	const FSampleGun Placed =
		PlaceSampleGun(Package, Level, Info, GunClass, FireClass, {"MG42Gun0", "MG42Fire0", "MG42Rounds0"}, GetMountedGunLocation(Mount), SampleMG42Rounds);
	auto* Gun = (AWeapDEMG42_*)Placed.Gun;
	// The gun's attachment names where its shots start: the muzzle, at the
	// gun's own place along its aim (where its gunner's mind sees from),
	// not its gunner's eye.
	auto* Muzzle = (AjexWeaponAttachment*)PlaceMapActor(AjexWeaponAttachment::GetClassObject(), Package, Level, Info, "MG42Attachment0", Gun->Location);
	Muzzle->ActorFlags2 |= AActor::bUseFireOriginRules;
	// The rule is paired with the bUseFireOriginRules flag set just above.
	Muzzle->FireOriginRule = SampleMG42FireOriginRule;
	CarrySampleGun(Placed, Gunner);
	HideCarried(Muzzle, Gunner);
	Gun->ThirdPersonActor = Muzzle;
	Gun->Rotation = Gun->LastAimRotation = Mount->Rotation;
	// Tick reads this pointer; while it is None the gun never turns. The soldier is linked back
	// through MountedGun, so gun and gunner have to be changed together.
	Gun->Gunner = Gunner;
	Gun->Factory = Mount;
	Gunner->MountedGun = Gun;
	// The mind's look beat finds the soldiers who fire by their tags.
	Gunner->Tag = FName(SampleMG42GunnerName, FNAME_Add);
}

const char* SampleMountedGunner(int Index)
{
	return Index == 0 ? SampleMG42GunnerName : nullptr;
}

bool EmitLetClassForTag(FScriptAssembler& Code, UProperty* ControllerClass, const char* Tag, const TCHAR* ClassPath)
{
	// Both lookups come before the first emitted byte, so a false result leaves Code as it was.
	UProperty* TagMember = FindScriptMember(AActor::GetClassObject(), "Tag");
	UFunction* Load = FindObject<UFunction>(UObject::GetClassObject(), "DynamicLoadObject");
	if (!TagMember || !Load)
		return false;
	// Each call writes a test of its own, not a chain of else branches. A pawn whose tag does not
	// match keeps the ControllerClass he had.
	const INT Other = Code.JumpIfNotForward();
	Code.Native(GameNative::EqualEqualNameName).Instance(TagMember).NameConst(Tag).EndParms();
	Code.Token(Tok::Let).Local(ControllerClass);
	// The class is named by a path and loaded when the script runs, so it need not be in memory
	// while this code is written. The last argument, True, lets the load fail quietly, in which
	// case ControllerClass becomes None.
	Code.FinalCall(Load).StringConst(ClassPath).ObjectConst(UClass::GetClassObject()).Token(Tok::True).EndParms();
	Code.PatchHere(Other);
	return true;
}

void EmitLetSampleGunnerMind(FScriptAssembler& Code, UProperty* ControllerClass)
{
	// Index 0 gives German2 and index 1 gives null, which ends the loop. A failure returns before
	// the mortar crew's lines as well.
	for (int i = 0; const char* Name = SampleMountedGunner(i); i++)
		if (!EmitLetClassForTag(Code, ControllerClass, Name, "jexAI.MindMG42Gunner"))
			return;
	EmitLetSampleMortarCrewController(Code, ControllerClass);
}

// exec function WarGameUseKey() { ServerUseGun(); }
// reliable if (Role < ROLE_Authority) ServerUseGun;
// function ServerUseGun()
// {
//     local WeapUSUsableMachineGun G;
//     if (Pawn == None) return;
//     foreach DynamicActors(class'WeapUSUsableMachineGun', G)
//         if (G.User == Pawn || VSize(G.Location - Pawn.Location) < SampleUseGunReach)
//         { G.UseGun(Pawn); break; }
// }
// exec function WarGameUseKeyRelease() {}
// The press runs on the console whose player pressed it; the gun is taken
// where the level has authority (a client sends the request to the
// server, offline and on the server it runs at once).
bool AddSampleUseKey(UClass* Controller)
{
	UClass* Usable = AWeapUSUsableMachineGun::GetClassObject();
	// UseGun must already be on the class, so AddSampleMountedGunsScript has to run before this.
	UFunction* Use = FindObject<UFunction>(Usable, SampleUseGunName);
	UProperty* Pawn = FindScriptMember(AController::GetClassObject(), "Pawn");
	UProperty* User = FindScriptMember(Usable, "User");
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	if (!Use || !Pawn || !User || !Location)
		return false;
	UFunction* Server = FindObject<UFunction>(Controller, SampleServerUseGunName);
	if (!Server)
	{
		// The condition is added first because it can fail; returning here leaves no half-made
		// server function on the controller.
		const INT ToServer = AddReplicationCondition(Controller, {"Remote"});
		if (ToServer == INDEX_NONE)
			return false;
		UFunction* F = Server = MakeFunction(Controller, SampleServerUseGunName, FF_Net | FF_NetReliable);
		UProperty* G = AddGameLocal(F, ObjectKind(), "G", Usable);
		LinkFunction(F);
		// Ties the function to its replication condition by the condition's offset, which is held
		// in 16 bits.
		F->ReplicationOffset = (_WORD)ToServer;
		FScriptAssembler Code;
		auto OwnPawn = [&] { Code.Instance(Pawn); };
		// A controller without a pawn, as after a death, does nothing.
		const INT NoPawn = IfSet(Code, OwnPawn);
		Code.ForEach([&] { Code.Native(GameNative::DynamicActors).ObjectConst(Usable).Local(G).EndParms(); },
			[&] {
				// The "or" is written as jumps. The gun's user goes straight to Take, so he can
				// leave his gun however far away he stands; anyone else must pass the distance
				// test.
				const INT NotUser = Code.JumpIfNotForward();
				Code.Native(GameNative::EqualEqualObjectObject);
				EmitLocalMember(Code, G, User);
				Code.Instance(Pawn).EndParms();
				const INT Take = Code.JumpForward();
				Code.PatchHere(NotUser);
				const INT Far = Code.JumpIfNotForward();
				// The distance is between the two Locations, height included. A pawn 80 units away
				// on the ground and 70 below the gun is about 106 away, beyond the reach of 100.
				// The two EndParms together close the subtraction and VSize, the later one the
				// comparison.
				Code.Native(GameNative::LessFloatFloat).Native(NATIVE_VSize).Native(GameNative::SubtractVectorVector);
				EmitLocalMember(Code, G, Location);
				EmitMemberOf(Code, OwnPawn, Location);
				Code.EndParms().EndParms();
				Code.FloatConst(SampleUseGunReach).EndParms();
				Code.PatchHere(Take);
				Code.Token(Tok::Context).Local(G);
				const INT Call = Code.BeginMember(0);
				Code.FinalCall(Use).Instance(Pawn).EndParms();
				Code.EndMember(Call);
				// One press makes one UseGun call, on the first gun that matches in the search's
				// order, not the nearest. Without the break, a press near two free guns would take
				// both.
				Code.BreakForEach();
				// Patched inside the loop body, so a gun out of reach only moves the search on to
				// the next one.
				Code.PatchHere(Far);
			});
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, F);
	}
	if (!FindObject<UFunction>(Controller, "WarGameUseKey"))
	{
		// FF_Exec lets a key binding call the function as a console command. Server is set by now,
		// whether it was found or just made.
		UFunction* F = MakeFunction(Controller, "WarGameUseKey", FF_Exec);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(Server).EndParms();
		FinishGameScript(Code, F);
	}
	if (!FindObject<UFunction>(Controller, "WarGameUseKeyRelease"))
	{
		UFunction* F = MakeFunction(Controller, "WarGameUseKeyRelease", FF_Exec);
		LinkFunction(F);
		FScriptAssembler Code;
		// The body stays empty; the function exists so that the release command has something to
		// call.
		FinishGameScript(Code, F);
	}
	return true;
}
