// The mesh fuzz target's corpus: replayed through the target's checks, and
// written from meshes the devkit builds; and the target's escape from a
// fatal stop of the loader.
#include "tests/engine/mesh/StaticMeshFixture.h"
#include "tests/fuzz/FatalStopEscape.h"
#include "tests/fuzz/MeshFuzzCheck.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/FuzzCorpus.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/mesh/LodMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/MeshProxy.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/render/ConstantMaterials.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
	// A map package holding a box, a stair, an instance of the box and,
	// when asked, a damaged mesh.
	std::string MeshPackageBytes(const char* Damage)
	{
		StartPackageSystem();
		RegisterEngineClasses();
		UPackage* Map = UObject::CreatePackage(nullptr, "FuzzMesh");
		FStaticMeshBuilder Box, Stair;
		Box.AddBox(FVector(0.f, 0.f, 0.f), FVector(64.f, 32.f, 16.f));
		for (INT s = 0; s < 3; s++)
			Stair.AddBox(FVector(s * 24.f, 0.f, 0.f), FVector(72.f, 48.f, (s + 1) * 16.f), s);
		UStaticMesh* BoxMesh = Box.Build(Map, "Box");
		UStaticMesh* StairMesh = Stair.Build(Map, "Stair", {}, false);
		auto* Instance = (UStaticMeshInstance*)UObject::ConstructObject(UStaticMeshInstance::GetClassObject(), Map, FName("Lit", FNAME_Add), OF_Importable);
		Instance->ColorStream.Elements.AddItem(FColor(1, 2, 3, 4));
		if (Damage && std::string(Damage) == "index")
			StairMesh->CollisionTriangles[3].Vertices[2] = 4000;
		if (Damage && std::string(Damage) == "loop")
			StairMesh->CollisionNodes.Last().Back = 1;
		(void)BoxMesh;
		const std::string File = SavePackageToFile(Map, "FuzzMesh.jexmap");
		StopPackageSystem();
		return File;
	}
}

