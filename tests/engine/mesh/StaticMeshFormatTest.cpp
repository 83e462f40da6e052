// The static mesh's stored form: a builder mesh comes back whole through a
// package, the mesh's own writer and reader agree at older versions,
// hand-written older forms read as their versions say, and damaged meshes
// are refused and left empty.
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "core/object/ObjectLoading.h"
#include "core/serialize/MemoryArchive.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "devkit/serialize/IndexedArchive.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/mesh/StaticMeshBytes.h"
#include "tests/engine/mesh/StaticMeshFixture.h"

#include <cstring>
#include <sstream>
#include <string>

namespace
{
	// Every stored member of a mesh as text.
	std::string PrintMesh(const UStaticMesh& M)
	{
		std::ostringstream Out;
		auto V = [&](const FVector& P) { Out << P.X << "," << P.Y << "," << P.Z << " "; };
		auto Box = [&](const FBox& B) {
			V(B.Min);
			V(B.Max);
			Out << (int)B.IsValid << "\n";
		};
		Box(M.BoundingBox);
		Out << M.BoundingSphere.X << " " << M.BoundingSphere.W << "\n";
		for (const FMeshSection& S : M.Sections)
			Out << "S " << S.IsStrip << " " << S.FirstIndex << " " << S.MinVertexIndex << " " << S.MaxVertexIndex << " " << S.TriangleCount << " "
				<< S.PrimitiveCount << "\n";
		for (const FVector& P : M.PositionStream.Elements)
			V(P);
		Out << "\nN ";
		for (const FVector& P : M.NormalStream.Elements)
			V(P);
		Out << "\nC ";
		for (const FColor& C : M.ColorStream.Elements)
			Out << (int)C.R << (int)C.A << " ";
		for (const FMeshUVStream& UV : M.UVStreams)
		{
			Out << "\nUV " << UV.CoordinateIndex << ":";
			for (const FMeshUV& P : UV.Elements)
				Out << P.U << "," << P.V << " ";
		}
		Out << "\nI ";
		for (_WORD I : M.IndexBuffer.Indices)
			Out << I << " ";
		for (const FStaticMeshMaterial& Mat : M.Materials)
			Out << "\nM " << (const void*)Mat.Material << Mat.EnableCollision << Mat.DisableCastShadows << Mat.SoftClipper;
		for (const FMeshCollisionTriangle& T : M.CollisionTriangles)
		{
			Out << "\nT ";
			for (const FPlane& P : T.Planes)
				Out << P.X << "," << P.Y << "," << P.Z << "," << P.W << " ";
			Out << T.Vertices[0] << " " << T.Vertices[1] << " " << T.Vertices[2] << " " << T.MaterialIndex;
		}
		for (const FMeshCollisionNode& N : M.CollisionNodes)
		{
			Out << "\nD " << N.Triangle << " " << N.Coplanar << " " << N.Back << " " << N.Front << " ";
			Box(N.Box);
		}
		Out << "\nCP " << M.UseCollisionPositions << " " << M.CollisionFlagsChanged << " ";
		for (const FVector& P : M.CollisionPositionStream.Elements)
			V(P);
		Out << "\nCI " << M.CollisionIndexBuffer.Indices.Num << " B " << M.BoxTreeNodes.Num << " " << M.BoxTreeQuads.Num << " K " << M.KeepBoxTree;
		Out << "\nF " << M.OnlyForCollisionWord << M.UseSimpleLineCollisionWord << M.UseSimpleBoxCollisionWord << M.UseSimpleKarmaCollisionWord
			<< M.UseVertexColorWord << M.UseSoftClipperWord << M.HasSoftClipSections << " V " << M.InternalVersion << " R " << M.ReservedValue;
		Out << "\nST " << M.SourceTriangles.Num;
		for (const FMeshSourceTriangle& T : M.SourceTriangles)
			Out << " " << T.Corners[2].X << "/" << T.UVs[2][0].U << "/" << T.UVCount << "/" << T.MaterialIndex;
		for (const FStaticMeshLod& L : M.StaticMeshLods)
			Out << "\nL " << (const void*)L.StaticMesh << " " << L.DisplayDistance;
		return Out.str();
	}

	// Names and objects of the stored forms below, as a package's tables
	// would hold them.
	FIndexTables* Tables = nullptr;

	// The mesh's stored form at the given versions.
	TArray<BYTE> Stored(UStaticMesh* Mesh, INT Ver, INT LicVer)
	{
		TArray<BYTE> Bytes;
		FIndexedWriter Writer(Bytes, *Tables);
		Writer.Ver = Ver;
		Writer.LicenseeVer = LicVer;
		Mesh->Serialize(Writer);
		return Bytes;
	}

	// A new mesh read from Bytes at the given versions; Error tells whether
	// the read failed.
	UStaticMesh* Read(UObject* Outer, const TArray<BYTE>& Bytes, INT Ver, INT LicVer, bool* Error = nullptr)
	{
		auto* Mesh = (UStaticMesh*)UObject::ConstructObject(UStaticMesh::GetClassObject(), Outer, FName(), 0);
		FIndexedReader Reader(Bytes, *Tables);
		Reader.Ver = Ver;
		Reader.LicenseeVer = LicVer;
		Mesh->Serialize(Reader);
		if (Error)
			*Error = Reader.IsError != 0;
		return Mesh;
	}

