// Projectors in the box room: the projection volume's numbers, the render
// record's life with the level, the collision presence through the shared
// primitive (the hash's box query, the trace filter), the re-attach on
// moves and edits, and the emitter actors collecting projectors for their
// particles.
#include "core/base/PoolAllocator.h"
#include "core/config/ConfigCache.h"
#include "devkit/script/ScriptBuilder.h"
#include "core/math/Coords.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleMaterial.h"
#include "engine/effects/Projectors.h"
#include "core/files/FileManager.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/TerrainCollision.h"
#include "engine/render/Terrain.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/NullRenderDevice.h"
#include "tests/engine/game_engine/EngineTestEngine.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/level/physics/PhysicsProbe.h"
#include "tests/support/PackageFixture.h"

#include <cmath>
#include <vector>

// A client for the projector tests: the client base is abstract.
class UProjectorTestClient : public UClient
{
	DECLARE_CLASS(UProjectorTestClient, UClient, UObject)
public:
	UProjectorTestClient() {}
};
IMPLEMENT_CLASS(UProjectorTestClient, "EngineTest", "ProjectorTestClient", 0)

namespace
{
	struct ProjectorRoom : public PhysicsRoom
	{
		UBitmapMaterial* Image = nullptr;
		bool bLevelCollected = false;

		void StartObjects() override { ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr); }
		void SetUp() override
		{
			PhysicsRoom::SetUp();
			Image = MakeBitmap("Image", 256, 256);
		}
		void TearDown() override
		{
			if (!bLevelCollected)
				return PhysicsRoom::TearDown();
			ProbeEventHook = nullptr;
			ScriptingEnabled = 0;
			StopPackageSystem();
		}

		UBitmapMaterial* MakeBitmap(const TCHAR* Name, INT U, INT V)
		{
			UTexture* B = ConstructObject<UTexture>(UTexture::GetClassObject(), Map, FName(Name), 0);
			B->USize = U;
			B->VSize = V;
			return B;
		}

		// A projector spawned as the game spawns one, facing along +X,
		// colliding so that the hash files its volume box.
		AProjector* Spawn(const FVector& Where, INT FieldOfView = 0, INT Depth = 200)
		{
			auto* P = (AProjector*)Level->SpawnActor(AProjector::GetClassObject(), FName(), Where, FRotator(0, 0, 0), nullptr, 1);
			EXPECT_NE(P, nullptr);
			if (!P)
				return nullptr;
			P->DrawScale = 0.25f;
			P->ProjectedMaterial = Image;
			P->FieldOfView = FieldOfView;
			P->ProjectionDepth = Depth;
			P->SetCollision(true, false, false);
			return P;
		}

		// The actors the hash's box query finds in Box.
		std::vector<AActor*> InBox(const FBox& Box)
		{
			std::vector<AActor*> Found;
			FMemStack& Mem = GetScratchMem();
			FMemMark Mark(Mem);
			for (FCheckResult* Hit = Level->Hash->ActorsInBox(Mem, nullptr, Box); Hit; Hit = Hit->Next)
				Found.push_back(Hit->Actor);
			Mark.Pop();
			return Found;
		}
		bool Finds(const FBox& Box, AActor* A)
		{
			for (AActor* Hit : InBox(Box))
				if (Hit == A)
					return true;
			return false;
		}
		static FBox Around(const FVector& P, FLOAT R = 2.f) { return FBox(P - FVector(R, R, R), P + FVector(R, R, R)); }
	};

	void ExpectNear(const FVector& A, const FVector& B, FLOAT Tolerance = 0.05f)
	{
		EXPECT_NEAR(A.X, B.X, Tolerance);
		EXPECT_NEAR(A.Y, B.Y, Tolerance);
		EXPECT_NEAR(A.Z, B.Z, Tolerance);
	}
}

