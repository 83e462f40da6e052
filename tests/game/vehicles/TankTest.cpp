// The tank on tanks spawned into the loaded mission of the offline build,
// on the first room's small terrain (whose plateau the ground probes find
// through the room's ceiling): the physics step's turn, drive, drag and
// ground probes and the counts it refuses; the wheels and treads (the track
// speeds from the corner wheels' travel, the spin, the pan rates and what
// each takes from a wheel actor's skins); the footprints and the tanks in
// the way; the armour threat of weapons, the aim, the route refusals, the
// directional animations and the eye.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/level/CheckResult.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/render/TexModifiers.h"
#include "game/vehicles/Tank.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/GamePawnFixture.h"

#include <string>

namespace
{
	// The terrain's plateau spans x 340..464, y 32..160; its crate stands
	// at (420, 100).
	constexpr FLOAT TankTestX = 365.f, TankTestY = 52.f;

	// Runs the tests on one offline mission started once for the whole suite, so anything a test
	// changes on the mission's own objects outlives that test unless it is put back. Tank() builds
	// a tank with round numbers for size, wheels and rates, which lets a test work out the
	// expected result by hand. A test then alters the few values its case is about, calls one tank
	// method directly rather than ticking the level, and reads the fields it leaves behind. Tests
	// that loop over a table make a fresh tank per case and destroy it at the end, so no case
	// starts from another's state.
	struct Tanks : public FGamePawnTest
	{
		static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }

		// A Sherman at (X, Y) facing along Yaw, standing still, 16 round,
		// with four wheels 20 ahead and behind, 16 to each side and 40 below
		// its centre, of size 20.
		ATank* Tank(const TCHAR* Name, FLOAT X = TankTestX, FLOAT Y = TankTestY, INT Yaw = 0, BYTE Team = 1)
		{
			// The spawn height of 80 puts the wheels, 40 below the centre, at a height of 40.
			auto* T = (ATank*)Pawn(Name, FVector(X, Y, 80.f), Team, ATankSherman::GetClassObject());
			if (!T)
				return nullptr;
			T->Rotation = FRotator(0, Yaw, 0);
			T->SetCollisionSize(16.f, 40.f);
			T->Velocity = FVector(0.f, 0.f, 0.f);
			// Wheels the class may bring along are dropped, so that indices 0 to 3 are the four
			// corners set here: 0 and 1 ahead, 2 and 3 behind.
			T->Wheels.Empty();
			const FVector Offsets[4] = {{20.f, -16.f, -40.f}, {20.f, 16.f, -40.f}, {-20.f, -16.f, -40.f}, {-20.f, 16.f, -40.f}};
			for (const FVector& Offset : Offsets)
			{
				const INT i = T->Wheels.Add();
				// The last position starts at the wheel's present place, so the first update sees
				// no travel. The offset is added without rotating it, which fits a tank facing
				// along yaw 0.
				T->Wheels[i] = FTankWheel{20.f, T->Location + Offset, FRotator(0, 0, 0), Offset};
			}
			// The two counts must add up to no more than the wheel records, here 2 + 2 = 4, or the
			// physics step refuses to run.
			T->TrackWheelCount[0] = T->TrackWheelCount[1] = 2;
			T->MaxSpeed = 400.f;
			T->DriveAcceleration = 600.f;
			T->TurnRate = 8000.f;
			T->TreadPanRateDivisor = 50.f;
			// Half sizes: the whole footprint is 220 long and 130 wide, much larger than the
			// collision cylinder of radius 16.
			T->FootprintHalfLength = 110.f;
			T->FootprintHalfWidth = 65.f;
			T->Steering = T->Throttle = 0.f;
			T->StuckTime = 0.f;
			return T;
		}
		// The height of the ground under a point of the plateau.
		FLOAT GroundAt(ATank* T, const FVector& At)
		{
			// A line check returning false means that something was hit, and Hit.Location is read
			// on that ground. The zero extent makes it a thin line, without a box's width to catch
			// an edge beside the point.
			FCheckResult Hit;
			EXPECT_FALSE(World.Level->LineCheckFirstHit(Hit, T, At - FVector(0.f, 0.f, 2000.f), At + FVector(0.f, 0.f, 1000.f), 0x40000E7,
				FVector(0.f, 0.f, 0.f)));
			return Hit.Location.Z;
		}
		template<class T> T* Modifier(const TCHAR* Name)
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), UObject::GetTransientPackage(), FName(Name, FNAME_Add), 0);
		}
	};
}

