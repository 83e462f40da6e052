/*
 * Declares the static mesh's editable properties to the object system, frees its arrays to
 * different extents and checks its stored indices against the arrays they point into.
 * StaticConstructor describes the material and LOD structs first, because the array properties of
 * the mesh refer to them, and ends by setting the default switches. IsWellFormed runs
 * IsTreeWellFormed before it looks at triangle vertices. Its answer has two parts: the return
 * value, and CollisionUnusable for a mesh that is accepted without its collision.
 */
#include "engine/mesh/StaticMesh.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/object/ObjectFlags.h"
#include "core/object/Property.h"
#include "engine/actor/Actor.h"
#include "engine/render/Material.h"

#include <cstddef>
#include <initializer_list>

// Class flags 0x2040: a resource that is kept whole.
IMPLEMENT_CLASS_FULL(UStaticMesh, "Engine", "StaticMesh", 0x2040, "System", &UStaticMesh::StaticConstructor)

#define NATIVE_MEMBER_CLASS UStaticMesh
#define NATIVE_MEMBER_NAME "StaticMesh"
#define NATIVE_MEMBER_FILE "engine/mesh/StaticMeshMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// Links the structs and the class declared here.
	struct FMeshDeclareArchive : public FArchive
	{};

	// An empty native struct inside Class.
	UStruct* DeclareStruct(UClass* Class, const TCHAR* Name)
	{
		// AllocateObject supplies the object's storage under Class, and the constructor then runs
		// in place on it. A null result is passed back, so callers test it before declaring
		// fields.
		UStruct* Struct = (UStruct*)UObject::AllocateObject(UStruct::GetClassObject(), Class, FName(Name, FNAME_Add), 0, nullptr, GlobalError);
		if (Struct)
			new (Struct) UStruct((UStruct*)nullptr);
		return Struct;
	}

	// An array of Struct, with its element named as the class table names
	// it ("StructProperty0", "StructProperty1").
	void DeclareStructArray(UClass* Class, const TCHAR* Name, INT Offset, DWORD Flags, UStruct* Struct, const TCHAR* ElementName)
	{
		// The array property is declared even when Struct is null; it then gets no element. The
		// element is created inside the array property, not inside the class.
		UArrayProperty* Array = DeclareNativeProperty<UArrayProperty>(Class, Name, Offset, Flags);
		if (!Array || !Struct)
			return;
		UStructProperty* Element =
			(UStructProperty*)UObject::AllocateObject(UStructProperty::GetClassObject(), Array, FName(ElementName, FNAME_Add), OF_Importable, nullptr, GlobalError);
		if (Element)
			new (Element) UStructProperty(ECppProperty::Native, 0, "", 1, Struct);
	}

	constexpr DWORD PF_MeshEdit = 1;
}

UStaticMesh::UStaticMesh()
	: CacheRecord(nullptr),
	  PositionStream(MCT_Float3, MCU_Position),
	  NormalStream(MCT_Float3, MCU_Normal),
	  ColorStream(MCT_Color, MCU_SecondColor),
	  AlphaStream(MCT_Color, MCU_Diffuse),
	  CollisionPrimitive(nullptr),
	  UseCollisionPositions(0),
	  CollisionFlagsChanged(0),
	  CollisionPositionStream(MCT_Float3, MCU_Position),
	  UseSimpleLineCollisionWord(0),
	  UseSimpleBoxCollisionWord(0),
	  UseSimpleKarmaCollisionWord(0),
	  KeepBoxTree(0),
	  OnlyForCollisionWord(0),
	  InternalVersion(0),
	  ReservedValue(0),
	  UpgradeVertexSource(nullptr),
	  UpgradeIndexSource(nullptr),
	  UpgradeWord(0),
	  ReservedObject(nullptr),
	  AttachedObject(nullptr),
	  UseVertexColorWord(0),
	  UseVertexAlphaOnlyWord(0),
	  MultiColorWithInstanceColorWord(0),
	  UseSoftClipperWord(0),
	  HasSoftClipSections(0),
	  CollisionUnusable(0)
{
	BoundingBox = FBox();
	BoundingSphere = FSphere();
}

