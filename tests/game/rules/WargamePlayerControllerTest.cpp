// The wargame player controller on the loaded mission: its class tick
// rates, asked through its script native as the sample's script asks it,
// and its zoom query.
#include "game/rules/WargamePlayerController.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/TurretWeapon.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

namespace
{
	// Fixture for tests that change tick rates on the loaded level's own actors. SetUp records
	// each actor's InterlacedTick and TearDown writes it back, so a rate set by one test does not
	// carry over to the next.
	struct WargameControllerTest : public FGamePawnTest
	{
		AWargamePlayerController* PC = nullptr;
		UFunction* Native = nullptr;
		std::vector<std::pair<AActor*, BYTE>> Before;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			// Named apart: a destroyed actor keeps its name a while.
			static INT Made = 0;
			AjexPawn* Body = Pawn(*FString::Printf("WargamePlayer%d", Made++), 1);
			ASSERT_NE(Body, nullptr);
			PC = Control<AWargamePlayerController>(Body);
			ASSERT_NE(PC, nullptr);
			Native = FindObject<UFunction>(AWargamePlayerController::GetClassObject(), "AssignTickRate");
			ASSERT_NE(Native, nullptr);
			// Taken after the pawn and controller are made and before a test can call Assign, so
			// Before holds rates no test has changed. Empty slots in the actor list are skipped.
			for (AActor* A : World.Level->Actors)
				if (A)
					Before.push_back({A, A->InterlacedTick});
		}
		void TearDown() override
		{
			// Runs before the base TearDown because it writes through the stored actor pointers,
			// which must still be valid.
			for (const auto& [A, Tick] : Before)
				A->InterlacedTick = Tick;
			// Deals the tick phases out again from the restored rates; otherwise they would still
			// follow the rates the test assigned.
			World.Level->ReconfigureInterlacedTicks();
			FGamePawnTest::TearDown();
		}
		// AssignTickRate(ClassName, Rate[, Tag]) as script calls it.
		void Assign(const TCHAR* ClassName, BYTE Rate, const TCHAR* Tag = nullptr)
		{
			FScriptAssembler Code;
			Code.FinalCall(Native).NameConst(ClassName).ByteConst(Rate);
			// The tag is optional in script, and a call that omits it still needs a Nothing token
			// in its place before the parameters end.
			if (Tag)
				Code.NameConst(Tag);
			else
				Code.Token(Tok::Nothing);
			Code.EndParms();
			RunScriptCall<INT>(PC, Code);
		}
		// The rate is the low four bits of InterlacedTick. The mask drops the upper bits, so 17
		// (0x11) reads as 1.
		static BYTE Divider(AActor* A) { return (BYTE)(A->InterlacedTick & 0x0f); }
	};
}

TEST_F(WargameControllerTest, ARateGoesToEveryDynamicActorOfTheClassOrDerivedFromItByTagOrAll)
{
	AActor* German0 = World.Find("German0");
	AActor* German1 = World.Find("German1");
	AActor* Rifleman0 = World.Find("Rifleman0");
	ASSERT_TRUE(German0 && German1 && Rifleman0);
	// With equal tags the call by tag below would reach both soldiers, and German1 could not keep
	// its 4.
	ASSERT_NE(German0->Tag, German1->Tag);
	// None: every soldier of the game pawn's class and those derived from
	// it; nothing else.
	Assign("jexPawn", 4);
	for (AActor* A : {German0, German1, Rifleman0})
		EXPECT_EQ(Divider(A), 4) << A->GetName();
	EXPECT_NE(Divider(PC), 4);
	// Tick phases dealt out again at once.
	EXPECT_TRUE(German0->InterlacedTickFlags & AActor::bInterlacedPhaseSet);
	// A class lower down, and a tag: only those.
	Assign("InfantryGermany", 3, German0->Tag.GetText());
	EXPECT_EQ(Divider(German0), 3);
	// These two still hold the 4 from the first call, so the order of the calls matters.
	EXPECT_EQ(Divider(German1), 4);
	EXPECT_EQ(Divider(Rifleman0), 4);
	// A rate above 15 keeps its low four bits: 17 is every frame.
	Assign("jexPawn", 17);
	for (AActor* A : {German0, German1, Rifleman0})
		EXPECT_EQ(Divider(A), 1) << A->GetName();
}

TEST_F(WargameControllerTest, TheZoomIsTheTurretsTheWeaponsOrTheViewsByWhoHoldsWhat)
{
	AjexPawn* Body = (AjexPawn*)PC->Pawn;
	UObject* Outer = World.Level->GetOuter();
	// Constructed rather than spawned: the zoom query needs just their class and flags.
	auto* Rifle = (AjexWeapon*)UObject::ConstructObject(AjexWeapon::GetClassObject(), Outer, FName("ZoomTestRifle", FNAME_Add), 0);
	auto* Gun = (ATurretWeapon*)UObject::ConstructObject(ATurretWeapon::GetClassObject(), Outer, FName("ZoomTestTurret", FNAME_Add), 0);
	const FLOAT Wide = PC->DefaultFOV, Narrow = PC->DefaultFOV - 20.f;
	// Where the weapon should decide, the view's FOV points to the opposite answer, and the
	// reverse for the view, so reading the wrong source fails the row. The local zoomed weapon,
	// for example, is paired with the wide view and must still answer true.
	const struct
	{
		const char* What;
		bool GamePawn, Manning, Turret, Weapon, Zoomed, Client;
		FLOAT Fov;
		bool Answer;
	} Cases[] = {
		{"no game pawn: the view", false, false, false, false, false, false, Narrow, true},
		{"no game pawn, wide", false, false, false, false, false, false, Wide, false},
		{"manning without a turret", true, true, false, true, true, false, Narrow, false},
		{"manning a turret weapon", true, true, true, true, true, false, Narrow, false},
		{"no weapon", true, false, false, false, false, false, Narrow, false},
		{"local: the weapon's zoom", true, false, false, true, true, false, Wide, true},
		{"local: the weapon unzoomed", true, false, false, true, false, false, Narrow, false},
		{"not local: the view", true, false, false, true, false, true, Narrow, true},
		{"not local, wide", true, false, false, true, true, true, Wide, false},
	};
	for (const auto& Case : Cases)
	{
		// Every input is set anew for each row, so none depends on the row before. PC->Pawn stays
		// Body throughout; clearing JexPawn alone makes the "no game pawn" rows.
		PC->JexPawn = Case.GamePawn ? Body : nullptr;
		Body->PawnFlags = Case.Manning ? (Body->PawnFlags | AjexPawn::bManningTurret) : (Body->PawnFlags & ~AjexPawn::bManningTurret);
		Body->Turret = Case.Turret ? Gun : nullptr;
		Body->Weapon = Case.Weapon ? Rifle : nullptr;
		Rifle->JexWeaponFlags = Case.Zoomed ? (Rifle->JexWeaponFlags | AjexWeapon::bZoomed) : (Rifle->JexWeaponFlags & ~AjexWeapon::bZoomed);
		World.Info->NetMode = Case.Client ? ALevelInfo::NM_Client : ALevelInfo::NM_Standalone;
		PC->CurrentFOV = Case.Fov;
		EXPECT_EQ(PC->IsZoomed() != 0, Case.Answer) << Case.What;
	}
	// The level info outlives this test, so its net mode is put back. JexPawn needs no reset,
	// since the last row leaves it at Body.
	World.Info->NetMode = ALevelInfo::NM_Standalone;
	Body->Weapon = nullptr;
	Body->Turret = nullptr;
	Body->PawnFlags &= ~AjexPawn::bManningTurret;
}