TEST_F(Tanks, ThePhysicsStepTurnsDrivesAndProbesTheGround)
{
	// Positive steering lowers the yaw, which wraps into 0 to 65535: 8000 * 0.02 * 0.1 = 16 gives
	// 65536 - 16. At top speed the rate is halved, so 8000 * 0.01 = 80 becomes 40. The drag is
	// worth 300 a second: 400 - 3 = 397 after a hundredth, and 100 + 60 - 30 = 130 under throttle.
	// From standing it counts forwards, 60 + 30 = 90. The two drops lie on either side of 300.
	const struct
	{
		const char* What;
		FLOAT Steering, Throttle, Speed, MaxSpeed, DeltaTime;
		// Raise the first corner wheel this far above the ground, and lower
		// the last as much, so that the tank's height stays (0: leave).
		FLOAT Drop;
		INT Yaw;
		// True even for cases without speed, because an accepted step also settles the tank's
		// height on the ground. An unchanged location therefore shows that the step was refused.
		bool bMoves;
		FLOAT SpeedAfter;
	} Cases[] = {
		{"steering of 0.005 does not turn", 0.005f, 0.f, 0.f, 400.f, 0.1f, 0.f, 0, true, 0.f},
		{"steering of 0.02 turns", 0.02f, 0.f, 0.f, 400.f, 0.1f, 0.f, 65536 - 16, true, 0.f},
		{"at rest the whole turn rate", 1.f, 0.f, 0.f, 400.f, 0.01f, 0.f, 65536 - 80, true, 0.f},
		{"at top speed half of it", 1.f, 0.f, 400.f, 400.f, 0.01f, 0.f, 65536 - 40, true, 397.f},
		{"no top speed: the whole rate, no speed", 1.f, 1.f, 0.f, 0.f, 0.01f, 0.f, 65536 - 80, true, 0.f},
		{"throttle from standing: the drag's push adds", 0.f, 1.f, 0.f, 400.f, 0.1f, 0.f, 0, true, 90.f},
		{"throttle at speed against the drag", 0.f, 1.f, 100.f, 400.f, 0.1f, 0.f, 0, true, 130.f},
		{"a drop of 299.5 is ground", 0.f, 0.f, 0.f, 400.f, 0.1f, 299.5f, 0, true, 0.f},
		{"a drop of 301 blocks", 0.f, 0.f, 0.f, 400.f, 0.1f, 301.f, 0, false, 0.f},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		ATank* T = Tank(*FString(C.What));
		ASSERT_NE(T, nullptr);
		T->Steering = C.Steering;
		T->Throttle = C.Throttle;
		T->MaxSpeed = C.MaxSpeed;
		T->Velocity = FVector(C.Speed, 0.f, 0.f);
		if (C.Drop != 0.f)
		{
			FTankWheel& W = T->Wheels[0];
			// Ground height plus the drop is where the wheel should be; subtracting where it is
			// now gives the change to its offset. Wheel 0 thus ends exactly C.Drop above the
			// ground.
			const FLOAT Raise = GroundAt(T, T->Location + W.Offset) + C.Drop - (T->Location.Z + W.Offset.Z);
			W.Offset.Z += Raise;
			// The opposite change on the diagonal wheel keeps the average wheel height as it was.
			T->Wheels[3].Offset.Z -= Raise;
		}
		const FVector Before = T->Location;
		T->PhysicsStep(C.DeltaTime);
		// A blocked step must leave the yaw alone too, not just the position.
		EXPECT_EQ(T->Rotation.Yaw, C.bMoves ? C.Yaw : 0);
		EXPECT_EQ(T->Location != Before, C.bMoves);
		EXPECT_NEAR(T->Velocity.X, C.SpeedAfter, 0.01f);
		// The tank is the newest entry in Made. It is taken off before being destroyed here, so
		// the list keeps no pointer to a dead actor.
		Made.pop_back();
		World.Destroy(T);
	}
}

