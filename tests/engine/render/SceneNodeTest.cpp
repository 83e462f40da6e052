// Scene nodes: the camera's projection and its inverse, child views
// through mirrors and into sky zones, the view frustum's planes, and the
// rules for which actors a view draws.
#include "core/files/LinearLoad.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
	class FSceneTestTarget : public FRenderTarget
	{
	public:
		INT Width = 480, Height = 272;
		INT GetWidth() override { return Width; }
		INT GetHeight() override { return Height; }
	};

	// One viewport: its view actor, mask byte, render-mode test and size.
	class FSceneTestClient : public FClientLink
	{
	public:
		AActor* ViewActor = nullptr;
		BYTE Mask = 1;
		bool SpecialMode = false;
		bool ZoneOverride = false;
		bool ViewportOverridesZone(UObject* Viewport) override
		{
			(void)Viewport;
			return ZoneOverride;
		}
		AActor* GetViewportActor(UObject* Viewport) override
		{
			(void)Viewport;
			return ViewActor;
		}
		BYTE GetViewportRecursionMask(UObject* Viewport) override
		{
			(void)Viewport;
			return Mask;
		}
		void SetViewportRecursionMask(UObject* Viewport, BYTE InMask) override
		{
			(void)Viewport;
			Mask = InMask;
		}
		bool IsSpecialRenderMode(UObject* Viewport) override
		{
			(void)Viewport;
			return SpecialMode;
		}
	};

	// The view fields of the player and the zones.
	class FSceneTestViews : public FSceneViewLink
	{
	public:
		FLOAT SkyNear = 0.f, SkyFar = 0.f;
		bool ZoneFog = false, ViewerFog = false, Volumes = false;
		FLOAT ZoneFogEnd = 0.f, ViewerFogEnd = 0.f, OrthoZoom = 10000.f;
		std::set<AActor*> HiddenFromOwner;
		void GetZoneSkyRange(AActor* Zone, FLOAT& Near, FLOAT& Far) override
		{
			(void)Zone;
			Near = SkyNear;
			Far = SkyFar;
		}
		bool GetZoneDistanceFog(AActor* Zone, FLOAT& FogEnd) override
		{
			(void)Zone;
			FogEnd = ZoneFogEnd;
			return ZoneFog;
		}
		bool HasDistanceFog(AActor* Controller) override
		{
			(void)Controller;
			return ViewerFog;
		}
		FLOAT GetCurrentFogEnd(AActor* Controller) override
		{
			(void)Controller;
			return ViewerFogEnd;
		}
		bool ShowsVolumes(AActor* Controller) override
		{
			(void)Controller;
			return Volumes;
		}
		FLOAT GetOrthoZoom(AActor* Controller) override
		{
			(void)Controller;
			return OrthoZoom;
		}
		bool IsHiddenFromOwner(AActor* Actor) override { return HiddenFromOwner.count(Actor) != 0; }
	};

	// Counts the ends of the display-list cache's recording.
	class FSceneTestCache : public FCachedDisplayLists
	{
	public:
		INT Finished = 0;
		void FinishRecording() override { Finished++; }
	};

	// One mesh that is skeletal.
	class FSceneTestMeshes : public FMeshLink
	{
	public:
		UObject* Skeletal = nullptr;
		bool IsSkeletalMesh(UObject* Mesh) override { return Mesh && Mesh == Skeletal; }
	};

	bool SceneVolumeHolds(const FConvexVolume& Volume, const FVector& P)
	{
		for (INT i = 0; i < Volume.NumPlanes; i++)
		{
			const FPlane& Plane = Volume.BoundingPlanes[i];
			if ((P | Plane) - Plane.W > 0.f)
				return false;
		}
		return true;
	}

	class SceneNodeTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FSceneTestTarget Target;
		FSceneTestClient Client;
		FSceneTestViews Views;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "SceneNodeTest");
			SetClientLink(&Client);
			SetSceneViewLink(&Views);
		}
		void TearDown() override
		{
			SetClientLink(nullptr);
			SetSceneViewLink(nullptr);
			SetMeshLink(nullptr);
			SetCachedDisplayLists(nullptr);
			StopPackageSystem();
		}
		template<class T> T* New(const TCHAR* Name)
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
		}
		// A camera at Location looking along Rotation with a 90 degree
		// view between 10 and 1010 units.
		FCameraSceneNode Camera(const FVector& Location, const FRotator& Rotation)
		{
			return FCameraSceneNode(Pkg, &Target, nullptr, Location, Rotation, 90.f, 10.f, 1010.f);
		}
	};

	struct FSceneProjectCase
	{
		FVector Point;
		FLOAT X, Y, Z, W;
	};
} // namespace