	struct StaticMeshFormTest : public StaticMeshTest
	{
		FIndexTables OwnTables;
		void SetUp() override
		{
			StaticMeshTest::SetUp();
			Tables = &OwnTables;
		}
		void TearDown() override
		{
			OwnTables.Names.Empty();
			OwnTables.Objects.Empty();
			Tables = nullptr;
			StaticMeshTest::TearDown();
		}
	};

	// Sets LinearLoadReplay for a scope.
	struct FReplaying
	{
		UBOOL Was = LinearLoadReplay;
		FReplaying() { LinearLoadReplay = 1; }
		~FReplaying() { LinearLoadReplay = Was; }
	};

	// A new mesh read by the engine from the hand-written bytes of Form
	// (replaying when the form is a replayed stream's); Left is what the
	// read did not consume (negative: it read past the bytes).
	struct FHandRead
	{
		UStaticMesh* Mesh = nullptr;
		bool Error = true;
		INT Left = -1;
	};
	FHandRead ReadHandWritten(UObject* Outer, const TinyMesh::FForm& Form)
	{
		const TArray<BYTE> Bytes = TinyMesh::Bytes(*Tables, Form);
		FHandRead Result;
		Result.Mesh = (UStaticMesh*)UObject::ConstructObject(UStaticMesh::GetClassObject(), Outer, FName(), 0);
		FIndexedReader Reader(Bytes, *Tables);
		Reader.Ver = Form.Ver;
		Reader.LicenseeVer = Form.LicVer;
		const UBOOL Was = LinearLoadReplay;
		LinearLoadReplay = Form.Replayed;
		Result.Mesh->Serialize(Reader);
		LinearLoadReplay = Was;
		Result.Error = Reader.IsError != 0;
		Result.Left = Bytes.Num - Reader.Tell();
		return Result;
	}

	void ExpectVector(const FVector& Got, const TinyMesh::FXYZ& Want)
	{
		EXPECT_EQ(Got.X, Want.X);
		EXPECT_EQ(Got.Y, Want.Y);
		EXPECT_EQ(Got.Z, Want.Z);
	}
	void ExpectVectors(const TArray<FVector>& Got, const TinyMesh::FXYZ* Want, INT Count)
	{
		ASSERT_EQ(Got.Num, Count);
		for (INT i = 0; i < Count; i++)
			ExpectVector(Got[i], Want[i]);
	}
	template<INT N> void ExpectWords(const TArray<_WORD>& Got, const _WORD (&Want)[N])
	{
		ASSERT_EQ(Got.Num, N);
		for (INT i = 0; i < N; i++)
			EXPECT_EQ(Got[i], Want[i]) << "index " << i;
	}

	// Whether a vertical trace through the collision triangle hits the mesh.
	bool TraceHits(StaticMeshTest& Test, UStaticMesh* Mesh)
	{
		FCheckResult Hit;
		AActor* A = Test.Owner(Mesh, FVector(0.f, 0.f, 0.f));
		return Mesh->LineCheck(Hit, A, FVector(40.f, 10.f, -5.f), FVector(40.f, 10.f, 100.f), FVector(), 0, 0) == 0;
	}
}

// A builder mesh and an instance saved in a map package load back with
// every stored member equal; saving sets the version, drops the attached
// object, and loading gives the alpha colour.
TEST_F(StaticMeshTest, BuilderMeshRoundTripsThroughAPackage)
{
	UStaticMesh* Mesh = StairMesh();
	Mesh->ReservedValue = 77;
	Mesh->KeepBoxTree = 1;
	Mesh->UseSimpleBoxCollisionWord = 0;
	Mesh->BoxTreeNodes.AddItem(FMeshBoxNode());
	Mesh->BoxTreeQuads.AddItem(FMeshIndexQuad());
	Mesh->InternalVersion = 3;
	Mesh->AttachedObject = UObject::ConstructObject(UStaticMeshInstance::GetClassObject(), Map, FName("Attached"), 0);
	FStaticMeshLod Lod;
	Lod.StaticMesh = Mesh;
	Lod.DisplayDistance = 900.f;
	Mesh->StaticMeshLods.AddItem(Lod);
	auto* Instance = (UStaticMeshInstance*)UObject::ConstructObject(UStaticMeshInstance::GetClassObject(), Map, FName("Lit", FNAME_Add), OF_Importable);
	Instance->ColorStream.Elements.AddItem(FColor(1, 2, 3, 4));
	FMeshInstanceLight Light;
	Light.Light = Mesh;
	Light.Values.AddItem(9);
	Light.Value = 5;
	Instance->Lights.AddItem(Light);
	const std::string File = SavePackageToFile(Map, "MeshMap.jexmap");
	ASSERT_FALSE(File.empty());
	EXPECT_EQ(Mesh->InternalVersion, 10);
	EXPECT_EQ(Mesh->AttachedObject, nullptr);
	const std::string Before = PrintMesh(*Mesh);

	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	PackageFiles().SetFile("MeshMap.jexmap", File);
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "MeshMap.jexmap", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	UStaticMesh* Back = FindObject<UStaticMesh>(Loaded, "StairMesh");
	ASSERT_NE(Back, nullptr);
	std::string After = PrintMesh(*Back);
	// The level of detail points at the loaded mesh.
	EXPECT_EQ(Back->StaticMeshLods.Num, 1);
	if (Back->StaticMeshLods.Num)
	{
		EXPECT_EQ(Back->StaticMeshLods[0].StaticMesh, Back);
	}
	ASSERT_EQ(Back->SourceTriangles.Num, 0) << "the source triangles wait in the file";
	Back->SourceTriangles.Load();
	After = PrintMesh(*Back);
	EXPECT_EQ(After.substr(0, After.find("\nL ")), Before.substr(0, Before.find("\nL ")));
	ASSERT_EQ(Back->AlphaStream.Elements.Num, 1);
	EXPECT_EQ(Back->AlphaStream.Elements[0], FColor(0, 0, 0, 255));
	EXPECT_EQ(Back->AlphaStream.GetStride(), 0);

	auto* LitBack = FindObject<UStaticMeshInstance>(Loaded, "Lit");
	ASSERT_NE(LitBack, nullptr);
	ASSERT_EQ(LitBack->ColorStream.Elements.Num, 1);
	EXPECT_EQ(LitBack->ColorStream.Elements[0], FColor(1, 2, 3, 4));
	ASSERT_EQ(LitBack->Lights.Num, 1);
	EXPECT_EQ(LitBack->Lights[0].Light, Back);
	EXPECT_EQ(LitBack->Lights[0].Values.Num, 1);
	EXPECT_EQ(LitBack->Lights[0].Value, 5);
	// It collides as the built mesh did.
	AActor* A = Owner(Back, FVector(0.f, 0.f, 0.f));
	FCheckResult Hit;
	EXPECT_EQ(Back->LineCheck(Hit, A, FVector(70.f, 20.f, -5.f), FVector(70.f, 20.f, 100.f), FVector(), 0, 0), 0);
	EXPECT_NEAR(Hit.Location.Z, 48.f, 1.1f);
}

