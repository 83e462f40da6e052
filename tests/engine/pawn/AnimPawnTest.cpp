// The animated pawn: its look and aim targets and their natives, the
// four-way direction, the head turn and the legs that lag behind the view,
// the expiry of destroyed targets, the look and aim of the offline build,
// and what its tick and the end of its animations leave.
#include "core/object/ObjectFlags.h"
#include "core/script/NativeOperands.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Primitive.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/engine/pawn/AnimRig.h"

#include <cmath>
#include <string>

namespace
{
	constexpr INT NATIVE_AnimPawnSetLookAtTarget = 3651;
	constexpr INT NATIVE_AnimPawnStopLookAt = 3652;
	constexpr INT NATIVE_AnimPawnGet4WayVel = 3653;
	constexpr INT NATIVE_AnimPawnResetImmediate = 3654;

	// A controller whose eye-location answer the test sets.
	class AEyeAnswerController : public AAIController
	{
		DECLARE_CLASS(AEyeAnswerController, AAIController, UObject)
	public:
		FVector Answer;
		AEyeAnswerController() {}
		FVector GetEyeLocationOverride() override { return Answer; }
	};

	// A cylinder whose hits carry the surface bytes 7, 8, 9, 10 while
	// Marked.
	class UAnimSurfaceCylinder : public UPrimitive
	{
		DECLARE_CLASS(UAnimSurfaceCylinder, UPrimitive, UObject)
	public:
		bool Marked = true;
		UAnimSurfaceCylinder() {}
		UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
			DWORD ExtraNodeFlags, DWORD TraceFlags) override
		{
			const UBOOL Clear = UPrimitive::LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
			if (!Clear && Marked)
			{
				Result.Extra |= 1;
				const BYTE Bytes[4] = {7, 8, 9, 10};
				std::memcpy(Result.ExtraBytes, Bytes, sizeof(Bytes));
			}
			return Clear;
		}
	};

	struct AnimPawnWorld : public AnimRigWorld
	{
		AAnimPawn* P = nullptr;

		void SetUp() override
		{
			AnimRigWorld::SetUp();
			P = (AAnimPawn*)SpawnAnimated(AAnimPawn::GetClassObject(), "Soldier");
			ASSERT_NE(P, nullptr);
			P->Physics = PM_Walking;
			P->EyeHeight = 40.f;
			P->AimRate = 0.5f;
			P->HeadRate = 0.5f;
			P->EyeRate = 0.5f;
			P->AlphaRate = 2.f;
			P->HeadYawMin = P->HeadPitchMin = -8000;
			P->HeadYawMax = P->HeadPitchMax = 8000;
			P->HeadTurnBone = FName("Neck", FNAME_Add);
			P->HeadBone = FName("Head", FNAME_Add);
			P->AimBone1 = FName("Spine1", FNAME_Add);
			P->AimBone2 = FName("Spine2", FNAME_Add);
			P->EyeBone1 = FName("EyeL", FNAME_Add);
			P->EyeBone2 = FName("EyeR", FNAME_Add);
			// The movement animation stays out of these tests unless asked.
			P->AnimFlags |= AAnimPawn::bMoveAnimSuspended;
		}
		void Tick(FLOAT DeltaTime = 0.05f) { P->UpdateMovementAnimation(DeltaTime); }
		const FAnimRigBone& Bone(const char* Name) { return Meshes.Directions[Name]; }
	};
}
IMPLEMENT_CLASS(AEyeAnswerController, "EngineTest", "EyeAnswerController", 0)
IMPLEMENT_CLASS(UAnimSurfaceCylinder, "EngineTest", "AnimSurfaceCylinder", 0)

