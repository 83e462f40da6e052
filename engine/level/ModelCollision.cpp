#include "engine/actor/Actor.h"
#include "engine/level/Model.h"

#include <cmath>
#include <cstring>

// Collision of points, lines and swept boxes against the tree. Every walk
// starts at node 0 with the outside state OutsideAtRoot and updates it at
// each node it passes: to the front, outside OR separates; to the back,
// outside AND NOT separates. A walk's state lives in its own check record
// on the stack, so checks may nest.

namespace
{
	FLOAT PlaneDot(const FPlane& P, const FVector& V) { return V.X * P.X + V.Y * P.Y + V.Z * P.Z - P.W; }

	// |E| . |N|: the half-size of a box projected on a normal.
	FLOAT BoxPush(const FVector& E, const FVector& N) { return fabsf(E.X * N.X) + fabsf(E.Y * N.Y) + fabsf(E.Z * N.Z); }

	FVector TransformPoint(const FMatrix& M, const FVector& P)
	{
		return FVector(P.X * M.M[0][0] + P.Y * M.M[1][0] + P.Z * M.M[2][0] + M.M[3][0],
			P.X * M.M[0][1] + P.Y * M.M[1][1] + P.Z * M.M[2][1] + M.M[3][1],
			P.X * M.M[0][2] + P.Y * M.M[1][2] + P.Z * M.M[2][2] + M.M[3][2]);
	}

	// An owner's local-to-world matrix and what planes need of it: the
	// cofactors of its 3x3 part and its determinant. Without an owner
	// planes pass unchanged.
	struct FOwnerFrame
	{
		bool Active = false;
		FMatrix Matrix;
		FLOAT Cofactor[3][3] = {};
		FLOAT Determinant = 1.f;

		explicit FOwnerFrame(const AActor* Owner)
		{
			if (!Owner)
				return;
			Active = true;
			Matrix = Owner->GetLocalToWorldMatrix();
			const auto& A = Matrix.M;
			for (INT i = 0; i < 3; i++)
				for (INT j = 0; j < 3; j++)
				{
					const INT r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
					Cofactor[i][j] = A[r0][c0] * A[r1][c1] - A[r0][c1] * A[r1][c0];
				}
			Determinant = A[0][0] * Cofactor[0][0] + A[0][1] * Cofactor[0][1] + A[0][2] * Cofactor[0][2];
		}

		// A local plane in world space: the normal through the cofactors,
		// renormalised and kept facing the same way for a mirroring
		// matrix; the distance from the carried point N * W.
		FPlane ToWorld(const FPlane& P) const
		{
			if (!Active)
				return P;
			FVector N(P.X * Cofactor[0][0] + P.Y * Cofactor[1][0] + P.Z * Cofactor[2][0],
				P.X * Cofactor[0][1] + P.Y * Cofactor[1][1] + P.Z * Cofactor[2][1],
				P.X * Cofactor[0][2] + P.Y * Cofactor[1][2] + P.Z * Cofactor[2][2]);
			N = N.NormalOrZero();
			if (Determinant < 0.f)
				N = -N;
			const FVector Point = TransformPoint(Matrix, FVector(P.X * P.W, P.Y * P.W, P.Z * P.W));
			return FPlane(N, N | Point);
		}
	};

	bool Separates(const FModelNode& Node, DWORD Mask) { return Node.VertexCount > 0 && !(Node.NodeBits & Mask); }
	UBOOL FrontState(UBOOL Outside, const FModelNode& Node, DWORD Mask) { return Outside || Separates(Node, Mask); }
	UBOOL BackState(UBOOL Outside, const FModelNode& Node, DWORD Mask) { return Outside && !Separates(Node, Mask); }

	// The sign bits of a normal: 1 X < 0, 2 X > 0, 4 Y < 0, 8 Y > 0,
	// 16 Z < 0, 32 Z > 0.
	BYTE SignBits(const FVector& N)
	{
		return (BYTE)((N.X < 0.f ? 1 : 0) | (N.X > 0.f ? 2 : 0) | (N.Y < 0.f ? 4 : 0) | (N.Y > 0.f ? 8 : 0) | (N.Z < 0.f ? 16 : 0) |
			(N.Z > 0.f ? 32 : 0));
	}