TEST_F(Tanks, AStandingTankWithoutThrottleStaysAtRest)
{
	ATank* T = Tank("RestingTank");
	// Ten steps would let a small push add up. At a standstill the drag can add speed under
	// throttle, so the velocity is compared exactly with zero.
	for (INT i = 0; i < 10; i++)
		T->PhysicsStep(1.f / 60.f);
	EXPECT_EQ(T->Velocity, FVector(0.f, 0.f, 0.f));
	EXPECT_NEAR(T->Location.X, TankTestX, 0.001f);
	EXPECT_NEAR(T->Location.Y, TankTestY, 0.001f);
	// Settled on the plateau: its wheels (40 below it) a wheel's lift (40)
	// above it.
	EXPECT_NEAR(T->Location.Z, GroundAt(T, T->Location) + 80.f, 0.01f);
}

TEST_F(Tanks, WheelCountsThatDoNotFitTheRecordsLeaveTheTankAsItIs)
{
	// Each case slips past a simpler check. The counts -2 and 8 add up to 6, which fits eight
	// records, so the sign has to be tested by itself. Twice 0x7FFFFFFF wraps to -2 in 32 bits,
	// which would also pass as no more than eight. The counts 1 and 1 fit their four records but
	// are too few wheels to stand on.
	const struct
	{
		const char* What;
		INT Counts[2];
		INT Records;
	} Cases[] = {
		{"two wheels", {1, 1}, 4},
		{"fewer records than the counts", {2, 2}, 3},
		{"a count of 100 over eight records", {100, 0}, 8},
		{"a negative count", {-2, 8}, 8},
		{"counts whose sum overflows", {0x7FFFFFFF, 0x7FFFFFFF}, 8},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		ATank* T = Tank(*FString(C.What));
		// Padding with copies or trimming from the end gives exactly the number of records the
		// case names, whatever the counts say.
		while (T->Wheels.Num < C.Records)
			T->Wheels.AddItem(T->Wheels[0]);
		while (T->Wheels.Num > C.Records)
			T->Wheels.Remove(T->Wheels.Num - 1);
		T->TrackWheelCount[0] = C.Counts[0];
		T->TrackWheelCount[1] = C.Counts[1];
		// Full steering and throttle make a step that is wrongly accepted show up in the yaw and
		// the velocity.
		T->Steering = 1.f;
		T->Throttle = 1.f;
		const FVector Before = T->Location;
		T->PhysicsStep(0.1f);
		EXPECT_EQ(T->Location, Before);
		EXPECT_EQ(T->Rotation.Yaw, 0);
		EXPECT_EQ(T->Velocity, FVector(0.f, 0.f, 0.f));
		Made.pop_back();
		World.Destroy(T);
	}
}

