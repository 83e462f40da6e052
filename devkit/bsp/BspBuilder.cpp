#include "devkit/bsp/BspBuilder.h"
#include "engine/level/Model.h"

#include <algorithm>
#include <cstring>

namespace
{
	// How far past the rooms the solid leaves' hull boxes reach.
	constexpr FLOAT HULL_MARGIN = 65536.f;
	// How far past the rooms the corners of an open cell are sought.
	constexpr double CELL_MARGIN = 1e4;
	// How near a cell corner must be to a plane for the plane to bound the
	// cell.
	constexpr double TOUCH = 0.05;
	// The surface flag of a zone portal, which the scene's visibility walk
	// looks through.
	constexpr DWORD BSP_ZONE_PORTAL = 0x04000000;

	struct FDVector
	{
		double X, Y, Z;
		FDVector operator+(const FDVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
		FDVector operator*(double S) const { return {X * S, Y * S, Z * S}; }
		double operator|(const FDVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
		FDVector operator^(const FDVector& V) const { return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X}; }
	};

	struct FDPlane
	{
		FDVector N;
		double W;
		double Distance(const FDVector& V) const { return (N | V) - W; }
	};

	FDPlane ToDouble(const FPlane& P) { return {{P.X, P.Y, P.Z}, P.W}; }
	FPlane Flip(const FPlane& P) { return FPlane(-P.X, -P.Y, -P.Z, -P.W); }

	INT FloatWord(FLOAT F)
	{
		INT W;
		memcpy(&W, &F, sizeof(W));
		return W;
	}

	// A plane around the cell being built, which lies in front of it, and
	// its hull entry: the node whose plane it is, flipped when the hull
	// (facing out of the cell) takes the node's plane negated.
	struct FCellPlane
	{
		FPlane Plane;
		INT Entry;
	};

	// A convex cell of the tree: the planes that touch it and its corners.
	struct FCell
	{
		std::vector<FCellPlane> Planes;
		std::vector<FDVector> Corners;

		// Lowest and highest distance of the corners from a plane.
		void Span(const FPlane& P, double& Lowest, double& Highest) const
		{
			const FDPlane D = ToDouble(P);
			Lowest = Highest = 0.0;
			for (const FDVector& C : Corners)
			{
				const double Dist = D.Distance(C);
				Lowest = Dist < Lowest ? Dist : Lowest;
				Highest = Dist > Highest ? Dist : Highest;
			}
		}
		bool Cuts(const FPlane& P) const
		{
			double Lowest, Highest;
			Span(P, Lowest, Highest);
			return Lowest < -BSP_ON_PLANE && Highest > BSP_ON_PLANE;
		}
		bool Behind(const FPlane& P) const
		{
			double Lowest, Highest;
			Span(P, Lowest, Highest);
			return Highest <= BSP_ON_PLANE;
		}
	};

	// The corners of the convex cell in front of every plane, inside a box
	// far around Bounds.
	std::vector<FDVector> CellCorners(const std::vector<FCellPlane>& Keep, const FBox& Bounds)
	{
		std::vector<FDPlane> Planes;
		for (const FCellPlane& K : Keep)
			Planes.push_back(ToDouble(K.Plane));
		const FDVector Min{Bounds.Min.X - CELL_MARGIN, Bounds.Min.Y - CELL_MARGIN, Bounds.Min.Z - CELL_MARGIN};
		const FDVector Max{Bounds.Max.X + CELL_MARGIN, Bounds.Max.Y + CELL_MARGIN, Bounds.Max.Z + CELL_MARGIN};
		for (const FDPlane& P : {FDPlane{{1, 0, 0}, Min.X}, FDPlane{{-1, 0, 0}, -Max.X}, FDPlane{{0, 1, 0}, Min.Y},
				 FDPlane{{0, -1, 0}, -Max.Y}, FDPlane{{0, 0, 1}, Min.Z}, FDPlane{{0, 0, -1}, -Max.Z}})
			Planes.push_back(P);
		std::vector<FDVector> Corners;
		const size_t Count = Planes.size();
		for (size_t a = 0; a < Count; a++)
			for (size_t b = a + 1; b < Count; b++)
				for (size_t c = b + 1; c < Count; c++)
				{
					const FDPlane &A = Planes[a], &B = Planes[b], &C = Planes[c];
					const FDVector BC = B.N ^ C.N;
					const double Det = A.N | BC;
					if (Det > -1e-9 && Det < 1e-9)
						continue;
					const FDVector P = (BC * A.W + (C.N ^ A.N) * B.W + (A.N ^ B.N) * C.W) * (1.0 / Det);
					bool Inside = true;
					for (size_t k = 0; k < Count && Inside; k++)
						Inside = Planes[k].Distance(P) >= -BSP_ON_PLANE;
					if (Inside)
						Corners.push_back(P);
				}
		return Corners;
	}