UStaticMesh::~UStaticMesh()
{
	// The lazy arrays leave their archive first.
	SourceTriangles.Detach();
	CollisionSourceTriangles.Detach();
	FreeCacheRecords();
}

// Runs on the class's default object: offsets come from the C++ members, and the values set at the
// end are the class defaults.
void UStaticMesh::StaticConstructor(UObject* Defaults)
{
	UObject::StaticConstructor(Defaults);
	ResetMeshScratch();
	// When the class already has its properties the function returns below, so the defaults at the
	// end are set only by the call that declares them. The scratch reset above happens on every
	// call.
	UClass* Class = Defaults->Class;
	// Declared once per class object.
	if (FindField<UProperty>(Class, "Materials"))
		return;
	// A struct's fields chain in front of each other, and a package's copy
	// of the struct lays them out in chain order: each is declared before
	// the field it follows. The values at the last edit are declared too
	// (transient), so that the switches keep a word each in any layout.
	UStruct* MaterialStruct = DeclareStruct(Class, "StaticMeshMaterial");
	if (MaterialStruct)
	{
		DeclareNativeProperty<UBoolProperty>(MaterialStruct, "SoftClipper", offsetof(FStaticMeshMaterial, SoftClipper), PF_MeshEdit);
		DeclareNativeProperty<UIntProperty>(MaterialStruct, "DisableCastShadowsAtEdit", offsetof(FStaticMeshMaterial, DisableCastShadowsAtEdit), PF_Transient);
		DeclareNativeProperty<UBoolProperty>(MaterialStruct, "DisableCastShadows", offsetof(FStaticMeshMaterial, DisableCastShadows), PF_MeshEdit);
		DeclareNativeProperty<UIntProperty>(MaterialStruct, "EnableCollisionAtEdit", offsetof(FStaticMeshMaterial, EnableCollisionAtEdit), PF_Transient);
		DeclareNativeProperty<UBoolProperty>(MaterialStruct, "EnableCollision", offsetof(FStaticMeshMaterial, EnableCollision), PF_MeshEdit);
		DeclareNativeProperty<UObjectProperty>(MaterialStruct, "Material", offsetof(FStaticMeshMaterial, Material), PF_MeshEdit, UMaterial::GetClassObject());
		// The size comes from the C++ struct, as the field offsets do, so a property's view of an
		// entry and the code's view cover the same bytes.
		MaterialStruct->DataSize = (INT)sizeof(FStaticMeshMaterial);
	}
	UStruct* LodStruct = DeclareStruct(Class, "StaticMeshLod");
	if (LodStruct)
	{
		DeclareNativeProperty<UFloatProperty>(LodStruct, "DisplayDistance", offsetof(FStaticMeshLod, DisplayDistance), PF_MeshEdit);
		DeclareNativeProperty<UObjectProperty>(LodStruct, "StaticMesh", offsetof(FStaticMeshLod, StaticMesh), PF_MeshEdit, Class);
		LodStruct->DataSize = (INT)sizeof(FStaticMeshLod);
	}
	DeclareNativeProperty<UBoolProperty>(Class, "OnlyForCollision", offsetof(UStaticMesh, OnlyForCollisionWord), PF_MeshEdit);
	DeclareNativeProperty<UBoolProperty>(Class, "UseSimpleLineCollision", offsetof(UStaticMesh, UseSimpleLineCollisionWord), PF_MeshEdit);
	DeclareNativeProperty<UBoolProperty>(Class, "UseSimpleBoxCollision", offsetof(UStaticMesh, UseSimpleBoxCollisionWord), PF_MeshEdit);
	DeclareNativeProperty<UBoolProperty>(Class, "UseSimpleKarmaCollision", offsetof(UStaticMesh, UseSimpleKarmaCollisionWord), PF_MeshEdit);
	DeclareStructArray(Class, "Materials", offsetof(UStaticMesh, Materials), 0x41, MaterialStruct, "StructProperty0");
	DeclareNativeProperty<UBoolProperty>(Class, "UseVertexColor", offsetof(UStaticMesh, UseVertexColorWord), PF_MeshEdit);
	DeclareNativeProperty<UBoolProperty>(Class, "UseSoftClipper", offsetof(UStaticMesh, UseSoftClipperWord), PF_MeshEdit);
	DeclareNativeProperty<UBoolProperty>(Class, "UseVertexAlphaOnly", offsetof(UStaticMesh, UseVertexAlphaOnlyWord), PF_MeshEdit);
	DeclareNativeProperty<UBoolProperty>(Class, "MultiColorWithInstanceColor", offsetof(UStaticMesh, MultiColorWithInstanceColorWord), PF_MeshEdit);
	DeclareStructArray(Class, "StaticMeshLods", offsetof(UStaticMesh, StaticMeshLods), PF_MeshEdit, LodStruct, "StructProperty1");

	// Linking comes after the last field of both structs is declared, so that it sees the complete
	// chains.
	FMeshDeclareArchive LinkArchive;
	if (MaterialStruct)
		MaterialStruct->Link(LinkArchive, 0);
	if (LodStruct)
		LodStruct->Link(LinkArchive, 0);

	UStaticMesh* Mesh = (UStaticMesh*)Defaults;
	Mesh->OnlyForCollisionWord = 0;
	// These three defaults are the switches' own bit constants, not plain 1. IsBoxTreeKept masks
	// each word with the same constant.
	Mesh->UseSimpleLineCollisionWord = UseSimpleLineCollision;
	Mesh->UseSimpleBoxCollisionWord = UseSimpleBoxCollision;
	Mesh->UseSimpleKarmaCollisionWord = UseSimpleKarmaCollision;
	Mesh->UseVertexColorWord = Mesh->UseSoftClipperWord = Mesh->UseVertexAlphaOnlyWord = Mesh->MultiColorWithInstanceColorWord = 0;
	Mesh->CollisionFlagsChanged = 0;
}

