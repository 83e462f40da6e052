#include "devkit/bsp/BspRoom.h"

#include <cmath>

namespace
{
	constexpr FLOAT FACE_SIZE = 65536.f;

	// Distances and crossing points in double: faces start as squares far
	// larger than the rooms, where float steps exceed the on-plane margin.
	double Distance(const FPlane& P, const FVector& V) { return (double)V.X * P.X + (double)V.Y * P.Y + (double)V.Z * P.Z - P.W; }

	FVector Crossing(const FVector& A, const FVector& B, double DA, double DB)
	{
		const double T = DA / (DA - DB);
		return FVector((FLOAT)(A.X + (B.X - (double)A.X) * T), (FLOAT)(A.Y + (B.Y - (double)A.Y) * T),
			(FLOAT)(A.Z + (B.Z - (double)A.Z) * T));
	}

	INT SideOf(double D) { return D > BSP_ON_PLANE ? 1 : (D < -BSP_ON_PLANE ? -1 : 0); }

	// Drops corners that repeat the one before them; fewer than three
	// corners leave no polygon.
	void Tidy(FBspPolygon& Poly)
	{
		auto Same = [](const FVector& A, const FVector& B) { return ((A - B) | (A - B)) <= 1e-6f; };
		FBspPolygon Kept;
		for (const FVector& V : Poly)
			if (Kept.empty() || !Same(V, Kept.back()))
				Kept.push_back(V);
		while (Kept.size() > 1 && Same(Kept.front(), Kept.back()))
			Kept.pop_back();
		Poly = Kept.size() >= 3 ? Kept : FBspPolygon();
	}

