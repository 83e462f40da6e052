// Terrain collision: line checks walk the heightmap quads under the
// segment (widened by the extent) and test each quad's two triangles;
// point checks are short vertical sweeps.
#include "engine/render/Terrain.h"
#include "core/base/PoolAllocator.h"
#include "engine/game_engine/Engine.h"

#include <cmath>
#include <cstring>

namespace
{
	// Sectors are 32 quads a side whatever SectorQuads says.
	constexpr INT SectorSide = 32;

	// Below a squared length of 1e-7 the answer is the zero vector. A triangle without area thus
	// gets a zero normal, which LineCheckQuad's facing test turns away.
	FVector UnitOrZero(const FVector& V)
	{
		const FLOAT Squared = V.SizeSquared();
		return Squared < 1e-7f ? FVector(0.f, 0.f, 0.f) : V * (1.f / sqrtf(Squared));
	}

	INT Clamp(INT V, INT Lo, INT Hi)
	{
		return V < Lo ? Lo : (V > Hi ? Hi : V);
	}

	// The range is tested before converting, so NaN gives 0 and huge values never reach the
	// conversion. With Hi 254, -3.5 gives 0, 17.9 gives 17 and 1000 gives 254.
	INT TruncClamp(FLOAT V, INT Hi)
	{
		if (!(V > 0.f))
			return 0;
		if (V >= (FLOAT)Hi)
			return Hi;
		return Clamp(FloatToIntTruncate(V), 0, Hi);
	}

	FBox Grown(const FBox& B, FLOAT By)
	{
		return FBox(B.Min - FVector(By, By, By), B.Max + FVector(By, By, By));
	}
}

UMaterial* ATerrainInfo::GetDominantMaterial(INT X, INT Y)
{
	if (DominantLayers.Num == 0)
		return nullptr;
	const SQWORD Index = (SQWORD)X + (SQWORD)Y * HeightmapWidth;
	if (Index < 0 || Index >= DominantLayers.Num)
		return nullptr;
	const BYTE Layer = DominantLayers[(INT)Index];
	return Layer < TERRAIN_MAX_LAYERS ? Layers[Layer].Material : nullptr;
}