TEST_F(AnimPawnWorld, TheFourWayDirectionIsForwardBackwardOrTheSideRelativeToTheFacing)
{
	P->Rotation = FRotator(0, 16384, 0);
	const struct
	{
		FVector Direction;
		INT Answer;
	} Cases[] = {
		{FVector(0.f, 0.f, 500.f), 0},
		{FVector(0.000005f, 0.000005f, 0.f), 0},
		{FVector(0.f, 300.f, 20.f), 0},
		{FVector(0.f, -300.f, 0.f), 1},
		// 35 degrees off the facing (dot 0.8192) is a side already; 30 is not.
		{FVector(-sinf(0.610865f), cosf(0.610865f), 0.f), 3},
		{FVector(sinf(0.610865f), cosf(0.610865f), 0.f), 2},
		{FVector(sinf(0.523599f), cosf(0.523599f), 0.f), 0},
		// Facing +Y, the right is -X.
		{FVector(-200.f, 0.f, 0.f), 3},
		{FVector(200.f, 0.f, 0.f), 2},
	};
	for (const auto& C : Cases)
		EXPECT_EQ(P->Get4WayDirection(C.Direction), C.Answer) << C.Direction.X << " " << C.Direction.Y << " " << C.Direction.Z;

	// The natives: the pawn's velocity, or a direction given.
	ASSERT_TRUE(BindEngineNative(NATIVE_AnimPawnGet4WayVel, "intAAnimPawnexecGet4WayDirectionVel"));
	FScriptAssembler Code;
	Code.Native(NATIVE_AnimPawnGet4WayVel).VectorConst(0.f, -10.f, 0.f).EndParms();
	INT Answer = -1;
	RunScriptStatements(P, Map, Code, 1, &Answer, sizeof(Answer));
	EXPECT_EQ(Answer, 1);
	EXPECT_NE(FindEngineNative("intAAnimPawnexecGet4WayDirection"), nullptr);
}

TEST_F(AnimPawnWorld, LookAndAimTargetsAndPointsSetAndDropTheirFlags)
{
	AActor* Crate = Spawn<AActor>("Crate");
	AActor* Enemy = Spawn<AActor>("Enemy");
	P->SetLookingAtTarget(Crate, 1, 1);
	P->SetAimAtTarget(Enemy, 1);
	P->AnimFlags |= AAnimPawn::bAimSettled;
	// Dropping the aim keeps the look.
	P->StopLookAt(0, 0, 1);
	EXPECT_EQ(P->LookTarget, Crate);
	EXPECT_EQ(P->AimTarget, nullptr);
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bAims | AAnimPawn::bAimAtTarget), 0u);
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bEyesLook | AAnimPawn::bHeadLooks | AAnimPawn::bLookAtTarget),
		AAnimPawn::bEyesLook | AAnimPawn::bHeadLooks | AAnimPawn::bLookAtTarget);
	// Stopping only the eyes leaves the head on the target.
	P->StopLookAt(1, 0, 0);
	EXPECT_EQ(P->LookTarget, Crate);
	P->StopLookAt(0, 1, 0);
	EXPECT_EQ(P->LookTarget, nullptr);
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bLookAtTarget, 0u);

	// A look point with neither eyes nor head still drops the target.
	P->SetLookingAtTarget(Crate, 1, 0);
	P->AnimFlags |= AAnimPawn::bHeadLookIdle;
	P->SetLookAtPoint(FVector(1.f, 2.f, 3.f), 0, 0);
	EXPECT_EQ(P->LookTarget, nullptr);
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bLookAtTarget, 0u);
	EXPECT_NE(P->AnimFlags & AAnimPawn::bHeadLookIdle, 0u);
	P->SetLookAtPoint(FVector(1.f, 2.f, 3.f), 0, 1);
	EXPECT_EQ(P->HeadLookPoint, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bHeadLookIdle, 0u);

	// An aim point needs bAim; a target is taken either way.
	P->SetAimAtPoint(FVector(5.f, 0.f, 0.f), 0);
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bAims, 0u);
	P->SetAimAtPoint(FVector(5.f, 0.f, 0.f), 1);
	EXPECT_EQ(P->AimPoint, FVector(5.f, 0.f, 0.f));
	P->SetAimAtTarget(Enemy, 0);
	EXPECT_EQ(P->AimTarget, Enemy);
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bAims | AAnimPawn::bAimAtTarget), AAnimPawn::bAimAtTarget);

	// A reset points the asked channels 100 units ahead at eye height.
	P->SetLookingAtTarget(Crate, 1, 1);
	P->Rotation = FRotator(0, 16384, 0);
	P->ResetLookAt(1, 0, 1);
	EXPECT_EQ(P->LookTarget, nullptr);
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bEyesLook | AAnimPawn::bHeadLooks | AAnimPawn::bAims), AAnimPawn::bHeadLooks);
	EXPECT_NEAR(P->EyeLookPoint.Y, 100.f, 0.01f);
	EXPECT_NEAR(P->EyeLookPoint.Z, 40.f, 0.01f);
	EXPECT_NEAR(P->AimPoint.Y, 100.f, 0.01f);
	EXPECT_EQ(P->HeadLookPoint, FVector(1.f, 2.f, 3.f)) << "not asked";
}