TEST_F(ProjectorRoom, TheVolumeFollowsTheTextureTheAngleAndTheDepth)
{
	AProjector* P = Spawn(FVector(0.f, 0.f, 100.f), 0, 1000);
	ASSERT_NE(P, nullptr);
	P->DrawScale = 1.f;
	P->UpdateVolume();
	// Not spinning: the corners lie on the diagonals at R = 181.02 (a
	// square of half-side 128); orthographic, the far ones 1000 along X.
	const FVector Diagonal[4] = {{0.f, -1.f, 1.f}, {0.f, 1.f, 1.f}, {0.f, 1.f, -1.f}, {0.f, -1.f, -1.f}};
	for (INT k = 0; k < 4; k++)
	{
		EXPECT_NEAR((P->VolumeCorners[k] - P->Location).Size(), 181.02f, 0.01f) << k;
		ExpectNear(P->VolumeCorners[k], P->Location + Diagonal[k] * 128.f);
		ExpectNear(P->VolumeCorners[4 + k], P->VolumeCorners[k] + FVector(1000.f, 0.f, 0.f));
	}
	EXPECT_TRUE(P->VolumeBox.IsValid);
	ExpectNear(P->VolumeBox.Min, FVector(0.f, -128.f, -28.f));
	ExpectNear(P->VolumeBox.Max, FVector(1000.f, 128.f, 228.f));
	// The inner side of every plane holds the centre line.
	const FVector Inside = P->Location + FVector(500.f, 0.f, 0.f);
	for (INT i = 0; i < 6; i++)
		EXPECT_GT((Inside | P->VolumePlanes[i]) - P->VolumePlanes[i].W, 0.f) << i;
	// U and V are 0.5 at Location.
	const FVector UV = P->ProjectionMatrix.TransformPoint(P->Location);
	EXPECT_NEAR(UV.X, 0.5f, 1e-4f);
	EXPECT_NEAR(UV.Y, 0.5f, 1e-4f);

	// Spinning: a square of half-side R, its corners 256 away.
	P->Physics = AActor::PHYS_Rotating;
	P->UpdateVolume();
	for (INT k = 0; k < 4; k++)
		EXPECT_NEAR((P->VolumeCorners[k] - P->Location).Size(), 256.f, 0.05f) << k;

	// FieldOfView 90: the apex G / 2 behind, far corners depth / cos 45
	// beyond the near ones along the rays from the apex.
	P->Physics = AActor::PHYS_None;
	P->FieldOfView = 90;
	P->UpdateVolume();
	const FVector Apex = P->Location - FVector(128.f, 0.f, 0.f);
	for (INT k = 0; k < 4; k++)
	{
		EXPECT_NEAR((P->VolumeCorners[4 + k] - P->VolumeCorners[k]).Size(), 1000.f / std::cos(3.1415925f / 4.f), 0.1f) << k;
		const FVector Ray = (P->VolumeCorners[k] - Apex).NormalOrZero();
		ExpectNear((P->VolumeCorners[4 + k] - Apex).NormalOrZero(), Ray, 1e-4f);
	}
	// The divisor is the distance from the apex; divided, Location is the
	// middle of the image.
	const FVector Projected = P->ProjectionMatrix.TransformPoint(P->Location);
	EXPECT_NEAR(Projected.Z, 128.f, 0.01f);
	EXPECT_NEAR(Projected.X / Projected.Z, 0.5f, 1e-4f);
	EXPECT_NEAR(Projected.Y / Projected.Z, 0.5f, 1e-4f);
}

TEST_F(ProjectorRoom, TheFalloffMatrixUsesTheIntegerStepAndRefusesFlatTextures)
{
	AProjector* P = Spawn(FVector(0.f, 0.f, 100.f), 0, 1000);
	ASSERT_NE(P, nullptr);
	P->ProjectorFlags |= AProjector::bFalloff;
	P->FalloffTexture = MakeBitmap("Falloff", 1, 16);
	P->UpdateVolume();
	// The origin 62 (1000 / 16 in integers) behind; the scale 14 / 16000.
	const FVector AtOrigin = P->FalloffMatrix.TransformPoint(P->Location - FVector(62.f, 0.f, 0.f));
	EXPECT_NEAR(AtOrigin.Y, 0.f, 1e-5f);
	const FVector Ahead = P->FalloffMatrix.TransformPoint(P->Location + FVector(938.f, 0.f, 0.f));
	EXPECT_NEAR(Ahead.Y, 1000.f * 14.f / 16000.f, 1e-4f);
	EXPECT_EQ(Ahead.X, 0.f);

	struct FCase
	{
		INT Height;
		INT Depth;
	} Flat[] = {{2, 1000}, {0, 1000}, {16, 0}};
	for (const FCase& C : Flat)
	{
		P->FalloffMatrix = FMatrix();
		P->FalloffTexture->VSize = C.Height;
		P->ProjectionDepth = C.Depth;
		P->Attach();
		EXPECT_EQ(P->FalloffMatrix, FMatrix()) << C.Height << " " << C.Depth;
		ASSERT_NE(P->ActiveRenderInfo, nullptr);
		EXPECT_EQ(P->ActiveRenderInfo->RenderFlags & FProjectorRenderInfo::RF_Falloff, 0);
	}
	P->FalloffTexture->VSize = 16;
	P->ProjectionDepth = 1000;
	P->Attach();
	EXPECT_EQ(P->ActiveRenderInfo->RenderFlags, FProjectorRenderInfo::RF_Falloff);
}

