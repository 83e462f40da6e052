#pragma once
// The weapon-class tests' rig on the running sample mission: script
// classes that agree to every start and shot, a counting static MG42, a
// refusing AI controller, and the fixture arming a soldier with a weapon
// and one fire mode.
#include "core/object/CoreClasses.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/Texture.h"
#include "game/props/SmallActors.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/MountedGuns.h"
#include "tests/game/GameScriptCall.h"
#include "game/weapons/WeaponClasses.h"
#include "tests/game/GamePawnFixture.h"

#include <vector>

namespace WeaponClassRig
{
	// Class over Super whose script agrees to every start and shot
	// (ReadyToFire and AllowFire answer true).
	inline UClass* AgreeingClass(const TCHAR* Name, UClass* Super)
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		if (UClass* Found = FindObject<UClass>(Package, Name))
			return Found;
		UClass* Class = MakeScriptClass(Package, Name, Super);
		for (const TCHAR* Event : {"ReadyToFire", "AllowFire"})
		{
			UFunction* F = MakeFunction(Class, Event, FF_Event);
			if (Event[0] == 'R')
				AddGameParm(F, IntKind(), "Mode");
			UProperty* Answer = AddGameParm(F, BoolKind(), "bAnswer", PF_OutParm);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Token(Tok::LetBool).BoolLocal(Answer).Token(Tok::True);
			FinishGameScript(Code, F);
		}
		FinishScriptClass(Class);
		return Class;
	}

	// A class Name over Super whose script counts its sound plays and keeps
	// the last sound: event int PlaySoundEvt(...) { Plays += 1;
	// LastSound = S; return 7; }.
	inline UClass* CountingSoundsClass(const TCHAR* Name, UClass* Super)
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		if (UClass* Found = FindObject<UClass>(Package, Name))
			return Found;
		UClass* Class = MakeScriptClass(Package, Name, Super);
		UProperty* Plays = AddScriptProperty(Class, UIntProperty::GetClassObject(), "Plays");
		UProperty* Last = AddScriptProperty(Class, UObjectProperty::GetClassObject(), "LastSound");
		UFunction* F = MakeFunction(Class, "PlaySoundEvt", FF_Event);
		UProperty* Sound = AddGameParm(F, ObjectKind(), "S");
		AddGameParm(F, UByteProperty::GetClassObject(), "Slot");
		for (const TCHAR* Parm : {"Volume", "Flags", "Radius", "Pitch", "A", "B"})
			AddGameParm(F, (Parm[0] == 'F' || Parm[0] == 'A' || Parm[0] == 'B') ? IntKind() : FloatKind(), Parm);
		AddGameReturn(F, IntKind());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Plays).Native(GameNative::AddIntInt).Instance(Plays).Token(Tok::IntOne).EndParms();
		Code.Token(Tok::Let).Instance(Last).Local(Sound);
		Code.Return().IntConst(7);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	// The static MG42 counting its sound plays.
	inline UClass* CountingMG42Class() { return CountingSoundsClass("CountingMG42", AgreeingClass("AgreeingMG42", AWeapDEMG42Static::GetClassObject())); }

	// A class Name over Super whose script refuses every shot (its
	// AllowFire leaves the answer false).
	inline UClass* RefusingClass(const TCHAR* Name, UClass* Super)
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		if (UClass* Found = FindObject<UClass>(Package, Name))
			return Found;
		UClass* Class = MakeScriptClass(Package, Name, Super);
		UFunction* F = MakeFunction(Class, "AllowFire", FF_Event);
		AddGameParm(F, BoolKind(), "bAnswer", PF_OutParm);
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	// An AI controller refusing every shot.
	inline UClass* RefusingControllerClass() { return RefusingClass("RefusingAIController", AAIController::GetClassObject()); }

	template<class T> inline T& ScriptValue(UObject* Object, const TCHAR* Name)
	{
		UProperty* P = FindField<UProperty>(Object->GetClass(), Name);
		EXPECT_NE(P, nullptr) << Name;
		static T None{};
		return P ? *(T*)((BYTE*)Object + P->Offset) : None;
	}

	inline INT WeaponClassRigs = 0;

	struct WeaponClasses : public FGamePawnTest
	{
		AjexPawn* Holder = nullptr;
		APlayerController* Player = nullptr;

		// A German soldier whose AI controller agrees to every shot, made the
		// holder of the next Arm; answers the sample's M1 class, whose script
		// takes a shot's rounds from its clip.
		UClass* AgreeingAISoldier(const TCHAR* Name)
		{
			auto* Soldier = Pawn(Name, 2);
			World.Possess(Soldier, AgreeingClass("AgreeingAIController", AAIController::GetClassObject()));
			Made.push_back(Soldier->Controller);
			Holder = Soldier;
			UClass* M1 = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexInventory"), "WeapUSM1_");
			EXPECT_NE(M1, nullptr);
			return M1;
		}

		// A player's soldier holding a weapon of WeaponClass with one mode of
		// ModeClass: a clip of 5 of 5 and 40 rounds, ready.
		template<class W, class M> std::pair<W*, M*> Arm(UClass* WeaponClass, UClass* ModeClass)
		{
			const INT Rig = ++WeaponClassRigs;
			if (!Holder)
			{
				Holder = Pawn(*FString::Printf("ClassHolder%d", Rig), 1);
				Player = Control<APlayerController>(Holder);
			}
			auto Spawn = [&](UClass* Of, const TCHAR* What) {
				AActor* A = World.Level->SpawnActor(Of, FName(*FString::Printf("Classes%s%d", What, Rig), FNAME_Add), Holder->Location, FRotator());
				EXPECT_NE(A, nullptr) << What;
				Made.push_back(A);
				return A;
			};
			auto* Gun = (W*)Spawn(WeaponClass, "Gun");
			auto* Mode = (M*)Spawn(ModeClass, "Mode");
			auto* Rounds = (AAmmunition*)Spawn(AAmmunition::GetClassObject(), "Rounds");
			Gun->Instigator = Holder;
			Gun->SetOwner(Holder);
			Mode->Instigator = Holder;
			Mode->Weapon = Gun;
			Mode->AmmoPerShot = 1;
			Rounds->AmmoAmount = 40;
			Gun->FireModes[0] = Mode;
			Gun->Ammo[0] = Rounds;
			Gun->ClipSize = Gun->ClipAmt = 5;
			Gun->ClientState = AWeapon::WS_Ready;
			Gun->FireRateAtten = 1.f;
			Holder->Weapon = Gun;
			return {Gun, Mode};
		}
	};
}
