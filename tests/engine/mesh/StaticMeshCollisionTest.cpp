// A static mesh's point, ray and sweep checks walk its collision tree in
// the owner's local space; they must hit where testing every triangle hits,
// whatever the owner's rotation, scale or mirroring.
#include "core/base/MemCache.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/mesh/StaticMeshCollision.h"
#include "engine/render/ConstantMaterials.h"
#include "tests/engine/mesh/StaticMeshFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
	struct FWorldTriangle
	{
		FVector V[3];
	};

	std::vector<FWorldTriangle> WorldTriangles(const UStaticMesh& Mesh, AActor* Owner)
	{
		const FMatrix ToWorld = Owner->GetLocalToWorldMatrix();
		std::vector<FWorldTriangle> Out;
		for (const FMeshCollisionTriangle& T : Mesh.CollisionTriangles)
		{
			FWorldTriangle W;
			for (INT i = 0; i < 3; i++)
				W.V[i] = ToWorld.TransformPoint(Mesh.GetCollisionPositions()[T.Vertices[i]]);
			Out.push_back(W);
		}
		return Out;
	}

	// The least overlap of a box and a triangle over the 13 separating
	// axes: positive when they overlap, 0 or less when an axis separates.
	// The scan calls it for every triangle of every query, in test code
	// compiled without optimisation: it works in plain floats, each sum and
	// product taken as the vector's operators take it (the same bits).
	// Once the least overlap is Floor or less the remaining axes can only
	// lower it, so it stops there and answers a value of Floor or less: a
	// scan that keeps the greatest depth over the triangles passes Floor as
	// the greatest so far, which such a triangle leaves as it is.
	FLOAT BoxTriangleDepth(const FVector& C, const FVector& E, const FWorldTriangle& T, FLOAT Floor = -std::numeric_limits<FLOAT>::max())
	{
		FLOAT Least = std::numeric_limits<FLOAT>::max();
		auto Axis = [&](FLOAT AX, FLOAT AY, FLOAT AZ) {
			if (Least <= Floor)
				return;
			const FLOAT Length = std::sqrt(AX * AX + AY * AY + AZ * AZ);
			if (Length < 1e-6f)
				return;
			const FLOAT Scale = 1.f / Length;
			AX = AX * Scale;
			AY = AY * Scale;
			AZ = AZ * Scale;
			const FLOAT P0 = T.V[0].X * AX + T.V[0].Y * AY + T.V[0].Z * AZ;
			const FLOAT P1 = T.V[1].X * AX + T.V[1].Y * AY + T.V[1].Z * AZ;
			const FLOAT P2 = T.V[2].X * AX + T.V[2].Y * AY + T.V[2].Z * AZ;
			const FLOAT Lo = std::min(std::min(P0, P1), P2), Hi = std::max(std::max(P0, P1), P2);
			const FLOAT Centre = C.X * AX + C.Y * AY + C.Z * AZ, R = std::fabs(AX) * E.X + std::fabs(AY) * E.Y + std::fabs(AZ) * E.Z;
			Least = std::min(Least, std::min(Hi - (Centre - R), (Centre + R) - Lo));
		};
		// The axis along A ^ B.
		auto Cross = [&](FLOAT AX, FLOAT AY, FLOAT AZ, FLOAT BX, FLOAT BY, FLOAT BZ) { Axis(AY * BZ - AZ * BY, AZ * BX - AX * BZ, AX * BY - AY * BX); };
		const FLOAT Units[3][3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}};
		for (const auto& U : Units)
			Axis(U[0], U[1], U[2]);
		if (Least <= Floor)
			return Least;
		Cross(T.V[1].X - T.V[0].X, T.V[1].Y - T.V[0].Y, T.V[1].Z - T.V[0].Z, T.V[2].X - T.V[0].X, T.V[2].Y - T.V[0].Y, T.V[2].Z - T.V[0].Z);
		for (INT i = 0; i < 3 && Least > Floor; i++)
		{
			const FVector &From = T.V[i], &To = T.V[(i + 1) % 3];
			for (const auto& U : Units)
				Cross(To.X - From.X, To.Y - From.Y, To.Z - From.Z, U[0], U[1], U[2]);
		}
		return Least;
	}

	// Where the segment crosses the triangle (0 to 1), or -1; Borderline
	// is set when the answer sits too close to an edge or an end to tell.
	FLOAT SegmentTriangle(const FVector& S, const FVector& E, const FWorldTriangle& T, bool& Borderline)
	{
		const FVector D = E - S, E1 = T.V[1] - T.V[0], E2 = T.V[2] - T.V[0];
		const FVector P = D ^ E2;
		const FLOAT Det = E1 | P;
		const FLOAT Scale = std::sqrt((D | D) * (E1 | E1) * (E2 | E2));
		if (std::fabs(Det) < 1e-4f * Scale)
		{
			Borderline = Borderline || std::fabs(((S - T.V[0]) | (E1 ^ E2))) < 0.5f;
			return -1.f;
		}
		const FLOAT Inv = 1.f / Det;
		const FVector Q = S - T.V[0];
		const FLOAT U = (Q | P) * Inv;
		const FVector QE = Q ^ E1;
		const FLOAT V = (D | QE) * Inv;
		const FLOAT Time = (E2 | QE) * Inv;
		constexpr FLOAT Margin = 2e-3f;
		if (std::fabs(U) < Margin || std::fabs(V) < Margin || std::fabs(1.f - U - V) < Margin || std::fabs(Time) < Margin ||
			std::fabs(1.f - Time) < Margin)
		{
			Borderline = true;
			return -1.f;
		}
		return (U > 0.f && V > 0.f && U + V < 1.f && Time > 0.f && Time < 1.f) ? Time : -1.f;
	}

	FLOAT PullBack(FLOAT Length) { return Length < 1.f ? 0.1f / Length : Length < 10.f ? 0.1f
																					   : 1.f / Length; }

	struct FOwnerCase
	{
		const char* Name;
		FRotator Rotation;
		FVector Scale;
	};
	const FOwnerCase OwnerCases[] = {
		{"rotated and scaled", FRotator(3000, 9000, -2000), FVector(1.5f, 0.75f, 2.f)},
		{"mirrored", FRotator(0, 5000, 0), FVector(-1.f, 1.f, 1.f)},
		{"plain", FRotator(0, 0, 0), FVector(1.f, 1.f, 1.f)},
	};

	struct FQueryStats
	{
		INT Hits = 0;
		INT Compared = 0;
	};
}

