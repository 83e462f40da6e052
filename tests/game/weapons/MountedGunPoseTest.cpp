// The manned guns' aim updates and aim poses, on guns armed in the running
// sample mission: the pose of the nine and its weights for an aim in the
// mount's frame (finite for every aim and range), the MG42's turn within
// its mount's limits (at once for a player, eased for an AI gunner), its
// place on the mount and the mount's pose animations, the usable gun's
// stepped aim and the frozen aim.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/SkeletalMesh.h"
#include "tests/game/weapons/WeaponClassRig.h"

#include <cmath>

using namespace WeaponClassRig;

TEST(MountedGunPoses, AnAimInTheMountsFrameGivesItsEdgeAndCornerPoseWithFiniteWeights)
{
	const FVector Y(0.f, 1.f, 0.f), Z(0.f, 0.f, 1.f);
	// Side share 0.5 and up share 0.25 with ranges of 1.
	const FVector Diagonal(1.f, 0.57735f, 0.2582f);
	struct FCase
	{
		const char* What;
		FVector Forward;
		FLOAT YawRange, PitchRange;
		INT Edge, Corner;
		FLOAT EdgeWeight, CornerWeight;
	} Cases[] = {
		{"along the mount", FVector(1.f, 0.f, 0.f), 0.5f, 0.5f, 3, 0, 0.f, 0.f},
		{"full right at level height", FVector(1.f, 1.f, 0.f), 0.5f, 0.5f, 5, 2, 1.f, 0.f},
		{"up and right", Diagonal, 1.f, 1.f, 5, 2, 0.33333f, 0.23545f},
		{"down and left", FVector(Diagonal.X, -Diagonal.Y, -Diagonal.Z), 1.f, 1.f, 3, 6, 0.33333f, 0.23545f},
		{"straight up (nothing across Z to normalise)", FVector(0.f, 0.f, 1.f), 0.5f, 0.5f, 1, 0, 1.f, 0.f},
		{"straight down", FVector(0.f, 0.f, -1.f), 0.5f, 0.5f, 7, 6, 1.f, 0.f},
		{"pose ranges of 0 count as centred", FVector(1.f, 1.f, 1.f), 0.f, 0.f, 3, 0, 0.f, 0.f},
		{"negative pose ranges too", FVector(1.f, -1.f, 1.f), -1.f, -1.f, 3, 0, 0.f, 0.f},
	};
	for (const FCase& C : Cases)
	{
		const FMountedGunPose Pose = MountedGunPose(C.Forward, Y, Z, C.YawRange, C.PitchRange);
		EXPECT_EQ(Pose.EdgePose, C.Edge) << C.What;
		EXPECT_EQ(Pose.CornerPose, C.Corner) << C.What;
		EXPECT_NEAR(Pose.EdgeWeight, C.EdgeWeight, 1e-4f) << C.What;
		EXPECT_NEAR(Pose.CornerWeight, C.CornerWeight, 1e-4f) << C.What;
	}
	// Every aim round the sphere, with ranges down to nothing.
	for (INT Pitch = 0; Pitch < 65536; Pitch += 4096)
		for (INT Yaw = 0; Yaw < 65536; Yaw += 4096)
			for (FLOAT Range : {1.f, 0.3f, 1e-6f, 0.f})
			{
				const FVector F = (GlobalMath.UnitCoords / FRotator(Pitch, Yaw, 0)).XAxis;
				const FMountedGunPose Pose = MountedGunPose(F, Y, Z, Range, Range);
				EXPECT_TRUE(std::isfinite(Pose.EdgeWeight) && std::isfinite(Pose.CornerWeight)) << Pitch << " " << Yaw << " " << Range;
			}
}

TEST(MountedGunPoses, AnAimIsKeptWithinItsLimitOfTheMountTheShortWayRound)
{
	struct FCase
	{
		INT Aim, Mount, Limit, Kept;
	} Cases[] = {
		{12000, 10000, 4000, 12000},
		{10000 - 4200, 10000, 4000, 6000},
		{65000, 500, 2000, 65000},
		{60000, 500, 2000, (500 - 2000) & 0xFFFF},
		{500 + 32768, 500, 2000, 2500},
	};
	for (const FCase& C : Cases)
		EXPECT_EQ(LimitMountedAim(C.Aim, C.Mount, C.Limit), C.Kept) << C.Aim;
}

