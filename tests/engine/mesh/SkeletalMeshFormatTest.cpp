// The skeletal mesh's stored form: a builder mesh comes back with every
// stored member, through package files and in-memory archives and under
// each version the format tests; older LOD layouts build their vertices;
// a replay reads only what a replay keeps; damaged files are refused and
// leave the mesh empty; LODs are thinned after loading.
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "core/object/ObjectLoading.h"
#include "core/package/LinkerLoad.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/mesh/StaticMeshBytes.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
	using TinyMesh::FBytes;

	std::string SkelBytesText(const TArray<BYTE>& B) { return std::string((const char*)B.GetData(), B.Num); }

	struct SkeletalMeshFormTest : public testing::Test
	{
		UPackage* Map = nullptr;
		FIndexTables Tables;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "SkelMap");
		}
		void TearDown() override
		{
			LinearLoadReplay = 0;
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}

		// Saves Mesh as an archive of the given kind and versions would.
		TArray<BYTE> Save(UObject* Object, bool Persistent = true, INT Licensee = 24, INT File = 138)
		{
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.IsPersistent = Persistent;
			Writer.LicenseeVer = Licensee;
			Writer.Ver = File;
			Object->Serialize(Writer);
			return Bytes;
		}
		struct FRead
		{
			USkeletalMesh* Mesh;
			bool Error;
			INT Left;
		};
		FRead Read(const TArray<BYTE>& Bytes, bool Persistent = true, INT Licensee = 24, INT File = 138)
		{
			auto* Mesh = (USkeletalMesh*)UObject::ConstructObject(USkeletalMesh::GetClassObject(), Map, FName(), 0);
			Mesh->VertexScale = 7.f;
			FIndexedReader Reader(Bytes, Tables);
			Reader.IsPersistent = Persistent;
			Reader.LicenseeVer = Licensee;
			Reader.Ver = File;
			Mesh->Serialize(Reader);
			return {Mesh, Reader.IsError != 0, Bytes.Num - Reader.Tell()};
		}
	};
}

// Through a package file and an in-memory archive the builder's mesh comes
// back whole: saving the loaded mesh again gives the same bytes, the values
// that differ per element are where they were, VertexScale is 1.0, and
// only the in-memory form carries the transient lists.
TEST_F(SkeletalMeshFormTest, ABuilderMeshComesBackWithEveryStoredMember)
{
	USkeletalMesh* Built = BuildSkeletalMesh(Map, "Body", 4, 2, 24);
	ASSERT_NE(Built, nullptr);
	Built->WordRecords.AddNew()->Words[3] = 0x33;
	Built->RefBasesInverse.AddItem(FCoords(FVector(4.f, 5.f, 6.f)));
	Built->LodLevels[0].Chunks[0].TransientBlock.AddItem(9);
	Built->ExtraObject = Built->DefaultAnim = BuildMeshAnimation(Map, "Moves");
	for (bool Persistent : {true, false})
	{
		SCOPED_TRACE(Persistent ? "package" : "in memory");
		const TArray<BYTE> Bytes = Save(Built, Persistent);
		const FRead R = Read(Bytes, Persistent);
		ASSERT_FALSE(R.Error);
		EXPECT_EQ(R.Left, 0);
		EXPECT_EQ(SkelBytesText(Save(R.Mesh, Persistent)), SkelBytesText(Bytes));
		const USkeletalMesh* M = R.Mesh;
		EXPECT_EQ(M->VertexScale, 1.f);
		EXPECT_EQ(M->MeshFlags & 3u, UMesh::MESH_Lod | UMesh::MESH_Skeletal);
		ASSERT_EQ(M->SkeletonBones.Num, 4);
		const FSkeletonBone& B = M->SkeletonBones[2];
		EXPECT_EQ(B.Name, FName("Bone2"));
		EXPECT_EQ(B.ParentIndex, 1);
		EXPECT_EQ(B.BoneInfo, 102);
		EXPECT_EQ(B.Joint.Length, 14.f);
		EXPECT_EQ(B.Joint.SizeX, 3.f);
		EXPECT_EQ(B.Joint.SizeY, 4.f);
		EXPECT_EQ(B.Joint.SizeZ, 5.f);
		EXPECT_EQ(M->DefaultAnim, Built->DefaultAnim);
		EXPECT_EQ(M->ExtraObject, Built->ExtraObject);
		EXPECT_EQ(M->BoneSpheres[1].GroupName, FName("Limb"));
		EXPECT_EQ(M->BonePointPairs[3].PointB.Z, 9.f);
		EXPECT_EQ(M->AttachBoneNames[0], FName("Bone3"));
		ASSERT_EQ(M->LodLevels.Num, 2);
		const FSkeletalMeshLOD& L = M->LodLevels[0];
		ASSERT_EQ(L.Vertices.Num, 24);
		EXPECT_EQ(L.Vertices[5].Color[0], 35);
		EXPECT_EQ(L.Vertices[5].UV[3][0], Built->LodLevels[0].Vertices[5].UV[3][0]);
		EXPECT_EQ(L.Faces.Num, 30);
		EXPECT_EQ(L.Chunks[1].FirstIndex, 45);
		EXPECT_EQ(L.Streams[2].Data.ColorOffset, 44);
		EXPECT_EQ(L.ExtraStream.ScaleWords[3], 0x3F800003u);
		EXPECT_EQ(L.IndexBuffers[3].Indices.Num, 6);
		EXPECT_EQ(M->WordRecords.Num, Persistent ? 0 : 1);
		EXPECT_EQ(M->RefBasesInverse.Num, Persistent ? 0 : 1);
		EXPECT_EQ(L.Chunks[0].TransientBlock.Num, Persistent ? 0 : 1);
	}
	// The package file form without the transient lists is exactly shorter
	// by them: the mesh part's default instance, the word records, the
	// frames, eight empty byte arrays and the four chunks' blocks.
	EXPECT_EQ(Save(Built, false).Num - Save(Built, true).Num, 1 + (1 + 16) + (1 + 48) + 8 + 2 + 3);
}

