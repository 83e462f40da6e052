#include "platform/graphics/GeTriangleSetup.h"

#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureFormats.h"

#include <cstddef>
#include <cstring>

namespace
{
	float InverseW(const FGeScreenVertex& V)
	{
		return V.W > 0.f ? 1.f / V.W : 1.f;
	}

	// One triangle edge as E(x, y) = A x + B y + C over 1/16-pixel
	// positions; the inside is where E >= Bias.
	struct FEdge
	{
		int64_t A, B, C, Bias;
	};

	FEdge MakeEdge(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1)
	{
		FEdge E;
		E.A = -(Y1 - Y0);
		E.B = X1 - X0;
		E.C = -(E.B * Y0) - E.A * X0;
		const bool TopLeft = E.A > 0 || (E.A == 0 && E.B > 0);
		E.Bias = TopLeft ? 0 : 1;
		return E;
	}

	// Narrows [*Lo, *Hi] to the pixels of row Py inside the edge, with a
	// division for the row (see FEdgeStep).
	void ClipRow(const FEdge& E, int64_t Py, int64_t* Lo, int64_t* Hi)
	{
		const int64_t Sy = Py * 16 + 8;
		const int64_t T = E.Bias - E.C - E.B * Sy - 8 * E.A;
		if (E.A > 0)
		{
			const int64_t L = PlatformGeCeilDiv(T, 16 * E.A);
			*Lo = L > *Lo ? L : *Lo;
		}
		else if (E.A < 0)
		{
			const int64_t H = PlatformGeFloorDiv(-T, -16 * E.A);
			*Hi = H < *Hi ? H : *Hi;
		}
		else if (T > 0)
			*Hi = *Lo - 1;
	}

	// Triangles of more rows than this step their edges from row to row
	// (two divisions an edge to start), fewer divide on each row.
	constexpr int64_t STEPPED_ROWS = 3;

	// An edge's reach along the rows from Y0 on: on row y the edge keeps
	// the pixels x with 16 A x >= T(y) = Bias - C - B (16 y + 8) - 8 A,
	// that is x >= ceil(T / 16A) for A > 0 and x <= floor(-T / -16A) for
	// A < 0; a level edge (A = 0) keeps the row whole or empties it (T >
	// 0). The bound is kept as floor(N / D) for N = -T (A > 0) or T (A <
	// 0) and D = 16 |A|, its quotient and remainder stepped exactly from
	// row to row (N changes by the same amount each row).
	struct FEdgeStep
	{
		int64_t Q, R, D, StepQ, StepR;
		int64_t T, StepT; // level edges
		int Kind;         // 1: the first pixel (A > 0), -1: the last, 0: level
	};

	FEdgeStep StartEdge(const FEdge& E, int64_t Y0)
	{
		FEdgeStep S = {};
		const int64_t T = E.Bias - E.C - E.B * (Y0 * 16 + 8) - 8 * E.A;
		S.Kind = E.A > 0 ? 1 : (E.A < 0 ? -1 : 0);
		if (S.Kind == 0)
		{
			S.T = T;
			S.StepT = -16 * E.B;
			return S;
		}
		S.D = 16 * (E.A > 0 ? E.A : -E.A);
		const int64_t N = -T, Step = 16 * E.B;
		S.Q = PlatformGeFloorDiv(N, S.D);
		S.R = N - S.Q * S.D;
		S.StepQ = PlatformGeFloorDiv(Step, S.D);
		S.StepR = Step - S.StepQ * S.D;
		return S;
	}

	// Narrows [*Lo, *Hi] to the pixels of the edge's present row, then
	// moves it to the next row.
	void ClipRow(FEdgeStep& S, int64_t* Lo, int64_t* Hi)
	{
		if (S.Kind > 0)
			*Lo = -S.Q > *Lo ? -S.Q : *Lo;
		else if (S.Kind < 0)
			*Hi = S.Q < *Hi ? S.Q : *Hi;
		else
		{
			if (S.T > 0)
				*Hi = *Lo - 1;
			S.T += S.StepT;
			return;
		}
		// Without a branch: the carry falls either way from row to row.
		S.R += S.StepR;
		const int64_t Carry = -(int64_t)(S.R >= S.D);
		S.Q += S.StepQ - Carry;
		S.R -= S.D & Carry;
	}

	// The twelve values a triangle's planes go through, four to a vector:
	// Z, U / W, V / W, Q / W; the colour; the secondary colour and the fog
	// (a screen vertex's floats from Z to the fog, U, V and Q over W).
	typedef float FGeF4 __attribute__((vector_size(16)));
	constexpr int PLANE_VECTORS = 3;
	static_assert(offsetof(FGeScreenVertex, Fog) - offsetof(FGeScreenVertex, Colour) == 7 * sizeof(float), "the colour to the fog: eight floats");