	FLOAT WordAsFloat(INT Word)
	{
		FLOAT F;
		memcpy(&F, &Word, sizeof(F));
		return F;
	}

	// One check against a model: the hit record, the owner's frame, the
	// box, the segment and the hull being tested.
	struct FModelCheck
	{
		FCheckResult& Result;
		const UModel& Model;
		AActor* Owner;
		FOwnerFrame Frame;
		FVector Extent;
		DWORD NodeFlags = 0;
		FVector Start, End;
		UBOOL Hit = 0;
		UBOOL ReachedOutside = 0;
		FLOAT BestDistance = 100000.f;
		FLOAT T0 = -1.f, T1 = 1.f;
		FVector BestNormal;

		// The hull buffer is filled before it is read: left unset, so that a
		// check that meets no hull does not pay for clearing it.
		alignas(FPlane) BYTE HullStorage[sizeof(FPlane) * MAX_HULL_PLANES];
		FPlane* const HullPlanes = reinterpret_cast<FPlane*>(HullStorage);
		INT HullItems[MAX_HULL_PLANES];
		BYTE HullSigns[MAX_HULL_PLANES];
		INT HullCount = 0;
		FLOAT HullMin[3] = {}, HullMax[3] = {};

		FModelCheck(FCheckResult& InResult, const UModel& InModel, AActor* InOwner) : Result(InResult),
																					  Model(InModel),
																					  Owner(InOwner),
																					  Frame(InOwner) {}

		FPlane NodePlane(INT Node) const { return Frame.ToWorld(Model.NodeList[Node].Plane); }

		// Reads the hull of a node into the buffer, at most 64 planes.
		void ReadHull(INT Node)
		{
			const TArray<INT>& Data = Model.HullData;
			INT At = Model.NodeList[Node].HullStart;
			HullCount = 0;
			for (; Data[At] != INDEX_NONE; At++)
			{
				if (HullCount == MAX_HULL_PLANES)
					continue;
				const INT Entry = Data[At];
				FPlane P = NodePlane(Entry & HULL_NODE_MASK);
				if (Entry & HULL_FLIPPED)
					P = FPlane(-P.X, -P.Y, -P.Z, -P.W);
				new (&HullPlanes[HullCount]) FPlane(P);
				HullItems[HullCount] = Entry & HULL_NODE_MASK;
				HullSigns[HullCount] = SignBits(P);
				HullCount++;
			}
			for (INT i = 0; i < 3; i++)
			{
				HullMin[i] = WordAsFloat(Data[At + 1 + i]);
				HullMax[i] = WordAsFloat(Data[At + 4 + i]);
			}
		}

		// The hull box's faces: out by 0.1 at the minimum sides and the top,
		// in by 0.1 at the maximum X and Y sides.
		void BoxPlanes(FPlane Out[6]) const
		{
			Out[0] = FPlane(0.f, 0.f, -1.f, 0.1f - HullMin[2]);
			Out[1] = FPlane(0.f, 0.f, 1.f, HullMax[2] + 0.1f);
			Out[2] = FPlane(-1.f, 0.f, 0.f, 0.1f - HullMin[0]);
			Out[3] = FPlane(1.f, 0.f, 0.f, HullMax[0] - 0.1f);
			Out[4] = FPlane(0.f, -1.f, 0.f, 0.1f - HullMin[1]);
			Out[5] = FPlane(0.f, 1.f, 0.f, HullMax[1] - 0.1f);
			for (INT i = 0; i < 6; i++)
				Out[i] = Frame.ToWorld(Out[i]);
		}

