// One frame's pose updates of 200 instances of a 40-bone skeleton standing
// around the camera, with the skip periods the camera gives them, against
// the same frame with every pose made (never skipped).
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/SceneNode.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
	constexpr INT Crowd = 200;

	// Gives UpdatePose a scene node to measure against without a viewport or a level: the
	// transform is filled in by hand and Render does nothing, since no frame is drawn.
	class FBenchCamera : public FSceneNode
	{
	public:
		// World X becomes camera depth and the other two camera axes stay 0, so an actor at X =
		// 200 has depth 200 and one behind the origin a negative depth.
		FBenchCamera() : FSceneNode(nullptr, nullptr)
		{
			// Looking along +X from the origin.
			WorldToCamera = FMatrix(0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f);
		}
		void Render(FRenderInterface* RI) override { (void)RI; }
	};

	struct FPoseCrowd
	{
		FBenchCamera Camera;
		std::vector<AActor*> Actors;
		std::vector<USkeletalMeshInstance*> Instances;
	};

	// Built on the first call and kept until the process ends. Both benchmarks share these
	// instances, so the second one carries on from the animation state the first one left.
	FPoseCrowd& Crowd40()
	{
		static FPoseCrowd* C = [] {
			auto* Made = new FPoseCrowd();
			StartBenchEngine();
			UPackage* Pack = UObject::CreatePackage(nullptr, "BenchPose");
			USkeletalMesh* Mesh = BuildSkeletalMesh(Pack, "Body", 40, 1, 400);
			Mesh->DefaultAnim = BuildMeshAnimation(Pack, "Moves", 40, 2, 30);
			auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Pack, FName(), 0);
			auto* PC = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Pack, FName(), 0);
			PC->CurrentFOV = 85.f;
			Info->LocalPlayerController = PC;
			for (INT i = 0; i < Crowd; i++)
			{
				// A ring of rings: 200 to 4,000 units out, all round.
				const FLOAT Angle = 6.2831853f * (FLOAT)i / (FLOAT)Crowd * 7.f;
				// Seven turns over the crowd make distance and direction vary together: actor 0
				// stands 200 units out along +X, actor 100 stands 2,100 units out after 3.5 turns,
				// which is behind the camera, and actor 199 stands 3,981 units out.
				const FLOAT Radius = 200.f + 19.f * (FLOAT)i;
				auto* A = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
				A->Mesh = Mesh;
				A->DrawType = 2;
				A->DrawScale = 1.f;
				A->DrawScale3D = FVector(1.f, 1.f, 1.f);
				A->Level = Info;
				A->Location = FVector(Radius * std::cos(Angle), Radius * std::sin(Angle), 0.f);
				auto* I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(A));
				I->PlayAnim(0, FName("Idle"), 1, 0, 1.f, 0.f);
				I->PlayAnim(1, FName("Walk"), 1, 0, 1.f, 0.f);
				// At half weight, channel 1 does not simply replace channel 0, so a pose has two
				// animations to blend.
				I->Channels[1].BlendAlpha = 0.5f;
				Made->Actors.push_back(A);
				Made->Instances.push_back(I);
			}
			return Made;
		}();
		return *C;
	}

	// Task is the only difference between the two benchmarks; it goes straight to UpdatePose,
	// where 0 leaves the skip periods in force and 4 has every pose made.
	void PoseFrame(benchmark::State& State, INT Task)
	{
		FPoseCrowd& C = Crowd40();
		INT Lod = 0;
		for (auto _ : State)
		{
			// Advanced once per iteration, before the instances, so that all 200 see the same new
			// frame number.
			EngineFrameCounter++;
			for (INT i = 0; i < Crowd; i++)
			{
				// The fixed step moves the animations on equally in both benchmarks, however long
				// an iteration really takes. It comes before UpdatePose so that the pose belongs
				// to the new time.
				C.Instances[i]->UpdateAnimation(1.f / 60.f);
				C.Instances[i]->UpdatePose(C.Actors[i], &C.Camera, nullptr, 0, &Lod, Task, nullptr);
			}
			benchmark::DoNotOptimize(C.Instances[0]->CachedPose.GetData());
		}
	}
}

static void BM_SkeletalPoseSkipped(benchmark::State& State)
{
	PoseFrame(State, 0);
}
BENCHMARK(BM_SkeletalPoseSkipped)->Unit(benchmark::kMicrosecond);

static void BM_SkeletalPoseEveryFrame(benchmark::State& State)
{
	PoseFrame(State, 4);
}
BENCHMARK(BM_SkeletalPoseEveryFrame)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_SkeletalPoseSkipped, BM_SkeletalPoseEveryFrame);
