#pragma once
// Seeded random route graphs for tests and benchmarks: navigation points
// and light records scattered over a square, each joined to its nearest
// neighbours by reach edges made directly (no reachability test), and a
// textbook Dijkstra over the same costs to check the route search against.
#include "engine/actor/InfoActors.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"

#include <cstdint>
#include <vector>

struct FRandomNavGraphOptions
{
	INT Points = 50;
	uint32_t Seed = 1;
	// Outgoing edges of each record toward its nearest neighbours.
	INT Neighbours = 4;
	// Average spacing of the records (the square grows with their count).
	FLOAT Spacing = 300.f;
	// Shares of light records and of two-way edges.
	FLOAT LiteShare = 0.2f;
	FLOAT TwoWayShare = 0.3f;
	// DesignCost of a record: 0 up to this.
	INT MaxDesignCost = 200;
	// The edges' largest collision size.
	INT EdgeRadius = 200;
	INT EdgeHeight = 1000;
};

class FRandomNavGraph
{
public:
	struct FArc
	{
		INT To;
		int64_t Cost;
	};
	// Records in creation order (index = record number), the edges made and
	// every record's way out: the record across each edge and what it
	// costs a team-0 walker standing upright (Distance + the end's
	// DesignCost).
	std::vector<UActorLite*> Records;
	std::vector<UReachSpec*> Edges;
	std::vector<std::vector<FArc>> Arcs;

	// Builds the graph in Outer and puts its records at the front of the
	// level info's navigation list.
	static FRandomNavGraph Build(UObject* Outer, ALevelInfo* Info, const FRandomNavGraphOptions& Options);
	// The cheapest cost from record From to every record (-1 where none
	// leads), with a binary-heap Dijkstra.
	std::vector<int64_t> ShortestFrom(INT From) const;
	// The index of Record, or -1.
	INT IndexOf(const UActorLite* Record) const;
};
