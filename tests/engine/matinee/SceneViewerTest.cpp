// The viewer update: the viewer on the path's samples, the view rotation
// of each orientation with its blend, long ways and shake, and the bone
// camera that gives the player controller its view.
#include "engine/mesh/MeshLink.h"
#include "tests/engine/matinee/SceneWorld.h"

#include <cmath>

namespace
{
	// A skeletal mesh with one bone, "CameraBone", standing at BoneAt and
	// turned by BoneTurn.
	struct FOneBoneLink : FMeshLink
	{
		UObject* Instance = nullptr;
		FVector BoneAt = FVector(10.f, 20.f, 30.f);
		FRotator BoneTurn = FRotator(100, 200, 300);
		INT Refreshes = 0;
		UObject* GetInstance(UObject* Mesh, AActor* Owner) override
		{
			(void)Owner;
			return Mesh ? Instance : nullptr;
		}
		INT FindBoneIndex(UObject* In, FName Bone) override { return In == Instance && Bone == FName("CameraBone") ? 0 : -1; }
		bool GetBoneCoords(UObject* In, FName Bone, FCoords& Out) override
		{
			if (FindBoneIndex(In, Bone) < 0)
				return false;
			Out.Origin = BoneAt;
			return true;
		}
		FRotator GetBoneRotation(UObject* In, INT Bone, INT Space) override
		{
			return In == Instance && Bone == 0 && Space == 1 ? BoneTurn : FRotator();
		}
		void ForceBoneRefresh(UObject* In, INT Flags) override { Refreshes += In == Instance && Flags == 0; }
	};

	struct SceneViewer : public SceneWorld
	{
		ASceneManager* Scene = nullptr;
		APlayerController* Viewer = nullptr;
		UMatAction* A0 = nullptr;
		UMatAction* A1 = nullptr;
		UMatAction* A2 = nullptr;
		void SetUp() override
		{
			SceneWorld::SetUp();
			Scene = SpawnScene("Scene");
			Viewer = SpawnViewer();
			Scene->ViewerActor = Viewer;
			// A curve from A0's point through A1's and on to A2's; each action
			// a third of the scene.
			A0 = AddAction(Scene, FVector(0.f, 0.f, 50.f), 1.f);
			A1 = AddAction(Scene, FVector(300.f, 0.f, 50.f), 1.f);
			A2 = AddAction(Scene, FVector(300.f, 300.f, 50.f), 1.f);
			((UActionMoveCamera*)A1)->PathShape = 1;
			A0->LeaveControlOffset = FVector(0.f, 200.f, 0.f);
			A1->ArriveControlOffset = FVector(0.f, -200.f, 100.f);
			Scene->BuildPaths();
			Scene->PrepareTiming();
		}
		// The scene position of progress T in Action.
		FLOAT PositionIn(UMatAction* Action, FLOAT T) const { return Action->StartPct + T * Action->SpanPct; }
	};

	FRotator Facing(const FVector& Direction) { return Direction.ToRotator(); }
}

TEST_F(SceneViewer, FacePathLooksAlongTheSamplesAhead)
{
	Scene->ActiveAction = A1;
	const TArray<FVector>& S = A1->SegmentSamples;
	const FVector Mean = (S[50] - S[49]) * 0.5f + (S[51] - S[50]) * 0.5f;
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(), A1, PositionIn(A1, 0.5f)), Facing(Mean));

	// Near the end of an action the look-ahead runs into the next one:
	// indices 99 and 100 are its samples 0 and 1.
	const FLOAT T = 98.5f / 99.f;
	const TArray<FVector>& N = A2->SegmentSamples;
	const FVector Across = (N[0] - S[98]) * 0.5f + (N[1] - N[0]) * 0.5f;
	const FRotator Ahead = Scene->ComputeViewRotation(FVector(), FRotator(), A1, PositionIn(A1, T));
	const FRotator Want = Facing(Across);
	EXPECT_NEAR(Ahead.Yaw, Want.Yaw, 2);
	EXPECT_NEAR(Ahead.Pitch, Want.Pitch, 2);

	// The end of the last action looks into the first: held, no direction;
	// so is everything in the first action.
	Scene->ActiveAction = A2;
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(), A2, 1.f), FVector(0.f, 0.f, 0.f).ToRotator());
	Scene->ActiveAction = A0;
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(), A0, PositionIn(A0, 0.5f)), FVector(0.f, 0.f, 0.f).ToRotator());

	// A next action without samples holds at the active action's last.
	A2->SegmentSamples.Empty();
	Scene->ActiveAction = A1;
	const FRotator Held = Scene->ComputeViewRotation(FVector(), FRotator(), A1, PositionIn(A1, 98.5f / 99.f));
	EXPECT_EQ(Held, Facing((S[99] - S[98]) * 0.5f));
}