TEST_F(AnimPawnWorld, TheNativesTakeEyesHeadAndAimWhenLeftOut)
{
	const struct
	{
		INT Number;
		const TCHAR* Name;
	} Natives[] = {
		{NATIVE_AnimPawnSetLookAtTarget, "intAAnimPawnexecSetLookAtTarget"},
		{NATIVE_AnimPawnStopLookAt, "intAAnimPawnexecStopLookAt"},
		{NATIVE_AnimPawnResetImmediate, "intAAnimPawnexecResetLookAtImmediate"},
	};
	for (const auto& N : Natives)
		ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
	AActor* Crate = Spawn<AActor>("Crate");
	FScriptAssembler Look;
	Look.Native(NATIVE_AnimPawnSetLookAtTarget).ObjectConst(Crate).Token(Tok::Nothing).Token(Tok::Nothing).EndParms();
	RunScriptStatements(P, Map, Look);
	EXPECT_EQ(P->LookTarget, Crate);
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bEyesLook | AAnimPawn::bHeadLooks), AAnimPawn::bEyesLook | AAnimPawn::bHeadLooks);

	P->SetAimAtTarget(Crate, 1);
	FScriptAssembler Stop;
	Stop.Native(NATIVE_AnimPawnStopLookAt).Token(Tok::False).Token(Tok::False).Token(Tok::Nothing).EndParms();
	RunScriptStatements(P, Map, Stop);
	EXPECT_EQ(P->LookTarget, Crate);
	EXPECT_EQ(P->AimTarget, nullptr);

	// The immediate reset removes the bone controllers of the asked
	// channels: a zero turn.
	Meshes.Directions["Head"].Turn = FRotator(0, 700, 0);
	FScriptAssembler Reset;
	Reset.Native(NATIVE_AnimPawnResetImmediate).Token(Tok::True).Token(Tok::False).Token(Tok::Nothing).EndParms();
	RunScriptStatements(P, Map, Reset);
	EXPECT_EQ(P->LookTarget, nullptr);
	EXPECT_EQ(Bone("EyeL").Calls, 1);
	EXPECT_EQ(Bone("EyeR").Turn, FRotator(0, 0, 0));
	EXPECT_EQ(Bone("Spine1").Calls, 1);
	EXPECT_EQ(Bone("Head").Turn, FRotator(0, 700, 0)) << "the head was not asked";
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bEyesLook | AAnimPawn::bHeadLooks | AAnimPawn::bAims), AAnimPawn::bHeadLooks);
}

TEST_F(AnimPawnWorld, TheHeadTurnIsSmoothedOntoItsBone)
{
	P->HeadTurnYaw = 1000;
	Tick(1.f);
	EXPECT_EQ(P->HeadTurnRot, FRotator(0, 500, 0));
	EXPECT_EQ(Bone("Neck").Turn, FRotator(0, 500, 0));
	EXPECT_EQ(Bone("Neck").Alpha, 1.f);
	Tick(1.f);
	EXPECT_EQ(P->HeadTurnRot.Yaw, 750);
	// Across the wrap the short way round, stored as a signed angle.
	P->HeadTurnYaw = 65000;
	P->HeadTurnRot = FRotator(0, 0, 0);
	Tick(1.f);
	EXPECT_EQ(P->HeadTurnRot.Yaw, -268);
	// An unchanged result is not set again.
	P->HeadTurnYaw = -268;
	Tick(0.f);
	EXPECT_EQ(Bone("Neck").Calls, 3);
}

TEST_F(AnimPawnWorld, StandingLegsTurnInPlaceOnceTheViewTurnsTooFar)
{
	P->AnimFlags |= AAnimPawn::bTurnInPlace;
	Tick();
	EXPECT_NE(P->AnimFlags & AAnimPawn::bStandingStill, 0u);
	P->Rotation.Yaw = 4000;
	Tick();
	EXPECT_EQ(P->LegYaw, 0) << "within the trail";
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bTurningLegs, 0u);
	P->Rotation.Yaw = 6000;
	Tick();
	EXPECT_NE(P->AnimFlags & AAnimPawn::bTurningLegs, 0u);
	EXPECT_EQ(P->TurnDirection, 1);
	// The legs are pulled within the trail, then step at 43000 a second.
	Tick();
	EXPECT_EQ(P->LegYaw, 1000);
	Tick();
	EXPECT_EQ(P->LegYaw, 3150);
	Tick();
	Tick();
	EXPECT_EQ(P->LegYaw, 6000);
	EXPECT_NE(P->AnimFlags & AAnimPawn::bTurningLegs, 0u);
	Tick();
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bTurningLegs, 0u) << "caught up";
	EXPECT_EQ(P->SavedLegYaw, 6000);

	// The other way round.
	P->Rotation.Yaw = -1000 + 65536 * 2;
	Tick();
	EXPECT_EQ(P->TurnDirection, -1);
}

