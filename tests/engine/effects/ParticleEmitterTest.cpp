// The emitter's own numbers: rate spawning and the slot ring, the trigger,
// the shapes, the curves and fades of the update, the collision limit, the
// scale (the beam's too), the natives as script calls them, and the mesh
// emitter's extent.
#include "core/script/Script.h"
#include "engine/effects/BeamEmitter.h"
#include "engine/effects/MeshEmitter.h"
#include "engine/effects/ParticleMaterial.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/MaterialKindLink.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/effects/ParticleFixture.h"

#include <cmath>

namespace
{
	// The numbers serve only these tests: each is bound to a native by name and then written into
	// the assembled script call, so the two uses must agree and no two natives may share a number.
	constexpr INT NATIVE_TestSpawnParticle = 3970;
	constexpr INT NATIVE_TestResetMaxParticles = 3971;
	constexpr INT NATIVE_TestSuspendSpawning = 3972;
	constexpr INT NATIVE_TestUnSuspendSpawning = 3973;
	constexpr INT NATIVE_TestTrigger = 3974;
	const FVector Zero(0.f, 0.f, 0.f);
}

TEST_F(ParticleTest, RateSpawningSpreadsSpawnTimesAcrossTheFrameAndKeepsTheLeftover)
{
	UParticleEmitter* E = NewEmitter(20);
	// The carried 0.7 plus 10 * 0.25 gives 3.2, so three particles spawn and 0.2 is handed back
	// for the next frame. The first whole particle is due after (1 - 0.7) / 10 = 0.03 s, which
	// leaves it 0.25 - 0.03 = 0.22 s old at the end of the frame; the others follow 0.1 s apart.
	const FLOAT Leftover = E->SpawnParticles(0.7f, 10.f, 0.25f);
	EXPECT_NEAR(Leftover, 0.2f, 1e-5f);
	EXPECT_EQ(E->ActiveParticles, 3);
	EXPECT_EQ(E->ParticleIndex, 3);
	// Each particle has lived its spawn time already (no start age).
	const FLOAT Times[] = {0.22f, 0.12f, 0.02f};
	for (INT i = 0; i < 3; i++)
	{
		EXPECT_NEAR(E->Particles[i].Time, Times[i], 1e-5f) << i;
		// Compared as a whole, so any further flag bit set by spawning fails here too.
		EXPECT_EQ(E->Particles[i].Flags, FParticle::PF_Alive | FParticle::PF_JustSpawned);
	}
	EXPECT_FALSE(E->Particles[3].Flags & FParticle::PF_Alive);
}

TEST_F(ParticleTest, MoreThanTheSlotsInOneFrameOverwritesTheOldestSlots)
{
	UParticleEmitter* E = NewEmitter(4);
	E->SpawnParticles(0.f, 10.f, 0.2f);
	ASSERT_EQ(E->ParticleIndex, 2);
	// Marks the two living particles. A respawn resets HitCount, so a 9 left at the end would mean
	// that slot was never overwritten.
	for (INT i = 0; i < 2; i++)
		E->Particles[i].HitCount = 9;
	// Ten asked, four spawned: slots 2, 3, then the oldest 0 and 1.
	E->SpawnParticles(0.f, 100.f, 0.1f);
	EXPECT_EQ(E->ActiveParticles, 4);
	// The index starts at 2, moves on by the four that spawned and wraps at the four slots, back
	// to 2. Had it moved by the ten asked for, it would have wrapped to 0.
	EXPECT_EQ(E->ParticleIndex, 2);
	for (INT i = 0; i < 4; i++)
		EXPECT_EQ(E->Particles[i].HitCount, 0) << i;
}

TEST_F(ParticleTest, PendingTriggerSpawnsCapRateSpawningUntilSpent)
{
	UParticleEmitter* E = NewEmitter(20);
	E->PendingTriggerSpawns = 2;
	// The rate asks for 10 * 0.5 = 5 particles, but the two pending trigger spawns are the upper
	// bound, and they are used up by it.
	E->SpawnParticles(0.f, 10.f, 0.5f);
	EXPECT_EQ(E->ActiveParticles, 2);
	EXPECT_EQ(E->PendingTriggerSpawns, 0);
	// Without pending spawns the trigger rate is no longer added.
	E->TriggerSpawnRate = 1000.f;
	// Both ordinary rates go to zero so that only the trigger rate could spawn. At 1000 per second
	// it would add 100 particles in this 0.1 s update if it still counted with nothing pending.
	E->SpawnRate = 0.f;
	E->InitialSpawnRate = 0.f;
	E->UpdateParticles(0.1f);
	EXPECT_EQ(E->ActiveParticles, 2);
}