// Heightmap space serves only to choose quads: the walk goes column by column, or row by row when
// both ends share a column, and LineCheckQuad gets the original world segment.
UBOOL ATerrainInfo::LineCheck(FCheckResult& Hit, const FVector& End, const FVector& Start, const FVector& Extent, DWORD TraceFlags, UBOOL bKeepHoles)
{
	if (!(UpdateFlags & TERRAIN_Built))
		UpdateIfPending();
	if (!HeightmapTexture || !(UpdateFlags & TERRAIN_Built) || bRefused || HeightmapWidth < 2 || HeightmapHeight < 2)
		return 1;

	FVector E = End.TransformPointBy(WorldToHeightmap);
	FVector S = Start.TransformPointBy(WorldToHeightmap);
	const FVector X = Extent.TransformVectorBy(WorldToHeightmap);
	const FLOAT T = fabsf(X.X);
	const FVector U = UnitOrZero(E - S);

	const bool ZeroExtent = Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f;
	FMemMark Mark(EngineMemStack);
	// Per sector: 0 not tested yet, 1 the segment misses its box, 2 it meets it. Used only without
	// extent; while it is null no quad is skipped by sector.
	BYTE* SectorSeen = nullptr;
	FVector D, OneOverD;
	const INT SectorCount = SectorCountX * SectorCountY;
	if (ZeroExtent && SectorCount > 0)
	{
		SectorSeen = EngineMemStack.PushBytes(SectorCount, 16);
		if (SectorSeen)
			memset(SectorSeen, 0, (size_t)SectorCount);
		D = End - Start;
		OneOverD = FVector(D.X != 0.f ? 1.f / D.X : 3.402823466e+38f, D.Y != 0.f ? 1.f / D.Y : 3.402823466e+38f, D.Z != 0.f ? 1.f / D.Z : 3.402823466e+38f);
	}

	// Both ends move out by T so that quads touched only by the extent are visited too.
	S = S - U * T;
	E = E + U * T;
	const FLOAT LastX = (FLOAT)(HeightmapWidth - 1), LastY = (FLOAT)(HeightmapHeight - 1);
	// Must precede the clamping below, which would pull a segment lying wholly off one side onto
	// the edge quads.
	if ((S.X < 0.f && E.X < 0.f) || (S.Y < 0.f && E.Y < 0.f) || (S.X >= LastX && E.X >= LastX) || (S.Y >= LastY && E.Y >= LastY))
	{
		Mark.Pop();
		return 1;
	}
	// Null tells LineCheckQuad that no hit is held yet; later hits must then be nearer to replace
	// it.
	Hit.Actor = nullptr;
	bool AnyHit = false;
	const INT MaxX = HeightmapWidth - 2, MaxY = HeightmapHeight - 2;

	auto TestQuad = [&](INT QX, INT QY) {
		if (SectorSeen)
		{
			const INT s = QX / SectorSide + (QY / SectorSide) * SectorCountX;
			if (s >= 0 && s < SectorCount && s < Sectors.Num && Sectors[s])
			{
				if (SectorSeen[s] == 0)
					SectorSeen[s] = LineBoxIntersection(Grown(Sectors[s]->Bounds, 0.1f), Start, D, OneOverD) ? 2 : 1;
				if (SectorSeen[s] == 1)
					return;
			}
		}
		if (LineCheckQuad(QX, QY, Hit, End, Start, Extent, TraceFlags, bKeepHoles))
			AnyHit = true;
	};

	const INT C0 = TruncClamp(S.X, MaxX), C1 = TruncClamp(E.X, MaxX);
	if (C0 == C1)
	{
		const INT R0 = TruncClamp(S.Y, MaxY), R1 = TruncClamp(E.Y, MaxY);
		if (R0 == R1)
			TestQuad(C0, R0);
		else
		{
			const FLOAT A = (E.X - S.X) / (E.Y - S.Y);
			const FLOAT B = E.X - A * E.Y;
			const INT Step = R1 > R0 ? 1 : -1;
			INT FirstHitRow = 0;
			bool HaveFirst = false;
			for (INT r = R0;; r += Step)
			{
				FLOAT Lo = A * (FLOAT)r + B, Hi = A * (FLOAT)(r + 1) + B;
				if (Lo > Hi)
					std::swap(Lo, Hi);
				const INT X0 = TruncClamp(Lo - T, MaxX), X1 = TruncClamp(Hi + T, MaxX);
				for (INT x = X0; x <= X1; x++)
					TestQuad(x, r);
				if (AnyHit && !HaveFirst)
				{
					HaveFirst = true;
					FirstHitRow = r;
				}
				// The walk goes on past the first hit row, since a wide extent can touch a nearer
				// triangle there. T 0 tests up to one more row, T 1.5 up to two.
				if (HaveFirst && (FLOAT)abs(r - FirstHitRow) > T)
					break;
				if (r == R1)
					break;
			}
		}
	}
	else
	{
		// The line as y = A * x + B; the columns differ, so the divisor is not zero. From (2.5, 1)
		// to (6.5, 3) with T 0, A is 0.5 and B -0.25, so column 2 spans 0.75 to 1.25 and tests
		// rows 0 and 1.
		const FLOAT A = (E.Y - S.Y) / (E.X - S.X);
		const FLOAT B = E.Y - A * E.X;
		const INT Step = C1 > C0 ? 1 : -1;
		INT FirstHitColumn = 0;
		bool HaveFirst = false;
		for (INT c = C0;; c += Step)
		{
			FLOAT Lo = A * (FLOAT)c + B, Hi = A * (FLOAT)(c + 1) + B;
			if (Lo > Hi)
				std::swap(Lo, Hi);
			const INT Y0 = TruncClamp(Lo - T, MaxY), Y1 = TruncClamp(Hi + T, MaxY);
			for (INT y = Y0; y <= Y1; y++)
				TestQuad(c, y);
			if (AnyHit && !HaveFirst)
			{
				HaveFirst = true;
				FirstHitColumn = c;
			}
			if (HaveFirst && (FLOAT)abs(c - FirstHitColumn) > T)
				break;
			if (c == C1)
				break;
		}
	}
	Mark.Pop();
	return AnyHit ? 0 : 1;
}

