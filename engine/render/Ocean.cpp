// The ocean info, its water primitive and the water materials.
#include "engine/render/Ocean.h"
#include "core/math/Coords.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/game_engine/GlobalTempObjects.h"
#include "engine/render/ConstantMaterials.h"
#include "platform/ImageSection.h"

#include <cstring>

// Gives a rectangle of water a collision shape and the materials its hit records carry. The ocean
// info builds a transient primitive on load, after an edit, or at a request that finds none. The
// primitive points back to the info and reads the water sizes at each query; just the surface grid
// is a copy taken in Build. Point and line checks bring the query into the ocean's frame, test it
// against the water box and answer 0 for a hit, 1 for a miss.
IMPLEMENT_CLASS(AEOceanInfo, "Engine", "EOceanInfo", 0)
IMPLEMENT_CLASS(UEOceanPrimitive, "Engine", "EOceanPrimitive", 0)

#define NATIVE_MEMBER_CLASS AEOceanInfo
#define NATIVE_MEMBER_NAME "EOceanInfo"
#define NATIVE_MEMBER_FILE "engine/render/OceanInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

#define NATIVE_MEMBER_CLASS UEOceanPrimitive
#define NATIVE_MEMBER_NAME "EOceanPrimitive"
#define NATIVE_MEMBER_FILE "engine/render/OceanPrimitiveMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

namespace
{
	// The surface kind scripts read from a water hit.
	constexpr BYTE WATER_SurfaceKind = 8;
	// Half the water's thickness.
	constexpr FLOAT WATER_HalfDepth = 1.f;

	// These need static storage because WaterMaterial registers the address of the slot, not just
	// the object in it.
	ENGINE_IMAGE_DATA UMaterial* PointCheckMaterial = nullptr;
	ENGINE_IMAGE_DATA UMaterial* LineCheckMaterial = nullptr;

	// IsValidObject runs before IsA so that a stale pointer is looked up in the object table and
	// not followed. A slot that fails either test is filled again.
	UMaterial* WaterMaterial(UMaterial*& Slot)
	{
		// A material left from an object system that has since been
		// dropped is not in the object table any more.
		if (Slot && (!UObject::IsValidObject(Slot) || !Slot->IsA(UConstantColor::GetClassObject())))
			Slot = nullptr;
		if (!Slot)
		{
			Slot = ::ConstructObject<UMaterial>(UConstantColor::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			if (!Slot)
				return nullptr;
			Slot->SurfaceKind = WATER_SurfaceKind;
			AddGlobalTempObject((UObject**)&Slot);
		}
		return Slot;
	}

	// The smallest box around the eight corners of Box mapped by Map.
	template<class FMap> FBox MapCorners(const FBox& Box, FMap Map)
	{
		FBox Out;
		for (INT i = 0; i < 8; i++)
		{
			// The bits of i pick the side on each axis: i = 5 (binary 101) takes Max.X, Min.Y and
			// Max.Z. All eight are needed because a turned box can have its extreme at any corner.
			const FVector Corner((i & 1) ? Box.Max.X : Box.Min.X, (i & 2) ? Box.Max.Y : Box.Min.Y, (i & 4) ? Box.Max.Z : Box.Min.Z);
			Out += Map(Corner);
		}
		return Out;
	}
}

UMaterial* OceanPointCheckMaterial()
{
	return WaterMaterial(PointCheckMaterial);
}

UMaterial* OceanLineCheckMaterial()
{
	return WaterMaterial(LineCheckMaterial);
}

// ---------------------------------------------------------------------------
// The vertex stream.

FOceanVertexStream::FOceanVertexStream()
	: CacheId(MakeRenderResourceCacheId(CacheKind))
{}

FOceanVertexStream::~FOceanVertexStream() = default;

INT FOceanVertexStream::GetComponents(FVertexComponent* Out)
{
	Out[0].Kind = 4;
	Out[0].Use = 1;
	Out[1].Kind = 3;
	Out[1].Use = 5;
	return 2;
}

void FOceanVertexStream::GetStreamData(void* Dest)
{
	if (Dest && Vertices.Num)
		memcpy(Dest, Vertices.GetData(), (size_t)Vertices.Num * sizeof(FOceanVertex));
}

// ---------------------------------------------------------------------------
// The ocean info.

void AEOceanInfo::BuildPrimitive()
{
	UEOceanPrimitive* Primitive = ::ConstructObject<UEOceanPrimitive>(UEOceanPrimitive::GetClassObject(), this, FName(), OF_Transient);
	if (Primitive)
		Primitive->Build(this);
	OceanPrimitive = Primitive;
}

void AEOceanInfo::PostLoad()
{
	AActor::PostLoad();
	if (!OceanPrimitive)
		BuildPrimitive();
	ActorFlags1 &= ~0x20u;
}

void AEOceanInfo::Serialize(FArchive& Ar)
{
	AActor::Serialize(Ar);
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		if (!OceanPrimitive)
			BuildPrimitive();
		// The reference goes through a local that is written back, so a reference the archive
		// replaces reaches the member too.
		UObject* Ref = OceanPrimitive;
		Ar.SerializeObjectRef(Ref);
		OceanPrimitive = (UEOceanPrimitive*)Ref;
	}
}