namespace
{
	// The MG42 armed for the holder, on a mount facing yaw 10000 whose mesh
	// has the nine aim sequences under the mount's names.
	AMG42Factory* MountForPoseTest(FGameWorld& World, std::vector<AActor*>& Made, AWeapDEMG42_* Gun)
	{
		auto* Mount = (AMG42Factory*)World.Level->SpawnActor(AMG42Factory::GetClassObject(), FName("PoseTestMount", FNAME_Add),
			Gun->Location, FRotator(0, 10000, 0));
		EXPECT_NE(Mount, nullptr);
		if (!Mount)
			return nullptr;
		Made.push_back(Mount);
		static const TCHAR* Names[] = {"AimUL", "AimU", "AimUR", "AimL", "AimC", "AimR", "AimDL", "AimD", "AimDR"};
		FName* Slots[] = {&Mount->AimUpLeftAnim, &Mount->AimUpAnim, &Mount->AimUpRightAnim, &Mount->AimLeftAnim, &Mount->AimCenterAnim,
			&Mount->AimRightAnim, &Mount->AimDownLeftAnim, &Mount->AimDownAnim, &Mount->AimDownRightAnim};
		for (INT i = 0; i < 9; i++)
			*Slots[i] = FName(Names[i], FNAME_Add);
		UObject* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		USkeletalMesh* Mesh = FindObject<USkeletalMesh>(Package, "PoseTestMountMesh");
		if (!Mesh)
		{
			Mesh = BuildSkeletalMesh(Package, "PoseTestMountMesh", 2, 1, 8);
			Mesh->DefaultAnim = BuildMeshAnimation(Package, "PoseTestMountAnims", 2, 9, 3, Names);
		}
		Mount->Mesh = Mesh;
		Mount->GunPivot = Gun->Location + FVector(0.f, 0.f, 30.f);
		Mount->GunOffsetX = 20.f;
		Gun->Factory = Mount;
		Gun->YawLimit = 4000;
		Gun->PitchLimit = 2000;
		Gun->YawPoseRange = Gun->PitchPoseRange = 0.5f;
		return Mount;
	}

	FName PoseTestChannel(AActor* A, INT Channel)
	{
		return MeshLink->GetChannelSequence(MeshLink->GetInstance(A->Mesh, A), Channel);
	}
}