// The versions the mesh records test: group names from licensee 20, the
// scratch word from 26, the colour from 22, ExtraObject above file 130.
TEST_F(SkeletalMeshFormTest, EachVersionReadsItsOwnItems)
{
	USkeletalMesh* Built = BuildSkeletalMesh(Map, "Body", 3, 1, 8);
	Built->ExtraObject = Built;
	const struct
	{
		INT Licensee, File;
		bool Groups, Color, Extra;
	} Cases[] = {
		{19, 138, false, false, true},
		{20, 138, true, false, true},
		{21, 131, true, false, true},
		{22, 130, true, true, false},
		{26, 129, true, true, false},
		{24, 128, true, true, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "licensee " << C.Licensee << " file " << C.File);
		const TArray<BYTE> Bytes = Save(Built, true, C.Licensee, C.File);
		const FRead R = Read(Bytes, true, C.Licensee, C.File);
		ASSERT_FALSE(R.Error);
		EXPECT_EQ(R.Left, 0);
		EXPECT_EQ(R.Mesh->BoneSpheres[0].GroupName, C.Groups ? FName("Core") : FName());
		EXPECT_EQ(R.Mesh->BonePointPairs[2].GroupName, C.Groups ? FName("Hit") : FName());
		EXPECT_EQ(R.Mesh->ExtraObject, C.Extra ? Built : nullptr);
		const FSkeletalMeshLOD& L = R.Mesh->LodLevels[0];
		EXPECT_EQ(L.Vertices[1].Color[0], C.Color ? 7 : 255);
		EXPECT_EQ(L.Vertices[1].Color[2], C.Color ? 200 : 255);
		EXPECT_EQ(L.ExtraStream.Data.ColorOffset, C.Color ? 40 : -1);
	}
	// The scratch word of 26 is four bytes more than 24 holds.
	EXPECT_EQ(Save(Built, true, 26).Num - Save(Built, true, 24).Num, 4);
}

// Chunks of 4, 0 and 6 triangles start at indices 0, 12 and 12 whatever
// the file held; a replaying boot reads the chunks and the extended stream
// alone; a saved deferred array records the position just behind it.
TEST_F(SkeletalMeshFormTest, LodRecordsKeepTheirOrderAndReplaysReadOnlyChunksAndTheExtendedStream)
{
	FSkeletalMeshLOD Lod;
	for (_WORD Count : {4, 0, 6})
	{
		FSkeletalLODChunk* C = new (Lod.Chunks.AddNew()) FSkeletalLODChunk();
		C->TriangleCount = Count;
		C->FirstIndex = 999;
	}
	for (INT i = 0; i < 10; i++)
	{
		new (Lod.Vertices.AddNew()) FSkinnedVertex();
		FSkinFace* F = new (Lod.Faces.AddNew()) FSkinFace();
		F->Index[2] = (_WORD)i;
	}
	Lod.ExtraStream.ScaleWords[1] = 0x12345678;
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Writer << Lod;
	// The vertices' end position is the first word after the chunks.
	INT ChunkBytes = 1;
	for (INT i = 0; i < 3; i++)
		ChunkBytes += 6 + 4 + 1;
	INT VerticesEnd = 0;
	std::memcpy(&VerticesEnd, Bytes.GetData() + ChunkBytes, 4);
	EXPECT_EQ(VerticesEnd, ChunkBytes + 4 + 1 + 10 * 96);

	FSkeletalMeshLOD Back;
	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	Reader << Back;
	ASSERT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), Bytes.Num);
	ASSERT_EQ(Back.Chunks.Num, 3);
	EXPECT_EQ(Back.Chunks[0].FirstIndex, 0);
	EXPECT_EQ(Back.Chunks[1].FirstIndex, 12);
	EXPECT_EQ(Back.Chunks[2].FirstIndex, 12);
	EXPECT_EQ(Back.Faces[9].Index[2], 9);

	// What a recording boot's replay finds: chunks and the extended stream.
	LinearLoadReplay = 1;
	TArray<BYTE> Replayed;
	FBufferWriter ReplayWriter(Replayed);
	ReplayWriter << Lod;
	FSkeletalMeshLOD Short;
	Short.Vertices.AddNew();
	FBufferReader ReplayReader(Replayed.GetData(), Replayed.Num);
	ReplayReader << Short;
	LinearLoadReplay = 0;
	ASSERT_FALSE(ReplayReader.IsError);
	EXPECT_EQ(ReplayReader.Tell(), Replayed.Num);
	EXPECT_EQ(Replayed.Num, ChunkBytes + 45 + 16);
	EXPECT_EQ(Short.Chunks.Num, 3);
	EXPECT_EQ(Short.ExtraStream.ScaleWords[1], 0x12345678u);
	EXPECT_EQ(Short.Vertices.Num, 1) << "the vertices stay as they were";
}

