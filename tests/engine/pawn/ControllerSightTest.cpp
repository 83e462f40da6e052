// Sight in the two rooms joined by a doorway: a hostile mind in room A and
// a player's pawn here and there, the level tick's look schedule, the
// events the looks send, the sight test's range and cone rules, and the
// wait for a sight of the enemy. The walls between the rooms stand as
// world-geometry columns, which the sight traces see.
#include "core/base/Random.h"
#include "engine/pawn/PawnLink.h"
#include "platform/VectorUnit.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/NavigationRooms.h"
#include "tests/engine/pawn/PawnMoveRoom.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
	constexpr INT NATIVE_SightWaitToSeeEnemy = 3500;
	constexpr FLOAT SightTestTick = 1.f / 30.f;

	struct ControllerSightRooms : public PawnMoveRoom
	{
		UClass* HunterClass = nullptr;
		APlayerController* Player = nullptr;
		APawn* PlayerPawn = nullptr;
		AAIController* Hunter = nullptr;

		std::vector<FBspRoom> Rooms() const override { return NavigationRooms::TwoRooms(true); }
		void SetUp() override
		{
			PawnMoveRoom::SetUp();
			PlatformVfpuSeed(9001u);
			Info->TimeSeconds = 1.f;
			HunterClass = MakeScriptClass(Map, "SightHunter", AMoveTestController::GetClassObject());
			for (const TCHAR* Event : {"SeePlayer", "SeeMonster"})
			{
				UFunction* F = MakeFunction(HunterClass, Event, FF_Event);
				AddParm<UObjectProperty>(F, "Seen")->ObjectClass = APawn::GetClassObject();
				LinkFunction(F);
				FScriptAssembler Code;
				Code.ReturnNothing();
				Code.Byte(0x53);
				Code.InstallInto(F);
			}
			UFunction* F = MakeFunction(HunterClass, "EnemyNotVisible", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
			FinishScriptClass(HunterClass);
			ASSERT_TRUE(BindEngineNative(NATIVE_SightWaitToSeeEnemy, "intAAIControllerexecWaitToSeeEnemy"));
			PlaceWalls();
		}
		// Columns of radius 32 along the middle of the wall between the
		// rooms, on both sides of the doorway.
		void PlaceWalls()
		{
			INT n = 0;
			for (FLOAT Y = 16.f; Y < 512.f; Y += 32.f)
			{
				if (Y > NavigationRooms::DoorMinY && Y < NavigationRooms::DoorMaxY)
					continue;
				const std::string Name = "Wall" + std::to_string(n++);
				APhysicsProbe* Column = Place(Name.c_str(), FVector(576.f, Y, 128.f), ProbeBlocking, 32.f, 128.f);
				Column->ActorFlags2 |= AActor::bWorldGeometry;
				Column->Physics = PM_None;
			}
		}
		// The hunter's pawn at (X, Y) facing +X, its mind in the chain.
		void PlaceHunter(FLOAT X, FLOAT Y)
		{
			APhysicsTestPawn* Body = PlaceWalker("HunterBody", X, Y);
			Body->SightRange = 10000.f;
			Body->ViewConeCos = 0.5f;
			Body->BaseEyeHeight = 30.f;
			Body->Physics = PM_None;
			MindClass = HunterClass;
			Hunter = Drive(Body);
			Hunter->Rotation = FRotator(0, 0, 0);
			Hunter->AddController();
		}
		void PlacePlayer(FLOAT X, FLOAT Y)
		{
			APhysicsTestPawn* Body = PlaceWalker("PlayerBody", X, Y);
			Body->VisibilityLevel = 128;
			Body->BaseEyeHeight = 30.f;
			Body->Physics = PM_None;
			Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName("Player"), 0);
			Player->OwningLevel = Level;
			Player->Level = Info;
			Player->Role = AActor::ROLE_Authority;
			Player->ActorFlags3 |= AActor::bIsPlayerController;
			Level->Actors.AddItem(Player);
			Player->Pawn = Body;
			Body->Controller = Player;
			Player->AddController();
			PlayerPawn = Body;
		}
		// One level tick of sight: the schedule, then each controller with a
		// pawn shows it to those looking (as their ticks do).
		void TickSight()
		{
			AController::ScheduleSightChecks(Info, SightTestTick);
			Hunter->RevealToControllers();
			Player->RevealToControllers();
			Info->TimeSeconds += SightTestTick;
		}
		// Stands a pawn at (X, Y) on the floor (sight traces pass pawns).
		static void Put(APawn* Body, FLOAT X, FLOAT Y) { Body->Location = FVector(X, Y, Body->Location.Z); }
		// The ticks (from 0) on which the hunter heard "SeePlayer".
		std::vector<INT> SeePlayerTicks(INT Ticks)
		{
			std::vector<INT> Out;
			for (INT t = 0; t < Ticks; t++)
			{
				Heard.clear();
				TickSight();
				for (const std::string& H : Heard)
					if (H == "HunterBodyMind SeePlayer")
						Out.push_back(t);
			}
			return Out;
		}
	};
}

