// Emitter actors in the box room, ticked by the level as the game ticks
// them: a fountain that falls onto a static-mesh floor, bounces, comes to
// rest and marks its hits in a second emitter; the actor's life (self
// destruction, delays, Kill, resets, the touch cylinder); a seeded run
// that gives the same particles twice; beams ending on a tagged actor and
// on the floor.
#include "devkit/mesh/StaticMeshBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/effects/BeamEmitter.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "platform/VectorUnit.h"
#include "tests/support/RecordingAudio.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/effects/ParticleFixture.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cstring>
#include <vector>

namespace
{
	constexpr FLOAT RoomFrame = 1.f / 30.f;
	// The top of the floor slab.
	constexpr FLOAT FloorTop = 16.f;

	struct EmitterRoom : public PhysicsRoom
	{
		void StartObjects() override { ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr); }

		void SetUp() override
		{
			PhysicsRoom::SetUp();
			// Zero-extent traces leave the BSP model out: the floor that
			// particles land on is a static mesh, as in the sample mission.
			FStaticMeshBuilder Slab;
			Slab.AddBox(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, FloorTop));
			auto* Floor = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Map, FName("Floor"), 0);
			Floor->StaticMesh = Slab.Build(Map, "Slab");
			Floor->DrawType = 8;
			Floor->DrawScale = 1.f;
			Floor->DrawScale3D = FVector(1.f, 1.f, 1.f);
			Floor->ActorFlags2 |= AActor::bStatic | AActor::bWorldGeometry;
			Settle(Floor, FVector(0.f, 0.f, 0.f), ProbeBlocking & ~AActor::bCollideWorld, 0.f, 0.f);
		}

		// An emitter actor spawned as the game spawns one, at Where.
		AEmitter* SpawnEmitter(const FVector& Where)
		{
			AEmitter* A = (AEmitter*)Level->SpawnActor(AEmitter::GetClassObject(), FName(), Where, FRotator(0, 0, 0), nullptr, 1);
			EXPECT_NE(A, nullptr);
			return A;
		}

		// An emitter of A (A owns it) with the script class's defaults and
		// Slots slots.
		UParticleEmitter* AddEmitter(AEmitter* A, INT Slots)
		{
			auto* E = (UParticleEmitter*)UObject::ConstructObject(UParticleEmitter::GetClassObject(), Map, FName(), 0);
			E->MaxParticles = Slots;
			E->LifetimeRange = {1.f, 1.f};
			E->CollisionSpawnEmitter = E->LocationSourceEmitter = E->VelocitySourceEmitter = -1;
			E->Opacity = 1.f;
			E->ColorMultiplierRange = Fixed(FVector(1.f, 1.f, 1.f));
			A->Emitters.AddItem(E);
			return E;
		}

		void Tick(INT Frames = 1)
		{
			for (INT i = 0; i < Frames; i++)
				Level->Tick(2, RoomFrame);
		}
		static bool Gone(AActor* A) { return (A->ActorFlags2 & AActor::bDeleted) != 0; }

		// The fountain: particles thrown up and out, falling onto the floor.
		UParticleEmitter* AddFountain(AEmitter* A, INT Slots)
		{
			UParticleEmitter* E = AddEmitter(A, Slots);
			E->LifetimeRange = {4.f, 4.f};
			E->InitialSpawnRate = E->SpawnRate = 20.f;
			E->StartVelocityRange = {{-60.f, 60.f}, {-60.f, 60.f}, {150.f, 250.f}};
			E->Acceleration = FVector(0.f, 0.f, -950.f);
			E->EmitterFlags |= UParticleEmitter::bCollideWorld;
			E->CollisionDampingRange = Fixed(FVector(0.5f, 0.5f, 0.5f));
			E->CollisionExtent = FVector(1.f, 1.f, 1.f);
			E->StartSizeRange = Fixed(FVector(2.f, 2.f, 2.f));
			E->RestSpeedSquared = 400.f;
			return E;
		}
	};
}