TEST_F(ProjectorRoom, WithoutAMaterialOrAUsableAngleNothingAttaches)
{
	AProjector* P = Spawn(FVector(0.f, 0.f, 100.f));
	ASSERT_NE(P, nullptr);
	P->ProjectedMaterial = nullptr;
	const FBox Before = P->VolumeBox;
	P->UpdateVolume();
	P->Attach();
	EXPECT_EQ(P->ActiveRenderInfo, nullptr);
	EXPECT_EQ(P->VolumeBox.IsValid, Before.IsValid);
	EXPECT_EQ(P->VolumeBox.Min, Before.Min);
	EXPECT_EQ(P->VolumeCorners[0], FVector(0.f, 0.f, 0.f));

	// A dedicated server projects nothing.
	P->ProjectedMaterial = Image;
	Info->NetMode = ALevelInfo::NM_DedicatedServer;
	P->Attach();
	EXPECT_EQ(P->ActiveRenderInfo, nullptr);
	Info->NetMode = ALevelInfo::NM_Standalone;

	// Package values with no finite volume: no box in the hash, no record
	// (the one held before is let go).
	P->Attach();
	ASSERT_NE(P->ActiveRenderInfo, nullptr);
	struct FCase
	{
		FLOAT DrawScale;
		INT FieldOfView;
	} Unbounded[] = {{INFINITY, 0}, {NAN, 30}, {INFINITY, 90}};
	for (const FCase& C : Unbounded)
	{
		P->DrawScale = C.DrawScale;
		P->FieldOfView = C.FieldOfView;
		P->Attach();
		EXPECT_EQ(P->ActiveRenderInfo, nullptr) << C.FieldOfView;
		EXPECT_FALSE(P->VolumeBox.IsValid) << C.FieldOfView;
		EXPECT_TRUE(Level->Hash->VerifyTree());
	}
}

// The render device's projector switch is its "Projectors" setting, read
// from the device's section when its configuration loads: on when the
// section leaves it out, and an attach is refused while it is off.
TEST_F(ProjectorRoom, TheDeviceSettingTurnsProjectorsOff)
{
	AProjector* P = Spawn(FVector(0.f, 0.f, 100.f));
	ASSERT_NE(P, nullptr);
	UEngineTestEngine* Engine = NewEngineTestEngine();
	ASSERT_NE(Engine, nullptr);
	auto* Client = (UClient*)UObject::ConstructObject(UProjectorTestClient::GetClassObject(), UObject::GetTransientPackage(), FName("ProjectorClient", FNAME_Add), 0);
	ASSERT_NE(Client, nullptr);
	Client->ProjectorsWord = UClient::Projectors;
	Client->Engine = Engine;
	Engine->Client = Client;
	Level->Engine = Engine;

	FMemoryFileManager& Files = PackageFiles();
	FFileManager* SavedPlatform = PlatformFileManager;
	FConfigCache* SavedCache = GlobalConfigCache;
	PlatformFileManager = &Files;
	struct FCase
	{
		const TCHAR* Section;
		bool bAttaches;
	} Cases[] = {
		{"[Engine.NullRenderDevice]\nUseStencil=True\n", true},
		{"[Engine.NullRenderDevice]\nProjectors=False\n", false},
		{"[Engine.NullRenderDevice]\nProjectors=True\n", true},
	};
	INT Index = 0;
	for (const FCase& C : Cases)
	{
		Files.SetFile("Sys.ini", C.Section);
		FConfigCache* Cache = CreateConfigCacheIni();
		ASSERT_NE(Cache, nullptr);
		Cache->Init("Sys.ini", "Usr.ini", 0);
		GlobalConfigCache = Cache;
		TCHAR Name[32];
		snprintf(Name, sizeof(Name), "ProjectorDevice%d", Index++);
		auto* Device = (UNullRenderDevice*)UObject::ConstructObject(UNullRenderDevice::GetClassObject(), UObject::GetTransientPackage(), FName(Name, FNAME_Add), 0);
		ASSERT_NE(Device, nullptr);
		Device->LoadConfig();
		EXPECT_EQ(Device->ProjectorsWord, C.bAttaches ? 1u : 0u) << C.Section;
		Engine->RenderDevice = Device;
		P->Attach();
		EXPECT_EQ(P->ActiveRenderInfo != nullptr, C.bAttaches) << C.Section;
		P->Detach(1);
		GlobalConfigCache = SavedCache;
		delete Cache;
	}
	PlatformFileManager = SavedPlatform;
	Engine->RenderDevice = nullptr;
	Engine->Client = nullptr;
	Level->Engine = nullptr;
}

