/*
 * Answers box, swept-box and line checks against a static mesh by walking its collision tree from
 * node 0 in the owner's local space, near side first. Boxes are then tested against triangles in
 * world space, through a block of planes and positions computed on demand; the block is held for
 * one check and released when that check returns. Lines without extent need no block and use the
 * side planes stored with each triangle. The walks write hits straight into the result, and
 * PointCheck and LineCheck finish it with actor, primitive and rescaled normal. Both return 0 for
 * a hit and 1 for none.
 */
#include "engine/mesh/StaticMeshCollision.h"
#include "core/base/FatalError.h"
#include "core/base/MemCache.h"
#include "core/base/PoolAllocator.h"
#include "core/object/CoreStartup.h"
#include "engine/actor/Actor.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
	// Rounds up to a multiple of 16, so that the plane entries behind the block's header start
	// aligned: 100 gives 115 & ~15 = 112.
	INT AlignUp(INT Bytes) { return (Bytes + 15) & ~15; }

	// The half size, in the owner's local space, of a world box of half
	// size Extent.
	FVector LocalExtent(const FMatrix& WorldToLocal, const FVector& Extent)
	{
		// Taking Max - Min cancels the matrix's translation. A rotated owner gets the larger box
		// that encloses the turned one: a half size of (1, 1, 0) turned 45 degrees about Z becomes
		// about (1.41, 1.41, 0).
		const FBox Local = FBox(-Extent, Extent).TransformBy(WorldToLocal);
		return (Local.Max - Local.Min) * 0.5f;
	}

	// Growing a node's box by the query's half size lets the query be tested against it as a point
	// or a thin line.
	FBox Grown(const FBox& Box, const FVector& By) { return FBox(Box.Min - By, Box.Max + By); }

	// The X, Y and Z of the normal scaled to unit length when it is long
	// enough; W cleared.
	FVector HitNormal(const FVector& N)
	{
		const FLOAT Squared = N.SizeSquared();
		// A normal this short is handed back unscaled, which keeps the division below away from
		// zero.
		if (Squared < 1e-7f)
			return FVector(N.X, N.Y, N.Z);
		return FVector(N.X, N.Y, N.Z) * (1.f / std::sqrt(Squared));
	}

	// The material a hit on a triangle of material index Index reports: the
	// owner's override, the mesh's entry (an index past the list is a
	// missing entry), the materials' default.
	UMaterial* HitMaterial(const UStaticMesh& Mesh, AActor* Owner, INT Index)
	{
		if (UMaterial* Skin = Owner->GetSkin(Index))
			return Skin;
		if (Index < Mesh.Materials.Num && Mesh.Materials[Index].Material)
			return Mesh.Materials[Index].Material;
		UMaterial* Defaults = (UMaterial*)UMaterial::GetClassObject()->GetDefaultObject();
		// The result can be null; LineCheck then falls back on the mesh's first material, while
		// PointCheck reports the null.
		return Defaults ? Defaults->DefaultMaterial : nullptr;
	}

	// A box against the tree, in the owner's local space; triangles are
	// tested in world space.
	struct FStaticMeshPointQuery
	{
		FCheckResult& Result;
		AActor* Owner;
		UStaticMesh& Mesh;
		FStaticMeshCollisionCheck& Block;
		FVector Location;
		FVector Extent;
		FVector LocalLocation{};
		FVector LocalExtent{};
		// Carried from triangle to triangle: every test starts from the depth of the last accepted
		// hit.
		FLOAT BestDepth = 100000.f;

		bool CheckNode(_WORD N);
	};

	// Recurses into the near side and the coplanar nodes and loops on for the far side. Leaving
	// the loop returns Hit rather than false, because an earlier turn may already have found
	// something.
	bool FStaticMeshPointQuery::CheckNode(_WORD N)
	{
		bool Hit = false;
		while (N != MESH_INDEX_NONE)
		{
			const FMeshCollisionNode& Node = Mesh.CollisionNodes[N];
			const FMeshCollisionTriangle& T = Mesh.CollisionTriangles[Node.Triangle];
			const FPlane& P = T.Planes[0];
			const FBox Box = Grown(Node.Box, LocalExtent);
			if (LocalLocation.X < Box.Min.X || LocalLocation.X > Box.Max.X || LocalLocation.Y < Box.Min.Y || LocalLocation.Y > Box.Max.Y ||
				LocalLocation.Z < Box.Min.Z || LocalLocation.Z > Box.Max.Z)
				return Hit;
			const FLOAT D = MeshPlaneDot(P, LocalLocation);
			const FLOAT R = MeshReach(P, LocalExtent);
			// The box lies wholly behind the plane, so this triangle and its coplanar nodes are
			// skipped. With normal (0, 0, 1), W 0 and a half height of 10, R is 10; a centre at Z
			// -12 gives D -12 and only the back side is walked. Just touching the plane (D -10)
			// counts as behind too.
			if (D <= -R)
			{
				N = Node.Back;
				continue;
			}
			if (D >= R)
			{
				N = Node.Front;
				continue;
			}
			const _WORD Near = D <= 0.f ? Node.Back : Node.Front;
			if (CheckNode(Near) || CheckNode(Node.Coplanar))
				Hit = true;
			FTrianglePointTest Test{Location, Extent, FPlane(Result.Normal, 0.f), BestDepth};
			if (PointCheckTriangle(Block, T, Node.Triangle, Test))
			{
				// The reported location is the box's centre moved along the hit normal by the
				// depth: a centre at Z 50 with normal (0, 0, 1) and depth 3 gives Z 53.
				Result.Location = Location + FVector(Test.HitNormal.X, Test.HitNormal.Y, Test.HitNormal.Z) * Test.BestDepth;
				Result.Normal = FVector(Test.HitNormal.X, Test.HitNormal.Y, Test.HitNormal.Z);
				Result.Item = Node.Triangle;
				Result.Material = HitMaterial(Mesh, Owner, T.MaterialIndex);
				BestDepth = Test.BestDepth;
				Hit = true;
			}
			N = Near == Node.Back ? Node.Front : Node.Back;
		}
		return Hit;
	}

	// A swept box against the tree in local space, keeping the nearest hit
	// (the result's time).
	struct FStaticMeshSweepQuery
	{
		FCheckResult& Result;
		AActor* Owner;
		UStaticMesh& Mesh;
		FStaticMeshCollisionCheck& Block;
		FVector Start;
		FVector End;
		FVector Extent;
		FVector LocalStart{};
		FVector LocalEnd{};
		FVector LocalExtent{};
		FVector LocalDirection{};
		FVector LocalOneOver{};

		bool CheckNode(_WORD N);
	};

	bool FStaticMeshSweepQuery::CheckNode(_WORD N)
	{
		bool Hit = false;
		while (N != MESH_INDEX_NONE)
		{
			const FMeshCollisionNode& Node = Mesh.CollisionNodes[N];
			const FMeshCollisionTriangle& T = Mesh.CollisionTriangles[Node.Triangle];
			const FPlane& P = T.Planes[0];
			if (!LineBoxIntersection(Grown(Node.Box, LocalExtent), LocalStart, LocalDirection, LocalOneOver))
				return Hit;
			const FLOAT D1 = MeshPlaneDot(P, LocalStart);
			const FLOAT D2 = MeshPlaneDot(P, LocalEnd);
			const FLOAT R = MeshReach(P, LocalExtent);
			// Both ends must be clear of the plane on the same side before the other side can be
			// dropped; a sweep that starts or ends within R of the plane is treated as crossing
			// it.
			if (D1 <= -R && D2 <= -R)
			{
				N = Node.Back;
				continue;
			}
			if (D1 >= R && D2 >= R)
			{
				N = Node.Front;
				continue;
			}
			// The side the sweep comes from is walked first, so that an early hit can rule out the
			// rest: D1 50 and D2 -50 make the front side near.
			const bool NearIsFront = D2 <= D1;
			const _WORD Near = NearIsFront ? Node.Front : Node.Back;
			const _WORD Far = NearIsFront ? Node.Back : Node.Front;
			if (CheckNode(Near))
			{
				Hit = true;
				// Result.Time now holds the near hit. With R 10, D1 50 and D2 -50, a hit at time
				// 0.2 gives D 30, so the box has not reached the plane and neither this triangle
				// nor the far side can be hit sooner.
				const FLOAT D = MeshPlaneDot(P, LocalStart + LocalDirection * Result.Time);
				// The nearest hit lies wholly on the near side.
				if ((NearIsFront && D > R) || (!NearIsFront && D < -R))
					return true;
			}
			if (CheckNode(Node.Coplanar))
				Hit = true;
			// The stamp keeps a triangle from being tested twice in one check when several nodes
			// name it. The block's counter was raised before the walk, so a fresh entry's stamp of
			// 0 reads as untested.
			FStaticMeshCollisionCheck::FPlaneEntry& Entry = Block.Planes[Node.Triangle];
			if (Entry.Stamp != Block.Counter)
			{
				FTriangleSweepTest Test(Start, End, Extent, Result.Time);
				if (Test.StepUp)
					Test.EntryTime = -10000.f;
				// A hit replaces the result without comparing times, so the test is given the
				// nearest time so far as its limit. A pass that set no normal is not taken as a
				// hit.
				if (LineCheckTriangle(Block, T, Node.Triangle, Test) && Test.NormalSet)
				{
					Result.Normal = FVector(Test.HitNormal.X, Test.HitNormal.Y, Test.HitNormal.Z);
					Result.Time = Test.EntryTime;
					Result.Item = Node.Triangle;
					Result.Material = HitMaterial(Mesh, Owner, T.MaterialIndex);
					Hit = true;
				}
				Entry.Stamp = Block.Counter;
			}
			// After a hit the far side is needed only if the box reaches the plane before that
			// hit. With R 10, D1 50 and D2 -50, time 0.3 gives D 20 and the back side is dropped;
			// time 0.45 gives D 5 and it is still walked.
			bool NeedBack = true, NeedFront = true;
			if (Hit)
			{
				const FLOAT D = MeshPlaneDot(P, LocalStart + LocalDirection * Result.Time);
				NeedBack = !(D1 > R && D > R);
				NeedFront = !(D1 < -R && D < -R);
			}
			if (!(Far == Node.Back ? NeedBack : NeedFront))
				return Hit;
			N = Far;
		}
		return Hit;
	}

	// A line against the tree in local space with the triangles' stored
	// side planes; it stops at the first hit, which the near-first walk
	// makes the nearest.
	struct FStaticMeshRayQuery
	{
		FCheckResult& Result;
		AActor* Owner;
		UStaticMesh& Mesh;
		FMatrix LocalToWorld;
		FVector LocalStart{};
		FVector LocalDirection{};
		FVector LocalOneOver{};

		bool CheckNode(_WORD N, FVector S, FVector E);
	};

	// S and E bound the part of the line handed to this subtree, while the box test uses the whole
	// line from LocalStart. Any hit returns at once, so running out of nodes or missing a box
	// means false.
	bool FStaticMeshRayQuery::CheckNode(_WORD N, FVector S, FVector E)
	{
		constexpr FLOAT Thick = 0.0004f;
		while (N != MESH_INDEX_NONE)
		{
			const FMeshCollisionNode& Node = Mesh.CollisionNodes[N];
			const FMeshCollisionTriangle& T = Mesh.CollisionTriangles[Node.Triangle];
			const FPlane& P = T.Planes[0];
			if (!LineBoxIntersection(Node.Box, LocalStart, LocalDirection, LocalOneOver))
				return false;
			const FLOAT D1 = MeshPlaneDot(P, S);
			const FLOAT D2 = MeshPlaneDot(P, E);
			if (D1 > Thick && D2 > Thick)
			{
				N = Node.Front;
				continue;
			}
			if (D1 < -Thick && D2 < -Thick)
			{
				N = Node.Back;
				continue;
			}
			// The start's side is near, and its walk ends at the crossing point M. D1 30 and D2
			// -10 give a factor of 30 / -40 = -0.75, and S + (S - E) * -0.75 lies three quarters
			// of the way to E.
			const _WORD Near = D1 <= 0.f ? Node.Back : Node.Front;
			// Where the segment meets the plane; a segment along the plane
			// meets it at its start.
			const FVector M = D2 - D1 == 0.f ? S : S + (S - E) * (D1 / (D2 - D1));
			if (CheckNode(Near, S, M) || CheckNode(Node.Coplanar, S, E))
				return true;
			// M is inside the triangle when it is strictly behind all three side planes; a point
			// exactly on an edge does not count.
			if (MeshPlaneDot(T.Planes[1], M) < 0.f && MeshPlaneDot(T.Planes[2], M) < 0.f && MeshPlaneDot(T.Planes[3], M) < 0.f)
			{
				// A scaled owner can make this normal longer or shorter than 1; LineCheck rescales
				// it after the walk.
				Result.Normal = LocalToWorld.TransformDirection(FVector(P.X, P.Y, P.Z));
				// The time is measured along the whole line, not along the cut segment S to E: 50
				// units into a line of 200 gives 50 * 200 / 40000 = 0.25.
				Result.Time = ((M - LocalStart) | LocalDirection) / (LocalDirection | LocalDirection);
				Result.Item = Node.Triangle;
				Result.Material = HitMaterial(Mesh, Owner, T.MaterialIndex);
				return true;
			}
			N = Near == Node.Back ? Node.Front : Node.Back;
		}
		return false;
	}
}

