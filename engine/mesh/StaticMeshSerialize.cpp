/*
 * Streams a whole static mesh in its stored order, with one code path for loading, saving and
 * other archives, and branches on the package and licensee versions. UStaticMesh::Serialize drives
 * the work: it reads the parts in turn, parks data that only has to be read past in a shared
 * scratch object, then checks the mesh and either empties it or hands it over. A recorded load
 * stream leaves out the items wrapped in Suppressed, and a replay must skip exactly those items to
 * keep its place in the stream.
 */
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/StoredArray.h"
#include "engine/mesh/StaticMesh.h"

namespace
{
	// Layout switches by package version and licensee version.
	constexpr INT VER_ATTACHED_OBJECT = 131;
	constexpr INT VER_LODS = 133;
	constexpr INT VER_COLLISION_TREE = 135;
	constexpr INT VER_RAW_COLLISION_WORDS = 137;
	constexpr INT LIC_NO_PADS = 9;
	constexpr INT LIC_NO_OLD_COLORS = 15;
	constexpr INT LIC_BOX_TREE_SWITCH = 18;
	// Compared with > where the other licensee switches use < or >=: version 27 has no extra
	// words, version 28 has them.
	constexpr INT LIC_SOURCE_EXTRA_WORDS = 27;
	constexpr INT LIC_ONE_OLD_VECTOR_ARRAY = 30;
	constexpr INT LIC_EXTRA_WORD = 32;
	constexpr INT LIC_SECOND_BOX_TREE = 37;

	// A 32-bit word written as 0, read and ignored.
	void PadWord(FArchive& Ar)
	{
		INT Pad = 0;
		Ar << Pad;
	}
	void PadBelow(FArchive& Ar, INT LicenseeVersion)
	{
		if (Ar.LicenseeVer < LicenseeVersion)
			PadWord(Ar);
	}

	// An item a recorded load stream leaves out (a replay never reads it).
	template<class F> void Suppressed(F Item)
	{
		// The former value is put back, not 0, so a call made while recording is already
		// suppressed leaves it suppressed.
		const UBOOL Was = LinearLoadRecordSuppressed;
		LinearLoadRecordSuppressed = 1;
		Item();
		LinearLoadRecordSuppressed = Was;
	}

	// A 16-bit value: raw from package version 137 on, a compact index
	// before (held in 16 bits).
	void SerializeMeshWord(FArchive& Ar, _WORD& Value)
	{
		if (Ar.Ver >= VER_RAW_COLLISION_WORDS)
		{
			Ar << Value;
			return;
		}
		// The compact form goes through an INT and is cut to 16 bits on loading: a stored -1
		// becomes 0xFFFF, which is MESH_INDEX_NONE.
		INT Index = Value;
		Ar << AR_INDEX(Index);
		if (Ar.IsLoading)
			Value = (_WORD)Index;
	}

	void SerializeBox(FArchive& Ar, FBox& Box) { Ar << Box.Min << Box.Max << Box.IsValid; }
}

FArchive& operator<<(FArchive& Ar, FStaticMeshLod& Lod)
{
	// The reference is read through a UObject alias, so an object of any class can land in the
	// typed pointer; the class check below drops one that is not a static mesh.
	Ar.SerializeObjectRef((UObject*&)Lod.StaticMesh);
	if (Ar.IsLoading && Lod.StaticMesh && !Lod.StaticMesh->IsA(UStaticMesh::GetClassObject()))
		Lod.StaticMesh = nullptr;
	return Ar << Lod.DisplayDistance;
}