TEST_F(ProjectorRoom, TheRecordIsSharedWithTheLevelAndExpiresWhenLetGo)
{
	const INT LiveBefore = FProjectorRenderInfo::LiveRecords;
	AProjector* P = Spawn(FVector(0.f, 0.f, 100.f), 30);
	ASSERT_NE(P, nullptr);
	P->ProjectorFlags |= AProjector::bProjectOnLevel | AProjector::bProjectorFlag12;
	P->DrawOptionA = 3;
	P->DrawOptionB = 200;
	P->Attach();
	FProjectorRenderInfo* Record = P->ActiveRenderInfo;
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Record->References, 2);
	EXPECT_EQ(Record->Projector, P);
	EXPECT_EQ(Record->Material, Image);
	EXPECT_EQ(Record->DrawOptionA, 3);
	EXPECT_EQ(Record->DrawOptionB, 200);
	EXPECT_EQ(Record->RenderFlags, FProjectorRenderInfo::RF_Perspective | FProjectorRenderInfo::RF_Flag12);
	ExpectNear(Record->BoxCenter, (P->VolumeBox.Min + P->VolumeBox.Max) * 0.5f);
	const FMatrix Identity = Record->ProjectionMatrix * Record->InverseProjectionMatrix;
	for (INT i = 0; i < 4; i++)
		for (INT j = 0; j < 4; j++)
			EXPECT_NEAR(Identity.M[i][j], i == j ? 1.f : 0.f, 1e-3f);
	ASSERT_EQ(Level->Projectors.Num, 1);
	EXPECT_EQ(Level->Projectors[0], Record);

	// Detach at level time 0: no expiry; the level's reference stays.
	Info->TimeSeconds = 0.f;
	Record->DrawStamp = 5.f;
	P->Detach(0);
	EXPECT_EQ(P->ActiveRenderInfo, nullptr);
	EXPECT_EQ(Record->References, 1);
	EXPECT_EQ(Record->Projector, nullptr);
	EXPECT_EQ(Record->ExpiryTime, -1.f);
	EXPECT_EQ(Record->DrawStamp, 5.f) << "only a forced detach clears the stamp";

	Info->TimeSeconds = 12.5f;
	P->Attach();
	FProjectorRenderInfo* Second = P->ActiveRenderInfo;
	P->Detach(1);
	EXPECT_EQ(Second->ExpiryTime, 12.5f);
	EXPECT_EQ(Second->DrawStamp, 0.f);

	// The level's list grows by eight at a time.
	for (INT i = 0; i < 8; i++)
		P->Attach();
	EXPECT_EQ(Level->Projectors.Num, 10);
	EXPECT_EQ(Level->Projectors.Max, 16);
	// Each attach let go of the record before it: only the last points at
	// the projector.
	for (INT i = 0; i < Level->Projectors.Num - 1; i++)
		EXPECT_EQ(Level->Projectors[i]->Projector, nullptr) << i;
	EXPECT_EQ(FProjectorRenderInfo::LiveRecords - LiveBefore, 10);
}

TEST_F(ProjectorRoom, AbandonKeepsTheExpiryThatTheScriptGave)
{
	struct FCase
	{
		FLOAT Seconds;
		FLOAT Now;
		FLOAT Expiry;
	} Cases[] = {{0.f, 10.f, 0.f}, {3.f, 10.f, 13.f}};
	constexpr INT NATIVE_TestAbandon = 3980;
	ASSERT_TRUE(BindEngineNative(NATIVE_TestAbandon, "intAProjectorexecAbandonProjector"));
	for (const TCHAR* Name : {"intAProjectorexecAttachProjector", "intAProjectorexecDetachProjector", "intAProjectorexecAttachActor",
			 "intAProjectorexecDetachActor"})
		EXPECT_NE(FindEngineNative(Name), nullptr) << Name;
	for (const FCase& C : Cases)
	{
		AProjector* P = Spawn(FVector(0.f, 0.f, 100.f));
		ASSERT_NE(P, nullptr);
		P->ProjectorFlags |= AProjector::bProjectOnLevel;
		P->Attach();
		FProjectorRenderInfo* Record = P->ActiveRenderInfo;
		ASSERT_NE(Record, nullptr);
		Info->TimeSeconds = C.Now;
		FScriptAssembler Code;
		Code.Native(NATIVE_TestAbandon).FloatConst(C.Seconds).EndParms();
		RunScriptStatements(P, Map, Code);
		EXPECT_EQ(P->ActiveRenderInfo, nullptr);
		EXPECT_EQ(Record->Projector, nullptr);
		EXPECT_EQ(Record->References, 1);
		EXPECT_EQ(Record->ExpiryTime, C.Expiry) << C.Seconds;
	}
}