// The tree is given up only when line, box and Karma collision are all simple. With line and box
// simple but Karma not, a mesh with KeepBoxTree set still keeps it.
bool UStaticMesh::IsBoxTreeKept() const
{
	const bool AllSimple = (UseSimpleLineCollisionWord & UseSimpleLineCollision) && (UseSimpleBoxCollisionWord & UseSimpleBoxCollision) &&
		(UseSimpleKarmaCollisionWord & UseSimpleKarmaCollision);
	return KeepBoxTree != 0 && !AllSimple;
}

void UStaticMesh::PostLoad()
{
	UObject::PostLoad();
	// Meshes older than version 8 load unchanged: their upgrade needs
	// section words that such meshes do not store.
	UpgradeVertexSource = nullptr;
	UpgradeIndexSource = nullptr;
	UpgradeWord = 0;
}

void UStaticMesh::PostEditChange()
{
	UObject::PostEditChange();
	for (FStaticMeshMaterial& M : Materials)
	{
		// Each switch is compared with its value at the last edit, and that value is then brought
		// up to date, so the next edit is measured from this one. CollisionFlagsChanged is only
		// ever set here; one changed material is enough, and later unchanged ones do not clear it.
		if (M.EnableCollision != M.EnableCollisionAtEdit || M.DisableCastShadows != M.DisableCastShadowsAtEdit)
			CollisionFlagsChanged = 1;
		M.EnableCollisionAtEdit = M.EnableCollision;
		M.DisableCastShadowsAtEdit = M.DisableCastShadows;
	}
}

FBox UStaticMesh::GetRenderBoundingBox(const AActor* Owner)
{
	(void)Owner;
	return BoundingBox;
}

FSphere UStaticMesh::GetRenderBoundingSphere(const AActor* Owner)
{
	(void)Owner;
	return BoundingSphere;
}