namespace
{
	// A hand-written LOD of the layout below licensee version 16: three
	// points, four wedges, six influences (point 0 has five: the fifth is
	// dropped), one face; one chunk with a 60-byte block in each list.
	void LegacyLod(FBytes& B)
	{
		const INT Ver = B.LicVer;
		B.Index(2);
		B.Int(0x1111);
		B.Int(0x2222);
		B.Index(3);
		// Normals: (1023, 511, 511) -> +X; (511, 1023, 511) -> +Y; zero.
		const DWORD Packed[3] = {1023u | (511u << 10) | (511u << 20), 511u | (1023u << 10) | (511u << 20), 511u | (511u << 10) | (511u << 20)};
		for (INT p = 0; p < 3; p++)
		{
			B.Vector({1.f * p, 2.f * p, 3.f * p});
			B.Dword(Packed[p]);
		}
		B.Int(0x3333);
		// One chunk in the older chunk layout.
		B.Index(1);
		B.Word(2);
		B.Word(77);
		for (INT i = 0; i < 6; i++)
			B.Word((_WORD)(0x6000 + i));
		B.Word(1);
		for (INT l = 0; l < 4; l++)
		{
			B.Index(1);
			for (INT w = 0; w < 4; w++)
				B.Int(l * 10 + w);
			B.Index(60);
			for (INT b = 0; b < 60; b++)
				B.Byte((BYTE)b);
		}
		// The dropped index buffer.
		B.Index(1);
		B.Word(5);
		B.PadBelow9();
		auto Deferred = [&B](INT Count, const std::function<void(INT)>& Element) {
			const INT At = B.Tell();
			B.Int(0);
			B.Index(Count);
			for (INT i = 0; i < Count; i++)
				Element(i);
			B.EndAt(At);
		};
		const struct
		{
			FLOAT W;
			_WORD Point, Bone;
		} Influences[6] = {{0.1f, 0, 1}, {0.2f, 0, 2}, {0.3f, 1, 3}, {0.4f, 0, 0}, {0.5f, 0, 1}, {0.6f, 0, 2}};
		Deferred(6, [&](INT i) {
			B.Float(Influences[i].W);
			B.Word(Influences[i].Point);
			B.Word(Influences[i].Bone);
		});
		Deferred(4, [&](INT i) {
			B.Word((_WORD)(i % 3));
			B.Float(0.5f * i);
			B.Float(0.25f * i);
		});
		Deferred(1, [&](INT) {
			for (_WORD W : {0, 1, 3, 42})
				B.Word(W);
		});
		Deferred(2, [&](INT) { B.Vector({9.f, 9.f, 9.f}); });
		for (INT i = 0; i < 6; i++)
			B.Int(0x4444 + i);
		// The dropped stream, then the three streams and the extended one.
		for (INT s = 0; s < 4; s++)
		{
			B.Index(2);
			for (INT v = 0; v < 2; v++)
				for (INT b = 0; b < 40; b++)
					B.Byte((BYTE)(b + s));
			B.PadBelow9();
		}
		B.Index(1);
		for (INT b = 0; b < 23; b++)
			B.Byte((BYTE)b);
		for (BYTE b : {52, 52, 7})
			B.Byte(b);
		B.PadBelow9();
		for (INT i = 0; i < 4; i++)
		{
			B.Index(1);
			B.Word((_WORD)i);
			B.PadBelow9();
		}
		(void)Ver;
	}
}

