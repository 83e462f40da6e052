#pragma once
#include "core/math/Geometry.h"
#include "core/math/Matrix.h"

class AActor;

// A grown to hold B when both are valid; otherwise A becomes a copy of B,
// valid or not.
void AddBox(FBox& A, const FBox& B);
// The box enclosing the eight corners of B carried by M; the empty box
// stays empty.
FBox TransformBoxBy(const FBox& B, const FMatrix& M);
// The sphere's centre carried by M, its radius scaled by the longest of
// M's three axis rows.
FSphere TransformSphereBy(const FSphere& S, const FMatrix& M);
// The point (P, 1) carried by M.
FVector TransformPointBy(const FMatrix& M, const FVector& P);

// What the scene drawing keeps of an actor: its world transform, bounds,
// sorting need and ambient colour. Made on first need, freed with the
// actor.
struct alignas(16) FActorRenderInfo
{
	static constexpr BYTE NEVER_BUILT = 255;

	FLOAT AmbientColor[4] = {};
	FMatrix LocalToWorld;
	FBox Bounds;
	FSphere BoundingSphere;
	AActor* Actor = nullptr;
	BYTE AmbientColorBytes[4] = {0, 0, 0, 255};
	DWORD bNeedsSorting = 0;
	// The level draw that last listed the actor (the draw stamp).
	DWORD DrawStamp = 0;
	void* Lights = nullptr; // the scene drawing's
	// A static-mesh actor's geometry recorded in the display-list cache: a
	// stored reference until the level resolves it, then its address; 0
	// for none.
	DWORD CachedGeometry = 0;
	// The offset of the static-mesh actor's own list in the display-list
	// cache (recorded at map load, or read back from its load stream); 0
	// for none.
	DWORD CachedListOffset = 0;
	BYTE Revision = NEVER_BUILT;
	// Cleared until the first rebuild: a fresh record is stale even when
	// its revision happens to equal the actor's.
	BYTE bBuilt = 0;

	explicit FActorRenderInfo(AActor* InActor) : Actor(InActor) {}

	// Rebuilds the transform, bounds and sorting need from the actor.
	void Update();
	bool IsStale() const;
};
