// The offline build's tank map as qoroff boots and runs it, over its stored
// input: the Sherman's AI controller drives it along the tank-friendly
// nodes (its commander riding in the hatch, its wheel actors riding beside
// the hull and their spin rotators and tread panners turning), halts while
// the friendly soldier stands on the route (he hears it coming) and drives
// on once he has stepped aside, takes the cover node from the soldier
// holding it (who is told and moves off), and stops at its goal, where the
// map's triggered script takes it on (SampleCrossingScriptTest.cpp). On the
// map's tanks in the running level the physics step's cases (the least
// steering that turns, rest without throttle, half the turn rate at top
// speed, the ground drop that blocks, the track speeds of a standing tank)
// and a turn order refused while the Sherman drives. The tanks' scripts
// spawn their guns, whose turrets end turned toward their targets. Frame
// 240 is kept as a picture.
#include "tests/launch/SampleRunFixture.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "devkit/game/SampleCrossing.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/Emitter.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/CheckResult.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/render/TexModifiers.h"
#include "game/pawns/JexPawnList.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankCommander.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankGuns.h"
#include "game/rules/FireOrigins.h"
#include "game/vehicles/UnitControllerAITank.h"
#include "devkit/game/SampleCrossingAI.h"
#include "devkit/script/ScriptBuilder.h"
#include "game/squads/Unit.h"
#include "engine/pawn/NavigationPoints.h"
#include "core/object/Property.h"
#include "tests/support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <utility>

namespace
{
	constexpr int CrossingFrameWidth = 480, CrossingFrameHeight = 272;
	constexpr INT CrossingFrames = 420;

	class FSampleCrossingBootTest : public FSampleRunTest
	{
	protected:
		std::string FrameDir;
		void TearDown() override
		{
			unsetenv("QOR_FRAME_DIR");
			std::filesystem::remove_all(FrameDir);
			FSampleRunTest::TearDown();
		}
		static ATank* CrossingTank(UGameEngine* Engine, const char* Name)
		{
			return Engine && Engine->CurrentLevel ? Cast<ATank>(FindActor(Engine->CurrentLevel, Name)) : nullptr;
		}
	};

	// The moving effects Owner raised that are still in play.
	INT DustOf(ULevel* Level, AActor* Owner)
	{
		INT Count = 0;
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (AActor* A = Level->Actors[i]; A && A->Owner == Owner && A->GetClass() == ((ATank*)Owner)->MovingEffectClass)
				Count++;
		return Count;
	}

	FLOAT AlongGround(const FVector& V) { return std::sqrt(V.X * V.X + V.Y * V.Y); }

	// The yaw gap (rotation units, 0..32768) between where T's drawn
	// turret points (its turret bone toward its gun bone, along the
	// ground) and the way from the turret to At.
	INT TurretGapTo(ATank* T, const FVector& At)
	{
		FCoords Turret, Gun;
		EXPECT_TRUE(FindActorBoneCoords(T, T->TurretBoneName, Turret));
		EXPECT_TRUE(FindActorBoneCoords(T, T->GunBoneName, Gun));
		const INT Drawn = (Gun.Origin - Turret.Origin).ToRotator().Yaw & 0xFFFF;
		const INT Wanted = (At - Turret.Origin).ToRotator().Yaw & 0xFFFF;
		const INT D = std::abs(Drawn - Wanted);
		return D > 32768 ? 65536 - D : D;
	}

	// Where At is in T's frame.
	FVector PlaceOnTank(ATank* T, const FVector& At)
	{
		const FCoords Frame = GlobalMath.UnitCoords / T->Rotation;
		const FVector D = At - T->Location;
		return FVector(D | Frame.XAxis, D | Frame.YAxis, D | Frame.ZAxis);
	}
	FVector PlaceOnTank(ATank* T, AActor* Rider) { return PlaceOnTank(T, Rider->Location); }


