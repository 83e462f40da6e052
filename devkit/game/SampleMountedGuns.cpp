#include "devkit/game/SampleMountedGuns.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/MountedGuns.h"

#include <cstring>

const char SampleMG42GunnerName[] = "German2";

namespace
{
	constexpr INT SampleMG42Rounds = 500;
	// The pivot stands this far above the mount's foot.
	constexpr FLOAT MG42PivotHeight = 24.f;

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
	};

	// event Tick(float DeltaTime)
	// {
	//     if (Gunner != None)
	//         if (Gunner.Controller != None)
	//             FaceRotation(Gunner.Controller.Rotation);
	// }
	// The gun follows its gunner's look every frame (the aim eases an AI
	// gunner's turn by the frame's time); a gun nobody mans stays put.
	bool AddMG42Tick(UClass* Gun)
	{
		if (FindObject<UFunction>(Gun, "Tick"))
			return true;
		UProperty* Gunner = FindScriptMember(Gun, "Gunner");
		UProperty* Controller = FindScriptMember(APawn::GetClassObject(), "Controller");
		UProperty* Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
		UFunction* Face = FindObject<UFunction>(Gun, "FaceRotation");
		if (!Gunner || !Controller || !Rotation || !Face)
			return false;
		UFunction* F = MakeFunction(Gun, "Tick", FF_Event);
		AddGameParm(F, FloatKind(), "DeltaTime");
		LinkFunction(F);
		FScriptAssembler Code;
		auto GunnerController = [&] {
			EmitMemberOf(
				Code, [&] { Code.Instance(Gunner); }, Controller);
		};
		const INT NoGunner = IfSet(Code, [&] { Code.Instance(Gunner); });
		const INT NoController = IfSet(Code, GunnerController);
		Code.FinalCall(Face);
		EmitMemberOf(Code, GunnerController, Rotation);
		Code.EndParms();
		Code.PatchHere(NoController);
		Code.PatchHere(NoGunner);
		FinishGameScript(Code, F);
		FPlainTestArchive Plain;
		Gun->Link(Plain, 1);
		Gun->Bind();
		return !Plain.IsError;
	}

	APawn* FindPlacedPawn(ULevel* Level, const char* Name)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (APawn* P = Cast<APawn>(Level->Actors[i]); P && strcmp(P->GetName(), Name) == 0)
				return P;
		return nullptr;
	}

	// Carried, not drawn and in nobody's way.
	void HideCarried(AActor* A, APawn* Holder)
	{
		A->Owner = Holder;
		A->Instigator = Holder;
		A->ActorFlags2 |= AActor::bHidden;
		A->SetZone(0, 1);
	}
}

bool AddSampleMountedGunsScript(UObject* Inventory)
{
	UClass* Gun = FindObject<UClass>(Inventory, "WeapDEMG42_");
	UClass* Fire = FindObject<UClass>(Inventory, "FireDEMG42_");
	if (!Gun || !Fire || !AddSampleWeaponScript(Gun, Fire) || !AddMG42Tick(Gun))
	{
		GlobalWarn->Logf("The sample's mounted guns lack a class or member they need");
		return false;
	}
	return ApplyScriptDefaults(Inventory, SampleMountedGunDefaults, (INT)(sizeof(SampleMountedGunDefaults) / sizeof(SampleMountedGunDefaults[0])));
}

void PlaceSampleMountedGuns(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UObject* Inventory = UObject::CreatePackage(nullptr, "jexInventory");
	UClass* GunClass = FindObject<UClass>(Inventory, "WeapDEMG42_");
	UClass* FireClass = FindObject<UClass>(Inventory, "FireDEMG42_");
	auto* Gunner = Cast<AjexPawn>(FindPlacedPawn(Level, SampleMG42GunnerName));
	if (!GunClass || !FireClass || !FindObject<UFunction>(GunClass, "Tick") || !Gunner)
		return;
	auto* Mount = (AMG42Factory*)PlaceMapActor(AMG42Factory::GetClassObject(), Package, Level, Info, "MG42Mount0", SampleMG42MountAt);
	Mount->Rotation = FRotator(0, SampleMG42MountYaw, 0);
	Mount->GunPivot = SampleMG42MountAt + FVector(0.f, 0.f, MG42PivotHeight);
	Mount->ActorFlags2 |= AActor::bHidden;
	Mount->SetZone(0, 1);

	auto* Gun = (AWeapDEMG42_*)PlaceMapActor(GunClass, Package, Level, Info, "MG42Gun0", GetMountedGunLocation(Mount));
	auto* Mode = (AWeaponFire*)PlaceMapActor(FireClass, Package, Level, Info, "MG42Fire0", Gun->Location);
	auto* Rounds = (AAmmunition*)PlaceMapActor(AAmmunition::GetClassObject(), Package, Level, Info, "MG42Rounds0", Gun->Location);
	for (AActor* Carried : {(AActor*)Gun, (AActor*)Mode, (AActor*)Rounds})
		HideCarried(Carried, Gunner);
	Gun->Rotation = Gun->LastAimRotation = Mount->Rotation;
	Gun->Gunner = Gunner;
	Gun->Factory = Mount;
	Gun->FireModes[0] = Mode;
	Gun->Ammo[0] = Rounds;
	Mode->Weapon = Gun;
	Rounds->AmmoAmount = SampleMG42Rounds;
	Gunner->Weapon = Gun;
	Gunner->MountedGun = Gun;
	// The mind's look beat finds the soldiers who fire by their tags.
	Gunner->Tag = FName(SampleMG42GunnerName, FNAME_Add);
}

const char* SampleMountedGunner(int Index)
{
	return Index == 0 ? SampleMG42GunnerName : nullptr;
}