FVector UStaticMesh::GetEncroachExtent(const AActor* Owner)
{
	// Half the box's size, while GetEncroachCenter gives its middle: a box from -10 to 30 on an
	// axis has extent 20 and centre 10. Both start from the same collision box, so the two
	// describe one volume.
	const FBox Box = GetCollisionBoundingBox(Owner);
	return (Box.Max - Box.Min) * 0.5f;
}

FVector UStaticMesh::GetEncroachCenter(const AActor* Owner)
{
	const FBox Box = GetCollisionBoundingBox(Owner);
	return (Box.Min + Box.Max) * 0.5f;
}

// Drops arrays but leaves the sections, collision triangles and collision nodes, so collision can
// still be tested against the positions that remain.
void UStaticMesh::ReleaseSourceArrays()
{
	// At most one set of positions stays. With UseCollisionPositions the collision stream is kept
	// and the drawn one emptied; without it the drawn stream is kept as long as there are
	// collision triangles. A mesh that is only for collision keeps both streams as they are.
	if (!IsOnlyForCollision())
	{
		if (UseCollisionPositions || CollisionTriangles.Num == 0)
			PositionStream.Elements.Empty();
		if (!UseCollisionPositions)
			CollisionPositionStream.Elements.Empty();
	}
	NormalStream.Elements.Empty();
	ColorStream.Elements.Empty();
	AlphaStream.Elements.Empty();
	IndexBuffer.Indices.Empty();
	CollisionIndexBuffer.Indices.Empty();
	CollisionSourceTriangles.Empty();
	// Source triangles are unloaded only if they came from an archive. Otherwise the copy in
	// memory may be the only one, so it is left alone.
	if (SourceTriangles.IsLoadedFromArchive())
		SourceTriangles.Unload();
	UVStreams.Empty();
}

// Empties what drawing needs and leaves both position streams, the collision triangles and the
// nodes. Three scratch arrays are emptied too, so no caller may expect data in them to outlast
// this call.
void UStaticMesh::FreeCollisionOnlyData()
{
	SourceTriangles.Empty();
	ColorStream.Elements.Empty();
	AlphaStream.Elements.Empty();
	UVStreams.Empty();
	IndexBuffer.Indices.Empty();
	GetMeshScratch().Indices.Indices.Empty();
	CollisionIndexBuffer.Indices.Empty();
	StaticMeshLods.Empty();
	NormalStream.Elements.Empty();
	GetMeshScratch().VectorsA.Elements.Empty();
	GetMeshScratch().VectorsB.Elements.Empty();
}

// Returns the geometry to nothing. The materials, the bounds and the collision switches are not
// touched, so a caller refilling the mesh has to set the bounds again itself.
void UStaticMesh::EmptyMesh()
{
	FreeCacheRecords();
	Sections.Empty();
	PositionStream.Elements.Empty();
	NormalStream.Elements.Empty();
	ColorStream.Elements.Empty();
	AlphaStream.Elements.Empty();
	UVStreams.Empty();
	IndexBuffer.Indices.Empty();
	CollisionTriangles.Empty();
	CollisionNodes.Empty();
	CollisionPositionStream.Elements.Empty();
	// Detached before it is emptied, in the destructor's order, so the lazy array no longer
	// belongs to an archive when its contents go. SourceTriangles is treated alike below.
	CollisionSourceTriangles.Detach();
	CollisionSourceTriangles.Empty();
	CollisionIndexBuffer.Indices.Empty();
	BoxTreeNodes.Empty();
	BoxTreeQuads.Empty();
	SourceTriangles.Detach();
	SourceTriangles.Empty();
	StaticMeshLods.Empty();
	// The pointer is only cleared; the primitive itself is not deleted here.
	CollisionPrimitive = nullptr;
	CollisionUnusable = 0;
}