TEST_F(EmitterRoom, AFountainBouncesComesToRestAndMarksItsHits)
{
	AEmitter* A = SpawnEmitter(FVector(256.f, 256.f, 100.f));
	ASSERT_NE(A, nullptr);
	UParticleEmitter* Fountain = AddFountain(A, 40);
	UParticleEmitter* Marks = AddEmitter(A, 64);
	Marks->LifetimeRange = {10.f, 10.f};
	Fountain->CollisionSpawnEmitter = 1;
	Fountain->CollisionSpawnCount = 1;

	bool bSawBounce = false;
	for (INT f = 0; f < 90; f++)
	{
		std::vector<FLOAT> FallingSpeed(Fountain->Particles.Num, 0.f);
		for (INT i = 0; i < Fountain->Particles.Num; i++)
			FallingSpeed[i] = Fountain->Particles[i].Velocity.Z;
		const std::vector<INT> Hits = [&] {
			std::vector<INT> H;
			for (INT i = 0; i < Fountain->Particles.Num; i++)
				H.push_back(Fountain->Particles[i].HitCount);
			return H;
		}();
		Tick();
		for (INT i = 0; i < Fountain->ActiveParticles; i++)
		{
			const FParticle& P = Fountain->Particles[i];
			if (!(P.Flags & FParticle::PF_Alive))
				continue;
			ASSERT_GE(P.Location.Z, FloorTop - 0.001f) << "never through the floor, frame " << f;
			// The first bounce sends it up at half its falling speed (less
			// the half step of gravity taken back).
			if (P.HitCount == 1 && Hits[i] == 0 && FallingSpeed[i] < -200.f)
			{
				EXPECT_GT(P.Velocity.Z, 0.f);
				EXPECT_LT(P.Velocity.Z, -FallingSpeed[i] * 0.6f);
				bSawBounce = true;
			}
		}
	}
	EXPECT_TRUE(bSawBounce);
	INT Resting = 0;
	for (INT i = 0; i < Fountain->ActiveParticles; i++)
		if (Fountain->Particles[i].Flags & FParticle::PF_AtRest)
		{
			Resting++;
			// Kept about its probe's length (its size) off the floor.
			EXPECT_GE(Fountain->Particles[i].Location.Z, FloorTop);
			EXPECT_LE(Fountain->Particles[i].Location.Z, FloorTop + 4.f);
		}
	EXPECT_GT(Resting, 0);
	// Every hit left a particle of the second emitter at its point.
	ASSERT_GT(Marks->ActiveParticles, 0);
	for (INT i = 0; i < Marks->ActiveParticles; i++)
	{
		EXPECT_GE(Marks->Particles[i].Location.Z, FloorTop) << i;
		EXPECT_LE(Marks->Particles[i].Location.Z, FloorTop + 4.f) << i;
		EXPECT_NEAR(Marks->Particles[i].Location.X, 256.f, 120.f) << i;
	}
	EXPECT_EQ(Info->EmitterCountLast, Fountain->ActiveParticles + Marks->ActiveParticles);
	// Drawn as a particle system, its render record takes the particles'
	// box.
	A->DrawType = 10;
	FActorRenderInfo* Record = A->GetRenderInfo();
	ASSERT_NE(Record, nullptr);
	Record->Update();
	EXPECT_EQ(Record->Bounds.Min, A->ParticleBox.Min);
	EXPECT_EQ(Record->Bounds.Max, A->ParticleBox.Max);
	EXPECT_TRUE(Record->bNeedsSorting);
}

TEST_F(EmitterRoom, AnOwnerRelativeFountainFallsThroughTheFloor)
{
	AEmitter* A = SpawnEmitter(FVector(256.f, 256.f, 100.f));
	ASSERT_NE(A, nullptr);
	UParticleEmitter* Fountain = AddFountain(A, 40);
	Fountain->CoordinateSystem = 1;
	Tick(60);
	FLOAT Lowest = 0.f;
	for (INT i = 0; i < Fountain->ActiveParticles; i++)
	{
		EXPECT_EQ(Fountain->Particles[i].HitCount, 0);
		Lowest = std::min(Lowest, Fountain->Particles[i].Location.Z);
	}
	EXPECT_LT(Lowest, -100.f) << "owner-local, far below the floor";
	// Its box follows the actor into the world.
	EXPECT_LT(A->ParticleBox.Min.Z, 0.f);
	EXPECT_GT(A->ParticleBox.Max.X, 256.f);
}

