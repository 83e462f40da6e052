// Emitters in a map package saved by the package saver: they load, link
// against their member lists and initialize in PostLoad; the level ticks
// them. A map of hostile values loads and ticks without a crash or a hang,
// through the map package fuzz target's body as its corpus replays it.
#include "engine/effects/BeamEmitter.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/MeshEmitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/Projectors.h"
#include "engine/level/Level.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/EmitterMaps.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>

TEST(EmitterPackage, EmittersLoadLinkAndInitializeInPostLoad)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	const std::string Bytes = WriteEmitterMap("Fx.jexmap");
	ASSERT_FALSE(Bytes.empty());
	UObject* Map = LoadMapPackage(EngineScriptPackageBytes(), "Fx.jexmap", Bytes);
	ASSERT_NE(Map, nullptr);
	AEmitter* Fountain = FindObject<AEmitter>(Map, "Fountain");
	ASSERT_NE(Fountain, nullptr);
	ASSERT_EQ(Fountain->Emitters.Num, 4);
	UParticleEmitter* Spray = Fountain->Emitters[0];
	ASSERT_NE(Spray, nullptr);
	EXPECT_EQ(Spray->GetClass(), UParticleEmitter::GetClassObject());
	EXPECT_TRUE(Fountain->Emitters[1]->IsA(UMeshEmitter::GetClassObject()));
	EXPECT_EQ(Fountain->Emitters[2], nullptr);
	for (UParticleEmitter* E : {Spray, Fountain->Emitters[1]})
	{
		EXPECT_TRUE(E->EmitterState & UParticleEmitter::ES_Initialized);
		EXPECT_EQ(E->MaxActiveParticles, E->MaxParticles);
		EXPECT_EQ(E->Particles.Num, E->MaxParticles);
	}
	EXPECT_EQ(Spray->MaxParticles, 12);
	EXPECT_EQ(Spray->StartVelocityRange.Z.Max, 80.f);
	ASSERT_EQ(Spray->SizeCurve.Num, 1);
	EXPECT_EQ(Spray->SizeCurve[0].RelativeSize, 3.f);
	ASSERT_EQ(Spray->CollisionPlanes.Num, 1);
	EXPECT_EQ(Spray->CollisionPlanes[0].W, 100.f);
	EXPECT_TRUE(Spray->EmitterFlags & UParticleEmitter::bFadeOut);
	EXPECT_EQ(((UMeshEmitter*)Fountain->Emitters[1])->CollisionExtent, FVector(1.f, 1.f, 2.f));

	// The beam's short counts are raised to two points each at PostLoad;
	// its three sheets stay.
	auto* Bolt = Cast<UBeamEmitter>(Fountain->Emitters[3]);
	ASSERT_NE(Bolt, nullptr);
	EXPECT_EQ(Bolt->PointCount, 2);
	EXPECT_EQ(Bolt->CoarsePointCount, 2);
	EXPECT_EQ(Bolt->ActiveSheets, 3);
	EXPECT_EQ(Bolt->VerticesPerBeam, 12);
	EXPECT_EQ(Bolt->BeamPoints.Num, 6);
	ASSERT_EQ(Bolt->EndPoints.Num, 1);
	EXPECT_EQ(Bolt->EndPoints[0].Z.Max, 60.f);

	ULevel* Level = FindObject<ULevel>(Map, "MyLevel");
	ASSERT_NE(Level, nullptr);
	for (INT i = 0; i < 30; i++)
		Fountain->Tick(0, 0.05f);
	EXPECT_GT(Spray->ActiveParticles, 0);
	EXPECT_TRUE(Fountain->ParticleBox.IsValid);
	// Its beams rise 40 to 60 from the actor.
	ASSERT_GT(Bolt->ActiveParticles, 0);
	ASSERT_TRUE(Bolt->IsDrawn(0));
	EXPECT_EQ(Bolt->BeamPoints[0].Location, Fountain->Location);
	EXPECT_GE(Bolt->BeamPoints[1].Location.Z, Fountain->Location.Z + 40.f);
	EXPECT_LE(Bolt->BeamPoints[1].Location.Z, Fountain->Location.Z + 60.f);
	StopPackageSystem();
}

TEST(EmitterPackage, AHostileMapLoadsAndTicks)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	const std::string Bytes = WriteHostileEmitterMap("Fuzz.jexmap");
	ASSERT_FALSE(Bytes.empty());
	StopPackageSystem();
	const std::string Input = std::string(1, '\1') + Bytes;
	EXPECT_EQ(RunMapPackageFuzzInput((const BYTE*)Input.data(), Input.size()), nullptr);
}

// The corpus's hostile map carries its projectors as projectors: they load
// with their values. The two whose sizes are not finite (a size of NaN, and
// one past the float range with the widest angle) neither attach nor leave a
// box. A half turn and a full turn of the angle come out of the float tangent
// as finite numbers, so those two attach with finite boxes, for the emitter
// by them to collect.
TEST(EmitterPackage, TheHostileSeedLoadsItsProjectorsUnattached)
{
	std::string Bytes;
	for (const FCorpusInput& Input : ReadFuzzCorpus("MapPackage"))
		if (Input.Name == "map-hostile-emitters")
			Bytes.assign(Input.Bytes.begin(), Input.Bytes.end());
	ASSERT_GT(Bytes.size(), 1u) << "the seed is in the corpus";
	ASSERT_EQ(Bytes[0], '\1') << "loaded as a map";
	ASSERT_NE(StartWithEnginePackage(FuzzEngineScriptBytes()), nullptr);
	PackageFiles().SetFile("Fuzz.jexmap", Bytes.substr(1));
	ULevel* Level = (ULevel*)UObject::LoadObjectByName(ULevel::GetClassObject(), nullptr, "MyLevel", "Fuzz.jexmap", LOAD_Forgiving, nullptr);
	ASSERT_NE(Level, nullptr);
	INT Found = 0;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (AProjector* P = Cast<AProjector>(Level->Actors[i]))
		{
			SCOPED_TRACE(P->GetName());
			Found++;
			EXPECT_NE(P->ProjectedMaterial, nullptr) << "the material came with it";
			P->Attach();
			const std::string Name = P->GetName();
			if (Name == "Projector2" || Name == "Projector3")
			{
				EXPECT_NE(P->ActiveRenderInfo, nullptr);
				ASSERT_TRUE(P->VolumeBox.IsValid);
				for (FLOAT V : {P->VolumeBox.Min.X, P->VolumeBox.Min.Y, P->VolumeBox.Min.Z, P->VolumeBox.Max.X, P->VolumeBox.Max.Y, P->VolumeBox.Max.Z})
					EXPECT_TRUE(std::isfinite(V));
				P->Detach(1);
				continue;
			}
			EXPECT_EQ(P->ActiveRenderInfo, nullptr);
			EXPECT_FALSE(P->VolumeBox.IsValid);
		}
	EXPECT_EQ(Found, 4);
	StopPackageSystem();
}
