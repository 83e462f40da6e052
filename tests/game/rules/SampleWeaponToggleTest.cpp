// Select's toggle with the sample's script on the loaded mission: the
// story rules' ArmSamplePlayer gives a player pawn its M1 and the carbine
// in its inventory chain (the M1 held, both of its weapons sharing the
// M1's third-person model), and the pawn's "ToggleWeapon" takes up the
// other game weapon each time, which the controller's toggle native then
// reads as the pawn's pending weapon.
#include "core/object/Class.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/GameInfos.h"
#include "game/rules/PlayerPawn.h"
#include "game/rules/WargamePlayerController.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

namespace
{
	struct SampleWeaponToggleTest : public FGamePawnTest
	{
		// The story rules' function Name(Pawn) run on Holder.
		void CallRules(const TCHAR* Name, APawn* Holder)
		{
			UFunction* F = FindObject<UFunction>(AWargameGameInfo::GetClassObject(), Name);
			ASSERT_NE(F, nullptr) << Name;
			AActor* Rules = Cast<AActor>(World.Info->Game);
			ASSERT_NE(Rules, nullptr);
			FScriptAssembler Code;
			Code.FinalCall(F).ObjectConst(Holder).EndParms();
			RunScriptCall<INT>(Rules, Code);
		}
		static const char* HeldName(APawn* P) { return P->Weapon ? P->Weapon->GetClass()->GetName() : "none"; }
	};
}

TEST_F(SampleWeaponToggleTest, ThePlayersSoldierCarriesTwoWeaponsAndSelectTakesUpTheOther)
{
	auto* Body = Soldier<AjexPlayerPawn>("ToggleSoldier", 1);
	ASSERT_NE(Body, nullptr);
	CallRules("ArmSamplePlayer", Body);
	ASSERT_NE(Body->Weapon, nullptr);
	EXPECT_STREQ(HeldName(Body), "WeapUSM1_");
	EXPECT_EQ(Body->CountGameWeapons(), 2);
	ASSERT_EQ(Body->Inventory, Body->Weapon) << "the M1 heads the chain";
	auto* Carbine = Cast<AjexWeapon>(Body->Inventory->Inventory);
	ASSERT_NE(Carbine, nullptr);
	EXPECT_STREQ(Carbine->GetClass()->GetName(), "WeapUSM1Carbine");
	EXPECT_EQ(Carbine->Instigator, Body);
	EXPECT_EQ(Carbine->ThirdPersonActor, ((AWeapon*)Body->Weapon)->ThirdPersonActor) << "one third-person model";
	ASSERT_NE(Carbine->FireModes[0], nullptr);
	EXPECT_NE(Carbine->GetAmmo(0), nullptr);

	auto* PC = Control<AWargamePlayerController>(Body);
	ASSERT_NE(PC, nullptr);
	PC->JexPawn = Body;
	PC->CurrentFOV = PC->DefaultFOV;
	UFunction* Toggle = FindObject<UFunction>(AWargamePlayerController::GetClassObject(), "ToggleWeapon");
	ASSERT_NE(Toggle, nullptr);
	const char* const Held[] = {"WeapUSM1Carbine", "WeapUSM1_", "WeapUSM1Carbine"};
	for (const char* Expected : Held)
	{
		FScriptAssembler Code;
		Code.FinalCall(Toggle).EndParms();
		RunScriptCall<INT>(PC, Code);
		EXPECT_STREQ(HeldName(Body), Expected);
		EXPECT_EQ(Body->PendingWeapon, Body->Weapon) << "the pending weapon the native reads";
	}
	EXPECT_EQ(Body->CountGameWeapons(), 2);
	Body->Weapon = nullptr;
	Body->PendingWeapon = nullptr;
	Body->Inventory = nullptr;
}