namespace
{
	// A map package holding two LOD meshes (one with a material list and
	// pairs) and a proxy with every kind of shape.
	std::string LodProxyPackageBytes()
	{
		StartPackageSystem();
		RegisterEngineClasses();
		UPackage* Map = UObject::CreatePackage(nullptr, "FuzzMesh");
		auto* Skin = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName("Skin"), OF_Importable);
		auto* Body = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Map, FName("Body"), OF_Importable);
		Body->Scale = FVector(1.f, 2.f, 3.f);
		Body->MaterialList.AddItem(Skin);
		Body->MaterialList.AddItem(nullptr);
		FLodMeshPair Pair;
		Pair.First = 1;
		Pair.Second = 2;
		Body->PairList.AddItem(Pair);
		UObject::ConstructObject(ULodMesh::GetClassObject(), Map, FName("Bare"), OF_Importable);
		auto* Hull = (UHkMeshProxy*)UObject::ConstructObject(UHkMeshProxy::GetClassObject(), Map, FName("Hull"), OF_Importable);
		new (Hull->Spheres.AddNew()) FMeshProxySphere();
		new (Hull->Boxes.AddNew()) FMeshProxyBox();
		new (Hull->Capsules.AddNew()) FMeshProxyCapsule();
		FMeshProxyConvex* Convex = new (Hull->Convexes.AddNew()) FMeshProxyConvex();
		Convex->Vertices.AddItem(FVector(1.f, 2.f, 3.f));
		Convex->Planes.AddItem(FPlane(0.f, 0.f, 1.f, 4.f));
		FMeshProxyTriMesh* Tri = new (Hull->TriMeshes.AddNew()) FMeshProxyTriMesh();
		for (INT i = 0; i < 3; i++)
		{
			Tri->Vertices.AddItem(FVector((FLOAT)i, 0.f, 0.f));
			Tri->Indices.AddItem(i);
		}
		const std::string File = SavePackageToFile(Map, "FuzzMesh.jexmap");
		StopPackageSystem();
		return File;
	}

	// A map package holding a builder's skeletal mesh and its animation
	// set, with every codec type.
	std::string SkeletalPackageBytes()
	{
		StartPackageSystem();
		RegisterEngineClasses();
		UPackage* Map = UObject::CreatePackage(nullptr, "FuzzMesh");
		USkeletalMesh* Mesh = BuildSkeletalMesh(Map, "Body", 3, 2, 16);
		Mesh->DefaultAnim = BuildMeshAnimation(Map, "Moves", 3, 2, 3);
		const std::string File = SavePackageToFile(Map, "FuzzMesh.jexmap");
		StopPackageSystem();
		return File;
	}

	// An extended skeletal mesh with its attachment lists, written by the
	// package saver.
	std::string ExtendedPackageBytes()
	{
		StartPackageSystem();
		RegisterEngineClasses();
		UPackage* Map = UObject::CreatePackage(nullptr, "FuzzMesh");
		BuildExtendedSkeletalMesh(Map, "Host");
		const std::string File = SavePackageToFile(Map, "FuzzMesh.jexmap");
		StopPackageSystem();
		return File;
	}

	void AddBytes(std::string& Out, const void* Data, size_t Size) { Out.append((const char*)Data, Size); }
	void AddInt(std::string& Out, INT V) { AddBytes(Out, &V, 4); }

	// A package written by hand holding one LOD mesh in the legacy layout
	// of version 3 (null material slots), as older packages on a disc do.
	std::string LegacyLodPackageBytes()
	{
		FPackageBuilder B;
		const INT Core = B.AddName("Core");
		const INT EnginePackage = B.AddImport(Core, B.AddName("Package"), 0, B.AddName("Engine"));
		const INT LodClass = B.AddImport(Core, B.AddName("Class"), EnginePackage, B.AddName("LodMesh"));
		std::string D = CompactBytes(0); // no tagged properties
		for (INT i = 0; i < 6; i++)      // the box
			AddInt(D, 0);
		D += '\x01';
		for (INT i = 0; i < 4; i++) // the sphere
			AddInt(D, 0);
		AddInt(D, 3);         // LodVersion
		AddInt(D, 1);         // discarded
		D += CompactBytes(1); // 32-bit values
		AddInt(D, 2);
		D += CompactBytes(2); // materials
		D += CompactBytes(0);
		D += CompactBytes(0);
		for (INT i = 0; i < 9; i++) // scale, offset, rotation
			AddInt(D, i);
		D += CompactBytes(1); // u16 values
		D.append(2, '\x05');
		D += CompactBytes(1); // 8-byte records
		D.append(8, '\x06');
		D += CompactBytes(0); // u16 values
		D += CompactBytes(1); // 10-byte records
		D.append(10, '\x07');
		D += CompactBytes(1); // pairs
		AddInt(D, 8);
		AddInt(D, 9);
		for (INT i = 0; i < 6; i++)
			AddInt(D, 0x10 + i);
		AddInt(D, 4); // the trailing record
		D += CompactBytes(0);
		D.append(9 * 4 + 4 + 3 * 4, '\x08');
		B.AddExport(LodClass, 0, B.AddName("OldBody"), D);
		return B.Build();
	}
}