TEST_F(ParticleTest, AParticleSpawnedThisFrameStaysPutForOneUpdate)
{
	UParticleEmitter* E = NewEmitter(4);
	E->StartVelocityRange = Fixed(FVector(100.f, 0.f, 0.f));
	E->SpawnParticles(0.f, 10.f, 0.1f);
	ASSERT_EQ(E->ActiveParticles, 1);
	const FVector Start = E->Particles[0].Location;
	const FLOAT Age = E->Particles[0].Time;
	// The first update only clears PF_JustSpawned: age and place stay, because SpawnParticles has
	// already given the particle its share of the frame. The second update moves it 100 * 0.1 = 10
	// units.
	E->UpdateParticles(0.1f);
	EXPECT_EQ(E->Particles[0].Location.X, Start.X);
	EXPECT_EQ(E->Particles[0].Time, Age);
	EXPECT_FALSE(E->Particles[0].Flags & FParticle::PF_JustSpawned);
	E->UpdateParticles(0.1f);
	EXPECT_NEAR(E->Particles[0].Location.X, Start.X + 10.f, 1e-4f);
	EXPECT_NEAR(E->Particles[0].Time, Age + 0.1f, 1e-6f);
}

TEST_F(ParticleTest, ShapesPlaceParticlesAroundTheOwner)
{
	Actor->Location = FVector(100.f, 200.f, 300.f);
	UParticleEmitter* E = NewEmitter(64);
	// A polar angle of 0: every particle on +Z at the picked radius.
	E->StartLocationShape = 2;
	// X is the angle around the Z axis, Y the polar angle and Z the radius. With Y at 0 the random
	// X has no effect on the place, so exact values can be expected from a random pick.
	E->PolarRange = {{0.f, 65535.f}, {0.f, 0.f}, {50.f, 50.f}};
	for (INT i = 0; i < 16; i++)
	{
		// The arguments are the slot, the particle's starting flags, the SPAWN_ options, the
		// location to add and the spawn time. The caller names the slot here, so the ring index of
		// SpawnParticles plays no part.
		E->SpawnParticle(i, 0, 0, Zero, 0.f);
		const FVector L = E->Particles[i].Location - Actor->Location;
		EXPECT_NEAR(L.X, 0.f, 1e-3f);
		EXPECT_NEAR(L.Y, 0.f, 1e-3f);
		EXPECT_NEAR(L.Z, 50.f, 1e-3f);
	}
	// The sphere: at the picked radius in every direction.
	E->StartLocationShape = 1;
	E->SphereRadiusRange = {30.f, 30.f};
	FVector Sum(0.f, 0.f, 0.f);
	for (INT i = 16; i < 64; i++)
	{
		E->SpawnParticle(i, 0, 0, Zero, 0.f);
		const FVector L = E->Particles[i].Location - Actor->Location;
		EXPECT_NEAR(sqrtf(L.SizeSquared()), 30.f, 1e-3f);
		Sum += L;
	}
	// The mean of 48 directions should nearly cancel: for random ones about 30 / sqrt(48), or 4.3,
	// while 48 equal ones would give 30. The bound of 15 leaves room for chance and still catches
	// a sphere that spawns to one side.
	EXPECT_LT(sqrtf(Sum.SizeSquared()) / 48.f, 15.f) << "spread around the owner";
	// Spawned at a collision: no owner location and no global offset.
	E->GlobalOffset = FVector(5.f, 5.f, 5.f);
	E->StartLocationShape = 0;
	// The owner stands at (100, 200, 300) and the global offset is 5 on each axis, so either one
	// would show in the result if its option were ignored.
	E->SpawnParticle(0, 0, UParticleEmitter::SPAWN_NoGlobalOffset | UParticleEmitter::SPAWN_NoOwnerLocation, FVector(1.f, 2.f, 3.f), 0.f);
	EXPECT_EQ(E->Particles[0].Location, FVector(1.f, 2.f, 3.f));
}