QWORD MeshCollisionCacheId(const UObject* Owner, const UObject* Mesh)
{
	// The mesh index fills the high half, and the owner index sits above the kind byte: owner 5
	// and mesh 7 give 0x00000007000005E3. The shift drops the owner index's top 8 bits, so ids can
	// coincide; the block's constructor therefore compares owner and mesh.
	const DWORD Low = ((DWORD)Owner->Index << 8) + MESH_COLLISION_CACHE_KIND;
	return ((QWORD)(DWORD)Mesh->Index << 32) | Low;
}

INT FStaticMeshCollisionCheck::BlockSize(const UStaticMesh* Mesh)
{
	// This sum must match the layout Init builds: header, plane entries, then position entries.
	return AlignUp((INT)sizeof(FStaticMeshCollisionCheck)) + Mesh->CollisionTriangles.Num * (INT)sizeof(FPlaneEntry) +
		Mesh->GetCollisionPositions().Num * (INT)sizeof(FPositionEntry);
}

void FStaticMeshCollisionCheck::Init(AActor* InOwner, UStaticMesh* InMesh)
{
	Owner = InOwner;
	Mesh = InMesh;
	Counter = 0;
	// Both pointers lead into the block's own memory, so a filled block cannot be copied to
	// another address.
	Planes = (FPlaneEntry*)((BYTE*)this + AlignUp((INT)sizeof(FStaticMeshCollisionCheck)));
	Positions = (FPositionEntry*)(Planes + Mesh->CollisionTriangles.Num);
	for (INT i = 0; i < Mesh->CollisionTriangles.Num; i++)
		new (&Planes[i]) FPlaneEntry{0, FPlane(), 0};
	for (INT i = 0; i < Mesh->GetCollisionPositions().Num; i++)
		new (&Positions[i]) FPositionEntry{0, FVector()};
	RefreshFrames();
}