TEST_F(Tanks, TheTrackSpeedsComeFromTheCornerWheelsAndSpinTheWheelsAndTreads)
{
	// Speed is travel over time, 5 / 0.1 = 50, and the pan rate is speed over divisor, 50 / 50 =
	// 1. A travel of 0.05 gives 0.5, below the threshold of 1, and reads as 0. Zero step, radius
	// and divisor are the three possible divisions by zero, and each silences just what depends on
	// it: with radius 0 the track still has its speed and the tread still pans.
	const struct
	{
		const char* What;
		FLOAT Travel, DeltaTime, Radius, Divisor;
		INT Records, Health;
		FLOAT Speed;
		INT Spin;
		FLOAT PanRate;
	} Cases[] = {
		{"five units in a tenth", 5.f, 0.1f, 20.f, 50.f, 4, 100, 50.f, 1250, 1.f},
		{"backwards", -5.f, 0.1f, 20.f, 50.f, 4, 100, -50.f, 65536 - 1250, -1.f},
		{"below 1 reads 0 and does not spin", 0.05f, 0.1f, 20.f, 50.f, 4, 100, 0.f, 0, 0.f},
		{"a step of 0", 5.f, 0.f, 20.f, 50.f, 4, 100, 0.f, 0, 0.f},
		{"a wheel of size 0 does not spin", 5.f, 0.1f, 0.f, 50.f, 4, 100, 50.f, 0, 1.f},
		{"a divisor of 0 pans at 0", 5.f, 0.1f, 20.f, 0.f, 4, 100, 50.f, 1250, 0.f},
		{"a single record", 5.f, 0.1f, 20.f, 50.f, 1, 100, 0.f, 0, 0.f},
		{"a dead tank", 5.f, 0.1f, 20.f, 50.f, 4, 0, 0.f, 0, 0.f},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		ATank* T = Tank(*FString(C.What));
		auto* Rotator = Modifier<UVariableTexRotator>("WheelSpin");
		auto* Panner = Modifier<UVariableTexPanner>("TreadPan");
		T->WheelRotators0.AddItem(Rotator);
		T->TreadPanners[0] = Panner;
		T->TreadPanRateDivisor = C.Divisor;
		T->Health = C.Health;
		while (T->Wheels.Num > C.Records)
			T->Wheels.Remove(T->Wheels.Num - 1);
		const FMatrix ToWorld = T->GetLocalToWorldMatrix();
		for (FTankWheel& W : T->Wheels)
		{
			W.Radius = C.Radius;
			// The tank itself stays put. Setting the last position back along X, which is forward
			// at yaw 0, makes the wheel look as if it had just travelled C.Travel.
			W.LastPosition = ToWorld.TransformPoint(W.Offset) - FVector(C.Travel, 0.f, 0.f);
		}
		T->UpdateWheels(C.DeltaTime);
		EXPECT_NEAR(T->TrackSpeed[0], C.Speed, 0.01f);
		EXPECT_NEAR(T->TrackSpeed[1], C.Records >= 2 ? C.Speed : 0.f, 0.01f);
		EXPECT_EQ(T->Wheels[0].Spin.Yaw, C.Spin);
		if (C.Records >= 2)
		{
			// The texture rotator must carry the same angle as the wheel record, so the drawn
			// wheel and the stored spin agree.
			EXPECT_EQ(Rotator->Rotation.Yaw, C.Spin);
		}
		EXPECT_NEAR(Panner->ScrollRate, C.PanRate, 0.001f);
		Made.pop_back();
		World.Destroy(T);
	}
}

TEST_F(Tanks, AWheelActorGivesItsRotatorsOnceAndItsFirstPanner)
{
	ATank* T = Tank("WheelTank");
	AActor* Wheel = Make<AActor>("WheelActor");
	auto* Spin = Modifier<UVariableTexRotator>("WheelSpinA");
	auto* Pan = Modifier<UVariableTexPanner>("TreadPanA");
	auto* SecondPan = Modifier<UVariableTexPanner>("TreadPanB");
	// The empty slot in the middle checks that a null skin is passed over and does not end the
	// search, since the panners come after it.
	Wheel->Skins.AddItem(Spin);
	Wheel->Skins.AddItem(nullptr);
	Wheel->Skins.AddItem(Pan);
	Wheel->Skins.AddItem(SecondPan);
	// Adding the same actor to the same side twice must not list its rotator twice.
	for (INT i = 0; i < 2; i++)
		T->CheckAddToWheels(Wheel, 1);
	T->CheckAddToWheels(Wheel, 0);
	// A null actor is ignored: the counts below stay at one a side.
	T->CheckAddToWheels(nullptr, 1);
	ASSERT_EQ(T->WheelRotators0.Num, 1);
	EXPECT_EQ(T->WheelRotators0[0], Spin);
	ASSERT_EQ(T->WheelRotators1.Num, 1);
	EXPECT_EQ(T->TreadPanners[0], Pan);
	// Both sides take the first panner in skin order, and neither the second panner nor the
	// repeated call replaces it.
	EXPECT_EQ(T->TreadPanners[1], Pan);
}

