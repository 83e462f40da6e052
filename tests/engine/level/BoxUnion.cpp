/*
 * Works out from plain boxes where a map is empty, and holds a built model to the same answers.
 * Box queries are cut at the room faces and settled by looking up one point per piece, while a
 * line is clipped to each room and the resulting spans are joined. The checker probes both sides
 * of the room faces first, then runs seeded random queries. Where rounding could tip an answer, it
 * skips the case or brackets it between a slightly larger and a slightly smaller box. Both stages
 * share one fault counter, which ends the run at the tenth failure.
 */
#include "tests/engine/level/BoxUnion.h"
#include "engine/level/Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace
{
	FLOAT Component(const FVector& V, INT a) { return a == 0 ? V.X : (a == 1 ? V.Y : V.Z); }
}

// The comparisons are strict, so a point exactly on a face counts as solid, even on a face two
// rooms share. Where rooms overlap, the one added first gives the zone. A room needs a nonzero
// zone to count as empty space, since IsEmpty tests the zone alone.
BYTE FBoxUnion::ZoneAt(const FVector& P) const
{
	for (const FRoomBox& R : Rooms)
		if (P.X > R.Min.X && P.X < R.Max.X && P.Y > R.Min.Y && P.Y < R.Max.Y && P.Z > R.Min.Z && P.Z < R.Max.Z)
			return R.Zone;
	return 0;
}

bool FBoxUnion::Holds(const FVector& Centre, const FVector& Extent) const
{
	// The rooms' faces cut the box into cells each wholly inside or
	// outside every room: the box is held when each cell's middle is.
	std::vector<FLOAT> Cuts[3];
	for (INT a = 0; a < 3; a++)
	{
		const FLOAT Lo = Component(Centre, a) - Component(Extent, a), Hi = Component(Centre, a) + Component(Extent, a);
		// A box from -10 to 10 with a room face at 4 gets the cuts -10, 4 and 10, and so the cell
		// middles -3 and 7. Faces outside the box or on its surface add no cut.
		Cuts[a] = {Lo, Hi};
		for (const FRoomBox& R : Rooms)
			for (FLOAT C : {Component(R.Min, a), Component(R.Max, a)})
				if (C > Lo && C < Hi)
					Cuts[a].push_back(C);
		std::sort(Cuts[a].begin(), Cuts[a].end());
		// Rooms that share a face add the same cut twice; the duplicate would make a cell of no
		// width whose middle lies on the face, which ZoneAt calls solid.
		Cuts[a].erase(std::unique(Cuts[a].begin(), Cuts[a].end()), Cuts[a].end());
	}
	for (size_t i = 0; i + 1 < Cuts[0].size(); i++)
		for (size_t j = 0; j + 1 < Cuts[1].size(); j++)
			for (size_t k = 0; k + 1 < Cuts[2].size(); k++)
			{
				const FVector Middle((Cuts[0][i] + Cuts[0][i + 1]) * 0.5f, (Cuts[1][j] + Cuts[1][j + 1]) * 0.5f,
					(Cuts[2][k] + Cuts[2][k + 1]) * 0.5f);
				if (!IsEmpty(Middle))
					return false;
			}
	return true;
}

FLOAT FBoxUnion::LineExit(const FVector& Start, const FVector& End) const
{
	// The spans of time inside each room, joined from the start on.
	std::vector<std::pair<FLOAT, FLOAT>> Spans;
	const FVector D = End - Start;
	for (const FRoomBox& R : Rooms)
	{
		// The span starts practically unbounded and each axis narrows it to the times between the
		// room's two faces on that axis.
		FLOAT T0 = -1e30f, T1 = 1e30f;
		for (INT a = 0; a < 3 && T0 < T1; a++)
		{
			const FLOAT S = Component(Start, a), Rate = Component(D, a);
			if (Rate == 0.f)
			{
				// A line parallel to these faces is between them at all times or at none. Making
				// the span empty rejects the room and also ends the axis loop.
				if (S <= Component(R.Min, a) || S >= Component(R.Max, a))
					T1 = T0;
				continue;
			}
			FLOAT A = (Component(R.Min, a) - S) / Rate, B = (Component(R.Max, a) - S) / Rate;
			// Moving towards the negative side, the line meets the Max face first.
			if (A > B)
				std::swap(A, B);
			T0 = std::max(T0, A);
			T1 = std::min(T1, B);
		}
		if (T0 < T1)
			Spans.emplace_back(T0, T1);
	}
	FLOAT Reached = 0.f;
	// Spans are in room order, not time order, so passes repeat until one adds nothing. With (0.4,
	// 0.7) listed before (-0.2, 0.4), the first pass reaches 0.4 and the second 0.7. The small
	// tolerance carries the line across a face that two rooms share.
	for (bool Grew = true; Grew;)
	{
		Grew = false;
		for (const auto& [T0, T1] : Spans)
			if (T0 <= Reached + 1e-6f && T1 > Reached)
			{
				Reached = T1;
				Grew = true;
			}
	}
	return Reached >= 1.f ? 2.f : Reached;
}

