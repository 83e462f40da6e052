// The offline build's vehicle bases: registered by the offline build only
// (with the tanks and their commanders),
// and on vehicles spawned into the loaded mission of that build the stuck
// test's sequence, the turn toward a focus without a controller, and the
// simulated vehicle's natives as script calls them (the graphed series'
// names; the two hooks leave the level as it was).
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/LevelDigest.h"
#include "game/glue/GamePackages.h"
#include "game/vehicles/JexVehicle.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankCommander.h"
#include "launch/NativeClasses.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/RegistrationFixture.h"

#include <string>
#include <vector>

namespace
{
	// Works on the object system alone, with no mission loaded: the test tears it down and
	// registers the classes again for each build.
	struct VehicleRegistration : public FRegistrationTest
	{
		static bool InRegistry(FNativeLookup Lookup)
		{
			// Walks all the slots and does not stop at an empty one, so the answer does not rest
			// on the entries lying together at the front.
			for (INT i = 0; i < NATIVE_REGISTRY_SLOTS; i++)
				if (NativeRegistry()[i] == Lookup)
					return true;
			return false;
		}
	};

	struct JexVehicles : public FGamePawnTest
	{
		// The world must start as the offline build, because only that build registers
		// AjexSVehicle; under the online one there would be no class to spawn.
		static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }

		AjexSVehicle* Vehicle(const TCHAR* Name)
		{
			return (AjexSVehicle*)Pawn(Name, NextSpot(), 1, AjexSVehicle::GetClassObject());
		}
		// A native of the simulated vehicle as script calls it, its operands
		// written by Operands.
		template<class FOperands> void Call(AjexSVehicle* V, const TCHAR* Name, FOperands&& Operands)
		{
			UFunction* F = FindObject<UFunction>(AjexSVehicle::GetClassObject(), Name);
			// A failed assertion here returns from Call only; the test that called it goes on with
			// its next line.
			ASSERT_TRUE(F && F->NativeEntry) << Name;
			FScriptAssembler Code;
			// The order is that of a script call: the function, its operands from left to right,
			// then the end mark. Operands must write just the parameters and leave the end to this
			// method.
			Code.FinalCall(F);
			Operands(Code);
			Code.EndParms();
			RunScriptCall<INT>(V, Code);
		}
	};

	struct FHeardGraph : FVehicleGraphSink
	{
		std::vector<std::string> Lines;
		void Graph(const TCHAR* Series, INT Channel, FLOAT Value) override
		{
			// The value is cut to a whole number, so 42.5 would read as 42; use whole values where
			// the line is compared.
			Lines.push_back(std::string(Series) + " " + std::to_string(Channel) + " " + std::to_string((INT)Value));
		}
	};
}

TEST_F(VehicleRegistration, OnlyTheOfflineBuildRegistersTheVehicleClassesAndNatives)
{
	for (EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		SCOPED_TRACE(Build == BUILD_Offline ? "offline" : "online");
		// Each round starts from an empty object system and registry, so what one build registered
		// cannot pass for the other's. Memory and names come up before the classes, and
		// BuildConfig is set before the registration that depends on it.
		UObject::ExitObjectSystem();
		ClearNativeRegistry();
		StartEngineMemory();
		FName::StaticInit();
		BuildConfig = Build;
		RegisterNativeClasses();
		const bool Offline = Build == BUILD_Offline;
		EXPECT_EQ(AjexVehicle::PrivateStaticClass != nullptr, Offline);
		EXPECT_EQ(AjexSVehicle::PrivateStaticClass != nullptr, Offline);
		EXPECT_EQ(ATreadCraft::PrivateStaticClass != nullptr, Offline);
		EXPECT_EQ(AjexSVehicleFactory::PrivateStaticClass != nullptr, Offline);
		for (UClass* Class : {ATank::PrivateStaticClass, ATankM10_::PrivateStaticClass, ATankPanzerIV::PrivateStaticClass,
				 ATankSherman::PrivateStaticClass, ATankStuart::PrivateStaticClass, ATankCommanderPawn::PrivateStaticClass,
				 ATankCommanderPawnHitCylinder::PrivateStaticClass})
			EXPECT_EQ(Class != nullptr, Offline);
		EXPECT_EQ(InRegistry(&FindNativeForAjexSVehicle), Offline);
		EXPECT_EQ(InRegistry(&FindNativeForATank), Offline);
		// The flag checks below read through the class pointers, which are null in the online
		// round.
		if (!Offline)
			continue;
		// The flags given at registration, without those it adds itself.
		auto Given = [](UClass* Class) { return Class->ClassFlags & 0xffff & ~(DWORD)(CF_NativeBuiltA | CF_NativeBuiltB); };
		// 0x804 is the 0x4 expected of the classes below plus the bit 0x800.
		EXPECT_EQ(Given(AjexVehicle::PrivateStaticClass), 0x804u);
		EXPECT_EQ(Given(AjexSVehicleFactory::PrivateStaticClass), 0u);
		for (UClass* Class : {AjexSVehicle::PrivateStaticClass, ATreadCraft::PrivateStaticClass, ATank::PrivateStaticClass,
				 ATankSherman::PrivateStaticClass, ATankCommanderPawn::PrivateStaticClass, ATankCommanderPawnHitCylinder::PrivateStaticClass})
			EXPECT_EQ(Given(Class), 0x4u);
	}
}