// The acceptance placements: seen in the same room and within 1000 units
// even behind the wall (no trace is made), not seen behind the wall beyond
// 1000, seen through the doorway beyond 1000; a target of visibility 64 is
// seen only within half the sight range; its own attachment in the way
// does not hide it.
TEST_F(ControllerSightRooms, SeesInTheSameRoomAndThroughTheDoorwayButNotThroughTheWall)
{
	PlaceHunter(64.f, 62.f);
	PlacePlayer(440.f, 450.f);
	const struct
	{
		const char* Case;
		FLOAT HunterX, HunterY, PlayerX, PlayerY;
		FLOAT SightRange;
		BYTE Visibility;
		bool bSeen;
	} Cases[] = {
		{"same room", 64.f, 62.f, 440.f, 450.f, 10000.f, 128, true},
		{"behind the wall within 1000", 400.f, 62.f, 1100.f, 62.f, 10000.f, 128, true},
		{"behind the wall beyond 1000", 64.f, 62.f, 1100.f, 62.f, 10000.f, 128, false},
		{"through the doorway", 64.f, 256.f, 1100.f, 256.f, 10000.f, 128, true},
		{"through the doorway within range", 64.f, 256.f, 1100.f, 256.f, 2000.f, 128, true},
		{"half visible beyond half the range", 64.f, 256.f, 1100.f, 256.f, 2000.f, 64, false},
		{"half visible within half the range", 64.f, 256.f, 1100.f, 256.f, 2100.f, 64, true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Case);
		Put(Hunter->Pawn, Case.HunterX, Case.HunterY);
		Put(PlayerPawn, Case.PlayerX, Case.PlayerY);
		Hunter->Pawn->SightRange = Case.SightRange;
		PlayerPawn->VisibilityLevel = Case.Visibility;
		// Each look aims at another random point of the target.
		for (INT i = 0; i < 8; i++)
			EXPECT_EQ(Hunter->CanSee(PlayerPawn, 0) != 0, Case.bSeen);
	}

	// Something in the way that the target owns (its attachment) does not
	// hide it; anything else does.
	Put(Hunter->Pawn, 64.f, 256.f);
	Put(PlayerPawn, 1100.f, 256.f);
	Hunter->Pawn->SightRange = 10000.f;
	PlayerPawn->VisibilityLevel = 128;
	APhysicsProbe* Shield = Place("Shield", FVector(1000.f, 256.f, 128.f), ProbeBlocking, 40.f, 128.f);
	Shield->ActorFlags2 |= AActor::bWorldGeometry;
	Shield->Physics = PM_None;
	EXPECT_FALSE(Hunter->CanSee(PlayerPawn, 0));
	Shield->Owner = PlayerPawn;
	EXPECT_TRUE(Hunter->CanSee(PlayerPawn, 0));
}

// Over two seconds of 30 Hz ticks in one room the hunter looks on the first
// tick and then every 0.3 to 0.4 seconds: each look sends one "SeePlayer".
// Behind the wall beyond 1000 units no look sees; through the doorway the
// random skips of a distant look let some looks see and not others.
TEST_F(ControllerSightRooms, SeePlayerEventsComeOnTheLookSchedule)
{
	PlaceHunter(64.f, 62.f);
	PlacePlayer(440.f, 450.f);
	const std::vector<INT> Ticks = SeePlayerTicks(60);
	ASSERT_GE(Ticks.size(), 5u);
	EXPECT_LE(Ticks.size(), 7u);
	EXPECT_EQ(Ticks[0], 0);
	for (size_t i = 1; i < Ticks.size(); i++)
	{
		const INT Gap = Ticks[i] - Ticks[i - 1];
		// 0.3 to 0.4 seconds, counted down in whole ticks.
		EXPECT_GE(Gap, 9) << i;
		EXPECT_LE(Gap, 13) << i;
	}

	Put(PlayerPawn, 1100.f, 62.f);
	EXPECT_TRUE(SeePlayerTicks(300).empty());

	Put(Hunter->Pawn, 64.f, 256.f);
	Put(PlayerPawn, 1100.f, 256.f);
	const size_t Doorway = SeePlayerTicks(300).size();
	EXPECT_GT(Doorway, 0u);
	EXPECT_LT(Doorway, 25u);
}

