// The tank unit's controller on a Sherman of the offline build's loaded
// mission leading a unit of its own: the move without a formation, the
// destination put on a usable point, the supported unit's destination
// taken over only when far and not again once it left the unit without
// one, and the assault point (the ranges by the enemy's armour, the line
// from the tank, the enemy's destination or a point near it, and the
// cases without a destination or a tank controller).
#include "game/squads/Unit.h"
#include "game/vehicles/UnitControllerAITank.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/vehicles/TankAIFixture.h"

#include <string>

namespace
{
	struct FTankUnit : public FTankAITest
	{
		AUnit* Unit = nullptr;
		AUnit* Enemy = nullptr;
		AUnitControllerAITank* Controller = nullptr;
		void SetUp() override
		{
			FTankAITest::SetUp();
			static INT Serial = 0;
			const std::string Suffix = std::to_string(Serial++);
			Unit = Make<AUnit>(("TankUnit" + Suffix).c_str());
			Enemy = Make<AUnit>(("TankEnemyUnit" + Suffix).c_str());
			Controller = Make<AUnitControllerAITank>(("TankUnitCtrl" + Suffix).c_str());
			Controller->Unit = Unit;
			Unit->UnitController = Controller;
			Unit->Leader = Tank;
			Unit->EnemyUnit = Enemy;
		}
		void TearDown() override
		{
			for (AUnit* U : {Unit, Enemy})
			{
				U->UnitController = nullptr;
				U->Destination = nullptr;
				U->EnemyUnit = nullptr;
				U->ParentUnit = nullptr;
				U->MemberCount = 0;
				for (APawn*& M : U->Members)
					M = nullptr;
			}
			Controller->Unit = nullptr;
			Controller->FormationNavPointCache.Empty();
			FTankAITest::TearDown();
		}
	};
}

TEST_F(FTankUnit, AMoveSetsTheDestinationAndAChangeMovesItOntoAUsablePoint)
{
	UActorLite* Dest = Near(FVector(800.f, 0.f, 0.f), false);
	UActorLite* Usable = Near(FVector(900.f, 0.f, 0.f));
	// The move sets the destination, whose change puts it on the usable
	// point.
	Controller->ExecuteMove(Dest);
	EXPECT_EQ(Unit->EnemyUnit, nullptr);
	EXPECT_EQ(Unit->Destination, Usable);
	EXPECT_EQ(Unit->PreviousDestination, nullptr);
	EXPECT_EQ(Unit->AreaList.Num, 0) << "no formation";
	EXPECT_EQ(Unit->Heading, 0) << "no facing";

	Controller->TankUnitFlags |= AUnitControllerAITank::bFollowingLeader;
	Unit->Destination = Dest;
	Controller->NotifyFormationCenterChange();
	EXPECT_EQ(Unit->Destination, Usable);
	EXPECT_FALSE(Controller->TankUnitFlags & AUnitControllerAITank::bFollowingLeader);
	// None within 2000: the unit is left without a destination.
	Usable->Location = Dest->Location + FVector(2000.5f, 0.f, 0.f);
	Unit->Destination = Dest;
	Controller->NotifyFormationCenterChange();
	EXPECT_EQ(Unit->Destination, nullptr);
	// A tank-friendly destination is kept.
	Unit->Destination = Usable;
	Controller->NotifyFormationCenterChange();
	EXPECT_EQ(Unit->Destination, Usable);
}

