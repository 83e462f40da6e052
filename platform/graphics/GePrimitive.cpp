/*
 * Turns one draw's vertices into rasteriser calls and tallies what became of each primitive. Both
 * entry points run Assemble, which picks each primitive's vertices in draw order and passes their
 * indices to a callback; that applies flat shading, culls triangles and draws. The through path
 * uses the screen vertices as they are, while the transformed path goes back to clip space for
 * lines and for triangles with a clip code set. Counts are only added to, so the caller sets their
 * starting values.
 */
#include "platform/graphics/GePrimitive.h"

#include "platform/graphics/GeCommands.h"

namespace
{
	// Twice the signed area on screen; positive for clockwise with y down.
	float Area(const FGeScreenVertex* V, int Count)
	{
		// Cross products summed around the outline, the modulo closing it: (0,0), (1,0), (0,1)
		// gives 0 + 1 + 0 = 1, clockwise with y down.
		float A = 0.f;
		for (int i = 0; i < Count; i++)
		{
			const FGeScreenVertex& P = V[i];
			const FGeScreenVertex& Q = V[(i + 1) % Count];
			A += P.X * Q.Y - Q.X * P.Y;
		}
		return A;
	}

	bool Culled(const FGeState& S, float A)
	{
		// With culling off, triangles of no area still reach the rasteriser.
		if (!PlatformGeRegOn(S, GE_CMD_BCE))
			return false;
		if (!(A != 0.f))
			return true;
		const bool KeepClockwise = !PlatformGeRegOn(S, GE_CMD_FFACE);
		return KeepClockwise ? A < 0.f : A > 0.f;
	}

	bool Flat(const FGeState& S)
	{
		return !PlatformGeRegOn(S, GE_CMD_SHADE);
	}

	void CopyColours(const FGeScreenVertex& From, FGeScreenVertex* To)
	{
		for (int i = 0; i < 4; i++)
			To->Colour[i] = From.Colour[i];
		for (int i = 0; i < 3; i++)
			To->Secondary[i] = From.Secondary[i];
	}

	// Area(V, 3) of the three.
	float Area3(const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& Cv)
	{
		// Adds the same terms in the same order as Area, without its loop.
		float Ar = 0.f;
		Ar += A.X * B.Y - B.X * A.Y;
		Ar += B.X * Cv.Y - Cv.X * B.Y;
		Ar += Cv.X * A.Y - A.X * Cv.Y;
		return Ar;
	}

	void EmitTriangle(FGeRasteriser* R, const FGeState& S, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& Cv, FGeDrawCounts* C)
	{
		if (Culled(S, Area3(A, B, Cv)))
		{
			C->Culled++;
			return;
		}
		R->DrawTriangle(S, A, B, Cv);
		C->Triangles++;
	}

	// Calls Fn(i0, i1, i2) for each triangle, (i0, i1) for each line, (i0)
	// for points and (i0, i1) for sprites, in draw order.
	template<typename FnT>
	void Assemble(uint32_t Primitive, uint32_t Count, FnT&& Fn)
	{
		// Fn gets three indices whatever the kind (1 point, 2 line, 3 triangle, 4 sprite); spare
		// ones repeat a used index, so a caller may look up all three. The i + 1 and i + 2 bounds
		// drop leftover vertices and hold for a Count of 0, where Count - 2 would wrap.
		switch (Primitive)
		{
		case GE_PRIM_POINTS:
			for (uint32_t i = 0; i < Count; i++)
				Fn(i, i, i, 1);
			break;
		case GE_PRIM_LINES:
			for (uint32_t i = 0; i + 1 < Count; i += 2)
				Fn(i, i + 1, i + 1, 2);
			break;
		case GE_PRIM_LINE_STRIP:
			for (uint32_t i = 0; i + 1 < Count; i++)
				Fn(i, i + 1, i + 1, 2);
			break;
		case GE_PRIM_TRIANGLES:
			for (uint32_t i = 0; i + 2 < Count; i += 3)
				Fn(i, i + 1, i + 2, 3);
			break;
		case GE_PRIM_TRIANGLE_STRIP:
			for (uint32_t i = 0; i + 2 < Count; i++)
			{
				// For i = 1 this gives (2, 1, 3): the newest vertex stays last, so flat shading
				// still takes its colour.
				if (i & 1)
					Fn(i + 1, i, i + 2, 3);
				else
					Fn(i, i + 1, i + 2, 3);
			}
			break;
		case GE_PRIM_TRIANGLE_FAN:
			for (uint32_t i = 1; i + 1 < Count; i++)
				Fn(0, i, i + 1, 3);
			break;
		case GE_PRIM_SPRITES:
			for (uint32_t i = 0; i + 1 < Count; i += 2)
				Fn(i, i + 1, i + 1, 4);
			break;
		default:
			break;
		}
	}

	// A is taken by value, so the changes stay out of the caller's vertices.
	void SpriteCorners(FGeRasteriser* R, const FGeState& S, FGeScreenVertex A, const FGeScreenVertex& B, FGeDrawCounts* C)
	{
		CopyColours(B, &A);
		A.Z = B.Z;
		A.Fog = B.Fog;
		R->DrawSprite(S, A, B);
		C->Sprites++;
	}
} // namespace

