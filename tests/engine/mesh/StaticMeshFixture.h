#pragma once
// Static meshes from the devkit's builder and actors that own them, in a
// fresh object system with the engine classes.
#include "devkit/mesh/StaticMeshBuilder.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/StaticMesh.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

struct StaticMeshTest : public testing::Test
{
	UPackage* Map = nullptr;
	void SetUp() override
	{
		StartPackageSystem();
		RegisterEngineClasses();
		Map = UObject::CreatePackage(nullptr, "MeshMap");
	}
	void TearDown() override { StopPackageSystem(); }

	// A box 64 x 32 x 16 from the origin.
	UStaticMesh* BoxMesh(const TCHAR* Name = "BoxMesh")
	{
		FStaticMeshBuilder B;
		B.AddBox(FVector(0.f, 0.f, 0.f), FVector(64.f, 32.f, 16.f));
		return B.Build(Map, Name);
	}
	// A wedge rising 48 along +X over 96.
	UStaticMesh* WedgeMesh()
	{
		FStaticMeshBuilder B;
		B.AddWedge(FVector(0.f, 0.f, 0.f), FVector(96.f, 64.f, 48.f));
		return B.Build(Map, "WedgeMesh");
	}
	// Three steps of overlapping boxes: not convex.
	UStaticMesh* StairMesh(INT Steps = 3)
	{
		FStaticMeshBuilder B;
		for (INT s = 0; s < Steps; s++)
			B.AddBox(FVector(s * 24.f, 0.f, 0.f), FVector(Steps * 24.f, 48.f, (s + 1) * 16.f), s % 2);
		return B.Build(Map, "StairMesh");
	}
	// A static-mesh actor drawing Mesh at Location.
	AStaticMeshActor* Owner(UStaticMesh* Mesh, const FVector& Location, const FRotator& Rotation = FRotator(0, 0, 0),
		const FVector& Scale = FVector(1.f, 1.f, 1.f))
	{
		auto* A = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Map, FName(), 0);
		A->StaticMesh = Mesh;
		A->Location = Location;
		A->Rotation = Rotation;
		A->DrawScale = 1.f;
		A->DrawScale3D = Scale;
		A->DrawType = 8;
		return A;
	}
};
