// The crossing's shots leave their barrels and its parked Panzer turns
// its hull for a bow gun out of its arc, as qoroff loads and runs the map:
// the muzzles of the tanks' mesh (the main gun's and the bow gun's tags,
// the coaxial gun's bone) where the guns end, a shell of "FireMainGun"
// spawned at the main gun's muzzle, and the Panzer's bow gun, pinned at its
// limit by the friend behind it, turning the hull toward the controller's
// enemy with no burst started until it is on target; and each gun that
// fires bursts showing its flash at its muzzle while a burst runs.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleCrossing.h"
#include "devkit/game/SampleCrossingFlashes.h"
#include "devkit/game/SampleCrossingGuns.h"
#include "devkit/game/SampleCrossingShells.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "game/ai/AIEvents.h"
#include "game/vehicles/TankGunTickRules.h"
#include "game/vehicles/TankGuns.h"
#include "game/vehicles/VehicleMuzzleFlashes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
	constexpr INT MuzzleChecksFrame = 30;
	// Long enough for the parked Panzer to turn half round at its turn rate.
	constexpr INT HullTurnFrames = 600;
	// Long enough for each bursting gun's first bursts.
	constexpr INT FlashFrames = 600;
	constexpr FLOAT FlashNearMuzzle = 20.f;

	class FSampleCrossingMuzzlesTest : public FSampleRunTest
	{
	protected:
		template<class TGun> static TGun* CrossingGunOf(UGameEngine* Engine, ATank* Tank)
		{
			for (INT i = 0; i < Engine->CurrentLevel->Actors.Num; i++)
				if (auto* G = Cast<TGun>(Engine->CurrentLevel->Actors[i]); G && G->GunTank == Tank)
					return G;
			return nullptr;
		}
		static INT LiveParticles(const UParticleEmitter* E)
		{
			INT Live = 0;
			for (INT i = 0; E && i < E->Particles.Num; i++)
				Live += (E->Particles[i].Flags & FParticle::PF_Alive) ? 1 : 0;
			return Live;
		}
		static FLOAT FlatDistance(const FVector& A, const FVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }
		// The yaw from the tank toward Other, folded against the tank's own.
		static INT YawOffFrom(ATank* Tank, AActor* Other)
		{
			const FVector To = Other->Location - Tank->Location;
			const INT Goal = FVector(To.X, To.Y, 0.f).ToRotator().Yaw;
			const INT D = (Tank->Rotation.Yaw - Goal) & 0xFFFF;
			return D > 32768 ? 65536 - D : D;
		}
	};
}

TEST_F(FSampleCrossingMuzzlesTest, ShellsAndBulletsLeaveTheirBarrels)
{
	UseSampleDiscWithoutDrawing();
	INT Ran = 0;
	const FFrameChecks Checks = {{MuzzleChecksFrame, [&](UGameEngine* Engine) {
									  auto* Sherman = Cast<ATankSherman>(FindActor(Engine->CurrentLevel, "Sherman0"));
									  auto* Panzer = Cast<ATankPanzerIV>(FindActor(Engine->CurrentLevel, "PanzerIV0"));
									  ASSERT_TRUE(Sherman && Panzer);
									  Ran++;
									  // The script's frame struct holds what the natives write.
									  ASSERT_NE(SampleFrameStruct(), nullptr);
									  EXPECT_EQ(SampleFrameStruct()->GetDataSize(), (INT)sizeof(FCoords));
									  // Each muzzle lies outside its tank's cylinder, where its
									  // gun's box ends: the barrel 100 along the gun bone, the bow
									  // gun 25 along its bone, the coaxial bone at its gun's end.
									  for (ATank* T : {(ATank*)Sherman, (ATank*)Panzer})
									  {
										  SCOPED_TRACE(T->GetName());
										  const FVector Muzzle = TankTagOrigin(T, FName(SampleGunMuzzleTag, FNAME_Add));
										  const FVector Breech = TankBoneOrigin(T, T->GunBoneName);
										  EXPECT_NEAR((Muzzle - Breech).Size(), 100.f, 0.5f);
										  EXPECT_GT(FlatDistance(Muzzle, T->Location), T->CollisionRadius);
										  const FVector Bow = TankTagOrigin(T, T->BowGunMuzzleTag);
										  EXPECT_NEAR((Bow - TankBoneOrigin(T, T->BowGunBoneName)).Size(), 25.f, 0.5f);
										  EXPECT_GT(FlatDistance(Bow, T->Location), T->CollisionRadius);
									  }
									  EXPECT_NE(TankBoneOrigin(Sherman, Sherman->CoaxMuzzleBoneName), Sherman->Location);

									  // "FireMainGun" spawns its shell at the muzzle, flying away
									  // from the tank.
									  auto* Main = CrossingGunOf<ATankShermanMainGunController>(Engine, Sherman);
									  ASSERT_NE(Main, nullptr);
									  AActor* Saved = Main->CurrentTarget;
									  Main->CurrentTarget = Panzer;
									  const INT Before = Engine->CurrentLevel->Actors.Num;
									  RaiseTankGunFire(Main, AIEVENT_FireMainGun);
									  AActor* Shell = nullptr;
									  for (INT i = Before; i < Engine->CurrentLevel->Actors.Num; i++)
										  if (AActor* A = Engine->CurrentLevel->Actors[i]; A && A->IsA(AProjectile::GetClassObject()))
											  Shell = A;
									  ASSERT_NE(Shell, nullptr);
									  const FVector Muzzle = TankTagOrigin(Sherman, FName(SampleGunMuzzleTag, FNAME_Add));
									  EXPECT_LT((Shell->Location - Muzzle).Size(), 1.f);
									  EXPECT_GT(Shell->Velocity | (Panzer->Location - Sherman->Location), 0.f);
									  EXPECT_EQ(Shell->Instigator, Sherman);
									  Main->CurrentTarget = Saved;
								  }}};
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(MuzzleChecksFrame), MuzzleChecksFrame, Checks);
	EXPECT_EQ(Ran, 1);
}

