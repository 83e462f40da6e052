#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTriangleSetup.h"
#include "tests/platform/graphics/GeTextureFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
	constexpr int SIZE = 64;

	// The spans a triangle's pixel centres make within SIZE x SIZE, found
	// pixel by pixel with the edge functions (a centre on an edge belongs
	// to the triangle on a top or left edge).
	std::vector<FGeSpan> CoveredRows(const FGeScreenVertex* V)
	{
		int64_t Fx[3], Fy[3];
		for (int i = 0; i < 3; i++)
			Fx[i] = PlatformGeFixed(V[i].X), Fy[i] = PlatformGeFixed(V[i].Y);
		const int64_t Area = (Fx[1] - Fx[0]) * (Fy[2] - Fy[0]) - (Fx[2] - Fx[0]) * (Fy[1] - Fy[0]);
		std::vector<FGeSpan> Rows;
		if (Area == 0)
			return Rows;
		if (Area < 0)
			std::swap(Fx[1], Fx[2]), std::swap(Fy[1], Fy[2]);
		for (int y = 0; y < SIZE; y++)
		{
			int Lo = SIZE, Hi = -1;
			for (int x = 0; x < SIZE; x++)
			{
				bool Inside = true;
				for (int e = 0; e < 3; e++)
				{
					const int i = e, j = (e + 1) % 3;
					const int64_t A = -(Fy[j] - Fy[i]), B = Fx[j] - Fx[i], C = -(B * Fy[i]) - A * Fx[i];
					const int64_t Bias = (A > 0 || (A == 0 && B > 0)) ? 0 : 1;
					Inside &= A * (16 * x + 8) + B * (16 * y + 8) + C >= Bias;
				}
				if (Inside)
					Lo = x < Lo ? x : Lo, Hi = x;
			}
			if (Lo <= Hi)
				Rows.push_back({y, Lo, Hi});
		}
		return Rows;
	}
} // namespace

// The set-up the workers run gives each row's pixels whose centres the
// edges hold: small triangles, a row or a few, long thin ones reaching far
// off the screen, level edges, and corners held at the fixed-point limit.
TEST(GeTriangleSetup, SpansAreThePixelsTheEdgesHoldOnEveryRow)
{
	auto S = std::make_unique<FGeState>();
	memset(S.get(), 0, sizeof(FGeState));
	FGeFragmentSetup F;
	memset(&F, 0, sizeof(F));
	F.State = S.get();
	F.X1 = F.Y1 = SIZE - 1;
	F.Clear = true;
	std::mt19937 Rng(101);
	auto Coordinate = [&](int Lo, int Hi) { return (float)std::uniform_int_distribution<int>(Lo * 16, Hi * 16)(Rng) / 16.f; };
	const struct
	{
		int Lo, Hi;
	} Ranges[] = {{-10, 74}, {-3000, 3000}, {-2000000, 2000000}};
	std::vector<FGeSpan> Spans(GE_MAX_SPANS);
	int Reached = 0;
	auto Compare = [&](const FGeScreenVertex* V, int t) {
		FGeTriangleSetup T;
		PlatformGeSetUpTriangle(*S, F, V[0], V[1], V[2], Spans.data(), &T);
		const std::vector<FGeSpan> Expected = CoveredRows(V);
		std::vector<FGeSpan> Got;
		if (T.Reaches)
			Got.assign(T.Spans, T.Spans + T.SpanCount);
		Reached += !Expected.empty();
		ASSERT_EQ(Got.size(), Expected.size()) << "triangle " << t << " (" << V[0].X << ", " << V[0].Y << ") (" << V[1].X << ", " << V[1].Y << ") (" << V[2].X << ", " << V[2].Y << ")";
		for (size_t r = 0; r < Got.size(); r++)
		{
			ASSERT_EQ(Got[r].Y, Expected[r].Y) << "triangle " << t;
			ASSERT_EQ(Got[r].X0, Expected[r].X0) << "triangle " << t << " row " << Got[r].Y;
			ASSERT_EQ(Got[r].X1, Expected[r].X1) << "triangle " << t << " row " << Got[r].Y;
		}
	};
	for (int t = 0; t < 3000; t++)
	{
		FGeScreenVertex V[3] = {};
		for (int i = 0; i < 3; i++)
		{
			// One corner near the screen, the others anywhere in the range.
			const auto R = i == 0 ? Ranges[0] : Ranges[(t / 3) % 3];
			V[i].X = Coordinate(R.Lo, R.Hi), V[i].Y = Coordinate(R.Lo, R.Hi);
		}
		if (t % 5 == 1)
			V[1].Y = V[0].Y; // a level edge
		if (t % 5 == 2)
			V[2].X = V[0].X + Coordinate(0, 2), V[2].Y = V[0].Y + Coordinate(-500, 500); // tall and thin
		if (t % 5 == 3)
			V[1].Y = V[0].Y + Coordinate(0, 2), V[2].Y = V[0].Y + Coordinate(-2, 2); // a row or a few
		if (t % 10 == 4)
			for (FGeScreenVertex& C : V)
				C.X += 1.f / 32.f, C.Y -= (float)(t % 7) / 112.f; // between the 1/16 steps, halfway among them
		Compare(V, t);
		if (HasFatalFailure())
			return;
	}
	// Corners that are not numbers or beyond any limit, held at the limit.
	const float Far[] = {NAN, INFINITY, -INFINITY, 3e38f, -3e38f};
	for (int f = 0; f < 10; f++)
	{
		FGeScreenVertex V[3] = {};
		const float Corners[3][2] = {{5.f, 7.f}, {60.f, 20.f}, {20.f, 60.f}};
		for (int i = 0; i < 3; i++)
			V[i].X = Corners[i][0], V[i].Y = Corners[i][1];
		(f < 5 ? V[f % 3].X : V[f % 3].Y) = Far[f % 5];
		Compare(V, 3000 + f);
		if (HasFatalFailure())
			return;
	}
	// Most reach the screen: the comparison is not of empty lists.
	EXPECT_GT(Reached, 1500);
}

