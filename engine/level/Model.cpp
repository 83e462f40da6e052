/*
 * Stores, loads, checks and empties a model's tree, surfaces, zones and render sections. Serialize
 * passes the lists through the stream operators here and ends a load with IsWellFormed; a model
 * that fails is emptied and the archive's error set. PostLoad, which must come after it, rebuilds
 * the surfaces' node lists and drops light maps and section vertices. The lists refer to one
 * another by index, so emptying one means emptying or resetting those that point into it.
 */
#include "engine/level/Model.h"
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "engine/level/Polys.h"
#include "engine/level/StoredArray.h"

#include <initializer_list>

IMPLEMENT_CLASS(UModel, "Engine", "Model", 0x04084004)

const FNativeMemberList UModel::MemberList = {"Model", (INT)sizeof(UModel), nullptr, 0};

namespace
{
	// The licensee versions from which stored bytes change.
	constexpr INT LICVER_NO_PAD = 9;
	constexpr INT LICVER_TWO_LEAF_VALUES = 27;

	// Bytes an old layout carries that nothing reads: a writer puts zeros.
	void SerializePad(FArchive& Ar, INT Bytes)
	{
		// The buffer bounds the call: Bytes may be at most 8.
		BYTE Pad[8] = {};
		Ar.Serialize(Pad, Bytes);
	}

	template<class T> void SerializeRef(FArchive& Ar, T*& Ref)
	{
		UObject* Object = Ref;
		Ar.SerializeObjectRef(Object);
		// The cast guards the typed pointer: an object of another class loads as null.
		if (Ar.IsLoading)
			Ref = Object ? Cast<T>(Object) : nullptr;
	}

	void SerializeRefs(FArchive& Ar, TArray<UObject*>& Refs)
	{
		INT Count = Refs.Num;
		Ar << AR_INDEX(Count);
		if (Ar.IsLoading)
		{
			Refs.Empty();
			// The count is tested before Reserve, so a refused one allocates nothing and leaves
			// the list empty.
			if (Ar.IsError || Ar.RejectCount(Count, 1))
				return;
			Refs.Reserve(Count);
			for (INT i = 0; i < Count && !Ar.IsError; i++)
			{
				UObject* Object = nullptr;
				Ar.SerializeObjectRef(Object);
				Refs.AddItem(Object);
			}
			return;
		}
		for (INT i = 0; i < Refs.Num; i++)
			Ar.SerializeObjectRef(Refs[i]);
	}
}

// A section vertex stores its position, texture and light-map coordinates
// and its normal: ten floats.
FArchive& operator<<(FArchive& Ar, FModelSectionVertex& V)
{
	return Ar << V.Position << V.U << V.V << V.LightU << V.LightV << V.Normal.X << V.Normal.Y << V.Normal.Z;
}

FArchive& operator<<(FArchive& Ar, FModelSection& Section)
{
	SerializeStoredArray(Ar, Section.Stream.Vertices, 40);
	if (Ar.LicenseeVer < LICVER_NO_PAD)
		SerializePad(Ar, 4);
	Ar.SerializeObjectRef(Section.Material);
	return Ar << Section.NodeCount << Section.SurfaceFlags << Section.LightMapTextureIndex;
}

FArchive& operator<<(FArchive& Ar, FModelNode& N)
{
	Ar << N.Plane << N.ZoneBits << N.NodeBits;
	Ar << AR_INDEX(N.FirstVertexRef) << AR_INDEX(N.SurfaceIndex) << AR_INDEX(N.BackChild) << AR_INDEX(N.FrontChild)
	   << AR_INDEX(N.CoplanarNext) << AR_INDEX(N.HullStart) << AR_INDEX(N.BoundIndex);
	for (FLOAT& F : N.SphereA)
		Ar << F;
	for (FLOAT& F : N.SphereB)
		Ar << F;
	Ar << N.SideZone[0] << N.SideZone[1] << N.VertexCount;
	Ar << N.SideLeaf[0] << N.SideLeaf[1] << N.SectionIndex << N.SectionFirstVertex << N.LightMapIndex;
	// The mask drops NF_NotVisBlock, among others: a stored 0x21 loads as 0x01.
	if (Ar.IsLoading)
		N.NodeBits &= NF_LoadMask;
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FModelSurface& S)
{
	Ar.SerializeObjectRef(S.Material);
	Ar << S.SurfaceFlags;
	Ar << AR_INDEX(S.BasePoint) << AR_INDEX(S.NormalIndex) << AR_INDEX(S.TextureUIndex) << AR_INDEX(S.TextureVIndex)
	   << AR_INDEX(S.BrushPolyIndex);
	Ar.SerializeObjectRef(S.BrushActor);
	return Ar << S.Plane << S.SurfScale;
}