	struct FPlaneValues
	{
		FGeF4 V[PLANE_VECTORS];
	};

	FPlaneValues PlaneValues(const FGeScreenVertex& V, float InvW)
	{
		FPlaneValues P;
		P.V[0] = FGeF4{V.Z, V.U * InvW, V.V * InvW, V.Q * InvW};
		memcpy(&P.V[1], V.Colour, 2 * sizeof(FGeF4));
		return P;
	}

	// The planes through three vertices' values at positions relative to
	// the origin's pixel centre, each value as a plane of its own would be
	// solved: Dx = (D1 (Y2 - Y0) - D2 (Y1 - Y0)) / det, Dy = (D2 (X1 - X0) -
	// D1 (X2 - X0)) / det, C = A0 - Dx X0 - Dy Y0 (D1 = A1 - A0, D2 = A2 -
	// A0). Out takes them in the values' order.
	void SolvePlanes(const float* X, const float* Y, float InvDet, const FPlaneValues* A, FGePlane* const* Out)
	{
		const float Y20 = Y[2] - Y[0], Y10 = Y[1] - Y[0], X10 = X[1] - X[0], X20 = X[2] - X[0];
		for (int k = 0; k < PLANE_VECTORS; k++)
		{
			const FGeF4 D1 = A[1].V[k] - A[0].V[k], D2 = A[2].V[k] - A[0].V[k];
			const FGeF4 Dx = (D1 * Y20 - D2 * Y10) * InvDet;
			const FGeF4 Dy = (D2 * X10 - D1 * X20) * InvDet;
			const FGeF4 C = A[0].V[k] - Dx * X[0] - Dy * Y[0];
			for (int l = 0; l < 4; l++)
				*Out[4 * k + l] = {C[l], Dx[l], Dy[l]};
		}
	}

	// The level of detail at the triangle's centre (Px, Py: its corners
	// from the origin's pixel centre).
	float TriangleLod(const FGeState& S, const FGeTriangleSetup& T, const float* Px, const float* Py, float W)
	{
		const float Cx = (Px[0] + Px[1] + Px[2]) / 3.f, Cy = (Py[0] + Py[1] + Py[2]) / 3.f;
		const FGePlane &Ps = T.I.S, &Pt = T.I.T, &Pq = T.I.Q;
		const float Sc = Ps.C + Ps.Dx * Cx + Ps.Dy * Cy;
		const float Tc = Pt.C + Pt.Dx * Cx + Pt.Dy * Cy;
		const float Qc = Pq.C + Pq.Dx * Cx + Pq.Dy * Cy;
		float Step = 0.f;
		if (Qc != 0.f)
		{
			const float Q2 = Qc * Qc, Tw = PlatformGeTextureSize(S, 0), Th = PlatformGeTextureSize(S, 8);
			const float Dudx = (Ps.Dx * Qc - Sc * Pq.Dx) / Q2 * Tw, Dvdx = (Pt.Dx * Qc - Tc * Pq.Dx) / Q2 * Th;
			const float Dudy = (Ps.Dy * Qc - Sc * Pq.Dy) / Q2 * Tw, Dvdy = (Pt.Dy * Qc - Tc * Pq.Dy) / Q2 * Th;
			const float Lx = sqrtf(Dudx * Dudx + Dvdx * Dvdx), Ly = sqrtf(Dudy * Dudy + Dvdy * Dvdy);
			Step = Lx > Ly ? Lx : Ly;
		}
		return PlatformGeLevelOfDetail(S, Step, W);
	}
} // namespace

float PlatformGeTextureSize(const FGeState& S, int Shift)
{
	return (float)(1u << PlatformGeTextureLog2(S, 0, Shift));
}

float PlatformGeLevelOfDetail(const FGeState& S, float TexelStep, float W)
{
	const uint32_t Level = S.Regs[GE_CMD_TLEVEL];
	const float Bias = (float)(int8_t)((Level >> 16) & 0xFF) / 16.f;
	switch (Level & 3)
	{
	case 0: return (TexelStep > 0.f ? log2f(TexelStep) : -16.f) + Bias;
	case 2:
	{
		const float Slope = PlatformGeRegFloat(S, GE_CMD_TSLOPE) * W;
		return (Slope > 0.f ? log2f(Slope) : -16.f) + Bias;
	}
	default: return Bias;
	}
}