struct StaticMeshBruteForceTest : public StaticMeshTest
{
	// 10,000 seeded queries of each kind against Mesh under each owner.
	void CompareWithEveryTriangle(UStaticMesh* Mesh)
	{
		const char* Fault = CheckStaticMeshTree(*Mesh);
		ASSERT_EQ(Fault, nullptr) << Fault;
		std::mt19937 Random(1234);
		for (const FOwnerCase& Case : OwnerCases)
		{
			SCOPED_TRACE(Case.Name);
			AActor* A = Owner(Mesh, FVector(300.f, -200.f, 50.f), Case.Rotation, Case.Scale);
			A->ActorFlags2 |= AActor::bStatic;
			const std::vector<FWorldTriangle> Triangles = WorldTriangles(*Mesh, A);
			const FBox Box = Mesh->GetCollisionBoundingBox(A);
			const FVector Centre = (Box.Min + Box.Max) * 0.5f, Half = (Box.Max - Box.Min) * 0.75f;
			std::uniform_real_distribution<FLOAT> Unit(-1.f, 1.f), Size(0.5f, 12.f);
			auto Point = [&] { return Centre + FVector(Unit(Random) * Half.X, Unit(Random) * Half.Y, Unit(Random) * Half.Z); };
			FQueryStats Points, Rays, Sweeps;
			for (INT q = 0; q < 10000; q++)
			{
				const FVector P = Point(), Extent(Size(Random), Size(Random), Size(Random));
				// The greatest depth over the triangles, up to the first that
				// overlaps by the margin or more, which decides the query.
				FLOAT Depth = -std::numeric_limits<FLOAT>::max();
				for (size_t t = 0; t < Triangles.size() && Depth < 0.05f; t++)
					Depth = std::max(Depth, BoxTriangleDepth(P, Extent, Triangles[t], Depth));
				if (std::fabs(Depth) < 0.05f)
					continue;
				FCheckResult Hit;
				const bool MeshHit = Mesh->PointCheck(Hit, A, P, Extent, 0) == 0;
				ASSERT_EQ(MeshHit, Depth > 0.f) << "point check " << q << " depth " << (Depth > 0.f ? "at least " : "") << Depth;
				Points.Hits += MeshHit;
				Points.Compared++;
			}
			for (INT q = 0; q < 10000; q++)
			{
				const FVector S = Point(), E = Point();
				bool Borderline = false;
				FLOAT First = 2.f;
				for (const FWorldTriangle& T : Triangles)
				{
					const FLOAT Time = SegmentTriangle(S, E, T, Borderline);
					if (Time >= 0.f)
						First = std::min(First, Time);
				}
				if (Borderline)
					continue;
				FCheckResult Hit;
				const bool MeshHit = Mesh->LineCheck(Hit, A, E, S, FVector(0.f, 0.f, 0.f), 0, 0) == 0;
				ASSERT_EQ(MeshHit, First <= 1.f) << "ray " << q;
				if (MeshHit)
				{
					ASSERT_NEAR(Hit.Time, std::clamp(First - PullBack((E - S).Size()), 0.f, 1.f), 1e-3f) << "ray " << q;
				}
				Rays.Hits += MeshHit;
				Rays.Compared++;
			}
			for (INT q = 0; q < 10000; q++)
			{
				const FVector S = Point(), E = Point(), Extent(Size(Random), Size(Random), Size(Random));
				// Every triangle on its own, through the same block.
				FLOAT First = 2.f;
				{
					FStaticMeshCollisionBlock Block(Mesh, A);
					for (INT t = 0; t < Mesh->CollisionTriangles.Num; t++)
					{
						FTriangleSweepTest Test(S, E, Extent, 1.f);
						if (LineCheckTriangle(*Block.Check, Mesh->CollisionTriangles[t], t, Test) && Test.NormalSet)
							First = std::min(First, Test.EntryTime);
					}
				}
				FCheckResult Hit;
				const bool MeshHit = Mesh->LineCheck(Hit, A, E, S, Extent, 0, 0) == 0;
				ASSERT_EQ(MeshHit, First <= 1.f) << "sweep " << q;
				if (MeshHit)
				{
					ASSERT_NEAR(Hit.Time, std::clamp(First - PullBack((E - S).Size()), 0.f, 1.f), 1e-4f) << "sweep " << q;
				}
				Sweeps.Hits += MeshHit;
				Sweeps.Compared++;
			}
			// Enough of each kind was decided either way.
			for (const FQueryStats* S : {&Points, &Rays, &Sweeps})
			{
				EXPECT_GT(S->Compared, 8000);
				EXPECT_GT(S->Hits, 200);
				EXPECT_LT(S->Hits, S->Compared - 200);
			}
		}
	}
};

