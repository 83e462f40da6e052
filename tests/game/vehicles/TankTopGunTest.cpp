// The tanks' top machine guns on guns spawned in the running offline
// mission: the aim within the limits about the tank (the half turn counted
// as given by the .50s, the other way round by the .30; an angle inside
// its limit left unreduced), its poses on the tank (an aim range of 0
// centred), the fire loop's one start, the stop that ends it with its tail
// and no idle animation or game weapon's reset, the reset after a burst,
// the zoom, the attachment and the start asked of the user's controller.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/audio/Sound.h"
#include "engine/effects/ParticleEmitter.h"
#include "game/rules/PlayerPawn.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankTopGuns.h"
#include "game/vehicles/VehicleMuzzleFlashes.h"
#include "tests/game/weapons/WeaponClassRig.h"

#include <cmath>
#include <string>

using namespace WeaponClassRig;

namespace
{
	struct TankTopGuns : public WeaponClasses
	{
		static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }

		template<class T> T* Spawn(UClass* Class, const TCHAR* Name)
		{
			auto* A = (T*)World.Level->SpawnActor(Class, FName(Name, FNAME_Add), FVector(300.f, 300.f, 80.f), FRotator());
			EXPECT_NE(A, nullptr) << Name;
			if (A)
				Made.push_back(A);
			return A;
		}

		// A Sherman whose movement animations are named "Move0".."Move8",
		// to read the poses it is given.
		ATank* Tank(const TCHAR* Name)
		{
			auto* T = Spawn<ATank>(ATankSherman::GetClassObject(), Name);
			if (T)
				for (INT i = 0; i < 9; i++)
					T->MovementAnims[i] = FName(*FString::Printf("Move%d", i), FNAME_Add);
			return T;
		}

		static bool PlaysPose(ATank* T, const TCHAR* Anim)
		{
			const FName Name(Anim, FNAME_Add);
			return T->AimPoseAnimPlaying[0] == Name || T->AimPoseAnimPlaying[1] == Name;
		}

		// A flash whose two emitters each grant three spawns a trigger.
		AjexMuzzleFlash* Flash(const TCHAR* Name)
		{
			auto* A = Spawn<AjexMuzzleFlash>(AMuzzleFlash50cal::GetClassObject(), Name);
			for (INT i = 0; A && i < 2; i++)
			{
				auto* E = (UParticleEmitter*)UObject::ConstructObject(UParticleEmitter::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
				E->TriggerSpawnRange = {3.f, 3.f};
				A->Emitters.AddItem(E);
			}
			return A;
		}

		static FName AnimNow(AActor* Gun)
		{
			FName Sequence;
			FLOAT Frame = 0.f, Rate = 0.f;
			Gun->GetAnimParams(0, &Sequence, &Frame, &Rate);
			return Sequence;
		}
	};
}

TEST(TankTopGunAngles, AnAngleIsKeptWithinItsLimitAboutTheTank)
{
	struct FCase
	{
		INT Wanted, Tank, HalfTurn, Expected;
	} Cases[] = {
		// Inside the limit: left as given, not reduced to 16 bits.
		{-3000, 0, 32768, -3000},
		{70000, 65000, 32768, 70000},
		{9000, 0, 32767, 9000},
		{62000, 1000, 32768, 62000},
		// Beyond it: the limit on its side.
		{15000, 0, 32768, 10000},
		{-15000, 0, 32768, 55536},
		{50000, 1000, 32768, 56536},
		// A half turn: counted as given (ahead) by the .50s, the other way
		// round by the .30.
		{32768, 0, 32768, 10000},
		{32768, 0, 32767, 55536},
		{-32768, 0, 32768, 55536},
		{-32768, 0, 32767, 10000},
	};
	for (const FCase& C : Cases)
		EXPECT_EQ(LimitTankTopGunAngle(C.Wanted, C.Tank, 10000, C.HalfTurn), C.Expected) << C.Wanted << " about " << C.Tank << " / " << C.HalfTurn;
}

