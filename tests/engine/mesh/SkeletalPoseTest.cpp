// The skeletal pose update on a three-bone chain whose tracks turn about
// Z at a constant rate: world frames against the closed form at key times
// and half-way for the interpolating codecs, the constant codecs, one
// update a frame, skip periods behind and in front of the camera, blend
// weights, an excluded branch, a half-way tween and the root-only task.
#include "core/math/MathGlobals.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/PackedTracks.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/mesh/SkeletonLookup.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/SceneNode.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
	constexpr INT ChainBones = 3;
	constexpr INT ChainKeys = 8;
	constexpr FLOAT ChainStep = 0.1f; // radians a key about Z
	constexpr FLOAT ChainLength = 10.f;

	FPackedShortRotation ZKey(FLOAT Angle)
	{
		FPackedShortRotation R;
		R.X = R.Y = (SWORD)(_WORD)32767;
		R.Z = (SWORD)(_WORD)(INT)std::lround(std::sin(0.5 * Angle) * 32767.0 + 32767.0);
		return R;
	}
	// A joint's frame is carried through its parent's the inverse way, so
	// the child joints turn back to make the chain turn on: at key k the
	// root turns k steps and each child k steps less than its parent.
	FTrackCodec* ChainCodec(INT Type, INT Bone)
	{
		const FVector Offset(Bone ? ChainLength : 0.f, 0.f, 0.f);
		const FLOAT Step = Bone ? -ChainStep : ChainStep;
		if (Type == 4)
		{
			auto* C = new FPackedRotationTrackCodec();
			for (INT k = 0; k < ChainKeys; k++)
				*C->RotationKeys.AddNew() = ZKey(Step * k);
			C->Position = Offset;
			return C;
		}
		auto* C = new FPackedKeyTrackCodec();
		for (INT k = 0; k < ChainKeys; k++)
			*C->RotationKeys.AddNew() = ZKey(Step * k);
		*C->PositionKeys.AddNew() = Offset;
		if (Type == 3)
			return C;
		auto* B = new FByteTrackCodec();
		B->CopyFrom(C);
		delete C;
		return B;
	}
	// The turn about Z a codec gives at x.
	FLOAT CodecAngle(FTrackCodec* C, FLOAT x)
	{
		FQuat Q(0.f, 0.f, 0.f, 1.f);
		FVector P;
		C->Evaluate(Q, P, 0, 0, 0, nullptr, x);
		return 2.f * std::atan2(Q.Z, Q.W);
	}
	FQuat ZQuat(FLOAT Angle) { return FQuat(0.f, 0.f, std::sin(0.5f * Angle), std::cos(0.5f * Angle)); }

	// A camera for the skip periods: nothing is drawn through it.
	class FPoseCameraNode : public FSceneNode
	{
	public:
		FPoseCameraNode() : FSceneNode(nullptr, nullptr) {}
		void Render(FRenderInterface* RI) override { (void)RI; }
	};

	struct SkeletalPoseTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		USkeletalMesh* Mesh = nullptr;
		UMeshAnimation* Anim = nullptr;
		AActor* Owner = nullptr;
		USkeletalMeshInstance* I = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "PosePack");
			Mesh = BuildSkeletalMesh(Pack, "Chain", ChainBones, 1, 8);
			for (INT b = 0; b < ChainBones; b++)
			{
				FSkeletonBone& B = Mesh->SkeletonBones[b];
				B.ParentIndex = b > 0 ? b - 1 : 0;
				B.Joint.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
				B.Joint.Position = FVector(b ? ChainLength : 0.f, 0.f, 0.f);
			}
			Mesh->Scale = FVector(1.f, 1.f, 1.f);
			Mesh->Offset = FVector(0.f, 0.f, 0.f);
			Mesh->Rotation = FRotator(0, 0, 0);
			// Idle turns the chain; Walk holds every bone at a constant turn.
			Anim = BuildMeshAnimation(Pack, "ChainMoves", ChainBones, 2, 3);
			Mesh->DefaultAnim = Anim;
			for (INT s = 0; s < 2; s++)
			{
				Anim->SequenceRecords[s].NumFrames = ChainKeys;
				Anim->SequenceRecords[s].Notifys.Empty();
				Anim->MotionRecords[s].TrackLength = (FLOAT)ChainKeys;
			}
			UseCodecs(0, 3);
			FMotionRecord& Walk = Anim->MotionRecords[1];
			for (INT b = 0; b < ChainBones; b++)
			{
				CreateTrackCodec(Walk.Codecs[b], 11);
				auto* C = (FFullConstantTrackCodec*)Walk.Codecs[b];
				C->Rotation = ZQuat(1.f);
				C->Position = Mesh->SkeletonBones[b].Joint.Position;
			}
			Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
			Owner->Mesh = Mesh;
			Owner->DrawType = 2;
			Owner->DrawScale = 1.f;
			Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
			I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
			ASSERT_NE(I, nullptr);
			ASSERT_EQ(I->PlayAnim(0, FName("Idle"), 1, 0, 1.f, 0.f), 1);
		}
		void TearDown() override { StopPackageSystem(); }
		void UseCodecs(INT Sequence, INT Type)
		{
			FMotionRecord& M = Anim->MotionRecords[Sequence];
			ASSERT_EQ(M.Codecs.Num, ChainBones);
			for (INT b = 0; b < ChainBones; b++)
			{
				delete M.Codecs[b];
				M.Codecs[b] = ChainCodec(Type, b);
			}
		}
		INT Pose(INT Task = 4, FSceneNode* Node = nullptr)
		{
			INT Lod = 0;
			return I->UpdatePose(Owner, Node, nullptr, 0, &Lod, Task, nullptr);
		}
		// Each bone's world frame against the chain whose joints turn by
		// Angles (a child's world turn is its parent's less its own).
		void ExpectChain(const std::vector<FLOAT>& Angles, FLOAT Tolerance)
		{
			FLOAT Sum = 0.f;
			FVector Origin(0.f, 0.f, 0.f);
			FCoords Parent = GlobalMath.UnitCoords;
			for (INT b = 0; b < ChainBones; b++)
			{
				if (b > 0)
					Origin = Origin + FVector(Parent.XAxis.X, Parent.YAxis.X, Parent.ZAxis.X) * ChainLength;
				Sum = b ? Sum - Angles[b] : Angles[b];
				const FCoords Want = JointFrame(ZQuat(Sum), Origin);
				const FCoords& Got = I->CachedPose[b];
				SCOPED_TRACE(b);
				for (const auto& [G, W] : {std::pair{Got.Origin, Want.Origin}, {Got.XAxis, Want.XAxis}, {Got.YAxis, Want.YAxis}, {Got.ZAxis, Want.ZAxis}})
				{
					EXPECT_NEAR(G.X, W.X, Tolerance * (b ? ChainLength : 1.f));
					EXPECT_NEAR(G.Y, W.Y, Tolerance * (b ? ChainLength : 1.f));
					EXPECT_NEAR(G.Z, W.Z, Tolerance * (b ? ChainLength : 1.f));
				}
				Parent = Want;
			}
		}
	};
}

