#pragma once
#include "engine/level/Primitive.h"
#include "engine/mesh/StaticMeshRecords.h"

// Rigid pre-built geometry: sections of one shared vertex and index set
// with a material each, the collision triangles and their tree, levels of
// detail and the source triangles it was built from. Only what drawing
// and collision need stays in memory once the display-list cache has the
// geometry.
class UStaticMesh : public UPrimitive
{
	DECLARE_CLASS(UStaticMesh, UPrimitive, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/mesh/StaticMeshMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The saved form's own version.
	static constexpr INT CURRENT_INTERNAL_VERSION = 10;
	// The deepest collision tree a stored mesh may have (links of every
	// kind), so that every walk of it is bounded.
	static constexpr INT MAX_TREE_DEPTH = 8192;

	UStaticMesh();
	~UStaticMesh() override;
	// Declares the script properties and their structs, and the defaults.
	static void StaticConstructor(UObject* Defaults);

	// UObject.
	void Serialize(FArchive& Ar) override;
	void PostLoad() override;
	void PostEditChange() override;

	// UPrimitive.
	UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags) override;
	UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent, DWORD ExtraNodeFlags,
		DWORD TraceFlags) override;
	FBox GetRenderBoundingBox(const AActor* Owner) override;
	FSphere GetRenderBoundingSphere(const AActor* Owner) override;
	FBox GetCollisionBoundingBox(const AActor* Owner) const override;
	UBOOL UseCylinderCollision(const AActor* Owner) override;
	FVector GetEncroachExtent(const AActor* Owner) override;
	FVector GetEncroachCenter(const AActor* Owner) override;

	bool IsOnlyForCollision() const { return (OnlyForCollisionWord & OnlyForCollision) != 0; }
	bool UsesSimpleCollision() const
	{
		return (UseSimpleLineCollisionWord & UseSimpleLineCollision) || (UseSimpleBoxCollisionWord & UseSimpleBoxCollision) ||
			(UseSimpleKarmaCollisionWord & UseSimpleKarmaCollision);
	}
	// KeepBoxTree set and not all three simple-collision switches set.
	bool IsBoxTreeKept() const;
	// The positions the collision triangles index.
	const TArray<FVector>& GetCollisionPositions() const
	{
		return UseCollisionPositions ? CollisionPositionStream.Elements : PositionStream.Elements;
	}

	// Gives up what only recording the display lists needs: Normals,
	// Colors, the alpha colour, the indices of both index buffers, the
	// collision source triangles, the loaded source triangles and the UV
	// streams; for a drawn mesh also the positions collision does not use.
	void ReleaseSourceArrays();
	// Empties every record (a refused mesh is left so).
	void EmptyMesh();
	// Frees the display-list cache's records of the mesh and its sections.
	void FreeCacheRecords();
	// Whether every index of the mesh lies inside what it indexes and the
	// collision tree is a tree no deeper than MAX_TREE_DEPTH; a mesh whose
	// collision positions were left out of a replay passes with
	// CollisionUnusable set.
	bool IsWellFormed();

private:
	void MarkSoftClipSections();
	void SerializeVertices(FArchive& Ar);
	void SerializeOlderVectors(FArchive& Ar);
	void HandOverAfterLoad();
	void FreeCollisionOnlyData();
	bool IsTreeWellFormed() const;
};
