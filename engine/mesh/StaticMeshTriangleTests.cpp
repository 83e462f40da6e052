/*
 * Tests a box, standing still or swept along a line, against one collision triangle by looking for
 * a separating axis. The axes are the six box faces around the triangle, its plane both ways, and
 * the world axes crossed with its edges; the first axis that separates ends the test with false.
 * The Test object carries the result from axis to axis: the least depth for a standing box, the
 * latest entry and earliest exit for a sweep. The templates hold the walk over the axes, and
 * function pointers choose the point or the line form.
 */
#include "engine/level/Level.h"
#include "engine/mesh/StaticMeshCollision.h"

#include <cmath>
#include <utility>

namespace
{

	const FVector UnitAxes[3] = {FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f)};

	// The six planes of Box in their order, each through Axis.
	template<class TTest> bool BoxAxes(const FBox& Box, TTest& Test, bool (*Axis)(const FPlane&, TTest&))
	{
		// W changes sign with the normal on the minimum sides: Min.X = 2 gives (-1, 0, 0, -2), and
		// a point at x = 2 lies on it because -1 * 2 = -2.
		const FPlane Planes[6] = {FPlane(-1.f, 0.f, 0.f, -Box.Min.X), FPlane(1.f, 0.f, 0.f, Box.Max.X), FPlane(0.f, -1.f, 0.f, -Box.Min.Y),
			FPlane(0.f, 1.f, 0.f, Box.Max.Y), FPlane(0.f, 0.f, -1.f, -Box.Min.Z), FPlane(0.f, 0.f, 1.f, Box.Max.Z)};
		for (const FPlane& P : Planes)
			if (!Axis(P, Test))
				return false;
		return true;
	}

	// The plane of Axis x Edge through Point, turned to agree with Side.
	template<class TTest> bool EdgeAxis(const FVector& Point, const FVector& Edge, const FVector& Side, const FVector& Axis, TTest& Test,
		bool (*Check)(const FPlane&, TTest&))
	{
		FVector N = Axis ^ Edge;
		// Axis and Edge must not be parallel: their cross product would be zero and the division
		// would fail. EdgeAxes filters those pairs out.
		N = N * (1.f / std::sqrt(N | N));
		if ((Side | N) < 0.f)
			N = -N;
		return Check(FPlane(N, Point | N), Test);
	}

	// The world vertices of T (the first and third exchanged for a
	// mirrored owner) and its world plane.
	void WorldTriangle(FStaticMeshCollisionCheck& Block, const FMeshCollisionTriangle& T, INT Index, FVector V[3], FPlane& Plane)
	{
		Plane = Block.GetWorldPlane(Index);
		for (INT i = 0; i < 3; i++)
			V[i] = Block.GetWorldVertex(T.Vertices[i]);
		// Mirroring reverses the winding. The exchange restores it, so that the plane normal
		// crossed with an edge, which EdgeAxes passes as Side, keeps pointing to the same side of
		// that edge.
		if (Block.Determinant < 0.f)
			std::swap(V[0], V[2]);
	}

	// The box axes, then the plane both ways.
	template<class TTest> bool FaceAxes(const FVector V[3], const FPlane& Plane, TTest& Test, bool (*Axis)(const FPlane&, TTest&),
		bool (*Box)(const FBox&, TTest&))
	{
		return Box(FBox::FromPoints(V, 3), Test) && Axis(Plane, Test) && Axis(FPlane(-Plane.X, -Plane.Y, -Plane.Z, -Plane.W), Test);
	}

	// The world axes crossed with each edge, skipping those parallel to
	// the edge.
	template<class TTest> bool EdgeAxes(const FVector V[3], const FPlane& Plane, TTest& Test,
		bool (*Edge)(const FVector&, const FVector&, const FVector&, const FVector&, TTest&))
	{
		for (INT i = 0; i < 3; i++)
		{
			const FVector D = V[(i + 1) % 3] - V[i];
			const FVector C = FVector(Plane.X, Plane.Y, Plane.Z) ^ D;
			const FLOAT Parts[3] = {D.X, D.Y, D.Z};
			// A unit axis is parallel to D when D's other two parts are both 0: an edge (5, 0, 0)
			// skips X and is tested with Y and Z.
			for (INT a = 0; a < 3; a++)
				if (Parts[(a + 1) % 3] != 0.f || Parts[(a + 2) % 3] != 0.f)
					if (!Edge(V[i], D, C, UnitAxes[a], Test))
						return false;
		}
		return true;
	}
}