FArchive& operator<<(FArchive& Ar, FModelLeaf& L)
{
	Ar << AR_INDEX(L.LeafZone) << AR_INDEX(L.LeafValue1);
	// From version 27 on the second value is not in the stream, and LeafValue2 keeps what it held.
	if (Ar.LicenseeVer < LICVER_TWO_LEAF_VALUES)
		Ar << AR_INDEX(L.LeafValue2);
	return Ar << L.LeafMask;
}

UModel::UModel()
{
	OutsideAtRoot = 1;
	// This also sets the zone masks, which the field defaults leave at zero. PolyList stays null.
	EmptyModel(1, 0);
}

void UModel::ReleaseRenderItems()
{
	for (FModelNode& Node : NodeList)
		Node.RenderItems.Empty();
}

void UModel::EmptyLightMaps()
{
	LightMapList.Empty();
	LightMapTextureList.Empty();
	// The indices are reset with the lists, or they would point into empty ones.
	for (FModelNode& Node : NodeList)
		Node.LightMapIndex = INDEX_NONE;
	for (FModelSection& Section : SectionList)
		Section.LightMapTextureIndex = INDEX_NONE;
}

void UModel::EmptyModel(UBOOL EmptySurfInfo, UBOOL EmptyPolys)
{
	ReleaseRenderItems();
	NodeList.Empty();
	BoundList.Empty();
	HullData.Empty();
	LeafList.Empty();
	VertexRefs.Empty();
	ActorRefs.Empty();
	LightMapList.Empty();
	ExtraIndices.Empty();
	LightMapTextureList.Empty();
	SectionList.Empty();
	if (EmptySurfInfo)
	{
		DirectionList.Empty();
		PointList.Empty();
		SurfaceList.Empty();
	}
	// The polygon list is replaced by a new object, not emptied, so another holder of the old one
	// still finds its polygons there.
	if (EmptyPolys)
		PolyList = (UPolys*)ConstructObject(UPolys::GetClassObject(), GetOuter(), FName(NAME_None));
	SharedSideCount = 4;
	ZoneCount = 0;
	for (INT i = 0; i < MAX_MODEL_ZONES; i++)
	{
		ZoneTable[i].ZoneInfoActor = nullptr;
		// A zone starts connected to itself alone (zone 3 gets mask 8) and seeing all 64. The
		// shift is done in 64 bits because i goes up to 63.
		ZoneTable[i].ConnectMask = (QWORD)1 << i;
		ZoneTable[i].VisibleMask = ~(QWORD)0;
	}
}