TEST_F(ProjectorRoom, DestroyingTheLevelReleasesEveryRecord)
{
	const INT LiveBefore = FProjectorRenderInfo::LiveRecords;
	AProjector* Attached = Spawn(FVector(0.f, 0.f, 100.f));
	AProjector* Detached = Spawn(FVector(0.f, 50.f, 100.f));
	AProjector* Abandoned = Spawn(FVector(0.f, -50.f, 100.f));
	AProjector* Alone = Spawn(FVector(50.f, 0.f, 100.f));
	ASSERT_TRUE(Attached && Detached && Abandoned && Alone);
	for (AProjector* P : {Attached, Detached, Abandoned})
	{
		P->ProjectorFlags |= AProjector::bProjectOnLevel;
		P->Attach();
	}
	Alone->Attach();
	Detached->Detach(1);
	Abandoned->Abandon();
	Attached->Attach();
	Attached->Location.Z += 10.f;
	Attached->NotifyMoved();
	Alone->Detach(0);
	EXPECT_EQ(FProjectorRenderInfo::LiveRecords - LiveBefore, 5);
	EXPECT_EQ(Level->Projectors.Num, 5);

	Level->SwitchActorCollision(0, 0);
	UObject::CollectGarbage(0);
	bLevelCollected = true;
	EXPECT_EQ(FProjectorRenderInfo::LiveRecords, LiveBefore);
}

TEST_F(ProjectorRoom, TheHashFindsTheVolumeWhereItIsNow)
{
	AProjector* P = Spawn(FVector(-200.f, 0.f, 100.f));
	ASSERT_NE(P, nullptr);
	P->Attach();
	// 64 by 64 near the projector, reaching 200 along X.
	EXPECT_TRUE(Finds(Around(FVector(-100.f, 0.f, 100.f)), P));
	EXPECT_FALSE(Finds(Around(FVector(100.f, 0.f, 100.f)), P));

	// The script notes the place it attached from; there, a move notice
	// does nothing.
	P->LastAttachLocation = P->Location;
	FProjectorRenderInfo* Record = P->ActiveRenderInfo;
	P->NotifyMoved();
	EXPECT_EQ(P->ActiveRenderInfo, Record);

	// Moved: it attaches again and the hash files the new volume.
	P->Location.X = 0.f;
	P->NotifyMoved();
	EXPECT_NE(P->ActiveRenderInfo, nullptr);
	EXPECT_TRUE(Finds(Around(FVector(100.f, 0.f, 100.f)), P));
	EXPECT_FALSE(Finds(Around(FVector(-100.f, 0.f, 100.f)), P));
	EXPECT_TRUE(Level->Hash->VerifyTree());

	// A spinning projector rebuilds its volume every tick.
	P->Physics = AActor::PHYS_Rotating;
	P->Location.X = -200.f;
	P->TickAfterPhysics(0.1f);
	EXPECT_TRUE(Finds(Around(FVector(-100.f, 0.f, 100.f)), P));
}

TEST_F(ProjectorRoom, ProjectorsTakeOnlyTheTracesMeantForThem)
{
	AProjector* P = Spawn(FVector(0.f, 0.f, 100.f));
	ASSERT_NE(P, nullptr);
	AActor* Plain = Place("Plain", FVector(0.f, 100.f, 100.f), ProbeBlocking);
	ASSERT_NE(Plain, nullptr);
	const DWORD Flags[] = {0x4000, 0x4020, 0x4000 | 0x80000, 0x4000 | 0x100000, 0x80000, 0x40, 0x0, 0x1, 0x2, 0x10, 0x200};
	for (DWORD F : Flags)
	{
		UBOOL Expected;
		if (F & (0x102060 | 0x80000))
			Expected = 0;
		else if (F & 0x4000)
			Expected = 1;
		else
			Expected = P->AActor::AcceptsTraceFrom(Plain, F);
		EXPECT_EQ(P->AcceptsTraceFrom(Plain, F), Expected) << std::hex << F;
	}
}