	// The ground under a point, as the tank's probes find it.
	FLOAT CrossingGroundAt(ATank* T, const FVector& At)
	{
		FCheckResult Hit;
		EXPECT_FALSE(T->OwningLevel->LineCheckFirstHit(Hit, T, At - FVector(0.f, 0.f, 2000.f), At + FVector(0.f, 0.f, 1000.f), 0x40000E7,
			FVector(0.f, 0.f, 0.f)));
		return Hit.Location.Z;
	}

	// The physics step's cases, one step each on the parked Panzer IV put
	// back where it stood after each.
	void ExpectThePhysicsStepsCases(ATank* T)
	{
		ASSERT_NE(T, nullptr);
		const FVector Home = T->Location;
		const FRotator Facing = T->Rotation;
		const FLOAT SavedMaxSpeed = T->MaxSpeed;
		const FTankWheel First = T->Wheels[0], Last = T->Wheels[T->Wheels.Num - 1];
		const struct
		{
			const char* What;
			FLOAT Steering, Throttle, Speed, DeltaTime, Drop;
			bool bTurns, bMoves;
		} Cases[] = {
			{"steering of 0.005 does not turn", 0.005f, 0.f, 0.f, 0.1f, 0.f, false, true},
			{"steering of 0.02 turns", 0.02f, 0.f, 0.f, 0.1f, 0.f, true, true},
			{"a drop of 300 is ground", 0.f, 0.f, 0.f, 0.1f, 299.5f, false, true},
			{"a drop of 301 blocks", 0.f, 0.f, 0.f, 0.1f, 301.f, false, false},
		};
		for (const auto& C : Cases)
		{
			SCOPED_TRACE(C.What);
			T->Steering = C.Steering;
			T->Throttle = C.Throttle;
			T->Velocity = FVector(0.f, 0.f, 0.f);
			if (C.Drop != 0.f)
			{
				// The first corner wheel raised above its ground, the last
				// lowered as much.
				const FCoords Frame = GlobalMath.UnitCoords / T->Rotation;
				const FVector At = T->Location + Frame.XAxis * First.Offset.X + Frame.YAxis * First.Offset.Y + Frame.ZAxis * First.Offset.Z;
				const FLOAT Raise = CrossingGroundAt(T, At) + C.Drop - At.Z;
				T->Wheels[0].Offset.Z += Raise;
				T->Wheels[T->Wheels.Num - 1].Offset.Z -= Raise;
			}
			const FVector Before = T->Location;
			T->PhysicsStep(C.DeltaTime);
			EXPECT_EQ(T->Rotation.Yaw != Facing.Yaw, C.bTurns);
			if (!C.bMoves)
			{
				EXPECT_EQ(T->Location, Before);
			}
			T->Wheels[0] = First;
			T->Wheels[T->Wheels.Num - 1] = Last;
			ASSERT_TRUE(T->OwningLevel->TeleportActor(T, Home, false, true, false));
			T->Rotation = Facing;
		}
		// Half the turn rate at top speed, the whole of it standing.
		T->Steering = 1.f;
		T->Throttle = 0.f;
		T->Velocity = FVector(0.f, 0.f, 0.f);
		T->PhysicsStep(0.01f);
		const INT Standing = (Facing.Yaw - T->Rotation.Yaw) & 0xFFFF;
		ASSERT_TRUE(T->OwningLevel->TeleportActor(T, Home, false, true, false));
		T->Rotation = Facing;
		const FCoords Frame = GlobalMath.UnitCoords / Facing;
		T->Velocity = Frame.XAxis * SavedMaxSpeed;
		T->PhysicsStep(0.01f);
		const INT AtTopSpeed = (Facing.Yaw - T->Rotation.Yaw) & 0xFFFF;
		EXPECT_GT(Standing, 0);
		EXPECT_NEAR((FLOAT)AtTopSpeed, (FLOAT)Standing * 0.5f, 1.f);
		ASSERT_TRUE(T->OwningLevel->TeleportActor(T, Home, false, true, false));
		T->Rotation = Facing;
		// At rest without throttle it stays at rest.
		T->Steering = T->Throttle = 0.f;
		T->Velocity = FVector(0.f, 0.f, 0.f);
		for (INT i = 0; i < 10; i++)
			T->PhysicsStep(1.f / 60.f);
		EXPECT_EQ(T->Velocity, FVector(0.f, 0.f, 0.f));
		EXPECT_NEAR(T->Location.X, Home.X, 0.01f);
		EXPECT_NEAR(T->Location.Y, Home.Y, 0.01f);
		// Its wheels' travel under 1 a second reads as standing (the first
		// update takes their places from where the map left them).
		T->UpdateWheels(1.f / 60.f);
		T->UpdateWheels(1.f / 60.f);
		EXPECT_EQ(T->TrackSpeed[0], 0.f);
		EXPECT_EQ(T->TrackSpeed[1], 0.f);
	}
}