FArchive& operator<<(FArchive& Ar, FMeshCollisionTriangle& T)
{
	for (FPlane& P : T.Planes)
		Ar << P;
	for (_WORD& V : T.Vertices)
		SerializeMeshWord(Ar, V);
	SerializeMeshWord(Ar, T.MaterialIndex);
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FMeshCollisionNode& N)
{
	SerializeMeshWord(Ar, N.Triangle);
	SerializeMeshWord(Ar, N.Coplanar);
	SerializeMeshWord(Ar, N.Back);
	SerializeMeshWord(Ar, N.Front);
	SerializeBox(Ar, N.Box);
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FMeshSourceTriangle& T)
{
	for (FVector& C : T.Corners)
		Ar << C;
	Ar << T.UVCount;
	// More sets than a triangle holds: the mesh is refused.
	if (T.UVCount < 0 || T.UVCount > MESH_MAX_UV_SETS)
	{
		// The count is zeroed so that no later loop over UVCount runs past the 8 sets of UVs. The
		// rest of the triangle stays unread, which is why the archive must fail.
		Ar.IsError = 1;
		T.UVCount = 0;
		return Ar;
	}
	// The file goes set by set while memory goes corner by corner: with 2 sets, the three corners
	// of set 0 come first, then the three of set 1.
	for (INT Set = 0; Set < T.UVCount; Set++)
		for (INT Corner = 0; Corner < 3; Corner++)
			Ar << T.UVs[Corner][Set];
	for (FColor& C : T.Colors)
		Ar << C;
	Ar << T.MaterialIndex << T.SmoothingMask;
	if (Ar.LicenseeVer > LIC_SOURCE_EXTRA_WORDS)
		for (INT i = 0; i < 10; i++)
			PadWord(Ar);
	return Ar;
}

void UStaticMesh::MarkSoftClipSections()
{
	const bool WholeMesh = (UseSoftClipperWord & UseSoftClipper) != 0;
	// The mesh's own switch counts only for a mesh that is drawn; when the
	// whole mesh does not clip, the sections of every mesh (drawn or only
	// for collision) take their material entries' flags.
	if (!IsOnlyForCollision())
		HasSoftClipSections = WholeMesh ? 1 : 0;
	if (WholeMesh)
		return;
	// Entry i belongs to section i, so the loop stops at the shorter list; sections without an
	// entry keep their flag.
	for (INT i = 0; i < Sections.Num && i < Materials.Num; i++)
		if (Materials[i].SoftClipper)
		{
			Sections[i].SoftClip = 1;
			HasSoftClipSections = 1;
		}
}

// Fills the position and normal streams. Licensee versions below 9 store them interleaved, 24
// bytes a vertex, and loading splits them; later versions store two separate arrays.
void UStaticMesh::SerializeVertices(FArchive& Ar)
{
	TArray<FVector>& Positions = PositionStream.Elements;
	TArray<FVector>& Normals = NormalStream.Elements;
	if (Ar.LicenseeVer < LIC_NO_PADS)
	{
		TArray<FMeshLegacyVertex> Legacy;
		if (!Ar.IsLoading)
			for (INT i = 0; i < Positions.Num; i++)
				Legacy.AddItem(FMeshLegacyVertex{Positions[i], i < Normals.Num ? Normals[i] : FVector()});
		SerializeStoredArray(Ar, Legacy, 24);
		PadWord(Ar);
		if (Ar.IsLoading)
		{
			Positions.Empty(Legacy.Num);
			Normals.Empty(Legacy.Num);
			for (const FMeshLegacyVertex& V : Legacy)
			{
				Positions.AddItem(V.Position);
				Normals.AddItem(V.Normal);
			}
		}
		return;
	}
	auto Both = [&] {
		SerializeStoredArray(Ar, Positions, 12);
		SerializeStoredArray(Ar, Normals, 12);
	};
	// Meshes used for collision keep both arrays in a recorded stream, so a replay reads them
	// back. For the others the recording leaves them out and the replay empties them. Recording
	// and replay must reach the same answer here, or the replay reads the next item from the wrong
	// place.
	if (IsOnlyForCollision() || UsesSimpleCollision())
		Both();
	else if (!LinearLoadReplay)
		Suppressed(Both);
	else if (Ar.IsLoading)
	{
		Positions.Empty();
		Normals.Empty();
	}
}

