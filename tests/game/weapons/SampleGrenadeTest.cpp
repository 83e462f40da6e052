// The sample's hand grenade in the running sample mission: its fuse runs
// from the moment it comes into the level, and its blast hurts every pawn
// it sees within its radius, its thrower too, less with the distance, then
// it is gone; the player's pawn's grenades, the mode that throws them and
// the grenade slot the HUD's grenade panel shows.
#include "core/base/CoreGlobals.h"
#include "core/containers/Name.h"
#include "devkit/game/SampleGrenadeScript.h"
#include "devkit/game/SampleHandGrenadeScript.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/GameInfos.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/HandGrenadeItem.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	struct SampleGrenadeBlast : public FGamePawnTest
	{
	};
}

TEST_F(SampleGrenadeBlast, TheFuseStartsAtSpawnAndTheBlastFallsOffToTheEdgeThrowerIncluded)
{
	auto* Class = (UClass*)UObject::DynamicLoadObject(*(FString("jexInventory.") + SampleGrenadeClassName), UClass::GetClassObject(), 1);
	ASSERT_NE(Class, nullptr);
	struct FBlastCase
	{
		const TCHAR* Name;
		FVector At;
		INT Damage;
	};
	// The grenade lies at (720, 250, 46) in the second room.
	const FBlastCase Cases[] = {
		{"BlastNear", FVector(700.f, 250.f, 46.f), 95},
		{"BlastThrower", FVector(800.f, 250.f, 46.f), 80},
		{"BlastEdge", FVector(1100.f, 250.f, 46.f), 5},
	};
	AjexPawn* Pawns[3] = {};
	INT HealthBefore[3] = {};
	for (INT i = 0; i < 3; i++)
	{
		Pawns[i] = Pawn(Cases[i].Name, Cases[i].At, 0);
		ASSERT_NE(Pawns[i], nullptr) << Cases[i].Name;
		Control<AAIController>(Pawns[i]);
		HealthBefore[i] = Pawns[i]->Health;
	}
	auto* G = (AjexGrenade*)World.Level->SpawnActor(Class, FName("BlastGrenade", FNAME_Add), FVector(720.f, 250.f, 46.f), FRotator(), nullptr, 1);
	ASSERT_NE(G, nullptr);
	Made.push_back(G);
	EXPECT_FLOAT_EQ(G->FuseTime, SampleGrenadeFuse);
	EXPECT_FLOAT_EQ(G->LobHeight, 300.f);
	EXPECT_FLOAT_EQ(G->LobDistance, 1500.f);
	EXPECT_FLOAT_EQ(G->TimerInterval, SampleGrenadeFuse) << "the fuse runs from the spawn";
	EXPECT_FALSE(G->ActorFlags2 & AActor::bLoopTimer);
	G->Thrower = Pawns[1];

	G->SendEvent(NAME_Timer, nullptr);
	for (INT i = 0; i < 3; i++)
		EXPECT_EQ(HealthBefore[i] - Pawns[i]->Health, Cases[i].Damage) << Cases[i].Name;
	EXPECT_TRUE(G->IsPendingDelete()) << "the blast ends the grenade";
}

// A grenade a client's level makes for one the server sent (spawned as
// the actor channel spawns it, the roles swapped) lights no fuse: only
// the server's blast hurts.
TEST_F(SampleGrenadeBlast, AClientsCopyLightsNoFuse)
{
	auto* Class = (UClass*)UObject::DynamicLoadObject(*(FString("jexInventory.") + SampleGrenadeClassName), UClass::GetClassObject(), 1);
	ASSERT_NE(Class, nullptr);
	auto* Copy = (AjexGrenade*)World.Level->SpawnActor(Class, FName("RemoteGrenade", FNAME_Add), FVector(720.f, 250.f, 46.f), FRotator(), nullptr, 1, 1);
	ASSERT_NE(Copy, nullptr);
	Made.push_back(Copy);
	ASSERT_NE(Copy->Role, AActor::ROLE_Authority);
	EXPECT_FLOAT_EQ(Copy->TimerInterval, 0.f);
}

// The story rules give the player's pawn, after its rifle, two hand
// grenades and the rifle's throwing mode; the mode lets a throw start only
// while a use is left (a count of 0 would otherwise fall to -1, which
// stands for an unlimited item).
TEST_F(SampleGrenadeBlast, ThePlayersPawnGetsTwoGrenadesAndTheThrowStopsAtNone)
{
	AjexPawn* Holder = Pawn("GrenadeHolder", 1);
	Control<APlayerController>(Holder);
	auto* Story = Make<AWargameGameInfo>("GrenadeRules");
	ASSERT_NE(Story, nullptr);
	UFunction* Give = Story->FindFunction(FName("GiveSampleHandGrenades", FNAME_Add));
	ASSERT_NE(Give, nullptr);
	struct
	{
		APawn* PlayerPawn;
	} Parms = {Holder};
	Story->CallEvent(Give, &Parms);
	auto* Gun = Cast<AWeapon>(Holder->Weapon);
	ASSERT_NE(Gun, nullptr) << "armed first";
	Made.push_back(Gun);
	for (INT i = 0; i < 3; i++)
		if (Gun->FireModes[i])
			Made.push_back(Gun->FireModes[i]);
	if (Gun->Ammo[0])
		Made.push_back(Gun->Ammo[0]);
	if (Gun->ThirdPersonActor)
		Made.push_back(Gun->ThirdPersonActor);
	auto* Item = Cast<AUsableHandGrenade>(Holder->SecondaryItem);
	ASSERT_NE(Item, nullptr);
	Made.push_back(Item);
	EXPECT_EQ(Item->ItemCount, SampleHandGrenadeUses);
	EXPECT_EQ(Item->HeldModel, Item);
	auto* Throw = Cast<AFireSecondaryItem>(Gun->FireModes[2]);
	ASSERT_NE(Throw, nullptr);
	EXPECT_EQ(Throw->Weapon, Gun);
	EXPECT_EQ(Throw->Instigator, Holder);

	// The grenade slot: a grenade of the inventory with its icon, counting
	// the uses left from the start and following them on its timer.
	auto* Slot = Cast<AjexWeapon>(Holder->GrenadeWeapon);
	ASSERT_NE(Slot, nullptr);
	Made.push_back(Slot);
	EXPECT_STREQ(Slot->GetClass()->GetName(), SampleGrenadeWeaponClassName);
	EXPECT_TRUE(Slot->JexWeaponFlags & AjexWeapon::bIsGrenade);
	EXPECT_EQ(Slot->Instigator, Holder);
	EXPECT_EQ(Slot->AmmoCount, SampleHandGrenadeUses);
	EXPECT_GT(Slot->IconUL, 0);
	EXPECT_GT(Slot->IconVL, 0);
	EXPECT_TRUE(Slot->ActorFlags2 & AActor::bLoopTimer);
	Item->ItemCount = 1;
	Slot->SendEvent(NAME_Timer, nullptr);
	EXPECT_EQ(Slot->AmmoCount, 1) << "a throw's use counted";

	UFunction* Allow = Throw->FindFunction(FName("AllowFire", FNAME_Add));
	ASSERT_NE(Allow, nullptr);
	for (INT Count : {2, 1, 0, -1})
	{
		Item->ItemCount = Count;
		struct
		{
			UBOOL bAnswer;
		} Answer = {Count == 0 ? 1u : 0u};
		Throw->CallEvent(Allow, &Answer);
		EXPECT_EQ(Answer.bAnswer != 0, Count > 0) << Count;
	}
}