TEST_F(ParticleTest, FramesTurnTheOffsetAndTheStartVelocity)
{
	UParticleEmitter* E = NewEmitter(1);
	E->StartLocationOffset = FVector(10.f, 0.f, 0.f);
	E->StartVelocityRange = Fixed(FVector(0.f, 0.f, 5.f));
	// A yaw of 16384 is a quarter turn, 65536 being a full one. Frame 2 turns the offset (10, 0,
	// 0) by RotationOffset to (0, 10, 0), frame 1 turns that by the owner's yaw as well to (-10,
	// 0, 0), and frame 0 turns nothing. The velocity points along Z, which yaw leaves alone, so it
	// changes only in the bOwnerFrame case.
	const struct
	{
		BYTE LocationFrame;
		DWORD State;
		INT OwnerYaw;
		FVector Offset;
		FVector Velocity;
	} Cases[] = {
		// A quarter turn of RotationOffset, then one of the owner too.
		{2, 0, 16384, FVector(0.f, 10.f, 0.f), FVector(0.f, 0.f, 5.f)},
		{1, 0, 16384, FVector(-10.f, 0.f, 0.f), FVector(0.f, 0.f, 5.f)},
		{0, 0, 16384, FVector(10.f, 0.f, 0.f), FVector(0.f, 0.f, 5.f)},
		// The owner frame: Z where the owner faces (+X unturned).
		{0, UParticleEmitter::bOwnerFrame, 0, FVector(0.f, -10.f, 0.f), FVector(5.f, 0.f, 0.f)},
	};
	E->RotationOffset = FRotator(0, 16384, 0);
	for (const auto& C : Cases)
	{
		E->LocationFrame = C.LocationFrame;
		// Clears the bit before setting it, so no case inherits the owner frame from the one
		// before and the other state bits survive.
		E->EmitterState = (E->EmitterState & ~UParticleEmitter::bOwnerFrame) | C.State;
		Actor->Rotation = FRotator(0, C.OwnerYaw, 0);
		E->SpawnParticle(0, 0, 0, Zero, 0.f);
		const FParticle& P = E->Particles[0];
		for (INT Axis = 0; Axis < 3; Axis++)
		{
			EXPECT_NEAR((&P.Location.X)[Axis], (&C.Offset.X)[Axis], 1e-3f) << (INT)C.LocationFrame << " axis " << Axis;
			EXPECT_NEAR((&P.Velocity.X)[Axis], (&C.Velocity.X)[Axis], 1e-3f) << (INT)C.LocationFrame << " axis " << Axis;
		}
	}
}

TEST_F(ParticleTest, AStartAgePastTheLifetimeRespawnsOnceWithTheRemainder)
{
	UParticleEmitter* E = NewEmitter(2);
	// Equal ends make the random pick certain, so the second spawn draws the same 2.5 and the sum
	// can be checked exactly.
	E->StartAgeRange = {2.5f, 2.5f};
	E->SpawnParticle(0, 0, 0, Zero, 0.f);
	// 2.5 then once more with fmod(2.5, 1) = 0.5 as spawn time: 3.0. The
	// second spawn does not repeat although its age is again past the life.
	EXPECT_NEAR(E->Particles[0].Time, 3.f, 1e-5f);
	EXPECT_TRUE(E->Particles[0].Flags & FParticle::PF_Alive);
}

TEST_F(ParticleTest, SizeColourAndFadeFollowTheirRules)
{
	UParticleEmitter* E = NewEmitter(4);
	E->StartSizeRange = Fixed(FVector(10.f, 20.f, 30.f));
	// Size by age: half the start size at 1 s.
	E->EmitterFlags |= UParticleEmitter::bUseSizeCurve | UParticleEmitter::bSizeByAge;
	// A longer life keeps the particle alive at the age of 1 s it is spawned with.
	E->LifetimeRange = {4.f, 4.f};
	E->SpawnParticle(0, 0, 0, Zero, 1.f);
	E->ActiveParticles = 1;
	// A step of zero works out size and colour for the age given at the spawn without ageing the
	// particle further.
	E->UpdateParticles(0.f);
	EXPECT_EQ(E->Particles[0].Size, FVector(5.f, 10.f, 15.f));

	// One black key at 0.5: from white over the first half, then white.
	E->EmitterFlags = UParticleEmitter::bUseColorCurve;
	E->LifetimeRange = {1.f, 1.f};
	FParticleColorKey Key;
	Key.RelativeTime = 0.5f;
	Key.Color = FColor(0, 0, 0, 0);
	E->ColorCurve.AddItem(Key);
	// At age 0.25 the colour is halfway to the key at 0.5, so 255 * 0.5 = 127.5 is cut to 127. The
	// key's alpha of 0 takes part only with DrawStyle 1; with style 0 the alpha stays 255 at every
	// age.
	const struct
	{
		FLOAT Age;
		BYTE DrawStyle;
		INT Grey, Alpha;
	} Colours[] = {{0.25f, 0, 127, 255}, {0.25f, 1, 127, 127}, {0.5f, 0, 0, 255}, {0.75f, 0, 255, 255}, {0.75f, 1, 255, 255}};
	for (const auto& C : Colours)
	{
		E->DrawStyle = C.DrawStyle;
		E->SpawnParticle(0, 0, 0, Zero, C.Age);
		E->UpdateParticles(0.f);
		const FColor& Got = E->Particles[0].Color;
		EXPECT_EQ(Got.R, C.Grey) << C.Age;
		EXPECT_EQ(Got.G, C.Grey) << C.Age;
		EXPECT_EQ(Got.B, C.Grey) << C.Age;
		EXPECT_EQ(Got.A, C.Alpha) << C.Age << " style " << (INT)C.DrawStyle;
	}

	// DrawStyle 2 fades toward grey 127 with falling alpha.
	E->ColorCurve.Empty();
	E->EmitterFlags = UParticleEmitter::bFadeOut;
	E->DrawStyle = 2;
	E->FadeOutStart = 0.5f;
	E->FadeOutFactor = FPlane(1.f, 1.f, 1.f, 1.f);
	// One above the largest byte, so the first comparison passes for any alpha and the later ones
	// check that it really falls.
	INT LastAlpha = 256;
	for (FLOAT Age : {0.625f, 0.75f, 0.875f})
	{
		E->SpawnParticle(0, 0, 0, Zero, Age);
		E->UpdateParticles(0.f);
		const FColor& Got = E->Particles[0].Color;
		EXPECT_EQ(Got.R, 127);
		EXPECT_EQ(Got.B, 127);
		EXPECT_LT(Got.A, LastAlpha);
		LastAlpha = Got.A;
	}
	// The last age is 0.875, and (0.875 - 0.5) / 0.5 = 0.75 of the fade. 0.75 * 255 = 191.25 is
	// cut to 191, which leaves an alpha of 64.
	EXPECT_EQ(LastAlpha, 255 - 191) << "t = 0.75 * 255, truncated";
}