TEST_F(ProjectorRoom, OneSharedPrimitiveGivesEachProjectorItsOwnBox)
{
	AProjector* A = Spawn(FVector(0.f, 0.f, 100.f));
	AProjector* B = Spawn(FVector(0.f, 0.f, 200.f));
	ASSERT_TRUE(A && B);
	A->Attach();
	UPrimitive* Shared = A->GetPrimitive(0);
	ASSERT_NE(Shared, nullptr);
	EXPECT_EQ(Shared, B->GetPrimitive(1));
	EXPECT_EQ(Shared->UseCylinderCollision(A), 0);
	const FBox BoxA = Shared->GetCollisionBoundingBox(A);
	EXPECT_TRUE(BoxA.IsValid);
	EXPECT_EQ(BoxA.Min, A->VolumeBox.Min);
	EXPECT_FALSE(Shared->GetCollisionBoundingBox(B).IsValid) << "B never built its volume";
	ExpectNear(Shared->GetEncroachCenter(A), (BoxA.Min + BoxA.Max) * 0.5f);
	ExpectNear(Shared->GetEncroachExtent(A), (BoxA.Max - BoxA.Min) * 0.5f);

	Shared->Destroy();
	EXPECT_EQ(ProjectorDefaultPrimitive, nullptr);
	UPrimitive* Again = B->GetPrimitive(0);
	EXPECT_NE(Again, nullptr);
	EXPECT_EQ(Again, ProjectorDefaultPrimitive);
}

TEST_F(ProjectorRoom, EmittersTakeTheFirstFourProjectorsOverTheirParticles)
{
	auto* E = (AEmitter*)Level->SpawnActor(AEmitter::GetClassObject(), FName(), FVector(0.f, 0.f, 100.f), FRotator(0, 0, 0), nullptr, 1);
	ASSERT_NE(E, nullptr);
	E->Initialize();
	ASSERT_NE(E->ParticleMaterial, nullptr);
	// A particle box away from the actor: the query is centred on Location.
	E->ParticleBox = FBox(FVector(1000.f, 1000.f, 1000.f), FVector(1020.f, 1020.f, 1020.f));
	std::vector<AProjector*> Over;
	for (INT i = 0; i < 5; i++)
	{
		AProjector* P = Spawn(FVector(-20.f, (FLOAT)i, 100.f), i == 2 ? 40 : 0);
		ASSERT_NE(P, nullptr);
		P->ProjectorFlags |= AProjector::bProjectOnParticles;
		P->DrawOptionB = (BYTE)(250 + i);
		P->Attach();
		Over.push_back(P);
	}
	// Not for particles, or for another tag: left out.
	AProjector* Unflagged = Spawn(FVector(-20.f, 0.f, 100.f));
	Unflagged->Attach();
	AProjector* Tagged = Spawn(FVector(-20.f, 0.f, 100.f));
	Tagged->ProjectorFlags |= AProjector::bProjectOnParticles;
	Tagged->ParticleTag = FName("Sparks");
	Tagged->Attach();

	std::vector<AProjector*> Order;
	for (AActor* A : InBox(FBox(E->Location - FVector(10.f, 10.f, 10.f), E->Location + FVector(10.f, 10.f, 10.f))))
		if (A != Unflagged && A != Tagged && Cast<AProjector>(A))
			Order.push_back((AProjector*)A);
	ASSERT_EQ(Order.size(), 5u);

	EXPECT_EQ(E->CollectProjectors(), 4);
	EXPECT_EQ(E->ParticleMaterial->NumProjectors, 4);
	for (INT i = 0; i < 4; i++)
	{
		const FParticleProjectorInfo& Info = E->ParticleMaterial->Projectors[i];
		EXPECT_EQ(Info.DrawOptionB, (INT)Order[i]->DrawOptionB) << i;
		EXPECT_EQ(Info.Material, Image);
		EXPECT_EQ(Info.bPerspective, Order[i]->FieldOfView != 0 ? 1 : 0);
		EXPECT_EQ(Info.ProjectionMatrix, Order[i]->ProjectionMatrix);
	}

	// The tagged one goes only to the emitter actor with that tag.
	for (AProjector* P : Over)
		P->ProjectorFlags &= ~AProjector::bProjectOnParticles;
	EXPECT_EQ(E->CollectProjectors(), 0);
	E->Tag = FName("Sparks");
	EXPECT_EQ(E->CollectProjectors(), 1);
	EXPECT_EQ(E->ParticleMaterial->Projectors[0].DrawOptionB, (INT)Tagged->DrawOptionB);
	// Without a box there is nothing to look over.
	E->ParticleBox = FBox();
	EXPECT_EQ(E->CollectProjectors(), 0);
	EXPECT_EQ(E->ParticleMaterial->NumProjectors, 0);
}

