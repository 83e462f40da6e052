// The triggered script's vehicle actions with a Sherman in the offline
// build's loaded mission (the tank fixture's own navigation points), and
// the same natives in the online build, where they do nothing.
#include "game/scripts/TriggeredScript.h"
#include "core/base/BuildConfig.h"
#include "engine/actor/InfoActors.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/vehicles/TankAIFixture.h"

#include <cmath>

namespace
{
	class ScriptedVehiclesTest : public FTankAITest
	{
	protected:
		ATriggeredScript* Script = nullptr;
		TArray<FName> Tags;
		void SetUp() override
		{
			FTankAITest::SetUp();
			Script = NewScript();
			if (!Script->StateFrame)
				Script->GotoState(FName("Auto", FNAME_Add));
		}
		void TearDown() override
		{
			World.Info->VehiclePaths.Empty();
			BuildConfig = BUILD_Offline;
			FTankAITest::TearDown();
		}
		template<class T, class FOperands> T Call(const TCHAR* Name, FOperands&& Operands)
		{
			UFunction* Native = FindObject<UFunction>(ATriggeredScript::GetClassObject(), Name);
			EXPECT_NE(Native, nullptr) << Name;
			FScriptAssembler Code;
			Code.FinalCall(Native);
			Operands(Code);
			Code.EndParms();
			return RunScriptCall<T>(Script, Code);
		}
		// A script of its own name for each test.
		ATriggeredScript* NewScript()
		{
			auto* S = (ATriggeredScript*)World.Level->SpawnActor(ATriggeredScript::GetClassObject(), FName(), FVector(300.f, 300.f, 46.f), FRotator());
			EXPECT_NE(S, nullptr);
			Made.push_back(S);
			return S;
		}
		INT Latent() const { return Script->StateFrame ? Script->StateFrame->LatentAction : -1; }
		void Poll(INT Number)
		{
			FFrame Frame(Script);
			BYTE Result[16] = {};
			NativeTable[Number](Script, Frame, Result);
		}
		UActorLite* Tagged(const FVector& Offset, const TCHAR* Tag)
		{
			UActorLite* P = Near(Offset);
			P->Tag = FName(Tag, FNAME_Add);
			return P;
		}
		void SetTags(std::initializer_list<const TCHAR*> Names)
		{
			Tags.Empty();
			for (const TCHAR* N : Names)
				Tags.AddItem(FName(N, FNAME_Add));
		}
	};
}

TEST_F(ScriptedVehiclesTest, APathStartsFinishesAtOnceOrIsIgnoredWhileItRuns)
{
	Tagged(FVector(0.f, 0.f, 0.f), "HereT");
	UActorLite* Far = Tagged(FVector(2000.f, 0.f, 0.f), "FarT");
	// Already on the last node: finished at once, the tank stopped.
	Tank->Throttle = Tank->Steering = 0.5f;
	SetTags({"FarT", "HereT"});
	Script->FollowVehiclePath(Tank, &Tags);
	ASSERT_EQ(World.Info->VehiclePaths.Num, 1);
	EXPECT_EQ(World.Info->VehiclePaths[0].bDone, 1);
	EXPECT_EQ(Tank->Throttle, 0.f);
	EXPECT_EQ(Tank->Steering, 0.f);
	EXPECT_TRUE(Script->VehicleIsAtDestination(Tank));

	// The finished record is reused for a running path, which a second
	// call leaves alone.
	TArray<FName> Other;
	Other.AddItem(FName("HereT", FNAME_Add));
	SetTags({"HereT", "FarT"});
	Script->FollowVehiclePath(Tank, &Tags);
	Script->FollowVehiclePath(Tank, &Other);
	ASSERT_EQ(World.Info->VehiclePaths.Num, 1);
	const FVehiclePath& Path = World.Info->VehiclePaths[0];
	EXPECT_EQ(Path.bDone, 0);
	EXPECT_EQ(Path.Tags, &Tags) << "the script's own array, not a copy";
	EXPECT_EQ(Path.LastNode, Far);
	EXPECT_FALSE(Script->VehicleIsAtDestination(Tank));

	// The script's destruction ends its records and stops the tank.
	Tank->Throttle = 1.f;
	World.Destroy(Script);
	EXPECT_EQ(World.Info->VehiclePaths.Num, 0);
	EXPECT_EQ(Tank->Throttle, 0.f);
	Script = NewScript();
}