	// A wall polygon of the tree being built, on its surface's plane.
	struct FTreePoly
	{
		FBspPolygon Poly;
		INT Surface;
	};

	// What one side of a node holds: a node, or a leaf of a zone (zone 0 is
	// the solid).
	struct FChild
	{
		INT Node = INDEX_NONE;
		BYTE Zone = 0;
	};

	struct FTreeBuild
	{
		UModel& Model;
		const std::vector<FBspRoom>& Rooms;
		FBox Bounds;
		std::vector<INT> FirstSurface;  // each room's first surface
		std::vector<BYTE> SurfaceZones; // each surface's zone

		// The cell with one more plane, keeping only the planes that still
		// touch it (a degenerate cell keeps them all).
		FCell Narrow(const FCell& Cell, const FPlane& Keep, INT Entry) const
		{
			FCell Out;
			Out.Planes = Cell.Planes;
			Out.Planes.push_back(FCellPlane{Keep, Entry});
			Out.Corners = CellCorners(Out.Planes, Bounds);
			if (Out.Corners.empty())
				return Out;
			std::vector<FCellPlane> Touching;
			for (const FCellPlane& P : Out.Planes)
			{
				const FDPlane D = ToDouble(P.Plane);
				for (const FDVector& C : Out.Corners)
					if (D.Distance(C) <= TOUCH)
					{
						Touching.push_back(P);
						break;
					}
			}
			Out.Planes = Touching;
			return Out;
		}

		INT AddPoint(const FVector& P)
		{
			Model.PointList.AddItem(FVector(P.X, P.Y, P.Z));
			return Model.PointList.Num - 1;
		}
		INT AddDirection(const FVector& V)
		{
			Model.DirectionList.AddItem(FVector(V.X, V.Y, V.Z));
			return Model.DirectionList.Num - 1;
		}

		// One surface for each room face, in room and face order.
		void AddSurfaces()
		{
			for (const FBspRoom& Room : Rooms)
			{
				FirstSurface.push_back(Model.SurfaceList.Num);
				for (size_t i = 0; i < Room.Planes.size(); i++)
				{
					const FPlane& P = Room.Planes[i];
					const std::vector<FVector> Face = RoomFace(Room, i);
					for (const FVector& Corner : Face)
						Bounds += Corner;
					FVector U, V;
					PlaneAxes(P, U, V);
					FModelSurface* Surface = new (Model.SurfaceList.AddNew()) FModelSurface();
					Surface->Plane = P;
					Surface->BasePoint = AddPoint(Face.empty() ? FVector(P.X * P.W, P.Y * P.W, P.Z * P.W) : Face[0]);
					Surface->NormalIndex = AddDirection(P);
					Surface->TextureUIndex = AddDirection(U);
					Surface->TextureVIndex = AddDirection(V);
					Surface->BrushPolyIndex = (INT)i;
					if (i < Room.FaceFlags.size())
						Surface->SurfaceFlags = Room.FaceFlags[i];
					SurfaceZones.push_back(Room.Zone);
				}
			}
		}

		INT AddNode(INT Surface, const FBspPolygon& Poly, BYTE Bits)
		{
			FModelNode* Node = new (Model.NodeList.AddNew()) FModelNode();
			const INT n = Model.NodeList.Num - 1;
			Node->Plane = Model.SurfaceList[Surface].Plane;
			Node->SurfaceIndex = Surface;
			Node->FirstVertexRef = Model.VertexRefs.Num;
			Node->VertexCount = (BYTE)Poly.size();
			Node->NodeBits = Bits;
			Node->ZoneBits = (QWORD)1 << SurfaceZones[Surface];
			for (const FVector& Corner : Poly)
			{
				FModelVertexRef* Ref = new (Model.VertexRefs.AddNew()) FModelVertexRef();
				Ref->PointIndex = AddPoint(Corner);
			}
			SetNodeSphere(n, Poly);
			Model.SurfaceList[Surface].NodeIndices.AddItem(n);
			return n;
		}