		// Calls Test for every plane of the hull: its own planes, the box
		// faces and the edge planes between pairs of its planes. Stops when
		// Test answers true.
		template<class F> bool ForEachHullPlane(F&& Test) const
		{
			for (INT i = 0; i < HullCount; i++)
				if (Test(HullPlanes[i], HullItems[i]))
					return true;
			FPlane Box[6];
			BoxPlanes(Box);
			for (const FPlane& P : Box)
				if (Test(P, INDEX_NONE))
					return true;
			static const FVector Axes[3] = {FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f)};
			for (INT i = 0; i < HullCount; i++)
				for (INT j = 0; j < i; j++)
				{
					const BYTE Signs = HullSigns[i] | HullSigns[j];
					for (INT a = 0; a < 3; a++)
					{
						const BYTE Both = (BYTE)(3 << (2 * a));
						if ((Signs & Both) != Both)
							continue;
						const FVector& A = Axes[a];
						if (((A ^ HullPlanes[i]) | (A ^ HullPlanes[j])) <= 0.001f)
							continue;
						FVector Point, Direction;
						PlaneLineIntersection(HullPlanes[i], HullPlanes[j], Point, Direction);
						FVector K = (A ^ Direction).NormalOrZero();
						if ((K | HullPlanes[i]) < 0.f)
							K = -K;
						if (Test(FPlane(K, K | Point), INDEX_NONE))
							return true;
					}
				}
			return false;
		}

		// Whether a box at C overlaps the node's hull; records the plane of
		// least penetration.
		bool HullOverlaps(INT Node, const FVector& C)
		{
			ReadHull(Node);
			const bool Separated = ForEachHullPlane([&](const FPlane& P, INT Item) {
				const FLOAT R = BoxPush(Extent, P);
				const FLOAT D = PlaneDot(P, C);
				if (D > 0.f && D < BestDistance && R > D)
				{
					BestDistance = D;
					Result.Normal = FVector(P.X, P.Y, P.Z);
					Result.Location = C + Result.Normal * (1.02f * (R - D));
					Result.Actor = Owner;
					Result.Primitive = (UPrimitive*)&Model;
					Result.Item = Item;
					Result.Time = 0.f;
				}
				return D >= R;
			});
			return !Separated;
		}

		// Clips the segment against the node's hull; a hit before the best
		// so far becomes the result.
		void ClipHull(INT Node)
		{
			ReadHull(Node);
			T0 = -1.f;
			T1 = Result.Time;
			BestNormal = FVector(0.f, 0.f, 0.f);
			INT BestItem = Node;
			const bool Missed = ForEachHullPlane([&](const FPlane& P, INT Item) {
				const FLOAT R = BoxPush(Extent, P);
				const FLOAT B = PlaneDot(P, Start), C = PlaneDot(P, End);
				FLOAT E = B - R;
				if (B > C && B >= 0.f && B < R)
					E = 0.f;
				if (B != C)
					E = E / (B - C);
				const FLOAT Rate = B - C;
				if (Rate < -1e-5f)
					T1 = T1 < E ? T1 : E;
				if (fabsf(Rate) <= 1e-5f && B > R && C > R)
					return true;
				if (Rate > 1e-5f && E > T0)
				{
					T0 = E;
					BestNormal = FVector(P.X, P.Y, P.Z);
					BestItem = Item != INDEX_NONE ? Item : Node;
				}
				return T0 >= T1;
			});
			if (!Missed && T0 > -1.f && T0 < T1 && T1 > 0.f)
			{
				Result.Time = T0;
				Result.Normal = BestNormal;
				Result.Actor = Owner;
				Result.Primitive = (UPrimitive*)&Model;
				Result.Item = BestItem;
				Hit = 1;
			}
		}

		bool SolidHullAt(INT Node, UBOOL Outside) const { return !Outside && Model.NodeList[Node].HullStart != INDEX_NONE; }

		// Box point check below node n; false when the box overlaps.
		bool BoxPointWalk(INT n, UBOOL Outside, const FVector& C)
		{
			bool Clear = true;
			const DWORD Mask = NodeFlags | NF_Separating;
			for (;;)
			{
				const FModelNode& Node = Model.NodeList[n];
				const FPlane P = NodePlane(n);
				const FLOAT R = BoxPush(Extent * 1.1f, P);
				const FLOAT D = PlaneDot(P, C);
				if (D > -R)
				{
					const UBOOL Front = FrontState(Outside, Node, Mask);
					if (Node.FrontChild != INDEX_NONE)
						Clear &= BoxPointWalk(Node.FrontChild, Front, C);
					else if (SolidHullAt(n, Front) && HullOverlaps(n, C))
						Clear = false;
				}
				if (D > R)
					return Clear;
				Outside = BackState(Outside, Node, Mask);
				if (Node.BackChild == INDEX_NONE)
				{
					if (SolidHullAt(n, Outside) && HullOverlaps(n, C))
						Clear = false;
					return Clear;
				}
				n = Node.BackChild;
			}
		}

