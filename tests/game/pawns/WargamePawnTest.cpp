// The wargame pawn on soldiers spawned into the loaded mission: a player's
// soldier turns as its controller's rate limit says (across 0 at 13000 units
// a second), an AI's is not turned, and its tick counts the unit icon's
// pulse down, lets the recovery climb back and fires the pending burst for
// a soldier drawn as a static mesh or flagged for it.
#include "devkit/script/ScriptBuilder.h"
#include "game/pawns/WargamePawn.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	constexpr BYTE DT_Mesh = 2;
	constexpr BYTE DT_StaticMesh = 8;
	constexpr INT NATIVE_AddEqualIntInt = 161;

	struct WargamePawn : public FGamePawnTest
	{
		// A wargame pawn whose script's "FireWeaponBurst" (int Burst) adds
		// Burst to its health, so that each fired burst shows.
		static UClass* BurstCounterClass()
		{
			UObject* Package = UObject::CreatePackage(nullptr, "WargamePawnTest");
			if (UClass* Found = FindObject<UClass>(Package, "BurstCounter"))
				return Found;
			UClass* Class = MakeScriptClass(Package, "BurstCounter", AWargamePawn::GetClassObject());
			UFunction* F = MakeFunction(Class, "FireWeaponBurst", FF_Event);
			UProperty* Burst = AddScriptProperty(F, UIntProperty::GetClassObject(), "Burst", PF_Parm);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Native(NATIVE_AddEqualIntInt).Instance(FindScriptMember(Class, "Health")).Local(Burst).EndParms();
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
			FinishScriptClass(Class);
			return Class;
		}
	};
}

TEST_F(WargamePawn, APlayersSoldierTurnsAtItsControllersRateAnAIsIsNotTurned)
{
	AWargamePawn* P = Soldier<AWargamePawn>("Turner");
	APlayerController* Player = Control<APlayerController>(P);
	const DWORD LimitedToward = AAnimPawn::bTurnLimited | AAnimPawn::bTurnToward;
	const struct
	{
		const char* What;
		bool bRateLimited;
		DWORD Flags;
		BYTE Physics;
		INT From, To;
		FLOAT DeltaTime;
		INT Yaw, Pitch;
	} Cases[] = {
		{"forward across 0, by 1300", true, LimitedToward, PM_Walking, 65000, 1000, 0.1f, 764, 0},
		{"back across 0", true, LimitedToward, PM_Walking, 1000, 65000, 0.1f, 65236, 0},
		{"within a step", true, LimitedToward, PM_Walking, 100, 600, 0.1f, 600, 0},
		{"half a turn goes back", true, LimitedToward, PM_Walking, 0, 32768, 0.1f, 64236, 0},
		{"flying keeps the pitch", true, LimitedToward, PM_Flying, 0, 500, 0.1f, 500, 2000},
		{"limited, not toward: stays", true, AAnimPawn::bTurnLimited, PM_Walking, 1000, 9000, 0.1f, 1000, 0},
		{"rate-limited, not limited: at once", true, AAnimPawn::bTurnToward, PM_Walking, 1000, 9000, 0.1f, 9000, 0},
		{"no rate limit: the pawn's rule", false, LimitedToward, PM_Walking, 1000, 9000, 0.1f, 9000, 0},
		{"no rate limit, flying", false, LimitedToward, PM_Flying, 1000, 9000, 0.1f, 9000, 2000},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Player->PlayerControllerFlags =
			C.bRateLimited ? (Player->PlayerControllerFlags | APlayerController::bTurnRateLimited) : (Player->PlayerControllerFlags & ~APlayerController::bTurnRateLimited);
		P->AnimPawnFlags = (P->AnimPawnFlags & ~LimitedToward) | C.Flags;
		P->Physics = C.Physics;
		P->SetRotation(FRotator(0, C.From, 0));
		P->ViewPitch = 0;
		P->FaceRotation(FRotator(2000, C.To, 0), C.DeltaTime);
		EXPECT_EQ(P->Rotation.Yaw, C.Yaw);
		EXPECT_EQ(P->Rotation.Pitch, C.Pitch);
		EXPECT_EQ(P->ViewPitch, 2000) << "the view pitch is kept whatever the turn";
	}

	// An AI's soldier, and one without a controller, keep their rotation
	// and only take the view pitch.
	AWargamePawn* Bot = Soldier<AWargamePawn>("Bot");
	Control<AAIController>(Bot);
	AWargamePawn* Alone = Soldier<AWargamePawn>("Alone");
	for (AWargamePawn* Q : {Bot, Alone})
	{
		SCOPED_TRACE(Q->GetName());
		Q->AnimPawnFlags |= LimitedToward;
		Q->SetRotation(FRotator(0, 65000, 0));
		Q->FaceRotation(FRotator(1500, 1000, 0), 0.1f);
		EXPECT_EQ(Q->Rotation.Yaw, 65000);
		EXPECT_EQ(Q->ViewPitch, 1500);
	}
}