// Works in two passes: the first checks every node's triangle and links, the second walks from the
// root and limits the depth. The walk relies on the first pass for valid indices and for coming to
// an end. An empty tree counts as well formed.
bool UStaticMesh::IsTreeWellFormed() const
{
	const INT NodeCount = CollisionNodes.Num;
	if (NodeCount == 0)
		return true;
	// Links are 16 bits wide and MESH_INDEX_NONE marks an absent one, so a node at that index or
	// beyond could not be linked to.
	if (NodeCount > MESH_INDEX_NONE)
		return false;
	// Every link inside the arrays, and at most one link into each node
	// (none into the root): what the root reaches is then a tree.
	TArray<BYTE> Parents(NodeCount);
	for (INT i = 0; i < NodeCount; i++)
		Parents[i] = 0;
	for (const FMeshCollisionNode& Node : CollisionNodes)
	{
		if (Node.Triangle >= CollisionTriangles.Num)
			return false;
		for (_WORD Link : {Node.Coplanar, Node.Back, Node.Front})
		{
			if (Link == MESH_INDEX_NONE)
				continue;
			// If nodes 1 and 2 both link to node 3, the second finds its mark set and the tree is
			// refused. A loop cut off from the root can pass, but the walk below cannot enter it,
			// as that would take a second link into one of its nodes.
			if (Link >= NodeCount || Link == 0 || Parents[Link])
				return false;
			Parents[Link] = 1;
		}
	}
	// Depth of every node reached from the root, without recursion.
	TArray<INT> Depth(NodeCount);
	// Each node has at most one link into it, so it is pushed once at most and its depth is
	// written before it is read. The root counts as depth 1, and coplanar links add a level just
	// as front and back links do. A node at MAX_TREE_DEPTH is accepted and one level deeper is
	// refused.
	TArray<_WORD> Stack;
	Depth[0] = 1;
	Stack.AddItem(0);
	while (Stack.Num)
	{
		const _WORD N = Stack.Last();
		Stack.Remove(Stack.Num - 1);
		if (Depth[N] > MAX_TREE_DEPTH)
			return false;
		const FMeshCollisionNode& Node = CollisionNodes[N];
		for (_WORD Link : {Node.Coplanar, Node.Back, Node.Front})
			if (Link != MESH_INDEX_NONE)
			{
				Depth[Link] = Depth[N] + 1;
				Stack.AddItem(Link);
			}
	}
	return true;
}

// Checks sections, then the tree, then the triangles' vertices, and returns false at the first
// failure. A section starting at index 300 with 60 indices needs at least 360 in the buffer. True
// does not by itself mean that collision works: CollisionUnusable must be read as well.
bool UStaticMesh::IsWellFormed()
{
	CollisionUnusable = 0;
	// A mesh stored after the display-list cache took its indices (a saved
	// game's) keeps sections that index nothing on the processor.
	for (const FMeshSection& S : Sections)
		if (IndexBuffer.Indices.Num && (INT)S.FirstIndex + S.IndexCount() > IndexBuffer.Indices.Num)
			return false;
	if (!IsTreeWellFormed())
		return false;
	// A vertex index equal to the count is already outside: with 8 positions, 7 is the highest
	// allowed. A mesh without collision triangles passes even when it has no positions.
	const INT PositionCount = GetCollisionPositions().Num;
	for (const FMeshCollisionTriangle& T : CollisionTriangles)
		for (_WORD V : T.Vertices)
			if (V >= PositionCount)
			{
				// Positions a replayed load left out are not damage: the
				// mesh only gives up its collision.
				if (PositionCount == 0 && LinearLoadReplay && !UseCollisionPositions)
				{
					// With no positions at all any other vertex would fail in the same way, so the
					// first one settles it and the scan ends with one warning. The exception needs
					// a replaying load and UseCollisionPositions clear; otherwise the missing
					// positions make the mesh malformed.
					CollisionUnusable = 1;
					GlobalWarn->LogfEvent(NAME_Warning, "%s: collision positions were left out of the load stream; the mesh collides with nothing",
						GetName());
					return true;
				}
				return false;
			}
	return true;
}