// Answers 1 when it recorded a hit and 0 otherwise, the reverse of LineCheck.
UBOOL ATerrainInfo::LineCheckQuad(INT X, INT Y, FCheckResult& Hit, const FVector& End, const FVector& Start, const FVector& Extent, DWORD TraceFlags,
	UBOOL bKeepHoles)
{
	if (IsPendingDelete() || (TerrainFlags & TERRAIN_NoCollision))
		return 0;
	if (X < 0 || Y < 0 || X >= HeightmapWidth - 1 || Y >= HeightmapHeight - 1)
		return 0;
	const INT Quad = X + Y * HeightmapWidth;
	if (!bKeepHoles && !QuadBit(QuadVisibleBits, Quad))
		return 0;
	const FLOAT G = (TerrainFlags & TERRAIN_Inverted) ? -1.f : 1.f;
	// Lifting the surface by the extent's height lets the box be tested as the line of its centre.
	const FVector Raise(0.f, 0.f, G * Extent.Z);
	const FVector Q[4] = {VertexToWorld(X, Y) + Raise, VertexToWorld(X + 1, Y) + Raise, VertexToWorld(X + 1, Y + 1) + Raise, VertexToWorld(X, Y + 1) + Raise};
	const FVector D = End - Start;
	const bool Turned = QuadBit(EdgeTurnBits, Quad);
	// The quad splits along corners 0-2, or along 1-3 when its turn bit is set.
	const INT Tris[2][3] = {{0, 1, Turned ? 3 : 2}, {Turned ? 1 : 0, 2, 3}};
	for (INT t = 0; t < 2; t++)
	{
		const FVector& P0 = Q[Tris[t][0]];
		const FVector& P1 = Q[Tris[t][1]];
		const FVector& P2 = Q[Tris[t][2]];
		const FVector N = UnitOrZero(G > 0.f ? (P1 - P0) ^ (P2 - P0) : (P2 - P0) ^ (P1 - P0));
		const FLOAT ND = N | D;
		// Only a segment running against the normal can hit; this also keeps ND away from zero for
		// the division.
		if (!(ND < -0.0001f))
			continue;
		const FVector P = Start + D * (((N | P0) - (N | Start)) / ND);
		if (Hit.Actor && (P - Start).SizeSquared() >= (Hit.Location - Start).SizeSquared())
		{
			if (t == 0)
				continue;
			return 0;
		}
		const FLOAT DD = D | D;
		const FLOAT Sv = ((P - Start) | D) / DD;
		if (!(Sv >= 0.f && Sv <= 1.f))
			continue;
		const FVector GN = N * G;
		const FVector* Edge[3][2] = {{&P0, &P1}, {&P1, &P2}, {&P2, &P0}};
		bool Inside = true;
		for (INT e = 0; e < 3 && Inside; e++)
		{
			// M points out of the triangle across the edge; GN undoes the flip for inverted
			// terrain so that this holds there too. With no extent, a point exactly on an edge is
			// inside.
			const FVector M = (*Edge[e][1] - *Edge[e][0]) ^ GN;
			Inside = ((M | P) - (M | *Edge[e][0])) <= Extent.X;
		}
		if (!Inside)
			continue;
		// Stops half a world unit short of the surface: on a segment of 100 units, 0.4 becomes
		// 0.395.
		FLOAT Time = Sv - 0.5f / sqrtf(DD);
		Time = Time < 0.f ? 0.f : (Time > 1.f ? 1.f : Time);
		Hit.Location = Start + D * Time;
		Hit.Normal = N;
		Hit.Time = Time;
		Hit.Material = (TraceFlags & TRACE_TerrainMaterial) ? GetDominantMaterial(X, Y) : nullptr;
		Hit.Actor = this;
		if (Base)
			Hit.Normal = Hit.Normal.TransformVectorBy(Base->GetWorldToLocalCoords());
		return 1;
	}
	return 0;
}

// Sweeps a flat extent down through the box's height, then lifts the hit by Extent.Z. Location Z
// 100 and Extent.Z 40 sweep from 140 to 60; a level surface at 90 is hit at 90.5, and the answer
// is 130.5. An Extent.Z of 0 leaves no segment and comes back clear.
UBOOL ATerrainInfo::PointCheck(FCheckResult& Hit, const FVector& Location, const FVector& Extent, UBOOL bKeepHoles)
{
	(void)bKeepHoles;
	const FVector Start = Location + FVector(0.f, 0.f, Extent.Z);
	const FVector End = Location - FVector(0.f, 0.f, Extent.Z);
	if (LineCheck(Hit, End, Start, FVector(Extent.X, Extent.Y, 0.f), 0, bKeepHoles) != 0)
		return 1;
	Hit.Location.Z += Extent.Z;
	return 0;
}