TEST_F(ScriptedVehiclesTest, AMissingMiddleTagStopsTheTankAtTheFirstNode)
{
	Tagged(FVector(0.f, 0.f, 0.f), "FirstT");
	Tagged(FVector(1500.f, 0.f, 0.f), "LastT");
	SetTags({"FirstT", "NoSuchNodeT", "LastT"});
	Script->FollowVehiclePath(Tank, &Tags);
	ASSERT_EQ(World.Info->VehiclePaths.Num, 1);
	EXPECT_EQ(World.Info->VehiclePaths[0].bDone, 0);
	Tank->Throttle = 1.f;
	Script->DriveVehiclePaths();
	const FVehiclePath& Path = World.Info->VehiclePaths[0];
	EXPECT_EQ(Path.TagIndex, 1);
	EXPECT_EQ(Path.CurrentNode, nullptr);
	EXPECT_EQ(Path.bDone, 1);
	EXPECT_EQ(Tank->Throttle, 0.f);
	// Bad calls change nothing.
	TArray<FName> Empty;
	Script->FollowVehiclePath(Tank, &Empty);
	Script->FollowVehiclePath(nullptr, &Tags);
	Script->FollowVehiclePath(Tank, nullptr);
	EXPECT_EQ(World.Info->VehiclePaths.Num, 1);
}

TEST_F(ScriptedVehiclesTest, TheTankWaitsTurnTowardTheFocusAndEndNearTheDestination)
{
	// The focal point straight behind: the cross product is zero, so the
	// tank steers -1 and keeps waiting.
	Driver->FocalPoint = Tank->Location - FVector(500.f, 0.f, 0.f);
	Call<INT>("ACTION_WaitForTankRotateToward", [&](FScriptAssembler& C) { C.ObjectConst(Tank); });
	ASSERT_EQ(Latent(), LATENT_ScriptWaitForTankRotateToward);
	Poll(LATENT_ScriptWaitForTankRotateToward);
	EXPECT_EQ(Tank->Steering, -1.f);
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForTankRotateToward);
	Driver->FocalPoint = Tank->Location + FVector(500.f, 0.f, 300.f);
	Poll(LATENT_ScriptWaitForTankRotateToward);
	EXPECT_EQ(Tank->Steering, 0.f);
	EXPECT_EQ(Latent(), 0) << "facing it, whatever its height";

	AActor* Goal = Make<ATriggeredScript>("TankGoalT");
	struct FCase
	{
		FLOAT Distance;
		DWORD Flags;
		bool bWaits;
	} const Cases[] = {{650.f, 0, true}, {590.f, 0, false}, {600.f, 0, false}, {600.1f, 0, true}, {590.f, ATankController::bMoving, true}};
	// Whole units, so that the distances are the ones written.
	const FVector TankAt = Tank->Location;
	Tank->Location = FVector(TankX, TankY, TankZ);
	for (const FCase& Case : Cases)
	{
		Goal->Location = Tank->Location + FVector(0.f, Case.Distance, 400.f);
		Driver->TankFlags = Case.Flags;
		Call<INT>("ACTION_WaitForTankMoveTo", [&](FScriptAssembler& C) { C.ObjectConst(Tank).ObjectConst(Goal); });
		ASSERT_EQ(Latent(), LATENT_ScriptWaitForTankMoveTo);
		Poll(LATENT_ScriptWaitForTankMoveTo);
		EXPECT_EQ(Latent() != 0, Case.bWaits) << Case.Distance << " units, flags " << Case.Flags;
		Script->StateFrame->LatentAction = 0;
	}
	Driver->TankFlags = 0;
	Tank->Location = TankAt;

	// Online the same natives start nothing and no vehicle has arrived.
	BuildConfig = BUILD_Online;
	Call<INT>("ACTION_WaitForTankRotateToward", [&](FScriptAssembler& C) { C.ObjectConst(Tank); });
	Call<INT>("ACTION_WaitForTankMoveTo", [&](FScriptAssembler& C) { C.ObjectConst(Tank).ObjectConst(Goal); });
	EXPECT_EQ(Latent(), 0);
	EXPECT_FALSE(Call<UBOOL>("VehicleIsAtDestination", [&](FScriptAssembler& C) { C.ObjectConst(Tank); }));
	SetTags({"X"});
	World.Info->VehiclePaths.AddItem(FVehiclePath{Tank, 0, &Tags, Points.empty() ? nullptr : Points[0], nullptr, 0, Script});
	Tank->Throttle = 0.7f;
	Script->DriveVehiclePaths();
	EXPECT_EQ(World.Info->VehiclePaths.Num, 1) << "no vehicle pass online";
	EXPECT_EQ(Tank->Throttle, 0.7f);
}