TEST_F(Tanks, FootprintsOverlapUpToTouchingEdges)
{
	ATank* A = Tank("FootA", 800.f, 100.f);
	ATank* B = Tank("FootB", 800.f, 400.f);
	// The limits are sums of half sizes: 110 + 110 = 220 in line, 65 + 65 = 130 abreast, and 110 +
	// 65 = 175 when a quarter turn (16384 of 65536) puts one tank's length against the other's
	// width. Touching edges count as overlap.
	const struct
	{
		const char* What;
		FVector Offset;
		INT Yaw;
		bool bOverlap;
	} Cases[] = {
		{"nose to tail, touching", {220.f, 0.f, 0.f}, 0, true},
		{"a unit apart", {221.f, 0.f, 0.f}, 0, false},
		{"side by side, touching", {0.f, 130.f, 0.f}, 0, true},
		{"side by side apart", {0.f, 131.f, 0.f}, 0, false},
		{"crosswise, touching", {175.f, 0.f, 0.f}, 16384, true},
		{"crosswise apart", {176.f, 0.f, 0.f}, 16384, false},
		{"heights do not count", {100.f, 0.f, 500.f}, 0, true},
	};
	for (const auto& C : Cases)
	{
		B->Location = A->Location + C.Offset;
		B->Rotation = FRotator(0, C.Yaw, 0);
		EXPECT_EQ(ATank::FootprintsOverlap(A, B) != 0, C.bOverlap) << C.What;
		// Swapping the tanks must not change the answer, whichever of the two is turned.
		EXPECT_EQ(ATank::FootprintsOverlap(B, A) != 0, C.bOverlap) << C.What;
	}
}

TEST_F(Tanks, TanksNoseToNoseBlockEachOtherAndOneDrivingAwayIsFree)
{
	// The centres are 200 apart, less than the 220 two footprints need, so the tanks already
	// overlap by 20 before either moves.
	ATank* Front = Tank("FrontTank", 1000.f, 300.f, 0, 1);
	ATank* Back = Tank("BackTank", 800.f, 300.f, 0, 0);
	// The sides hold the tanks as they hold soldiers (the fixture puts the
	// lists back).
	World.PawnList->AmericanPawns.AddItem(Front);
	World.PawnList->GermanPawns.AddItem(Back);
	EXPECT_TRUE(Back->IsBlockedByTank(FVector(10.f, 0.f, 0.f)));
	EXPECT_TRUE(Front->IsBlockedByTank(FVector(-10.f, 0.f, 0.f)));
	// Driving away is allowed although the footprints would still overlap at 210 apart. Were
	// overlap alone enough to block, two tanks that had run together could never separate.
	EXPECT_FALSE(Front->IsBlockedByTank(FVector(10.f, 0.f, 0.f)));
	// A move of zero brings the tanks no closer and so is not blocked, even while they overlap.
	EXPECT_FALSE(Back->IsBlockedByTank(FVector(0.f, 0.f, 0.f)));
	// At 300 apart a move of 10 leaves 290, well over 220.
	Front->Location.X = 1100.f;
	EXPECT_FALSE(Back->IsBlockedByTank(FVector(10.f, 0.f, 0.f))) << "footprints apart";
}