TEST_F(SceneViewer, OrientationsBlendAndTurnTheLongWay)
{
	AActor* Target = Spawn<AActor>("Target");
	Target->Location = FVector(0.f, 100.f, 0.f);
	Scene->ActiveAction = A1;
	Scene->ViewOrientation.Mode = SOM_LookAtActor;
	Scene->ViewOrientation.LookAtActor = Target;
	Scene->ViewOrientation.StartRotation = FRotator(0, 0, 0);
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(), A1, 0.5f), FVector(0.f, 100.f, 0.f).ToRotator());
	Scene->ViewOrientation.LookAtActor = nullptr;
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(1, 2, 3), A1, 0.5f), FRotator(1, 2, 3)) << "no actor: the viewer's rotation";

	// The long way from yaw 0 to 16384 runs downwards and ends one unit
	// past the target.
	A0->TargetPoint->Rotation = FRotator(0, 0, 0);
	A1->TargetPoint->Rotation = FRotator(0, 16384, 0);
	Scene->ViewOrientation.Mode = SOM_Interpolation;
	Scene->ViewOrientation.bLongWayYaw = 1;
	const FLOAT End = PositionIn(A1, 1.f);
	Scene->OrientationEase.Alpha = 0.5f;
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(), A1, End).Yaw, FloatToIntTruncate(-49151.f * 0.5f));
	Scene->OrientationEase.Alpha = 1.f;
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(), A1, End).Yaw, 16385 - 65536);
	Scene->ViewOrientation.bLongWayYaw = 0;
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(), A1, End).Yaw, 16384);

	// Interpolation: between the points' rotations by the progress, the
	// difference in integers.
	A0->TargetPoint->Rotation = FRotator(0, 1000, 0);
	A1->TargetPoint->Rotation = FRotator(2000, 3000, -100);
	Scene->ViewOrientation.Mode = SOM_Interpolation;
	EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(), A1, PositionIn(A1, 0.25f)), FRotator(500, 1500, -25));
	// None and Dolly keep the viewer's rotation, shaken.
	Scene->CameraShakeOffset = FVector(10.5f, 0.f, -3.5f);
	for (INT Mode : {(INT)SOM_None, (INT)SOM_Dolly, 9})
	{
		Scene->ViewOrientation.Mode = Mode;
		EXPECT_EQ(Scene->ComputeViewRotation(FVector(), FRotator(100, 200, 300), A1, 0.5f), FRotator(110, 200, 296)) << Mode;
	}
}