void PlatformGeSetUpTriangle(const FGeState& S, const FGeFragmentSetup& F, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C, FGeSpan* Spans, FGeTriangleSetup* Out)
{
	Out->Reaches = false;
	Out->SpanCount = 0;
	Out->Spans = Spans;
	const FGeScreenVertex* V[3] = {&A, &B, &C};
	int64_t Fx[3], Fy[3];
	for (int i = 0; i < 3; i++)
		Fx[i] = PlatformGeFixed(V[i]->X), Fy[i] = PlatformGeFixed(V[i]->Y);
	int64_t Area = (Fx[1] - Fx[0]) * (Fy[2] - Fy[0]) - (Fx[2] - Fx[0]) * (Fy[1] - Fy[0]);
	if (Area == 0)
		return;
	if (Area < 0)
	{
		const FGeScreenVertex* T = V[1];
		V[1] = V[2], V[2] = T;
		int64_t Tx = Fx[1], Ty = Fy[1];
		Fx[1] = Fx[2], Fy[1] = Fy[2], Fx[2] = Tx, Fy[2] = Ty;
		Area = -Area;
	}
	int64_t MinX = Fx[0], MaxX = Fx[0], MinY = Fy[0], MaxY = Fy[0];
	for (int i = 1; i < 3; i++)
	{
		MinX = Fx[i] < MinX ? Fx[i] : MinX, MaxX = Fx[i] > MaxX ? Fx[i] : MaxX;
		MinY = Fy[i] < MinY ? Fy[i] : MinY, MaxY = Fy[i] > MaxY ? Fy[i] : MaxY;
	}
	int64_t X0 = PlatformGeCeilDiv(MinX - 8, 16), X1 = PlatformGeFloorDiv(MaxX - 8, 16);
	int64_t Y0 = PlatformGeCeilDiv(MinY - 8, 16), Y1 = PlatformGeFloorDiv(MaxY - 8, 16);
	X0 = X0 < F.X0 ? F.X0 : X0, X1 = X1 > F.X1 ? F.X1 : X1;
	Y0 = Y0 < F.Y0 ? F.Y0 : Y0, Y1 = Y1 > F.Y1 ? F.Y1 : Y1;
	if (X0 > X1 || Y0 > Y1)
		return;
	Out->Reaches = true;

	FGeInterpolants& I = Out->I;
	I.OriginX = (int)X0;
	I.OriginY = (int)Y0;
	float Px[3], Py[3];
	FPlaneValues Values[3];
	for (int i = 0; i < 3; i++)
	{
		Px[i] = (float)Fx[i] / 16.f - ((float)X0 + 0.5f);
		Py[i] = (float)Fy[i] / 16.f - ((float)Y0 + 0.5f);
		Values[i] = PlaneValues(*V[i], InverseW(*V[i]));
	}
	const float InvDet = 256.f / (float)Area;
	FGePlane* const Planes[4 * PLANE_VECTORS] = {&I.Z, &I.S, &I.T, &I.Q, &I.Colour[0], &I.Colour[1], &I.Colour[2], &I.Colour[3], &I.Secondary[0], &I.Secondary[1], &I.Secondary[2], &I.Fog};
	SolvePlanes(Px, Py, InvDet, Values, Planes);
	I.HasSecondary = false;
	for (int c = 0; c < 3; c++)
		I.HasSecondary |= V[0]->Secondary[c] != 0.f || V[1]->Secondary[c] != 0.f || V[2]->Secondary[c] != 0.f;
	Out->Lod = 0.f;
	if (!F.Clear && PlatformGeRegOn(S, GE_CMD_TME))
		Out->Lod = TriangleLod(S, *Out, Px, Py, (V[0]->W + V[1]->W + V[2]->W) / 3.f);

	const FEdge E[3] = {MakeEdge(Fx[0], Fy[0], Fx[1], Fy[1]), MakeEdge(Fx[1], Fy[1], Fx[2], Fy[2]), MakeEdge(Fx[2], Fy[2], Fx[0], Fy[0])};
	int Count = 0;
	if (Y1 - Y0 < STEPPED_ROWS)
	{
		for (int64_t Y = Y0; Y <= Y1; Y++)
		{
			int64_t Lo = X0, Hi = X1;
			for (int e = 0; e < 3 && Lo <= Hi; e++)
				ClipRow(E[e], Y, &Lo, &Hi);
			if (Lo <= Hi)
				Spans[Count++] = {(int)Y, (int)Lo, (int)Hi};
		}
		Out->SpanCount = Count;
		return;
	}
	FEdgeStep Steps[3] = {StartEdge(E[0], Y0), StartEdge(E[1], Y0), StartEdge(E[2], Y0)};
	for (int64_t Y = Y0; Y <= Y1; Y++)
	{
		int64_t Lo = X0, Hi = X1;
		for (int e = 0; e < 3; e++)
			ClipRow(Steps[e], &Lo, &Hi);
		if (Lo <= Hi)
			Spans[Count++] = {(int)Y, (int)Lo, (int)Hi};
	}
	Out->SpanCount = Count;
}