TEST_F(ScriptedVehiclesTest, TheRotateWaitEndsFromNinePointNineNinePercentAndTheMoveWaitWhenItsTargetIsDestroyed)
{
	// Facing +X: the goal point at the given cosine, 1000 units off.
	Tank->Rotation = FRotator(0, 0, 0);
	const FVector TankAt = Tank->Location;
	Tank->Location = FVector(TankX, TankY, TankZ);
	const struct
	{
		FLOAT Cosine;
		bool bWaits;
		FLOAT Steering;
	} Cases[] = {{0.999f, false, 0.f}, {0.9989f, true, -1.f}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Cosine);
		// The goal the tank controller's turn order sets.
		Driver->TankFlags = 0;
		const FLOAT Side = std::sqrt(1.f - Case.Cosine * Case.Cosine);
		ASSERT_TRUE(Driver->RotateTowardLocation(Tank->Location + FVector(1000.f * Case.Cosine, 1000.f * Side, 0.f)));
		const FVector Toward = (Driver->FocalPoint - Tank->Location).NormalOrZero();
		ASSERT_EQ(Toward.X >= 0.999f, !Case.bWaits) << Toward.X;
		Tank->Steering = 0.5f;
		Call<INT>("ACTION_WaitForTankRotateToward", [&](FScriptAssembler& C) { C.ObjectConst(Tank); });
		Poll(LATENT_ScriptWaitForTankRotateToward);
		EXPECT_EQ(Latent() != 0, Case.bWaits);
		EXPECT_EQ(Tank->Steering, Case.Steering);
		Script->StateFrame->LatentAction = 0;
	}
	Driver->TankFlags = 0;
	Tank->Location = TankAt;

	// The move wait's target destroyed (its references not cleared yet):
	// the next poll ends the wait.
	AActor* Goal = Make<ATriggeredScript>("TankGoneGoalT");
	Goal->Location = Tank->Location + FVector(2000.f, 0.f, 0.f);
	Call<INT>("ACTION_WaitForTankMoveTo", [&](FScriptAssembler& C) { C.ObjectConst(Tank).ObjectConst(Goal); });
	Poll(LATENT_ScriptWaitForTankMoveTo);
	ASSERT_EQ(Latent(), LATENT_ScriptWaitForTankMoveTo);
	World.Destroy(Goal);
	ASSERT_EQ(Script->WaitDestination, Goal);
	Poll(LATENT_ScriptWaitForTankMoveTo);
	EXPECT_EQ(Latent(), 0);

	// The tank destroyed during a rotate wait: the next poll ends it and
	// steers no more.
	Driver->FocalPoint = Tank->Location - FVector(500.f, 0.f, 0.f);
	Call<INT>("ACTION_WaitForTankRotateToward", [&](FScriptAssembler& C) { C.ObjectConst(Tank); });
	Poll(LATENT_ScriptWaitForTankRotateToward);
	ASSERT_EQ(Latent(), LATENT_ScriptWaitForTankRotateToward);
	World.Destroy(Tank);
	Tank->Steering = 0.f;
	Poll(LATENT_ScriptWaitForTankRotateToward);
	EXPECT_EQ(Latent(), 0);
	EXPECT_EQ(Tank->Steering, 0.f);
}

TEST_F(ScriptedVehiclesTest, TheLevelFreeingAVehicleOnAPathDropsItsRecord)
{
	// A vehicle destroyed and freed before the next vehicle pass: the
	// record that points at it goes with the level's clean-up, so no pass
	// reads the freed actor.
	auto* Vehicle = (APawn*)World.Level->SpawnActor(APawn::GetClassObject(), FName(), FVector(320.f, 300.f, 46.f), FRotator());
	ASSERT_NE(Vehicle, nullptr);
	SetTags({"GoneT"});
	World.Info->VehiclePaths.AddItem(FVehiclePath{Vehicle, 0, &Tags, nullptr, nullptr, 0, Script});
	World.Level->DestroyActor(Vehicle, 0);
	World.Level->CleanupDestroyed(1);
	EXPECT_EQ(World.Info->VehiclePaths.Num, 0);
}