TEST_F(AnimPawnWorld, MovingLegsFollowTheViewAtTheirRateAndNeverTrailTooFar)
{
	Tick();
	P->Velocity = FVector(300.f, 0.f, 0.f);
	P->Rotation.Yaw = 20000;
	Tick();
	EXPECT_EQ(P->LegYaw, 15000);
	Tick();
	EXPECT_EQ(P->LegYaw, 18100);
	Tick();
	EXPECT_EQ(P->LegYaw, 20000);
	Tick();
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bTurningLegs | AAnimPawn::bStandingStill), 0u);
	// Not turning and not standing, the legs go with the pawn.
	P->Rotation.Yaw = 30000;
	Tick();
	EXPECT_EQ(P->LegYaw, 30000);

	// A player's view is its controller's.
	APlayerController* Player = Spawn<APlayerController>("Player");
	Player->ActorFlags3 |= AActor::bIsPlayerController;
	P->Controller = Player;
	P->Velocity = FVector(0.f, 0.f, 0.f);
	Tick();
	P->AnimFlags |= AAnimPawn::bTurnInPlace;
	Player->Rotation.Yaw = 30000 - 7000;
	Tick();
	EXPECT_EQ(P->TurnDirection, -1);
	EXPECT_NE(P->AnimFlags & AAnimPawn::bTurningLegs, 0u);
}

TEST_F(AnimPawnWorld, DestroyedTargetsAreDroppedOnTheNextTick)
{
	AActor* Crate = Spawn<AActor>("Crate");
	AActor* Enemy = Spawn<AActor>("Enemy");
	P->SetLookingAtTarget(Crate, 1, 1);
	P->SetAimAtTarget(Enemy, 1);
	Tick();
	EXPECT_EQ(P->LookTarget, Crate);
	Crate->Flags |= OF_Destroyed;
	Tick();
	EXPECT_EQ(P->LookTarget, nullptr);
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bEyesLook | AAnimPawn::bHeadLooks | AAnimPawn::bLookAtTarget), 0u);
	EXPECT_EQ(P->AimTarget, Enemy);
	P->AimTarget = nullptr;
	Tick();
	EXPECT_EQ(P->AnimFlags & (AAnimPawn::bAims | AAnimPawn::bAimAtTarget), 0u);
	Crate->Flags &= ~OF_Destroyed;

	// A controller that drives the body itself, or the pawn's flag, keeps
	// the targets.
	P->SetLookingAtTarget(Crate, 1, 1);
	Crate->Flags |= OF_Destroyed;
	P->PawnFlags3 |= AAnimPawn::bBodyControlOff;
	Tick();
	EXPECT_EQ(P->LookTarget, Crate);
	Crate->Flags &= ~OF_Destroyed;
}