// Without a view actor the camera is a perspective one looking down its X
// axis: world Y is screen X, world Z screen Y (the height scaled by the
// target's shape), depth runs from 0 at the near clip to 1 at the far one,
// and a point behind the eye comes out mirrored with a negative W.
TEST_F(SceneNodeTest, ACameraProjectsThroughItsPerspective)
{
	const FLOAT Top = 100.f * 272.f / 480.f;
	const FSceneProjectCase Cases[] = {
		{FVector(100.f, 0.f, 0.f), 0.f, 0.f, 1.01f * 0.9f, 100.f},
		{FVector(10.f, 0.f, 0.f), 0.f, 0.f, 0.f, 10.f},
		{FVector(1010.f, 0.f, 0.f), 0.f, 0.f, 1.f, 1010.f},
		{FVector(100.f, 100.f, 0.f), 1.f, 0.f, 1.01f * 0.9f, 100.f},
		{FVector(100.f, -50.f, Top), -0.5f, 1.f, 1.01f * 0.9f, 100.f},
		{FVector(-100.f, 50.f, 0.f), -0.5f, 0.f, 1.01f * 1.1f, -100.f},
	};
	const FCameraSceneNode Node = Camera(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0));
	EXPECT_GT(Node.Determinant, 0.f);
	EXPECT_EQ(Node.Recursion, 0);
	EXPECT_EQ(Node.Parent, nullptr);
	for (const FSceneProjectCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Point.X << " " << C.Point.Y << " " << C.Point.Z);
		const FPlane P = Node.Project(C.Point);
		EXPECT_NEAR(P.X, C.X, 1e-4f);
		EXPECT_NEAR(P.Y, C.Y, 1e-4f);
		EXPECT_NEAR(P.Z, C.Z, 1e-4f);
		EXPECT_NEAR(P.W, C.W, 1e-3f);
		// Deproject takes the divided values back with W, undivided.
		const FPlane Back = Node.Deproject(P);
		EXPECT_NEAR(Back.X, C.Point.X, 1e-2f);
		EXPECT_NEAR(Back.Y, C.Point.Y, 1e-2f);
		EXPECT_NEAR(Back.Z, C.Point.Z, 1e-2f);
		EXPECT_NEAR(Back.W, 1.f, 1e-5f);
	}

	// Turned a quarter to the left, the camera looks along +Y with -X on
	// its right; the view moves with its eye.
	const FCameraSceneNode Turned = Camera(FVector(5.f, 6.f, 7.f), FRotator(0, 16384, 0));
	const FPlane Ahead = Turned.Project(FVector(5.f, 106.f, 7.f));
	EXPECT_NEAR(Ahead.X, 0.f, 1e-4f);
	EXPECT_NEAR(Ahead.W, 100.f, 1e-3f);
	EXPECT_NEAR(Turned.Project(FVector(-95.f, 106.f, 7.f)).X, 1.f, 1e-4f);

	// A target without a size projects as a square one.
	Target.Height = 0;
	EXPECT_NEAR(Camera(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0)).Project(FVector(100.f, 0.f, 100.f)).Y, 1.f, 1e-4f);
}