// Licensee versions 15 and 7: vertices from the wedges, each with the
// position and unpacked normal of its point and the first four influences
// of that point; the fourth batch list's blocks cut to 52 bytes below 8;
// the streams' bytes kept under their declared layouts.
TEST_F(SkeletalMeshFormTest, OlderLodLayoutsBuildTheirVertices)
{
	for (INT Ver : {15, 7})
	{
		SCOPED_TRACE(Ver);
		FBytes B(Tables, Ver);
		LegacyLod(B);
		FSkeletalMeshLOD Lod;
		FBufferReader Reader(B.Out.GetData(), B.Out.Num);
		Reader.LicenseeVer = Ver;
		Reader << Lod;
		ASSERT_FALSE(Reader.IsError);
		EXPECT_EQ(Reader.Tell(), B.Out.Num);
		ASSERT_EQ(Lod.Chunks.Num, 1);
		EXPECT_EQ(Lod.Chunks[0].BatchKey, 2);
		EXPECT_EQ(Lod.Chunks[0].FirstIndex, 0) << "recomputed";
		EXPECT_EQ(Lod.Chunks[0].TriangleCount, 1);
		for (INT l = 0; l < 4; l++)
			EXPECT_EQ(Lod.Chunks[0].BatchLists[l][0].Block.Num, l == 3 && Ver < 8 ? 52 : 60);
		ASSERT_EQ(Lod.Vertices.Num, 4);
		const FSkinnedVertex& V0 = Lod.Vertices[0];
		EXPECT_EQ(V0.Normal.X, 1.f);
		EXPECT_NEAR(V0.Normal.Y, 0.f, 1e-6f);
		EXPECT_EQ(V0.Weights[3], 0.5f) << "the fifth influence is dropped";
		EXPECT_EQ(V0.Bones[2], 0);
		EXPECT_EQ(V0.Bones[3], 1);
		EXPECT_EQ(V0.VertexTag, 1);
		const FSkinnedVertex& V2 = Lod.Vertices[2];
		EXPECT_EQ(V2.Position.Z, 6.f);
		EXPECT_EQ(V2.Normal.Z, (511.f - 511.f) / 512.f) << "too short to normalise";
		EXPECT_EQ(V2.Weights[0], 0.f);
		EXPECT_EQ(Lod.Vertices[1].Weights[0], 0.3f);
		EXPECT_EQ(Lod.Vertices[1].Normal.Y, 1.f);
		EXPECT_EQ(Lod.Vertices[3].UV[0][0], 1.5f);
		EXPECT_EQ(Lod.Vertices[3].Position.X, 0.f);
		ASSERT_EQ(Lod.Faces.Num, 1);
		EXPECT_EQ(Lod.Faces[0].Extra, 42);
		const FMeshVertexData& S = Lod.Streams[1].Data;
		EXPECT_EQ(S.NumVertices, 2);
		EXPECT_EQ(S.Stride, 40);
		EXPECT_EQ(S.Data.Num, 80);
		EXPECT_EQ(S.Data[41], 3);
		EXPECT_EQ(S.UVOffsets[0], 32);
		const FMeshVertexData& X = Lod.ExtraStream.Data;
		EXPECT_EQ(X.Stride, 26);
		EXPECT_EQ(X.BoneOffset, 19);
		EXPECT_EQ(X.Data[23], Ver < 8 ? 19 : 52);
		EXPECT_EQ(X.Data[25], 7);
		EXPECT_EQ(Lod.ExtraStream.ScaleWords[0], SKIN_DEFAULT_SCALE_WORD);
		EXPECT_EQ(Lod.IndexBuffers[3].Indices[0], 3);
	}
}

// Each damage the loader checks sets the archive's error and leaves the
// mesh without bones, LODs or tags.
TEST_F(SkeletalMeshFormTest, DamagedMeshesAreRefusedAndLeftEmpty)
{
	const struct
	{
		const char* Case;
		std::function<void(USkeletalMesh*)> Damage;
	} Cases[] = {
		{"a parent after its child", [](USkeletalMesh* M) { M->SkeletonBones[2].ParentIndex = 2; }},
		{"a negative parent", [](USkeletalMesh* M) { M->SkeletonBones[1].ParentIndex = -1; }},
		{"an influence past the skeleton", [](USkeletalMesh* M) { M->LodLevels[0].Vertices[3].Bones[1] = 4; }},
		{"a face past the vertices", [](USkeletalMesh* M) { M->LodLevels[0].Faces[2].Index[1] = 8; }},
		{"chunks past the faces", [](USkeletalMesh* M) { M->LodLevels[0].Chunks[1].TriangleCount = 9; }},
		{"vertex bytes short of the count", [](USkeletalMesh* M) { M->LodLevels[0].Streams[1].Data.NumVertices = 9; }},
		{"an offset outside the stride", [](USkeletalMesh* M) { M->LodLevels[0].ExtraStream.Data.UVOffsets[2] = 44; }},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Case);
		USkeletalMesh* Built = BuildSkeletalMesh(Map, "Body", 4, 1, 8);
		C.Damage(Built);
		const FRead R = Read(Save(Built));
		EXPECT_TRUE(R.Error);
		EXPECT_EQ(R.Mesh->SkeletonBones.Num, 0);
		EXPECT_EQ(R.Mesh->LodLevels.Num, 0);
		EXPECT_EQ(R.Mesh->AttachAliases.Num, 0);
		EXPECT_EQ(R.Mesh->BoneSpheres.Num, 0);
	}
	// Byte damage: a deferred array's end position before its data or past
	// the file, a count larger than the file.
	USkeletalMesh* Built = BuildSkeletalMesh(Map, "Body", 4, 1, 8);
	const TArray<BYTE> Good = Save(Built);
	INT EndAt = -1;
	for (INT i = 0; i + 4 <= Good.Num && EndAt < 0; i++)
	{
		INT V = 0;
		std::memcpy(&V, Good.GetData() + i, 4);
		if (V == i + 4 + 1 + 8 * 96)
			EndAt = i;
	}
	ASSERT_GE(EndAt, 0);
	for (INT Bad : {EndAt, Good.Num + 1, 0x7FFFFFFF})
	{
		TArray<BYTE> Cut = Good;
		std::memcpy(Cut.GetData() + EndAt, &Bad, 4);
		EXPECT_TRUE(Read(Cut).Error) << Bad;
	}
	TArray<BYTE> Huge = Good;
	Huge[EndAt + 4] = 0x7F; // the vertex count's first byte: 63 and more
	EXPECT_TRUE(Read(Huge).Error);
}