TEST_F(EmitterRoom, TheActorsLife)
{
	// No emitters: gone on the first tick.
	AEmitter* Bare = SpawnEmitter(FVector(100.f, 100.f, 100.f));
	ASSERT_NE(Bare, nullptr);
	EXPECT_TRUE(Bare->EmitterActorFlags & AEmitter::EAF_OwnsEmitters) << "the spawn took ownership";
	Tick();
	EXPECT_TRUE(Gone(Bare));

	// A delay of 2 s keeps a self-destroying actor that spawns nothing.
	AEmitter* Late = SpawnEmitter(FVector(100.f, 100.f, 100.f));
	ASSERT_NE(Late, nullptr);
	Late->EmitterActorFlags |= AEmitter::bAutoDestroy;
	AddEmitter(Late, 4)->InitialDelayRange = {2.f, 2.f};
	Tick(58);
	EXPECT_FALSE(Gone(Late)) << "still waiting at 1.93 s";
	Tick(6);
	EXPECT_TRUE(Gone(Late));

	// Kill: the live particles play out, then the actor goes.
	AEmitter* Killed = SpawnEmitter(FVector(100.f, 100.f, 100.f));
	ASSERT_NE(Killed, nullptr);
	UParticleEmitter* Spray = AddEmitter(Killed, 20);
	Spray->SpawnRate = Spray->InitialSpawnRate = 20.f;
	Spray->EmitterFlags |= UParticleEmitter::bRecycleParticles;
	Tick(15);
	Killed->Kill();
	const INT Live = Spray->UpdateParticles(0.f);
	EXPECT_GT(Live, 0);
	Tick(15);
	EXPECT_FALSE(Gone(Killed)) << "particles still playing out";
	EXPECT_EQ(Spray->ActiveParticles, 10) << "nothing new spawned";
	Tick(20);
	EXPECT_TRUE(Gone(Killed));
	// The owned emitters went with it; the purge and a collection find
	// nothing left to free twice.
	Level->CleanupDestroyed(1);
	UObject::CollectGarbage(OF_Importable);
	Tick();
}

TEST_F(EmitterRoom, ResetsWhenDoneAloneOrAllTogether)
{
	for (bool bAll : {false, true})
	{
		SCOPED_TRACE(bAll ? "auto reset" : "reset when done");
		AEmitter* A = SpawnEmitter(FVector(100.f, 100.f, 100.f));
		ASSERT_NE(A, nullptr);
		A->AutoResetDelayRange = {1.f, 1.f};
		if (bAll)
			A->EmitterActorFlags |= AEmitter::bAutoReset;
		UParticleEmitter* Quick = AddEmitter(A, 4);
		UParticleEmitter* Slow = AddEmitter(A, 4);
		for (UParticleEmitter* E : {Quick, Slow})
		{
			E->EmitterFlags |= UParticleEmitter::bResetWhenDone;
			E->ResetDelayRange = {0.5f, 0.5f};
			E->PendingSpawns = 2;
		}
		Quick->LifetimeRange = {0.25f, 0.25f};
		// The quick one dies at 0.3 s and resets 0.5 s later on its own.
		// Under bAutoReset both wait for the slow one and AutoResetTimer.
		INT QuickReset = -1;
		INT SlowReset = -1;
		for (INT f = 1; f <= 120 && (QuickReset < 0 || SlowReset < 0); f++)
		{
			Tick();
			if (QuickReset < 0 && Quick->ActiveParticles == 0)
				QuickReset = f;
			if (SlowReset < 0 && Slow->ActiveParticles == 0)
				SlowReset = f;
		}
		if (bAll)
		{
			EXPECT_EQ(QuickReset, SlowReset);
			EXPECT_NEAR(QuickReset * RoomFrame, 2.05f, 0.1f);
		}
		else
		{
			EXPECT_NEAR(QuickReset * RoomFrame, 0.8f, 0.1f);
			EXPECT_NEAR(SlowReset * RoomFrame, 1.55f, 0.1f);
		}
		EXPECT_FALSE(Gone(A));
		Level->DestroyActor(A, 0);
	}
}

TEST_F(EmitterRoom, TheTouchCylinderOnlyGrows)
{
	AEmitter* A = SpawnEmitter(FVector(256.f, 256.f, 128.f));
	ASSERT_NE(A, nullptr);
	UParticleEmitter* E = AddEmitter(A, 30);
	E->EmitterFlags |= UParticleEmitter::bTouchActors;
	E->InitialSpawnRate = E->SpawnRate = 30.f;
	E->StartVelocityRange = {{-80.f, 80.f}, {0.f, 0.f}, {0.f, 0.f}};
	FLOAT Radius = 0.f;
	for (INT f = 0; f < 60; f++)
	{
		Tick();
		ASSERT_GE(A->ParticleCollisionRadius, Radius);
		Radius = A->ParticleCollisionRadius;
		const FLOAT X = std::max(fabsf(A->ParticleBox.Min.X - A->Location.X), fabsf(A->ParticleBox.Max.X - A->Location.X));
		EXPECT_GE(A->ParticleCollisionRadius, sqrtf(2.f * X * X) - 1e-3f);
		if (Radius > 0.f)
		{
			EXPECT_EQ(A->CollisionRadius, A->ParticleCollisionRadius);
		}
	}
	EXPECT_TRUE(A->ActorFlags4 & AActor::bCollideActors);
	EXPECT_GT(Radius, 40.f);
	// No emitter asks any more: the actor stops colliding.
	E->EmitterFlags &= ~UParticleEmitter::bTouchActors;
	Tick();
	EXPECT_FALSE(A->ActorFlags4 & AActor::bCollideActors);
}