// A mirror's child view stands at the reflected eye with a negative
// determinant; both frustums hold what lies in front of their eyes and
// leave out what lies beside or behind them.
TEST_F(SceneNodeTest, AMirrorViewIsReflectedAndItsFrustumStillFacesOutward)
{
	FCameraSceneNode Parent = Camera(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0));
	FMirrorSceneNode Mirror(&Parent, FPlane(1.f, 0.f, 0.f, 500.f), 3, 77);
	EXPECT_EQ(Mirror.Parent, &Parent);
	EXPECT_EQ(Mirror.Recursion, 1);
	EXPECT_EQ(Mirror.ViewZone, 3);
	EXPECT_EQ(Mirror.PortalZone, -1);
	EXPECT_EQ(Mirror.MirrorItem, 77);
	EXPECT_EQ(Mirror.AsMirrorSceneNode(), &Mirror);
	EXPECT_EQ(Mirror.AsCameraSceneNode(), nullptr);
	EXPECT_LT(Mirror.Determinant, 0.f);
	EXPECT_NEAR(Mirror.ViewOrigin.X, 1000.f, 1e-3f);
	// The reflected point shows where the point itself showed.
	const FPlane Seen = Parent.Project(FVector(300.f, 40.f, 20.f));
	const FPlane Reflected = Mirror.Project(FVector(700.f, 40.f, 20.f));
	EXPECT_NEAR(Reflected.X, Seen.X, 1e-4f);
	EXPECT_NEAR(Reflected.Y, Seen.Y, 1e-4f);

	FConvexVolume Front, Back;
	Parent.BuildViewFrustum(Front);
	Mirror.BuildViewFrustum(Back);
	EXPECT_EQ(Front.NumPlanes, 5);
	EXPECT_EQ(Back.NumPlanes, 5);
	EXPECT_TRUE(SceneVolumeHolds(Front, FVector(300.f, 10.f, 10.f)));
	EXPECT_FALSE(SceneVolumeHolds(Front, FVector(300.f, 1000.f, 0.f)));
	EXPECT_FALSE(SceneVolumeHolds(Front, FVector(300.f, 0.f, -1000.f)));
	EXPECT_FALSE(SceneVolumeHolds(Front, FVector(-300.f, 0.f, 0.f)));
	EXPECT_TRUE(SceneVolumeHolds(Back, FVector(700.f, 10.f, 10.f)));
	EXPECT_FALSE(SceneVolumeHolds(Back, FVector(700.f, 1000.f, 0.f)));
	EXPECT_FALSE(SceneVolumeHolds(Back, FVector(700.f, 0.f, 1000.f)));
	EXPECT_FALSE(SceneVolumeHolds(Back, FVector(1300.f, 0.f, 0.f)));
}

// Each child node of a frame takes the viewport's mask bit and doubles
// it: the ninth gets 0.
TEST_F(SceneNodeTest, ChildNodesTakeTheMaskBitsInTurn)
{
	FCameraSceneNode Parent = Camera(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0));
	const BYTE Expected[9] = {1, 2, 4, 8, 16, 32, 64, 128, 0};
	for (BYTE Bit : Expected)
	{
		FMirrorSceneNode Child(&Parent, FPlane(1.f, 0.f, 0.f, 500.f), 0, 0);
		EXPECT_EQ(Child.RecursionMask, Bit);
	}
	EXPECT_EQ(Client.Mask, 0);
}

// A sky view stands where the sky zone's actor stands and, with the
// actor unturned, sees sky space moved by a translation alone; its depth
// runs over the zone's own clip range, never nearer than 5 units.
TEST_F(SceneNodeTest, ASkyViewLooksFromTheZoneActorOverTheZonesClipRange)
{
	UModel* Model = New<UModel>("SkyModel");
	AZoneInfo* Zone = New<AZoneInfo>("SkyZone");
	Zone->Location = FVector(5000.f, 0.f, -2000.f);
	Model->ZoneTable[2].ZoneInfoActor = Zone;
	FCameraSceneNode Parent = Camera(FVector(100.f, 200.f, 300.f), FRotator(0, 8192, 0));
	Parent.Model = Model;
	const struct
	{
		FLOAT Near, Far, UsedNear;
	} Ranges[] = {{2.f, 20000.f, 5.f}, {0.f, 20000.f, 5.f}, {100.f, 30000.f, 100.f}};
	for (const auto& R : Ranges)
	{
		SCOPED_TRACE(R.Near);
		Views.SkyNear = R.Near;
		Views.SkyFar = R.Far;
		FSkySceneNode Sky(&Parent, 2);
		EXPECT_EQ(Sky.AsSkySceneNode(), &Sky);
		EXPECT_FLOAT_EQ(Sky.CameraToScreen.M[2][2], R.Far / (R.Far - R.UsedNear));
		EXPECT_FLOAT_EQ(Sky.CameraToScreen.M[3][2], R.Far * R.UsedNear / (R.UsedNear - R.Far));
		EXPECT_NEAR(Sky.ViewOrigin.X, 5000.f, 1e-2f);
		EXPECT_NEAR(Sky.ViewOrigin.Y, 0.f, 1e-2f);
		EXPECT_NEAR(Sky.ViewOrigin.Z, -2000.f, 1e-2f);
		// Sky point = zone actor + v lands where parent eye + v does.
		const FVector V(50.f, 70.f, 30.f);
		for (INT j = 0; j < 4; j++)
		{
			const FLOAT SkyCam = (Zone->Location.X + V.X) * Sky.WorldToCamera.M[0][j] + (Zone->Location.Y + V.Y) * Sky.WorldToCamera.M[1][j] +
				(Zone->Location.Z + V.Z) * Sky.WorldToCamera.M[2][j] + Sky.WorldToCamera.M[3][j];
			const FLOAT ParentCam = (100.f + V.X) * Parent.WorldToCamera.M[0][j] + (200.f + V.Y) * Parent.WorldToCamera.M[1][j] +
				(300.f + V.Z) * Parent.WorldToCamera.M[2][j] + Parent.WorldToCamera.M[3][j];
			EXPECT_NEAR(SkyCam, ParentCam, 1e-2f);
		}
	}
}