// A triangle's level of detail, which the set-up leaves at 0 where the
// filters make every level of detail sample alike: over every filter
// setting, with three levels, a triangle that reads four texels a pixel
// and one that reads a quarter sample at their set-up's level of detail
// as at the one worked out, and where the filters tell the levels of
// detail apart the set-up works it out.
class GeTriangleLevelOfDetail : public GeTextureTest
{
};

TEST_F(GeTriangleLevelOfDetail, LeftOutItSamplesAsTheOneWorkedOut)
{
	uint32_t Texels[16 + 4 + 1];
	for (uint32_t i = 0; i < 21; i++)
		Texels[i] = Rgba(10 + 11 * i, 200 - 9 * i, 30 + 7 * (i % 5), 255);
	Put(TEX_AT, Texels, sizeof(Texels));
	Texture(3, TEX_AT, 2, 2, 4);
	Level(1, TEX_AT + 64, 1, 1, 2);
	Level(2, TEX_AT + 80, 0, 0, 1);
	S.Regs[GE_CMD_TMODE] = 2 << 16; // three levels
	FGeFragmentSetup F;
	memset(&F, 0, sizeof(F));
	F.State = &S;
	F.X1 = F.Y1 = SIZE - 1;
	std::vector<FGeSpan> Spans(GE_MAX_SPANS);
	for (uint32_t Filter = 0; Filter < 16; Filter++)
	{
		S.Regs[GE_CMD_TFLT] = (Filter & 7) | (Filter >> 3) << 8;
		ASSERT_TRUE(Unit.Bind(S));
		const bool Matters = (Filter & 4) || (Filter & 1) != (Filter >> 3);
		for (const float TexelsAPixel : {4.f, 0.25f})
		{
			SCOPED_TRACE(::testing::Message() << "filter " << Filter << ", texels a pixel " << TexelsAPixel);
			// Over 16 pixels the coordinates cross 16 x TexelsAPixel texels
			// of level 0 (4 wide).
			const float Span = 16.f * TexelsAPixel / 4.f;
			FGeScreenVertex V[3] = {};
			const float Corners[3][2] = {{2.f, 2.f}, {18.f, 2.f}, {2.f, 18.f}};
			for (int i = 0; i < 3; i++)
			{
				V[i].X = Corners[i][0], V[i].Y = Corners[i][1], V[i].W = V[i].Q = 1.f;
				V[i].U = (Corners[i][0] - 2.f) / 16.f * Span, V[i].V = (Corners[i][1] - 2.f) / 16.f * Span;
			}
			FGeTriangleSetup T;
			PlatformGeSetUpTriangle(S, F, V[0], V[1], V[2], Spans.data(), &T);
			ASSERT_TRUE(T.Reaches);
			const float Worked = PlatformGeLevelOfDetail(S, TexelsAPixel, 1.f);
			if (Matters)
			{
				EXPECT_NEAR(T.Lod, Worked, 1e-3f);
			}
			for (float U = 0.03f; U < 1.f; U += 0.11f)
				for (float Vc = 0.05f; Vc < 1.f; Vc += 0.13f)
					ASSERT_EQ(Unit.Sample(U, Vc, T.Lod), Unit.Sample(U, Vc, Worked)) << U << ", " << Vc;
		}
	}
}