// Moves the archive past the older vector arrays, whose number depends on the licensee version:
// one array of pairs in version 1, two arrays in versions 2 to 29, one from 30 on. It must run
// after SerializeVertices, because the derived normals come from NormalStream.
void UStaticMesh::SerializeOlderVectors(FArchive& Ar)
{
	FMeshScratch& Scratch = GetMeshScratch();
	if (Ar.LicenseeVer == 1)
	{
		TArray<FMeshVectorPair> Pairs;
		SerializeStoredArray(Ar, Pairs, 24);
		PadWord(Ar);
	}
	else if (Ar.LicenseeVer >= 2 && Ar.LicenseeVer < LIC_ONE_OLD_VECTOR_ARRAY)
	{
		SerializeStoredArray(Ar, Scratch.VectorsA.Elements, 12);
		PadBelow(Ar, LIC_NO_PADS);
		SerializeStoredArray(Ar, Scratch.VectorsB.Elements, 12);
		PadBelow(Ar, LIC_NO_PADS);
	}
	else if (Ar.LicenseeVer >= LIC_ONE_OLD_VECTOR_ARRAY)
		SerializeStoredArray(Ar, Scratch.VectorsA.Elements, 12);
	if (Ar.LicenseeVer >= LIC_NO_PADS)
	{
		SerializeStoredArray(Ar, Scratch.PackedNormals.Elements, 4);
		SerializeStoredArray(Ar, Scratch.PackedA.Elements, 4);
		if (Ar.LicenseeVer < LIC_ONE_OLD_VECTOR_ARRAY)
			SerializeStoredArray(Ar, Scratch.PackedB.Elements, 4);
	}
	else if (Ar.IsLoading)
	{
		// The oldest meshes store no packed vectors: they are derived.
		Scratch.PackedNormals.PackFrom(NormalStream.Elements);
		Scratch.PackedA.PackFrom(Scratch.VectorsA.Elements);
		Scratch.PackedB.PackFrom(Scratch.VectorsB.Elements);
	}
}