TEST_F(ParticleTest, CollisionPlanesBounceAndTheLimitEndsAParticle)
{
	UParticleEmitter* E = NewEmitter(2);
	E->EmitterFlags |= UParticleEmitter::bUseCollisionPlanes;
	// The plane Z = 0 facing up. From a height of 10 at -100 per second the particle reaches it
	// after 0.1 s, halfway through the 0.2 s update.
	E->CollisionPlanes.AddItem(FPlane(0.f, 0.f, 1.f, 0.f));
	E->CollisionDampingRange = Fixed(FVector(0.5f, 0.5f, 0.5f));
	E->StartLocationOffset = FVector(0.f, 0.f, 10.f);
	E->StartVelocityRange = Fixed(FVector(0.f, 0.f, -100.f));
	E->LifetimeRange = {5.f, 5.f};
	E->SpawnParticle(0, 0, 0, Zero, 0.f);
	E->ActiveParticles = 1;
	// A particle put in a slot directly with flags of 0 moves in its very first update; the
	// one-update wait belongs to PF_JustSpawned, which SpawnParticles sets.
	E->UpdateParticles(0.2f);
	const FParticle& P = E->Particles[0];
	EXPECT_TRUE(P.Flags & FParticle::PF_Alive);
	EXPECT_EQ(P.HitCount, 1);
	// The particle ends just above the plane and does not spend the remaining 0.1 s on its way
	// back up. Its speed is already the reflected one, 100 * 0.5 = 50.
	EXPECT_NEAR(P.Location.Z, 0.01f, 1e-4f);
	EXPECT_NEAR(P.Velocity.Z, 50.f, 1e-3f) << "reflected and damped";

	// MaxCollisionsRange (1, 1) ends the particle at its first hit.
	E->EmitterFlags |= UParticleEmitter::bLimitCollisions;
	E->MaxCollisionsRange = {1.f, 1.f};
	// The respawn starts again from the same height with no hits. The lifetime of 5 s is far off,
	// so only the hit limit can end the particle in this update.
	E->SpawnParticle(0, 0, 0, Zero, 0.f);
	EXPECT_EQ(E->UpdateParticles(0.2f), 0);
	EXPECT_FALSE(E->Particles[0].Flags & FParticle::PF_Alive);
	// Nothing alive, nothing to spawn: AllDead.
	EXPECT_TRUE(E->EmitterState & UParticleEmitter::ES_AllDead);
}

TEST_F(ParticleTest, AnOwnerRelativeParticleNeverCollides)
{
	UParticleEmitter* E = NewEmitter(2);
	// The same plane and the same fall as in the bounce test, but with the location kept relative
	// to the owner: the particle goes straight through, 10 - 100 * 0.2 = -10, and counts no hit.
	E->CoordinateSystem = 1;
	E->EmitterFlags |= UParticleEmitter::bUseCollisionPlanes;
	E->CollisionPlanes.AddItem(FPlane(0.f, 0.f, 1.f, 0.f));
	E->StartLocationOffset = FVector(0.f, 0.f, 10.f);
	E->StartVelocityRange = Fixed(FVector(0.f, 0.f, -100.f));
	E->SpawnParticle(0, FParticle::PF_AtRest, 0, Zero, 0.f);
	E->ActiveParticles = 1;
	E->UpdateParticles(0.2f);
	EXPECT_EQ(E->Particles[0].HitCount, 0);
	EXPECT_NEAR(E->Particles[0].Location.Z, -10.f, 1e-4f) << "moves although at rest";
}

