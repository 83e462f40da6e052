#pragma once
#include "core/containers/Array.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Primitive.h"
#include "engine/render/RawIndexBuffer.h"
#include "engine/render/RenderResource.h"

class UEOceanPrimitive;
class UMaterial;
struct FNativeRow;

// One vertex of the ocean's surface grid as the device reads it.
struct FOceanVertex
{
	FLOAT X, Y, Z;
	FLOAT Unused0;
	FLOAT U, V;
	FLOAT Unused1[2];
};
static_assert(sizeof(FOceanVertex) == 32, "ocean vertices are 32 bytes");

// The ocean's surface vertices: a position and one texture coordinate.
class FOceanVertexStream : public FVertexStream
{
public:
	static constexpr BYTE CacheKind = 225;
	FOceanVertexStream();
	~FOceanVertexStream() override;

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return 1; }
	INT GetStride() override { return sizeof(FOceanVertex); }
	INT GetSize() override { return Vertices.Num * (INT)sizeof(FOceanVertex); }
	INT GetComponents(FVertexComponent* Out) override;
	void GetStreamData(void* Dest) override;

	TArray<FOceanVertex> Vertices;
	QWORD CacheId;
};

// An info actor at the centre of a rectangle of open water. Its primitive
// gives the water a thin box to collide with; it is made again after every
// load and edit from the current sizes.
class AEOceanInfo : public AInfo
{
	DECLARE_CLASS(AEOceanInfo, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/OceanInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AEOceanInfo()
	{}

	void PostLoad() override;
	void Serialize(FArchive& Ar) override;
	void PostEditChange() override;
	UPrimitive* GetPrimitive(UBOOL bAlternate) override;

	// Makes OceanPrimitive (it stays null when the object system gives no
	// object; the next request tries again).
	void BuildPrimitive();

	DECLARE_NATIVE(execPling)
};

// The water's collision shape: the box from (-WaterSizeX / 2,
// -WaterSizeY / 2, -1) to (WaterSizeX / 2, WaterSizeY / 2, 1) in the
// ocean's frame, with a 3 x 3 surface grid beside it that no drawing path
// reads. Point checks take the frame without the draw scale, line checks
// the world-to-local matrix with it.
class UEOceanPrimitive : public UPrimitive
{
	DECLARE_CLASS(UEOceanPrimitive, UPrimitive, UObject)
public:
	UEOceanPrimitive() : OceanInfo(nullptr) {}
	~UEOceanPrimitive() override;

	// Fills the grid from the ocean's sizes.
	void Build(AEOceanInfo* Ocean);

	UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags) override;
	UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent, DWORD ExtraNodeFlags,
		DWORD TraceFlags) override;
	FBox GetRenderBoundingBox(const AActor* Owner) override;
	FSphere GetRenderBoundingSphere(const AActor* Owner) override;
	FBox GetCollisionBoundingBox(const AActor* Owner) const override;
	UBOOL UseCylinderCollision(const AActor* Owner) override
	{
		(void)Owner;
		return 0;
	}

	// The water box in the ocean's frame.
	FBox WaterBox() const;

#define NATIVE_MEMBER_FILE "engine/render/OceanPrimitiveMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
};

// The materials hit records of the water carry (surface kind 8), one for
// point checks and one for line checks; each is made on first use and
// dropped by the next garbage collection.
UMaterial* OceanPointCheckMaterial();
UMaterial* OceanLineCheckMaterial();

FNativeRow* FindOceanNative(const TCHAR* Name);