// The order of the statements is the file format, so a moved or added item breaks every stored
// mesh unless a version switch guards it.
void UStaticMesh::Serialize(FArchive& Ar)
{
	FMeshScratch& Scratch = GetMeshScratch();
	UPrimitive::Serialize(Ar);
	SerializeStoredArray(Ar, Sections, 14);
	// The box once more: this copy is the one kept.
	SerializeBox(Ar, BoundingBox);
	// SoftClip is not stored, so it is set here, once the sections exist.
	MarkSoftClipSections();
	SerializeVertices(Ar);
	if (!LinearLoadReplay)
		Suppressed([&] {
			SerializeStoredArray(Ar, ColorStream.Elements, 4);
			PadBelow(Ar, LIC_NO_PADS);
		});
	else if (Ar.IsLoading)
		ColorStream.Elements.Empty();
	if (Ar.LicenseeVer < LIC_NO_OLD_COLORS)
	{
		TArray<FColor> OldColors;
		SerializeStoredArray(Ar, OldColors, 4);
		PadBelow(Ar, LIC_NO_PADS);
	}
	SerializeStoredArray(Ar, UVStreams, 5);
	Ar << (FRawIndexBuffer&)IndexBuffer;
	if (Ar.IsLoading)
		Ar << (FRawIndexBuffer&)Scratch.Indices;
	else
	{
		// Read and dropped by every loader: written empty.
		FMeshIndexBuffer Nothing;
		Ar << (FRawIndexBuffer&)Nothing;
	}
	Ar.SerializeObjectRef((UObject*&)CollisionPrimitive);
	if (Ar.IsLoading && CollisionPrimitive && !CollisionPrimitive->IsA(UPrimitive::GetClassObject()))
		CollisionPrimitive = nullptr;
	if (Ar.Ver >= VER_COLLISION_TREE)
	{
		// 68 is the smallest stored size: 64 bytes of planes and four compact indices of at least
		// one byte each. In the same way a node takes at least 4 + 24 + 1 = 29.
		SerializeStoredArray(Ar, CollisionTriangles, 68);
		SerializeStoredArray(Ar, CollisionNodes, 29);
	}
	SerializeStoredArray(Ar, BoxTreeNodes, 32);
	SerializeStoredArray(Ar, BoxTreeQuads, 8);
	if (Ar.LicenseeVer >= LIC_SECOND_BOX_TREE)
	{
		// Locals take the second tree, so loading drops it and saving writes two empty arrays.
		TArray<FMeshBoxNode> OldNodes;
		TArray<FMeshIndexQuad> OldQuads;
		SerializeStoredArray(Ar, OldNodes, 32);
		SerializeStoredArray(Ar, OldQuads, 8);
	}
	if (Ar.Ver >= VER_RAW_COLLISION_WORDS)
	{
		Ar << UseCollisionPositions << CollisionFlagsChanged;
		SerializeStoredArray(Ar, CollisionPositionStream.Elements, 12);
		PadBelow(Ar, LIC_NO_PADS);
		Ar << CollisionSourceTriangles;
		Ar << (FRawIndexBuffer&)CollisionIndexBuffer;
	}
	if (Ar.LicenseeVer >= LIC_BOX_TREE_SWITCH)
	{
		Ar << KeepBoxTree;
		if (Ar.LicenseeVer >= LIC_SECOND_BOX_TREE)
			PadWord(Ar);
		// The switch is stored after the arrays, so a tree that is not kept must still be read
		// before it can be dropped.
		if (Ar.IsLoading && !IsBoxTreeKept())
		{
			BoxTreeNodes.Empty();
			BoxTreeQuads.Empty();
		}
	}
	if (Ar.LicenseeVer >= LIC_EXTRA_WORD)
		PadWord(Ar);
	SerializeOlderVectors(Ar);
	if (Ar.IsLoading)
	{
		// The alpha stream is not in the file: loading gives it a single entry, saving writes
		// nothing, and archives that do neither visit its elements.
		AlphaStream.Elements.Empty(1);
		AlphaStream.Elements.AddItem(FColor(0, 0, 0, 255));
	}
	else if (!Ar.IsSaving)
		Ar << AlphaStream.Elements;
	if (!LinearLoadReplay)
		Suppressed([&] {
			// The triangles stay in the package file until asked for.
			const UBOOL WasDeferring = DeferLazyLoads;
			DeferLazyLoads = 1;
			Ar << SourceTriangles;
			DeferLazyLoads = WasDeferring;
		});
	if (Ar.IsSaving)
		InternalVersion = CURRENT_INTERNAL_VERSION;
	Ar << InternalVersion;
	Ar.SerializeObjectRef(ReservedObject);
	Ar << ReservedValue;
	if (Ar.IsSaving && AttachedObject)
	{
		// Deleted before the reference is streamed, so the saved package holds a null reference.
		UObject::DeleteObject(AttachedObject);
		AttachedObject = nullptr;
	}
	if (Ar.Ver >= VER_ATTACHED_OBJECT)
	{
		Ar.SerializeObjectRef(AttachedObject);
		BYTE Ignored[2] = {0, 0};
		Ar << Ignored[0] << Ignored[1];
	}
	if (Ar.Ver >= VER_LODS && !LinearLoadReplay)
		Suppressed([&] { SerializeStoredArray(Ar, StaticMeshLods, 5); });
	// The scratch object is shared, so it is emptied even when the load failed; otherwise its
	// contents would stay in memory after this mesh.
	Scratch.VectorsA.Elements.Empty();
	Scratch.VectorsB.Elements.Empty();
	Scratch.PackedNormals.Elements.Empty();
	Scratch.PackedA.Elements.Empty();
	Scratch.PackedB.Elements.Empty();
	Scratch.Indices.ReleaseRawIndexData();

	if (!Ar.IsLoading)
		return;
	// The indices are checked only now, since they point across arrays that were read at different
	// times.
	if (Ar.IsError || !IsWellFormed())
	{
		// A refused mesh stays empty.
		Ar.IsError = 1;
		EmptyMesh();
		return;
	}
	HandOverAfterLoad();
}

// Runs only for a mesh that loaded whole. A recording writes the cache references at the end of
// the mesh and a replay reads them at the same point, both only for meshes that are drawn.
// RecordStaticMesh comes before the references are written, and the collision-only data is freed
// last.
void UStaticMesh::HandOverAfterLoad()
{
	const bool CollisionOnly = IsOnlyForCollision();
	if (LinearLoadReplay)
	{
		if (!CollisionOnly)
			if (FArchive* Reader = CachedDisplayLists->GetStreamReader())
				CachedDisplayLists->ReadStaticMeshCacheRefs(*Reader, this);
	}
	else if (CollisionOnly)
		ReleaseSourceArrays();
	else
		CachedDisplayLists->RecordStaticMesh(this);
	if (LinearLoadRecord && !CollisionOnly)
		if (FArchive* Writer = CachedDisplayLists->GetStreamWriter())
			CachedDisplayLists->WriteStaticMeshCacheRefs(*Writer, this);
	if (CollisionOnly)
		FreeCollisionOnlyData();
}
