#include "platform/graphics/GePatch.h"

#include <cmath>

namespace
{
	// The four control points (starting at First) and weights of one sample.
	struct FBasis
	{
		uint32_t First;
		float W[4];
		float Param;
	};

	uint32_t Spans(const FGePatchSetup& S, uint32_t Count)
	{
		if (S.Spline)
			return Count >= 4 ? Count - 3 : 0;
		return Count >= 4 && (Count - 1) % 3 == 0 ? (Count - 1) / 3 : 0;
	}

	void BezierBasis(uint32_t Span, float T, FBasis* B)
	{
		const float S = 1.f - T;
		B->First = Span * 3;
		B->W[0] = S * S * S;
		B->W[1] = 3.f * T * S * S;
		B->W[2] = 3.f * T * T * S;
		B->W[3] = T * T * T;
	}

	// Knot i of an n-point cubic B-spline with the given edges.
	float Knot(int i, int N, uint32_t Edge)
	{
		if (i < 3)
			return (Edge & 1) ? 0.f : (float)(i - 3);
		if (i > N)
			return (Edge & 2) ? (float)(N - 3) : (float)(i - 3);
		return (float)(i - 3);
	}

	// Cox-de Boor: the four cubic basis functions that are not zero on span k
	// (points k..k+3) at parameter X.
	void SplineBasis(uint32_t Span, float X, int N, uint32_t Edge, FBasis* B)
	{
		const int K = (int)Span + 3;        // knot interval [K, K+1)
		float Nb[4] = {1.f, 0.f, 0.f, 0.f}; // degree 0: only interval K
		for (int d = 1; d <= 3; d++)
		{
			float Next[4] = {0.f, 0.f, 0.f, 0.f};
			// Functions K-d .. K of degree d.
			for (int j = 0; j <= d; j++)
			{
				const int i = K - d + j;
				float V = 0.f;
				// N(i, d-1) is Nb[j-1] (index shifted by one per degree), N(i+1, d-1) is Nb[j].
				const float Left = j >= 1 ? Nb[j - 1] : 0.f;
				const float Right = j <= d - 1 ? Nb[j] : 0.f;
				const float D1 = Knot(i + d, N, Edge) - Knot(i, N, Edge);
				const float D2 = Knot(i + d + 1, N, Edge) - Knot(i + 1, N, Edge);
				if (D1 > 0.f)
					V += (X - Knot(i, N, Edge)) / D1 * Left;
				if (D2 > 0.f)
					V += (Knot(i + d + 1, N, Edge) - X) / D2 * Right;
				Next[j] = V;
			}
			for (int j = 0; j < 4; j++)
				Nb[j] = Next[j];
		}
		B->First = Span;
		for (int j = 0; j < 4; j++)
			B->W[j] = Nb[j];
	}

	void Samples(const FGePatchSetup& S, uint32_t Count, uint32_t Div, uint32_t Edge, std::vector<FBasis>* Out)
	{
		const uint32_t N = Spans(S, Count);
		Out->resize(N * Div + 1);
		for (uint32_t j = 0; j <= N * Div; j++)
		{
			uint32_t Span = j / Div;
			if (Span >= N)
				Span = N - 1;
			const float T = (float)(j - Span * Div) / (float)Div;
			FBasis& B = (*Out)[j];
			if (S.Spline)
				SplineBasis(Span, (float)Span + T, (int)Count, Edge, &B);
			else
				BezierBasis(Span, T, &B);
			B.Param = (float)j / (float)Div;
		}
	}

	// A vertex's floats four at a time, at any address of a float.
	typedef float FPatchLanes __attribute__((vector_size(16), aligned(alignof(float)), may_alias));
	constexpr int PATCH_LANE_GROUPS = (int)(sizeof(FGeVertex) / sizeof(FPatchLanes));
	static_assert(sizeof(FGeVertex) == PATCH_LANE_GROUPS * sizeof(FPatchLanes), "a vertex is whole groups of four floats");

	// Out += In x W for every float of the vertex, a group of four at a time:
	// each float's product and sum are the same as one at a time.
	void Accumulate(FGeVertex* Out, const FGeVertex& In, float W)
	{
		FPatchLanes* O = reinterpret_cast<FPatchLanes*>(Out);
		const FPatchLanes* I = reinterpret_cast<const FPatchLanes*>(&In);
		const FPatchLanes Wv = {W, W, W, W};
		for (int g = 0; g < PATCH_LANE_GROUPS; g++)
			O[g] += I[g] * Wv;
	}

