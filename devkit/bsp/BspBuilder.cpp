#include "devkit/bsp/BspBuilder.h"
#include "engine/level/Model.h"

#include <cmath>
#include <cstring>

namespace
{
	constexpr FLOAT FACE_SIZE = 65536.f;
	// How far past the rooms the solid leaves' hull boxes reach.
	constexpr FLOAT HULL_MARGIN = 65536.f;

	FLOAT Distance(const FPlane& P, const FVector& V) { return (V | P) - P.W; }

	// Two unit axes across a plane's normal.
	void PlaneAxes(const FVector& N, FVector& U, FVector& V)
	{
		const FVector Up = fabsf(N.Z) < 0.9f ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
		U = (Up ^ N).NormalOrZero();
		V = (N ^ U).NormalOrZero();
	}

	INT FloatWord(FLOAT F)
	{
		INT W;
		memcpy(&W, &F, sizeof(W));
		return W;
	}

	// What lies on one side of a node: another node, the solid, or the
	// empty space of a room's zone.
	struct FSide
	{
		INT Node = INDEX_NONE;
		bool Solid = true;
		BYTE Zone = 0;
	};

	// The corners of the convex cell kept by the planes (each keeps its
	// front), inside a box far around everything.
	std::vector<FVector> CellCorners(const std::vector<FPlane>& Keep, const FBox& Bounds)
	{
		std::vector<FPlane> Planes = Keep;
		const FVector Min = Bounds.Min - FVector(1e4f, 1e4f, 1e4f), Max = Bounds.Max + FVector(1e4f, 1e4f, 1e4f);
		for (const FPlane& P : MakeBoxRoom(Min, Max).Planes)
			Planes.push_back(P);
		std::vector<FVector> Corners;
		const size_t Count = Planes.size();
		for (size_t a = 0; a < Count; a++)
			for (size_t b = a + 1; b < Count; b++)
				for (size_t c = b + 1; c < Count; c++)
				{
					const FVector NA = Planes[a], NB = Planes[b], NC = Planes[c];
					const FVector BC = NB ^ NC;
					const FLOAT Det = NA | BC;
					if (fabsf(Det) < 1e-6f)
						continue;
					const FVector P = (BC * Planes[a].W + (NC ^ NA) * Planes[b].W + (NA ^ NB) * Planes[c].W) / Det;
					bool Inside = true;
					for (const FPlane& K : Planes)
						Inside = Inside && Distance(K, P) >= -0.01f;
					if (Inside)
						Corners.push_back(P);
				}
		return Corners;
	}

	struct FRoomsBuild
	{
		UModel& Model;
		const std::vector<FBspRoom>& Rooms;
		FBox Bounds;
		// The steps from the root to the node being built: node and side.
		std::vector<std::pair<INT, bool>> Path;

		// The planes that keep the current cell.
		std::vector<FPlane> CellPlanes() const
		{
			std::vector<FPlane> Keep;
			for (const auto& [Node, Front] : Path)
			{
				const FPlane& P = Model.NodeList[Node].Plane;
				Keep.push_back(Front ? P : FPlane(-P.X, -P.Y, -P.Z, -P.W));
			}
			return Keep;
		}

		// The union of room k on (with room k's planes before i passed) in
		// the current cell. A plane that does not cut the cell needs no
		// node: wholly in front, the room goes on; wholly behind, the room
		// misses the cell.
		FSide Build(size_t k, size_t i)
		{
			if (k == Rooms.size())
				return FSide{};
			const FBspRoom& Room = Rooms[k];
			if (i == Room.Planes.size())
				return FSide{INDEX_NONE, false, Room.Zone};
			FLOAT Lowest = 0.f, Highest = 0.f;
			for (const FVector& Corner : CellCorners(CellPlanes(), Bounds))
			{
				const FLOAT D = Distance(Room.Planes[i], Corner);
				Lowest = D < Lowest ? D : Lowest;
				Highest = D > Highest ? D : Highest;
			}
			if (Lowest >= -0.01f)
				return Build(k, i + 1);
			if (Highest <= 0.01f)
				return Build(k + 1, 0);
			const INT n = AddNode(Room, i);
			Path.emplace_back(n, true);
			const FSide Front = Build(k, i + 1);
			Path.back().second = false;
			const FSide Back = Build(k + 1, 0);
			Path.pop_back();
			FModelNode& Node = Model.NodeList[n];
			Node.FrontChild = Front.Node;
			Node.BackChild = Back.Node;
			const FSide Sides[2] = {Back, Front};
			for (INT Side = 0; Side < 2; Side++)
				if (Sides[Side].Node == INDEX_NONE)
				{
					Model.NodeList[n].SideLeaf[Side] = AddLeaf(Sides[Side].Zone);
					Model.NodeList[n].SideZone[Side] = Sides[Side].Zone;
				}
			const bool SolidBack = Back.Node == INDEX_NONE && Back.Solid, SolidFront = Front.Node == INDEX_NONE && Front.Solid;
			if (SolidBack || SolidFront)
				AddHull(n, SolidBack && SolidFront ? -1 : (SolidFront ? 1 : 0));
			return FSide{n, false, 0};
		}

		INT AddLeaf(BYTE Zone)
		{
			FModelLeaf* Leaf = new (Model.LeafList.AddNew()) FModelLeaf();
			Leaf->LeafZone = Zone;
			return Model.LeafList.Num - 1;
		}