// The older forms: package 134 has no collision tree, 136 stores its words
// as compact indices, 137 as 16-bit words with the collision positions;
// licensee 8 reads legacy vertices and pad words, 9 none; 17 keeps any box
// tree; 37 reads a second box tree and drops it.
TEST_F(StaticMeshFormTest, OlderFormsReadAsTheirVersionsSay)
{
	UStaticMesh* Mesh = WedgeMesh();
	Mesh->KeepBoxTree = 1;
	Mesh->BoxTreeNodes.AddItem(FMeshBoxNode());
	const struct
	{
		INT Ver, LicVer;
		bool Tree, CollisionPositions, BoxTreeKept;
	} Cases[] = {
		{134, 24, false, false, false},
		{136, 9, true, false, true},
		{137, 8, true, true, true},
		{137, 17, true, true, true},
		{138, 37, true, true, false},
		{138, 24, true, true, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Ver << "/" << C.LicVer);
		bool Error = true;
		UStaticMesh* Back = Read(Map, Stored(Mesh, C.Ver, C.LicVer), C.Ver, C.LicVer, &Error);
		ASSERT_FALSE(Error);
		EXPECT_EQ(Back->CollisionNodes.Num > 0, C.Tree);
		EXPECT_EQ(Back->CollisionPositionStream.Elements.Num > 0, C.CollisionPositions);
		EXPECT_EQ(Back->BoxTreeNodes.Num > 0, C.BoxTreeKept) << "all three simple switches are set";
		EXPECT_EQ(Back->PositionStream.Elements.Num, Mesh->PositionStream.Elements.Num);
		EXPECT_EQ(Back->NormalStream.Elements.Num, Mesh->NormalStream.Elements.Num);
		ASSERT_EQ(Back->UVStreams.Num, 1);
		EXPECT_EQ(Back->UVStreams[0].Elements.Num, Mesh->UVStreams[0].Elements.Num);
		EXPECT_EQ(Back->IndexBuffer.Indices.Num, Mesh->IndexBuffer.Indices.Num);
		if (C.Tree && C.CollisionPositions)
		{
			AActor* A = Owner(Back, FVector(0.f, 0.f, 0.f));
			FCheckResult Hit;
			EXPECT_EQ(Back->LineCheck(Hit, A, FVector(90.f, 30.f, -5.f), FVector(90.f, 30.f, 100.f), FVector(), 0, 0), 0);
		}
	}
	// Licensee 8 against 9: 24-byte legacy vertices and pad words.
	EXPECT_GT(Stored(Mesh, 138, 8).Num, Stored(Mesh, 138, 9).Num);
	// Compact indices take less room than 16-bit words for small values.
	EXPECT_LT(Stored(Mesh, 136, 24).Num + 0, Stored(Mesh, 137, 24).Num);
}