TEST_F(StaticMeshBruteForceTest, BoxHitsWhereEveryTriangleHits)
{
	CompareWithEveryTriangle(BoxMesh());
}

TEST_F(StaticMeshBruteForceTest, WedgeHitsWhereEveryTriangleHits)
{
	CompareWithEveryTriangle(WedgeMesh());
}

TEST_F(StaticMeshBruteForceTest, NonConvexStairHitsWhereEveryTriangleHits)
{
	UStaticMesh* Stair = StairMesh();
	EXPECT_GT(Stair->CollisionTriangles.Num, 36) << "the overlapping boxes' faces were split";
	CompareWithEveryTriangle(Stair);
}

// A ray into the box's face at x 0 half way along: the hit moves back by
// 0.1 / length below 1 unit, by 0.1 unit up to 10, by 1 unit beyond, never
// past the start.
TEST_F(StaticMeshTest, RayHitsArePulledBackByDistance)
{
	AActor* A = Owner(BoxMesh(), FVector(0.f, 0.f, 0.f));
	const struct
	{
		FLOAT Length;
		FLOAT HitAt;
		FLOAT Expected;
	} Cases[] = {{0.5f, 0.5f, 0.3f}, {5.f, 0.5f, 0.4f}, {100.f, 0.5f, 0.49f}, {0.5f, 0.1f, 0.f}};
	for (const auto& C : Cases)
	{
		const FVector Start(-C.Length * C.HitAt, 10.f, 12.f), End = Start + FVector(C.Length, 0.f, 0.f);
		FCheckResult Hit;
		ASSERT_EQ(A->StaticMesh->LineCheck(Hit, A, End, Start, FVector(), 0, 0), 0) << C.Length;
		EXPECT_NEAR(Hit.Time, C.Expected, 1e-5f) << C.Length;
		EXPECT_EQ(Hit.Actor, A);
		EXPECT_NEAR(Hit.Normal.X, -1.f, 1e-5f);
	}
}