// Entries are left as they are, which holds only while none is marked valid. A block made for a
// static owner that is static no longer must go through Init instead.
void FStaticMeshCollisionCheck::RefreshFrames()
{
	WorldToLocal = Owner->GetWorldToLocalMatrix();
	LocalToWorld = Owner->GetLocalToWorldMatrix();
	Determinant = LocalToWorld.Determinant();
	OwnerIsStatic = (Owner->ActorFlags2 & AActor::bStatic) ? 1 : 0;
}

FVector FStaticMeshCollisionCheck::GetWorldVertex(INT Index)
{
	FPositionEntry& E = Positions[Index];
	if (!E.Valid)
	{
		E.Valid = OwnerIsStatic;
		E.Position = LocalToWorld.TransformPoint(Mesh->GetCollisionPositions()[Index]);
	}
	return E.Position;
}

FPlane FStaticMeshCollisionCheck::GetWorldPlane(INT Triangle)
{
	FPlaneEntry& E = Planes[Triangle];
	if (!E.Valid)
	{
		const FMeshCollisionTriangle& T = Mesh->CollisionTriangles[Triangle];
		E.Valid = OwnerIsStatic;
		E.Plane = FPlane::FromPoints(GetWorldVertex(T.Vertices[2]), GetWorldVertex(T.Vertices[1]), GetWorldVertex(T.Vertices[0]));
		// A mirroring matrix reverses the winding of the three points. Negating all four numbers
		// keeps the same plane and turns its facing back.
		if (Determinant < 0.f)
			E.Plane = FPlane(-E.Plane.X, -E.Plane.Y, -E.Plane.Z, -E.Plane.W);
	}
	return E.Plane;
}