		// The hull of a solid leaf of node n (Side 0 behind, 1 in front, -1
		// both): every plane on the way there, facing out of the solid.
		void AddHull(INT n, INT Side)
		{
			Model.NodeList[n].HullStart = Model.HullData.Num;
			for (const auto& [Step, Front] : Path)
				Model.HullData.AddItem(Front ? (Step | HULL_FLIPPED) : Step);
			if (Side >= 0)
				Model.HullData.AddItem(Side ? (n | HULL_FLIPPED) : n);
			Model.HullData.AddItem(INDEX_NONE);
			const FVector Margin(HULL_MARGIN, HULL_MARGIN, HULL_MARGIN);
			const FVector Min = Bounds.Min - Margin, Max = Bounds.Max + Margin;
			for (FLOAT F : {Min.X, Min.Y, Min.Z, Max.X, Max.Y, Max.Z})
				Model.HullData.AddItem(FloatWord(F));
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

		// A node for plane i of the room, with its face polygon and surface.
		INT AddNode(const FBspRoom& Room, size_t i)
		{
			const FPlane& P = Room.Planes[i];
			const std::vector<FVector> Face = RoomFace(Room, i);
			FVector U, V;
			PlaneAxes(P, U, V);

			FModelSurface* Surface = new (Model.SurfaceList.AddNew()) FModelSurface();
			Surface->Plane = P;
			Surface->BasePoint = AddPoint(Face.empty() ? FVector(P.X * P.W, P.Y * P.W, P.Z * P.W) : Face[0]);
			Surface->NormalIndex = AddDirection(P);
			Surface->TextureUIndex = AddDirection(U);
			Surface->TextureVIndex = AddDirection(V);
			Surface->BrushPolyIndex = (INT)i;

			FModelNode* Node = new (Model.NodeList.AddNew()) FModelNode();
			const INT n = Model.NodeList.Num - 1;
			Node->Plane = P;
			Node->SurfaceIndex = Model.SurfaceList.Num - 1;
			Node->FirstVertexRef = Model.VertexRefs.Num;
			Node->VertexCount = (BYTE)Face.size();
			Node->ZoneBits = (QWORD)1 << Room.Zone;
			for (const FVector& Corner : Face)
			{
				FModelVertexRef* Ref = new (Model.VertexRefs.AddNew()) FModelVertexRef();
				Ref->PointIndex = AddPoint(Corner);
			}
			Model.SurfaceList.Last().NodeIndices.AddItem(n);
			return n;
		}
	};
}

FBspRoom MakeBoxRoom(const FVector& Min, const FVector& Max, BYTE Zone)
{
	FBspRoom Room;
	Room.Zone = Zone;
	Room.Planes = {
		FPlane(0.f, 0.f, 1.f, Min.Z),
		FPlane(0.f, 0.f, -1.f, -Max.Z),
		FPlane(1.f, 0.f, 0.f, Min.X),
		FPlane(-1.f, 0.f, 0.f, -Max.X),
		FPlane(0.f, 1.f, 0.f, Min.Y),
		FPlane(0.f, -1.f, 0.f, -Max.Y),
	};
	return Room;
}

FBspRoom MakeRampRoom(const FVector& Min, const FVector& Max, FLOAT Rise, BYTE Zone)
{
	FBspRoom Room = MakeBoxRoom(Min, Max, Zone);
	// Up and back along the slope: normal (-Rise, 0, Run), through the
	// floor's low edge.
	const FVector N = FVector(-Rise, 0.f, Max.X - Min.X).NormalOrZero();
	Room.Planes[0] = FPlane(N, N | FVector(Min.X, 0.f, Min.Z));
	return Room;
}

std::vector<FVector> RoomFace(const FBspRoom& Room, size_t Index)
{
	const FPlane& P = Room.Planes[Index];
	FVector U, V;
	PlaneAxes(P, U, V);
	const FVector Centre(P.X * P.W, P.Y * P.W, P.Z * P.W);
	std::vector<FVector> Poly = {Centre + (U + V) * FACE_SIZE, Centre + (U - V) * FACE_SIZE, Centre - (U + V) * FACE_SIZE,
		Centre - (U - V) * FACE_SIZE};
	for (size_t j = 0; j < Room.Planes.size() && !Poly.empty(); j++)
	{
		if (j == Index)
			continue;
		const FPlane& Clip = Room.Planes[j];
		std::vector<FVector> Kept;
		for (size_t k = 0; k < Poly.size(); k++)
		{
			const FVector& A = Poly[k];
			const FVector& B = Poly[(k + 1) % Poly.size()];
			const FLOAT DA = Distance(Clip, A), DB = Distance(Clip, B);
			if (DA >= 0.f)
				Kept.push_back(A);
			if ((DA >= 0.f) != (DB >= 0.f))
				Kept.push_back(A + (B - A) * (DA / (DA - DB)));
		}
		Poly = Kept;
	}
	return Poly;
}

void BuildRoomsModel(UModel& Model, const std::vector<FBspRoom>& Rooms)
{
	Model.EmptyModel(1, 0);
	Model.OutsideAtRoot = 0;
	FRoomsBuild Build{Model, Rooms, FBox(), {}};
	BYTE TopZone = 0;
	for (const FBspRoom& Room : Rooms)
	{
		for (size_t i = 0; i < Room.Planes.size(); i++)
			for (const FVector& Corner : RoomFace(Room, i))
				Build.Bounds += Corner;
		TopZone = Room.Zone > TopZone ? Room.Zone : TopZone;
	}
	Build.Build(0, 0);
	Model.ZoneCount = TopZone + 1;
	Model.BoundingBox = Build.Bounds;
	Model.BoundingSphere = FSphere((Build.Bounds.Min + Build.Bounds.Max) * 0.5f, (Build.Bounds.Max - Build.Bounds.Min).Size() * 0.5f);
}
