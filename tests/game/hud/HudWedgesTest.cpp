// The clock icon and the ring sector as the canvas batcher hands them to
// the render interface: the wedges' count and angles, the clock's edge
// radius, the ring's sweep about its direction and its wrap, the counts
// from script that draw nothing or are bounded, and the canvas blend a
// plain texture goes through unless the style is 255; and the units'
// containment test.
#include "engine/render/Texture.h"
#include "game/hud/HudWedges.h"
#include "game/squads/Unit.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/hud/HudFixture.h"

#include <cmath>

namespace
{
	constexpr double DegreesPerRadian = 57.29577951308232;

	struct HudWedges : public FHudTest
	{
		UMaterial* Texture = nullptr;
		AHUDClockIcon* Clock = nullptr;
		void SetUp() override
		{
			FHudTest::SetUp();
			Texture = FindObject<UMaterial>(ANY_PACKAGE, "HUDFont_PageA");
			ASSERT_NE(Texture, nullptr);
			Clock = (AHUDClockIcon*)World.Level->SpawnActor(AHUDClockIcon::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
			ASSERT_NE(Clock, nullptr);
			Made.push_back(Clock);
			Clock->ClockColor = FColor(10, 20, 30, 40);
			Canvas->DrawStyle = 3;
			Drawn();
		}
		// The wedges drawn since the last call, as one draw's vertices.
		std::vector<FCanvasVertex> Wedges(UMaterial** Material = nullptr)
		{
			std::vector<FCanvasVertex> V;
			for (const FRecordedDraw& D : Drawn())
			{
				EXPECT_EQ(D.PrimitiveType, 0);
				EXPECT_EQ((size_t)D.PrimitiveCount * 3, D.Vertices.size());
				V.insert(V.end(), D.Vertices.begin(), D.Vertices.end());
				if (Material)
					*Material = D.Material;
			}
			return V;
		}
		// The angle of a wedge's vertex Which (1 or 2) about its centre, in
		// degrees from straight up, growing as Sign says.
		static double AngleOf(const std::vector<FCanvasVertex>& V, size_t Wedge, INT Which, double Sign)
		{
			const FCanvasVertex& C = V[Wedge * 3];
			const FCanvasVertex& E = V[Wedge * 3 + Which];
			return std::atan2(Sign * (E.X - C.X), (double)(C.Y - E.Y)) * DegreesPerRadian;
		}
		// RenderClock as script calls it.
		void Clocked(FLOAT Radius, INT Segments, FLOAT Fraction)
		{
			UFunction* F = FindObject<UFunction>(AHUDClockIcon::GetClassObject(), "RenderClock");
			ASSERT_TRUE(F && F->NativeEntry);
			FScriptAssembler Code;
			Code.FinalCall(F).ObjectConst(Texture).FloatConst(0.f).FloatConst(0.f).FloatConst(8.f).FloatConst(4.f).VectorConst(240.f, 136.f, 0.f);
			Code.FloatConst(Radius).IntConst(Segments).FloatConst(Fraction).ObjectConst(HUD).ObjectConst(Canvas).EndParms();
			RunScriptCall<INT>(Clock, Code);
		}
		void Arc(INT Segments, INT Yaw, FLOAT Fraction, BYTE Style = 3, FLOAT Radius = 1000.f)
		{
			HUD->DrawArc(Texture, FVector(240.f, 136.f, 0.5f), Segments, Yaw, FColor(10, 20, 30, 40), HUD, Canvas, Style, 8.f, 4.f, 0.f, 16.f,
				Radius, Fraction);
		}
	};
} // namespace

TEST_F(HudWedges, TheClockCutsItsFractionIntoWedgesOfItsStep)
{
	Clocked(2000.f, 16, 1.f);
	std::vector<FCanvasVertex> V = Wedges();
	ASSERT_EQ(V.size(), 16u * 3);
	for (size_t w = 0; w < 16; w++)
		EXPECT_NEAR(std::remainder(AngleOf(V, w, 2, -1.0) - AngleOf(V, w, 1, -1.0), 360.0), 22.5, 0.1) << w;

	Clocked(2000.f, 8, 0.3f);
	V = Wedges();
	ASSERT_EQ(V.size(), 3u * 3);
	const double Sizes[3] = {45.0, 45.0, 18.0};
	for (size_t w = 0; w < 3; w++)
		EXPECT_NEAR(AngleOf(V, w, 2, -1.0) - AngleOf(V, w, 1, -1.0), Sizes[w], 0.1) << w;
	EXPECT_NEAR(AngleOf(V, 0, 1, -1.0), 0.0, 0.1) << "from straight up, turning left";

	// Radius 20 at scale 1: the edge 11 pixels above the centre; the
	// clock's colour as red, green, blue, alpha; the texels of the call.
	Clocked(20.f, 4, 0.25f);
	V = Wedges();
	ASSERT_EQ(V.size(), 3u);
	EXPECT_EQ(V[0].X, 240);
	EXPECT_EQ(V[0].Y, 136);
	EXPECT_EQ(V[1].X, 240);
	EXPECT_EQ(V[1].Y, 125);
	EXPECT_EQ(V[2].X, 229);
	EXPECT_EQ(V[0].Z, 65535);
	EXPECT_TRUE(V[0].Colour[0] == 10 && V[0].Colour[1] == 20 && V[0].Colour[2] == 30 && V[0].Colour[3] == 40);
	EXPECT_TRUE(V[0].U == 0 && V[0].V == 0 && V[1].U == 8 && V[1].V == 0 && V[2].U == 8 && V[2].V == 4);

	// Counts from script: none or below draws nothing, 0 one wedge, a
	// huge count the bound.
	const struct
	{
		INT Segments;
		FLOAT Fraction;
		size_t Wedges;
	} Cases[] = {{16, 0.f, 0}, {16, -0.5f, 0}, {-4, 1.f, 0}, {0, 0.7f, 1}, {1000000, 1.f, (size_t)MaxWedgeSegments}};
	for (const auto& C : Cases)
	{
		Clocked(20.f, C.Segments, C.Fraction);
		EXPECT_EQ(Wedges().size(), C.Wedges * 3) << C.Segments << " " << C.Fraction;
	}
}

TEST_F(HudWedges, TheRingSweepsAboutItsDirectionAndWrapsOnce)
{
	// The quarter disc's corner at the texel scale 2.
	const INT ScaleBefore = Texture->TexCoordScale;
	Texture->TexCoordScale = 2;
	Arc(32, 0, 0.25f);
	Texture->TexCoordScale = ScaleBefore;
	std::vector<FCanvasVertex> V = Wedges();
	ASSERT_EQ(V.size(), 8u * 3);
	for (size_t w = 0; w < 8; w++)
	{
		EXPECT_NEAR(AngleOf(V, w, 1, 1.0), -45.0 + 11.25 * (double)w, 0.1) << w;
		EXPECT_NEAR(AngleOf(V, w, 2, 1.0), -45.0 + 11.25 * (double)(w + 1), 0.1) << w;
	}
	// The quarter disc's texels: (U, V + VL) scaled at the centre, the
	// radius mirrored out from it.
	EXPECT_TRUE(V[0].U == 16 && V[0].V == 40);
	EXPECT_EQ(V[1].U, 16 + (INT)std::floor(1000.0 * std::sin(45.0 / DegreesPerRadian)));
	EXPECT_EQ(V[1].V, (INT)std::floor(40.0 - 1000.0 * std::cos(45.0 / DegreesPerRadian)));
	EXPECT_EQ(V[0].Z, 32767);
	EXPECT_TRUE(V[0].Colour[0] == 10 && V[0].Colour[2] == 30);

	// A sweep from below 0 draws the wedges of the one a turn later.
	Arc(16, 0, 0.5f);
	const std::vector<FCanvasVertex> Below = Wedges();
	Arc(16, 65536, 0.5f);
	const std::vector<FCanvasVertex> Shifted = Wedges();
	ASSERT_EQ(Below.size(), Shifted.size());
	for (size_t i = 0; i < Below.size(); i++)
		EXPECT_TRUE(std::abs(Below[i].X - Shifted[i].X) <= 1 && std::abs(Below[i].Y - Shifted[i].Y) <= 1 && std::abs(Below[i].U - Shifted[i].U) <= 1 &&
			std::abs(Below[i].V - Shifted[i].V) <= 1)
			<< i;

	for (FLOAT Fraction : {0.f, -1.f})
	{
		Arc(32, 0, Fraction);
		EXPECT_TRUE(Wedges().empty());
	}
	Arc(-1, 0, 0.5f);
	EXPECT_TRUE(Wedges().empty());
}

TEST_F(HudWedges, StyleTwoFiftyFiveDrawsAPlainTextureWithoutTheCanvasBlend)
{
	UMaterial* Material = nullptr;
	Arc(8, 0, 0.25f, 3);
	Wedges(&Material);
	EXPECT_EQ(Material, (UMaterial*)Canvas->BlendWrapper);
	Arc(8, 0, 0.25f, 255);
	Wedges(&Material);
	EXPECT_EQ(Material, Texture);
	Clock->Style = 255;
	Clocked(20.f, 8, 0.25f);
	Wedges(&Material);
	EXPECT_EQ(Material, Texture);
	Clock->Style = 1;
	Clocked(20.f, 8, 0.25f);
	Wedges(&Material);
	EXPECT_EQ(Material, (UMaterial*)Canvas->BlendWrapper);
}

TEST_F(HudWedges, AUnitContainsItsSubUnitsAtAnyDepthButNotItself)
{
	AUnit* Top = Make<AUnit>("ContainsTop");
	AUnit* Middle = Make<AUnit>("ContainsMiddle");
	AUnit* Low = Make<AUnit>("ContainsLow");
	AUnit* Other = Make<AUnit>("ContainsOther");
	Top->SubUnits[0] = Middle;
	Top->SubUnitCount = 1;
	Middle->SubUnits[1] = Low;
	Middle->SubUnitCount = 2;
	EXPECT_TRUE(Top->ContainsSubUnit(Middle));
	EXPECT_TRUE(Top->ContainsSubUnit(Low));
	EXPECT_FALSE(Top->ContainsSubUnit(Other));
	EXPECT_FALSE(Top->ContainsSubUnit(nullptr));
	EXPECT_FALSE(Low->ContainsSubUnit(Top));
	// A unit listed below itself ends the walk.
	Low->SubUnits[0] = Top;
	Low->SubUnitCount = 1;
	EXPECT_FALSE(Top->ContainsSubUnit(Other));
	Low->SubUnitCount = Middle->SubUnitCount = Top->SubUnitCount = 0;
}