// Hand-written older forms, read by the engine: which trees and streams
// exist, the legacy vertices and pad words of licensee 8, compact or
// 16-bit collision words, the box tree kept or freed (and the first of two
// kept), the second box kept, the soft-clip flags.
TEST_F(StaticMeshFormTest, HandWrittenOlderFormsReadAsTheirVersionsSay)
{
	namespace T = TinyMesh;
	auto* Far = (UStaticMesh*)UObject::ConstructObject(UStaticMesh::GetClassObject(), Map, FName("Far", FNAME_Add), 0);
	const struct
	{
		INT Ver, LicVer;
		INT Simple; // the simple switches set: 1 line, 2 box, 4 karma
		INT KeepBoxTree;
		bool UseSoftClipper, MaterialSoftClipper;
		// What the read gives.
		bool Tree, CollisionPositions, BoxTreeKept;
		INT KeepBoxTreeRead, SectionSoftClip, HasSoftClipSections;
	} Cases[] = {
		// No collision tree; the box tree goes (kept, but all switches set).
		{134, 24, 7, 1, false, true, false, false, false, 1, 1, 1},
		// The first version with the collision tree.
		{135, 24, 7, 1, false, false, true, false, false, 1, 0, 0},
		// Compact collision words, no collision positions; below licensee
		// 18 the box tree stays; the whole mesh clips, no section flag.
		{136, 9, 7, 0, true, true, true, false, true, 0, 0, 1},
		// Legacy vertices and pad words; 16-bit words and the collision
		// positions; no soft clipping at all.
		{137, 8, 7, 0, false, false, true, true, true, 0, 0, 0},
		{137, 17, 0, 0, false, true, true, true, true, 0, 1, 1},
		// Compact indices of 4 bytes, a second box tree read and dropped:
		// the first stays, as not all switches are set.
		{138, 37, 3, 1, false, false, true, true, true, 1, 0, 0},
		{138, 37, 4, 1, false, false, true, true, true, 1, 0, 0},
		// Not kept: the tree goes although no switch is set.
		{138, 24, 0, 0, false, false, true, true, false, 0, 0, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Ver << "/" << C.LicVer << " switches " << C.Simple);
		T::FForm Form;
		Form.Ver = C.Ver;
		Form.LicVer = C.LicVer;
		Form.SimpleLine = (C.Simple & 1) != 0;
		Form.SimpleBox = (C.Simple & 2) != 0;
		Form.SimpleKarma = (C.Simple & 4) != 0;
		Form.KeepBoxTree = C.KeepBoxTree;
		Form.UseSoftClipper = C.UseSoftClipper;
		Form.MaterialSoftClipper = C.MaterialSoftClipper;
		Form.LodMesh = Far;
		const FHandRead R = ReadHandWritten(Map, Form);
		ASSERT_FALSE(R.Error);
		EXPECT_EQ(R.Left, 0) << "the read ends where the stored mesh ends";
		UStaticMesh& M = *R.Mesh;

		// The switches and the material entry.
		EXPECT_EQ(M.UseSimpleLineCollisionWord, Form.SimpleLine ? 1u : 0u);
		EXPECT_EQ(M.UseSimpleBoxCollisionWord, Form.SimpleBox ? 1u : 0u);
		EXPECT_EQ(M.UseSimpleKarmaCollisionWord, Form.SimpleKarma ? 1u : 0u);
		EXPECT_FALSE(M.IsOnlyForCollision());
		ASSERT_EQ(M.Materials.Num, 1);
		EXPECT_EQ(M.Materials[0].EnableCollision, 1);
		EXPECT_EQ(M.Materials[0].SoftClipper != 0, C.MaterialSoftClipper);
		// The second box is the one kept.
		ExpectVector(M.BoundingBox.Min, T::BoxMin);
		ExpectVector(M.BoundingBox.Max, T::BoxMax);
		EXPECT_EQ(M.BoundingBox.IsValid, 1);
		EXPECT_EQ(M.BoundingSphere.W, T::Sphere[3]);
		ASSERT_EQ(M.Sections.Num, 1);
		const FMeshSection& S = M.Sections[0];
		EXPECT_EQ(S.IsStrip, 0);
		EXPECT_EQ(S.MinVertexIndex, 0);
		EXPECT_EQ(S.MaxVertexIndex, 3);
		EXPECT_EQ(S.PrimitiveCount, 2);
		EXPECT_EQ(S.SoftClip, C.SectionSoftClip);
		EXPECT_EQ(M.HasSoftClipSections, C.HasSoftClipSections);

		// The vertex data, from legacy records or separate arrays.
		ExpectVectors(M.PositionStream.Elements, T::Positions, 4);
		ExpectVectors(M.NormalStream.Elements, T::Normals, 4);
		ASSERT_EQ(M.ColorStream.Elements.Num, 4);
		EXPECT_EQ(M.ColorStream.Elements[3], FColor(13, 14, 15, 16));
		ASSERT_EQ(M.UVStreams.Num, 1);
		ASSERT_EQ(M.UVStreams[0].Elements.Num, 4);
		EXPECT_EQ(M.UVStreams[0].Elements[2], (FMeshUV{1.f, 1.f}));
		EXPECT_EQ(M.UVStreams[0].CoordinateIndex, 0);
		ExpectWords(M.IndexBuffer.Indices, T::Indices);
		ExpectWords(GetMeshScratch().Indices.Indices, T::ScratchIndices);
		ASSERT_EQ(M.AlphaStream.Elements.Num, 1);
		EXPECT_EQ(M.AlphaStream.Elements[0], FColor(0, 0, 0, 255));

		// The collision tree.
		ASSERT_EQ(M.CollisionTriangles.Num, C.Tree ? 1 : 0);
		ASSERT_EQ(M.CollisionNodes.Num, C.Tree ? 1 : 0);
		if (C.Tree)
		{
			const FMeshCollisionTriangle& Tri = M.CollisionTriangles[0];
			EXPECT_EQ(Tri.Planes[2].W, 64.f);
			EXPECT_EQ(Tri.Planes[3].X, -T::Root2);
			EXPECT_EQ(Tri.Vertices[0], 0);
			EXPECT_EQ(Tri.Vertices[1], 1);
			EXPECT_EQ(Tri.Vertices[2], 2);
			EXPECT_EQ(Tri.MaterialIndex, 0);
			const FMeshCollisionNode& N = M.CollisionNodes[0];
			EXPECT_EQ(N.Triangle, 0);
			EXPECT_EQ(N.Coplanar, MESH_INDEX_NONE);
			EXPECT_EQ(N.Back, MESH_INDEX_NONE);
			EXPECT_EQ(N.Front, MESH_INDEX_NONE);
			ExpectVector(N.Box.Max, T::BoxMax);
			EXPECT_EQ(N.Box.IsValid, 1);
		}
		EXPECT_EQ(TraceHits(*this, R.Mesh), C.Tree);
		// The collision positions block.
		EXPECT_EQ(M.UseCollisionPositions, C.CollisionPositions ? 1 : 0);
		EXPECT_EQ(M.CollisionFlagsChanged, C.CollisionPositions ? T::CollisionFlagsChanged : 0);
		ExpectVectors(M.CollisionPositionStream.Elements, T::CollisionPositions, C.CollisionPositions ? 3 : 0);
		EXPECT_EQ(M.CollisionIndexBuffer.Indices.Num, C.CollisionPositions ? 3 : 0);
		ASSERT_EQ(M.CollisionSourceTriangles.Num, C.CollisionPositions ? 2 : 0);
		if (C.CollisionPositions)
		{
			EXPECT_EQ(M.CollisionSourceTriangles[1].SmoothingMask, T::SourceSmoothing[1]);
		}

		// The box tree: the first one stored, or none.
		EXPECT_EQ(M.KeepBoxTree, C.KeepBoxTreeRead);
		ASSERT_EQ(M.BoxTreeNodes.Num, C.BoxTreeKept ? 1 : 0);
		ASSERT_EQ(M.BoxTreeQuads.Num, C.BoxTreeKept ? 1 : 0);
		if (C.BoxTreeKept)
		{
			ExpectVector(M.BoxTreeNodes[0].Min, T::BoxNodeMin);
			ExpectVector(M.BoxTreeNodes[0].Max, T::BoxNodeMax);
			EXPECT_EQ(M.BoxTreeNodes[0].Word, T::BoxNodeWord);
			EXPECT_EQ(M.BoxTreeNodes[0].Children[1], T::BoxNodeChildren[1]);
			EXPECT_EQ(M.BoxTreeQuads[0].Values[3], T::BoxQuad[3]);
		}

		// What follows the older vectors.
		// The second source triangle lies where the first one's size puts it.
		ASSERT_EQ(M.SourceTriangles.Num, 2);
		const FMeshSourceTriangle& Src = M.SourceTriangles[1];
		ExpectVector(Src.Corners[2], T::Positions[3]);
		EXPECT_EQ(Src.UVCount, 1);
		EXPECT_EQ(Src.UVs[1][0], (FMeshUV{1.f, 1.f}));
		EXPECT_EQ(Src.Colors[2], FColor(13, 14, 15, 16));
		EXPECT_EQ(Src.MaterialIndex, T::SourceMaterial);
		EXPECT_EQ(Src.SmoothingMask, T::SourceSmoothing[1]);
		EXPECT_EQ(M.InternalVersion, T::InternalVersion);
		EXPECT_EQ(M.ReservedValue, T::ReservedValue);
		ASSERT_EQ(M.StaticMeshLods.Num, 1);
		EXPECT_EQ(M.StaticMeshLods[0].StaticMesh, Far);
		EXPECT_EQ(M.StaticMeshLods[0].DisplayDistance, T::LodDistance);
	}
}

