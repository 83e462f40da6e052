// The mounted guns' small aim answers on guns spawned in the running
// sample mission: the MG42's cone of fire, the flak gun's aim input
// through its script native, the gun's place on its mount and the stepped
// turn the short way round.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/GameInfos.h"
#include "game/rules/PlayerPawn.h"
#include "tests/game/weapons/WeaponClassRig.h"

using namespace WeaponClassRig;

namespace
{
	// Spawns T at a fixed place with no rotation and records it in Made. It returns null after a
	// failed EXPECT, so callers assert the pointer before using it.
	template<class T> T* SpawnMountedGunAimActor(FGameWorld& World, std::vector<AActor*>& Made, const TCHAR* Name)
	{
		auto* A = (T*)World.Level->SpawnActor(T::GetClassObject(), FName(Name, FNAME_Add), FVector(100.f, 200.f, 50.f), FRotator());
		EXPECT_NE(A, nullptr) << Name;
		if (A)
			Made.push_back(A);
		return A;
	}
}

TEST_F(WeaponClasses, TheMG42sConeOfFireIsHorizontalAndItsStrictFormNarrower)
{
	auto* Gun = SpawnMountedGunAimActor<AWeapDEMG42_>(World, Made, "ConeMG42");
	ASSERT_NE(Gun, nullptr);
	EXPECT_TRUE(Gun->IgnoresEmptyClip());
	Gun->YawPoseRange = 0.5f;
	Gun->FireConeAxis = FVector(1.f, 0.f, 0.7f); // its Z is not used
	const FVector At = Gun->Location;
	// Range is compared with the cosine of the horizontal angle. The second point gives 100 / 200
	// = 0.5, which the loose form takes and the strict one refuses; the third gives 100 / 278.6 =
	// 0.36, too little for both. The loose form lets the cosine fall 0.1 short of the range (0
	// against 0.1), but not 0.14 (0.36 against 0.5). The strict one takes 0 against -0.03.
	struct FCase
	{
		FVector Offset;
		FLOAT Range;
		bool bLoose, bStrict;
	} Cases[] = {
		{FVector(500.f, 0.f, 0.f), 0.5f, true, true},
		{FVector(100.f, 173.2f, 300.f), 0.5f, true, false}, // 60 degrees off, raised
		{FVector(100.f, 260.f, 0.f), 0.5f, false, false},   // about 69 degrees off
		{FVector(-300.f, 0.f, 0.f), 0.5f, false, false},    // behind
		{FVector(0.f, 0.f, 800.f), 0.5f, false, false},     // straight above: cosine 0
		{FVector(0.f, 0.f, 800.f), 0.1f, true, false},
		{FVector(0.f, 0.f, 800.f), -0.03f, true, true},
	};
	for (const FCase& C : Cases)
	{
		// Replaces the 0.5 set above for each row, since the last three rows move the range and
		// keep the point.
		Gun->YawPoseRange = C.Range;
		EXPECT_EQ(Gun->IsInConeOfFire(At + C.Offset, false), C.bLoose) << C.Offset.X << " " << C.Offset.Y << " " << C.Range;
		EXPECT_EQ(Gun->IsInConeOfFire(At + C.Offset, true), C.bStrict) << C.Offset.X << " " << C.Offset.Y << " " << C.Range;
	}
}