// Trace flag 0x100 makes every static mesh clear, cylinder owners too; a
// line of no length hits nothing.
TEST_F(StaticMeshTest, ShadowTracesAndEmptyLinesNeverHit)
{
	UStaticMesh* Mesh = BoxMesh();
	AActor* A = Owner(Mesh, FVector(0.f, 0.f, 0.f));
	FCheckResult Hit;
	const FVector Start(-20.f, 10.f, 12.f), End(80.f, 10.f, 12.f);
	EXPECT_EQ(Mesh->LineCheck(Hit, A, End, Start, FVector(), 0, TRACE_ShadowCast), 1);
	EXPECT_EQ(Mesh->LineCheck(Hit, A, End, Start, FVector(2.f, 2.f, 2.f), 0, TRACE_ShadowCast), 1);
	EXPECT_EQ(Mesh->LineCheck(Hit, A, Start, Start, FVector(), 0, 0), 1);
	A->ActorFlags4 |= AActor::bUseCylinderCollision;
	A->CollisionRadius = A->CollisionHeight = 40.f;
	EXPECT_EQ(Mesh->LineCheck(Hit, A, End, Start, FVector(), 0, TRACE_ShadowCast), 1);
	EXPECT_EQ(Mesh->LineCheck(Hit, A, End, Start, FVector(), 0, 0), 0) << "the cylinder stands in";
	EXPECT_EQ(Mesh->UseCylinderCollision(A), 1);
}

// A sweep whose box already overlaps the top face at its start hits (at
// time 0) only when it entered the face's slab less than one segment
// length before the start; during a step-up move the bound is 10,000
// lengths.
TEST_F(StaticMeshTest, SweepsStartingInsideHitWithinTheirEntryBound)
{
	UStaticMesh* Mesh = BoxMesh();
	AActor* A = Owner(Mesh, FVector(0.f, 0.f, 0.f));
	const FVector Extent(4.f, 4.f, 4.f);
	auto Sweep = [&](FLOAT StartZ, FLOAT EndZ) {
		FCheckResult Hit;
		const bool Result = Mesh->LineCheck(Hit, A, FVector(20.f, 25.f, EndZ), FVector(20.f, 25.f, StartZ), Extent, 0, 0) == 0;
		return Result ? Hit.Time : -1.f;
	};
	// Down 10 from 14: the box reached the face 0.6 lengths ago.
	EXPECT_EQ(Sweep(14.f, 4.f), 0.f);
	// Down 2 from 18.5: 0.75 lengths ago; down 1: 1.5 lengths ago.
	EXPECT_EQ(Sweep(18.5f, 16.5f), 0.f);
	EXPECT_EQ(Sweep(18.5f, 17.5f), -1.f);
	GInStepUpMove = 1;
	EXPECT_EQ(Sweep(18.5f, 17.5f), 0.f);
	GInStepUpMove = 0;
	// From above, the face is met on the way.
	EXPECT_NEAR(Sweep(40.f, 0.f), 0.5f - 1.f / 40.f, 1e-4f);
}