TEST_F(WargamePawn, ThePendingBurstFiresFromTheTickOnlyForStaticMeshesOrWhenFlagged)
{
	const struct
	{
		const char* What;
		BYTE DrawType;
		bool bTickBurst;
		bool bFires;
	} Cases[] = {
		{"skeletal, not flagged: kept", DT_Mesh, false, false},
		{"a static mesh", DT_StaticMesh, false, true},
		{"skeletal, flagged", DT_Mesh, true, true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		auto* P = (AWargamePawn*)Pawn(*FString::Printf("Burst%d", C.DrawType * 2 + C.bTickBurst), NextSpot(), 0, BurstCounterClass());
		P->DrawType = C.DrawType;
		P->AnimPawnFlags = C.bTickBurst ? (P->AnimPawnFlags | AAnimPawn::bTickBurst) : (P->AnimPawnFlags & ~AAnimPawn::bTickBurst);
		P->WargameFlags |= AWargamePawn::bFireBurstPending;
		for (INT Frame = 0; Frame < 2; Frame++)
			P->Tick(0, 0.05f);
		EXPECT_EQ(P->Health, C.bFires ? 101 : 100) << "fired once with the int 1, or not at all";
		EXPECT_EQ((P->WargameFlags & AWargamePawn::bFireBurstPending) != 0, !C.bFires);
	}
}

TEST_F(WargamePawn, TheTickCountsThePulseDownAndLetsTheRecoveryClimbToOne)
{
	AWargamePawn* P = Soldier<AWargamePawn>("Pulsing");
	const struct
	{
		FLOAT Pulse, Recovery;
		INT Health;
		FLOAT PulseAfter, RecoveryAfter;
	} Cases[] = {
		{0.5f, 0.5f, 100, 0.45f, 0.5025f},
		{0.03f, 0.999f, 100, 0.f, 1.f},
		{0.f, 1.f, 100, 0.f, 1.f},
		{0.5f, 0.5f, 0, 0.5f, 0.5f},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Pulse << " " << C.Recovery << " " << C.Health);
		P->RadarPulseTime = C.Pulse;
		P->Recovery = C.Recovery;
		P->Health = C.Health;
		P->Tick(0, 0.05f);
		EXPECT_FLOAT_EQ(P->RadarPulseTime, C.PulseAfter);
		EXPECT_FLOAT_EQ(P->Recovery, C.RecoveryAfter);
	}
	P->Health = 100;
}

TEST_F(WargamePawn, ASoldierTakesTheSamplesFourAimLimits)
{
	// The offline build's aim-bone clamp reads these; they equal the clamps
	// the look-and-aim step had fixed, so the sample's soldiers aim as
	// before.
	AWargamePawn* P = Soldier<AWargamePawn>("AimLimited");
	EXPECT_EQ(P->AimYawLimitA, 10000);
	EXPECT_EQ(P->AimYawLimitB, 10000);
	EXPECT_EQ(P->AimPitchUpLimit, 14336);
	EXPECT_EQ(P->AimPitchDownLimit, 8192);
}
