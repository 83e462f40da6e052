// The sample disc's mission map: saved with its navigation points and the
// route graph the path builder made, and loaded back with both.
#include "core/object/ObjectLoading.h"
#include "devkit/level/MissionMap.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/level/BoxUnion.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

namespace
{
	// Whether a point is of the engine's classes (not the game's).
	bool IsEnginePoint(const UObject* Point) { return strcmp(Point->GetClass()->GetOuter()->GetName(), "Engine") == 0; }

	// Each navigation point of the list with its edges: "Name: End/Flags/
	// Distance ...", one line each; with bEngineOnly only the engine's points
	// and the edges between them (a map built without the game's classes
	// has no others).
	std::string DescribeGraph(const ALevelInfo* Info, bool bEngineOnly = false)
	{
		std::string Out;
		for (FNavigationListWalk It(Info); It; ++It)
		{
			if (bEngineOnly && !IsEnginePoint(*It))
				continue;
			Out += std::string((*It)->GetName()) + ":";
			for (INT i = 0; i < (*It)->Paths.Num; i++)
			{
				const UReachSpec* Spec = (*It)->Paths[i];
				if (bEngineOnly && !IsEnginePoint(Spec->End))
					continue;
				Out += std::string(" ") + (Spec->Start == *It ? "" : "?") + Spec->End->GetName() + "/" + std::to_string(Spec->ReachFlags) + "/" +
					std::to_string(Spec->Distance);
			}
			Out += "\n";
		}
		return Out;
	}

	// The mission map on the sample disc the build makes; empty when missing.
	std::string SampleDiscBytes(const char* Path)
	{
		std::ifstream In(std::string(QOR_SAMPLE_DISC0) + Path, std::ios::binary);
		std::stringstream Bytes;
		Bytes << In.rdbuf();
		return Bytes.str();
	}
	std::string SampleDiscMapBytes() { return SampleDiscBytes("/PSP_GAME/USRDIR/MAPS/M01_BEACH.JEXMAP"); }
	// The soldier's package, whose dancer class the map imports, and the
	// game's packages of its soldiers, pawn list and flashes.
	std::vector<std::pair<std::string, std::string>> SoldierFiles()
	{
		const std::string Bytes = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/SAMPLESOLDIER.U");
		const std::string Game = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/JEXBASE.U");
		const std::string Soldiers = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/JEXCHARACTERS.U");
		const std::string Effects = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/JEXEFFECTS.U");
		// The squads' controllers are the AI package's.
		const std::string AI = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/JEXAI.U");
		// The level info's hint sheet.
		const std::string Interface = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/T_INTERFACE_MB.U");
		// The mission's script.
		const std::string Scripted = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/JEXSCRIPTED.U");
		// The dropped K98's pickup and its weapon.
		const std::string Inventory = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/JEXINVENTORY.U");
		// The bunker's beacon and objective marker.
		const std::string Hud = SampleDiscBytes("/PSP_GAME/USRDIR/SYSTEM/JEXHUD.U");
		return {{"SampleSoldier", Bytes}, {"SampleSoldier.u", Bytes}, {"jexBase", Game}, {"jexBase.u", Game}, {"jexCharacters", Soldiers},
			{"jexCharacters.u", Soldiers}, {"jexEffects", Effects}, {"jexEffects.u", Effects}, {"jexAI", AI},
			{"jexAI.u", AI}, {"t_interface_mb", Interface}, {"t_interface_mb.u", Interface}, {"jexScripted", Scripted}, {"jexScripted.u", Scripted},
			{"jexInventory", Inventory}, {"jexInventory.u", Inventory}, {"jexHUD", Hud}, {"jexHUD.u", Hud}};
	}

	const ALevelInfo* InfoOf(UObject* Package)
	{
		ULevel* Level = FindObject<ULevel>(Package, "MyLevel");
		return Level && Level->Actors.Num ? Cast<ALevelInfo>(Level->Actors[0]) : nullptr;
	}
}