TEST_F(ParticleTest, TriggerTogglesResetsAndAdds)
{
	// Toggling alone disables the emitter but leaves its three particles and ES_AllDead as they
	// were. A reset drops the particles and clears ES_AllDead, and so does asking for spawns,
	// which keeps the particles. A pick of 2.5 gives two pending spawns. With both bits set, both
	// effects apply in the one call.
	const struct
	{
		DWORD State;
		FRange Spawns;
		bool Disabled;
		INT Active, Pending;
		bool AllDead;
	} Cases[] = {
		{UParticleEmitter::bTriggerToggles, {0.f, 0.f}, true, 3, 0, true},
		{UParticleEmitter::bTriggerResets, {0.f, 0.f}, false, 0, 0, false},
		{0, {2.5f, 2.5f}, false, 3, 2, false},
		{UParticleEmitter::bTriggerToggles | UParticleEmitter::bTriggerResets, {1.f, 1.f}, true, 0, 1, false},
	};
	for (const auto& C : Cases)
	{
		UParticleEmitter* E = NewEmitter(8);
		E->SpawnParticles(0.f, 30.f, 0.1f);
		// ES_AllDead is forced on although three particles live, so that each case shows whether
		// Trigger clears it.
		E->EmitterState |= C.State | UParticleEmitter::ES_AllDead;
		E->TriggerSpawnRange = C.Spawns;
		E->Trigger();
		EXPECT_EQ((E->EmitterFlags & UParticleEmitter::bDisabled) != 0, C.Disabled) << C.State;
		EXPECT_EQ(E->ActiveParticles, C.Active) << C.State;
		EXPECT_EQ(E->PendingTriggerSpawns, C.Pending) << C.State;
		EXPECT_EQ((E->EmitterState & UParticleEmitter::ES_AllDead) != 0, C.AllDead) << C.State;
	}
	// A toggling emitter flips on each call.
	UParticleEmitter* E = NewEmitter(8);
	E->EmitterState |= UParticleEmitter::bTriggerToggles;
	E->Trigger();
	E->Trigger();
	EXPECT_FALSE(E->EmitterFlags & UParticleEmitter::bDisabled);
}

TEST_F(ParticleTest, ScaleLeavesTheSphereRadiusAndTheAcceleration)
{
	UParticleEmitter* E = NewEmitter(1);
	E->StartLocationRange = Fixed(FVector(1.f, 2.f, 3.f));
	E->StartSizeRange = Fixed(FVector(4.f, 5.f, 6.f));
	E->StartVelocityRange = Fixed(FVector(7.f, 8.f, 9.f));
	// X and Y hold the angles and Z the radius, so only Z may double, from (14, 15) to (28, 30).
	E->PolarRange = {{10.f, 11.f}, {12.f, 13.f}, {14.f, 15.f}};
	E->MaxVelocity = FVector(16.f, 17.f, 18.f);
	E->SphereRadiusRange = {20.f, 21.f};
	E->Acceleration = FVector(0.f, 0.f, -950.f);
	E->Scale(2.f);
	EXPECT_EQ(E->StartLocationRange.Z.Max, 6.f);
	EXPECT_EQ(E->StartSizeRange.X.Min, 8.f);
	EXPECT_EQ(E->StartVelocityRange.Y.Max, 16.f);
	EXPECT_EQ(E->PolarRange.Z.Min, 28.f);
	EXPECT_EQ(E->PolarRange.Z.Max, 30.f);
	EXPECT_EQ(E->PolarRange.X.Min, 10.f) << "the angles stay";
	EXPECT_EQ(E->MaxVelocity, FVector(32.f, 34.f, 36.f));
	EXPECT_EQ(E->SphereRadiusRange.Max, 21.f);
	EXPECT_EQ(E->Acceleration.Z, -950.f);

	// A beam scales its end points, its length and its coarse and point
	// noise besides, not its dynamic noise.
	UBeamEmitter* B = NewEmitter<UBeamEmitter>(1);
	FBeamEndPoint End;
	End.X = {1.f, 2.f};
	End.Z = {-3.f, 4.f};
	B->EndPoints.AddItem(End);
	B->BeamLengthRange = {5.f, 6.f};
	B->CoarseNoiseRange = Fixed(FVector(1.f, 2.f, 3.f));
	B->PointNoiseRange = Fixed(FVector(4.f, 5.f, 6.f));
	B->DynamicNoiseRange = Fixed(FVector(7.f, 7.f, 7.f));
	B->StartSizeRange = Fixed(FVector(4.f, 5.f, 6.f));
	B->Scale(2.f);
	// A beam still scales what a plain emitter scales, here the start size, on top of its own
	// members.
	EXPECT_EQ(B->StartSizeRange.X.Min, 8.f);
	EXPECT_EQ(B->EndPoints[0].X.Max, 4.f);
	EXPECT_EQ(B->EndPoints[0].Z.Min, -6.f);
	EXPECT_EQ(B->BeamLengthRange.Max, 12.f);
	EXPECT_EQ(B->CoarseNoiseRange.Z.Min, 6.f);
	EXPECT_EQ(B->PointNoiseRange.Y.Max, 10.f);
	EXPECT_EQ(B->DynamicNoiseRange.X.Max, 7.f);
}