		// The sphere round the polygon, which the level's visibility walk
		// tests before it looks at the node's surface.
		void SetNodeSphere(INT n, const FBspPolygon& Poly)
		{
			if (Poly.empty())
				return;
			FVector Min = Poly[0], Max = Poly[0];
			for (const FVector& Corner : Poly)
			{
				Min = FVector(std::min(Min.X, Corner.X), std::min(Min.Y, Corner.Y), std::min(Min.Z, Corner.Z));
				Max = FVector(std::max(Max.X, Corner.X), std::max(Max.Y, Corner.Y), std::max(Max.Z, Corner.Z));
			}
			const FVector Centre = (Min + Max) * 0.5f;
			FLOAT Radius = 0.f;
			for (const FVector& Corner : Poly)
				Radius = std::max(Radius, (Corner - Centre).Size());
			Model.NodeList[n].SphereA[0] = Centre.X;
			Model.NodeList[n].SphereA[1] = Centre.Y;
			Model.NodeList[n].SphereA[2] = Centre.Z;
			Model.NodeList[n].SphereA[3] = Radius;
		}

		// The zone of the first room that holds Point (0: solid space).
		BYTE ZoneAt(const FVector& Point) const
		{
			for (const FBspRoom& Room : Rooms)
			{
				bool Inside = true;
				for (const FPlane& P : Room.Planes)
					Inside = Inside && ((Point | P) - P.W) > BSP_ON_PLANE;
				if (Inside)
					return Room.Zone;
			}
			return 0;
		}

		static FVector Centroid(const FBspPolygon& Poly)
		{
			FVector Sum(0.f, 0.f, 0.f);
			for (const FVector& V : Poly)
				Sum = Sum + V;
			return Sum * (1.f / (FLOAT)Poly.size());
		}

		// The zones on both sides of every node polygon whose side leads on
		// to another node (a leaf's side has its zone already): what lies
		// half a unit in front of and behind the polygon's middle.
		void AssignNodeZones()
		{
			for (INT n = 0; n < Model.NodeList.Num; n++)
			{
				FModelNode& Node = Model.NodeList[n];
				if (Node.VertexCount < 3)
					continue;
				FBspPolygon Poly;
				for (INT k = 0; k < Node.VertexCount; k++)
					Poly.push_back(Model.PointList[Model.VertexRefs[Node.FirstVertexRef + k].PointIndex]);
				const FVector Middle = Centroid(Poly);
				const FVector N(Node.Plane.X, Node.Plane.Y, Node.Plane.Z);
				for (INT Side = 0; Side < 2; Side++)
					if (Node.SideLeaf[Side] == INDEX_NONE)
						Node.SideZone[Side] = ZoneAt(Middle + N * (Side ? 0.5f : -0.5f));
			}
		}

		// A zone portal: a surface of its own flagged as a portal, and a node
		// on the surface's plane holding the opening's polygon (or the part
		// of it that reaches the node) in the coplanar chain of every node
		// whose plane the opening lies in, the zones on its two sides.
		void AddPortal(const FZonePortal& Portal)
		{
			const FPlane& P = Rooms[Portal.Room].Planes[Portal.Face];
			FVector U, V;
			PlaneAxes(P, U, V);
			FModelSurface* Surface = new (Model.SurfaceList.AddNew()) FModelSurface();
			const INT s = Model.SurfaceList.Num - 1;
			Surface->Plane = P;
			Surface->SurfaceFlags = BSP_ZONE_PORTAL;
			Surface->BasePoint = AddPoint(Portal.Poly[0]);
			Surface->NormalIndex = AddDirection(P);
			Surface->TextureUIndex = AddDirection(U);
			Surface->TextureVIndex = AddDirection(V);
			SurfaceZones.push_back(Rooms[Portal.Room].Zone);

			std::vector<std::pair<INT, FBspPolygon>> Work = {{0, Portal.Poly}};
			while (!Work.empty())
			{
				auto [n, Part] = std::move(Work.back());
				Work.pop_back();
				if (n == INDEX_NONE || Part.empty())
					continue;
				const FModelNode& Node = Model.NodeList[n];
				switch (ClassifyPolygon(Part, Node.Plane))
				{
				case EPolygonSide::Coplanar:
				{
					const INT m = AddNode(s, Part, NF_NotCsg);
					Model.NodeList[m].SideZone[1] = Rooms[Portal.Room].Zone;
					Model.NodeList[m].SideZone[0] = Rooms[Portal.Other].Zone;
					INT Last = n;
					while (Model.NodeList[Last].CoplanarNext != INDEX_NONE)
						Last = Model.NodeList[Last].CoplanarNext;
					Model.NodeList[Last].CoplanarNext = m;
					break;
				}
				case EPolygonSide::Front:
					Work.push_back({Node.FrontChild, std::move(Part)});
					break;
				case EPolygonSide::Back:
					Work.push_back({Node.BackChild, std::move(Part)});
					break;
				case EPolygonSide::Split:
				{
					FBspPolygon Front, Back;
					SplitPolygon(Part, Node.Plane, Front, Back);
					const INT FrontChild = Node.FrontChild, BackChild = Node.BackChild;
					Work.push_back({FrontChild, std::move(Front)});
					Work.push_back({BackChild, std::move(Back)});
					break;
				}
				}
			}
		}