// The frustum built each frame is 40 % wider than the screen; the full
// one ends at the far clip distance, or at the larger fog end when the
// zone and the viewer both have distance fog, and a zone with a sky near
// distance adds a near plane.
TEST_F(SceneNodeTest, TheFrustumsWidthFarPlaneAndSkyNearPlane)
{
	APlayerController* Viewer = New<APlayerController>("FrustumViewer");
	Client.ViewActor = Viewer;
	UModel* Model = New<UModel>("FrustumModel");
	Model->ZoneTable[0].ZoneInfoActor = New<AZoneInfo>("FrustumZone");
	FCameraSceneNode Node(Pkg, &Target, nullptr, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1010.f);
	Node.Model = Model;

	Node.UpdateViewFrustum();
	FConvexVolume Full;
	Node.BuildViewFrustum(Full);
	EXPECT_EQ(Node.GetViewFrustum().NumPlanes, 4);
	const FVector Wide(100.f, 120.f, 0.f); // screen X 1.2
	EXPECT_TRUE(SceneVolumeHolds(Node.ViewFrustum, Wide));
	EXPECT_FALSE(SceneVolumeHolds(Full, Wide));

	const auto Holds = [&](FLOAT Depth) {
		Node.BuildViewFrustum(Full);
		return SceneVolumeHolds(Full, FVector(Depth, 0.f, 0.f));
	};
	EXPECT_TRUE(Holds(RenderFarClip - 10.f));
	EXPECT_FALSE(Holds(RenderFarClip + 10.f));
	Views.ZoneFog = Views.ViewerFog = true;
	Views.ZoneFogEnd = 3000.f;
	Views.ViewerFogEnd = 2000.f;
	EXPECT_TRUE(Holds(2990.f));
	EXPECT_FALSE(Holds(3010.f));
	Views.ViewerFogEnd = 4000.f;
	EXPECT_TRUE(Holds(3990.f));
	EXPECT_FALSE(Holds(4010.f));
	// The render-mode test leaves the far plane out.
	Client.SpecialMode = true;
	Node.BuildViewFrustum(Full);
	EXPECT_EQ(Full.NumPlanes, 4);
	Client.SpecialMode = false;

	Views.SkyNear = 100.f;
	Node.BuildViewFrustum(Full);
	EXPECT_EQ(Full.NumPlanes, 6);
	EXPECT_FALSE(SceneVolumeHolds(Full, FVector(90.f, 0.f, 0.f)));
	EXPECT_TRUE(SceneVolumeHolds(Full, FVector(110.f, 0.f, 0.f)));
}

// The three orthographic modes look along a world axis without the
// camera's rotation; their side planes face outward too.
TEST_F(SceneNodeTest, OrthographicViewsKeepTheirFrustumsOutward)
{
	APlayerController* Viewer = New<APlayerController>("OrthoViewer");
	Client.ViewActor = Viewer;
	const FVector Eye(100.f, 200.f, 300.f);
	// Half the view is zoom / (480 * 15) * 480 / 2 = 333 units wide.
	const struct
	{
		INT Mode;
		FVector In, Out;
	} Modes[] = {
		{13, FVector(100.f + 300.f, 200.f - 100.f, 0.f), FVector(100.f + 400.f, 200.f, 0.f)},
		{14, FVector(100.f - 300.f, 0.f, 300.f + 100.f), FVector(100.f - 400.f, 0.f, 300.f)},
		{15, FVector(0.f, 200.f + 300.f, 300.f - 100.f), FVector(0.f, 200.f + 400.f, 300.f)},
	};
	for (const auto& M : Modes)
	{
		SCOPED_TRACE(M.Mode);
		Viewer->RendMap = M.Mode;
		FCameraSceneNode Node(Pkg, &Target, nullptr, Eye, FRotator(1000, 2000, 3000), 90.f, 10.f, 1010.f);
		EXPECT_GT(Node.Determinant, 0.f);
		FConvexVolume Volume;
		Node.BuildViewFrustum(Volume);
		Volume.NumPlanes = 4;
		EXPECT_TRUE(SceneVolumeHolds(Volume, M.In));
		EXPECT_FALSE(SceneVolumeHolds(Volume, M.Out));
	}
}