TEST_F(ParticleTest, NativesAsScriptCallsThem)
{
	ASSERT_TRUE(BindEngineNative(NATIVE_TestSpawnParticle, "intUParticleEmitterexecSpawnParticle"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestResetMaxParticles, "intUParticleEmitterexecResetMaxParticles"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestSuspendSpawning, "intUParticleEmitterexecSuspendSpawning"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestUnSuspendSpawning, "intUParticleEmitterexecUnSuspendSpawning"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestTrigger, "intUParticleEmitterexecTrigger"));
	// Kill is only looked up, not called: the check is that the native is registered under this
	// name.
	ASSERT_NE(FindEngineNative("intAEmitterexecKill"), nullptr);
	UParticleEmitter* E = NewEmitter(20);
	// Assembles one call the way script stores it: the native's number, its argument if it takes
	// one, then the end of the parameters, which must follow even when there are none. The call
	// runs on the emitter.
	auto Run = [&](INT Native, INT Arg, bool HasArg) {
		FScriptAssembler Code;
		Code.Native(Native);
		if (HasArg)
			Code.IntConst(Arg);
		Code.EndParms();
		RunScriptStatements(E, Map, Code);
	};
	Run(NATIVE_TestSpawnParticle, 3, true);
	// The native only queues the particles in PendingSpawns; nothing is spawned until an update.
	EXPECT_EQ(E->PendingSpawns, 3);
	Run(NATIVE_TestSuspendSpawning, 0, false);
	Run(NATIVE_TestSpawnParticle, 5, true);
	EXPECT_EQ(E->PendingSpawns, 3) << "nothing added while suspended";
	Run(NATIVE_TestUnSuspendSpawning, 0, false);
	EXPECT_FALSE(E->EmitterFlags & UParticleEmitter::bSpawningSuspended);
	EXPECT_EQ(E->PendingSpawns, 0) << "the earlier count is discarded";

	// ResetMaxParticles(8) leaves MaxParticles; PostEditChange brings the
	// 20 slots back because the counts differ.
	Run(NATIVE_TestResetMaxParticles, 8, true);
	EXPECT_EQ(E->MaxActiveParticles, 8);
	EXPECT_EQ(E->Particles.Num, 8);
	EXPECT_EQ(E->MaxParticles, 20);
	E->PostEditChange();
	EXPECT_EQ(E->MaxActiveParticles, 20);
	// A negative count leaves an empty pool: nothing spawns, nothing fails.
	Run(NATIVE_TestResetMaxParticles, -5, true);
	EXPECT_EQ(E->MaxActiveParticles, 0);
	EXPECT_EQ(E->Particles.Num, 0);
	Run(NATIVE_TestSpawnParticle, 4, true);
	// The rate would ask for 100 * 0.5 = 50 particles, besides the four just requested through the
	// native, so the empty pool is tested against both ways of spawning.
	E->SpawnRate = E->InitialSpawnRate = 100.f;
	EXPECT_EQ(E->UpdateParticles(0.5f), 0);

	E->TriggerSpawnRange = {2.f, 2.f};
	// The trigger still records its spawns although the pool has no slots.
	Run(NATIVE_TestTrigger, 0, false);
	EXPECT_EQ(E->PendingTriggerSpawns, 2);
}

TEST_F(ParticleTest, SourceAndCollisionIndicesOnEmptyEntriesContributeNothing)
{
	UParticleEmitter* E = NewEmitter(4);
	UParticleEmitter* Empty = NewEmitter(0);
	// E is entry 0 of the actor's emitters and the empty one entry 1, as NewEmitter adds them in
	// order; this null becomes entry 2, the last.
	Actor->Emitters.AddItem(nullptr);
	E->SpawnParticle(0, 0, 0, Zero, 0.f);
	// Entry 1 has no slots and entry 2 is null; 9 is clamped to 2.
	for (INT Index : {1, 2, 9})
	{
		E->LocationSourceEmitter = E->VelocitySourceEmitter = E->CollisionSpawnEmitter = Index;
		// Claims three active particles without a single slot, so code that trusted the count over
		// the slots would read from an empty array.
		Empty->ActiveParticles = 3;
		E->SpawnParticle(0, 0, 0, Zero, 0.f);
		E->UpdateParticles(0.1f);
		// Checked after an update, so a velocity taken from the source would show as well as a
		// location.
		EXPECT_EQ(E->Particles[0].Location, FVector(0.f, 0.f, 0.f)) << Index;
	}
	// The clamped index is written back to the property: the 9 set in the last round now reads 2.
	EXPECT_EQ(E->CollisionSpawnEmitter, 2);
}