TEST_F(EmitterRoom, ASeededRunGivesTheSameParticlesTwice)
{
	auto Run = [&]() {
		PlatformVfpuSeed(1234);
		ResetFastRandomSeed();
		AEmitter* A = SpawnEmitter(FVector(256.f, 256.f, 100.f));
		UParticleEmitter* Fountain = AddFountain(A, 40);
		Fountain->StartLocationShape = 3;
		Fountain->SphereRadiusRange = {5.f, 10.f};
		Fountain->EmitterFlags |= UParticleEmitter::bUseSizeCurve | UParticleEmitter::bFadeOut | UParticleEmitter::bRevolve;
		Fountain->RevolutionRateRange = Fixed(FVector(0.f, 0.f, 0.5f));
		Fountain->FadeOutStart = 2.f;
		Fountain->FadeOutFactor = FPlane(1.f, 1.f, 1.f, 1.f);
		Fountain->SpinRateRange = {{-1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}};
		Fountain->SpinReverseChance = FVector(0.5f, 0.f, 0.f);
		for (INT f = 0; f < 300; f++)
			A->Tick(0, RoomFrame);
		std::vector<BYTE> Bytes((size_t)Fountain->Particles.Num * sizeof(FParticle));
		memcpy(Bytes.data(), Fountain->Particles.GetData(), Bytes.size());
		Level->DestroyActor(A, 0);
		return Bytes;
	};
	const std::vector<BYTE> First = Run();
	const std::vector<BYTE> Second = Run();
	ASSERT_FALSE(First.empty());
	EXPECT_TRUE(First == Second);
}

TEST_F(EmitterRoom, SpawnAndCollisionSoundsGoToTheAudioSubsystem)
{
	FRecordingAudioLink Audio;
	Audio.Audio = NewRecordingAudio();
	SetEngineAudioLink(&Audio);
	Level->Engine = Map;
	URecordingAudio::Calls.clear();
	AEmitter* A = SpawnEmitter(FVector(256.f, 256.f, 40.f));
	ASSERT_NE(A, nullptr);
	A->SoundVolume = 255;
	UParticleEmitter* E = AddEmitter(A, 4);
	auto* Pop = (USound*)UObject::ConstructObject(USound::GetClassObject(), Map, FName("Pop"), 0);
	auto* Click = (USound*)UObject::ConstructObject(USound::GetClassObject(), Map, FName("Click"), 0);
	for (USound* S : {Pop, Click})
	{
		FParticleSound Entry;
		Entry.Sound = S;
		Entry.ChanceRange = {1.f, 1.f};
		Entry.VolumeRange = {0.5f, 0.5f};
		Entry.RadiusRange = {S == Pop ? 0.f : 400.f, S == Pop ? 0.f : 400.f};
		Entry.PitchRange = {1.f, 1.f};
		E->Sounds.AddItem(Entry);
	}
	E->SpawnSoundMode = 1;
	E->SpawnSoundChanceRange = E->CollisionSoundChanceRange = {1.f, 1.f};
	E->CollisionSoundMode = 1;
	E->CollisionSoundRange = {1.f, 1.f};
	E->EmitterFlags |= UParticleEmitter::bUseCollisionPlanes;
	E->CollisionPlanes.AddItem(FPlane(0.f, 0.f, 1.f, 30.f));
	E->StartVelocityRange = Fixed(FVector(0.f, 0.f, -300.f));
	E->PendingSpawns = 1;
	Tick(3);
	// The spawn: entry 0 (the counter's first turn), no radius picked, so
	// the emitter takes the four stock radii; heard at the emitter in slot
	// 12. The hit: entry 1 by the collision range, in slot 11 with the
	// volume, radius and pitch, the hit point in the buffer and the 64.
	ASSERT_GE(URecordingAudio::Calls.size(), 2u);
	EXPECT_EQ(URecordingAudio::Calls[0], std::string("PlayHeardSound ") + A->GetName() + " Pop 12 0 0 0");
	EXPECT_EQ(A->SoundRadii[0], 300.f);
	EXPECT_EQ(A->SoundRadii[3], 2900.f);
	EXPECT_EQ(URecordingAudio::Calls[1], std::string("PlaySound ") + A->GetName() + " 11 Click 0.5 400 1 0 0 buffer 64 0 0 0");
	SetEngineAudioLink(nullptr);
	Level->Engine = nullptr;
}