namespace
{
	// The zone's terrain list as the terrain code keeps it: one terrain for
	// every zone.
	struct FOneTerrain : public FTerrainCollision
	{
		AActor* Terrain = nullptr;
		INT Asked = 0;
		INT NumTerrains(AActor* ZoneInfo) override
		{
			(void)ZoneInfo;
			Asked++;
			return 1;
		}
		AActor* GetTerrain(AActor* ZoneInfo, INT Index) override
		{
			(void)ZoneInfo;
			return Index == 0 ? Terrain : nullptr;
		}
	};
}

TEST_F(ProjectorRoom, TerrainProjectorsVisitOnlyTheSectorsOfTheirTerrain)
{
	// Two by two sectors of 32 quads, 16 units a quad, from the origin.
	auto* Terrain = (ATerrainInfo*)UObject::ConstructObject(ATerrainInfo::GetClassObject(), Map, FName("Land"), 0);
	Terrain->SectorCountX = Terrain->SectorCountY = 2;
	for (INT s = 0; s < 4; s++)
	{
		auto* Sector = (UTerrainSector*)UObject::ConstructObject(UTerrainSector::GetClassObject(), Map, FName(), 0);
		const INT SX = s % 2, SY = s / 2;
		Sector->Setup(Terrain, 32 * SX, 32 * SY, SX == 1 ? 31 : 32, SY == 1 ? 31 : 32);
		Sector->Bounds = FBox(FVector(512.f * SX, 512.f * SY, 0.f), FVector(512.f * SX + 512.f, 512.f * SY + 512.f, 64.f));
		Terrain->Sectors.AddItem(Sector);
	}
	Terrain->WorldToHeightmap = FCoords(FVector(0.f, 0.f, 0.f), FVector(1.f / 16.f, 0.f, 0.f), FVector(0.f, 1.f / 16.f, 0.f),
		FVector(0.f, 0.f, 1.f / 16.f));
	FOneTerrain Fake;
	Fake.Terrain = Terrain;
	FTerrainCollision* Kept = GTerrainCollision;
	GTerrainCollision = &Fake;
	// Over the middle of the terrain, over its corner, and far outside it.
	for (const FVector& Where : {FVector(500.f, 500.f, 300.f), FVector(-100.f, -100.f, 300.f), FVector(1e7f, -1e7f, 300.f)})
	{
		AProjector* P = Spawn(Where, 0, 1000);
		ASSERT_NE(P, nullptr);
		P->Rotation = FRotator(-16384, 0, 0);
		P->ProjectorFlags |= AProjector::bProjectOnTerrain;
		P->Region.Zone = Info;
		P->Attach();
		EXPECT_NE(P->ActiveRenderInfo, nullptr);
		EXPECT_EQ(P->ActiveRenderInfo->References, 1) << "the sectors keep no reference";
	}
	GTerrainCollision = Kept;
	EXPECT_EQ(Fake.Asked, 3);
	EXPECT_EQ(Level->Projectors.Num, 0);
}