// Types 3, 4 and 10 at key times and half-way between keys (where the
// blend is exact), types 1 and 11 at their constant, type 2 leaving the
// reference pose.
TEST_F(SkeletalPoseTest, WorldFramesOfATurningChain)
{
	for (INT Type : {3, 4, 10})
	{
		SCOPED_TRACE(Type);
		UseCodecs(0, Type);
		for (FLOAT x : {2.f, 5.f, 2.5f, 6.5f})
		{
			SCOPED_TRACE(x);
			I->Channels[0].Frame = x / (FLOAT)ChainKeys;
			ASSERT_EQ(Pose(), ChainBones);
			std::vector<FLOAT> Angles;
			for (INT b = 0; b < ChainBones; b++)
			{
				FTrackCodec* C = Anim->MotionRecords[0].Codecs[b];
				Angles.push_back(x == std::floor(x) ? CodecAngle(C, x) : 0.5f * (CodecAngle(C, std::floor(x)) + CodecAngle(C, std::ceil(x))));
			}
			ExpectChain(Angles, 1e-4f);
			// The chain's end turns three steps a key.
			const FCoords& End = I->CachedPose[ChainBones - 1];
			EXPECT_NEAR(std::atan2(-End.XAxis.Y, End.XAxis.X), 3.f * ChainStep * x, 5e-4f);
		}
	}
	FMotionRecord& M = Anim->MotionRecords[0];
	CreateTrackCodec(M.Codecs[0], 1);
	((FConstantTrackCodec*)M.Codecs[0])->Rotation = {0.f, 0.f, std::sin(0.25f)};
	CreateTrackCodec(M.Codecs[1], 11);
	((FFullConstantTrackCodec*)M.Codecs[1])->Rotation = ZQuat(0.3f);
	((FFullConstantTrackCodec*)M.Codecs[1])->Position = FVector(ChainLength, 0.f, 0.f);
	CreateTrackCodec(M.Codecs[2], 2);
	I->Channels[0].Frame = 0.5f;
	Pose();
	ExpectChain({0.5f, 0.3f, 0.f}, 1e-5f);
}