// The streams report their components in order, absent ones skipped, the
// extended stream's packed types as they stand; an empty stream copies
// nothing.
TEST_F(SkeletalMeshFormTest, StreamsDescribeTheComponentsTheyHold)
{
	FSkinVertexStream Plain;
	FSkinVertexStreamEx Extended;
	FMeshVertexData* Blocks[2] = {&Plain.Data, &Extended.Data};
	for (FMeshVertexData* D : Blocks)
	{
		D->NumVertices = 2;
		D->Stride = 24;
		D->PositionOffset = 0;
		D->NormalOffset = 12;
		D->BoneOffset = 20;
		D->UVOffsets[1] = 16;
		D->Data.Add(48);
		for (INT i = 0; i < 48; i++)
			D->Data[i] = (BYTE)i;
	}
	FVertexComponent Got[9];
	ASSERT_EQ(Plain.GetComponents(Got), 4);
	const INT WantPlain[4][2] = {{4, 1}, {4, 2}, {1, 16}, {3, 6}};
	for (INT i = 0; i < 4; i++)
	{
		EXPECT_EQ(Got[i].Kind, WantPlain[i][0]) << i;
		EXPECT_EQ(Got[i].Use, WantPlain[i][1]) << i;
	}
	ASSERT_EQ(Extended.GetComponents(Got), 4);
	const INT WantExtended[4][2] = {{4, 1}, {0x100C, 2}, {0x1006, 16}, {0x1001, 6}};
	for (INT i = 0; i < 4; i++)
	{
		EXPECT_EQ(Got[i].Kind, WantExtended[i][0]) << i;
		EXPECT_EQ(Got[i].Use, WantExtended[i][1]) << i;
	}
	EXPECT_EQ(Plain.GetStride(), 24);
	EXPECT_EQ(Plain.GetSize(), 48);
	BYTE Copy[48] = {};
	Plain.GetStreamData(Copy);
	EXPECT_EQ(Copy[47], 47);
	EXPECT_EQ(Plain.GetDirectData(), Plain.Data.Data.GetData());
	EXPECT_NE(Plain.GetCacheId(), Extended.GetCacheId());
	EXPECT_EQ(Plain.GetCacheId() & 0xFF, 225u);
	EXPECT_EQ(Plain.GetRevision(), 1);

	FSkinVertexStream Empty;
	EXPECT_EQ(Empty.GetSize(), 0);
	EXPECT_EQ(Empty.GetComponents(Got), 0);
	Empty.GetStreamData(nullptr);
	EXPECT_EQ(Empty.GetDirectData(), nullptr);
	FSkinLegacyStream Legacy;
	ASSERT_EQ(Legacy.GetComponents(Got), 3);
	EXPECT_EQ(Got[2].Kind, 3);
	EXPECT_EQ(Got[2].Use, 5);
	EXPECT_EQ(Legacy.GetSize(), 0);
}

// Two LODs stay; three keep 0 and 1; four keep 0 and 2; five keep 1 and
// 3; six lose 5, 3 and 1, and then the last instead of going below 0.
TEST_F(SkeletalMeshFormTest, LoadingThinsTheLevelsOfDetailToTwo)
{
	const struct
	{
		INT Lods;
		INT Kept[2];
	} Cases[] = {{2, {0, 1}}, {3, {0, 1}}, {4, {0, 2}}, {5, {1, 3}}, {6, {0, 2}}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Lods);
		USkeletalMesh* Built = BuildSkeletalMesh(Map, "Body", 2, C.Lods, 256);
		const FRead R = Read(Save(Built));
		ASSERT_FALSE(R.Error);
		ASSERT_EQ(R.Mesh->LodLevels.Num, C.Lods);
		R.Mesh->PostLoad();
		ASSERT_EQ(R.Mesh->LodLevels.Num, 2);
		for (INT i = 0; i < 2; i++)
		{
			const FSkeletalMeshLOD& L = R.Mesh->LodLevels[i];
			// LOD n of the builder sits at X offset n.
			EXPECT_EQ(L.Vertices[0].Position.X, (FLOAT)C.Kept[i]);
			EXPECT_EQ(L.Streams[0].Data.NumVertices, L.Vertices.Num);
			EXPECT_EQ(L.Faces.Num, Built->LodLevels[C.Kept[i]].Faces.Num);
		}
	}
}