FStaticMeshCollisionBlock::FStaticMeshCollisionBlock(UStaticMesh* Mesh, AActor* Owner)
{
	const INT Size = FStaticMeshCollisionCheck::BlockSize(Mesh);
	if (GlobalMemCache.Initialized && Size <= MESH_COLLISION_BLOCK_LIMIT)
	{
		Id = MeshCollisionCacheId(Owner, Mesh);
		if (BYTE* Found = GlobalMemCache.Get(Id, Item, 16))
		{
			Check = (FStaticMeshCollisionCheck*)Found;
			if (Check->Owner != Owner || Check->Mesh != Mesh)
			{
				// Another owner's or mesh's block under the id.
				Item->Unlock();
				GlobalMemCache.Flush(Id);
				Check = nullptr;
				Item = nullptr;
			}
			else if (!(Owner->ActorFlags2 & AActor::bStatic))
			{
				// An owner that may have moved: its frames again (it keeps
				// no world data, unless it was static when they were made).
				if (Check->OwnerIsStatic)
					Check->Init(Owner, Mesh);
				else
					Check->RefreshFrames();
			}
		}
		if (!Check)
			if (BYTE* Made = GlobalMemCache.Create(Id, Item, Size, 16))
			{
				Check = (FStaticMeshCollisionCheck*)Made;
				Check->Init(Owner, Mesh);
			}
	}
	if (!Check)
	{
		// Too large for the cache, or the cache cannot give it: a block for
		// this check alone.
		FMemStack& Stack = CoreStartupState.MainMemStack;
		// The stack's position is noted before the push, and FromStack is set even if the push
		// fails, so the destructor restores the stack either way.
		StackTop = Stack.Top;
		StackChunk = Stack.TopChunk;
		FromStack = true;
		if (BYTE* Pushed = Stack.PushBytes(Size, 16))
		{
			Check = (FStaticMeshCollisionCheck*)Pushed;
			Check->Init(Owner, Mesh);
		}
	}
	// Raised only after any Init, which sets the counter to 0.
	if (Check)
		Check->Counter++;
}

