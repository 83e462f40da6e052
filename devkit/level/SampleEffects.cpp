/*
 * Builds four particle effects in code, each an emitter actor on the map with one emitter object
 * in its list. The four helpers follow the same path: place the actor, make the emitter through
 * NewEmitter with neutral values, override what the effect needs, give it a DotTexture and add it
 * to the actor. Spawn rate times lifetime stays within MaxParticles in each of them.
 */
#include "devkit/level/SampleEffects.h"
#include "core/object/ObjectFlags.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/MissionMap.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/BeamEmitter.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/SparkEmitter.h"
#include "engine/effects/SpriteEmitter.h"
#include "engine/effects/TrailEmitter.h"
#include "engine/level/Level.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace
{
	// T's own class object is constructed, so the cast holds. T must have the particle emitter
	// fields set here; callers override them afterwards.
	template<class T> T* NewEmitter(UObject* Package, const TCHAR* Name)
	{
		auto* E = (T*)UObject::ConstructObject(T::GetClassObject(), Package, FName(Name, FNAME_Add), OF_Importable);
		E->Opacity = 1.f;
		E->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
		E->CollisionSpawnEmitter = E->LocationSourceEmitter = E->VelocitySourceEmitter = -1;
		return E;
	}

	// A soft round dot of Colour (0xRRGGBB) whose alpha falls off from the
	// centre: what the lines and ribbons draw with.
	UTexture* DotTexture(UObject* Package, const TCHAR* Name, DWORD Colour)
	{
		// The texel index doubles as alpha: palette entry i is i in the top byte over the same
		// colour, so index 232 with 0xA0D0FF gives 0xE8A0D0FF. Colour must keep its top byte zero,
		// or its bits would mix into the alpha.
		return BuildP8Texture(
			Package, Name, 16, 16,
			[](INT X, INT Y) {
				// The centre lies between the four middle texels. Texel (7, 7) is 0.71 away and
				// gets 232; corner (0, 0) is 10.6 away, falls below zero and is clamped to 0.
				const FLOAT DX = (FLOAT)X - 7.5f, DY = (FLOAT)Y - 7.5f;
				const FLOAT Fall = 1.f - sqrtf(DX * DX + DY * DY) / 8.f;
				return (BYTE)(Fall > 0.f ? (INT)(Fall * 255.f) : 0);
			},
			[Colour](INT i) { return ((DWORD)i << 24) | Colour; });
	}

	void PlaceFountain(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		auto* Fountain = (AEmitter*)PlaceMapActor(AEmitter::GetClassObject(), Package, Level, Info, "Fountain0", SampleFountainAt);
		auto* Spray = NewEmitter<USpriteEmitter>(Package, "Fountain0Spray");
		Spray->MaxParticles = 16;
		// Eight drops a second living two seconds each make the sixteen of MaxParticles.
		Spray->InitialSpawnRate = Spray->SpawnRate = 8.f;
		Spray->LifetimeRange = {2.f, 2.f};
		Spray->StartVelocityRange = {{-40.f, 40.f}, {-40.f, 40.f}, {250.f, 350.f}};
		Spray->StartSizeRange = {{4.f, 6.f}, {4.f, 6.f}, {4.f, 6.f}};
		// A drop thrown up at 250 to 350 peaks after about 0.26 to 0.37 seconds, some 33 to 64
		// units up, which leaves time to bounce.
		Spray->Acceleration = FVector(0.f, 0.f, -950.f);
		Spray->EmitterFlags |= UParticleEmitter::bUseCollisionPlanes | UParticleEmitter::bRecycleParticles | UParticleEmitter::bFadeOut;
		Spray->CollisionPlanes.AddItem(FPlane(0.f, 0.f, 1.f, 0.f));
		Spray->CollisionDampingRange = {{0.4f, 0.6f}, {0.4f, 0.6f}, {0.4f, 0.6f}};
		Spray->FadeOutStart = 1.5f;
		Spray->FacingMode = SF_Camera;
		Spray->Texture = DotTexture(Package, "Fountain0Texture", 0xA0D0FFu);
		Spray->DrawStyle = 3;
		Fountain->Emitters.AddItem(Spray);
	}

	void PlaceSparks(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		auto* Actor = (AEmitter*)PlaceMapActor(AEmitter::GetClassObject(), Package, Level, Info, "Sparks0", SampleSparksAt);
		auto* Sparks = NewEmitter<USparkEmitter>(Package, "Sparks0Sparks");
		Sparks->MaxParticles = 24;
		Sparks->InitialSpawnRate = Sparks->SpawnRate = 40.f;
		Sparks->LifetimeRange = {0.5f, 0.5f};
		Sparks->StartVelocityRange = {{-60.f, 60.f}, {-60.f, 60.f}, {100.f, 200.f}};
		// The slowest spark, at 100 upwards, loses all its climb in just the half second it lives,
		// so sparks end before they fall.
		Sparks->Acceleration = FVector(0.f, 0.f, -200.f);
		Sparks->EmitterFlags |= UParticleEmitter::bRecycleParticles;
		// Each spark a chain of four segments, a thirtieth of a second apart
		// on its flight.
		Sparks->SegmentCountRange = {4.f, 4.f};
		Sparks->SegmentGapRange = {0.03f, 0.03f};
		Sparks->Texture = DotTexture(Package, "Sparks0Texture", 0xFFE080u);
		Sparks->DrawStyle = 3;
		Actor->Emitters.AddItem(Sparks);
	}

	void PlaceTrails(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		auto* Actor = (AEmitter*)PlaceMapActor(AEmitter::GetClassObject(), Package, Level, Info, "Trails0", SampleTrailsAt);
		auto* Trails = NewEmitter<UTrailEmitter>(Package, "Trails0Ribbons");
		Trails->MaxParticles = 3;
		Trails->InitialSpawnRate = Trails->SpawnRate = 1.f;
		Trails->LifetimeRange = {3.f, 3.f};
		Trails->StartVelocityRange = {{-40.f, 40.f}, {-40.f, 40.f}, {50.f, 70.f}};
		// Even the slowest ribbon starts at 50 upwards and loses 30 in three seconds, so it still
		// climbs when it ends.
		Trails->Acceleration = FVector(0.f, 0.f, -10.f);
		Trails->StartSizeRange = {{3.f, 3.f}, {3.f, 3.f}, {3.f, 3.f}};
		Trails->EmitterFlags |= UParticleEmitter::bRecycleParticles;
		Trails->PointsPerTrail = 16;
		Trails->MinPointDistance = 6.f;
		Trails->TrailFlags |= UTrailEmitter::bCrossedTrail;
		Trails->Texture = DotTexture(Package, "Trails0Texture", 0xFFC060u);
		Trails->DrawStyle = 3;
		Actor->Emitters.AddItem(Trails);
	}

	void PlaceBeam(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		auto* Actor = (AEmitter*)PlaceMapActor(AEmitter::GetClassObject(), Package, Level, Info, "Beam0", SampleBeamFrom);
		auto* Beam = NewEmitter<UBeamEmitter>(Package, "Beam0Beam");
		Beam->MaxParticles = 1;
		Beam->InitialSpawnRate = Beam->SpawnRate = 2.f;
		Beam->LifetimeRange = {0.5f, 0.5f};
		Beam->EmitterFlags |= UParticleEmitter::bRecycleParticles;
		Beam->StartSizeRange = {{5.f, 5.f}, {5.f, 5.f}, {5.f, 5.f}};
		// An absolute end point across the wall, through a path of eight
		// coarse points that wanders a little.
		Beam->EndPointMode = 5;
		FBeamEndPoint End;
		// Equal minimum and maximum pin the end to one point.
		End.X = {SampleBeamTo.X, SampleBeamTo.X};
		End.Y = {SampleBeamTo.Y, SampleBeamTo.Y};
		End.Z = {SampleBeamTo.Z, SampleBeamTo.Z};
		End.Weight = 1.f;
		Beam->EndPoints.AddItem(End);
		Beam->CoarsePointCount = 8;
		Beam->PointCount = 24;
		Beam->SheetCount = 2;
		Beam->BranchEmitterIndex = -1;
		Beam->UTiling = Beam->VTiling = 1.f;
		// The beam runs along Y, so noise on X and Z moves it sideways and up or down, not along
		// its length.
		Beam->CoarseNoiseRange = {{-6.f, 6.f}, {0.f, 0.f}, {-10.f, 10.f}};
		Beam->Texture = DotTexture(Package, "Beam0Texture", 0x80B0FFu);
		Beam->DrawStyle = 3;
		Actor->Emitters.AddItem(Beam);
	}
}

void PlaceSampleRoomBEffects(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	PlaceFountain(Package, Level, Info);
	PlaceSparks(Package, Level, Info);
	PlaceTrails(Package, Level, Info);
	PlaceBeam(Package, Level, Info);
}