// A mesh saved in a map package loads through the engine's loader, hands
// its owner a skeletal instance and bounds it by its own box.
TEST_F(SkeletalMeshFormTest, AMeshComesBackThroughAPackageAndHandsOutSkeletalInstances)
{
	USkeletalMesh* Built = BuildSkeletalMesh(Map, "Body", 3, 3, 24);
	Built->DefaultAnim = BuildMeshAnimation(Map, "Moves", 3, 2);
	const std::string File = SavePackageToFile(Map, "SkelMap.jexmap");
	ASSERT_FALSE(File.empty());
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	PackageFiles().SetFile("SkelMap.jexmap", File);
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "SkelMap.jexmap", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	auto* Back = FindObject<USkeletalMesh>(Loaded, "Body");
	ASSERT_NE(Back, nullptr);
	EXPECT_EQ(Back->LodLevels.Num, 2) << "thinned after loading";
	EXPECT_EQ(Back->SkeletonBones.Num, 3);
	ASSERT_NE(Back->DefaultAnim, nullptr);
	EXPECT_EQ(Back->DefaultAnim->SequenceRecords.Num, 2);
	EXPECT_EQ(Back->LodLevels[0].Vertices.Num, 24);
	auto* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Loaded, FName(), 0);
	Owner->Mesh = Back;
	UMeshInstance* Instance = Back->GetInstance(Owner);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetClass(), USkeletalMeshInstance::GetClassObject());
	EXPECT_EQ(Back->GetRenderBoundingBox(Owner).Max.Z, Back->BoundingBox.Max.Z);
	EXPECT_EQ(Back->BoundingBox.Max.Z, 60.f);
}

// A mesh takes the objects it owns with it: its linked collision objects,
// the trailing and the extra object.
TEST_F(SkeletalMeshFormTest, DestroyingAMeshDeletesWhatItOwns)
{
	USkeletalMesh* Mesh = BuildSkeletalMesh(Map, "Body", 2, 1, 8);
	UObject* Owned[3];
	for (UObject*& O : Owned)
		O = UObject::ConstructObject(UMeshAnimation::GetClassObject(), Map, FName(), 0);
	Mesh->LinkedObjects.AddItem(Owned[0]);
	Mesh->LinkedObjects.AddItem(nullptr);
	Mesh->TrailingObject = Owned[1];
	Mesh->ExtraObject = Owned[2];
	UObject* Kept = UObject::ConstructObject(UMeshAnimation::GetClassObject(), Map, FName(), 0);
	Mesh->DefaultAnim = (UMeshAnimation*)Kept;
	UObject::DeleteObject(Mesh);
	for (UObject* O : Owned)
		EXPECT_FALSE(UObject::IsValidObject(O));
	EXPECT_TRUE(UObject::IsValidObject(Kept)) << "the default animation is not the mesh's";
}

namespace
{
	// A whole skeletal mesh in the layout below licensee version 16, at
	// B's licensee version: Prefix's LOD mesh part as the engine writes it,
	// the dropped vector array and legacy records before the tags, four
	// bones, one LOD in the older layout, the bone map mesh (PrefixRef) and
	// six dropped deferred arrays after it, no group names; Ref stands in
	// the other three object references.
	void OlderLayoutMesh(FBytes& B, ULodMesh* Prefix, UObject* PrefixRef, UObject* Ref)
	{
		TArray<BYTE> Lod;
		FIndexedWriter Writer(Lod, B.Tables);
		Writer.LicenseeVer = B.LicVer;
		Prefix->Serialize(Writer);
		B.Raw(Lod.GetData(), Lod.Num);
		B.Index(1);
		B.Vector({5.f, 5.f, 5.f});
		// Four bones: the older LOD's influences name bones 0 to 3.
		B.Index(4);
		for (INT i = 0; i < 4; i++)
		{
			B.Name(i == 1 ? "Arm" : *FString::Printf("Bone%d", i));
			B.Dword(0x10 + i);
			for (INT f = 0; f < 11; f++)
				B.Float(f == 7 ? 12.f + i : 0.f);
			B.Int(100 + i);
			B.Int(i ? i - 1 : 0);
		}
		B.Object(Ref);
		B.Int(0x5151);
		B.Index(1);
		B.Index(2);
		B.Word(1);
		B.Word(2);
		B.Int(3);
		B.Index(1);
		B.Int(4);
		B.Index(1);
		B.Name("HandTag");
		B.Index(1);
		B.Name("Arm");
		B.Index(1);
		for (INT f = 0; f < 12; f++)
			B.Float((FLOAT)f);
		B.Index(1);
		LegacyLod(B);
		B.Object(PrefixRef);
		for (INT Bytes : {12, 10, 12, 8, 2, 2})
		{
			const INT At = B.Tell();
			B.Int(0);
			B.Index(1);
			for (INT b = 0; b < Bytes; b++)
				B.Byte(0x33);
			B.EndAt(At);
		}
		B.Int(0x7171);
		B.Object(nullptr);
		B.Index(1);
		B.Name("Arm");
		B.Vector({1.f, 2.f, 3.f});
		B.Float(4.f);
		B.Index(1);
		B.Name("Arm");
		B.Vector({0.f, 0.f, 0.f});
		B.Vector({0.f, 0.f, 9.f});
		B.Index(0);
		B.Object(Ref);
	}
}