TEST_F(WeaponClasses, TheMountedGunsAnswerTheirZoomAndAttachmentQuestionsByTheirOwnFlags)
{
	auto* MG = SpawnMountedGunAimActor<AWeapDEMG42_>(World, Made, "BusyMG42");
	auto* Usable = SpawnMountedGunAimActor<AWeapUSUsableMachineGun>(World, Made, "ZoomUsable");
	auto* Mortar = SpawnMountedGunAimActor<AWeapDEMortar>(World, Made, "StillMortar");
	ASSERT_TRUE(MG && Usable && Mortar);
	EXPECT_TRUE(MG->HasAttachment()) << "no gunner";
	AjexPawn* Crew = Pawn("BusyGunner", 2);
	MG->Gunner = Crew;
	EXPECT_TRUE(MG->HasAttachment());
	// The same gunner stays at the gun, so the flag alone turns the answer.
	Crew->CoverFlags |= AjexPawn::bGunnerBusy;
	EXPECT_FALSE(MG->HasAttachment()) << "a busy gunner";
	Crew->CoverFlags &= ~AjexPawn::bGunnerBusy;

	EXPECT_TRUE(Usable->HasAttachment());
	EXPECT_FALSE(Usable->IsZoomedView());
	Usable->JexWeaponFlags |= AjexWeapon::bZoomed;
	EXPECT_TRUE(Usable->IsZoomedView());
	// Unlike the MG42 and the flak gun, this one does not ignore an empty clip.
	EXPECT_FALSE(Usable->IgnoresEmptyClip());

	EXPECT_FALSE(Mortar->IsZoomedView());
	// The same flag that made the usable gun report a zoom has no effect on the mortar's answer.
	Mortar->JexWeaponFlags |= AjexWeapon::bZoomed;
	EXPECT_FALSE(Mortar->IsZoomedView()) << "the mortar never zooms";
	const FRotator Before = Mortar->Rotation;
	Mortar->SetAimRotation(FRotator(4000, 8000, 0));
	EXPECT_EQ(Mortar->Rotation, Before) << "nor turns to an aim";
}

TEST_F(WeaponClasses, TheFlakGunsAimIgnoresSmallStepsLimitsItsPitchAndTakesItsBaseOff)
{
	auto* Gun = SpawnMountedGunAimActor<AWeapDEFlakvierling>(World, Made, "AimFlak");
	ASSERT_NE(Gun, nullptr);
	EXPECT_TRUE(Gun->IgnoresEmptyClip());
	// With these values the result is the pitch, limited to 0 up to 12000, less the base of 1000;
	// an input of 5000 gives 4000. The steps below build on each other, so their order matters.
	Gun->MaxAimPitch = 12000;
	Gun->AimPitchBase = 1000;
	UFunction* Face = FindObject<UFunction>(AWeapDEFlakvierling::GetClassObject(), "FaceRotation");
	ASSERT_TRUE(Face && Face->NativeEntry);
	// Through the script native, as the crew's scripts aim it.
	auto Aim = [&](INT Pitch, INT Yaw) {
		FScriptAssembler Code;
		Code.FinalCall(Face).RotationConst(Pitch, Yaw, 0).EndParms();
		RunScriptCall<INT>(Gun, Code);
	};
	Aim(5000, 3000);
	EXPECT_EQ(Gun->AimRotation.Pitch, 4000);
	EXPECT_EQ(Gun->AimRotation.Yaw, 3000);
	// An ignored input is not remembered either: LastAimInput stays at 5000, so the next step is
	// measured from there.
	Aim(5005, 3005);
	EXPECT_EQ(Gun->AimRotation.Pitch, 4000) << "5 units on both ignored";
	EXPECT_EQ(Gun->LastAimInput.Pitch, 5000);
	// The yaw is back at 3000, so a change of 6 on the pitch alone is enough to be taken.
	Aim(5006, 3000);
	EXPECT_EQ(Gun->AimRotation.Pitch, 4006) << "6 units taken";
	// 20000 is cut to 12000, and less the base that is 11000.
	Aim(20000, 3000);
	EXPECT_EQ(Gun->AimRotation.Pitch, 11000) << "above the limit, above the horizon";
	// A pitch above 32768 points below the horizon and is limited to 0; 0 - 1000 wraps round to
	// 64536.
	Aim(40000, 3000);
	EXPECT_EQ(Gun->AimRotation.Pitch, 65536 - 1000) << "below the horizon: level, less the base";
	EXPECT_EQ(Gun->LastAimInput.Pitch, 40000) << "the input before its limit";
	// 72536 keeps 7000 in its low 16 bits, so it is not cut to the limit.
	Aim(65536 + 7000, 3000);
	EXPECT_EQ(Gun->AimRotation.Pitch, 6000) << "the pitch reduced to 16 bits first";

	// The input differs from the last one by thousands of units, so the lock is what stops it and
	// not the small step rule.
	Gun->TurretFlags |= ATurretWeapon::bAimInputLocked;
	Aim(9000, 9000);
	EXPECT_EQ(Gun->AimRotation.Yaw, 3000) << "locked";
}