// Beams of an emitter actor in the room, spawned by the level's tick: one
// ends on the actor tagged for it and triggers it (the event hears the
// emitter actor) while the actor's state listens to it, one traced
// straight down ends on the floor.
TEST_F(EmitterRoom, BeamsEndOnTheirTaggedActorAndOnTheFloor)
{
	// A target whose "Trigger" takes the triggering actor as its owner.
	UClass* TargetClass = MakeScriptClass(Map, "BeamTarget", AActor::GetClassObject());
	UFunction* Trigger = MakeFunction(TargetClass, "Trigger", FF_Event);
	UObjectProperty* Other = AddParm<UObjectProperty>(Trigger, "Other");
	Other->ObjectClass = AActor::GetClassObject();
	AddParm<UObjectProperty>(Trigger, "EventInstigator")->ObjectClass = AActor::GetClassObject();
	LinkFunction(Trigger);
	UProperty* OwnerField = FindField<UProperty>(AActor::GetClassObject(), "Owner");
	ASSERT_NE(OwnerField, nullptr);
	FScriptAssembler Code;
	Code.Token(Tok::Let).Instance(OwnerField).Local(Other);
	Code.ReturnNothing();
	Code.Byte(0x53);
	Code.InstallInto(Trigger);
	FinishScriptClass(TargetClass);
	AActor* Target = Level->SpawnActor(TargetClass, FName(), FVector(400.f, 300.f, 60.f), FRotator(0, 0, 0), nullptr, 1);
	ASSERT_NE(Target, nullptr);
	Target->Tag = FName("BeamTarget0", FNAME_Add);

	// The traced end point stops at what blocks sight.
	AActor* Floor = FindObject<AActor>(Map, "Floor");
	ASSERT_NE(Floor, nullptr);
	Floor->ActorFlags4 |= AActor::bBlockSight;
	// Off the diagonal of the floor's top, where its two triangles meet.
	AEmitter* A = SpawnEmitter(FVector(230.f, 270.f, 100.f));
	ASSERT_NE(A, nullptr);
	UBeamEmitter* Beams[2] = {};
	for (INT i = 0; i < 2; i++)
	{
		auto* E = (UBeamEmitter*)UObject::ConstructObject(UBeamEmitter::GetClassObject(), Map, FName(), 0);
		E->MaxParticles = 1;
		E->LifetimeRange = {10.f, 10.f};
		E->CollisionSpawnEmitter = E->LocationSourceEmitter = E->VelocitySourceEmitter = E->BranchEmitterIndex = -1;
		E->CoarsePointCount = 3;
		E->PointCount = 6;
		FBeamEndPoint End;
		End.ActorTag = FName("BeamTarget0", FNAME_Add);
		End.Z = {-200.f, -200.f};
		End.Weight = 1.f;
		E->EndPoints.AddItem(End);
		E->EndPointMode = i == 0 ? 3 : 4;
		E->BeamFlags = UBeamEmitter::bTriggerEndPointActor;
		E->PendingSpawns = 1;
		A->Emitters.AddItem(E);
		Beams[i] = E;
	}
	Tick();
	ASSERT_EQ(Beams[0]->EndPointActors.Num, 1);
	EXPECT_EQ(Beams[0]->EndPointActors[0], Target);
	for (INT i = 0; i < 2; i++)
	{
		SCOPED_TRACE(i);
		ASSERT_TRUE(Beams[i]->IsDrawn(0));
		const FVector End = Beams[i]->BeamPoints[5].Location;
		const FVector Want = i == 0 ? Target->Location : FVector(230.f, 270.f, FloorTop);
		EXPECT_NEAR(End.X, Want.X, 1e-3f);
		EXPECT_NEAR(End.Y, Want.Y, 1e-3f);
		// The traced one stops where the level's check puts the floor.
		EXPECT_NEAR(End.Z, Want.Z, i == 0 ? 1e-3f : 1.5f);
	}
	EXPECT_EQ(Target->Owner, A) << "triggered by the emitter actor";
	// A target whose state does not listen to "Trigger" is not sent it.
	Target->Owner = nullptr;
	Target->CreateStateFrame();
	ASSERT_NE(Target->StateFrame, nullptr);
	Target->StateFrame->ProbeMask = 0;
	Beams[0]->Particles[0].Time = 5.f;
	Beams[0]->PendingSpawns = 1;
	Tick();
	EXPECT_LT(Beams[0]->Particles[0].Time, 1.f) << "spawned afresh";
	EXPECT_NEAR(Beams[0]->BeamPoints[5].Location.X, Target->Location.X, 1e-3f);
	EXPECT_EQ(Target->Owner, nullptr);
}
