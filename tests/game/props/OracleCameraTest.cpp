// The tactical camera: the terrain trace in the sample mission's level (a
// point more than the reach above the terrain has no ground, one under the
// terrain's surface finds the surface above it), the tactical view's
// switches in both builds, and the footer icon's call into the disc's
// script, each as script calls them through the disc's JEXBASE.U.
#include "core/base/BuildConfig.h"
#include "core/script/NativeOperands.h"
#include "devkit/level/MissionMap.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/render/TacticalView.h"
#include "game/props/OracleCamera.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

namespace
{
	struct OracleCamera : public FGamePawnTest
	{
		UOracleCamera* Camera = nullptr;
		INT TacticalBefore = 0;
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			TacticalBefore = GOracleDesaturateActive;
			GOracleDesaturateActive = 0;
			Camera = (UOracleCamera*)UObject::ConstructObject(UOracleCamera::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			Camera->ViewActor = World.Info;
		}
		void TearDown() override
		{
			GOracleDesaturateActive = TacticalBefore;
			BuildConfig = BUILD_Online;
			FGamePawnTest::TearDown();
		}
		UFunction* Native(const TCHAR* Name)
		{
			UFunction* F = FindObject<UFunction>(UOracleCamera::GetClassObject(), Name);
			EXPECT_TRUE(F && F->NativeEntry) << Name;
			return F;
		}
		// TraceTerrain(Hit, At) as script calls it: the result and Hit.
		bool Trace(const FVector& At, FVector& Hit)
		{
			UStruct* Holder = MakeStruct(UObject::GetTransientPackage(), "TraceCall");
			UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
			UProperty* Local = AddStructProperty(Holder, "Hit", Vector);
			LinkStruct(Holder);
			alignas(16) BYTE Locals[64] = {};
			WriteVector(Locals + Local->Offset, FVector(-1.f, -1.f, -1.f));
			FScriptAssembler Code;
			Code.FinalCall(Native("TraceTerrain")).Local(Local).VectorConst(At.X, At.Y, At.Z).EndParms();
			const UBOOL Found = RunScriptCall<UBOOL>(Camera, Holder, Code, Locals);
			const FScriptVector* Out = (const FScriptVector*)(Locals + Local->Offset);
			Hit = FVector(Out->X, Out->Y, Out->Z);
			return Found != 0;
		}
		void Call(const TCHAR* Name, bool bAmount = false)
		{
			FScriptAssembler Code;
			Code.FinalCall(Native(Name));
			if (bAmount)
				Code.FloatConst(0.5f);
			Code.EndParms();
			RunScriptCall<INT>(Camera, Code);
		}
	};
}

TEST_F(OracleCamera, TheTerrainTraceFindsTheGroundWithinItsReach)
{
	FVector Hit;
	// The terrain's surface, from a little above it.
	const FVector Spot = SampleTerrainLocation + FVector(40.f, 40.f, 0.f);
	ASSERT_TRUE(Trace(Spot + FVector(0.f, 0.f, 100.f), Hit));
	const FLOAT Surface = Hit.Z;
	EXPECT_NEAR(Hit.X, Spot.X, 0.01f);
	EXPECT_NEAR(Hit.Y, Spot.Y, 0.01f);
	// Within the reach above it, the same ground; just beyond, none.
	ASSERT_TRUE(Trace(FVector(Spot.X, Spot.Y, Surface + 11990.f), Hit));
	EXPECT_NEAR(Hit.Z, Surface, 0.5f);
	EXPECT_FALSE(Trace(FVector(Spot.X, Spot.Y, Surface + 12001.f), Hit));
	EXPECT_EQ(Hit, FVector(0.f, 0.f, 0.f));
	// Under the surface the trace comes down on the surface above.
	ASSERT_TRUE(Trace(FVector(Spot.X, Spot.Y, Surface - 30.f), Hit));
	EXPECT_NEAR(Hit.Z, Surface, 0.5f);
	// Without a view actor nothing is traced.
	Camera->ViewActor = nullptr;
	EXPECT_FALSE(Trace(Spot + FVector(0.f, 0.f, 100.f), Hit));
	EXPECT_EQ(Hit, FVector(0.f, 0.f, 0.f));
}

TEST_F(OracleCamera, TheSwitchesSetTheTacticalViewAndTheOfflineBuildGatesThem)
{
	struct FStep
	{
		const TCHAR* Native;
		bool bAmount;
	};
	const FStep Start = {"PS2StartDesaturate", false}, Set = {"PS2SetDesaturate", true}, End = {"PS2EndDesaturate", false},
				EndView = {"PS2EndTacticView", false};
	const struct
	{
		const char* Name;
		EBuildConfig Build;
		INT Gate;
		std::vector<FStep> Steps;
		INT Expected;
	} Cases[] = {
		{"started", BUILD_Online, 0, {Start}, 1},
		{"started twice, ended once", BUILD_Online, 0, {Start, Start, EndView}, 0},
		{"the desaturate's end leaves it", BUILD_Online, 0, {Start, End}, 1},
		{"setting an amount ends it", BUILD_Online, 0, {Start, Set}, 0},
		{"offline without the gate", BUILD_Offline, 0, {Start}, 0},
		{"offline with the gate", BUILD_Offline, 1, {Start}, 1},
		{"offline, setting without the gate", BUILD_Offline, 0, {Set}, 1},
		{"offline, the view's end without the gate", BUILD_Offline, 0, {EndView}, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		BuildConfig = C.Build;
		Camera->DesaturationGate = C.Gate;
		// The offline cases that must not act start from a view that is up.
		GOracleDesaturateActive = C.Build == BUILD_Offline && C.Steps[0].Native != Start.Native ? 1 : 0;
		for (const FStep& S : C.Steps)
			Call(S.Native, S.bAmount);
		EXPECT_EQ(GOracleDesaturateActive, C.Expected);
	}
}

TEST_F(OracleCamera, TheFooterIconComesBackFromTheScript)
{
	INT Type = -1, Variant = 7;
	Camera->CallGetUnitFooterIconType(Type, Variant, World.Info);
	// The disc's camera gives every member the infantry icon on the first
	// backdrop.
	EXPECT_EQ(Type, 1);
	EXPECT_EQ(Variant, 0);
}