// A replayed load stream holds positions and normals only when a simple
// switch is set or the mesh is only for collision (below licensee 9 the
// legacy vertices always); colours, source triangles and levels of detail
// never.
TEST_F(StaticMeshFormTest, HandWrittenReplaysHoldPositionsBySwitches)
{
	const struct
	{
		INT Ver, LicVer;
		bool OnlyForCollision, Line, Box, Karma;
		bool Positions, Normals;
	} Cases[] = {
		{138, 37, false, false, false, false, false, false},
		{138, 37, false, true, false, false, true, true},
		{138, 37, false, false, true, false, true, true},
		{138, 24, false, false, false, true, true, true},
		// Its normals go after loading, the positions stay.
		{138, 24, true, false, false, false, true, false},
		{137, 17, false, false, false, false, false, false},
		{137, 8, false, false, false, false, true, true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Ver << "/" << C.LicVer << " " << C.OnlyForCollision << C.Line << C.Box << C.Karma);
		TinyMesh::FForm Form;
		Form.Ver = C.Ver;
		Form.LicVer = C.LicVer;
		Form.Replayed = true;
		Form.OnlyForCollision = C.OnlyForCollision;
		Form.SimpleLine = C.Line;
		Form.SimpleBox = C.Box;
		Form.SimpleKarma = C.Karma;
		const FHandRead R = ReadHandWritten(Map, Form);
		ASSERT_FALSE(R.Error);
		EXPECT_EQ(R.Left, 0);
		UStaticMesh& M = *R.Mesh;
		ExpectVectors(M.PositionStream.Elements, TinyMesh::Positions, C.Positions ? 4 : 0);
		EXPECT_EQ(M.NormalStream.Elements.Num, C.Normals ? 4 : 0);
		EXPECT_EQ(M.ColorStream.Elements.Num, 0);
		EXPECT_EQ(M.SourceTriangles.Num, 0);
		EXPECT_EQ(M.StaticMeshLods.Num, 0);
		// What follows the left-out items is read in its place.
		EXPECT_EQ(M.ReservedValue, TinyMesh::ReservedValue);
		ExpectVectors(M.CollisionPositionStream.Elements, TinyMesh::CollisionPositions, 3);
		EXPECT_TRUE(TraceHits(*this, R.Mesh)) << "the triangle uses the collision positions";
	}
}