TEST(SampleMissionMap, SavedWithItsRouteGraphAndLoadedBack)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	ASSERT_TRUE(WriteSampleMissionMap(SampleMissionFile));
	const std::string File = PackageFiles().GetFile(SampleMissionFile);
	ASSERT_FALSE(File.empty());
	UObject* Built = FindObject<UPackage>(nullptr, SampleMissionName);
	ASSERT_NE(Built, nullptr);
	const ALevelInfo* BuiltInfo = InfoOf(Built);
	ASSERT_NE(BuiltInfo, nullptr);
	const std::string Before = DescribeGraph(BuiltInfo);
	// Fourteen points (room A's far corner and the place by the doorway where
	// the mission's script sends the riflemen, and the squad's two places on
	// room B's south side among them), the way through
	// the doorway both ways, sized for the soldiers, and no edge through the
	// wall between the rooms.
	EXPECT_EQ(std::count(Before.begin(), Before.end(), '\n'), 14) << Before;
	auto* Door = FindObject<ANavigationPoint>(Built, "PathNodeDoor");
	auto* A2 = FindObject<ANavigationPoint>(Built, "PathNodeA2");
	auto* B1 = FindObject<ANavigationPoint>(Built, "PathNodeB1");
	auto* A3 = FindObject<ANavigationPoint>(Built, "PathNodeA3");
	auto* B3 = FindObject<ANavigationPoint>(Built, "PathNodeB3");
	ASSERT_TRUE(Door && A2 && B1 && A3 && B3);
	for (auto [From, To] : {std::pair{A2, Door}, {Door, A2}, {Door, B1}, {B1, Door}})
	{
		UReachSpec* Edge = From->GetReachSpecTo(To);
		ASSERT_NE(Edge, nullptr) << From->GetName() << " -> " << To->GetName() << "\n"
								 << Before;
		EXPECT_EQ(Edge->CollisionRadius, 34) << From->GetName() << " -> " << To->GetName();
	}
	EXPECT_EQ(A3->GetReachSpecTo(B3), nullptr) << Before;
	// Room B's edges past the crate stack's corner and over the ramp, built
	// before either was placed, keep the scout's size; the way round both
	// through PathNodeB4 takes the soldiers'.
	auto* B2 = FindObject<ANavigationPoint>(Built, "PathNodeB2");
	auto* B4 = FindObject<ANavigationPoint>(Built, "PathNodeB4");
	ASSERT_TRUE(B2 && B4);
	for (auto [From, To, Radius] : {std::tuple{B1, B3, 28}, {B1, B2, 28}, {B1, B4, 34}, {B4, B3, 34}})
	{
		UReachSpec* Edge = From->GetReachSpecTo(To);
		ASSERT_NE(Edge, nullptr) << From->GetName() << " -> " << To->GetName();
		EXPECT_EQ(Edge->CollisionRadius, Radius) << From->GetName() << " -> " << To->GetName();
	}

	UObject::ResetPackageLoaders(nullptr, 0, 0);
	UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), SampleMissionFile, File);
	ASSERT_NE(Loaded, nullptr);
	const ALevelInfo* Info = InfoOf(Loaded);
	ASSERT_NE(Info, nullptr);
	EXPECT_EQ(DescribeGraph(Info), Before);
	auto* LoadedDoor = FindObject<ANavigationPoint>(Loaded, "PathNodeDoor");
	ASSERT_NE(LoadedDoor, nullptr);
	ASSERT_GT(LoadedDoor->Paths.Num, 0);
	EXPECT_EQ(LoadedDoor->Paths[0]->Start, LoadedDoor);
	EXPECT_EQ(LoadedDoor->Paths[0]->CollisionRadius, 34);
	EXPECT_NE(FindObject<APlayerStart>(Loaded, "PlayerStart0"), nullptr);
	UObject::ResetPackageLoaders(nullptr, 0, 0);
}

// The map the sample disc carries is the one the writer makes (here without
// the game's classes, so without its corner points).
TEST(SampleMissionMap, TheSampleDiscCarriesIt)
{
	const std::string Bytes = SampleDiscMapBytes();
	ASSERT_FALSE(Bytes.empty()) << "the sample data is made with the build";
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UObject* Built = UObject::CreatePackage(nullptr, "Fresh");
	ULevel* Level = BuildSampleMissionLevel(Built);
	ASSERT_NE(Level, nullptr);
	const std::string Expected = DescribeGraph(InfoOf(Built));
	UObject::ResetPackageLoaders(nullptr, 0, 0);
	UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), SampleMissionFile, Bytes, SoldierFiles());
	ASSERT_NE(Loaded, nullptr);
	ASSERT_NE(InfoOf(Loaded), nullptr);
	EXPECT_EQ(DescribeGraph(InfoOf(Loaded), true), Expected);
	EXPECT_NE(Expected.find("PathNodeDoor: "), std::string::npos) << Expected;
	UObject::ResetPackageLoaders(nullptr, 0, 0);
}

// The walls of the map the sample disc carries, as loaded, hold where the
// mission's rooms say: solid behind every wall, open through the doorway.
TEST(SampleMissionMap, TheDiscMapsWallsHold)
{
	const std::string Bytes = SampleDiscMapBytes();
	ASSERT_FALSE(Bytes.empty()) << "the sample data is made with the build";
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), SampleMissionFile, Bytes, SoldierFiles());
	ASSERT_NE(Loaded, nullptr);
	ULevel* Level = FindObject<ULevel>(Loaded, "MyLevel");
	ASSERT_TRUE(Level && Level->Model);
	ExpectModelHoldsRooms(*Level->Model, FBoxUnion::FromBoxRooms(SampleMissionRooms()), 300, 20261219);
	UObject::ResetPackageLoaders(nullptr, 0, 0);
}