// Three overdue controllers: only the two most overdue look this tick, and
// their countdowns restart between 0.3 and 0.4 seconds; one without a pawn
// never looks.
TEST_F(ControllerSightRooms, AtMostTheTwoMostOverdueLookInATick)
{
	PlaceHunter(64.f, 62.f);
	PlacePlayer(440.f, 450.f);
	APhysicsTestPawn* Third = PlaceWalker("ThirdBody", 200.f, 300.f);
	Third->Physics = PM_None;
	AAIController* ThirdMind = Drive(Third);
	ThirdMind->AddController();
	auto* Bodiless = (AAIController*)UObject::ConstructObject(AAIController::GetClassObject(), Map, FName("Bodiless"), 0);
	Bodiless->Level = Info;
	Bodiless->AddController();

	Hunter->SightCountdown = -0.5f;
	Player->SightCountdown = -0.05f;
	ThirdMind->SightCountdown = -0.3f;
	Bodiless->SightCountdown = -5.f;
	AController::ScheduleSightChecks(Info, SightTestTick);
	EXPECT_TRUE(Hunter->ControllerFlags & AController::bSightCheckThisTick);
	EXPECT_TRUE(ThirdMind->ControllerFlags & AController::bSightCheckThisTick);
	EXPECT_FALSE(Player->ControllerFlags & AController::bSightCheckThisTick);
	EXPECT_FALSE(Bodiless->ControllerFlags & AController::bSightCheckThisTick);
	for (AController* C : {(AController*)Hunter, (AController*)ThirdMind})
	{
		EXPECT_GE(C->SightCountdown, 0.3f);
		EXPECT_LT(C->SightCountdown, 0.4f + 1e-6f);
	}
	EXPECT_FLOAT_EQ(Player->SightCountdown, -0.05f - SightTestTick);

	// The next tick (the level's, through its link to the controllers) the
	// flags of the last are cleared and the player looks.
	PawnLink->UpdateSightChecks(Info, SightTestTick);
	EXPECT_FALSE(Hunter->ControllerFlags & AController::bSightCheckThisTick);
	EXPECT_TRUE(Player->ControllerFlags & AController::bSightCheckThisTick);
}

// The enemy is traced to (no sure sight within 1000 units): seeing it
// records when and where, and the wait for a sight ends once the sight is
// fresh and the pawn faces it; behind the wall it sends "EnemyNotVisible".
TEST_F(ControllerSightRooms, EnemySightIsRecordedAndEndsTheWait)
{
	PlaceHunter(64.f, 62.f);
	PlacePlayer(1100.f, 62.f);
	Hunter->Enemy = PlayerPawn;
	EXPECT_FALSE(Hunter->CanSee(PlayerPawn, 0));
	Heard.clear();
	Hunter->CheckEnemyVisible();
	EXPECT_EQ(Heard, std::vector<std::string>{"HunterBodyMind EnemyNotVisible"});

	Put(PlayerPawn, 1100.f, 256.f);
	Put(Hunter->Pawn, 64.f, 256.f);
	FScriptAssembler Code;
	Code.Native(NATIVE_SightWaitToSeeEnemy).EndParms();
	RunScriptStatements(Hunter, Map, Code);
	ASSERT_EQ(LatentAction(Hunter), AController::LATENT_WaitToSeeEnemy);
	EXPECT_EQ(Hunter->Focus, PlayerPawn);
	FLOAT Step = SightTestTick;
	// Not seen yet: the wait goes on.
	NativeTable[AController::LATENT_WaitToSeeEnemy](Hunter, *Hunter->StateFrame, &Step);
	EXPECT_EQ(LatentAction(Hunter), AController::LATENT_WaitToSeeEnemy);

	Info->TimeSeconds = 5.f;
	Heard.clear();
	Hunter->CheckEnemyVisible();
	EXPECT_TRUE(Heard.empty());
	EXPECT_FLOAT_EQ(Hunter->EnemySeenTime, 5.f);
	EXPECT_EQ(Hunter->EnemySeenAt, PlayerPawn->Location);
	EXPECT_EQ(Hunter->EnemySeenFrom, Hunter->Pawn->Location);
	EXPECT_TRUE(Hunter->ControllerFlags & AController::bEnemyInfoValid);
	// Turned away, the wait goes on; facing, it ends.
	Hunter->Pawn->DesiredRotation = FRotator(0, 16384, 0);
	Hunter->Pawn->Rotation = FRotator(0, 0, 0);
	NativeTable[AController::LATENT_WaitToSeeEnemy](Hunter, *Hunter->StateFrame, &Step);
	EXPECT_EQ(LatentAction(Hunter), AController::LATENT_WaitToSeeEnemy);
	Hunter->Pawn->DesiredRotation = FRotator(0, 0, 0);
	NativeTable[AController::LATENT_WaitToSeeEnemy](Hunter, *Hunter->StateFrame, &Step);
	EXPECT_EQ(LatentAction(Hunter), 0);
}