	// The parts of the polygons whose points, moved a hair along Dir, lie
	// outside Room.
	std::vector<FBspPolygon> Uncovered(const std::vector<FBspPolygon>& Polys, const FBspRoom& Room, const FVector& Dir)
	{
		std::vector<FBspPolygon> Out;
		for (const FBspPolygon& Poly : Polys)
		{
			FBspPolygon Rest = Poly;
			for (const FPlane& Q : Room.Planes)
			{
				EPolygonSide Side = ClassifyPolygon(Rest, Q);
				if (Side == EPolygonSide::Coplanar)
					Side = (Q | Dir) > 0.f ? EPolygonSide::Front : EPolygonSide::Back;
				if (Side == EPolygonSide::Front)
					continue;
				if (Side == EPolygonSide::Back)
				{
					Out.push_back(Rest);
					Rest.clear();
					break;
				}
				FBspPolygon Front, Back;
				SplitPolygon(Rest, Q, Front, Back);
				if (!Back.empty())
					Out.push_back(Back);
				Rest = Front;
				if (Rest.empty())
					break;
			}
			// What is left lies inside the room: covered.
		}
		return Out;
	}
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

void PlaneAxes(const FVector& N, FVector& U, FVector& V)
{
	const FVector Up = fabsf(N.Z) < 0.9f ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
	U = (Up ^ N).NormalOrZero();
	V = (N ^ U).NormalOrZero();
}

EPolygonSide ClassifyPolygon(const FBspPolygon& Poly, const FPlane& Plane)
{
	bool Front = false, Back = false;
	for (const FVector& V : Poly)
	{
		const INT Side = SideOf(Distance(Plane, V));
		Front = Front || Side > 0;
		Back = Back || Side < 0;
	}
	if (Front && Back)
		return EPolygonSide::Split;
	return Front ? EPolygonSide::Front : (Back ? EPolygonSide::Back : EPolygonSide::Coplanar);
}

void SplitPolygon(const FBspPolygon& Poly, const FPlane& Plane, FBspPolygon& Front, FBspPolygon& Back)
{
	Front.clear();
	Back.clear();
	const size_t Count = Poly.size();
	for (size_t k = 0; k < Count; k++)
	{
		const FVector& A = Poly[k];
		const FVector& B = Poly[(k + 1) % Count];
		const double DA = Distance(Plane, A), DB = Distance(Plane, B);
		const INT SA = SideOf(DA), SB = SideOf(DB);
		if (SA >= 0)
			Front.push_back(A);
		if (SA <= 0)
			Back.push_back(A);
		if (SA * SB < 0)
		{
			const FVector M = Crossing(A, B, DA, DB);
			Front.push_back(M);
			Back.push_back(M);
		}
	}
	Tidy(Front);
	Tidy(Back);
}

std::vector<FVector> RoomFace(const FBspRoom& Room, size_t Index)
{
	const FPlane& P = Room.Planes[Index];
	FVector U, V;
	PlaneAxes(P, U, V);
	const FVector Centre(P.X * P.W, P.Y * P.W, P.Z * P.W);
	FBspPolygon Poly = {Centre + (U + V) * FACE_SIZE, Centre + (U - V) * FACE_SIZE, Centre - (U + V) * FACE_SIZE,
		Centre - (U - V) * FACE_SIZE};
	for (size_t j = 0; j < Room.Planes.size() && !Poly.empty(); j++)
	{
		if (j == Index)
			continue;
		switch (ClassifyPolygon(Poly, Room.Planes[j]))
		{
		case EPolygonSide::Front:
			break;
		case EPolygonSide::Split:
		{
			FBspPolygon Front, Back;
			SplitPolygon(Poly, Room.Planes[j], Front, Back);
			Poly = Front;
			break;
		}
		default: // behind, or the room's plane twice: no face
			Poly.clear();
		}
	}
	return Poly;
}

std::vector<FRoomWall> UnionWalls(const std::vector<FBspRoom>& Rooms)
{
	std::vector<FRoomWall> Walls;
	for (size_t r = 0; r < Rooms.size(); r++)
		for (size_t f = 0; f < Rooms[r].Planes.size(); f++)
		{
			std::vector<FBspPolygon> Parts = {RoomFace(Rooms[r], f)};
			if (Parts[0].empty())
				continue;
			const FVector In = Rooms[r].Planes[f];
			for (size_t o = 0; o < Rooms.size() && !Parts.empty(); o++)
			{
				if (o == r)
					continue;
				// Another room just behind the face opens it; an earlier room
				// just in front of it has the same wall there and keeps it.
				Parts = Uncovered(Parts, Rooms[o], -In);
				if (o < r)
					Parts = Uncovered(Parts, Rooms[o], In);
			}
			for (FBspPolygon& Part : Parts)
				Walls.push_back(FRoomWall{std::move(Part), r, f});
		}
	return Walls;
}

std::vector<FZonePortal> ZonePortals(const std::vector<FBspRoom>& Rooms)
{
	std::vector<FZonePortal> Portals;
	for (size_t r = 0; r < Rooms.size(); r++)
		for (size_t f = 0; f < Rooms[r].Planes.size(); f++)
		{
			const FBspPolygon Face = RoomFace(Rooms[r], f);
			if (Face.empty())
				continue;
			const FPlane& In = Rooms[r].Planes[f];
			for (size_t o = r + 1; o < Rooms.size(); o++)
			{
				if (Rooms[o].Zone == Rooms[r].Zone)
					continue;
				// The part of the face inside room o's other planes, where o
				// has a face on the same plane looking the other way.
				bool Opposite = false;
				FBspPolygon Part = Face;
				for (const FPlane& Q : Rooms[o].Planes)
				{
					if (Part.empty())
						break;
					if (fabsf(Q.X + In.X) < 1e-4f && fabsf(Q.Y + In.Y) < 1e-4f && fabsf(Q.Z + In.Z) < 1e-4f && fabsf(Q.W + In.W) < BSP_ON_PLANE)
					{
						Opposite = true;
						continue;
					}
					switch (ClassifyPolygon(Part, Q))
					{
					case EPolygonSide::Front:
						break;
					case EPolygonSide::Split:
					{
						FBspPolygon Front, Back;
						SplitPolygon(Part, Q, Front, Back);
						Part = Front;
						break;
					}
					default:
						Part.clear();
					}
				}
				if (Opposite && !Part.empty())
					Portals.push_back(FZonePortal{std::move(Part), r, f, o});
			}
		}
	return Portals;
}