bool PointCheckAxis(const FPlane& Plane, FTrianglePointTest& Test)
{
	// The box's reach along the normal less its centre's distance from the plane: reach 10 at
	// distance 4 overlaps by 6, at distance 12 the depth is -2 and the axis separates. Exact
	// contact, depth 0, counts as separated.
	const FLOAT Depth = MeshReach(Plane, Test.Extent) - MeshPlaneDot(Plane, Test.Location);
	if (Depth < Test.BestDepth)
	{
		Test.HitNormal = Plane;
		Test.BestDepth = Depth;
	}
	return Depth > 0.f;
}

bool LineCheckAxis(const FPlane& Plane, FTriangleSweepTest& Test)
{
	const FLOAT R = MeshReach(Plane, Test.Extent);
	const FLOAT D1 = MeshPlaneDot(Plane, Test.Start);
	const FLOAT D2 = MeshPlaneDot(Plane, Test.End);
	if (D1 - D2 > 0.00001f)
	{
		// Moving towards the plane, the box touches it when its distance falls to R: from 20 to 0
		// with R = 5, T = (5 - 20) / (0 - 20) = 0.75. The largest such T over the axes is the
		// entry.
		const FLOAT T = (R - D1) / (D2 - D1);
		if (T > Test.EntryTime)
		{
			Test.EntryTime = T;
			Test.HitNormal = Plane;
			Test.NormalSet = 1;
		}
	}
	else if (D1 - D2 < -0.00001f)
	{
		// Moving away, the same formula gives the time of leaving: from 0 to 20 with R = 5, T =
		// 0.25. The smallest one wins.
		const FLOAT T = (R - D1) / (D2 - D1);
		if (T < Test.ExitTime)
			Test.ExitTime = T;
	}
	else if (D1 > R && D2 > R)
		return false;
	// The time overlapping on all axes so far must not be empty and must end after the move
	// begins. The entry may still be negative, for a box that overlaps at the start.
	return Test.EntryTime < Test.ExitTime && Test.ExitTime > 0.f;
}

bool PointCheckBoxAxes(const FBox& Box, FTrianglePointTest& Test)
{
	return BoxAxes(Box, Test, &PointCheckAxis);
}

bool LineCheckBoxAxes(const FBox& Box, FTriangleSweepTest& Test)
{
	return BoxAxes(Box, Test, &LineCheckAxis);
}

bool PointCheckEdgeAxis(const FVector& Point, const FVector& Edge, const FVector& Side, const FVector& Axis, FTrianglePointTest& Test)
{
	return EdgeAxis(Point, Edge, Side, Axis, Test, &PointCheckAxis);
}

bool LineCheckEdgeAxis(const FVector& Point, const FVector& Edge, const FVector& Side, const FVector& Axis, FTriangleSweepTest& Test)
{
	return EdgeAxis(Point, Edge, Side, Axis, Test, &LineCheckAxis);
}

FTriangleSweepTest::FTriangleSweepTest(const FVector& InStart, const FVector& InEnd, const FVector& InExtent, FLOAT InExitTime)
	: Start(InStart),
	  End(InEnd),
	  Extent(InExtent),
	  HitNormal(0.f, 0.f, 0.f, 0.f),
	  StepUp(GInStepUpMove),
	  Direction(InEnd - InStart),
	  EntryTime(-1.f),
	  ExitTime(InExitTime),
	  NormalSet(0)
{}

bool PointCheckTriangle(FStaticMeshCollisionCheck& Block, const FMeshCollisionTriangle& T, INT Index, FTrianglePointTest& Test)
{
	FVector V[3];
	FPlane Plane;
	WorldTriangle(Block, T, Index, V, Plane);
	return FaceAxes(V, Plane, Test, &PointCheckAxis, &PointCheckBoxAxes) && EdgeAxes(V, Plane, Test, &PointCheckEdgeAxis);
}

bool LineCheckTriangle(FStaticMeshCollisionCheck& Block, const FMeshCollisionTriangle& T, INT Index, FTriangleSweepTest& Test)
{
	FVector V[3];
	FPlane Plane;
	WorldTriangle(Block, T, Index, V, Plane);
	if (!FaceAxes(V, Plane, Test, &LineCheckAxis, &LineCheckBoxAxes))
		return false;
	// During a step-up move an edge axis may not replace the normal by one
	// that faces the motion more squarely: the face's result is put back.
	const bool Keep = Test.StepUp && Test.NormalSet;
	const FPlane SavedNormal = Test.HitNormal;
	const FLOAT SavedEntry = Test.EntryTime;
	if (!EdgeAxes(V, Plane, Test, &LineCheckEdgeAxis))
		return false;
	// The entry time goes back with the normal it belongs to, while ExitTime keeps what the edge
	// axes narrowed it to.
	if (Keep && (Test.HitNormal | Test.Direction) < (SavedNormal | Test.Direction))
	{
		Test.HitNormal = SavedNormal;
		Test.EntryTime = SavedEntry;
	}
	return true;
}