void UModel::Serialize(FArchive& Ar)
{
	// Every way out of the members passes the refusal below, so that a
	// model refused on loading is left empty and never half read.
	[&] {
		UPrimitive::Serialize(Ar);
		if (Ar.IsError)
			return;
		if (!Ar.IsTransacting)
		{
			// The numbers match the fewest bytes an element can take in the stream. A node has 80
			// fixed bytes and seven packed indices of at least one byte each, which makes 87.
			SerializeStoredArray(Ar, DirectionList, 12);
			SerializeStoredArray(Ar, PointList, 12);
			SerializeStoredArray(Ar, NodeList, 87);
			SerializeStoredArray(Ar, SurfaceList, 31);
			SerializeStoredArray(Ar, VertexRefs, 2);
		}
		Ar << SharedSideCount << ZoneCount;
		if (Ar.IsError)
			return;
		// The loop below writes into ZoneTable, so the count is checked first: 64 fits, 65 sets
		// the error.
		if (ZoneCount < 0 || ZoneCount > MAX_MODEL_ZONES)
		{
			Ar.IsError = 1;
			return;
		}
		for (INT i = 0; i < ZoneCount; i++)
		{
			FModelZone& Zone = ZoneTable[i];
			Ar.SerializeObjectRef(Zone.ZoneInfoActor);
			Ar << Zone.ConnectMask << Zone.VisibleMask << Zone.ZoneValue;
		}
		SerializeRef(Ar, PolyList);
		if (PolyList && !Ar.IsTransacting)
			Ar.Preload(PolyList);
		SerializeStoredArray(Ar, BoundList, 25);
		SerializeStoredArray(Ar, HullData, 4);
		SerializeStoredArray(Ar, LeafList, 10);
		SerializeRefs(Ar, ActorRefs);
		Ar << OutsideAtRoot << AuxFlag;
		if (!LinearLoadReplay)
		{
			// A recorded load stream never holds the sections, so that its
			// replay can skip them.
			const UBOOL WasSuppressed = LinearLoadRecordSuppressed;
			LinearLoadRecordSuppressed = 1;
			SerializeStoredArray(Ar, SectionList, 14);
			// The old value is put back, not zero, so that a suppression already in force on entry
			// goes on.
			LinearLoadRecordSuppressed = WasSuppressed;
		}
		else if (Ar.IsLoading)
			SectionList.Empty();
		SerializeStoredArray(Ar, LightMapList, 109);
		SerializeStoredArray(Ar, LightMapTextureList, 16);
		// A loaded model keeps no light maps. A save leaves them: the
		// package saver's tagging passes are saving archives too, and the
		// pass that writes comes after them.
		if (Ar.IsLoading)
			EmptyLightMaps();
	}();
	// The check waits until all lists are read, because earlier ones index later ones: nodes, for
	// example, name leaves.
	if (Ar.IsLoading && (Ar.IsError || !IsWellFormed()))
	{
		Ar.IsError = 1;
		EmptyModel(1, 0);
	}
}

void UModel::PostLoad()
{
	for (INT i = 0; i < NodeList.Num; i++)
	{
		// Indices are appended, so NodeIndices must be empty on entry; a second run would list
		// each node twice.
		const INT Surface = NodeList[i].SurfaceIndex;
		if (Surface >= 0 && Surface < SurfaceList.Num)
			SurfaceList[Surface].NodeIndices.AddItem(i);
	}
	UPrimitive::PostLoad();
	EmptyLightMaps();
	// The sections themselves stay, with their materials and node counts.
	for (FModelSection& Section : SectionList)
		Section.Stream.Vertices.Empty();
}

void UModel::Destroy()
{
	ReleaseRenderItems();
	UPrimitive::Destroy();
}

void UModel::BuildBound()
{
	if (PolyList && PolyList->Element.Num > 0)
	{
		TArray<FVector> Points;
		for (const FPoly& Poly : PolyList->Element)
			for (INT i = 0; i < Poly.VertexCount; i++)
				Points.AddItem(Poly.Vertices[i]);
		BoundingBox = FBox::FromPoints(Points.GetData(), Points.Num);
		BoundingSphere = FSphere::FromPoints(Points.GetData(), Points.Num);
		return;
	}
	BoundingBox = FBox();
}

void UModel::ShrinkModel()
{
	// The untyped array does not know its element type, so Size must be that of the list passed.
	// Max is lowered first because Realloc is given no count.
	auto Shrink = [](FArray& A, INT Size) {
		if (A.Max != A.Num)
		{
			A.Max = A.Num;
			A.Realloc(Size);
		}
	};
	Shrink(DirectionList, sizeof(FVector));
	Shrink(PointList, sizeof(FVector));
	Shrink(VertexRefs, sizeof(FModelVertexRef));
	Shrink(NodeList, sizeof(FModelNode));
	Shrink(SurfaceList, sizeof(FModelSurface));
	if (PolyList)
		Shrink(PolyList->Element, sizeof(FPoly));
	Shrink(BoundList, sizeof(FBox));
	Shrink(HullData, sizeof(INT));
}

void UModel::ModifyPolys()
{
	if (PolyList)
		PolyList->Modify();
}