// One update a frame for one channel-0 position; behind the camera every
// seventh frame, in front at most every fifth.
TEST_F(SkeletalPoseTest, UpdatesPerFrameAndSkipPeriods)
{
	EngineFrameCounter = 100;
	I->Channels[0].Frame = 0.25f;
	Pose(2);
	I->CachedPose[1].Origin.Z = 999.f;
	Pose(2);
	EXPECT_EQ(I->CachedPose[1].Origin.Z, 999.f) << "a second query in the frame computes nothing";
	I->Channels[0].Frame = 0.3f;
	Pose(2);
	EXPECT_NE(I->CachedPose[1].Origin.Z, 999.f) << "a new channel position does";

	auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Pack, FName(), 0);
	auto* PC = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Pack, FName(), 0);
	Info->LocalPlayerController = PC;
	PC->CurrentFOV = 85.f;
	Owner->Level = Info;
	FPoseCameraNode Node;
	Node.WorldToCamera = FMatrix(0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f);
	Node.ViewOrigin = FVector(0.f, 0.f, 0.f);
	const struct
	{
		const char* Case;
		FVector Where;
		INT Period;
	} Cases[] = {
		{"behind the camera", FVector(-2000.f, 0.f, 0.f), 7},
		{"straight ahead", FVector(2000.f, 0.f, 0.f), 1},
		{"far off to the side in front", FVector(20000.f, 100000.f, 0.f), 5},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Case);
		Owner->Location = C.Where;
		std::vector<INT> Updated;
		for (INT f = 0; f < 22; f++)
		{
			EngineFrameCounter++;
			I->CachedPose[1].Origin.Z = 999.f;
			Pose(0, &Node);
			if (I->CachedPose[1].Origin.Z != 999.f)
				Updated.push_back(f);
		}
		ASSERT_GE(Updated.size(), 2u);
		for (size_t k = 1; k < Updated.size(); k++)
			EXPECT_EQ(Updated[k] - Updated[k - 1], C.Period);
		EXPECT_LE(Owner->AnimSkipPeriod, 7);
	}
	PC->PlayerFlags3 |= APlayerController::bNoAnimSkipping;
	Owner->Location = FVector(-2000.f, 0.f, 0.f);
	EngineFrameCounter++;
	Pose(0, &Node);
	EXPECT_EQ(Owner->AnimSkipPeriod, 0);
	Owner->Level = nullptr;
}