FStaticMeshCollisionBlock::~FStaticMeshCollisionBlock()
{
	if (FromStack)
	{
		// Putting the old top back also frees whatever was pushed later, so blocks on the stack
		// must end in the reverse order of their making.
		FMemStack& Stack = CoreStartupState.MainMemStack;
		if (Stack.TopChunk != (FMemStack::FChunk*)StackChunk)
			Stack.ReleaseToChunk((FMemStack::FChunk*)StackChunk);
		Stack.Top = StackTop;
		return;
	}
	if (!Check)
		return;
	if (!Item || !Item->IsLocked())
		FatalErrorf("Static mesh %s: its collision block is missing or not locked", Check->Mesh ? Check->Mesh->GetName() : "?");
	Item->Unlock();
}

UBOOL UStaticMesh::UseCylinderCollision(const AActor* Owner)
{
	return Owner && (Owner->ActorFlags4 & AActor::bUseCylinderCollision) ? 1 : 0;
}

FBox UStaticMesh::GetCollisionBoundingBox(const AActor* Owner) const
{
	if (Owner && (Owner->ActorFlags4 & AActor::bUseCylinderCollision))
		return UPrimitive::GetCollisionBoundingBox(Owner);
	// Without an owner there is no frame to transform by, and the box stays in the mesh's own
	// space.
	if (!Owner)
		return BoundingBox;
	FBox Box = BoundingBox.TransformBy(Owner->GetLocalToWorldMatrix());
	// The qualified call takes the base class's box even where the collision primitive's class
	// overrides the method.
	if (CollisionPrimitive)
		Box += CollisionPrimitive->UPrimitive::GetCollisionBoundingBox(Owner);
	return Box;
}

