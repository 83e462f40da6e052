// The target arc as the canvas batcher hands it to the render interface:
// which segments of a count are drawn (told apart by their widths), one
// flushed draw each, the depth cleared and the fog off around them with
// the render state kept and the overlay word restored, the arc's texels
// and colour, the unread sixth parameter of the native and a count from
// script far out of bounds.
#include "engine/render/Texture.h"
#include "game/rules/JexPlayerController.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/hud/HudFixture.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <cmath>

namespace
{
	struct TargetArc : public FHudTest
	{
		FHudViewerClient Arcs;
		AjexPlayerController* PC = nullptr;
		FRenderInterface* InterfaceBefore = nullptr;

		void SetUp() override
		{
			FHudTest::SetUp();
			static INT Made = 0;
			PC = Make<AjexPlayerController>(*FString::Printf("ArcPlayer%d", Made++));
			ASSERT_NE(PC, nullptr);
			PC->TargetArcMaterial = FindObject<UMaterial>(ANY_PACKAGE, "HUDFont_PageA");
			ASSERT_NE(PC->TargetArcMaterial, nullptr);
			PC->TargetArcU = 8;
			PC->TargetArcV = 4;
			PC->TargetArcUL = 16;
			PC->TargetArcVL = 8;
			PC->TargetArcColor = FColor(10, 20, 30, 40);
			PC->OverlayDrawFlag = 7;
			Arcs.Interface = &Recorder;
			Arcs.View = Viewport;
			Arcs.Viewer = PC;
			SetClientLink(&Arcs);
			InterfaceBefore = Viewport->RenderInterface;
			Viewport->RenderInterface = &Recorder;
			Canvas->DrawStyle = 3;
			Drawn();
		}
		void TearDown() override
		{
			Viewport->RenderInterface = InterfaceBefore;
			FHudTest::TearDown();
		}
		// The near and far widths (pixels) of each segment an arc of
		// Segments draws: every projected point is the same without a
		// camera, so a segment shows only its size, which grows with its
		// index f.
		std::vector<std::pair<INT, INT>> WidthsOf(INT Segments)
		{
			Recorder.Reset();
			PC->DrawTargetArc(FVector(0.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), 0.f, 3.1415926f, 500.f, Segments);
			std::vector<std::pair<INT, INT>> Found;
			for (const FRecordedDraw& D : Recorder.Draws)
			{
				EXPECT_EQ(D.PrimitiveCount, 2);
				EXPECT_EQ(D.Vertices.size(), 6u);
				if (D.Vertices.size() == 6u)
					Found.push_back({D.Vertices[1].X - D.Vertices[0].X, D.Vertices[4].X - D.Vertices[2].X});
			}
			return Found;
		}
		// The widths of the segments F of an arc of Segments, floored as the
		// batch's vertices are.
		static std::vector<std::pair<INT, INT>> Expected(INT Segments, std::initializer_list<INT> F)
		{
			std::vector<std::pair<INT, INT>> Out;
			for (INT f : F)
			{
				const double Size = (0.6 + f * 1.4 / (Segments / 2)) * 2.5;
				auto Width = [&](double Share) { return (INT)(std::floor(Share * Size) - std::floor(-Share * Size)); };
				Out.push_back({Width(0.95), Width(1.05)});
			}
			return Out;
		}
	};
}

TEST_F(TargetArc, EverySecondSegmentOfTheFirstHalfFromTheQuarterAndEveryFourthBefore)
{
	EXPECT_TRUE(WidthsOf(3).empty());
	EXPECT_EQ(WidthsOf(8), Expected(8, {2}));
	EXPECT_EQ(WidthsOf(12), Expected(12, {4}));
	EXPECT_EQ(WidthsOf(16), Expected(16, {4, 6}));
	// The mortar's hundred: 4, 8, .. 24 before the quarter, 26, 28, .. 48 after.
	EXPECT_EQ(WidthsOf(100).size(), 6u + 12u);
	EXPECT_TRUE(WidthsOf(AjexPlayerController::MaxTargetArcSegments + 1).empty());
}

TEST_F(TargetArc, TheArcClearsTheDepthTurnsTheFogOffAndPutsTheStateAndTheOverlayWordBack)
{
	Recorder.Reset();
	// The viewport's actor takes the pawn's overlay tint (it keeps it).
	APawn* Thrower = Pawn("ArcThrower");
	ASSERT_NE(Thrower, nullptr);
	Thrower->OverlayTint = FColor(1, 2, 3, 4);
	PC->Pawn = Thrower;
	PC->OverlayTint = FColor(0, 0, 0, 0);
	PC->DrawTargetArc(FVector(0.f, 0.f, 0.f), FVector(2.f, 0.f, 0.f), FVector(0.f, 3.f, 0.f), 0.f, 3.1415926f, 500.f, 16);
	ASSERT_EQ(Recorder.Draws.size(), 2u);
	EXPECT_EQ(Recorder.Pushes, 1);
	EXPECT_EQ(Recorder.Pops, 1);
	EXPECT_NE(std::find(Recorder.Steps.begin(), Recorder.Steps.end(), "Clear 0 00000000 1"), Recorder.Steps.end());
	EXPECT_NE(std::find(Recorder.Steps.begin(), Recorder.Steps.end(), "SetDistanceFog 0 00000000 0 0"), Recorder.Steps.end());
	EXPECT_EQ(PC->OverlayDrawFlag, 7);
	EXPECT_EQ(PC->OverlayTint, FColor(1, 2, 3, 4));
	PC->Pawn = nullptr;
	// Texels (U, V) to (U + UL, V + VL) and the arc's colour on each corner.
	const std::vector<FCanvasVertex>& V = Recorder.Draws[0].Vertices;
	EXPECT_EQ(V[0].U, 8);
	EXPECT_EQ(V[0].V, 4);
	EXPECT_EQ(V[1].U, 24);
	EXPECT_EQ(V[2].V, 12);
	for (const FCanvasVertex& Each : V)
		EXPECT_TRUE(Each.Colour[0] == 10 && Each.Colour[1] == 20 && Each.Colour[2] == 30 && Each.Colour[3] == 40);
}

TEST_F(TargetArc, TheNativeIgnoresItsSixthParameter)
{
	UFunction* F = FindObject<UFunction>(AjexPlayerController::GetClassObject(), "ShowTargetArc");
	ASSERT_TRUE(F && F->NativeEntry);
	std::vector<size_t> Counts;
	for (FLOAT Unread : {0.f, 12345.f})
	{
		Recorder.Reset();
		FScriptAssembler Code;
		Code.FinalCall(F).VectorConst(0.f, 0.f, 0.f).VectorConst(1.f, 0.f, 0.f).VectorConst(0.f, 1.f, 0.f).FloatConst(0.f).FloatConst(3.f);
		Code.VectorConst(Unread, Unread, Unread).FloatConst(500.f).IntConst(16).EndParms();
		RunScriptCall<INT>(PC, Code);
		Counts.push_back(Recorder.Draws.size());
	}
	EXPECT_EQ(Counts, (std::vector<size_t>{2u, 2u}));
}
