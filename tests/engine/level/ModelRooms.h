#pragma once
// The rooms the model tests build with devkit's BSP builder, and a fixture
// with a fresh object system for them.
#include "devkit/bsp/BspBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Model.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

// One room: 512 x 512 x 256 from the origin.
inline std::vector<FBspRoom> BoxRoomFixture() { return {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1)}; }

// Room A (zone 1) as above, room B (zone 2) from x 640 to 1152, joined by a
// doorway (zone 3) from x 512 to 640, y 192 to 320, z 0 to 128.
inline std::vector<FBspRoom> TwoRoomsFixture()
{
	return {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1),
		MakeBoxRoom(FVector(512.f, 192.f, 0.f), FVector(640.f, 320.f, 128.f), 3),
		MakeBoxRoom(FVector(640.f, 0.f, 0.f), FVector(1152.f, 512.f, 256.f), 2)};
}

// A room 1024 x 512 x 512 whose floor rises 256 along +X.
inline std::vector<FBspRoom> RampRoomFixture() { return {MakeRampRoom(FVector(0.f, 0.f, 0.f), FVector(1024.f, 512.f, 512.f), 256.f, 1)}; }

struct ModelRoomsTest : public testing::Test
{
	UPackage* Map = nullptr;
	void SetUp() override
	{
		StartPackageSystem();
		RegisterEngineClasses();
		Map = UObject::CreatePackage(nullptr, "RoomsMap");
	}
	void TearDown() override { StopPackageSystem(); }
	UModel* NewModel(const std::vector<FBspRoom>& Rooms)
	{
		UModel* Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName(), 0);
		BuildRoomsModel(*Model, Rooms);
		return Model;
	}
};