// A hand-written mesh only for collision keeps its sections, positions,
// collision data and materials, and nothing else. Its sections take the
// material entries' soft-clip flags, while the mesh's own switch does not
// become HasSoftClipSections.
TEST_F(StaticMeshFormTest, HandWrittenCollisionOnlyMeshKeepsCollisionDataOnly)
{
	const struct
	{
		bool UseSoftClipper, MaterialSoftClipper;
		INT SectionSoftClip, HasSoftClipSections;
	} Cases[] = {
		{false, true, 1, 1},
		{true, true, 0, 0},
		{false, false, 0, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.UseSoftClipper << C.MaterialSoftClipper);
		TinyMesh::FForm Form;
		Form.Ver = 138;
		Form.LicVer = 37;
		Form.OnlyForCollision = true;
		Form.SimpleLine = Form.SimpleBox = Form.SimpleKarma = false;
		Form.UseSoftClipper = C.UseSoftClipper;
		Form.MaterialSoftClipper = C.MaterialSoftClipper;
		const FHandRead R = ReadHandWritten(Map, Form);
		ASSERT_FALSE(R.Error);
		EXPECT_EQ(R.Left, 0);
		UStaticMesh& M = *R.Mesh;
		ASSERT_EQ(M.Sections.Num, 1);
		EXPECT_EQ(M.Sections[0].SoftClip, C.SectionSoftClip);
		EXPECT_EQ(M.HasSoftClipSections, C.HasSoftClipSections);
		EXPECT_EQ(M.Materials.Num, 1);
		ExpectVectors(M.PositionStream.Elements, TinyMesh::Positions, 4);
		ExpectVectors(M.CollisionPositionStream.Elements, TinyMesh::CollisionPositions, 3);
		EXPECT_EQ(M.CollisionTriangles.Num, 1);
		EXPECT_EQ(M.CollisionNodes.Num, 1);
		EXPECT_EQ(M.NormalStream.Elements.Num, 0);
		EXPECT_EQ(M.ColorStream.Elements.Num, 0);
		EXPECT_EQ(M.AlphaStream.Elements.Num, 0);
		EXPECT_EQ(M.UVStreams.Num, 0);
		EXPECT_EQ(M.IndexBuffer.Indices.Num, 0);
		EXPECT_EQ(GetMeshScratch().Indices.Indices.Num, 0);
		EXPECT_EQ(M.CollisionIndexBuffer.Indices.Num, 0);
		EXPECT_EQ(M.CollisionSourceTriangles.Num, 0);
		EXPECT_EQ(M.SourceTriangles.Num, 0);
		EXPECT_EQ(M.StaticMeshLods.Num, 0);
		EXPECT_TRUE(TraceHits(*this, R.Mesh));
	}
}

// The box is stored twice; the copy after the sections is kept.
TEST_F(StaticMeshFormTest, TheSecondBoxIsKept)
{
	UStaticMesh* Mesh = BoxMesh();
	TArray<BYTE> Bytes = Stored(Mesh, 138, 24);
	// The first copy sits before the sections; spoil its max X (64).
	const FLOAT Max = 64.f, Spoilt = 999.f;
	BYTE* Found = (BYTE*)memmem(Bytes.GetData(), (size_t)Bytes.Num, &Max, 4);
	ASSERT_NE(Found, nullptr);
	memcpy(Found, &Spoilt, 4);
	UStaticMesh* Back = Read(Map, Bytes, 138, 24);
	EXPECT_EQ(Back->BoundingBox.Max.X, 64.f);
}