TEST_F(JexVehicles, TheStuckTestCountsAStandingVehicleOnceASecond)
{
	AjexSVehicle* V = Vehicle("StuckCar");
	const FLOAT Start = World.Info->TimeSeconds;
	V->LastMovingTime = Start;
	// Ten seconds back, so the first step does not fall within an earlier stuck second.
	V->LastStuckTime = Start - 10.f;
	V->StuckCount = 0;
	V->Velocity = FVector(0.f, 0.f, 0.f);
	// The steps run in order on one vehicle, each building on the last. Stuck at 1.0, it stays so
	// at 1.5 and 1.9 without counting again. Moving at 1.9 does not restart the standing time: 2.5
	// is only 0.6 later, yet counts as the second. Speed 10 still stands, 11 moves, and at 3.6,
	// 1.1 after the last count, the count falls to 0.
	const struct
	{
		const char* What;
		FLOAT After;
		FLOAT Speed;
		UBOOL bStuck;
		INT Count;
	} Steps[] = {
		{"standing, not yet a second", 0.5f, 0.f, 0, 0},
		{"standing a second", 1.f, 0.f, 1, 1},
		{"within the stuck second", 1.5f, 0.f, 1, 1},
		{"still within it, moving", 1.9f, 50.f, 1, 1},
		{"standing another second", 2.5f, 10.f, 1, 2},
		{"moving after it", 3.6f, 11.f, 0, 0},
	};
	for (const auto& S : Steps)
	{
		World.Info->TimeSeconds = Start + S.After;
		V->Velocity = FVector(S.Speed, 0.f, 0.f);
		EXPECT_EQ(V->IsStuck(), S.bStuck) << S.What;
		EXPECT_EQ(V->StuckCount, S.Count) << S.What;
	}
}

TEST_F(JexVehicles, WithoutAControllerTheTurnTowardAFocusChangesNothing)
{
	AjexSVehicle* V = Vehicle("LoneCar");
	ASSERT_EQ(V->Controller, nullptr);
	// Values that a write would visibly change; -5 in particular is no time the running clock
	// would give.
	V->Throttle = 0.f;
	V->Steering = 0.25f;
	V->LastMovingTime = -5.f;
	const FRotator Before = V->Rotation;
	// The two focus points lie on opposite sides, so a turn either way would show.
	V->DriveRotateToward(nullptr, V->Location + FVector(0.f, 500.f, 0.f));
	V->RotateTowardFocus(nullptr, V->Location + FVector(0.f, -500.f, 0.f));
	EXPECT_FLOAT_EQ(V->LastMovingTime, -5.f);
	EXPECT_FLOAT_EQ(V->Steering, 0.25f);
	EXPECT_FLOAT_EQ(V->Throttle, 0.f);
	EXPECT_EQ(V->Rotation, Before);
	EXPECT_EQ(V->GetReferencePoint(), V->Location + V->ReferencePointOffset);
}

TEST_F(JexVehicles, TheGraphedSeriesIsNamedByTheVehicleAndItsLabel)
{
	FHeardGraph Heard;
	SetVehicleGraphSink(&Heard);
	AjexSVehicle* Plain = Vehicle("Halftrack");
	AjexSVehicle* Numbered = Vehicle("Halftrack7");
	for (AjexSVehicle* V : {Plain, Numbered})
		Call(V, "GraphData", [](FScriptAssembler& Code) { Code.StringConst("Speed").FloatConst(42.f); });
	// The sink points at a local object, so it is taken out before the test ends. The call after
	// it shows that graphing without a sink is accepted and adds no line.
	SetVehicleGraphSink(nullptr);
	Call(Plain, "GraphData", [](FScriptAssembler& Code) { Code.StringConst("Unheard").FloatConst(1.f); });
	EXPECT_EQ(Heard.Lines, (std::vector<std::string>{"Halftrack_Speed 1 42", "Halftrack7_Speed 1 42"}));
}

TEST_F(JexVehicles, TheUpdateAndPreloadHooksLeaveTheLevelAsItWas)
{
	AjexSVehicle* V = Vehicle("HookCar");
	// Taken after the spawn, which itself changes the level.
	const QWORD Before = DigestLevelState(World.Level);
	Call(V, "UpdateVehicle", [](FScriptAssembler& Code) { Code.FloatConst(0.25f); });
	Call(V, "PreloadTankData", [](FScriptAssembler& Code) { Code.IntConst(3).StringConst("PanzerIV"); });
	EXPECT_EQ(DigestLevelState(World.Level), Before);
}

TEST_F(JexVehicles, TheTankCommandersAreGamePawnsWithTheirOwnMembers)
{
	auto* Commander = (ATankCommanderPawn*)Pawn("Commander0", NextSpot(), 1, ATankCommanderPawn::GetClassObject());
	auto* Cylinder = (ATankCommanderPawnHitCylinder*)Pawn("CommanderCylinder0", NextSpot(), 1, ATankCommanderPawnHitCylinder::GetClassObject());
	// Both pointers are read below, so a failed spawn has to end the test here.
	ASSERT_TRUE(Commander && Cylinder);
	for (AjexPawn* P : {(AjexPawn*)Commander, (AjexPawn*)Cylinder})
	{
		EXPECT_TRUE(P->IsJexPawn());
		EXPECT_TRUE(AjexPawn::IsLivingGamePawn(P));
		EXPECT_NE(P->GetClass()->Loader, nullptr) << "its script part comes from the disc";
	}
	EXPECT_EQ(Cylinder->CommanderPawn, nullptr);
	EXPECT_EQ(Commander->CommanderFlags & ATankCommanderPawn::bClearToFire, 0u);
}