void AEOceanInfo::PostEditChange()
{
	AActor::PostEditChange();
	if (OceanPrimitive)
	{
		// The grid holds the sizes from when it was built, so an edit needs a new primitive.
		// Clearing the pointer keeps it from naming the deleted object while the next one is
		// constructed.
		UObject::DeleteObject(OceanPrimitive);
		OceanPrimitive = nullptr;
	}
	BuildPrimitive();
}

UPrimitive* AEOceanInfo::GetPrimitive(UBOOL bAlternate)
{
	(void)bAlternate;
	if (!OceanPrimitive)
		BuildPrimitive();
	return OceanPrimitive;
}

// The vector and the two floats are read in this order although nothing uses them: reading them
// moves the script stream on to the end of the parameters.
DWORD AEOceanInfo::execPling(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	(void)ReadVectorParm(Stack);
	(void)Stack.ReadFloatParm();
	(void)Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	return NR_NoValue;
}

namespace
{
	FNativeRow OceanNatives[] = {
		{"intAEOceanInfoexecPling", &AEOceanInfo::execPling, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindOceanNative(const TCHAR* Name)
{
	return FindNativeRow(OceanNatives, Name);
}

// ---------------------------------------------------------------------------
// The water primitive.

UEOceanPrimitive::~UEOceanPrimitive() = default;

// Ocean must not be null, as its sizes are read without a check.
void UEOceanPrimitive::Build(AEOceanInfo* Ocean)
{
	BoundingBox = FBox();
	BoundingSphere = FSphere();
	OceanInfo = Ocean;
	VertexStream.Vertices.Empty();
	IndexBuffer.Indices.Empty();
	VertexStream.Vertices.Reserve(9);
	for (INT i = 0; i < 3; i++)
		for (INT j = 0; j < 3; j++)
		{
			FOceanVertex V = {};
			// For WaterSizeX = 200 the columns j = 0, 1, 2 lie at X = -100, 0 and 100, with U = 0,
			// 0.5 and 1.
			V.X = Ocean->WaterSizeX * 0.5f * (FLOAT)(j - 1);
			V.Y = Ocean->WaterSizeY * 0.5f * (FLOAT)(i - 1);
			V.Z = 0.f;
			V.U = (FLOAT)j * 0.5f;
			V.V = (FLOAT)i * 0.5f;
			VertexStream.Vertices.AddItem(V);
		}
	IndexBuffer.Indices.Reserve(24);
	for (INT i = 0; i < 2; i++)
		for (INT j = 0; j < 2; j++)
		{
			// b is the cell's first corner in the row-by-row grid, b + 1 its neighbour in X and b
			// + 3 the one in Y. The first cell gives the triangles 0, 3, 1 and 1, 3, 4; the last
			// (b = 4) gives 4, 7, 5 and 5, 7, 8.
			const _WORD b = (_WORD)(3 * i + j);
			const _WORD Quad[6] = {b, (_WORD)(b + 3), (_WORD)(b + 1), (_WORD)(b + 1), (_WORD)(b + 3), (_WORD)(b + 4)};
			for (_WORD Index : Quad)
				IndexBuffer.Indices.AddItem(Index);
		}
	IndexBuffer.Revision++;
}

FBox UEOceanPrimitive::WaterBox() const
{
	const FLOAT HalfX = OceanInfo ? OceanInfo->WaterSizeX * 0.5f : 0.f;
	const FLOAT HalfY = OceanInfo ? OceanInfo->WaterSizeY * 0.5f : 0.f;
	return FBox(FVector(-HalfX, -HalfY, -WATER_HalfDepth), FVector(HalfX, HalfY, WATER_HalfDepth));
}

FBox UEOceanPrimitive::GetRenderBoundingBox(const AActor* Owner)
{
	(void)Owner;
	return WaterBox();
}

FSphere UEOceanPrimitive::GetRenderBoundingSphere(const AActor* Owner)
{
	(void)Owner;
	// The two half sides added together are at least the half diagonal: 200 by 100 gives 150,
	// where the corners are about 112 away.
	const FLOAT Radius = OceanInfo ? OceanInfo->WaterSizeX * 0.5f + OceanInfo->WaterSizeY * 0.5f : 0.f;
	return FSphere(FVector(0.f, 0.f, 0.f), Radius);
}

FBox UEOceanPrimitive::GetCollisionBoundingBox(const AActor* Owner) const
{
	if (!Owner)
		return WaterBox();
	return WaterBox().TransformBy(Owner->GetLocalToWorldMatrix());
}

UBOOL UEOceanPrimitive::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags)
{
	(void)ExtraNodeFlags;
	UMaterial* Material = OceanPointCheckMaterial();
	if (!Owner || !OceanInfo)
		return 1;
	const FCoords Frame = Owner->GetLocalToWorldCoords();
	// The box around the mapped corners can be larger than the turned query box itself, so near
	// the edge of a turned ocean this can report a hit slightly early.
	const FBox Local = MapCorners(FBox(Location - Extent, Location + Extent), [&](const FVector& P) {
		const FVector D = P - Frame.Origin;
		return FVector(D | Frame.XAxis, D | Frame.YAxis, D | Frame.ZAxis);
	});
	const FBox Water = GetRenderBoundingBox(Owner);
	// The comparisons include equality, so boxes that merely touch count as a hit.
	if (!(Water.Min.X <= Local.Max.X && Local.Min.X <= Water.Max.X && Water.Min.Y <= Local.Max.Y && Local.Min.Y <= Water.Max.Y &&
			Water.Min.Z <= Local.Max.Z && Local.Min.Z <= Water.Max.Z))
		return 1;
	Result.Actor = OceanInfo;
	Result.Normal = FVector(0.f, 0.f, 1.f);
	Result.Location = FVector(Location.X, Location.Y, Location.Z - Extent.Z);
	Result.Material = Material;
	return 0;
}

UBOOL UEOceanPrimitive::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
	DWORD ExtraNodeFlags, DWORD TraceFlags)
{
	(void)ExtraNodeFlags;
	(void)TraceFlags;
	UMaterial* Material = OceanLineCheckMaterial();
	if (!Owner || !OceanInfo)
		return 1;
	const FMatrix M = Owner->GetWorldToLocalMatrix();
	FVector LocalExtent(0.f, 0.f, 0.f);
	if (Extent.X != 0.f || Extent.Y != 0.f || Extent.Z != 0.f)
	{
		// Subtracting Min from Max cancels the matrix's translation and leaves the size alone.
		// With a quarter turn about Z and no scaling, Extent (10, 20, 30) becomes (20, 10, 30).
		const FBox Turned = FBox(FVector(0.f, 0.f, 0.f) - Extent, Extent).TransformBy(M);
		LocalExtent = (Turned.Max - Turned.Min) * 0.5f;
	}
	const FVector LocalStart = M.TransformPoint(Start);
	const FVector LocalEnd = M.TransformPoint(End);
	FVector HitLocation, HitNormal;
	FLOAT HitTime = 0.f;
	if (!LineExtentBoxIntersection(WaterBox(), LocalStart, LocalEnd, LocalExtent, HitLocation, HitNormal, HitTime))
		return 1;
	Result.Actor = OceanInfo;
	Result.Item = 0;
	Result.Location = Owner->GetLocalToWorldMatrix().TransformPoint(HitLocation);
	Result.Normal = HitNormal;
	Result.Time = HitTime;
	Result.Material = Material;
	return 0;
}