// A whole mesh of licensee version 15: the dropped vector array and
// legacy records before the tags, one LOD in the older layout, the bone
// map mesh and six dropped deferred arrays after it, no group names.
TEST_F(SkeletalMeshFormTest, AMeshOfTheOlderLayoutReadsItsOwnItems)
{
	const INT Ver = 15;
	auto* Prefix = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Map, FName(), 0);
	FBytes B(Tables, Ver);
	OlderLayoutMesh(B, Prefix, Prefix, Map);

	const FRead R = Read(B.Out, true, Ver, 138);
	ASSERT_FALSE(R.Error);
	EXPECT_EQ(R.Left, 0);
	const USkeletalMesh* M = R.Mesh;
	ASSERT_EQ(M->SkeletonBones.Num, 4);
	EXPECT_EQ(M->SkeletonBones[3].ParentIndex, 2);
	EXPECT_EQ(M->SkeletonBones[1].Joint.Length, 13.f);
	EXPECT_EQ(M->SkeletonBones[1].BoneInfo, 101);
	EXPECT_EQ(M->SkeletonWord, 0x5151);
	EXPECT_EQ(M->AttachCoords[0].ZAxis.Z, 11.f);
	ASSERT_EQ(M->LodLevels.Num, 1);
	EXPECT_EQ(M->LodLevels[0].Vertices.Num, 4);
	EXPECT_EQ(M->DefaultAnimData, Prefix);
	EXPECT_EQ(M->TrailingValue, 0x7171);
	EXPECT_EQ(M->BoneSpheres[0].Radius, 4.f);
	EXPECT_EQ(M->BoneSpheres[0].GroupName, FName());
	EXPECT_EQ(M->BonePointPairs[0].PointB.Z, 9.f);
	EXPECT_EQ(M->ExtraObject, Map);
	EXPECT_EQ(M->VertexScale, 1.f);
}