TEST_F(WeaponClasses, TheMG42TurnsWithinItsMountAtOnceForAPlayerAndEasedForAnAIGunner)
{
	auto [Gun, Mode] = Arm<AWeapDEMG42_, AFireDEMG42_>(AWeapDEMG42_::GetClassObject(), AFireDEMG42_::GetClassObject());
	AMG42Factory* Mount = MountForPoseTest(World, Made, Gun);
	ASSERT_NE(Mount, nullptr);
	FRotator Aim(0, 12000, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Gun->Rotation, FRotator(0, 0, 0)) << "no gunner: nothing";

	Gun->Gunner = Holder; // the player's soldier
	Gun->AimAt(Aim);
	EXPECT_EQ(Aim, FRotator(0, 12000, 0)) << "at once within the limits";
	EXPECT_EQ(Gun->Rotation, Aim);
	EXPECT_EQ(Gun->LastAimRotation, Aim);
	EXPECT_LT((Gun->Location - GetMountedGunLocation(Mount, &Aim)).Size(), 0.01f) << "on its mount";
	EXPECT_LT((Gun->MountAxes[0] - (GlobalMath.UnitCoords / Mount->Rotation).XAxis).Size(), 1e-4f);

	Aim = FRotator(60000, 10000 - 4200, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Aim, FRotator((65536 - 2000), 6000, 0)) << "200 past the limits ends on them";

	// Along the mount: poses 3 and 0 with both weights 0.
	Aim = Mount->Rotation;
	Gun->AimAt(Aim);
	EXPECT_EQ(Mount->CurrentEdgeAnim, Mount->AimLeftAnim);
	EXPECT_EQ(Mount->CurrentCornerAnim, Mount->AimUpLeftAnim);
	EXPECT_EQ(PoseTestChannel(Mount, 1), Mount->AimLeftAnim) << "looped on the edge channel";
	EXPECT_EQ(PoseTestChannel(Mount, 2), Mount->AimUpLeftAnim);
	// Full right: poses 5 and 2.
	Aim = FRotator(0, 10000 + 4000, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Mount->CurrentEdgeAnim, Mount->AimRightAnim);
	EXPECT_EQ(Mount->CurrentCornerAnim, Mount->AimUpRightAnim);

	Gun->TurretFlags |= ATurretWeapon::bAimFrozen;
	Aim = FRotator(0, 9000, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Gun->Rotation.Yaw, 14000) << "a frozen aim";
	Gun->TurretFlags &= ~ATurretWeapon::bAimFrozen;

	// An AI gunner: no turn on the first update, then 11 x dt x the yaw left.
	AjexPawn* Crew = Pawn("PoseTestAIGunner", 2);
	World.Possess(Crew, AAIController::GetClassObject());
	Made.push_back(Crew->Controller);
	Gun->Gunner = Crew;
	Gun->LastAimTime = 0.f;
	Gun->LastAimRotation = FRotator(0, 10000, 0);
	FLOAT& Now = Gun->Level->TimeSeconds;
	const FLOAT Before = Now;
	Now = Before + 5.f;
	Aim = FRotator(0, 12000, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Aim.Yaw, 10000) << "the first update does not turn";
	EXPECT_EQ(Gun->AimTurnRate, 11.f);
	Now = Gun->LastAimTime + 0.05f;
	Aim = FRotator(0, 12000, 0);
	Gun->AimAt(Aim);
	EXPECT_NEAR(Aim.Yaw, 10000 + (INT)(11.f * 0.05f * 2000), 1);
	// Behind the mount: rate 1 (then the limit holds it).
	Aim = FRotator(0, 10000 + 32768, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Gun->AimTurnRate, 1.f);
	Now = Before;
	(void)Mode;
}

TEST_F(WeaponClasses, TheUsableGunStepsItsAimUnlessZoomedAndTurnsItsUserToItsMount)
{
	auto [Gun, Mode] = Arm<AWeapUSUsableMachineGun, AFireDEMG42_>(AWeapUSUsableMachineGun::GetClassObject(), AFireDEMG42_::GetClassObject());
	AjexPawn* Mount = Pawn("PoseTestUsableMount", 1);
	Mount->Rotation = FRotator(0, 0, 0);
	Gun->GunMount = Mount;
	Gun->YawLimit = 8000;
	Gun->PitchLimit = 4000;
	Gun->MaxAimStep = 1000.f;
	Gun->YawPoseRange = Gun->PitchPoseRange = 0.5f;
	FRotator Aim(0, 3000, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Gun->Rotation, FRotator(0, 0, 0)) << "no user: nothing";

	Gun->User = Holder;
	Holder->Rotation = FRotator(0, 20000, 0);
	Gun->UseFlags |= AWeapUSUsableMachineGun::bPlayUseAnim;
	Gun->AimAt(Aim);
	EXPECT_EQ(Aim.Yaw, 1000) << "a step of 1000 of 3000";
	EXPECT_EQ(Gun->Rotation.Yaw, 1000);
	EXPECT_EQ(Holder->Rotation, Mount->Rotation) << "the user turned to the mount";
	EXPECT_FALSE(Gun->UseFlags & AWeapUSUsableMachineGun::bPlayUseAnim) << "the use animation once";

	Gun->JexWeaponFlags |= AjexWeapon::bZoomed;
	Aim = FRotator(0, 4000, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Aim.Yaw, 4000) << "zoomed: all of it";
	Aim = FRotator(0, 9000, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Aim.Yaw, 8000) << "the mount's limit";

	Gun->TurretFlags |= ATurretWeapon::bAimFrozen;
	Aim = FRotator(0, 100, 0);
	Gun->AimAt(Aim);
	EXPECT_EQ(Gun->Rotation.Yaw, 8000) << "a frozen aim";
	(void)Mode;
}
