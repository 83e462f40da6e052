/*
 * Measures signed distances from a clip-space vertex to six planes and drops what lies on their
 * negative side. The outcode, polygon and line functions share one distance test, so they agree on
 * what is inside. Polygons are cut plane by plane through two swapped buffers, while lines only
 * narrow a parameter range and are cut once at the end.
 */
#include "platform/graphics/GeClip.h"

#include "platform/graphics/GeCommands.h"

namespace
{
	// Signed distance of V to plane n: inside when >= 0.
	float Distance(const FGeViewport& S, const FGeClipVertex& V, int Plane)
	{
		const float* C = V.Clip;
		switch (Plane)
		{
		case 0:
			return C[3] - GE_CLIP_MIN_W;
		case 1:
			return C[2] + C[3];
		case 2:
			// Screen x >= 0 multiplied through by W, which saves the divide but needs W positive,
			// as plane 0 tests first. With XScale 240, XPos 2048, x -20 and W 2 it gives -704:
			// outside.
			return C[0] * S.XScale + S.XPos * C[3];
		case 3:
			return GE_CLIP_SCREEN_SPACE * C[3] - (C[0] * S.XScale + S.XPos * C[3]);
		case 4:
			return C[1] * S.YScale + S.YPos * C[3];
		default:
			return GE_CLIP_SCREEN_SPACE * C[3] - (C[1] * S.YScale + S.YPos * C[3]);
		}
	}

	bool Inside(float D)
	{
		return D >= 0.f; // NaN counts as outside
	}

	void Lerp(const FGeClipVertex& A, const FGeClipVertex& B, float T, FGeClipVertex* Out)
	{
		for (int i = 0; i < 4; i++)
			Out->Clip[i] = A.Clip[i] + (B.Clip[i] - A.Clip[i]) * T;
		Out->U = A.U + (B.U - A.U) * T;
		Out->V = A.V + (B.V - A.V) * T;
		Out->Q = A.Q + (B.Q - A.Q) * T;
		for (int i = 0; i < 4; i++)
			Out->Colour[i] = A.Colour[i] + (B.Colour[i] - A.Colour[i]) * T;
		for (int i = 0; i < 3; i++)
			Out->Secondary[i] = A.Secondary[i] + (B.Secondary[i] - A.Secondary[i]) * T;
		Out->Fog = A.Fog + (B.Fog - A.Fog) * T;
	}
} // namespace

uint32_t PlatformGeClipOutcode(const FGeState& State, const FGeClipVertex& V)
{
	return PlatformGeClipOutcodeWith(PlatformGeViewportOf(State), V);
}

uint32_t PlatformGeClipOutcodeWith(const FGeViewport& S, const FGeClipVertex& V)
{
	uint32_t Code = 0;
	for (int p = 0; p < GE_CLIP_PLANES; p++)
		if (!Inside(Distance(S, V, p)))
			Code |= 1u << p;
	return Code;
}

int PlatformGeClipPolygon(const FGeState& State, const FGeClipVertex* In, int Count, FGeClipVertex* Out)
{
	const FGeViewport S = PlatformGeViewportOf(State);
	FGeClipVertex Buf[2][GE_CLIP_MAX_VERTICES];
	int N = Count;
	for (int i = 0; i < Count; i++)
		Buf[0][i] = In[i];
	int Cur = 0;
	for (int p = 0; p < GE_CLIP_PLANES && N > 0; p++)
	{
		const FGeClipVertex* Src = Buf[Cur];
		FGeClipVertex* Dst = Buf[Cur ^ 1];
		int M = 0;
		for (int i = 0; i < N; i++)
		{
			const FGeClipVertex& A = Src[i];
			const FGeClipVertex& B = Src[(i + 1) % N];
			const float Da = Distance(S, A, p), Db = Distance(S, B, p);
			if (Inside(Da))
				Dst[M++] = A;
			if (Inside(Da) != Inside(Db) && M < GE_CLIP_MAX_VERTICES)
			{
				// The ends lie on opposite sides, so the divisor is not zero; NaN or infinite
				// distances can still make T NaN, and the crossing is then left out.
				const float T = Da / (Da - Db);
				if (T == T)
					Lerp(A, B, T, &Dst[M++]);
			}
		}
		N = M;
		Cur ^= 1;
	}
	for (int i = 0; i < N; i++)
		Out[i] = Buf[Cur][i];
	return N;
}

bool PlatformGeClipLine(const FGeState& State, FGeClipVertex* A, FGeClipVertex* B)
{
	const FGeViewport S = PlatformGeViewportOf(State);
	float T0 = 0.f, T1 = 1.f;
	for (int p = 0; p < GE_CLIP_PLANES; p++)
	{
		const float Da = Distance(S, *A, p), Db = Distance(S, *B, p);
		if (!Inside(Da) && !Inside(Db))
			return false;
		if (Inside(Da) && Inside(Db))
			continue;
		const float T = Da / (Da - Db);
		if (!(T == T))
			return false;
		// Leaving the inside lowers the upper bound, entering raises the lower: Da -1 and Db 3
		// give T0 0.25.
		if (Inside(Da))
			T1 = T < T1 ? T : T1;
		else
			T0 = T > T0 ? T : T0;
	}
	if (!(T0 <= T1))
		return false;
	// Both cuts are measured along the original segment, so the second must not read an end
	// already moved.
	const FGeClipVertex A0 = *A, B0 = *B;
	if (T0 > 0.f)
		Lerp(A0, B0, T0, A);
	if (T1 < 1.f)
		Lerp(A0, B0, T1, B);
	return true;
}