UBOOL UStaticMesh::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags)
{
	if (!Owner)
		return 1;
	if (UseCylinderCollision(Owner))
		return UPrimitive::PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags);
	// An empty tree has no node 0, so the walk must not start.
	if (CollisionNodes.Num == 0 || CollisionUnusable)
		return 1;
	FStaticMeshCollisionBlock Block(this, Owner);
	if (!Block.Check)
		return 1;
	FStaticMeshPointQuery Query{Result, Owner, *this, *Block.Check, Location, Extent};
	Query.LocalLocation = Block.Check->WorldToLocal.TransformPoint(Location);
	Query.LocalExtent = LocalExtent(Block.Check->WorldToLocal, Extent);
	if (!Query.CheckNode(0))
		return 1;
	Result.Actor = Owner;
	Result.Primitive = this;
	Result.Normal = HitNormal(Result.Normal);
	return 0;
}

UBOOL UStaticMesh::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
	DWORD ExtraNodeFlags, DWORD TraceFlags)
{
	if (!Owner)
		return 1;
	const bool ZeroExtent = Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f;
	bool Hit = false;
	// A shadow-casting trace skips the cylinder and is then turned away in the other branch, so it
	// hits nothing here.
	if (UseCylinderCollision(Owner) && !(TraceFlags & TRACE_ShadowCast))
		Hit = UPrimitive::LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags) == 0;
	else
	{
		// A line of no length hits nothing (it has no direction to walk).
		if (CollisionNodes.Num == 0 || (TraceFlags & TRACE_ShadowCast) || CollisionUnusable || End == Start)
			return 1;
		// The end of the line is the first limit that hits have to beat.
		Result.Time = 1.f;
		if (ZeroExtent)
		{
			const FMatrix WorldToLocal = Owner->GetWorldToLocalMatrix();
			FStaticMeshRayQuery Query{Result, Owner, *this, Owner->GetLocalToWorldMatrix()};
			Query.LocalStart = WorldToLocal.TransformPoint(Start);
			const FVector LocalEnd = WorldToLocal.TransformPoint(End);
			Query.LocalDirection = LocalEnd - Query.LocalStart;
			Query.LocalOneOver = FVector(1.f / Query.LocalDirection.X, 1.f / Query.LocalDirection.Y, 1.f / Query.LocalDirection.Z);
			// Distinct world points can still coincide in local space; the length test keeps the
			// walk from dividing by a zero squared length.
			Hit = Query.LocalDirection.SizeSquared() > 0.f && Query.CheckNode(0, Query.LocalStart, LocalEnd);
		}
		else
		{
			FStaticMeshCollisionBlock Block(this, Owner);
			if (!Block.Check)
				return 1;
			FStaticMeshSweepQuery Query{Result, Owner, *this, *Block.Check, Start, End, Extent};
			Query.LocalStart = Block.Check->WorldToLocal.TransformPoint(Start);
			Query.LocalEnd = Block.Check->WorldToLocal.TransformPoint(End);
			Query.LocalExtent = LocalExtent(Block.Check->WorldToLocal, Extent);
			FVector D = Query.LocalEnd - Query.LocalStart;
			// Zero components are nudged to keep the reciprocals finite: 0.00001 gives 100000.
			D = FVector(D.X == 0.f ? 0.00001f : D.X, D.Y == 0.f ? 0.00001f : D.Y, D.Z == 0.f ? 0.00001f : D.Z);
			Query.LocalDirection = D;
			Query.LocalOneOver = FVector(1.f / D.X, 1.f / D.Y, 1.f / D.Z);
			Hit = Query.CheckNode(0);
		}
		if (Hit)
		{
			Result.Actor = Owner;
			Result.Primitive = this;
			// A hit is pulled back towards the start, by 0.1 to 1 unit: length 200 takes off 1 /
			// 200, which is 1 unit; length 5 takes off 0.1, half a unit; length 0.5 takes off 0.2,
			// a tenth of a unit. The clamp keeps hits near the start at time 0.
			const FLOAT L = (End - Start).Size();
			const FLOAT PullBack = L < 1.f ? 0.1f / L : L < 10.f ? 0.1f
																 : 1.f / L;
			Result.Time = std::clamp(Result.Time - PullBack, 0.f, 1.f);
			Result.Location = Start + (End - Start) * Result.Time;
			Result.Normal = HitNormal(Result.Normal);
		}
	}
	// This also serves cylinder hits, which bypass the block above.
	if (Hit && !Result.Material && Materials.Num > 0)
		Result.Material = Materials[0].Material;
	return Hit ? 0 : 1;
}