TEST_F(FTankUnit, TheSupportedUnitsDestinationIsTakenOverOnlyBeyond2000)
{
	AUnit* Parent = Make<AUnit>("TankParentUnit");
	Unit->ParentUnit = Parent;
	Unit->UnitFlags |= AUnit::bFormationMove;
	UActorLite* Ours = Near(FVector(0.f, 0.f, 0.f));
	const struct
	{
		const char* What;
		FLOAT Apart;
		bool bFollowing;
		bool bTaken;
	} Cases[] = {
		{"not following yet: taken", 100.f, false, true},
		{"following, 2000 apart: kept", 2000.f, true, false},
		{"following, 2000.5 apart: taken", 2000.5f, true, true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Parent->Destination = Near(FVector(0.f, C.Apart, 0.f));
		Unit->Destination = Ours;
		Controller->TankUnitFlags = C.bFollowing ? AUnitControllerAITank::bFollowingLeader : 0;
		Controller->FollowParentDestination();
		EXPECT_EQ(Unit->Destination, C.bTaken ? Parent->Destination : Ours);
		EXPECT_TRUE(Controller->TankUnitFlags & AUnitControllerAITank::bFollowingLeader);
	}
	// A destination with no usable point within 2000 leaves the unit
	// without one; the next tick's follow does not take it over again
	// (which would wipe the previous destination and restart the state on
	// every tick), and the parent's next destination is taken.
	UActorLite* Unusable = Near(FVector(-2500.f, 0.f, 0.f), false);
	Parent->Destination = Unusable;
	Unit->Destination = Ours;
	Controller->TankUnitFlags = 0;
	for (INT Tick = 0; Tick < 2; Tick++)
	{
		SCOPED_TRACE(Tick);
		Controller->FollowParentDestination();
		EXPECT_EQ(Unit->Destination, nullptr);
		EXPECT_EQ(Unit->PreviousDestination, Ours);
	}
	UActorLite* Next = Near(FVector(0.f, 2500.f, 0.f));
	Parent->Destination = Next;
	Controller->FollowParentDestination();
	EXPECT_EQ(Unit->Destination, Next);
	EXPECT_EQ(Controller->RejectedLeaderDestination, nullptr);
	// Not following the parent: nothing.
	Unit->UnitFlags &= ~AUnit::bFormationMove;
	Unit->Destination = Ours;
	Controller->TankUnitFlags = 0;
	Controller->FollowParentDestination();
	EXPECT_EQ(Unit->Destination, Ours);
	Parent->Destination = nullptr;
}

TEST_F(FTankUnit, TheAssaultPointByRangeLineAndDestination)
{
	EXPECT_FLOAT_EQ(Controller->ArmourAssaultRange, 2500.f);
	EXPECT_FLOAT_EQ(Controller->InfantryAssaultRange, 1500.f);
	// The enemy's destination 200 from the tank.
	UActorLite* Theirs = Near(FVector(200.f, 0.f, 0.f), false);
	Enemy->Destination = Theirs;
	AjexPawn* Member = Pawn("AssaultMember", Tank->Location + FVector(200.f, 100.f, 0.f), 2);
	Enemy->Members[0] = Member;
	Enemy->MemberCount = 1;
	Controller->InfantryAssaultRange = 100.f;
	Controller->ArmourAssaultRange = 300.f;

	// Infantry: 200 is beyond 100; no usable point near the unfriendly
	// destination: none from the tank's assault search.
	EXPECT_EQ(Controller->GetAssaultDestination(), nullptr);
	EXPECT_EQ(Controller->AssaultTank, Tank);
	UActorLite* Neighbour = Near(FVector(250.f, 50.f, 0.f));
	EXPECT_EQ(Controller->GetAssaultDestination(), Neighbour) << "a usable point near it";
	// One member with an anti-armour weapon: the armour range, 200 < 300
	// and the line clear: none.
	auto* Weapon = Make<AjexWeapon>("AssaultBazooka");
	Weapon->JexWeaponFlags |= AjexWeapon::bArmourThreat;
	Member->Weapon = Weapon;
	EXPECT_EQ(Controller->GetAssaultDestination(), nullptr);
	Member->Weapon = nullptr;
	// An armoured member does the same.
	Member->ActorFlags1 |= AActor::bArmourTarget;
	EXPECT_EQ(Controller->GetAssaultDestination(), nullptr);
	// A member count past the member array reads no further than it.
	Enemy->MemberCount = 100;
	EXPECT_EQ(Controller->GetAssaultDestination(), nullptr);
	Enemy->MemberCount = 1;

	// In range but behind room A's wall: the destination itself when
	// tanks may use it.
	UActorLite* Walled = Point(FVector(800.f, 100.f, Tank->Location.Z), true);
	Enemy->Destination = Walled;
	Controller->ArmourAssaultRange = 5000.f;
	EXPECT_EQ(Controller->GetAssaultDestination(), Walled);
	Member->ActorFlags1 &= ~AActor::bArmourTarget;
	Enemy->Members[0] = nullptr;

	// No destination: none. A lead pawn whose controller is no tank's: the
	// destination.
	Enemy->Destination = nullptr;
	EXPECT_EQ(Controller->GetAssaultDestination(), nullptr);
	Enemy->Destination = Theirs;
	AjexPawn* Soldier = Pawn("AssaultLead", Tank->Location + FVector(-100.f, 0.f, 0.f), 1);
	Control<AjexAIController>(Soldier);
	Unit->Leader = Soldier;
	EXPECT_EQ(Controller->GetAssaultDestination(), Theirs);
	Unit->Leader = nullptr;
	EXPECT_EQ(Controller->GetAssaultDestination(), Theirs) << "no lead pawn: the destination";
	Unit->EnemyUnit = nullptr;
	EXPECT_EQ(Controller->GetAssaultDestination(), nullptr);
}