TEST_F(AnimPawnWorld, OnlyTheOfflineBuildTurnsTheEyesHeadAndBodyTowardTheirTargets)
{
	Meshes.Skeleton["Head"] = FCoords(FVector(0.f, 0.f, 60.f));
	Meshes.Skeleton["EyeL"] = FCoords(FVector(5.f, -2.f, 62.f));
	Meshes.Skeleton["EyeR"] = FCoords(FVector(5.f, 2.f, 62.f));
	// Looking ahead and to the left at a point, aiming back to the right,
	// beyond what the body can turn.
	P->SetLookAtPoint(FVector(1000.f, 1000.f, 60.f), 1, 1);
	P->AnimFlags |= AAnimPawn::bHeadFollowsLookPoint | AAnimPawn::bHeadFollowsAim;
	P->SetAimAtPoint(FVector(-1000.f, -1000.f, 60.f), 1);

	BuildConfig = BUILD_Online;
	Tick();
	EXPECT_EQ(Bone("Head").Calls, 0);
	EXPECT_EQ(Bone("EyeL").Calls, 0);
	EXPECT_EQ(Bone("Spine1").Calls, 0);
	EXPECT_EQ(P->HeadAlpha, 0.f);

	BuildConfig = BUILD_Offline;
	Tick();
	EXPECT_EQ(P->EyeAlpha, 1.f);
	EXPECT_FLOAT_EQ(P->HeadAlpha, 0.1f);
	EXPECT_FLOAT_EQ(P->AimAlpha, 0.1f);
	EXPECT_EQ(Bone("EyeL").Calls, 1);
	EXPECT_GT(Bone("EyeL").Turn.Yaw, 0) << "toward the look point's side";
	// The head follows the weapon aim, within its limits.
	EXPECT_LT(Bone("Head").Turn.Yaw, 0);
	EXPECT_FLOAT_EQ(Bone("Head").Alpha, 0.1f);
	EXPECT_LT(Bone("Spine1").Turn.Yaw, 0);
	EXPECT_EQ(Bone("Spine1").Turn, Bone("Spine2").Turn);
	for (INT i = 0; i < 60; i++)
		Tick();
	EXPECT_EQ(P->AimAlpha, 1.f);
	EXPECT_GE(P->AimRot.Yaw, -5000) << "half the body's limit on each bone";
	EXPECT_GE(P->HeadRot.Yaw, -5334) << "the head's limit, shared with the aim";
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bAimSettled, 0u);

	// An aim within reach settles.
	P->SetAimAtPoint(FVector(1000.f, -400.f, 60.f), 1);
	for (INT i = 0; i < 200; i++)
		Tick();
	EXPECT_NE(P->AnimFlags & AAnimPawn::bAimSettled, 0u);
	const INT AimYaw = (INT)lroundf(atan2f(-400.f, 1000.f) * 32768.f / 3.1415927f);
	EXPECT_NEAR(2 * P->AimRot.Yaw, AimYaw, 70);

	// Stopped, the head and aim blend out; the eyes go at once.
	P->StopLookAt(1, 1, 1);
	Tick();
	EXPECT_EQ(P->EyeAlpha, 0.f);
	EXPECT_EQ(Bone("EyeL").Turn, FRotator(0, 0, 0));
	for (INT i = 0; i < 20; i++)
		Tick();
	EXPECT_EQ(P->HeadAlpha, 0.f);
	EXPECT_EQ(P->AimRot, FRotator(0, 0, 0));
	EXPECT_NE(P->AnimFlags & AAnimPawn::bAimSettled, 0u);
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bHeadLookIdle, 0u);
}

TEST_F(AnimPawnWorld, TheMovementAnimationRunsOnTheGroundInTheAirAndWhenResumed)
{
	const struct
	{
		BYTE Physics;
		bool Suspended;
		bool Runs;
	} Cases[] = {
		{PM_Walking, false, true},
		{12, false, true},
		{PM_Falling, false, true},
		{PM_Flying, false, true},
		{PM_Swimming, false, false},
		{PM_Walking, true, false},
	};
	for (const auto& C : Cases)
	{
		P->PawnFlags3 &= ~APawn::bInitializeAnimation;
		P->Physics = C.Physics;
		P->AnimFlags = (C.Suspended ? AAnimPawn::bMoveAnimSuspended : 0) | AAnimPawn::bMoveAnimPhase;
		P->LastTickPhysics = C.Physics;
		Tick();
		EXPECT_EQ((P->PawnFlags3 & APawn::bInitializeAnimation) != 0, C.Runs) << (int)C.Physics;
		EXPECT_EQ((P->AnimFlags & AAnimPawn::bMoveAnimPhase) != 0, C.Physics == PM_Walking || C.Physics == 12);
		EXPECT_EQ(P->LastTickPhysics, C.Physics);
	}
	// A change of physics during the phase resumes a suspended animation.
	P->PawnFlags3 &= ~APawn::bInitializeAnimation;
	P->Physics = PM_Walking;
	P->AnimFlags = AAnimPawn::bMoveAnimSuspended | AAnimPawn::bMoveAnimPhase;
	P->LastTickPhysics = PM_Falling;
	Tick();
	EXPECT_NE(P->PawnFlags3 & APawn::bInitializeAnimation, 0u);
	// The pawn's flag stops the whole tick.
	P->PawnFlags3 |= AAnimPawn::bAnimTickOff;
	P->Velocity = FVector(9.f, 0.f, 0.f);
	Tick();
	EXPECT_NE(P->LastVelocity, P->Velocity);
}