TEST_F(TankTopGuns, TheAimTurnsTheGunWithinItsLimitsAndPosesTheTank)
{
	ATank* Sherman = Tank("TopGunTank");
	auto* Gun = Spawn<AWeapUSSherman50cal>(AWeapUSSherman50cal::GetClassObject(), "TopGunAim");
	ASSERT_TRUE(Sherman && Gun);
	Gun->YawLimit = 10000;
	Gun->PitchLimit = 2000;
	Gun->GunMount = Sherman;
	const FRotator Before = Gun->Rotation;
	FRotator Wish(0, 20000, 0);
	Gun->AimAt(Wish);
	EXPECT_EQ(Gun->Rotation, Before) << "nobody mans it";

	Gun->UserPawn = Pawn("TopGunner", 1);
	Gun->SetAimRotation(FRotator(500, 20000, 0));
	EXPECT_EQ(Gun->RequestedAim, FRotator(500, 20000, 0));
	EXPECT_EQ(Gun->Rotation.Yaw & 0xFFFF, 10000);
	EXPECT_EQ(Gun->Rotation.Pitch & 0xFFFF, 500);
	EXPECT_TRUE(PlaysPose(Sherman, "Move7")) << "turned right";
	Gun->SetAimRotation(FRotator(0, -20000, 0));
	EXPECT_EQ(Gun->Rotation.Yaw & 0xFFFF, 55536);
	EXPECT_TRUE(PlaysPose(Sherman, "Move4")) << "turned left";

	// The M10's ranges come from its package: 0 counts as centred.
	auto* M10 = Spawn<AWeapUSM10_50cal>(AWeapUSM10_50cal::GetClassObject(), "TopGunM10");
	ASSERT_NE(M10, nullptr);
	M10->YawLimit = 10000;
	M10->PitchLimit = 2000;
	M10->GunMount = Sherman;
	M10->UserPawn = Gun->UserPawn;
	M10->AimBlendYawRange = 0.f;
	M10->AimBlendPitchRange = -1.f;
	M10->SetAimRotation(FRotator(1000, 5000, 0));
	EXPECT_EQ(M10->Rotation.Yaw & 0xFFFF, 5000);
	EXPECT_TRUE(PlaysPose(Sherman, "Move4")) << "a centred aim's edge pose";
}

TEST_F(TankTopGuns, ABurstStartsOnceAndItsStopEndsTheLoopWithoutTheReset)
{
	auto [Gun, Mode] = Arm<AWeapUSSherman50cal, AFireUSSherman50cal>(
		CountingSoundsClass("CountingSherman50cal", AgreeingClass("AgreeingSherman50cal", AWeapUSSherman50cal::GetClassObject())),
		AgreeingClass("AgreeingSherman50calFire", AFireUSSherman50cal::GetClassObject()));
	auto* Loop = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("TopGunLoopProbe", FNAME_Add));
	auto* Tail = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("TopGunTailProbe", FNAME_Add));
	Gun->FireLoopSound = Loop;
	Gun->FireStopSound = Tail;
	const TCHAR* Names[] = {"50cal_Fire", "50cal_Idle"};
	UObject* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
	USkeletalMesh* Mesh = BuildSkeletalMesh(Package, "TopGunMesh", 2, 1, 8);
	Mesh->DefaultAnim = BuildMeshAnimation(Package, "TopGunAnims", 2, 2, 3, Names);
	Gun->Mesh = Mesh;
	AjexMuzzleFlash* Flash = this->Flash("TopGunFlash");
	ASSERT_NE(Flash, nullptr);
	Mode->FlashEmitter = Flash;
	INT& Plays = ScriptValue<INT>(Gun, "Plays");
	UObject*& Last = ScriptValue<UObject*>(Gun, "LastSound");
	auto Pending = [&] { return Flash->Emitters[0]->PendingTriggerSpawns; };
	auto Held = [&] { return (Flash->Emitters[0]->EmitterFlags & UParticleEmitter::bSpawningSuspended) != 0; };

	Gun->StopFire(0);
	EXPECT_EQ(Plays, 0) << "a stop without a loop plays no tail";

	Gun->TopGunZoomFlags |= AWeapUSSherman50cal::bFirstPersonZoom;
	Gun->TryStartFire();
	EXPECT_EQ(Plays, 1);
	EXPECT_EQ(Last, (UObject*)Loop);
	EXPECT_EQ(Gun->FireLoopSoundHandle, 7);
	EXPECT_TRUE(Gun->TopGunFlags & AWeapUSSherman50cal::bFireLoopActive);
	EXPECT_EQ(Pending(), 6) << "the continuous flash released";
	EXPECT_EQ(AnimNow(Gun), FName("50cal_Fire", FNAME_Add)) << "looped while zoomed";
	EXPECT_FALSE(Gun->TryStartFire()) << "a second start";
	EXPECT_EQ(Plays, 1);
	EXPECT_EQ(Pending(), 6) << "does nothing at all";

	Player->bWantsFireMode1 = 1;
	Gun->StopFire(0);
	EXPECT_EQ(Plays, 2);
	EXPECT_EQ(Last, (UObject*)Tail);
	EXPECT_EQ(Gun->FireLoopSoundHandle, 0);
	EXPECT_FALSE(Gun->TopGunFlags & AWeapUSSherman50cal::bFireLoopActive);
	EXPECT_TRUE(Held());
	EXPECT_EQ(AnimNow(Gun), FName("50cal_Fire", FNAME_Add)) << "no idle animation on the stop";
	EXPECT_TRUE(Player->bWantsFireMode1) << "the game weapon's reset is not run on the stop";

	// The reset after a burst: the tail, the idle animation, the game
	// weapon's reset.
	Gun->TryStartFire();
	Gun->ResetFireState();
	EXPECT_EQ(Plays, 4);
	EXPECT_EQ(Last, (UObject*)Tail);
	EXPECT_EQ(AnimNow(Gun), FName("50cal_Idle", FNAME_Add));
	EXPECT_FALSE(Player->bWantsFireMode1);
	EXPECT_FALSE(Gun->TopGunFlags & AWeapUSSherman50cal::bFireLoopActive);

	// A fire mode of another class gets no flash calls.
	auto [Other, PlainMode] = Arm<AWeapUSSherman50cal, AInstantFire>(
		AgreeingClass("AgreeingSherman50cal", AWeapUSSherman50cal::GetClassObject()), AgreeingClass("AgreeingPlainFire", AInstantFire::GetClassObject()));
	PlainMode->FlashEmitter = Flash;
	const INT Was = Pending();
	Other->TryStartFire();
	Other->StopFire(0);
	EXPECT_EQ(Pending(), Was);
	EXPECT_TRUE(Held());
}

