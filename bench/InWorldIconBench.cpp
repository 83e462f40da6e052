// The in-world icons' placement of a frame: 200 icons about the two rooms
// devkit builds, each with its occlusion trace due, seen by a player from
// the first room (placement, range culls, the trace and its verdict),
// against 200 plain first-hit line checks of the same segments.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "devkit/bsp/BspRoom.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/glue/GameClasses.h"
#include "game/icons/InWorldIcon.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace
{
	constexpr INT ICONS = 200;
	// Lies inside the first room. It is both the player's view location and one end of the line
	// checks, so the two benchmarks work from the same point.
	const FVector IconBenchEye(100.f, 256.f, 100.f);

	// The canvas's viewer: the bench's player.
	class FIconBenchClient : public FClientLink
	{
	public:
		AActor* Viewer = nullptr;
		// Answers with the same viewer whichever viewport asks.
		AActor* GetViewportActor(UObject* Viewport) override
		{
			(void)Viewport;
			return Viewer;
		}
	};

	struct FIconScene
	{
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UCanvas* Canvas = nullptr;
		FIconBenchClient Client;
		std::vector<AInWorldIcon*> Icons;
	};

	// Built on the first call and kept for the life of the process, so both benchmarks share the
	// same icons and level. The clock and the icons' placement state carry over from one run to
	// the next.
	FIconScene& IconScene()
	{
		static FIconScene* Scene = nullptr;
		if (Scene)
			return *Scene;
		StartBenchEngine();
		RegisterGameClass<AInWorldIcon>();
		Scene = new FIconScene();
		UPackage* Map = UObject::CreatePackage(nullptr, "InWorldIconBench");
		// The middle box is a passage from x 512 to 640, only 128 units wide and high, joining the
		// two large rooms. Sight lines into the far room get through only by way of it.
		Scene->Level = MakeRoomsLevel(Map, {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1), MakeBoxRoom(FVector(512.f, 192.f, 0.f), FVector(640.f, 320.f, 128.f), 3), MakeBoxRoom(FVector(640.f, 0.f, 0.f), FVector(1152.f, 512.f, 256.f), 2)});
		ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		// An actor's Level is the level info and its OwningLevel the ULevel, so the info points at
		// itself here.
		Info->Level = Info;
		Info->OwningLevel = Scene->Level;
		Info->TimeDilation = 1.f;
		Info->LevelFlags |= ALevelInfo::bBegunPlay;
		Scene->Level->Actors.AddItem(Info);
		Scene->Info = Info;

		auto* Body = (APawn*)UObject::ConstructObject(APawn::GetClassObject(), Map, FName("Viewer"), 0);
		auto* Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName("Player"), 0);
		Player->Pawn = Body;
		// The eye is set here directly; the pawn is given no location.
		Player->CachedViewLocation = IconBenchEye;
		Player->Level = Info;
		Scene->Client.Viewer = Player;
		Scene->Canvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), Map, FName("Canvas"), 0);

		// The fixed seed repeats the same icon positions on every run.
		std::mt19937 Random(ICONS);
		auto Uniform = [&](FLOAT Lo, FLOAT Hi) { return std::uniform_real_distribution<FLOAT>(Lo, Hi)(Random); };
		for (INT i = 0; i < ICONS; i++)
		{
			const std::string Name = "Icon" + std::to_string(i);
			auto* I = (AInWorldIcon*)UObject::ConstructObject(AInWorldIcon::GetClassObject(), Map, FName(Name.c_str()), 0);
			// Half in the player's room, half beyond the wall.
			I->Location = FVector(i % 2 ? Uniform(660.f, 1130.f) : Uniform(150.f, 500.f), Uniform(20.f, 490.f), Uniform(20.f, 120.f));
			I->Level = Info;
			I->OwningLevel = Scene->Level;
			I->NearDistance = 300.f;
			I->FarDistance = 3000.f;
			I->NearScale = 1.f;
			I->FarScale = 0.4f;
			I->OcclusionTolerance = 40.f;
			// The farthest an icon can be from the eye is about 1,060 units (1,030 along x, 236
			// along y, 80 along z), well within this limit.
			I->MaxDrawDistance = 6000.f;
			I->OcclusionInterval = 0.f;
			// The icons are not added to the level's actor list; the benchmarks reach them through
			// this array.
			Scene->Icons.push_back(I);
		}
		return *Scene;
	}

	void InWorldIcon_Placement(benchmark::State& State)
	{
		FIconScene& S = IconScene();
		// The client link is global, so the previous one is put back after the loop.
		FClientLink* Before = ClientLink;
		SetClientLink(&S.Client);
		INT Culled = 0;
		for (auto _ : State)
		{
			// A new frame: every icon's trace is due.
			S.Info->TimeSeconds += 1.f / 60.f;
			// Cleared each frame, so the counter reports one frame's culls and not a sum over the
			// iterations.
			Culled = 0;
			for (AInWorldIcon* I : S.Icons)
			{
				I->UpdatePlacement(S.Canvas);
				Culled += (I->IconFlags & AInWorldIcon::bCulled) != 0;
			}
		}
		SetClientLink(Before);
		State.counters["culled"] = (double)Culled;
	}
	BENCHMARK(InWorldIcon_Placement);

	void InWorldIcon_LineChecks(benchmark::State& State)
	{
		FIconScene& S = IconScene();
		INT Hits = 0;
		for (auto _ : State)
		{
			Hits = 0;
			for (AInWorldIcon* I : S.Icons)
			{
				FCheckResult Hit;
				// A zero return counts as a hit.
				Hits += !S.Level->LineCheckFirstHit(Hit, nullptr, I->Location, IconBenchEye, AInWorldIcon::OcclusionTraceFlags, FVector(0.f, 0.f, 0.f));
			}
		}
		State.counters["hits"] = (double)Hits;
	}
	BENCHMARK(InWorldIcon_LineChecks);
	BENCH_RATIO(InWorldIcon_Placement, InWorldIcon_LineChecks);
} // namespace