TEST_F(WeaponClasses, AMountedGunSitsOnItsPivotAndTurnsTheShortWayRound)
{
	auto* Mount = SpawnMountedGunAimActor<AMG42Factory>(World, Made, "PlaceMount");
	ASSERT_NE(Mount, nullptr);
	Mount->GunPivot = FVector(10.f, 20.f, 30.f);
	Mount->GunOffsetX = 5.f;
	Mount->GunOffsetY = 2.f;
	Mount->GunOffsetZ = 3.f;
	// A quarter turn, so the mount's own X offset of 5 points along +Y and its Y offset of 2 along
	// -X.
	Mount->Rotation = FRotator(0, 16384, 0);
	const FVector Own = GetMountedGunLocation(Mount);
	EXPECT_NEAR(Own.X, 10.f - 2.f, 1e-3f) << "X along +Y, Y along -X";
	EXPECT_NEAR(Own.Y, 20.f + 5.f, 1e-3f);
	EXPECT_NEAR(Own.Z, 33.f, 1e-3f);
	const FRotator Level;
	// A rotation passed in takes the place of the mount's own: unturned, the offsets simply add up
	// to 10 + 5 and 20 + 2.
	const FVector Given = GetMountedGunLocation(Mount, &Level);
	EXPECT_NEAR(Given.X, 15.f, 1e-3f);
	EXPECT_NEAR(Given.Y, 22.f, 1e-3f);

	// From 65000 to 500 the short way crosses the wrap: 66000 - 65536 = 464. A step longer than
	// the rest stops on the target, as from 100 to 600. On an exact half turn both ways are
	// equally long and the angle goes down. With step 0 the start is still reduced to 16 bits:
	// 70000 - 65536 = 4464.
	struct FCase
	{
		INT From, To, Step, Want;
	} Cases[] = {
		{65000, 500, 1000, 464},
		{500, 65000, 1000, 65036},
		{100, 600, 1000, 600},
		{0, 32768, 1000, 64536},
		{32768, 0, 1000, 31768},
		{70000, 4464, 0, 4464},
	};
	for (const FCase& C : Cases)
	{
		// The same angle on the three axes shows that each is turned by the same rule.
		const FRotator R = StepRotatorToward(FRotator(C.From, C.From, C.From), FRotator(C.To, C.To, C.To), C.Step);
		EXPECT_EQ(R.Yaw, C.Want) << C.From << " to " << C.To;
		EXPECT_EQ(R.Pitch, C.Want);
		EXPECT_EQ(R.Roll, C.Want);
	}
}