		INT AddLeaf(BYTE Zone)
		{
			FModelLeaf* Leaf = new (Model.LeafList.AddNew()) FModelLeaf();
			Leaf->LeafZone = Zone;
			return Model.LeafList.Num - 1;
		}

		// Hooks the sides of node n up; a side without a node gets a leaf.
		void Link(INT n, const FChild& Back, const FChild& Front)
		{
			const FChild Sides[2] = {Back, Front};
			for (INT Side = 0; Side < 2; Side++)
			{
				(Side ? Model.NodeList[n].FrontChild : Model.NodeList[n].BackChild) = Sides[Side].Node;
				if (Sides[Side].Node != INDEX_NONE)
					continue;
				const INT Leaf = AddLeaf(Sides[Side].Zone);
				Model.NodeList[n].SideLeaf[Side] = Leaf;
				Model.NodeList[n].SideZone[Side] = Sides[Side].Zone;
			}
		}

		// The hull of the solid leaf behind node n: the planes around its
		// cell, facing out of it, and a box far around the rooms.
		void AddHull(INT n, const FCell& Cell)
		{
			Model.NodeList[n].HullStart = Model.HullData.Num;
			for (const FCellPlane& P : Cell.Planes)
				Model.HullData.AddItem(P.Entry);
			Model.HullData.AddItem(INDEX_NONE);
			const FVector Margin(HULL_MARGIN, HULL_MARGIN, HULL_MARGIN);
			const FVector Min = Bounds.Min - Margin, Max = Bounds.Max + Margin;
			for (FLOAT F : {Min.X, Min.Y, Min.Z, Max.X, Max.Y, Max.Z})
				Model.HullData.AddItem(FloatWord(F));
		}

		// Whether the rooms from k on that may reach into the cell all lie
		// in one zone; Zone is that zone (Fallback when none reaches it).
		bool OneZone(const FCell& Cell, size_t k, BYTE Fallback, BYTE& Zone) const
		{
			bool Found = false;
			Zone = Fallback;
			for (size_t r = k; r < Rooms.size(); r++)
			{
				bool Reaches = true;
				for (const FPlane& P : Rooms[r].Planes)
					Reaches = Reaches && !Cell.Behind(P);
				if (!Reaches)
					continue;
				if (Found && Rooms[r].Zone != Zone)
					return false;
				Found = true;
				Zone = Rooms[r].Zone;
			}
			return true;
		}

		// Cuts an empty cell along the planes of room k (from plane i on)
		// and of the rooms after it until each part lies in one zone: the
		// part inside room k is its zone, the rest goes on to the next
		// rooms. The cuts separate nothing.
		FChild ZoneCut(const FCell& Cell, size_t k, size_t i, BYTE Fallback)
		{
			BYTE Zone = Fallback;
			if (OneZone(Cell, k, Fallback, Zone))
				return FChild{INDEX_NONE, Zone};
			for (; i < Rooms[k].Planes.size(); i++)
			{
				const FPlane& P = Rooms[k].Planes[i];
				if (Cell.Behind(P))
					return ZoneCut(Cell, k + 1, 0, Fallback);
				if (!Cell.Cuts(P))
					continue;
				const INT n = AddNode(FirstSurface[k] + (INT)i, {}, NF_NotCsg);
				const FChild Front = ZoneCut(Narrow(Cell, P, n | HULL_FLIPPED), k, i + 1, Fallback);
				const FChild Back = ZoneCut(Narrow(Cell, Flip(P), n), k + 1, 0, Fallback);
				Link(n, Back, Front);
				return FChild{n, 0};
			}
			return FChild{INDEX_NONE, Rooms[k].Zone};
		}

