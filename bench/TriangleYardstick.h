#pragma once
#include "core/math/Vector.h"

#include <vector>

// The yardstick of the collision benchmarks: the nearest crossing of the
// segment S-E with any triangle of a flat list of world vertices (three a
// triangle), tested one by one, as a time along the segment, or 1 when
// none is crossed.
inline FLOAT NearestTriangleHit(const std::vector<FVector>& World, const FVector& S, const FVector& E)
{
	const FVector D = E - S;
	FLOAT Best = 1.f;
	for (size_t t = 0; t + 2 < World.size(); t += 3)
	{
		const FVector E1 = World[t + 1] - World[t], E2 = World[t + 2] - World[t];
		const FVector P = D ^ E2;
		const FLOAT Det = E1 | P;
		if (Det == 0.f)
			continue;
		const FLOAT Inv = 1.f / Det;
		const FVector Q = S - World[t];
		const FLOAT U = (Q | P) * Inv;
		if (U < 0.f || U > 1.f)
			continue;
		const FVector QE = Q ^ E1;
		const FLOAT V = (D | QE) * Inv;
		const FLOAT Time = (E2 | QE) * Inv;
		if (V >= 0.f && U + V <= 1.f && Time >= 0.f && Time < Best)
			Best = Time;
	}
	return Best;
}