TEST_F(TankTopGuns, TheZoomHidesThePlayersSoldierAndMarksTheTank)
{
	auto* Mine = Soldier<AjexPlayerPawn>("TopGunZoomer", 1);
	auto* Me = Control<APlayerController>(Mine);
	Me->DefaultFOV = Me->CurrentFOV = 85.f;
	ATank* Sherman = Tank("TopGunZoomTank");
	auto* Gun = Spawn<AWeapUSStuart30cal>(AWeapUSStuart30cal::GetClassObject(), "TopGunZoom");
	auto* Cover = Spawn<AActor>(AActor::GetClassObject(), "TopGunCover");
	ASSERT_TRUE(Sherman && Gun && Cover);
	UMesh* CoverMesh = BuildSkeletalMesh(UObject::CreatePackage(nullptr, "WeaponClassesTest"), "TopGunCoverMesh", 2, 1, 8);
	Cover->Mesh = CoverMesh;
	Gun->ZoomCoverActor = Cover;
	Gun->ZoomCoverMesh = CoverMesh;
	Gun->GunMount = Sherman;
	Gun->DisplayFOV = 30.f;

	// Nobody, then a soldier of the AI at the gun: only the gun's flag.
	Gun->PlayZoomIn();
	EXPECT_TRUE(Gun->IsZoomedView());
	EXPECT_TRUE(Sherman->PawnFlags & AjexPawn::bGunZoomView);
	EXPECT_EQ(Cover->Mesh, CoverMesh);
	Gun->PlayZoomOut();
	EXPECT_FALSE(Sherman->PawnFlags & AjexPawn::bGunZoomView);

	Gun->UserPawn = Mine;
	Gun->PlayZoomIn();
	EXPECT_EQ(Cover->Mesh, nullptr);
	EXPECT_TRUE(Mine->ActorFlags2 & AActor::bHidden);
	EXPECT_FLOAT_EQ(Me->CurrentFOV, 30.f);
	Me->DefaultFOV = 90.f;
	Gun->PlayZoomOut();
	EXPECT_FALSE(Gun->IsZoomedView());
	EXPECT_EQ(Cover->Mesh, CoverMesh);
	EXPECT_FALSE(Mine->ActorFlags2 & AActor::bHidden);
	EXPECT_FLOAT_EQ(Me->CurrentFOV, 90.f);

	// The attachment: refused while the user may not use his weapon.
	EXPECT_TRUE(Gun->HasAttachment());
	Mine->PawnFlags |= AjexPawn::bWeaponUseBlocked;
	EXPECT_FALSE(Gun->HasAttachment());
	Mine->PawnFlags &= ~AjexPawn::bWeaponUseBlocked;
	Gun->UserPawn = nullptr;
	EXPECT_TRUE(Gun->HasAttachment());
}

TEST_F(TankTopGuns, AStartIsAskedOfTheUsersController)
{
	auto [Gun, Mode] = Arm<AWeapUSM10_50cal, AFireUSM10_50cal>(
		AgreeingClass("AgreeingM10_50cal", AWeapUSM10_50cal::GetClassObject()), AgreeingClass("AgreeingM10_50calFire", AFireUSM10_50cal::GetClassObject()));
	auto Started = [&] { return (Mode->WeaponFireFlags & AWeaponFire::bInBurst) != 0; };
	Gun->ServerStartFire(0);
	EXPECT_FALSE(Started()) << "nobody mans it";
	Gun->UserPawn = Pawn("TopGunUncontrolled", 1);
	Gun->ServerStartFire(0);
	EXPECT_FALSE(Started()) << "a user without a controller";
	Gun->UserPawn = Holder;
	Gun->ServerStartFire(0);
	EXPECT_TRUE(Started());
}