// The projector primitive's own checks against the volume of an
// orthographic projector at (0, 0, 100) reaching 1000 along +X: box X
// 0..1000, Y -128..128, Z -28..228.
TEST_F(ProjectorRoom, ThePrimitiveChecksTheFrustumAndTheBox)
{
	AProjector* P = Spawn(FVector(0.f, 0.f, 100.f), 0, 1000);
	ASSERT_NE(P, nullptr);
	P->DrawScale = 1.f;
	P->UpdateVolume();
	UPrimitive* Primitive = P->GetPrimitive(0);
	ASSERT_NE(Primitive, nullptr);
	const FVector Zero(0.f, 0.f, 0.f);

	struct FPointCase
	{
		FVector Location, Extent;
		UBOOL Clear;
	} Points[] = {
		{{500.f, 0.f, 100.f}, Zero, 0},
		{{500.f, 300.f, 100.f}, Zero, 1},
		{{500.f, 300.f, 100.f}, {0.f, 200.f, 0.f}, 0},
	};
	for (const FPointCase& C : Points)
	{
		FCheckResult Hit;
		EXPECT_EQ(Primitive->PointCheck(Hit, P, C.Location, C.Extent, 0), C.Clear) << C.Location.Y << " " << C.Extent.Y;
		if (!C.Clear)
		{
			EXPECT_EQ(Hit.Actor, P);
			ExpectNear(Hit.Normal, FVector(1.f, 0.f, 0.f), 1e-4f);
			ExpectNear(Hit.Location, C.Location);
		}
	}

	struct FLineCase
	{
		FVector Start, End;
		UBOOL Clear;
		FLOAT Time;
		FVector Normal;
	} Lines[] = {
		// Zero length inside: time 0, no direction.
		{{500.f, 0.f, 100.f}, {500.f, 0.f, 100.f}, 0, 0.f, Zero},
		// Inside to outside: time 0 against the direction of travel.
		{{500.f, 0.f, 100.f}, {500.f, 0.f, 400.f}, 0, 0.f, {0.f, 0.f, -1.f}},
		// In through the near face.
		{{-100.f, 0.f, 100.f}, {500.f, 0.f, 100.f}, 0, 100.f / 600.f, {-1.f, 0.f, 0.f}},
		// Parallel to a side face, outside it.
		{{-100.f, 300.f, 100.f}, {500.f, 300.f, 100.f}, 1, 0.f, Zero},
		// Away from the volume.
		{{-100.f, 0.f, 100.f}, {-500.f, 0.f, 100.f}, 1, 0.f, Zero},
	};
	for (const FLineCase& C : Lines)
	{
		FCheckResult Hit;
		ASSERT_EQ(Primitive->LineCheck(Hit, P, C.End, C.Start, Zero, 0, 0), C.Clear) << C.Start.X << " " << C.End.X;
		if (C.Clear)
			continue;
		EXPECT_EQ(Hit.Actor, P);
		EXPECT_EQ(Hit.Item, 0);
		EXPECT_NEAR(Hit.Time, C.Time, 1e-4f);
		ExpectNear(Hit.Normal, C.Normal, 1e-4f);
		ExpectNear(Hit.Location, C.Start + (C.End - C.Start) * C.Time);
	}

	// A box that overlaps the frustum only where the volume box has been
	// cut away misses.
	P->VolumeBox.Max.X = 400.f;
	FCheckResult Hit;
	EXPECT_EQ(Primitive->PointCheck(Hit, P, FVector(500.f, 0.f, 100.f), FVector(50.f, 50.f, 50.f), 0), 1);
	EXPECT_EQ(Primitive->PointCheck(Hit, P, FVector(500.f, 0.f, 100.f), FVector(150.f, 50.f, 50.f), 0), 0);
	EXPECT_EQ(Primitive->LineCheck(Hit, P, FVector(900.f, 0.f, 100.f), FVector(500.f, 0.f, 100.f), Zero, 0, 0), 1);

	// An owner that is not a projector is never hit.
	AActor* Plain = Place("Plain", FVector(500.f, 0.f, 100.f), ProbeBlocking);
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Primitive->PointCheck(Hit, Plain, FVector(500.f, 0.f, 100.f), Zero, 0), 1);
	EXPECT_EQ(Primitive->LineCheck(Hit, Plain, FVector(500.f, 0.f, 100.f), FVector(-100.f, 0.f, 100.f), Zero, 0, 0), 1);
}

// The overlap test asks the projector's primitive first, whichever side
// the projector is on.
TEST_F(ProjectorRoom, OverlapsWithAProjectorAskItsPrimitive)
{
	AProjector* P = Spawn(FVector(0.f, 0.f, 100.f), 0, 1000);
	ASSERT_NE(P, nullptr);
	P->DrawScale = 1.f;
	P->UpdateVolume();
	P->ActorFlags4 |= AActor::bBlockExtentTraces;
	AActor* Inside = Place("Inside", FVector(500.f, 0.f, 100.f), ProbeBlocking);
	AActor* Outside = Place("Outside", FVector(500.f, 400.f, 100.f), ProbeBlocking);
	ASSERT_TRUE(Inside && Outside);
	EXPECT_TRUE(P->IsOverlapping(Inside, nullptr));
	EXPECT_TRUE(Inside->IsOverlapping(P, nullptr));
	EXPECT_FALSE(Outside->IsOverlapping(P, nullptr));
}