// A box that only touches the mesh is clear; overlapping by a little hits
// with the face's normal and the smallest penetration.
TEST_F(StaticMeshTest, TouchingBoxesAreSeparated)
{
	UStaticMesh* Mesh = BoxMesh();
	AActor* A = Owner(Mesh, FVector(0.f, 0.f, 0.f));
	FCheckResult Hit;
	EXPECT_EQ(Mesh->PointCheck(Hit, A, FVector(20.f, 25.f, 20.f), FVector(4.f, 4.f, 4.f), 0), 1);
	EXPECT_EQ(Mesh->PointCheck(Hit, A, FVector(-4.f, 10.f, 12.f), FVector(4.f, 4.f, 4.f), 0), 1);
	ASSERT_EQ(Mesh->PointCheck(Hit, A, FVector(20.f, 25.f, 19.f), FVector(4.f, 4.f, 4.f), 0), 0);
	EXPECT_NEAR(Hit.Normal.Z, 1.f, 1e-5f);
	EXPECT_NEAR(Hit.Location.Z, 20.f, 1e-4f) << "pushed out by the penetration";
	EXPECT_EQ(Hit.Actor, A);
	EXPECT_EQ(Hit.Primitive, Mesh);
	// A ray grazing the top face's plane from outside misses.
	EXPECT_EQ(Mesh->LineCheck(Hit, A, FVector(80.f, 25.f, 16.f + 1.f), FVector(-20.f, 25.f, 16.f + 1.f), FVector(), 0, 0), 1);
}

// A mirrored owner reports the normal its mirrored triangle really has.
TEST_F(StaticMeshTest, MirroredOwnersReportMirroredNormals)
{
	UStaticMesh* Mesh = BoxMesh();
	AActor* A = Owner(Mesh, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), FVector(-1.f, 1.f, 1.f));
	// The box now spans x -64 to 0; its face at x 0 faces +X.
	FCheckResult Hit;
	ASSERT_EQ(Mesh->LineCheck(Hit, A, FVector(-10.f, 10.f, 12.f), FVector(30.f, 10.f, 12.f), FVector(2.f, 2.f, 2.f), 0, 0), 0);
	EXPECT_NEAR(Hit.Normal.X, 1.f, 1e-5f);
	ASSERT_EQ(Mesh->LineCheck(Hit, A, FVector(-10.f, 10.f, 12.f), FVector(30.f, 10.f, 12.f), FVector(), 0, 0), 0);
	EXPECT_NEAR(Hit.Normal.X, 1.f, 1e-5f);
	ASSERT_EQ(Mesh->PointCheck(Hit, A, FVector(1.f, 10.f, 12.f), FVector(2.f, 2.f, 2.f), 0), 0);
	EXPECT_NEAR(Hit.Normal.X, 1.f, 1e-5f);
}

// The hit material: the owner's skin, else the mesh's entry (the first
// entry fills in for a missing one on line checks), else nothing.
TEST_F(StaticMeshTest, HitMaterialsFallBack)
{
	FStaticMeshBuilder B;
	B.AddBox(FVector(0.f, 0.f, 0.f), FVector(64.f, 32.f, 16.f), 3);
	UMaterial* First = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName("First"), 0);
	UMaterial* Skin = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName("Skin"), 0);
	UStaticMesh* Mesh = B.Build(Map, "Textured", {First});
	AActor* A = Owner(Mesh, FVector(0.f, 0.f, 0.f));
	FCheckResult Hit;
	ASSERT_EQ(Mesh->LineCheck(Hit, A, FVector(80.f, 10.f, 12.f), FVector(-20.f, 10.f, 12.f), FVector(), 0, 0), 0);
	EXPECT_EQ(Hit.Material, First) << "index 3 is past the list: the first entry fills in";
	A->Skins.AddItem(nullptr);
	A->Skins.AddItem(nullptr);
	A->Skins.AddItem(nullptr);
	A->Skins.AddItem(Skin);
	FCheckResult Skinned;
	ASSERT_EQ(Mesh->LineCheck(Skinned, A, FVector(80.f, 10.f, 12.f), FVector(-20.f, 10.f, 12.f), FVector(), 0, 0), 0);
	EXPECT_EQ(Skinned.Material, Skin);
}