// A channel above 0 weighs its alpha ramped over its blend-in time; an
// excluded branch keeps the lower channels; a tween half-way moves bones
// half-way; the root-only task touches only the root data.
TEST_F(SkeletalPoseTest, BlendsBranchesTweensAndTheRoot)
{
	UseCodecs(0, 3);
	I->Channels[0].Frame = 0.f;
	ASSERT_EQ(I->PlayAnim(1, FName("Walk"), 1, 0, 1.f, 0.f), 1);
	FAnimChannel& C1 = I->Channels[1];
	C1.BlendAlpha = 0.5f;
	C1.BlendInTime = 0.2f;
	const struct
	{
		const char* Case;
		FLOAT Frame;
		FLOAT Angle;
	} Weights[] = {{"0.5 ramped to 0.25 at 0.1", 0.1f, 0.25f}, {"0 while tweening in", -0.01f, 0.f}};
	for (const auto& W : Weights)
	{
		SCOPED_TRACE(W.Case);
		I->Channels[1].Frame = W.Frame;
		Pose();
		ExpectChain({W.Angle, W.Angle, W.Angle}, 1e-4f);
	}
	I->Channels[1].Frame = 0.5f;
	I->Channels[1].BlendAlpha = 1.f;
	I->Channels[1].BlendInTime = 0.f;
	Owner->ExcludedBranches.AddItem(1);
	Pose();
	ExpectChain({1.f, 0.f, 0.f}, 1e-4f);
	Owner->ExcludedBranches.Empty();
	I->Channels[1].BlendAlpha = 0.f;

	// Channel 0 at 0.5 (4 keys turned), then tweening to Walk.
	I->Channels[0].Frame = 0.5f;
	Pose();
	std::vector<FLOAT> Turned, Half;
	for (INT b = 0; b < ChainBones; b++)
	{
		Turned.push_back(CodecAngle(Anim->MotionRecords[0].Codecs[b], 4.f));
		Half.push_back(0.5f * (Turned[b] + 1.f));
	}
	ExpectChain(Turned, 1e-4f);
	FAnimChannel& C0 = I->Channels[0];
	C0.Sequence = FName("Walk");
	C0.TweenSequence = FName("Walk");
	C0.TweenLastFrame = -0.1f;
	C0.Frame = -0.05f;
	Pose();
	ExpectChain(Half, 1e-4f);
	C0.TweenSequence = FName("Idle");
	C0.Frame = -0.04f;
	Pose();
	// A changed sequence restarts the tween: no move this time.
	ExpectChain(Half, 1e-4f);
	EXPECT_EQ(I->Channels[0].TweenProgress, 0.f);

	// The root-only task.
	const QWORD Stamp = I->PoseFrameStamp;
	const FCoords Bone1 = I->CachedPose[1];
	I->LocalRotations[0] = ZQuat(0.7f);
	I->LocalPositions[0] = FVector(3.f, 4.f, 5.f);
	EngineFrameCounter++;
	EXPECT_EQ(Pose(3), 0);
	EXPECT_EQ(I->RootLocation, FVector(3.f, 4.f, 5.f));
	EXPECT_EQ(I->RootRotation, JointFrame(ZQuat(0.7f), FVector()).ToRotator());
	EXPECT_EQ(I->bPosePending, 0);
	EXPECT_EQ(I->PoseFrameStamp, Stamp);
	EXPECT_EQ(I->CachedPose[1].Origin, Bone1.Origin);
}

// An owner that shows another actor's pose takes its bone frames by name;
// two actors that name each other update one hop and stop.
TEST_F(SkeletalPoseTest, ASharedPoseAndTwoActorsNamingEachOther)
{
	AActor* Other = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
	Other->Mesh = Mesh;
	Other->DrawType = 2;
	Other->DrawScale = 1.f;
	Other->DrawScale3D = FVector(1.f, 1.f, 1.f);
	auto* OtherInstance = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Other));
	ASSERT_NE(OtherInstance, nullptr);
	ASSERT_EQ(OtherInstance->PlayAnim(0, FName("Idle"), 1, 0, 1.f, 0.f), 1);
	OtherInstance->Channels[0].Frame = 0.5f;
	I->Channels[0].Frame = 0.f;

	Owner->AnimSource = Other;
	Owner->ActorFlags5 |= AActor::bUseAnimSource;
	EXPECT_EQ(Pose(), ChainBones);
	for (INT b = 0; b < ChainBones; b++)
		EXPECT_EQ(I->CachedPose[b].XAxis, OtherInstance->CachedPose[b].XAxis) << b;
	EXPECT_NE(I->CachedPose[1].XAxis, GlobalMath.UnitCoords.XAxis) << "the source's turned pose";

	Other->AnimSource = Owner;
	Other->ActorFlags5 |= AActor::bUseAnimSource;
	EngineFrameCounter++;
	EXPECT_EQ(Pose(), ChainBones);
	EngineFrameCounter++;
	INT Lod = 0;
	EXPECT_EQ(OtherInstance->UpdatePose(Other, nullptr, nullptr, 0, &Lod, 4, nullptr), ChainBones);
}