TEST_F(SceneViewer, TheViewerStandsOnThePathAndAShakeLastsOneUpdate)
{
	const FLOAT Half = PositionIn(A1, 0.5f);
	Scene->UpdateViewer(Half);
	EXPECT_EQ(Scene->ActiveAction, A1);
	const FVector Mid = A1->SegmentSamples[49] + (A1->SegmentSamples[50] - A1->SegmentSamples[49]) * 0.5f;
	EXPECT_NEAR(Viewer->Location.X, Mid.X, 1e-3f);
	EXPECT_NEAR(Viewer->Location.Y, Mid.Y, 1e-3f);
	EXPECT_NEAR(Viewer->Location.Z, Mid.Z, 1e-3f);
	const FRotator Blended = Viewer->Rotation;

	Scene->CameraShakeOffset = FVector(100.f, 0.f, 0.f);
	Scene->SceneFlags |= ASceneManager::bKeepShake;
	Scene->UpdateViewer(Half);
	EXPECT_EQ(Viewer->Rotation, FRotator(Blended.Pitch + 100, Blended.Yaw, Blended.Roll));
	EXPECT_FALSE(Scene->SceneFlags & ASceneManager::bKeepShake);
	Scene->UpdateViewer(Half);
	EXPECT_EQ(Viewer->Rotation, Blended);

	// An action without samples leaves the viewer where it is and runs no
	// sub-actions.
	auto* Fov = AddSub<USubActionFOV>(A2, 0.f, 1.f);
	Scene->PrepareTiming();
	A2->SegmentSamples.Empty();
	const FVector Before = Viewer->Location;
	Scene->UpdateViewer(PositionIn(A2, 0.5f));
	EXPECT_EQ(Viewer->Location, Before);
	EXPECT_EQ(Fov->Status, SASTATUS_Waiting);
}

TEST_F(SceneViewer, TheCameraBoneDrivesTheViewerAndThePlayersView)
{
	FOneBoneLink Link;
	Link.Instance = Make<UMeshObject>();
	SetMeshLink(&Link);
	AActor* Carrier = Spawn<AActor>("Carrier");
	Carrier->Mesh = (UMesh*)(UObject*)Make<UMeshObject>();
	Scene->CameraBoneActor = Carrier;
	Scene->CameraBoneName = FName("CameraBone", FNAME_Add);
	Scene->SceneFlags |= ASceneManager::bFollowCameraBone;
	Scene->bApplyBoneRotationOffset = 1;
	Scene->BoneRotationOffset = FRotator(1, 2, 3);
	auto* Fov = AddSub<USubActionFOV>(A1, 0.f, 1.f);
	Fov->End = 30.f;
	Scene->PrepareTiming();

	// The viewer takes the bone's place and turn; the sub-actions run after.
	Scene->CameraShakeOffset = FVector(50.f, 0.f, 0.f);
	Scene->UpdateViewer(PositionIn(A1, 0.5f));
	EXPECT_EQ(Viewer->Location, Link.BoneAt);
	EXPECT_EQ(Viewer->Rotation, FRotator(151, 202, 303)) << "with the shake of the previous update";
	EXPECT_EQ(Scene->CameraShakeOffset, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Fov->Status, SASTATUS_Running);

	// The player's view follows the bone camera while it refers to the
	// scene.
	Viewer->ActiveScene = Scene;
	AActor* ViewActor = nullptr;
	FVector CameraLocation;
	FRotator CameraRotation;
	Viewer->PlayerCalcView(ViewActor, CameraLocation, CameraRotation);
	EXPECT_EQ(ViewActor, Viewer);
	EXPECT_EQ(CameraLocation, Link.BoneAt);
	EXPECT_EQ(CameraRotation, FRotator(101, 202, 303));
	EXPECT_EQ(Link.Refreshes, 1);

	// Without the bone neither moves nor writes anything.
	Scene->CameraBoneName = FName("Elsewhere", FNAME_Add);
	Viewer->Location = FVector(1.f, 2.f, 3.f);
	Scene->UpdateViewer(PositionIn(A1, 0.6f));
	EXPECT_EQ(Viewer->Location, FVector(1.f, 2.f, 3.f));
	ViewActor = nullptr;
	CameraLocation = FVector(7.f, 7.f, 7.f);
	Scene->CalcBoneView(ViewActor, CameraLocation, CameraRotation);
	EXPECT_EQ(ViewActor, nullptr);
	EXPECT_EQ(CameraLocation, FVector(7.f, 7.f, 7.f));
	SetMeshLink(nullptr);
}