	void Sub(const float* A, const float* B, float* Out)
	{
		for (int a = 0; a < 3; a++)
			Out[a] = A[a] - B[a];
	}
} // namespace

uint64_t PlatformGePatchGridSize(const FGePatchSetup& S)
{
	const uint64_t U = Spans(S, S.UCount), V = Spans(S, S.VCount);
	if (!U || !V || !S.DivU || !S.DivV)
		return 0;
	return (U * S.DivU + 1) * (V * S.DivV + 1);
}

void PlatformGeTessellate(const FGePatchSetup& S, const FGeVertex* Cp, FGePatchGrid* Out)
{
	Out->Vertices.clear();
	Out->Width = Out->Height = 0;
	if (!PlatformGePatchGridSize(S))
		return;
	std::vector<FBasis> Us, Vs;
	Samples(S, S.UCount, S.DivU, S.UEdge, &Us);
	Samples(S, S.VCount, S.DivV, S.VEdge, &Vs);
	Out->Width = (uint32_t)Us.size();
	Out->Height = (uint32_t)Vs.size();
	Out->Vertices.assign((size_t)Out->Width * Out->Height, FGeVertex{});
	for (uint32_t y = 0; y < Out->Height; y++)
	{
		const FBasis& Bv = Vs[y];
		for (uint32_t x = 0; x < Out->Width; x++)
		{
			const FBasis& Bu = Us[x];
			FGeVertex& V = Out->Vertices[(size_t)y * Out->Width + x];
			for (int j = 0; j < 4; j++)
				for (int i = 0; i < 4; i++)
				{
					const float W = Bu.W[i] * Bv.W[j];
					if (W != 0.f)
						Accumulate(&V, Cp[(Bu.First + i) + (Bv.First + j) * S.UCount], W);
				}
			if (!S.HasTex)
				V.Tex[0] = Bu.Param, V.Tex[1] = Bv.Param;
		}
	}
	if (!S.ComputeNormals)
		return;
	const uint32_t W = Out->Width, H = Out->Height;
	std::vector<FGeVertex>& G = Out->Vertices;
	for (uint32_t y = 0; y < H; y++)
		for (uint32_t x = 0; x < W; x++)
		{
			float Du[3], Dv[3];
			Sub(G[(size_t)y * W + (x + 1 < W ? x + 1 : x)].Position, G[(size_t)y * W + (x ? x - 1 : x)].Position, Du);
			Sub(G[(size_t)(y + 1 < H ? y + 1 : y) * W + x].Position, G[(size_t)(y ? y - 1 : y) * W + x].Position, Dv);
			float N[3] = {Du[1] * Dv[2] - Du[2] * Dv[1], Du[2] * Dv[0] - Du[0] * Dv[2], Du[0] * Dv[1] - Du[1] * Dv[0]};
			const float L = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
			const float Scale = L > 0.f ? (S.ReverseNormals ? -1.f : 1.f) / L : 0.f;
			for (int a = 0; a < 3; a++)
				G[(size_t)y * W + x].Normal[a] = N[a] * Scale;
		}
}

void PlatformGePatchIndices(uint32_t W, uint32_t H, uint32_t PatchPrimitive, std::vector<uint32_t>* Out)
{
	Out->clear();
	switch (PatchPrimitive & 3)
	{
	case 0:
		for (uint32_t y = 0; y + 1 < H; y++)
			for (uint32_t x = 0; x + 1 < W; x++)
			{
				const uint32_t A = y * W + x, B = A + 1, C = A + W, D = C + 1;
				Out->insert(Out->end(), {A, B, C, B, D, C});
			}
		break;
	case 1:
		for (uint32_t y = 0; y < H; y++)
			for (uint32_t x = 0; x + 1 < W; x++)
				Out->insert(Out->end(), {y * W + x, y * W + x + 1});
		for (uint32_t x = 0; x < W; x++)
			for (uint32_t y = 0; y + 1 < H; y++)
				Out->insert(Out->end(), {y * W + x, (y + 1) * W + x});
		break;
	default:
		for (uint32_t i = 0; i < W * H; i++)
			Out->push_back(i);
		break;
	}
}
