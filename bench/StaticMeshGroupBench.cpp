// The sample mission's static-mesh group of crates drawn through the
// console render interface and run by the host graphics engine: the group
// as its three recorded lists (one call each, the members' model matrices
// inside them), against its members drawn one by one through the
// static-mesh actor drawing (each section's material set and its recorded
// list called under the member's own transform). Both record as a map load
// does and draw the same view of the crates each frame; the time of a
// frame includes running the list made in the frame before.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/base/Memory.h"
#include "devkit/level/MissionMap.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/SceneNode.h"
#include "engine/render/StaticMeshDraw.h"
#include "engine/render/StaticMeshGroupDraw.h"
#include "engine/render/Texture.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPCachedDisplayLists.h"
#include "render_psp/PSPRenderInterface.h"

#include <benchmark/benchmark.h>

namespace
{
	struct FGroupScene
	{
		AStaticMeshGroup* Group = nullptr;
		FPSPRenderInterface* RI = nullptr;
	};

	// The sample's crates recorded once: their texture, their mesh, each
	// member's own list and the group's three lists, then relocated.
	FGroupScene& Scene()
	{
		static FGroupScene S = [] {
			FGroupScene Made;
			StartBenchEngine();
			SetupGEDefaultState(0);
			UPackage* Mission = UObject::CreatePackage(nullptr, "BenchGroupMission");
			if (!BuildSampleMissionLevel(Mission))
				return Made;
			auto* Group = (AStaticMeshGroup*)UObject::FindObjectByName(AStaticMeshGroup::GetClassObject(), Mission, "CrateGroup0");
			auto* Planks = (UTexture*)UObject::FindObjectByName(UTexture::GetClassObject(), Mission, "GroupCrateTexture");
			FPSPDisplayListCache* Cache = CreateDisplayListCache();
			if (!Group || !Planks || !Cache || !Cache->ListStart)
				return Made;
			SyncCachedDisplayLists();
			Cache->RecordTexture(Planks);
			Group->PostLoad();
			for (AActor* Member : Group->Members)
				Cache->RecordStaticMesh(Member->StaticMesh);
			for (AActor* Member : Group->Members)
				Cache->RecordStaticMeshActor(Member, Member->StaticMesh);
			Cache->RecordStaticMeshGroup(Group);
			Cache->RelocateAll();
			if (!Group->GroupListA)
				return Made;
			Group->VisibleMembers = -1;
			Made.Group = Group;
			Made.RI = new (EC_EngineNew) FPSPRenderInterface(nullptr);
			Made.RI->Initialise();
			return Made;
		}();
		return S;
	}

	// Across the first room towards the crates beside the doorway.
	FCameraSceneNode BenchView()
	{
		return FCameraSceneNode(nullptr, nullptr, nullptr, FVector(380.f, 230.f, 70.f), FRotator(-2500, -9000, 0), 80.f, 10.f, 5000.f);
	}

	template<class DrawFn> void DrawFrames(benchmark::State& State, DrawFn Draw)
	{
		FGroupScene& S = Scene();
		if (!S.Group)
		{
			State.SkipWithError("the sample's group could not be recorded");
			return;
		}
		FCameraSceneNode Node = BenchView();
		for (auto _ : State)
		{
			S.RI->BeginFrame(nullptr);
			S.RI->SetFullScreenTarget();
			S.RI->Clear(1, 0xFF403020u, 1);
			S.RI->SetTransform(TT_View, Node.WorldToCamera);
			S.RI->SetTransform(TT_Projection, Node.CameraToScreen);
			Draw(S, Node);
			S.RI->EndFrame();
		}
		S.RI->BeginFrame(nullptr);
		S.RI->EndFrame();
		State.SetItemsProcessed(State.iterations() * S.Group->Members.Num);
	}

	void BM_StaticMeshGroupLists(benchmark::State& State)
	{
		DrawFrames(State, [](FGroupScene& S, FCameraSceneNode& Node) { DrawStaticMeshGroup(GetCurrentRenderInfo(S.Group), &Node, nullptr, S.RI); });
	}

	void BM_StaticMeshGroupMembersOneByOne(benchmark::State& State)
	{
		DrawFrames(State, [](FGroupScene& S, FCameraSceneNode& Node) {
			for (AActor* Member : S.Group->Members)
				DrawStaticMeshActor(GetCurrentRenderInfo(Member), &Node, nullptr, S.RI);
		});
	}
} // namespace

BENCHMARK(BM_StaticMeshGroupLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticMeshGroupMembersOneByOne)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_StaticMeshGroupLists, BM_StaticMeshGroupMembersOneByOne);