// Which actors a view draws: hidden and unattached ones never, physics
// volumes only while the viewer shows volumes, an owner-only actor only to
// its owner, a hidden-from-owner actor to everyone but its owner (unless
// the owner looks from behind). The viewer test leaves the instigator out
// and answers false under the render-mode test.
TEST_F(SceneNodeTest, WhichActorsAViewDraws)
{
	APlayerController* Viewer = New<APlayerController>("DrawViewer");
	APawn* Instigator = New<APawn>("DrawInstigator");
	Viewer->Instigator = Instigator;
	Client.ViewActor = Viewer;
	AActor* Eye = New<AActor>("DrawEye");
	FCameraSceneNode Node(Pkg, &Target, Eye, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1010.f);

	AActor* Plain = New<AActor>("Plain");
	AActor* Hidden = New<AActor>("Hidden");
	Hidden->ActorFlags2 |= AActor::bHidden;
	AActor* Loose = New<AActor>("Loose");
	Loose->ActorFlags2 |= AActor::bOnlyDrawIfAttached;
	AActor* Attached = New<AActor>("Attached");
	Attached->ActorFlags2 |= AActor::bOnlyDrawIfAttached;
	Attached->Base = Plain;
	AActor* OwnersOnly = New<AActor>("OwnersOnly");
	OwnersOnly->ActorFlags2 |= AActor::bOnlyOwnerSee;
	AActor* MineOnly = New<AActor>("MineOnly");
	MineOnly->ActorFlags2 |= AActor::bOnlyOwnerSee;
	MineOnly->Owner = Eye;
	AActor* NotForMe = New<AActor>("NotForMe");
	NotForMe->Owner = Eye;
	Views.HiddenFromOwner.insert(NotForMe);
	AActor* NotForPawn = New<AActor>("NotForPawn");
	NotForPawn->Owner = Instigator;
	Views.HiddenFromOwner.insert(NotForPawn);
	AActor* NotForOthers = New<AActor>("NotForOthers");
	Views.HiddenFromOwner.insert(NotForOthers);
	// The actor's own flag: left out for the viewer that owns it through
	// the owner chain, drawn for the others.
	AActor* Carried = New<AActor>("Carried");
	Carried->Owner = Eye;
	AActor* OwnFlag = New<AActor>("OwnFlag");
	OwnFlag->Owner = Carried;
	OwnFlag->ActorFlags2 |= AActor::bNotDrawnForOwner;
	AActor* OthersFlag = New<AActor>("OthersFlag");
	OthersFlag->ActorFlags2 |= AActor::bNotDrawnForOwner;
	APhysicsVolume* Volume = New<APhysicsVolume>("Volume");
	Volume->Brush = New<UModel>("VolumeBrush");
	// On a bone of a skeletal base it is drawn with the base; on a bone of
	// another base, or on no bone, it is drawn itself.
	FSceneTestMeshes Meshes;
	SetMeshLink(&Meshes);
	Meshes.Skeletal = New<UModel>("SkeletalStandIn");
	AActor* SkeletalBase = New<AActor>("SkeletalBase");
	SkeletalBase->Mesh = (UMesh*)Meshes.Skeletal;
	AActor* OtherBase = New<AActor>("OtherBase");
	OtherBase->Mesh = (UMesh*)New<UModel>("OtherMeshStandIn");
	AActor* OnBone = New<AActor>("OnBone");
	OnBone->Base = SkeletalBase;
	OnBone->AttachmentBone = FName("Hand", FNAME_Add);
	AActor* OnOtherBone = New<AActor>("OnOtherBone");
	OnOtherBone->Base = OtherBase;
	OnOtherBone->AttachmentBone = FName("Hand", FNAME_Add);
	AActor* OnSkeleton = New<AActor>("OnSkeleton");
	OnSkeleton->Base = SkeletalBase;

	const struct
	{
		AActor* Actor;
		UBOOL Draw, Visible;
	} Cases[] = {
		{Plain, 1, 1},
		{Hidden, 0, 1},
		{Loose, 0, 1},
		{Attached, 1, 1},
		{OwnersOnly, 0, 0},
		{MineOnly, 1, 1},
		{NotForMe, 0, 0},
		{NotForPawn, 0, 1},
		{NotForOthers, 1, 1},
		{OwnFlag, 0, 0},
		{OthersFlag, 1, 1},
		{Volume, 0, 1},
		{OnBone, 0, 1},
		{OnOtherBone, 1, 1},
		{OnSkeleton, 1, 1},
	};
	for (size_t i = 0; i < sizeof(Cases) / sizeof(Cases[0]); i++)
	{
		const auto& C = Cases[i];
		SCOPED_TRACE(i);
		EXPECT_EQ(Node.ShouldDrawActor(C.Actor), C.Draw);
		EXPECT_EQ(Node.IsVisibleToViewer(C.Actor), C.Visible);
	}
	Views.Volumes = true;
	EXPECT_EQ(Node.ShouldDrawActor(Volume), 1);
	Viewer->PlayerFlags1 |= APlayerController::bThirdPersonView;
	EXPECT_EQ(Node.ShouldDrawActor(NotForMe), 1);
	EXPECT_EQ(Node.IsVisibleToViewer(NotForMe), 1);
	EXPECT_EQ(Node.ShouldDrawActor(OwnFlag), 1);
	Client.SpecialMode = true;
	EXPECT_EQ(Node.IsVisibleToViewer(Plain), 0);
	EXPECT_EQ(Node.IsVisibleToViewer(nullptr), 1);
	SetMeshLink(nullptr);
}