		// Swept-box walk below node n.
		void BoxLineWalk(INT n, UBOOL Outside)
		{
			for (;;)
			{
				const FModelNode& Node = Model.NodeList[n];
				const FPlane P = NodePlane(n);
				const FLOAT DS = PlaneDot(P, Start), DE = PlaneDot(P, End);
				const FLOAT R = BoxPush(Extent * 1.1f, P);
				const bool Touched[2] = {DS <= R || DE <= R, !(DS < -R && DE < -R)};
				const INT Near = DS < DE ? 0 : 1;
				const INT Children[2] = {Node.BackChild, Node.FrontChild};
				if (Touched[Near])
				{
					const UBOOL State = Near ? FrontState(Outside, Node, NF_Separating) : BackState(Outside, Node, NF_Separating);
					if (Children[Near] != INDEX_NONE)
						BoxLineWalk(Children[Near], State);
					else if (SolidHullAt(n, State))
						ClipHull(n);
				}
				const INT Far = 1 - Near;
				if (!Touched[Far])
					return;
				Outside = Far ? FrontState(Outside, Node, NF_Separating) : BackState(Outside, Node, NF_Separating);
				if (Children[Far] == INDEX_NONE)
				{
					if (SolidHullAt(n, Outside))
						ClipHull(n);
					return;
				}
				n = Children[Far];
			}
		}

		// Zero-extent line walk from A to B below node n; true on a hit.
		bool LineWalk(INT n, FVector A, const FVector& B, UBOOL Outside, INT Last)
		{
			const DWORD Flags = NodeFlags;
			const DWORD Straight = (Flags & ~(DWORD)MTF_IgnoreStartSolid) | NF_Separating;
			const DWORD Crossing = Flags | NF_Separating;
			while (n != INDEX_NONE)
			{
				const FModelNode& Node = Model.NodeList[n];
				const FPlane P = NodePlane(n);
				const FLOAT DA = PlaneDot(P, A), DB = PlaneDot(P, B);
				if (DA > -0.001f && DB > -0.001f)
				{
					Outside = FrontState(Outside, Node, Straight);
					n = Node.FrontChild;
				}
				else if (DA < 0.001f && DB < 0.001f)
				{
					Outside = BackState(Outside, Node, Straight);
					n = Node.BackChild;
				}
				else
				{
					const FVector M = A + (A - B) * (DA / (DB - DA));
					const bool StartFront = DA > 0.f;
					const UBOOL Near = StartFront ? FrontState(Outside, Node, Crossing) : BackState(Outside, Node, Crossing);
					if (LineWalk(StartFront ? Node.FrontChild : Node.BackChild, A, M, Near, Last))
						return true;
					if (!(Model.SurfaceList[Node.SurfaceIndex].SurfaceFlags & SF_Portal))
					{
						Last = n;
						Outside = StartFront ? BackState(Outside, Node, Crossing) : FrontState(Outside, Node, Crossing);
					}
					A = M;
					n = StartFront ? Node.BackChild : Node.FrontChild;
				}
			}
			if (Outside)
			{
				ReachedOutside = 1;
				return false;
			}
			if ((Flags & MTF_IgnoreStartSolid) && !ReachedOutside)
				return false;
			const FPlane P = NodePlane(Last);
			Result.Location = A;
			Result.Normal = FVector(P.X, P.Y, P.Z);
			Result.Primitive = (UPrimitive*)&Model;
			Result.Item = Last;
			return true;
		}
	};
}