// A section's soft-clip flag comes from its material entry when the mesh
// does not soft-clip as a whole, and is only ever set.
TEST_F(StaticMeshFormTest, SoftClipFlagsComeFromTheMaterialEntries)
{
	FStaticMeshBuilder B;
	for (INT m = 0; m < 3; m++)
		B.AddBox(FVector(m * 40.f, 0.f, 0.f), FVector(m * 40.f + 32.f, 32.f, 32.f), m);
	UStaticMesh* Mesh = B.Build(Map, "Clipped", {nullptr, nullptr});
	Mesh->Materials[1].SoftClipper = 1;
	UStaticMesh* Back = Read(Map, Stored(Mesh, 138, 24), 138, 24);
	EXPECT_EQ(Back->HasSoftClipSections, 1);
	EXPECT_EQ(Back->Sections[0].SoftClip, 0);
	EXPECT_EQ(Back->Sections[1].SoftClip, 1);
	EXPECT_EQ(Back->Sections[2].SoftClip, 0) << "section 2 has no material entry";
	Mesh->UseSoftClipperWord = 1;
	Back = Read(Map, Stored(Mesh, 138, 24), 138, 24);
	EXPECT_EQ(Back->HasSoftClipSections, 1);
	EXPECT_EQ(Back->Sections[1].SoftClip, 0) << "the whole mesh clips: no section flag";
	Mesh->UseSoftClipperWord = 0;
	Mesh->Materials[1].SoftClipper = 0;
	Back = Read(Map, Stored(Mesh, 138, 24), 138, 24);
	EXPECT_EQ(Back->HasSoftClipSections, 0);
}

// In a replayed load stream positions and normals are present only when a
// simple-collision switch is set (or the mesh is only for collision);
// colours, source triangles and levels of detail never are. A mesh whose
// collision positions were left out collides with nothing.
TEST_F(StaticMeshFormTest, ReplayedLoadsLeaveOutWhatOnlyRecordingNeeds)
{
	for (bool Simple : {true, false})
	{
		UStaticMesh* Mesh = BoxMesh(Simple ? "Simple" : "Plain");
		if (!Simple)
			Mesh->UseSimpleLineCollisionWord = Mesh->UseSimpleBoxCollisionWord = Mesh->UseSimpleKarmaCollisionWord = 0;
		FReplaying Replay;
		UStaticMesh* Back = Read(Map, Stored(Mesh, 138, 24), 138, 24);
		EXPECT_EQ(Back->PositionStream.Elements.Num > 0, Simple);
		EXPECT_EQ(Back->NormalStream.Elements.Num > 0, Simple);
		EXPECT_EQ(Back->ColorStream.Elements.Num, 0);
		EXPECT_EQ(Back->SourceTriangles.Num, 0);
		EXPECT_EQ(Back->CollisionNodes.Num, Mesh->CollisionNodes.Num) << "the builder's collision positions are always stored";
	}
	FStaticMeshBuilder B;
	B.AddBox(FVector(0.f, 0.f, 0.f), FVector(64.f, 32.f, 16.f));
	UStaticMesh* Shared = B.Build(Map, "Shared", {}, false);
	Shared->UseSimpleLineCollisionWord = Shared->UseSimpleBoxCollisionWord = Shared->UseSimpleKarmaCollisionWord = 0;
	FReplaying Replay;
	bool Error = true;
	UStaticMesh* Back = Read(Map, Stored(Shared, 138, 24), 138, 24, &Error);
	EXPECT_FALSE(Error);
	EXPECT_EQ(Back->CollisionUnusable, 1);
	FCheckResult Hit;
	AActor* A = Owner(Back, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Back->LineCheck(Hit, A, FVector(80.f, 10.f, 12.f), FVector(-20.f, 10.f, 12.f), FVector(), 0, 0), 1);
	EXPECT_EQ(Back->PointCheck(Hit, A, FVector(10.f, 10.f, 10.f), FVector(1.f, 1.f, 1.f), 0), 1);
}

// A mesh only for collision keeps its sections, positions, collision data
// and materials; the rest goes.
TEST_F(StaticMeshFormTest, CollisionOnlyMeshesKeepCollisionDataOnly)
{
	UStaticMesh* Mesh = BoxMesh();
	Mesh->OnlyForCollisionWord = 1;
	UStaticMesh* Back = Read(Map, Stored(Mesh, 138, 24), 138, 24);
	EXPECT_GT(Back->Sections.Num, 0);
	EXPECT_GT(Back->PositionStream.Elements.Num, 0);
	EXPECT_GT(Back->CollisionPositionStream.Elements.Num, 0);
	EXPECT_GT(Back->CollisionNodes.Num, 0);
	EXPECT_EQ(Back->NormalStream.Elements.Num, 0);
	EXPECT_EQ(Back->ColorStream.Elements.Num, 0);
	EXPECT_EQ(Back->AlphaStream.Elements.Num, 0);
	EXPECT_EQ(Back->UVStreams.Num, 0);
	EXPECT_EQ(Back->IndexBuffer.Indices.Num, 0);
	EXPECT_EQ(GetMeshScratch().Indices.Indices.Num, 0);
	// The release of a drawn mesh keeps only the positions collision uses.
	UStaticMesh* Drawn = Read(Map, Stored(BoxMesh("Drawn"), 138, 24), 138, 24);
	Drawn->ReleaseSourceArrays();
	EXPECT_EQ(Drawn->PositionStream.Elements.Num, 0) << "its triangles use the collision positions";
	EXPECT_GT(Drawn->CollisionPositionStream.Elements.Num, 0);
	EXPECT_EQ(Drawn->NormalStream.Elements.Num + Drawn->UVStreams.Num + Drawn->IndexBuffer.Indices.Num, 0);
}