// The friend on the route stands behind the parked Panzer, far out of its
// bow gun's arc: the gun sits at its limit and asks for a turn, which the
// Panzer's controller answers toward its enemy, the Sherman; no burst
// starts while the gun is pinned, and once the hull has come round the gun
// is on target and fires.
TEST_F(FSampleCrossingMuzzlesTest, AParkedPanzerTurnsItsHullForItsPinnedBowGun)
{
	UseSampleDiscWithoutDrawing();
	ATankPanzerIV* Panzer = nullptr;
	ATankPanzerIVBowGunController* Bow = nullptr;
	INT StartOff = 0, EndOff = 0, Pinned = 0, Bursts = 0, Turns = 0, FirstPinned = 0, FirstBurst = 0;
	bool bWasBursting = false;
	INT Limit = 0;
	FFrameChecks Checks;
	for (INT Frame = 1; Frame <= HullTurnFrames; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine* Engine) {
							  if (!Panzer)
							  {
								  Panzer = Cast<ATankPanzerIV>(FindActor(Engine->CurrentLevel, "PanzerIV0"));
								  ASSERT_NE(Panzer, nullptr);
								  Bow = CrossingGunOf<ATankPanzerIVBowGunController>(Engine, Panzer);
								  ASSERT_NE(Bow, nullptr);
								  ASSERT_NE(Panzer->Controller, nullptr);
								  EXPECT_EQ(Panzer->Controller->Enemy, FindActor(Engine->CurrentLevel, "Sherman0"));
								  StartOff = YawOffFrom(Panzer, Panzer->Controller->Enemy);
								  Limit = (INT)(Panzer->BowGunMaxAngle / 360.f * 65536.f);
							  }
							  // At its limit and off target (a target just past the limit
							  // still counts as on it).
							  const bool bOnTarget = (Bow->GunControllerFlags & ATankGunController::bOnTarget) != 0;
							  const bool bPinned = std::abs(Panzer->BowGunYaw) == Limit && !bOnTarget;
							  const bool bBursting = (Bow->GunFlags & ATankPanzerIVBowGunController::bBursting) != 0;
							  Pinned += bPinned ? 1 : 0;
							  FirstPinned = FirstPinned ? FirstPinned : (bPinned ? Frame : 0);
							  Turns += (Bow->GunTankController->TankFlags & ATankController::bRotating) ? 1 : 0;
							  if (bBursting && !bWasBursting)
							  {
								  Bursts++;
								  FirstBurst = FirstBurst ? FirstBurst : Frame;
								  EXPECT_TRUE(bOnTarget) << "frame " << Frame;
							  }
							  bWasBursting = bBursting;
							  EndOff = YawOffFrom(Panzer, Panzer->Controller->Enemy);
						  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(HullTurnFrames), HullTurnFrames, Checks);
	ASSERT_NE(Panzer, nullptr);
	EXPECT_GT(StartOff, 16384) << "the Sherman starts behind the Panzer's hull";
	EXPECT_GT(Pinned, 0) << "the bow gun was held at its limit";
	EXPECT_GT(Turns, 0) << "the hull was ordered round";
	EXPECT_LT(EndOff, 1000) << "the hull faces the Sherman";
	EXPECT_GT(Bursts, 0) << "on target after the turn";
	EXPECT_LT(FirstPinned, FirstBurst) << "pinned first";
}