UBOOL PlaneLineIntersection(const FPlane& A, const FPlane& B, FVector& Point, FVector& Direction)
{
	const FVector NA(A.X, A.Y, A.Z), NB(B.X, B.Y, B.Z);
	const FVector D = NA ^ NB;
	const FLOAT DD = D | D;
	if (DD < 1.0000001e-6f)
	{
		Point = FVector(0.f, 0.f, 0.f);
		Direction = FVector(0.f, 0.f, 0.f);
		return 0;
	}
	Point = ((NB ^ D) * A.W + (D ^ NA) * B.W) / DD;
	Direction = D.NormalOrZero();
	if (DD < 1e-7f)
		Direction = D;
	return 1;
}

UBOOL UModel::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags)
{
	Result.Normal = FVector(0.f, 0.f, 0.f);
	Result.Location = Location;
	Result.Primitive = this;
	Result.Actor = Owner;
	Result.Time = 0.f;
	if (NodeList.Num == 0)
		return OutsideAtRoot;
	FModelCheck Check(Result, *this, Owner);
	if (Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f)
	{
		UBOOL Outside = OutsideAtRoot;
		INT n = 0, Last = 0, Front = 0;
		while (n != INDEX_NONE)
		{
			const FModelNode& Node = NodeList[n];
			Last = n;
			Front = PlaneDot(Check.NodePlane(n), Location) > 0.f;
			Outside = Front ? FrontState(Outside, Node, NF_Separating) : BackState(Outside, Node, NF_Separating);
			n = Front ? Node.FrontChild : Node.BackChild;
		}
		Result.Item = 2 * Last + Front;
		return Outside;
	}
	Check.Extent = Extent;
	Check.NodeFlags = ExtraNodeFlags;
	return Check.BoxPointWalk(0, OutsideAtRoot, Location);
}

UBOOL UModel::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
	DWORD ExtraNodeFlags, DWORD TraceFlags)
{
	(void)ExtraNodeFlags;
	if (NodeList.Num == 0)
		return OutsideAtRoot;
	FModelCheck Check(Result, *this, Owner);
	Check.Start = Start;
	Check.End = End;
	const FVector Delta = End - Start;
	if (Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f)
	{
		// A zero-length line has no time to hit at.
		const FLOAT LengthSquared = Delta | Delta;
		if (LengthSquared == 0.f)
			return 1;
		Check.NodeFlags = TraceFlags;
		if (!Check.LineWalk(0, Start, End, OutsideAtRoot, 0))
			return 1;
		Result.Time = ((Result.Location - Start) | Delta) / LengthSquared;
		Result.Actor = Owner;
		if (TraceFlags & MTF_FindMaterial)
		{
			Result.Item = FindCoplanarPolygonNode(Result.Item, Result.Location);
			Result.Material = Result.Item != INDEX_NONE ? (UMaterial*)SurfaceList[NodeList[Result.Item].SurfaceIndex].Material : nullptr;
		}
		if (((Start - End) | Result.Normal) < 0.f)
			Result.Normal = -Result.Normal;
		return 0;
	}
	// Only entries within the segment count: a box that stops short of a
	// wall has not hit it.
	Result.Time = 1.f;
	Check.Extent = Extent;
	Check.BoxLineWalk(0, OutsideAtRoot);
	if (!Check.Hit)
		return 1;
	Result.Location = Start + Delta * Result.Time;
	// The hull plane that stopped the box names the node; a portal polygon
	// lying in that plane takes its place, so that callers can tell.
	const INT Found = FindCoplanarPolygonNode(Result.Item, Result.Location);
	if (Found != INDEX_NONE && ((SurfaceList[NodeList[Found].SurfaceIndex].SurfaceFlags & SF_Portal) || (SurfaceList[NodeList[Result.Item].SurfaceIndex].SurfaceFlags & SF_Portal)))
		Result.Item = Found;
	return 0;
}