FLOAT FBoxUnion::SweepExit(const FVector& Start, const FVector& End, const FVector& Extent) const
{
	// Whether the box is held changes only when one of its faces passes a
	// room's face: test between those moments.
	const FVector D = End - Start;
	std::vector<FLOAT> Times = {0.f, 1.f};
	for (INT a = 0; a < 3; a++)
	{
		const FLOAT Rate = Component(D, a);
		if (Rate == 0.f)
			continue;
		for (const FRoomBox& R : Rooms)
			for (FLOAT C : {Component(R.Min, a), Component(R.Max, a)})
				for (FLOAT Side : {-1.f, 1.f})
				{
					// Solves for the time the box's lower or upper side meets the face. From 0
					// moving 100 with half-size 10, a face at 60 is met at 0.5 by the upper side
					// and at 0.7 by the lower.
					const FLOAT T = (C - Component(Start, a) - Side * Component(Extent, a)) / Rate;
					if (T > 0.f && T < 1.f)
						Times.push_back(T);
				}
	}
	std::sort(Times.begin(), Times.end());
	// The answer is constant between neighbouring times, so one test halfway settles the interval,
	// and the first one not held gives its start as the stopping time. Equal times bound no
	// interval and are skipped.
	for (size_t i = 0; i + 1 < Times.size(); i++)
		if (Times[i + 1] > Times[i] && !Holds(Start + D * ((Times[i] + Times[i + 1]) * 0.5f), Extent))
			return Times[i];
	return 2.f;
}

FBox FBoxUnion::Bounds() const
{
	FBox Box;
	for (const FRoomBox& R : Rooms)
	{
		Box += R.Min;
		Box += R.Max;
	}
	return Box;
}

FBoxUnion FBoxUnion::FromBoxRooms(const std::vector<FBspRoom>& BoxRooms)
{
	FBoxUnion Out;
	for (const FBspRoom& R : BoxRooms)
	{
		// Relies on this plane order and on normals that point into the room: a room from X -100
		// to 200 has W -100 on its -X plane and -200 on its +X plane, hence the negated Max.
		const std::vector<FPlane>& P = R.Planes; // floor, ceiling, -X, +X, -Y, +Y
		Out.Add(FVector(P[2].W, P[4].W, P[0].W), FVector(-P[3].W, -P[5].W, -P[1].W), R.Zone);
	}
	return Out;
}

std::vector<FBspRoom> FBoxUnion::BspRooms() const
{
	std::vector<FBspRoom> Out;
	for (const FRoomBox& R : Rooms)
		Out.push_back(MakeBoxRoom(R.Min, R.Max, R.Zone));
	return Out;
}

namespace
{
	const FVector PointExtent(0.f, 0.f, 0.f);

	std::string PointText(const FVector& V)
	{
		return "(" + std::to_string(V.X) + ", " + std::to_string(V.Y) + ", " + std::to_string(V.Z) + ")";
	}

	FVector AxisVector(INT a, FLOAT Sign) { return FVector(a == 0 ? Sign : 0.f, a == 1 ? Sign : 0.f, a == 2 ? Sign : 0.f); }

	// Gathers failures and stops the checks after a few.
	struct FRoomFaults
	{
		INT Count = 0;
		// Returns whether to go on, not whether this check passed: the first nine failures are
		// reported and still give true.
		bool Check(bool Ok, const std::string& What)
		{
			if (!Ok)
			{
				ADD_FAILURE() << What;
				Count++;
			}
			return Count < 10;
		}
	};