TEST_F(Tanks, TheTanksWeaponQueryAsksWhetherTheWeaponThreatensArmour)
{
	ATank* T = Tank("ThreatTank");
	AjexWeapon* Rifle = Make<AjexWeapon>("PlainRifle");
	AjexWeapon* Bazooka = Make<AjexWeapon>("Bazooka");
	Bazooka->JexWeaponFlags |= AjexWeapon::bArmourThreat;
	// For a tank the result reads against the method's name: true means that the weapon threatens
	// armour, false that it does not. A missing weapon gives false.
	EXPECT_FALSE(T->IsSafeFromWeapon(Rifle));
	EXPECT_TRUE(T->IsSafeFromWeapon(Bazooka));
	EXPECT_FALSE(T->IsSafeFromWeapon(nullptr));
	EXPECT_FALSE(T->IsJexPawn());
	AjexPawn* Soldier = Pawn("ThreatSoldier");
	EXPECT_TRUE(Soldier->IsSafeFromWeapon(Bazooka));
}

TEST_F(Tanks, ATankRoutesOnlyToTankFriendlyPointsAndIsAnArmouredTarget)
{
	ATank* T = Tank("RouteTank");
	EXPECT_NE(T->ActorFlags1 & AActor::bArmourTarget, 0u) << "from the tanks' defaults";
	AjexPawn* Soldier = Pawn("RouteSoldier");
	EXPECT_EQ(Soldier->ActorFlags1 & AActor::bArmourTarget, 0u);
	ANavigationPoint* Point = World.Point("PathNodeA1");
	ASSERT_NE(Point, nullptr);
	// The point belongs to the mission the whole suite shares, so its flags are kept and put back
	// at the end.
	const DWORD Before = Point->NavFlags;
	Point->NavFlags &= ~ANavigationPoint::bTankFriendly;
	EXPECT_TRUE(T->RefusesRouteEnd(Point));
	EXPECT_FALSE(Soldier->RefusesRouteEnd(Point));
	Point->NavFlags |= ANavigationPoint::bTankFriendly;
	EXPECT_FALSE(T->RefusesRouteEnd(Point));
	// A light record keeps the flag.
	auto* Record = (UNavigationPointLite*)UObject::ConstructObject(
		UNavigationPointLite::GetClassObject(), UObject::GetTransientPackage(), FName("TankRecord", FNAME_Add), 0);
	// The flag marks the object as a light record, whose flags are kept in LiteNavFlags in a
	// packing of their own; LiteFlagsFromActor converts the full point's flags to it.
	Record->LiteFlags |= UActorLite::bLiteRecord;
	Record->LiteNavFlags = UNavigationPointLite::LiteFlagsFromActor(Point->NavFlags);
	EXPECT_FALSE(T->RefusesRouteEnd(Record));
	Record->LiteNavFlags = UNavigationPointLite::LiteFlagsFromActor(Point->NavFlags & ~ANavigationPoint::bTankFriendly);
	EXPECT_TRUE(T->RefusesRouteEnd(Record));
	// Having no route end at all counts as refused.
	EXPECT_TRUE(T->RefusesRouteEnd(nullptr));
	Point->NavFlags = Before;
}