TEST_F(FSampleCrossingBootTest, TheShermanDrivesItsRouteHaltsForTheFriendTakesTheCoverNodeAndStopsAtItsGoal)
{
	FrameDir = (std::filesystem::temp_directory_path() / ("qor-crossing-frames-" + std::to_string(getpid()))).string();
	std::filesystem::remove_all(FrameDir);
	std::filesystem::create_directories(FrameDir);
	setenv("QOR_FRAME_DIR", FrameDir.c_str(), 1);
	PlatformDisplayReset();

	FVector Start, HaltedAt, CoverAt;
	FRotator SpinAtStart;
	FLOAT CommanderAbove = 0.f;
	FVector TrackOnTank;
	const auto Driver = [](ATank* T) { return T ? Cast<ATankController>(T->Controller) : nullptr; };
	const auto Soldier = [](UGameEngine* Engine, const char* Name) { return Cast<AjexPawn>(FindActor(Engine->CurrentLevel, Name)); };
	const FFrameChecks Checks = {
		{1,
			[&](UGameEngine* Engine) {
				ATank* Sherman = CrossingTank(Engine, "Sherman0");
				ATank* Panzer = CrossingTank(Engine, "PanzerIV0");
				ASSERT_NE(Sherman, nullptr);
				ASSERT_NE(Panzer, nullptr);
				EXPECT_TRUE(Sherman->IsA(ATankSherman::GetClassObject()));
				EXPECT_TRUE(Panzer->IsA(ATankPanzerIV::GetClassObject()));
				// Both on the pawn list's side their footprints are found in.
				auto* List = Cast<AjexPawnList>(Engine->CurrentLevel->GetLevelInfo()->PawnList);
				ASSERT_NE(List, nullptr);
				EXPECT_NE(std::find(List->AmericanPawns.begin(), List->AmericanPawns.end(), (APawn*)Panzer), List->AmericanPawns.end());
				auto* Commander = Cast<ATankCommanderPawn>(FindActor(Engine->CurrentLevel, "Commander0"));
				ASSERT_NE(Commander, nullptr);
				EXPECT_EQ(Commander->Base, Sherman);
				EXPECT_EQ(Sherman->CommanderPawn, Commander);
				// Its script handed it its wheel actors' rotators and panners.
				AActor* Track = FindActor(Engine->CurrentLevel, "Sherman0Track0");
				ASSERT_NE(Track, nullptr);
				ASSERT_EQ(Track->Skins.Num, 2);
				ASSERT_EQ(Sherman->WheelRotators0.Num, 1);
				EXPECT_EQ((UMaterial*)Sherman->WheelRotators0[0], Track->Skins[0]);
				EXPECT_EQ((UMaterial*)Sherman->TreadPanners[0], Track->Skins[1]);
				EXPECT_NE(Sherman->TreadPanners[1], nullptr);
				EXPECT_EQ(Track->Base, Sherman);
				TrackOnTank = PlaceOnTank(Sherman, Track);
				// Its eye is its skeletal hull's tag, over the turret.
				auto* Hull = Cast<USkeletalMesh>(Sherman->Mesh);
				ASSERT_NE(Hull, nullptr);
				for (const char* Bone : {"Turret", "Gun", "BowGun"})
					EXPECT_TRUE(std::any_of(Hull->SkeletonBones.begin(), Hull->SkeletonBones.end(),
						[Bone](const FSkeletonBone& B) { return strcmp(B.Name.GetText(), Bone) == 0; }))
						<< Bone;
				EXPECT_NEAR((PlaceOnTank(Sherman, Sherman->GetEyeLocation()) - SampleTankEyeAt).Size(), 0.f, 0.5f);
				Start = Sherman->Location;
				SpinAtStart = Sherman->WheelRotators0[0]->Rotation;
				CommanderAbove = (Commander->Location - Sherman->Location).Size();
				// Its own controller drives it to the goal, its own unit
				// under the tank unit's controller; the cover soldier holds
				// his node under a game AI controller.
				ATankController* D = Driver(Sherman);
				ASSERT_NE(D, nullptr);
				EXPECT_TRUE(D->IsA(ATankShermanController::GetClassObject()));
				EXPECT_TRUE(D->IsInControllerChain());
				const DWORD Drive = ATankController::bMoving | ATankController::bCheckBlockers | ATankController::bFaceTarget;
				EXPECT_EQ(D->TankFlags & Drive, Drive);
				EXPECT_EQ(D->FaceTarget, Panzer);
				ASSERT_NE(D->DriveGoal, nullptr);
				EXPECT_TRUE(Cast<ANavigationPoint>(D->DriveGoal)->NavFlags & ANavigationPoint::bTankFriendly);
				auto* Unit = Cast<AUnit>(FindActor(Engine->CurrentLevel, "UnitSherman0"));
				ASSERT_NE(Unit, nullptr);
				EXPECT_TRUE(Cast<AUnitControllerAITank>(Unit->UnitController));
				EXPECT_EQ(Unit->Leader, Sherman);
				EXPECT_EQ(Unit->Destination, (UActorLite*)D->DriveGoal);
				AjexPawn* Cover = Soldier(Engine, "Cover0");
				ASSERT_NE(Cover, nullptr);
				EXPECT_TRUE(Cast<AjexAIController>(Cover->Controller));
				auto* Node = Cast<ANavigationPoint>(FindActor(Engine->CurrentLevel, "CoverNodeC0"));
				ASSERT_NE(Node, nullptr);
				EXPECT_EQ(Node->ClaimedBy, Cover);
				CoverAt = Cover->Location;
			}},
		// Once the Panzer has settled on the ground, and before the
		// Sherman comes near it; on the driving Sherman a turn order is
		// refused.
		{2,
			[&](UGameEngine* Engine) {
				ExpectThePhysicsStepsCases(CrossingTank(Engine, "PanzerIV0"));
				ATankController* D = Driver(CrossingTank(Engine, "Sherman0"));
				ASSERT_NE(D, nullptr);
				EXPECT_FALSE(D->RotateTowardLocation(FVector(0.f, 0.f, 0.f)));
				EXPECT_FALSE(D->TankFlags & ATankController::bRotating);
			}},
		// The friend stands on the route: the Sherman halts short of him,
		// the friend heard it coming.
		{150,
			[&](UGameEngine* Engine) {
				ATank* Sherman = CrossingTank(Engine, "Sherman0");
				ASSERT_NE(Sherman, nullptr);
				EXPECT_GT(Sherman->Location.X, Start.X + 100.f);
				EXPECT_LT(Sherman->Location.X, SampleFriendAt.X - 300.f);
				EXPECT_EQ(Sherman->Throttle, 0.f);
				EXPECT_LT(Sherman->Velocity.Size(), 1.f);
				EXPECT_TRUE(Driver(Sherman)->TankFlags & ATankController::bMoving);
				AjexPawn* Friend = Soldier(Engine, "Friend0");
				ASSERT_NE(Friend, nullptr);
				EXPECT_NEAR(Friend->Location.Y, SampleFriendAt.Y, 1.f);
				UProperty* Heard = FindScriptMember(Friend->GetClass(), "bHeardTank");
				ASSERT_NE(Heard, nullptr);
				EXPECT_TRUE(*(DWORD*)((BYTE*)Friend + Heard->Offset) & ((UBoolProperty*)Heard)->ValueBit);
				HaltedAt = Sherman->Location;
			}},
		// The friend has stepped aside: the Sherman drives on.
		{240,
			[&](UGameEngine* Engine) {
				ATank* Sherman = CrossingTank(Engine, "Sherman0");
				ASSERT_NE(Sherman, nullptr);
				AjexPawn* Friend = Soldier(Engine, "Friend0");
				ASSERT_NE(Friend, nullptr);
				EXPECT_NEAR(Friend->Location.Y, SampleFriendAt.Y + SampleFriendStepAside.Y, 1.f);
				EXPECT_GT(Sherman->Location.X, HaltedAt.X + 20.f);
				EXPECT_GT(Sherman->TrackSpeed[0], 1.f);
				// The commander rides in the hatch, the wheels spin, the
				// treads run, the wheel actor keeps its place on the hull.
				AActor* Commander = FindActor(Engine->CurrentLevel, "Commander0");
				ASSERT_NE(Commander, nullptr);
				EXPECT_NEAR((Commander->Location - Sherman->Location).Size(), CommanderAbove, 0.5f);
				EXPECT_NE(Sherman->WheelRotators0[0]->Rotation, SpinAtStart);
				EXPECT_GT(Sherman->TreadPanners[0]->ScrollRate, 0.f);
				AActor* Track = FindActor(Engine->CurrentLevel, "Sherman0Track0");
				ASSERT_NE(Track, nullptr);
				EXPECT_NEAR((PlaceOnTank(Sherman, Track) - TrackOnTank).Size(), 0.f, 0.5f);
				// Driving, it raises dust behind it (each its own emitters).
				ASSERT_NE(Sherman->MovingEffectClass, nullptr);
				EXPECT_TRUE(Sherman->MovingEffectClass->IsChildOf(AEmitter::GetClassObject()));
				EXPECT_GT(DustOf(Engine->CurrentLevel, Sherman), 0);
			}},
		{CrossingFrames,
			[&](UGameEngine* Engine) {
				ATank* Sherman = CrossingTank(Engine, "Sherman0");
				ATank* Panzer = CrossingTank(Engine, "PanzerIV0");
				ASSERT_NE(Sherman, nullptr);
				ASSERT_NE(Panzer, nullptr);
				// The cover node passed: the tank took it, the soldier was
				// told and moved off it.
				auto* Node = Cast<ANavigationPoint>(FindActor(Engine->CurrentLevel, "CoverNodeC0"));
				AjexPawn* Cover = Soldier(Engine, "Cover0");
				ASSERT_NE(Node, nullptr);
				ASSERT_NE(Cover, nullptr);
				EXPECT_EQ(Cover->ClaimedNavPoint, nullptr);
				EXPECT_NEAR(Cover->Location.Y - CoverAt.Y, SampleCoverStepAside.Y, 1.f);
				// Stopped at its goal (the final approach eases it in), the
				// drive over; the map's triggered script, whose move wait
				// ended with it, has sent it on along its path, toward the
				// first node (devkit/game/SampleCrossingScript.h).
				ATankController* D = Driver(Sherman);
				ASSERT_NE(D, nullptr);
				EXPECT_FALSE(D->TankFlags & ATankController::bMoving);
				EXPECT_LT(AlongGround(Sherman->Location - D->DriveGoal->Location), 150.f);
				ALevelInfo* Info = Engine->CurrentLevel->GetLevelInfo();
				ASSERT_EQ(Info->VehiclePaths.Num, 1);
				EXPECT_EQ(Info->VehiclePaths[0].Vehicle, Sherman);
				EXPECT_FALSE(Info->VehiclePaths[0].bDone);
				EXPECT_EQ(Info->VehiclePaths[0].CurrentNode, FindActor(Engine->CurrentLevel, "PathNodeT1"));
				// The parked tank raises none.
				EXPECT_EQ(DustOf(Engine->CurrentLevel, Panzer), 0);
				// The guns chose their watched enemies, and the turrets
				// are drawn turned toward them: the Sherman's to the
				// Panzer, the Panzer's to the Sherman (within the few
				// degrees its gun bone's offset from the turret makes). The
				// soldier on the rise fell to the Sherman's coaxial and bow
				// bullets, and both tanks have fired their main guns and
				// been hit by the other's shells.
				auto Gun = [&](const char* Name) { return Cast<ATankGunController>(FindActor(Engine->CurrentLevel, Name)); };
				ATankGunController* ShermanMain = Gun("SampleShermanMainGun0");
				ATankGunController* ShermanBow = Gun("SampleShermanBowGun0");
				ATankGunController* PanzerMain = Gun("SamplePanzerMainGun0");
				ASSERT_NE(ShermanMain, nullptr);
				ASSERT_NE(ShermanBow, nullptr);
				ASSERT_NE(PanzerMain, nullptr);
				// Each tank's script spawned its guns and bound them to
				// itself and its controller.
				for (auto [T, Main, Bow] : {std::tuple{Sherman, ShermanMain, ShermanBow}, std::tuple{Panzer, PanzerMain, Gun("SamplePanzerBowGun0")}})
				{
					UProperty* MainSlot = FindScriptMember(T->GetClass(), "MainGun");
					UProperty* BowSlot = FindScriptMember(T->GetClass(), "BowGun");
					ASSERT_TRUE(MainSlot && BowSlot && Bow);
					EXPECT_EQ(*(AActor**)((BYTE*)T + MainSlot->Offset), Main);
					EXPECT_EQ(*(AActor**)((BYTE*)T + BowSlot->Offset), Bow);
					EXPECT_EQ(Main->Tank, T);
					EXPECT_EQ(Bow->SightController, T->Controller);
				}
				EXPECT_EQ(Cast<ATankShermanController>(Sherman->Controller)->MainGunController, ShermanMain);
				AActor* Rise = FindActor(Engine->CurrentLevel, "GermanOnRise0");
				EXPECT_EQ(ShermanMain->CurrentTarget, Panzer);
				EXPECT_EQ(PanzerMain->CurrentTarget, Sherman);
				ASSERT_NE(Cast<APawn>(Rise), nullptr);
				EXPECT_LE(Cast<APawn>(Rise)->Health, 0);
				EXPECT_EQ(ShermanBow->CurrentTarget, nullptr);
				EXPECT_GT(Sherman->NextCoaxFireTime, 0.f);
				EXPECT_GT(Sherman->NextBowGunFireTime, 0.f);
				EXPECT_LT(TurretGapTo(Sherman, Panzer->Location), 1000);
				EXPECT_LT(TurretGapTo(Panzer, Sherman->Location), 1000);
				for (auto [T, Start] : {std::pair{(ATank*)Sherman, SampleShermanHealth}, std::pair{(ATank*)Panzer, SampleTankHealth}})
				{
					EXPECT_GT(T->NextMainGunFireTime, 0.f) << T->GetName();
					EXPECT_LT(T->Health, Start) << T->GetName();
					EXPECT_GT(T->Health, 0) << T->GetName();
				}
			}},
	};
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", std::string(QOR_REPLAY_DIR) + "/M02_CROSSING.input", CrossingFrames, Checks);

	// The names count the frames presented from the boot on: the last is
	// the run's last frame.
	std::vector<std::string> Names;
	for (const auto& E : std::filesystem::directory_iterator(FrameDir))
		Names.push_back(E.path().filename().string());
	std::sort(Names.begin(), Names.end());
	ASSERT_GE(Names.size(), (size_t)CrossingFrames);
	std::vector<uint8_t> Rgb;
	const std::string Picture = FrameDir + "/" + Names[Names.size() - 1 - (CrossingFrames - 240)];
	ASSERT_TRUE(ReadGoldenPng(Picture, CrossingFrameWidth, CrossingFrameHeight, &Rgb)) << Picture;
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M02_CROSSING_frame240", Rgb, CrossingFrameWidth, CrossingFrameHeight);
}