bool UModel::IsWellFormed() const
{
	if (ZoneCount < 0 || ZoneCount > MAX_MODEL_ZONES)
		return false;
	const INT Nodes = NodeList.Num;
	auto InRange = [](INT Index, INT Count) { return Index >= 0 && Index < Count; };
	auto LinkOk = [&](INT Index) { return Index == INDEX_NONE || InRange(Index, Nodes); };
	for (const FModelVertexRef& Ref : VertexRefs)
		if (!InRange(Ref.PointIndex, PointList.Num))
			return false;
	for (const FModelSurface& S : SurfaceList)
		if (!InRange(S.BasePoint, PointList.Num) || !InRange(S.NormalIndex, DirectionList.Num) ||
			!InRange(S.TextureUIndex, DirectionList.Num) || !InRange(S.TextureVIndex, DirectionList.Num))
			return false;
	// Every node is the child or coplanar successor of at most one other,
	// and the root of none: the tree holds no cycle.
	TArray<BYTE> Parents;
	Parents.AddZeroed(Nodes);
	for (INT i = 0; i < Nodes; i++)
	{
		const FModelNode& N = NodeList[i];
		if (!InRange(N.SurfaceIndex, SurfaceList.Num))
			return false;
		// The sum is taken in 64 bits, as a huge FirstVertexRef would overflow an INT. With 14
		// references, a first of 10 and a count of 4 just fits.
		if (N.VertexCount > 0 && (N.FirstVertexRef < 0 || (SQWORD)N.FirstVertexRef + N.VertexCount > VertexRefs.Num))
			return false;
		for (INT Side = 0; Side < 2; Side++)
		{
			if (N.SideLeaf[Side] != INDEX_NONE && !InRange(N.SideLeaf[Side], LeafList.Num))
				return false;
			// With 3 zones a side may name 0 to 2. Without zones the table size is the limit.
			if (ZoneCount > 0 ? N.SideZone[Side] >= ZoneCount : N.SideZone[Side] >= MAX_MODEL_ZONES)
				return false;
		}
		for (INT Link : {N.BackChild, N.FrontChild, N.CoplanarNext})
		{
			if (!LinkOk(Link))
				return false;
			// The old count is tested and then raised: the first link to node 5 sees 0 and passes,
			// a second sees 1 and fails.
			if (Link != INDEX_NONE && (Link == 0 || Parents[Link]++))
				return false;
		}
		if (N.HullStart != INDEX_NONE)
		{
			INT At = N.HullStart;
			if (At < 0)
				return false;
			// Bits beyond the node index and the flip flag are refused, so 0x40000005 is node 5
			// flipped, while a negative entry other than the end mark fails.
			for (; At < HullData.Num && HullData[At] != INDEX_NONE; At++)
				if ((HullData[At] & ~(HULL_NODE_MASK | HULL_FLIPPED)) || !InRange(HullData[At] & HULL_NODE_MASK, Nodes))
					return false;
			// The end mark and six box words must fit. A hull at 10 with four entries ends at 14,
			// has its box at 15 to 20 and needs 21 words. A list with no end mark stops at Num and
			// fails here too.
			if ((SQWORD)At + 7 > HullData.Num)
				return false;
		}
	}
	// The walks recurse down the children: bound the depth.
	if (Nodes > 0)
	{
		// An explicit stack keeps this check from recursing itself. It relies on the link tests
		// above: they keep Link in range, and one parent per node means a node is pushed once. The
		// root counts as 1, so depth 1024 passes and 1025 fails; coplanar links add depth like
		// children.
		TArray<INT> Depth, Stack;
		Depth.AddZeroed(Nodes);
		Depth[0] = 1;
		Stack.AddItem(0);
		while (Stack.Num > 0)
		{
			const INT n = Stack.Last();
			Stack.Remove(Stack.Num - 1);
			if (Depth[n] > MAX_MODEL_DEPTH)
				return false;
			for (INT Link : {NodeList[n].BackChild, NodeList[n].FrontChild, NodeList[n].CoplanarNext})
				if (Link != INDEX_NONE)
				{
					Depth[Link] = Depth[n] + 1;
					Stack.AddItem(Link);
				}
		}
	}
	return true;
}