void PlatformGeDrawThrough(FGeRasteriser* R, const FGeState& S, uint32_t Primitive, const FGeScreenVertex* V, const uint32_t* Indices, uint32_t Count, FGeDrawCounts* C)
{
	const bool IsFlat = Flat(S);
	Assemble(Primitive, Count, [&](uint32_t a, uint32_t b, uint32_t c, int Kind) {
		// Copies, because strips and fans share vertices: flat colours written for one primitive
		// must not reach the next.
		FGeScreenVertex P[3] = {V[Indices ? Indices[a] : a], V[Indices ? Indices[b] : b], V[Indices ? Indices[c] : c]};
		switch (Kind)
		{
		case 1:
			R->DrawPoint(S, P[0]);
			C->Points++;
			break;
		case 2:
			if (IsFlat)
				CopyColours(P[1], &P[0]);
			R->DrawLine(S, P[0], P[1]);
			C->Lines++;
			break;
		case 3:
			if (IsFlat)
				CopyColours(P[2], &P[0]), CopyColours(P[2], &P[1]);
			EmitTriangle(R, S, P[0], P[1], P[2], C);
			break;
		default:
			SpriteCorners(R, S, P[0], P[1], C);
			break;
		}
	});
}

void PlatformGeDrawTransformed(FGeRasteriser* R, const FGeState& S, uint32_t Primitive, const FGeTransformedVertices& T, const uint32_t* Indices, uint32_t Count, FGeDrawCounts* C)
{
	const bool IsFlat = Flat(S);
	const FGeViewport Viewport = PlatformGeViewportOf(S);
	// The clip-space vertex of index I.
	auto ClipVertex = [&T](uint32_t I) {
		FGeClipVertex V;
		PlatformGeClipVertexOf(T.Screen[I], T.Clip + (size_t)I * 4, &V);
		return V;
	};
	Assemble(Primitive, Count, [&](uint32_t a, uint32_t b, uint32_t c, int Kind) {
		const uint32_t Ia = Indices ? Indices[a] : a, Ib = Indices ? Indices[b] : b, Ic = Indices ? Indices[c] : c;
		FGeScreenVertex Out[GE_CLIP_MAX_VERTICES];
		switch (Kind)
		{
		case 1:
			if (T.Codes[Ia])
			{
				C->Clipped++;
				break;
			}
			R->DrawPoint(S, T.Screen[Ia]);
			C->Points++;
			break;
		case 2:
		{
			FGeClipVertex P[2] = {ClipVertex(Ia), ClipVertex(Ib)};
			if (!PlatformGeClipLine(S, &P[0], &P[1]))
			{
				C->Clipped++;
				break;
			}
			PlatformGeViewportWith(Viewport, P[0], &Out[0]);
			PlatformGeViewportWith(Viewport, P[1], &Out[1]);
			if (IsFlat)
				CopyColours(Out[1], &Out[0]);
			R->DrawLine(S, Out[0], Out[1]);
			C->Lines++;
			break;
		}
		case 3:
		{
			// Zero means no corner has a code, so the screen places already worked out serve
			// without clipping.
			const uint32_t Codes = T.Codes[Ia] | T.Codes[Ib] | T.Codes[Ic];
			if (Codes == 0)
			{
				if (!IsFlat)
				{
					EmitTriangle(R, S, T.Screen[Ia], T.Screen[Ib], T.Screen[Ic], C);
					break;
				}
				Out[0] = T.Screen[Ia], Out[1] = T.Screen[Ib], Out[2] = T.Screen[Ic];
				CopyColours(Out[2], &Out[0]), CopyColours(Out[2], &Out[1]);
				EmitTriangle(R, S, Out[0], Out[1], Out[2], C);
				break;
			}
			const FGeClipVertex P[3] = {ClipVertex(Ia), ClipVertex(Ib), ClipVertex(Ic)};
			FGeClipVertex Poly[GE_CLIP_MAX_VERTICES];
			const int N = PlatformGeClipPolygon(S, P, 3, Poly);
			if (N < 3)
			{
				C->Clipped++;
				break;
			}
			for (int i = 0; i < N; i++)
			{
				PlatformGeViewportWith(Viewport, Poly[i], &Out[i]);
				// Taken from the draw's own last vertex, since a polygon corner may be a point
				// made by the clipping.
				if (IsFlat)
					CopyColours(T.Screen[Ic], &Out[i]);
			}
			// Culling looks at the whole polygon once, so a dropped triangle counts once and the
			// pieces below skip EmitTriangle's test.
			if (Culled(S, Area(Out, N)))
			{
				C->Culled++;
				break;
			}
			// A fan around Out[0]: five corners give three triangles, each counted.
			for (int i = 1; i + 1 < N; i++)
			{
				R->DrawTriangle(S, Out[0], Out[i], Out[i + 1]);
				C->Triangles++;
			}
			break;
		}
		default:
			// Sprites are not clipped; both corners must lie in front.
			if ((T.Codes[Ia] | T.Codes[Ib]) & 3)
			{
				C->Clipped++;
				break;
			}
			SpriteCorners(R, S, T.Screen[Ia], T.Screen[Ib], C);
			break;
		}
	});
}