// An extended mesh of licensee version 3 in a map package, read by the
// package loader as a map's mesh is: the skeletal part in the older
// layout, two points each with the three extra values of versions below 4,
// one mesh definition, one group, then the legacy block of versions up to
// 5, filled. The loader must consume the export exactly and the mesh keep
// its bones and its three lists.
TEST_F(SkeletalMeshFormTest, AnExtendedMeshOfAnOldVersionLoadsThroughAPackage)
{
	const INT Ver = 3;
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	auto* Prefix = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Map, FName(), 0);
	// Name 0 of the tables is None, as in the package's name table.
	ASSERT_EQ(Tables.NameIndex(FName()), 0);
	// The export's bytes when they stand at Origin in the file.
	auto Export = [&](INT Origin) {
		FBytes B(Tables, Ver);
		B.Origin = Origin;
		OlderLayoutMesh(B, Prefix, nullptr, nullptr);
		auto Text = [&B](const TCHAR* Value) {
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, B.Tables);
			Writer.LicenseeVer = B.LicVer;
			FString S(Value);
			Writer << S;
			B.Raw(Bytes.GetData(), Bytes.Num);
		};
		B.Index(2);
		for (INT p = 0; p < 2; p++)
		{
			B.Name(p ? "Hand" : "Head");
			B.Name("Skin");
			B.Int(40 + p);
			B.Int(1 - p);
			B.Name(p ? "Bone3" : "Arm");
			for (INT r = 0; r < 3; r++)
				B.Int(1000 * (p + 1) + r);
			B.Vector({0.5f + p, 1.f, 1.5f});
			B.Vector({10.f * p, 20.f, 30.f});
			for (INT e = 0; e < 3; e++)
				B.Int(0x5A5A0000 + e);
		}
		B.Index(1);
		B.Name("Helmet");
		B.Name("Paint");
		B.Int(77);
		B.Name("HelmetMesh");
		B.Index(1);
		Text("Kit");
		B.Index(2);
		Text("Head");
		Text("Hand");
		// The legacy block: two arrays of arrays of word arrays, then
		// 12-byte records.
		for (INT Outer : {2, 1})
		{
			B.Index(Outer);
			for (INT o = 0; o < Outer; o++)
			{
				B.Index(o + 1);
				for (INT r = 0; r <= o; r++)
				{
					B.Index(r + 2);
					for (INT w = 0; w < r + 2; w++)
						B.Word((_WORD)(0x6100 + w));
				}
			}
		}
		B.Index(2);
		for (INT i = 0; i < 6; i++)
			B.Int(0x7200 + i);
		return std::string((const char*)B.Out.GetData(), B.Out.Num);
	};
	auto File = [&](const std::string& Data) {
		FPackageBuilder Package;
		Package.FileVersion = 138 | (Ver << 16);
		for (INT i = 1; i < Tables.Names.Num; i++)
			EXPECT_EQ(Package.AddName(Tables.Names[i].ToText()), i);
		const INT Core = Package.AddName("Core");
		const INT EnginePackage = Package.AddImport(Core, Package.AddName("Package"), 0, Package.AddName("Engine"));
		const INT MeshClass = Package.AddImport(Core, Package.AddName("Class"), EnginePackage, Package.AddName("ExtendedSkeletalMesh"));
		Package.AddExport(MeshClass, 0, Package.AddName("OldHost"), Data);
		return Package.Build();
	};
	const std::string Draft = Export(0);
	ASSERT_EQ(Tables.Objects.Num, 0) << "the object references are all null";
	const size_t At = File(Draft).find(Draft);
	ASSERT_NE(At, std::string::npos);
	const std::string Data = Export((INT)At);
	const std::string Bytes = File(Data);
	ASSERT_EQ(Bytes.find(Data), At);

	PackageFiles().SetFile("OldMap.jexmap", Bytes);
	UObject::BeginLoad();
	// Loaded exactly: data that ends before or after the export's size is
	// a fault.
	UObject* Loaded = UObject::LoadPackage(nullptr, "OldMap.jexmap", LOAD_Exact);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	const ULinkerLoad* Linker = nullptr;
	for (const ULinkerLoad* L : PackageLoaders)
		if (L->LinkerRoot == Loaded)
			Linker = L;
	ASSERT_NE(Linker, nullptr);
	EXPECT_FALSE(Linker->IsError) << "the export read to its end and no further";
	auto* Back = FindObject<UExtendedSkeletalMesh>(Loaded, "OldHost");
	ASSERT_NE(Back, nullptr);
	ASSERT_EQ(Back->SkeletonBones.Num, 4);
	EXPECT_STREQ(Back->SkeletonBones[1].Name.ToText(), "Arm");
	EXPECT_EQ(Back->SkeletonBones[3].ParentIndex, 2);
	EXPECT_EQ(Back->SkeletonBones[1].Joint.Length, 13.f);
	EXPECT_EQ(Back->TrailingValue, 0x7171);
	EXPECT_EQ(Back->BonePointPairs[0].PointB.Z, 9.f);
	ASSERT_EQ(Back->LodLevels.Num, 1);
	EXPECT_EQ(Back->LodLevels[0].Chunks.Num, 1);
	ASSERT_EQ(Back->AttachPoints.Num, 2);
	for (INT p = 0; p < 2; p++)
	{
		SCOPED_TRACE(p);
		const FExtendedAttachPoint& P = Back->AttachPoints[p];
		EXPECT_STREQ(P.PointName.ToText(), p ? "Hand" : "Head");
		EXPECT_STREQ(P.HostSkinName.ToText(), "Skin");
		EXPECT_EQ(P.PointParam, 40 + p);
		EXPECT_EQ(P.bAttachToBone, 1 - p);
		EXPECT_STREQ(P.BoneName.ToText(), p ? "Bone3" : "Arm");
		EXPECT_EQ(P.Rotation, FRotator(1000 * (p + 1), 1000 * (p + 1) + 1, 1000 * (p + 1) + 2));
		EXPECT_EQ(P.Scale, FVector(0.5f + p, 1.f, 1.5f));
		EXPECT_EQ(P.Offset, FVector(10.f * p, 20.f, 30.f));
	}
	ASSERT_EQ(Back->AttachMeshes.Num, 1);
	EXPECT_STREQ(Back->AttachMeshes[0].MeshKey.ToText(), "Helmet");
	EXPECT_STREQ(Back->AttachMeshes[0].SkinName.ToText(), "Paint");
	EXPECT_EQ(Back->AttachMeshes[0].MeshParam, 77);
	EXPECT_STREQ(Back->AttachMeshes[0].MeshName.ToText(), "HelmetMesh");
	ASSERT_EQ(Back->AttachGroups.Num, 1);
	EXPECT_EQ(Back->AttachGroups[0].GroupName, FString("Kit"));
	ASSERT_EQ(Back->AttachGroups[0].PointNames.Num, 2);
	EXPECT_EQ(Back->AttachGroups[0].PointNames[1], FString("Hand"));
	auto* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Loaded, FName(), 0);
	Owner->Mesh = Back;
	UMeshInstance* Instance = Back->GetInstance(Owner);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetClass(), UExtendedSkeletalMeshInstance::GetClassObject());
}