		// The polygon whose plane splits the fewest others; the first of
		// those.
		size_t PickSplitter(const std::vector<FTreePoly>& Polys) const
		{
			size_t Best = 0, BestSplits = Polys.size() + 1;
			for (size_t c = 0; c < Polys.size() && BestSplits > 0; c++)
			{
				const FPlane& P = Model.SurfaceList[Polys[c].Surface].Plane;
				size_t Splits = 0;
				for (size_t o = 0; o < Polys.size() && Splits < BestSplits; o++)
					Splits += o != c && ClassifyPolygon(Polys[o].Poly, P) == EPolygonSide::Split;
				if (Splits < BestSplits)
				{
					Best = c;
					BestSplits = Splits;
				}
			}
			return Best;
		}

		// The tree of the walls in a cell: the splitter's node with the walls
		// on its plane chained to it, the walls in front and behind below
		// it. A side without walls is a leaf: empty space in front (cut
		// into zones), solid behind.
		INT Build(std::vector<FTreePoly> Polys, const FCell& Cell)
		{
			const size_t s = PickSplitter(Polys);
			const INT SplitterSurface = Polys[s].Surface;
			const FPlane P = Model.SurfaceList[SplitterSurface].Plane;
			const INT n = AddNode(SplitterSurface, Polys[s].Poly, 0);
			std::vector<FTreePoly> Front, Back;
			INT Chain = n;
			for (size_t i = 0; i < Polys.size(); i++)
			{
				if (i == s)
					continue;
				FTreePoly& Poly = Polys[i];
				switch (ClassifyPolygon(Poly.Poly, P))
				{
				case EPolygonSide::Coplanar:
				{
					const INT m = AddNode(Poly.Surface, Poly.Poly, 0);
					Model.NodeList[Chain].CoplanarNext = m;
					Chain = m;
					break;
				}
				case EPolygonSide::Front:
					Front.push_back(std::move(Poly));
					break;
				case EPolygonSide::Back:
					Back.push_back(std::move(Poly));
					break;
				case EPolygonSide::Split:
				{
					FTreePoly F{{}, Poly.Surface}, B{{}, Poly.Surface};
					SplitPolygon(Poly.Poly, P, F.Poly, B.Poly);
					if (!F.Poly.empty())
						Front.push_back(std::move(F));
					if (!B.Poly.empty())
						Back.push_back(std::move(B));
					break;
				}
				}
			}
			Polys.clear();
			const FCell FrontCell = Narrow(Cell, P, n | HULL_FLIPPED);
			const FCell BackCell = Narrow(Cell, Flip(P), n);
			const bool SolidBehind = Back.empty();
			const FChild FrontSide =
				Front.empty() ? ZoneCut(FrontCell, 0, 0, SurfaceZones[SplitterSurface]) : FChild{Build(std::move(Front), FrontCell), 0};
			const FChild BackSide = SolidBehind ? FChild{} : FChild{Build(std::move(Back), BackCell), 0};
			Link(n, BackSide, FrontSide);
			if (SolidBehind)
				AddHull(n, BackCell);
			return n;
		}
	};
}

void BuildRoomsModel(UModel& Model, const std::vector<FBspRoom>& Rooms)
{
	Model.EmptyModel(1, 0);
	Model.OutsideAtRoot = 0;
	FTreeBuild Build{Model, Rooms, FBox(), {}, {}};
	Build.AddSurfaces();
	std::vector<FTreePoly> Polys;
	for (FRoomWall& Wall : UnionWalls(Rooms))
		Polys.push_back(FTreePoly{std::move(Wall.Poly), Build.FirstSurface[Wall.Room] + (INT)Wall.Face});
	if (!Polys.empty())
	{
		FCell Root;
		Root.Corners = CellCorners({}, Build.Bounds);
		Build.Build(std::move(Polys), Root);
		Build.AssignNodeZones();
		for (const FZonePortal& Portal : ZonePortals(Rooms))
			Build.AddPortal(Portal);
	}
	BYTE TopZone = 0;
	for (const FBspRoom& Room : Rooms)
		TopZone = Room.Zone > TopZone ? Room.Zone : TopZone;
	Model.ZoneCount = TopZone + 1;
	Model.BoundingBox = Build.Bounds;
	Model.BoundingSphere = FSphere((Build.Bounds.Min + Build.Bounds.Max) * 0.5f, (Build.Bounds.Max - Build.Bounds.Min).Size() * 0.5f);
}