UBOOL UModel::IsLineClear(const FVector& A, const FVector& B) const
{
	if (NodeList.Num == 0)
		return OutsideAtRoot;
	struct FWalk
	{
		const TArray<FModelNode>& Nodes;
		UBOOL Run(INT n, FVector From, const FVector& To, UBOOL Outside) const
		{
			while (n != INDEX_NONE)
			{
				const FModelNode& Node = Nodes[n];
				const FLOAT DA = PlaneDot(Node.Plane, From), DB = PlaneDot(Node.Plane, To);
				const INT SA = !std::signbit(DA), SB = !std::signbit(DB);
				const bool Keep = Node.NodeBits & NF_NotCsg;
				const INT Children[2] = {Node.BackChild, Node.FrontChild};
				if (SA != SB)
				{
					const FVector M = To + (From - To) * (DB / (DB - DA));
					if (!Run(Children[SA], From, M, Keep ? Outside : SA))
						return 0;
					From = M;
				}
				Outside = Keep ? Outside : SB;
				n = Children[SB];
			}
			return Outside;
		}
	};
	return FWalk{NodeList}.Run(0, A, B, OutsideAtRoot);
}

void UModel::PointRegion(FModelRegion& Region, AZoneInfo* DefaultZoneActor, const FVector& Point) const
{
	Region.Zone = DefaultZoneActor;
	Region.Leaf = INDEX_NONE;
	Region.ZoneNumber = 0;
	if (NodeList.Num == 0)
		return;
	INT n = 0, Side = 0, Last = 0;
	while (n != INDEX_NONE)
	{
		Last = n;
		Side = PlaneDot(NodeList[n].Plane, Point) >= 0.f;
		n = Side ? NodeList[n].FrontChild : NodeList[n].BackChild;
	}
	Region.Leaf = NodeList[Last].SideLeaf[Side];
	Region.ZoneNumber = ZoneCount > 0 ? NodeList[Last].SideZone[Side] : 0;
	if (UObject* Zone = ZoneTable[Region.ZoneNumber % MAX_MODEL_ZONES].ZoneInfoActor)
		Region.Zone = (AZoneInfo*)Zone;
}

INT UModel::FindCoplanarPolygonNode(INT Node, const FVector& Point) const
{
	for (INT Steps = 0; Node >= 0 && Node < NodeList.Num && Steps <= NodeList.Num; Node = NodeList[Node].CoplanarNext, Steps++)
	{
		const FModelNode& N = NodeList[Node];
		if (N.VertexCount == 0)
			return Node;
		const FVector Normal = SurfaceList[N.SurfaceIndex].Plane;
		const FVector Unit(Normal.X, Normal.Y, Normal.Z);
		FLOAT PreviousDistance = 0.f;
		bool Inside = true;
		FVector Previous = PointList[VertexRefs[N.FirstVertexRef + N.VertexCount - 1].PointIndex];
		for (INT k = 0; k < N.VertexCount && Inside; k++)
		{
			const FVector V = PointList[VertexRefs[N.FirstVertexRef + k].PointIndex];
			const FVector Side = Unit ^ (V - Previous);
			const FLOAT Distance = (Point | Side) - (V | Side);
			if (k > 0 && ((Distance > 0.f && PreviousDistance < 0.f) || (Distance < 0.f && PreviousDistance > 0.f)))
				Inside = false;
			PreviousDistance = Distance;
			Previous = V;
		}
		if (Inside)
			return Node;
	}
	return INDEX_NONE;
}

FBox UModel::GetCollisionBoundingBox(const AActor* Owner) const
{
	if (!Owner)
		return BoundingBox;
	const FMatrix M = Owner->GetLocalToWorldMatrix();
	FBox Box;
	for (INT i = 0; i < 8; i++)
	{
		const FVector Corner((i & 1) ? BoundingBox.Max.X : BoundingBox.Min.X, (i & 2) ? BoundingBox.Max.Y : BoundingBox.Min.Y,
			(i & 4) ? BoundingBox.Max.Z : BoundingBox.Min.Z);
		Box += TransformPoint(M, Corner);
	}
	Box.IsValid = 1;
	return Box;
}

FVector UModel::GetEncroachExtent(const AActor* Owner)
{
	const FBox Box = GetCollisionBoundingBox(Owner);
	return (Box.Max - Box.Min) * 0.5f;
}

FVector UModel::GetEncroachCenter(const AActor* Owner)
{
	const FBox Box = GetCollisionBoundingBox(Owner);
	return (Box.Min + Box.Max) * 0.5f;
}