// Every seed keeps the target's rules, each in a child process: a file the
// loader cannot read at all ends in an orderly fatal stop.
TEST(MeshFuzzCorpus, Replays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Mesh");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("Mesh");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		EXPECT_TRUE(RunsInOrderInChild([&] {
			INT Colliding = 0, LodMeshes = 0, Shaped = 0, Skeletal = 0, Animated = 0, Extended = 0;
			const char* Fault = RunMeshFuzzInput(
				Input.Bytes.data(), Input.Bytes.size(), &Colliding, &LodMeshes, &Shaped, &Skeletal, &Animated, &Extended);
			if (!Fault && Input.Name == "extended-valid" && (Skeletal != 1 || Extended != 1))
				Fault = "the valid seed's extended mesh does not load with its points";
			if (!Fault && Input.Name == "skeletal-valid" && (Skeletal != 1 || Animated != 1))
				Fault = "the valid seed's skeletal mesh and animation set do not both load";
			if (!Fault && Input.Name == "meshes-valid" && Colliding != 2)
				Fault = "the valid seed's two meshes do not both collide";
			if (!Fault && Input.Name == "lod-proxy-valid" && (LodMeshes != 1 || Shaped != 1))
				Fault = "the valid seed's LOD mesh with pairs and its proxy do not both load";
			if (!Fault && Input.Name == "lod-legacy" && LodMeshes != 1)
				Fault = "the legacy LOD mesh does not load";
			if (!Fault && Input.Name.rfind("damaged-", 0) == 0 && Colliding != 1)
				Fault = "the damaged stair is not refused with the box kept";
			if (Fault)
			{
				fprintf(stderr, "%s: %s\n", Input.Name.c_str(), Fault);
				abort();
			}
		}));
	}
}

// An empty file stops the loader in order; the target's entry catches the
// stop and its next input runs in a fresh object system.
TEST(MeshFuzzCorpus, AnEmptyFileStopsInOrderAndTheNextInputRuns)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Mesh");
	const auto Valid = std::find_if(Inputs.begin(), Inputs.end(), [](const FCorpusInput& I) { return I.Name == "meshes-valid"; });
	ASSERT_NE(Valid, Inputs.end());
	EXPECT_TRUE(RunsInOrderInChild([&] {
		const uint8_t Nothing = 0;
		if (RunEscapingFatalStops([&] { RunMeshFuzzInput(&Nothing, 0); }))
		{
			fprintf(stderr, "an empty file loaded without a fatal stop\n");
			abort();
		}
		EndFuzzEngineWorld();
		INT Colliding = 0;
		const char* Fault = nullptr;
		if (!RunEscapingFatalStops([&] { Fault = RunMeshFuzzInput(Valid->Bytes.data(), Valid->Bytes.size(), &Colliding); }) || Fault || Colliding != 2)
		{
			fprintf(stderr, "the valid seed after the stop: %s, %d colliding\n", Fault ? Fault : "stopped", (int)Colliding);
			abort();
		}
	}));
}

// Writes the seeds: QOR_WRITE_MESH_CORPUS=1 refreshes tests/fuzz/corpus/Mesh.
TEST(MeshFuzzCorpus, Write)
{
	if (!getenv("QOR_WRITE_MESH_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_MESH_CORPUS to write the corpus";
	namespace fs = std::filesystem;
	const fs::path Folder = FuzzCorpusFolder("Mesh");
	fs::create_directories(Folder);
	auto Write = [&Folder](const std::string& Name, const std::string& Bytes) {
		std::ofstream Out(Folder / Name, std::ios::binary);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
	};
	const std::string Valid = MeshPackageBytes(nullptr);
	ASSERT_FALSE(Valid.empty());
	Write("meshes-valid", Valid);
	Write("meshes-cut", Valid.substr(0, Valid.size() * 2 / 3));
	Write("damaged-index", MeshPackageBytes("index"));
	Write("damaged-loop", MeshPackageBytes("loop"));
	Write("empty", "");
	const std::string LodProxy = LodProxyPackageBytes();
	ASSERT_FALSE(LodProxy.empty());
	Write("lod-proxy-valid", LodProxy);
	Write("lod-proxy-cut", LodProxy.substr(0, LodProxy.size() * 3 / 4));
	Write("lod-legacy", LegacyLodPackageBytes());
	const std::string Skeletal = SkeletalPackageBytes();
	ASSERT_FALSE(Skeletal.empty());
	Write("skeletal-valid", Skeletal);
	Write("skeletal-cut", Skeletal.substr(0, Skeletal.size() * 2 / 3));
	const std::string Extended = ExtendedPackageBytes();
	ASSERT_FALSE(Extended.empty());
	Write("extended-valid", Extended);
	Write("extended-cut", Extended.substr(0, Extended.size() * 3 / 4));
}