// The first view of a level prepares it for drawing (its model's render
// sections, its render lists) and ends the cache's recording, unless the
// load replays its recorded stream; later views leave it as it is. A
// camera stands in the zone of its eye, or in zone 0 when the viewport
// overrides zones.
TEST_F(SceneNodeTest, TheFirstViewOfALevelPreparesItForDrawing)
{
	ULevel* Level = MakeRoomsLevel(Pkg, TwoRoomsFixture());
	ASSERT_NE(Level, nullptr);
	UModel* Model = Level->Model;
	ASSERT_NE(Model, nullptr);
	ASSERT_FALSE(Level->RenderListsBuilt);
	APlayerController* Viewer = New<APlayerController>("LevelViewer");
	Viewer->OwningLevel = Level;
	Client.ViewActor = Viewer;
	FSceneTestCache Cache;
	SetCachedDisplayLists(&Cache);
	const UBOOL SavedReplay = LinearLoadReplayGiven;

	for (UBOOL Replay : {0, 1})
	{
		SCOPED_TRACE(Replay);
		LinearLoadReplayGiven = Replay;
		Level->RenderListsBuilt = 0;
		Cache.Finished = 0;
		FPlayerSceneNode Node(Pkg, &Target, Viewer, FVector(900.f, 256.f, 100.f), FRotator(0, 0, 0), 90.f);
		EXPECT_EQ(Node.Level, Level);
		EXPECT_EQ(Node.Model, Model);
		EXPECT_EQ(Node.ViewActor, Viewer);
		EXPECT_EQ(Node.ViewZone, 2);
		EXPECT_EQ(Node.NearClip, RenderNearClip);
		EXPECT_EQ(Node.FarClip, RenderFarClip);
		EXPECT_TRUE(Level->RenderListsBuilt);
		EXPECT_GT(Model->SectionList.Num, 0);
		EXPECT_EQ(Cache.Finished, Replay ? 0 : 1);
	}
	LinearLoadReplayGiven = 0;
	Cache.Finished = 0;
	FCameraSceneNode Again(Pkg, &Target, nullptr, FVector(100.f, 100.f, 100.f), FRotator(0, 0, 0), 90.f, 10.f, 1010.f);
	EXPECT_EQ(Cache.Finished, 0);
	EXPECT_EQ(Again.ViewZone, 1);
	Client.ZoneOverride = true;
	EXPECT_EQ(FCameraSceneNode(Pkg, &Target, nullptr, FVector(100.f, 100.f, 100.f), FRotator(0, 0, 0), 90.f, 10.f, 1010.f).ViewZone, 0);
	LinearLoadReplayGiven = SavedReplay;
	SetCachedDisplayLists(nullptr);
}