TEST_F(AnimPawnWorld, TheEndOfTheMainAnimationResumesTheMovementAnimationAndEndsTheWait)
{
	P->AnimFlags |= AAnimPawn::bMoveAnimPhase;
	P->AnimWaitTimer = 2.f;
	P->NotifyAnimEnd(1);
	EXPECT_NE(P->AnimFlags & AAnimPawn::bMoveAnimSuspended, 0u);
	P->NotifyAnimEnd(0);
	EXPECT_EQ(P->AnimFlags & AAnimPawn::bMoveAnimSuspended, 0u);
	EXPECT_NE(P->AnimFlags & AAnimPawn::bMoveAnimEnded, 0u);
	EXPECT_EQ(P->AnimWaitTimer, 0.f);

	// The pawn's own FinishAnim on channel 2.
	ASSERT_NE(P->StateFrame, nullptr);
	P->StateFrame->LatentAction = AActor::LATENT_FinishAnim;
	P->LatentTime = 2.f;
	P->NotifyAnimEnd(1);
	EXPECT_EQ(P->StateFrame->LatentAction, AActor::LATENT_FinishAnim) << "another channel";
	P->NotifyAnimEnd(2);
	EXPECT_EQ(P->StateFrame->LatentAction, 0);
}

TEST_F(AnimPawnWorld, TheEyesAreTheControllersTheEyeBonesOrThePawns)
{
	P->BaseEyeHeight = 50.f;
	EXPECT_EQ(P->GetEyeLocation(), FVector(0.f, 0.f, 50.f));
	Meshes.Skeleton["EyeR"] = FCoords(FVector(3.f, 4.f, 66.f));
	EXPECT_EQ(P->GetEyeLocation(), FVector(3.f, 4.f, 66.f));
	AEyeAnswerController* Mind = Spawn<AEyeAnswerController>("Mind");
	P->Controller = Mind;
	EXPECT_EQ(P->GetEyeLocation(), FVector(3.f, 4.f, 66.f)) << "the controller answers nothing";
	Mind->Answer = FVector(1.f, 1.f, 1.f);
	EXPECT_EQ(P->GetEyeLocation(), FVector(1.f, 1.f, 1.f));
	P->Controller = nullptr;
	EXPECT_EQ(P->GetWeaponBoneName(), FName("rifle_hold", FNAME_Add));
}

TEST_F(AnimPawnWorld, TheFloorWithinReachBelowGivesItsSurfaceBytesWhenSpawnedAndWhenPlayBegins)
{
	// The fixture's soldier stands where the new one lands: it collides
	// with nothing here.
	P->ActorFlags4 &= ~AActor::bCollideActors;
	Level->SwitchActorCollision(1, 0);
	auto* Cylinder = (UAnimSurfaceCylinder*)UObject::ConstructObject(UAnimSurfaceCylinder::GetClassObject(), Map, FName("FloorShape"), 0);
	auto* Floor = (AShapedActor*)Level->SpawnActor(AShapedActor::GetClassObject(), FName("Floor"), FVector(0.f, 0.f, -300.f), FRotator());
	ASSERT_NE(Floor, nullptr);
	Floor->Shape = Cylinder;
	Floor->SetCollisionSize(400.f, 20.f);
	Floor->SetCollision(1, 1, 1);
	Floor->ActorFlags4 |= AActor::bBlockRayTraces | AActor::bBlockExtentTraces;

	AAnimPawn* Soldier = (AAnimPawn*)Level->SpawnActor(AAnimPawn::GetClassObject(), FName("Lander"), FVector(0.f, 0.f, 0.f), FRotator());
	ASSERT_NE(Soldier, nullptr);
	const BYTE Expected[4] = {7, 8, 9, 10};
	EXPECT_EQ(std::memcmp(Soldier->FloorSurface, Expected, 4), 0) << "sampled when spawned";

	// Beyond 512 units down there is no floor; a hit without the bytes
	// leaves them.
	std::memset(Soldier->FloorSurface, 0, 4);
	Cylinder->Marked = false;
	Soldier->PostBeginPlay();
	EXPECT_EQ(Soldier->FloorSurface[0], 0);
	Cylinder->Marked = true;
	Soldier->Location = FVector(0.f, 0.f, 300.f);
	Soldier->PostBeginPlay();
	EXPECT_EQ(Soldier->FloorSurface[0], 0);
	Soldier->Location = FVector(0.f, 0.f, 100.f);
	Soldier->PostBeginPlay();
	EXPECT_EQ(std::memcmp(Soldier->FloorSurface, Expected, 4), 0);
	Soldier->Location = FVector(0.f, 0.f, 0.f);
	Level->SwitchActorCollision(0, 0);
}