namespace
{
	// A mesh link that answers one mesh's vertices and box.
	struct FFakeVertexLink : FMeshLink
	{
		// Compared by address only and never read as a mesh, which is why the tests can use any
		// object here.
		UObject* Mesh = nullptr;
		FVector Positions[3] = {FVector(1.f, 0.f, 0.f), FVector(0.f, 2.f, 0.f), FVector(0.f, 0.f, 3.f)};
		bool GetStaticMeshVertexData(UObject* StaticMesh, FStaticMeshVertexData& Out) override
		{
			if (!StaticMesh || StaticMesh != Mesh)
				return false;
			// Points at this link's own array, so the positions are valid only as long as the link
			// lives. The box below is set independently of them, so each test can pick values that
			// suit it.
			Out.Positions = Positions;
			Out.PositionCount = 3;
			Out.BoxMin = FVector(-10.f, -20.f, 0.f);
			Out.BoxMax = FVector(10.f, 20.f, 50.f);
			Out.BoxIsValid = 1;
			return true;
		}
	};

	// A skeletal mesh (any object) whose instance gives bone segments:
	// Pairs pairs of vectors, the first of pair k at (10 (k + 1) + Shift, 0,
	// 0).
	struct FFakeSkeletonLink : FFakeVertexLink
	{
		INT Pairs = 2;
		FLOAT Shift = 0.f;
		bool IsSkeletalMesh(UObject* M) override { return M && M == Mesh; }
		UObject* GetInstance(UObject* M, AActor* Owner) override
		{
			(void)Owner;
			return M;
		}
		bool GetSkeletonSegments(UObject* Instance, TArray<FVector>& Out) override
		{
			(void)Instance;
			// Starts afresh on each call, so the pairs of an earlier update do not pile up or
			// outlive a smaller Pairs.
			Out.Empty();
			for (INT k = 0; k < Pairs; k++)
			{
				Out.AddItem(FVector(10.f * (k + 1) + Shift, 0.f, 0.f));
				Out.AddItem(FVector(0.f, 0.f, 0.f));
			}
			return Pairs > 0;
		}
	};

	struct MeshLinkTest : ParticleTest
	{
		FFakeSkeletonLink Link;
		FMeshLink* Before = nullptr;
		void SetUp() override
		{
			// The base goes first, so the fixture is set up before Map is read from it.
			ParticleTest::SetUp();
			Before = MeshLink;
			Link.Mesh = Map;
			SetMeshLink(&Link);
		}
		void TearDown() override
		{
			// The global link must stop pointing at Link, a member that is destroyed with this
			// fixture, or a later test would call into a dead object.
			SetMeshLink(Before);
			ParticleTest::TearDown();
		}
	};
}

TEST_F(MeshLinkTest, MeshEmitterSizesItsProbeFromTheMeshBox)
{
	UMeshEmitter* E = NewEmitter<UMeshEmitter>(4);
	E->CollisionExtent = FVector(1.f, 1.f, 2.f);
	E->StaticMesh = Map;
	E->PostEditChange();
	// Half the box's size: (20, 40, 50) / 2. The probe is that times CollisionExtent on each axis,
	// so Z becomes 25 * 2 = 50.
	EXPECT_EQ(E->MeshExtent, FVector(10.f, 20.f, 25.f));
	EXPECT_EQ(E->ActiveCollisionExtent, FVector(10.f, 20.f, 50.f));
	// Without a mesh the previous extent stays.
	E->StaticMesh = nullptr;
	E->CollisionExtent = FVector(2.f, 2.f, 2.f);
	E->PostEditChange();
	// The new CollisionExtent of 2 is still applied, to the kept extent of (10, 20, 25).
	EXPECT_EQ(E->ActiveCollisionExtent, FVector(20.f, 40.f, 50.f));
	// Its update and drawing do nothing, even for particles spawned into it.
	E->SpawnRate = E->InitialSpawnRate = 100.f;
	E->SpawnParticle(0, 0, 0, Zero, 0.f);
	E->ActiveParticles = 1;
	const FVector At = E->Particles[0].Location;
	// A rate of 100 over a whole second would fill the pool, and the slot's particle would age by
	// 1 s; neither happens.
	EXPECT_EQ(E->UpdateParticles(1.f), 0);
	EXPECT_EQ(E->ActiveParticles, 1);
	EXPECT_EQ(E->Particles[0].Location, At);
	E->EmitterState |= UParticleEmitter::ES_UpdatedSinceDraw;
	E->RenderParticles(nullptr, nullptr, nullptr, nullptr, 0);
	EXPECT_TRUE(E->EmitterState & UParticleEmitter::ES_UpdatedSinceDraw);
}