TEST_F(WeaponClasses, ThePlayersZoomOnAMountedGunHidesWhatBlocksHisViewAndGivesItBack)
{
	auto* Mine = Soldier<AjexPlayerPawn>("MountedZoomer", 1);
	auto* Me = Control<APlayerController>(Mine);
	ASSERT_TRUE(Me->ActorFlags3 & AActor::bIsPlayerController);
	Me->DefaultFOV = 85.f;
	Me->CurrentFOV = 85.f;

	auto* MG = SpawnMountedGunAimActor<AWeapDEMG42_>(World, Made, "ZoomMG42");
	auto* Mount = SpawnMountedGunAimActor<AMG42Factory>(World, Made, "ZoomMount");
	ASSERT_TRUE(MG && Mount);
	MG->DisplayFOV = 40.f;
	MG->Factory = Mount;
	MG->Gunner = Mine;
	ASSERT_TRUE(MG->PlayZoomIn());
	EXPECT_TRUE(MG->IsZoomedView());
	EXPECT_FLOAT_EQ(Me->CurrentFOV, 40.f);
	EXPECT_TRUE(Mine->ActorFlags2 & AActor::bHidden);
	EXPECT_TRUE(Mount->ActorFlags2 & AActor::bHidden);
	// Changed while zoomed, so that 90 after the zoom-out can be told from the 85 the player had
	// before it.
	Me->DefaultFOV = 90.f;
	MG->PlayZoomOut();
	EXPECT_FALSE(MG->IsZoomedView());
	EXPECT_FLOAT_EQ(Me->CurrentFOV, 90.f) << "the player's own default, not what he had";
	EXPECT_FALSE(Mine->ActorFlags2 & AActor::bHidden);
	EXPECT_FALSE(Mount->ActorFlags2 & AActor::bHidden);

	// A soldier of the AI at the gun: only the gun's flag.
	AjexPawn* Crew = Pawn("MountedZoomCrew", 2);
	// The gun changes hands while the player keeps his controller, so his view angle must still be
	// 90 afterwards.
	MG->Gunner = Crew;
	MG->SetFirstPersonZoom(true);
	EXPECT_TRUE(MG->IsZoomedView());
	EXPECT_FALSE(Crew->ActorFlags2 & AActor::bHidden);
	EXPECT_FALSE(Mount->ActorFlags2 & AActor::bHidden);
	EXPECT_FLOAT_EQ(Me->CurrentFOV, 90.f);

	auto* Usable = SpawnMountedGunAimActor<AWeapUSUsableMachineGun>(World, Made, "ZoomUsableMG");
	auto* Shield = SpawnMountedGunAimActor<AMG42Factory>(World, Made, "ZoomShield");
	ASSERT_TRUE(Usable && Shield);
	UMesh* ShieldMesh = BuildSkeletalMesh(UObject::CreatePackage(nullptr, "WeaponClassesTest"), "ZoomShieldMesh", 2, 1, 8);
	Shield->Mesh = ShieldMesh;
	// This gun hides its shield by taking the mesh away, not by bHidden, so it needs the mesh
	// noted separately to put it back.
	Usable->ZoomHiddenActor = Shield;
	Usable->ZoomHiddenMesh = ShieldMesh;
	// The person at this gun is its User, where the MG42 has a Gunner.
	Usable->User = Mine;
	Usable->DisplayFOV = 30.f;
	Usable->PlayZoomIn();
	EXPECT_TRUE(Usable->IsZoomedView());
	EXPECT_EQ(Shield->Mesh, nullptr);
	EXPECT_FLOAT_EQ(Me->CurrentFOV, 30.f);
	Usable->PlayZoomOut();
	EXPECT_EQ(Shield->Mesh, ShieldMesh);
	EXPECT_FLOAT_EQ(Me->CurrentFOV, 90.f);

	auto* Game = Cast<AGameInfo>(World.Info->Game);
	ASSERT_NE(Game, nullptr);
	// The flag belongs to the running game and not to this gun, so it is set for the one call and
	// cleared before the checks.
	Game->GameInfoFlags |= AGameInfo::bNoUsableGunZoom;
	Usable->PlayZoomIn();
	Game->GameInfoFlags &= ~AGameInfo::bNoUsableGunZoom;
	EXPECT_FALSE(Usable->IsZoomedView()) << "the game takes no zoom changes";
	// The refused zoom must leave the shield and the player's view alone too, not just the gun's
	// flag.
	EXPECT_EQ(Shield->Mesh, ShieldMesh);
	EXPECT_FLOAT_EQ(Me->CurrentFOV, 90.f);
}