TEST_F(Tanks, ATankIsAimedAtOnlyInStandalonePlayAndAShermanOnlyByArmourThreats)
{
	ATank* Sherman = Tank("AimedSherman");
	auto* PanzerIV = (ATank*)Pawn("AimedPanzer", FVector(800.f, 300.f, 80.f), 0, ATankPanzerIV::GetClassObject());
	AjexPawn* Shooter = Pawn("AimingSoldier");
	AjexWeapon* Bazooka = Make<AjexWeapon>("AimBazooka");
	PanzerIV->AnimFlags |= AAnimPawn::bRankCaptionAllowed;
	const FVector At(0.f, 0.f, 0.f);
	Shooter->Weapon = nullptr;
	EXPECT_FALSE(Sherman->NotifyAimedAt(At, Shooter, 1));
	EXPECT_TRUE(PanzerIV->NotifyAimedAt(At, Shooter, 1));
	Shooter->Weapon = Bazooka;
	Bazooka->JexWeaponFlags |= AjexWeapon::bArmourThreat;
	// The clock is moved on so that the caption time compared below can be told from one stamped
	// by an earlier call.
	World.Info->TimeSeconds += 1.f;
	EXPECT_TRUE(Sherman->NotifyAimedAt(At, Shooter, 0));
	EXPECT_FLOAT_EQ(Sherman->CaptionTime, World.Info->TimeSeconds);
	// The armour threat is still in the shooter's hands, so the change of net mode alone turns
	// both answers to false.
	World.Info->NetPlayMode = ALevelInfo::NM_ListenServer;
	EXPECT_FALSE(Sherman->NotifyAimedAt(At, Shooter, 0));
	EXPECT_FALSE(PanzerIV->NotifyAimedAt(At, Shooter, 0));
	Shooter->Weapon = nullptr;
}

TEST_F(Tanks, TheDirectionalAnimationsFollowTheSelectorTableAndRestartNothing)
{
	ATank* T = Tank("AnimTank");
	// Names count from 1 while indices count from 0, so "Move6" is entry 5 of the table.
	for (INT i = 0; i < 9; i++)
		T->MovementAnims[i] = FName(*FString::Printf("Move%d", i + 1), FNAME_Add);
	// The steps run in order on one tank, and the last depends on the one before: selectors -1 and
	// 9 lie outside 0 to 8 and must leave what 4 and 7 set. Selectors are not indices into the
	// animations: 0 picks entry 5, 8 entry 6, 4 entry 1 and 7 entry 0.
	const struct
	{
		const char* What;
		INT A, B;
		const char* PlayingA;
		const char* PlayingB;
	} Steps[] = {
		{"0 and 8", 0, 8, "Move6", "Move7"},
		{"the same again", 0, 8, "Move6", "Move7"},
		{"4 and 7", 4, 7, "Move2", "Move1"},
		{"outside the table: the channels stay", -1, 9, "Move2", "Move1"},
	};
	for (const auto& S : Steps)
	{
		T->SetUpperBodyBlend(S.A, S.B, 0, 0.5f, 0.5f, 0.f, 0.f);
		EXPECT_STREQ(T->AimPoseAnimPlaying[0].ToText(), S.PlayingA) << S.What;
		EXPECT_STREQ(T->AimPoseAnimPlaying[1].ToText(), S.PlayingB) << S.What;
	}
}

TEST_F(Tanks, WithoutAMeshTheEyeTagLeavesTheFrameAndTheEyeIsTheAnimatedPawns)
{
	ATank* T = Tank("EyeTank");
	T->EyeBoneName = FName("Eye", FNAME_Add);
	// The tank's inherited soldier mesh taken away.
	T->Mesh = nullptr;
	// The instance goes along with the mesh, so that nothing is left to answer for the tag.
	T->MeshInstance = nullptr;
	FCoords Frame = GlobalMath.UnitCoords;
	// An origin other than zero shows whether a failed lookup writes to the frame; a caller may
	// fill in a fallback beforehand and rely on it.
	Frame.Origin = FVector(1.f, 2.f, 3.f);
	EXPECT_FALSE(T->GetTagCoords(T->EyeBoneName, Frame));
	EXPECT_EQ(Frame.Origin, FVector(1.f, 2.f, 3.f));
	// The qualified call bypasses the tank's own override, so this compares the override's
	// fallback with the base class's result.
	EXPECT_EQ(T->GetEyeLocation(), T->AAnimPawn::GetEyeLocation());
	EXPECT_FALSE(T->IsLocalPlayerOnTop()) << "no local player in this level";
}