	// Behind and in front of a grid of points on every room face.
	bool CheckRoomFaces(UModel& Model, const FBoxUnion& Rooms, FRoomFaults& Faults)
	{
		const FVector Box(8.f, 8.f, 8.f);
		for (const FBoxUnion::FRoomBox& R : Rooms.Rooms)
			for (INT a = 0; a < 3; a++)
				for (FLOAT Sign : {-1.f, 1.f})
				{
					const FVector Out = AxisVector(a, Sign);
					const INT u = (a + 1) % 3, v = (a + 2) % 3;
					for (FLOAT FU : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
						for (FLOAT FV : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
						{
							FLOAT C[3];
							C[a] = Component(Sign < 0.f ? R.Min : R.Max, a);
							C[u] = Component(R.Min, u) + (Component(R.Max, u) - Component(R.Min, u)) * FU;
							C[v] = Component(R.Min, v) + (Component(R.Max, v) - Component(R.Min, v)) * FV;
							const FVector S(C[0], C[1], C[2]);
							const FVector Outside = S + Out, Inside = S - Out;
							// Space behind a face may be empty, since another room can adjoin or
							// overlap there.
							const bool Empty = Rooms.IsEmpty(Outside);
							// Not beside an opening's edge.
							bool Clear = true;
							// Points within 2 units of a change between empty and solid are left
							// out, as rounding in the model could decide them.
							for (const FVector& Step : {AxisVector(u, 2.f), AxisVector(u, -2.f), AxisVector(v, 2.f), AxisVector(v, -2.f)})
								Clear = Clear && Rooms.IsEmpty(Outside + Step) == Empty;
							if (!Clear)
								continue;
							const std::string Where = "behind " + PointText(S) + " facing " + PointText(Out);
							FCheckResult Result;
							FModelRegion Region;
							Model.PointRegion(Region, nullptr, Inside);
							if (!Faults.Check(Model.PointCheck(Result, nullptr, Outside, PointExtent, 0) == (UBOOL)Empty, "point " + Where) ||
								!Faults.Check(Model.PointCheck(Result, nullptr, Inside, PointExtent, 0) == 1, "point in front of " + Where) ||
								!Faults.Check(Region.ZoneNumber == Rooms.ZoneAt(Inside), "zone in front of " + Where) ||
								!Faults.Check(Model.IsLineClear(Inside, Outside) == (UBOOL)Empty, "line through " + Where))
								return false;
							// A box across the face.
							const FVector Centre = S + Out * 4.f;
							// The centre is 4 units beyond the face and the half-size is 8, so the
							// box reaches 4 units into the room and 12 past the face. It is tested
							// only if boxes a tenth smaller and larger get the same answer.
							const bool Held = Rooms.Holds(Centre, Box);
							if (Held != Rooms.Holds(Centre, Box * 0.9f) || Held != Rooms.Holds(Centre, Box * 1.1f))
								continue;
							if (!Faults.Check(Model.PointCheck(Result, nullptr, Centre, Box, 0) == (UBOOL)Held, "box across " + Where))
								return false;
						}
				}
		return true;
	}
}

void ExpectModelHoldsRooms(UModel& Model, const FBoxUnion& Rooms, INT Queries, unsigned Seed)
{
	FRoomFaults Faults;
	if (!CheckRoomFaces(Model, Rooms, Faults))
		return;
	std::mt19937 Random(Seed);
	// When the margins exceed the room, the range is reversed and the middle is used: a room from
	// 0 to 60 with margin 41 gives 41 to 19, and so 30.
	auto Uniform = [&](FLOAT Lo, FLOAT Hi) { return Lo < Hi ? std::uniform_real_distribution<FLOAT>(Lo, Hi)(Random) : (Lo + Hi) * 0.5f; };
	const FBox Bounds = Rooms.Bounds();
	auto Anywhere = [&] {
		return FVector(Uniform(Bounds.Min.X - 64.f, Bounds.Max.X + 64.f), Uniform(Bounds.Min.Y - 64.f, Bounds.Max.Y + 64.f),
			Uniform(Bounds.Min.Z - 64.f, Bounds.Max.Z + 64.f));
	};
	// A point in a room at least Margin from its faces.
	auto InRoom = [&](const FVector& Margin) {
		// Needs at least one room, as size() - 1 would wrap on an empty list.
		const FBoxUnion::FRoomBox& R = Rooms.Rooms[std::uniform_int_distribution<size_t>(0, Rooms.Rooms.size() - 1)(Random)];
		return FVector(Uniform(R.Min.X + Margin.X, R.Max.X - Margin.X), Uniform(R.Min.Y + Margin.Y, R.Max.Y - Margin.Y),
			Uniform(R.Min.Z + Margin.Z, R.Max.Z - Margin.Z));
	};
	const FVector Extents[] = {FVector(16.f, 16.f, 16.f), FVector(40.f, 40.f, 44.f), FVector(6.f, 20.f, 30.f)};
	const FLOAT Slack = 0.05f;
	// Odd queries draw their point from a room grown by 20 units, to fall near faces often; even
	// ones draw from the bounds grown by 64. A continue below drops the rest of that query,
	// including the box at rest.
	for (INT q = 0; q < Queries; q++)
	{
		FCheckResult Hit;
		// A point.
		const FVector P = (q % 2) ? InRoom(FVector(-20.f, -20.f, -20.f)) : Anywhere();
		FModelRegion Region;
		Model.PointRegion(Region, nullptr, P);
		if (!Faults.Check(Model.PointCheck(Hit, nullptr, P, PointExtent, 0) == (UBOOL)Rooms.IsEmpty(P), "point " + PointText(P)) ||
			!Faults.Check(Region.ZoneNumber == Rooms.ZoneAt(P), "zone at " + PointText(P)))
			return;

		// A line, from a room or from anywhere.
		const FVector Start = (q % 2) ? InRoom(FVector(0.5f, 0.5f, 0.5f)) : Anywhere(), End = Anywhere();
		const FLOAT Length = (End - Start).Size();
		const bool StartsEmpty = Rooms.IsEmpty(Start);
		// A line that starts in the solid is expected to hit at time 0.
		const FLOAT Exit = StartsEmpty ? Rooms.LineExit(Start, End) : 0.f;
		const std::string Line = PointText(Start) + " to " + PointText(End);
		Hit = FCheckResult();
		const UBOOL LineClear = Model.LineCheck(Hit, nullptr, End, Start, PointExtent, 0, 0);
		// LineExit gives 2 for a clear line, so above 1 means no hit. Times are compared as
		// distances, which keeps the slack at 0.05 units whatever the line's length.
		if (!Faults.Check(LineClear == (Exit > 1.f), "line " + Line + " clear " + std::to_string(LineClear) + ", exit " + std::to_string(Exit)) ||
			!Faults.Check(LineClear || fabsf(Hit.Time - Exit) * Length <= Slack,
				"line " + Line + " hits at " + std::to_string(Hit.Time) + ", not " + std::to_string(Exit)) ||
			!Faults.Check(Model.IsLineClear(Start, End) == (UBOOL)(Exit > 1.f), "clear line " + Line))
			return;

		// A box swept from a room: between where a box a little larger and
		// one a little smaller stop.
		const FVector Extent = Extents[q % 3];
		const FVector From = InRoom(Extent + FVector(1.f, 1.f, 1.f)), To = (q % 3 == 1) ? InRoom(PointExtent) : Anywhere();
		// In a room too small for the margin, InRoom falls back to the middle, where the box may
		// not fit. SweepExit needs a held start.
		if (!Rooms.Holds(From, Extent + FVector(0.5f, 0.5f, 0.5f)))
			continue;
		// The larger box stops no later than the real one and the smaller no sooner. If even the
		// larger passes, Earliest is 2 and a reported hit fails; if only the smaller passes,
		// either outcome is accepted.
		const FLOAT Earliest = Rooms.SweepExit(From, To, Extent + FVector(Slack, Slack, Slack));
		const FLOAT Latest = Rooms.SweepExit(From, To, Extent - FVector(Slack, Slack, Slack));
		const FLOAT Tolerance = Slack / (To - From).Size();
		const std::string Sweep = "box " + PointText(Extent) + " from " + PointText(From) + " to " + PointText(To);
		Hit = FCheckResult();
		if (Model.LineCheck(Hit, nullptr, To, From, Extent, 0, 0))
		{
			if (!Faults.Check(Latest > 1.f, Sweep + " passes, stops at " + std::to_string(Latest)))
				return;
		}
		else if (!Faults.Check(Hit.Time >= Earliest - Tolerance && Hit.Time <= Latest + Tolerance,
					 Sweep + " stops at " + std::to_string(Hit.Time) + ", not " + std::to_string(Earliest)))
			return;

		// A box at rest.
		const FVector Centre = (q % 2) ? InRoom(PointExtent) : Anywhere();
		const bool Held = Rooms.Holds(Centre, Extent);
		// A box whose answer changes when scaled by one percent is too close to a face to judge.
		if (Held != Rooms.Holds(Centre, Extent * 0.99f) || Held != Rooms.Holds(Centre, Extent * 1.01f))
			continue;
		if (!Faults.Check(Model.PointCheck(Hit, nullptr, Centre, Extent, 0) == (UBOOL)Held, "box " + PointText(Extent) + " at " + PointText(Centre)))
			return;
	}
}