// Damage of every kind the checks rely on is refused, leaving the mesh
// empty and the archive failed.
TEST_F(StaticMeshFormTest, DamagedMeshesAreRefusedAndEmpty)
{
	const struct
	{
		const char* Name;
		void (*Spoil)(UStaticMesh&);
	} Cases[] = {
		{"vertex index", [](UStaticMesh& M) { M.CollisionTriangles[0].Vertices[1] = 5000; }},
		{"node triangle", [](UStaticMesh& M) { M.CollisionNodes[1].Triangle = 900; }},
		{"child link", [](UStaticMesh& M) { M.CollisionNodes[0].Back = 900; }},
		{"cycle", [](UStaticMesh& M) { M.CollisionNodes.Last().Front = 0; }},
		{"shared child", [](UStaticMesh& M) {
			 for (FMeshCollisionNode& N : M.CollisionNodes)
				 if (N.Back != MESH_INDEX_NONE)
				 {
					 (N.Front == MESH_INDEX_NONE ? N.Front : N.Coplanar) = N.Back;
					 return;
				 }
		 }},
		{"section", [](UStaticMesh& M) { M.Sections[0].PrimitiveCount = 400; }},
		{"coordinate sets", [](UStaticMesh& M) { M.SourceTriangles[0].UVCount = 9; }},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		UStaticMesh* Mesh = StairMesh();
		C.Spoil(*Mesh);
		bool Error = false;
		UStaticMesh* Back = Read(Map, Stored(Mesh, 138, 24), 138, 24, &Error);
		EXPECT_TRUE(Error);
		EXPECT_EQ(Back->CollisionNodes.Num + Back->CollisionTriangles.Num + Back->Sections.Num + Back->PositionStream.Elements.Num, 0);
		FCheckResult Hit;
		EXPECT_EQ(Back->LineCheck(Hit, Owner(Back, FVector()), FVector(70.f, 20.f, -5.f), FVector(70.f, 20.f, 100.f), FVector(), 0, 0), 1);
	}
	// A cut mesh too.
	TArray<BYTE> Cut = Stored(StairMesh(), 138, 24);
	Cut.Remove(Cut.Num / 2, Cut.Num - Cut.Num / 2);
	bool Error = false;
	UStaticMesh* Back = Read(Map, Cut, 138, 24, &Error);
	EXPECT_TRUE(Error);
	EXPECT_EQ(Back->Sections.Num, 0);
}

// Editing a material entry's switches marks the collision flags changed.
TEST_F(StaticMeshTest, EditsOfCollisionSwitchesAreNoted)
{
	UStaticMesh* Mesh = BoxMesh();
	Mesh->Materials.AddItem(FStaticMeshMaterial());
	Mesh->PostEditChange();
	EXPECT_EQ(Mesh->CollisionFlagsChanged, 0);
	Mesh->Materials[0].DisableCastShadows = 1;
	Mesh->PostEditChange();
	EXPECT_EQ(Mesh->CollisionFlagsChanged, 1);
	EXPECT_EQ(Mesh->Materials[0].DisableCastShadowsAtEdit, 1);
	Mesh->UpgradeWord = 4;
	Mesh->PostLoad();
	EXPECT_EQ(Mesh->UpgradeWord, 0);
}

// The vertex streams: a constant colour has stride 0 and size 4; the
// aligned copy is made once until released; a UV stream reports its set;
// packed vectors use 11, 11 and 10 bits.
TEST(MeshStreams, LayoutsCopiesAndPacking)
{
	FMeshConstantColorStream Alpha(MCT_Color, MCU_Diffuse);
	Alpha.Elements.AddItem(FColor(1, 2, 3, 4));
	Alpha.Elements.AddItem(FColor(5, 6, 7, 8));
	EXPECT_EQ(Alpha.GetStride(), 0);
	EXPECT_EQ(Alpha.GetSize(), 4);
	void* First = nullptr;
	Alpha.GetRawStreamData(&First, 0);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ((uintptr_t)First % 16, 0u);
	EXPECT_EQ(*(FColor*)First, FColor(1, 2, 3, 4));
	Alpha.Elements[0] = FColor(9, 9, 9, 9);
	void* Again = nullptr;
	Alpha.GetRawStreamData(&Again, 0);
	EXPECT_EQ(Again, First);
	EXPECT_EQ(*(FColor*)Again, FColor(1, 2, 3, 4)) << "the copy stays until released";
	Alpha.ReleaseRawStreamData();
	EXPECT_EQ(Alpha.RawData, nullptr);

	FMeshUVStream UV;
	UV.CoordinateIndex = 2;
	FVertexComponent Parts[8];
	ASSERT_EQ(UV.GetComponents(Parts), 1);
	EXPECT_EQ(Parts[0].Kind, 3);
	EXPECT_EQ(Parts[0].Use, 7);
	EXPECT_NE(UV.GetCacheId() & 0xFF, 0u);
	EXPECT_EQ(UV.GetCacheId() & 0xFF, 0xE1u);
	EXPECT_EQ(UV.GetRevision(), 1);

	EXPECT_EQ(MeshPackNormal(FVector(0.f, 0.f, 0.f)), 0u);
	EXPECT_EQ(MeshPackNormal(FVector(1.f, 0.f, 0.f)) & 0x7FF, 1023u);
	EXPECT_EQ(MeshPackNormal(FVector(-1.f, 0.f, 0.f)) & 0x7FF, 1025u);
	EXPECT_EQ(MeshPackNormal(FVector(0.f, 0.f, -3.f)) >> 22, 0x201u) << "z: -511 in 10 bits";
}