TEST_F(MeshLinkTest, MeshSpawningTakesTheVerticesInTurn)
{
	UParticleEmitter* E = NewEmitter(4);
	E->MeshSpawning = 1;
	E->SpawnMesh = Map;
	// The scale doubles the link's positions: (1, 0, 0) becomes (2, 0, 0) and (0, 2, 0) becomes
	// (0, 4, 0). The third spawn is back at the first vertex, so (0, 0, 3) is not used.
	E->MeshScaleRange = Fixed(FVector(2.f, 2.f, 2.f));
	// Two vertices take turns: the last position is the count's end.
	const FVector Expected[] = {FVector(2.f, 0.f, 0.f), FVector(0.f, 4.f, 0.f), FVector(2.f, 0.f, 0.f)};
	for (INT i = 0; i < 3; i++)
	{
		E->SpawnParticle(i, 0, 0, Zero, 0.f);
		EXPECT_EQ(E->Particles[i].Location, Expected[i]) << i;
	}
}

TEST_F(ParticleTest, TheActorsParticleMaterialAnswersTheRenderer)
{
	Actor->GlobalOffsetRange = Fixed(FVector(3.f, 4.f, 5.f));
	Actor->Initialize();
	UParticleMaterial* Material = Actor->ParticleMaterial;
	ASSERT_NE(Material, nullptr);
	EXPECT_EQ(Actor->GlobalOffset, FVector(3.f, 4.f, 5.f));
	EXPECT_TRUE(Material->MaterialFlags & MKF_Particle);
	Material->ParticleDrawStyle = 3;
	// Any material will do as the texture, since only the pointer is compared; using the material
	// itself saves making a second object.
	Material->ParticleTexture = Material;
	// Starting values the material does not hold, so a query that succeeds without writing its
	// results is caught.
	INT Blend = -1;
	UMaterial* Texture = nullptr;
	ASSERT_TRUE(MaterialKindLink->GetParticleDrawState(Material, Blend, Texture));
	EXPECT_EQ(Blend, 3);
	EXPECT_EQ(Texture, Material);
	EXPECT_FALSE(MaterialKindLink->GetParticleDrawState(nullptr, Blend, Texture));
	// A second Initialize keeps the material and the offset.
	Actor->GlobalOffsetRange = Fixed(FVector(9.f, 9.f, 9.f));
	Actor->Initialize();
	EXPECT_EQ(Actor->ParticleMaterial, Material);
	EXPECT_EQ(Actor->GlobalOffset, FVector(3.f, 4.f, 5.f));
}

TEST_F(MeshLinkTest, SkeletalParticlesFollowTheirVertexWhileItIsThere)
{
	UParticleEmitter* E = NewEmitter(4);
	E->SkeletalMode = 2;
	E->SkeletalActor = Actor;
	Actor->Mesh = reinterpret_cast<UMesh*>(Map);
	E->SkeletalScale = FVector(1.f, 1.f, 1.f);
	// 0.99 of two pairs is 1.98, cut to index 1, the pair at 10 * (1 + 1) = 20.
	E->SkeletalVertexRange = {0.99f, 0.99f};
	E->PendingSpawns = 1;
	E->UpdateParticles(0.1f);
	ASSERT_EQ(E->ActiveParticles, 1);
	EXPECT_EQ(E->Particles[0].SkeletalVertex, 1);
	EXPECT_EQ(E->Particles[0].Location.X, 20.f) << "spawned at the second pair";
	// The bone moves 5: the particle follows.
	Link.Shift = 5.f;
	E->UpdateParticles(0.1f);
	EXPECT_EQ(E->Particles[0].Location.X, 25.f);
	// Only one pair this update: the particle's pair is not there, so it
	// stays; a hidden actor gives no pairs at all.
	Link.Pairs = 1;
	// Pair 0 now lies at 10 + 50 = 60, so a particle that fell back to the remaining pair would
	// jump there instead of staying at 25.
	Link.Shift = 50.f;
	E->UpdateParticles(0.1f);
	EXPECT_EQ(E->Particles[0].Location.X, 25.f);
	Link.Pairs = 2;
	// Both pairs are back and the particle's own would be at 70, so only the hidden flag can hold
	// it at 25.
	Actor->ActorFlags2 |= AActor::bHidden;
	E->UpdateParticles(0.1f);
	EXPECT_EQ(E->Particles[0].Location.X, 25.f);
}