// The collision box follows the owner and takes in the collision
// primitive's box; encroach extent and centre come from it.
TEST_F(StaticMeshTest, CollisionBoxFollowsTheOwner)
{
	UStaticMesh* Mesh = BoxMesh();
	AActor* A = Owner(Mesh, FVector(100.f, 0.f, 0.f), FRotator(0, 16384, 0));
	const FBox Box = Mesh->GetCollisionBoundingBox(A);
	EXPECT_NEAR(Box.Min.X, 100.f - 32.f, 1e-3f);
	EXPECT_NEAR(Box.Max.Y, 64.f, 1e-3f);
	EXPECT_NEAR(Mesh->GetEncroachExtent(A).Z, 8.f, 1e-4f);
	EXPECT_NEAR(Mesh->GetEncroachCenter(A).Z, 8.f, 1e-4f);
	EXPECT_EQ(Mesh->GetRenderBoundingBox(A).Max.X, 64.f) << "the render box stays local";
}

// With the engine's memory cache, a check keeps its owner's block there
// under the owner's and mesh's id, finds it again and unlocks it when done;
// a block of another owner under the id is flushed and made anew; a mesh
// whose block would pass 262,144 bytes is checked from a block of its own
// and still finds every hit.
TEST_F(StaticMeshTest, CollisionBlocksLiveInTheMemoryCache)
{
	GlobalMemCache.Init(1 << 20, 256);
	UStaticMesh* Mesh = BoxMesh();
	AActor* A = Owner(Mesh, FVector(0.f, 0.f, 0.f));
	A->ActorFlags2 |= AActor::bStatic;
	auto Sweep = [&](AActor* Who, UStaticMesh* What) {
		FCheckResult Hit;
		return What->LineCheck(Hit, Who, FVector(20.f, 25.f, 0.f), FVector(20.f, 25.f, 60.f), FVector(2.f, 2.f, 2.f), 0, 0) == 0;
	};
	EXPECT_TRUE(Sweep(A, Mesh));
	FCacheItem* Item = nullptr;
	auto* Block = (FStaticMeshCollisionCheck*)GlobalMemCache.Get(MeshCollisionCacheId(A, Mesh), Item, 16);
	ASSERT_NE(Block, nullptr);
	EXPECT_EQ(Block->Owner, A);
	EXPECT_EQ(Block->Counter, 1u);
	INT Kept = 0;
	for (INT t = 0; t < Mesh->CollisionTriangles.Num; t++)
		Kept += Block->Planes[t].Valid;
	EXPECT_GT(Kept, 0) << "a static owner's world data is kept";
	Item->Unlock();
	EXPECT_TRUE(Sweep(A, Mesh));
	Block = (FStaticMeshCollisionCheck*)GlobalMemCache.Get(MeshCollisionCacheId(A, Mesh), Item, 16);
	ASSERT_NE(Block, nullptr);
	EXPECT_EQ(Block->Counter, 2u) << "found again";
	EXPECT_FALSE(Item->IsLocked() && Item->Cost >= 2 * FMemCache::COST_INFINITE) << "the checks unlocked it";
	// Another owner's block under this id is flushed and replaced.
	Block->Owner = nullptr;
	Item->Unlock();
	EXPECT_TRUE(Sweep(A, Mesh));
	Block = (FStaticMeshCollisionCheck*)GlobalMemCache.Get(MeshCollisionCacheId(A, Mesh), Item, 16);
	ASSERT_NE(Block, nullptr);
	EXPECT_EQ(Block->Owner, A);
	EXPECT_EQ(Block->Counter, 1u);
	Item->Unlock();

	FStaticMeshBuilder Many;
	for (INT i = 0; i < 480; i++)
		Many.AddBox(FVector(i * 4.f, 0.f, 0.f), FVector(i * 4.f + 2.f, 32.f, 16.f));
	UStaticMesh* Large = Many.Build(Map, "Large");
	ASSERT_GT(FStaticMeshCollisionCheck::BlockSize(Large), MESH_COLLISION_BLOCK_LIMIT);
	AActor* B = Owner(Large, FVector(0.f, 0.f, 0.f));
	EXPECT_TRUE(Sweep(B, Large));
	EXPECT_EQ(GlobalMemCache.Get(MeshCollisionCacheId(B, Large), Item, 16), nullptr);
	GlobalMemCache.Exit(1);
}