TEST_F(AnimPawnWorld, TheAimClampFoldsTheOffsetAndHoldsEachComponentAtItsLimit)
{
	P->AimYawLimitA = 10000;
	P->AimYawLimitB = 4000;
	P->AimPitchUpLimit = 14336;
	P->AimPitchDownLimit = 8192;
	const struct
	{
		FRotator Desired, Reference;
		BYTE bMirror;
		FRotator Out;
	} Cases[] = {
		// 65000 against 1000 is 1536 to the negative side, within both limits.
		{{0, 65000, 7}, {0, 1000, 0}, 1, {0, 65000, 7}},
		{{0, 65000, 7}, {0, 1000, 0}, 0, {0, 65000, 7}},
		// Past the limits: the reference plus or less the limit, unfolded;
		// the mirror swaps the two yaw limits.
		{{0, 50000, 0}, {0, 1000, 0}, 1, {0, 1000 - 4000, 0}},
		{{0, 50000, 0}, {0, 1000, 0}, 0, {0, 1000 - 10000, 0}},
		{{0, 60000, 0}, {0, 1000, 0}, 0, {0, 60000, 0}},
		{{0, 12000, 0}, {0, 1000, 0}, 1, {0, 11000, 0}},
		{{0, 12000, 0}, {0, 1000, 0}, 0, {0, 5000, 0}},
		// A limit itself passes.
		{{0, 11000, 0}, {0, 1000, 0}, 1, {0, 11000, 0}},
		{{0, 1000 - 4000, 0}, {0, 1000, 0}, 1, {0, 1000 - 4000, 0}},
		// Half a turn counts as positive: held at the upper limit.
		{{0, 32768, 0}, {0, 0, 0}, 1, {0, 10000, 0}},
		{{0, 32769, 0}, {0, 0, 0}, 1, {0, -4000, 0}},
		// Pitch up and down, folded the same way; roll never changes.
		{{20000, 0, 300}, {0, 0, 0}, 1, {14336, 0, 300}},
		{{65536 - 9000, 0, 0}, {0, 0, 0}, 1, {-8192, 0, 0}},
		{{14336, 0, 0}, {0, 0, 0}, 0, {14336, 0, 0}},
		{{-9000, 0, 0}, {1000, 0, 0}, 0, {1000 - 8192, 0, 0}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::to_string(Case.Desired.Pitch) + "," + std::to_string(Case.Desired.Yaw) + " mirror " + std::to_string(Case.bMirror));
		FRotator Out(1, 2, 3);
		P->ClampAimRotation(Out, Case.Desired, Case.Reference, Case.bMirror);
		EXPECT_EQ(Out, Case.Out);
	}
}

TEST_F(AnimPawnWorld, TheTwoAimBonesTakeTheirOwnMirroredYawLimits)
{
	BuildConfig = BUILD_Offline;
	// The sample script's defaults: 10000 either side, 14336 up and 8192
	// down, both bones alike.
	P->AimYawLimitA = P->AimYawLimitB = 10000;
	P->AimPitchUpLimit = 14336;
	P->AimPitchDownLimit = 8192;
	// No smoothing: each tick turns the bones all the way.
	P->AimRate = 0.f;
	// Aiming far to the negative side: the first bone may go B, the second A.
	P->AnimFlags |= AAnimPawn::bHeadFollowsAim;
	P->SetAimAtPoint(FVector(-1000.f, -1000.f, 60.f), 1);
	Tick();
	EXPECT_EQ(Bone("Spine1").Turn, Bone("Spine2").Turn) << "equal limits turn both bones alike";
	EXPECT_EQ(Bone("Spine1").Turn.Yaw, -5000);
	P->AimYawLimitB = 4000;
	Tick();
	EXPECT_EQ(Bone("Spine1").Turn.Yaw, -2000);
	EXPECT_EQ(Bone("Spine2").Turn.Yaw, -5000);
	EXPECT_EQ(P->AimRot, Bone("Spine1").Turn) << "the smoothed aim is the first bone's";
}