// The Sherman's coaxial gun and both tanks' bow guns carry their flashes,
// of the vehicles' tank-gun flash classes with the steady part and the
// shot's part, riding on their tanks from the start: nothing glows
// before a gun's first burst, the shot's part glows at the muzzle while
// bursts run, and
// the steady part (a fire loop's, which the tank guns have not) never.
TEST_F(FSampleCrossingMuzzlesTest, BurstingGunsFlashAtTheirMuzzles)
{
	UseSampleDiscWithoutDrawing();
	struct FWatchedFlash
	{
		const char* Tank;
		bool bBow;
		ATank* T = nullptr;
		ATankGunController* Gun = nullptr;
		AjexMuzzleFlash* Flash = nullptr;
		bool bBurstSeen = false;
		INT GlowBeforeBurst = 0, GlowInBurst = 0, Steady = 0;
		FLOAT FarthestFromMuzzle = 0.f;
	};
	FWatchedFlash Watched[] = {{"Sherman0", false}, {"Sherman0", true}, {"PanzerIV0", true}};
	auto Bursting = [](const FWatchedFlash& W) {
		if (auto* Coax = Cast<ATankShermanMainGunController>(W.Gun))
			return (Coax->GunFlags & ATankShermanMainGunController::bBursting) != 0;
		if (auto* Bow = Cast<ATankShermanBowGunController>(W.Gun))
			return (Bow->GunFlags & ATankShermanBowGunController::bBursting) != 0;
		auto* Bow = Cast<ATankPanzerIVBowGunController>(W.Gun);
		return Bow && (Bow->GunFlags & ATankPanzerIVBowGunController::bBursting) != 0;
	};
	FFrameChecks Checks;
	for (INT Frame = 1; Frame <= FlashFrames; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine* Engine) {
							  for (FWatchedFlash& W : Watched)
							  {
								  SCOPED_TRACE(std::string(W.Tank) + (W.bBow ? " bow" : " coax"));
								  if (!W.Gun)
								  {
									  W.T = Cast<ATank>(FindActor(Engine->CurrentLevel, W.Tank));
									  ASSERT_NE(W.T, nullptr);
									  W.Gun = W.bBow ? (ATankGunController*)(W.T->IsA(ATankSherman::GetClassObject())
															   ? (ATankGunController*)CrossingGunOf<ATankShermanBowGunController>(Engine, W.T)
															   : CrossingGunOf<ATankPanzerIVBowGunController>(Engine, W.T))
													 : CrossingGunOf<ATankShermanMainGunController>(Engine, W.T);
									  ASSERT_NE(W.Gun, nullptr);
									  auto* Member = Cast<UObjectProperty>(FindScriptMember(W.Gun->GetClass(), "Flash"));
									  ASSERT_NE(Member, nullptr);
									  W.Flash = *(AjexMuzzleFlash**)((BYTE*)W.Gun + Member->Offset);
									  ASSERT_NE(W.Flash, nullptr) << "spawned as the tank begins play";
									  UClass* Expected = W.bBow ? AMuzzleFlashShermanTankBowGun::GetClassObject() : AMuzzleFlashShermanTankCoaxGun::GetClassObject();
									  EXPECT_TRUE(W.Flash->IsA(Expected)) << W.Flash->GetClass()->GetName();
									  ASSERT_EQ(W.Flash->Emitters.Num, 2);
									  EXPECT_EQ(W.Flash->Base, W.T);
								  }
								  if (!W.Flash)
									  continue;
								  const FName MuzzleName = W.bBow ? W.T->BowGunMuzzleTag : ((ATankSherman*)W.T)->CoaxMuzzleBoneName;
								  const FVector Muzzle = W.bBow ? TankTagOrigin(W.T, MuzzleName) : TankBoneOrigin(W.T, MuzzleName);
								  if (LiveParticles(W.Flash->Emitters[1]) > 0)
									  W.FarthestFromMuzzle = std::fmax(W.FarthestFromMuzzle, (W.Flash->Location - Muzzle).Size());
								  const bool bBursting = Bursting(W);
								  W.bBurstSeen = W.bBurstSeen || bBursting;
								  const bool bGlows = LiveParticles(W.Flash->Emitters[1]) > 0;
								  W.GlowBeforeBurst += bGlows && !W.bBurstSeen ? 1 : 0;
								  W.GlowInBurst += bGlows && bBursting ? 1 : 0;
								  W.Steady += LiveParticles(W.Flash->Emitters[0]);
							  }
						  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(FlashFrames), FlashFrames, Checks);
	for (const FWatchedFlash& W : Watched)
	{
		SCOPED_TRACE(std::string(W.Tank) + (W.bBow ? " bow" : " coax"));
		ASSERT_NE(W.Flash, nullptr);
		EXPECT_TRUE(W.bBurstSeen);
		EXPECT_EQ(W.GlowBeforeBurst, 0);
		EXPECT_GT(W.GlowInBurst, 0);
		EXPECT_EQ(W.Steady, 0);
		// Set at the muzzle by each bullet, then carried with the hull until
		// the next (the Panzer's turning hull swings its bow gun away).
		EXPECT_LT(W.FarthestFromMuzzle, FlashNearMuzzle) << "glows at the muzzle";
	}
}
