// The level draw's visibility pass (the per-leaf lists of the moving
// actors, the walk to the viewer's leaf through the rooms' portals and its
// draw lists) over 2,000 actors (none or 500 of them moving) in a 3 x 3
// grid of rooms built by devkit, against testing every actor's box against
// the view's frustum; and the same walk with every room's zone in distance
// fog ending at FOG_END (the view's far plane and the portals' far planes
// there) and every actor given a draw distance of DRAW_DISTANCE.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "devkit/bsp/BspBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Primitive.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ConvexVolume.h"
#include "engine/render/LevelDrawContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"

#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
	class ABenchVisibleActor : public AActor
	{
		DECLARE_CLASS(ABenchVisibleActor, AActor, UObject)
	public:
		UPrimitive* Shape = nullptr;
		ABenchVisibleActor() {}
		UPrimitive* GetPrimitive(UBOOL) override { return Shape; }
	};
	IMPLEMENT_CLASS(ABenchVisibleActor, "EngineBench", "BenchVisibleActor", 0)

	class FBenchViewport : public FClientLink
	{
	public:
		AActor* Viewer = nullptr;
		AActor* GetViewportActor(UObject*) override { return Viewer; }
	};

	class FBenchTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	constexpr INT ACTORS = 2000;
	constexpr FLOAT ROOM = 2000.f;
	constexpr FLOAT FOG_END = 2500.f;
	constexpr FLOAT DRAW_DISTANCE = 1200.f;

	struct FScene
	{
		ULevel* Level = nullptr;
		FCameraSceneNode* Node = nullptr;
		std::vector<AActor*> Actors;
	};

	// Moving of the actors are dynamic ones, the rest static; Fogged puts
	// the zones in fog and gives the actors their draw distance.
	FScene& Scene(INT Moving, bool Fogged = false)
	{
		static std::map<std::pair<INT, bool>, FScene*> Scenes;
		FScene*& S = Scenes[{Moving, Fogged}];
		if (S)
			return *S;
		StartBenchEngine();
		S = new FScene();
		static FBenchViewport Viewport;
		static FBenchTarget Target;
		SetClientLink(&Viewport);
		UPackage* Map = UObject::CreatePackage(nullptr, ("LevelVisibilityBench" + std::to_string(Moving) + (Fogged ? "Fogged" : "")).c_str());
		std::vector<FBspRoom> Rooms;
		for (INT x = 0; x < 3; x++)
			for (INT y = 0; y < 3; y++)
				Rooms.push_back(MakeBoxRoom(FVector(x * ROOM, y * ROOM, 0.f), FVector((x + 1) * ROOM, (y + 1) * ROOM, 500.f), (BYTE)(1 + x * 3 + y)));
		ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
		UModel* Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName("Model"), 0);
		BuildRoomsModel(*Model, Rooms);
		Level->Model = Model;
		ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		Level->Actors.AddItem(Info);
		UPrimitive* Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
		std::mt19937 Random(7);
		auto Uniform = [&](FLOAT Lo, FLOAT Hi) { return std::uniform_real_distribution<FLOAT>(Lo, Hi)(Random); };
		for (INT i = 0; i < ACTORS; i++)
		{
			if (i == ACTORS - Moving)
				Level->FirstDynamicActor = Level->Actors.Num;
			const std::string Name = "Visible" + std::to_string(i);
			auto* A = (ABenchVisibleActor*)UObject::ConstructObject(ABenchVisibleActor::GetClassObject(), Map, FName(Name.c_str()), 0);
			A->OwningLevel = Level;
			A->Level = Info;
			A->Shape = Cylinder;
			A->Location = FVector(Uniform(20.f, 3 * ROOM - 20.f), Uniform(20.f, 3 * ROOM - 20.f), Uniform(20.f, 480.f));
			A->CollisionRadius = Uniform(5.f, 60.f);
			A->CollisionHeight = Uniform(5.f, 60.f);
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			A->DrawType = 8;
			A->CullDistance = Fogged ? DRAW_DISTANCE : 0.f;
			if (i < ACTORS - Moving)
				A->ActorFlags2 |= AActor::bStatic;
			Level->Actors.AddItem(A);
			S->Actors.push_back(A);
		}
		if (Moving == 0)
			Level->FirstDynamicActor = Level->Actors.Num;
		APlayerController* Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName("Player"), 0);
		Player->OwningLevel = Level;
		if (Fogged)
		{
			Player->ViewFlags |= APlayerController::bDistanceFog;
			for (INT z = 1; z <= 9; z++)
			{
				auto* Zone = (AZoneInfo*)UObject::ConstructObject(AZoneInfo::GetClassObject(), Map, FName(("Zone" + std::to_string(z)).c_str()), 0);
				Zone->ZoneFlags |= AZoneInfo::bDistanceFog;
				Zone->DistanceFogEnd = FOG_END;
				Model->ZoneTable[z].ZoneInfoActor = Zone;
			}
		}
		Viewport.Viewer = Player;
		S->Level = Level;
		// From the middle room's corner across it and into the rooms beyond.
		S->Node = new FCameraSceneNode(Map, &Target, Player, FVector(ROOM + 50.f, ROOM + 50.f, 250.f), FRotator(0, 8192, 0), 90.f, 10.f, 10000.f);
		// The view's far plane as a frame's world render sets it.
		S->Node->UpdateViewFrustum();
		for (AActor* A : S->Actors)
			if (A->RenderInfo == nullptr || A->RenderInfo->IsStale())
				A->UpdateRenderData();
		return *S;
	}

	void Walk(benchmark::State& State, FScene& S)
	{
		INT Listed = 0;
		for (auto _ : State)
		{
			FMemMark Mark(GetSceneMemStack());
			FLevelDrawContext Context;
			Context.Setup(S.Node, nullptr, ++GLevelDrawStamp);
			Context.WalkBsp();
			for (FActorListNode* N = Context.UnsortedActors; N; N = N->Next)
				Listed++;
			Context.Finish();
			Mark.Pop();
		}
		State.counters["listed"] = benchmark::Counter((double)Listed, benchmark::Counter::kAvgIterations);
	}

	void Visibility_Walk(benchmark::State& State) { Walk(State, Scene((INT)State.range(0))); }
	void Visibility_WalkFogged(benchmark::State& State) { Walk(State, Scene((INT)State.range(0), true)); }

	void Visibility_FrustumScan(benchmark::State& State)
	{
		FScene& S = Scene((INT)State.range(0));
		INT Listed = 0;
		for (auto _ : State)
		{
			FConvexVolume Frustum;
			S.Node->BuildViewFrustum(Frustum);
			for (AActor* A : S.Actors)
			{
				const FBox& Box = A->RenderInfo->Bounds;
				const FVector Centre = (Box.Min + Box.Max) * 0.5f;
				if (Frustum.BoxCheck(Centre, Box.Max - Centre) & CV_Inside)
					Listed++;
			}
		}
		State.counters["listed"] = benchmark::Counter((double)Listed, benchmark::Counter::kAvgIterations);
	}
	BENCHMARK(Visibility_Walk)->Arg(0)->Arg(500);
	BENCHMARK(Visibility_WalkFogged)->Arg(0)->Arg(500);
	BENCHMARK(Visibility_FrustumScan)->Arg(0)->Arg(500);
	BENCH_RATIO(Visibility_Walk, Visibility_FrustumScan);
	BENCH_RATIO(Visibility_WalkFogged, Visibility_FrustumScan);
} // namespace
