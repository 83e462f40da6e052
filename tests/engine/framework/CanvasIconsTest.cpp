// Canvas icons, and the quads whose vertices the render interface writes
// into a caller's buffer.
#include "engine/render/Texture.h"
#include "tests/engine/framework/CanvasFixture.h"

#include <algorithm>

namespace
{
	// One call of a vertex builder of the render interface.
	struct FIconsVertexBuild
	{
		INT Corners;
		DWORD Colour;
		std::vector<FScreenCorner> Points;
		FScreenVertex* Out;
		FLOAT Depth;
	};

	// The recording interface that also keeps its vertex-builder calls.
	class FIconsRecorder : public FRecordingRenderInterface
	{
	public:
		std::vector<FIconsVertexBuild> Builds;
		void BuildSpriteVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override
		{
			Builds.push_back({2, Color, {Corners, Corners + 2}, Out, Depth});
		}
		void BuildQuadVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override
		{
			Builds.push_back({4, Color, {Corners, Corners + 4}, Out, Depth});
		}
	};

	// The bounding box of a draw's vertices.
	struct FIconsBox
	{
		INT X1 = 1 << 20, Y1 = 1 << 20, X2 = -(1 << 20), Y2 = -(1 << 20);
	};
	FIconsBox BoxOf(const FRecordedDraw& D)
	{
		FIconsBox B;
		for (const FCanvasVertex& V : D.Vertices)
		{
			B.X1 = std::min<INT>(B.X1, V.X), B.Y1 = std::min<INT>(B.Y1, V.Y);
			B.X2 = std::max<INT>(B.X2, V.X), B.Y2 = std::max<INT>(B.Y2, V.Y);
		}
		return B;
	}
} // namespace

class CanvasIconsTest : public CanvasTest
{
protected:
	FIconsRecorder Vertices;
	UTexture* Atlas = nullptr; // 32 x 16
	FCanvasIcon Icon;

	void SetUp() override
	{
		CanvasTest::SetUp();
		Client.Interface = &Vertices;
		Canvas->Update();
		Canvas->DrawStyle = 1;
		Atlas = ConstructObject<UTexture>(UTexture::GetClassObject(), Pkg, FName("IconsAtlas", FNAME_Add), 0);
		Atlas->Format = TF_RGBA8;
		Atlas->Init(32, 16);
		Atlas->TexCoordScale = 1;
		// A window of 8 x 6 drawn at twice its size: 16 x 12 at scale 1.
		Icon.Material = Atlas;
		Icon.U = 4, Icon.V = 2, Icon.UL = 8, Icon.VL = 6;
		Icon.Colour[0] = 10, Icon.Colour[1] = 20, Icon.Colour[2] = 30, Icon.Colour[3] = 40;
		Icon.DrawScaleX = 2.f, Icon.DrawScaleY = 2.f;
		Icon.PivotX = 0.5f, Icon.PivotY = 0.5f;
	}
	void TearDown() override
	{
		GMirrorRotatedTiles = 0;
		CanvasTest::TearDown();
	}
	std::vector<FRecordedDraw> Flushed()
	{
		Canvas->FlushBatcher();
		std::vector<FRecordedDraw> Out = Vertices.Draws;
		Vertices.Reset();
		return Out;
	}
};

// An icon pivoted on its centre is drawn centred on the given point, which
// comes back unchanged; turned a quarter it stands upright about it.
TEST_F(CanvasIconsTest, IconsTurnAboutTheirPivot)
{
	FLOAT X = 100.f, Y = 50.f;
	Canvas->DrawIcon(X, Y, Icon, FRotator(), 1.f, 1.f);
	EXPECT_EQ(X, 100.f);
	EXPECT_EQ(Y, 50.f);
	EXPECT_EQ(Canvas->CursorX, 92.f);
	EXPECT_EQ(Canvas->CursorY, 44.f);
	EXPECT_EQ(Canvas->DrawColour, FColor(10, 20, 30, 40));
	std::vector<FRecordedDraw> Draws = Flushed();
	ASSERT_EQ(Draws.size(), 1u);
	EXPECT_NE(Draws[0].PrimitiveType, PT_SpriteList);
	FIconsBox B = BoxOf(Draws[0]);
	EXPECT_EQ(B.X1, 92);
	EXPECT_EQ(B.Y1, 44);
	EXPECT_EQ(B.X2, 108);
	EXPECT_EQ(B.Y2, 56);
	ASSERT_FALSE(Draws[0].Vertices.empty());
	const BYTE Expected[4] = {10, 20, 30, 40};
	EXPECT_EQ(0, memcmp(Draws[0].Vertices[0].Colour, Expected, 4));

	// A quarter turn: 12 wide and 16 high about the same point.
	Canvas->DrawIcon(X, Y, Icon, FRotator(0, 16384, 0), 1.f, 1.f);
	Draws = Flushed();
	ASSERT_EQ(Draws.size(), 1u);
	B = BoxOf(Draws[0]);
	EXPECT_NEAR(B.X1, 94, 1);
	EXPECT_NEAR(B.Y1, 42, 1);
	EXPECT_NEAR(B.X2, 106, 1);
	EXPECT_NEAR(B.Y2, 58, 1);

	// The scales multiply the record's; the pivot at the top left draws
	// from the point and hands back the icon's centre.
	Icon.PivotX = 0.f, Icon.PivotY = 0.f;
	X = 10.f, Y = 20.f;
	Canvas->DrawIcon(X, Y, Icon, FRotator(), 0.5f, 2.f);
	EXPECT_EQ(X, 14.f);
	EXPECT_EQ(Y, 32.f);
	B = BoxOf(Flushed()[0]);
	EXPECT_EQ(B.X2 - B.X1, 8);
	EXPECT_EQ(B.Y2 - B.Y1, 24);

	// Without a material nothing moves; in style 0 nothing is drawn but
	// the point still moves.
	FCanvasIcon None = Icon;
	None.Material = nullptr;
	X = 10.f, Y = 20.f;
	Canvas->DrawIcon(X, Y, None, FRotator(), 1.f, 1.f);
	EXPECT_EQ(X, 10.f);
	Canvas->DrawStyle = 0;
	Canvas->DrawIcon(X, Y, Icon, FRotator(), 1.f, 1.f);
	EXPECT_EQ(X, 18.f);
	EXPECT_TRUE(Flushed().empty());
}

// The HUD's icons hold blue, green, red, alpha; unturned ones go as plain
// sprites at the cursor.
TEST_F(CanvasIconsTest, HudIconsSwapRedAndBlue)
{
	FLOAT X = 100.f, Y = 50.f;
	Canvas->DrawHUDIcon(X, Y, Icon, FRotator(), 1.f, 1.f);
	EXPECT_EQ(X, 100.f);
	EXPECT_EQ(Y, 50.f);
	EXPECT_EQ(Canvas->DrawColour, FColor(30, 20, 10, 40));
	Canvas->FlushBatcher();
	const std::vector<FRecordedTile> Tiles = Vertices.Tiles();
	Vertices.Reset();
	ASSERT_EQ(Tiles.size(), 1u);
	EXPECT_EQ(Tiles[0].X1, 92);
	EXPECT_EQ(Tiles[0].Y1, 44);
	EXPECT_EQ(Tiles[0].X2, 108);
	EXPECT_EQ(Tiles[0].Y2, 56);
	EXPECT_EQ(Tiles[0].U1, 4);
	EXPECT_EQ(Tiles[0].V1, 2);
	EXPECT_EQ(Tiles[0].U2, 12);
	EXPECT_EQ(Tiles[0].V2, 8);
	const BYTE Expected[4] = {30, 20, 10, 40};
	EXPECT_EQ(0, memcmp(Tiles[0].Colour, Expected, 4));

	// Any rotation value takes the turned path.
	Canvas->DrawHUDIcon(X, Y, Icon, FRotator(0, 0, 1), 1.f, 1.f);
	const std::vector<FRecordedDraw> Draws = Flushed();
	ASSERT_EQ(Draws.size(), 1u);
	EXPECT_NE(Draws[0].PrimitiveType, PT_SpriteList);
}

// DrawQuad has the render interface write one sprite's two vertices at the
// output's write position, when the output has room for them; nothing is
// queued in the batcher.
TEST_F(CanvasIconsTest, QuadsWriteIntoTheirOutputWhenThereIsRoom)
{
	FScreenVertex Buffer[4] = {};
	FCanvasVertexOutput Output{Buffer, 4, 0};
	FCanvasQuadRecord Quad;
	Quad.U1 = 1.f, Quad.V1 = 2.f, Quad.U2 = 3.f, Quad.V2 = 4.f;
	Quad.X1 = 10.f, Quad.Y1 = 20.f, Quad.X2 = 30.f, Quad.Y2 = 40.f;
	Quad.Colour[0] = 0x11, Quad.Colour[1] = 0x22, Quad.Colour[2] = 0x33, Quad.Colour[3] = 0x44;
	Quad.Output = &Output;
	struct FQuadRoomCase
	{
		INT Count, Capacity;
		bool Written;
	};
	const FQuadRoomCase Cases[] = {{0, 4, true}, {2, 4, true}, {3, 4, false}, {0, 1, false}, {-1, 4, false}, {0, -2, false}};
	for (const FQuadRoomCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Count << " of " << C.Capacity);
		Output.Count = C.Count;
		Output.Capacity = C.Capacity;
		Canvas->DrawQuad(Quad);
		ASSERT_EQ(Vertices.Builds.size(), C.Written ? 1u : 0u);
		if (C.Written)
		{
			const FIconsVertexBuild& B = Vertices.Builds[0];
			EXPECT_EQ(B.Corners, 2);
			EXPECT_EQ(B.Out, Buffer + C.Count);
			EXPECT_EQ(B.Colour, 0x44332211u);
			EXPECT_EQ(B.Depth, 0.f);
			EXPECT_EQ(B.Points[0].X, 10.f);
			EXPECT_EQ(B.Points[0].Y, 20.f);
			EXPECT_EQ(B.Points[0].U, 1.f);
			EXPECT_EQ(B.Points[1].X, 30.f);
			EXPECT_EQ(B.Points[1].V, 4.f);
		}
		Vertices.Builds.clear();
	}
	Quad.Output = nullptr;
	Canvas->DrawQuad(Quad);
	EXPECT_TRUE(Vertices.Builds.empty());
	EXPECT_TRUE(Flushed().empty());
}

// The turned quad: its four corners through the rotation about the offset
// point, and mirrored about the line through its middle while the HUD's
// mirror flag is set.
TEST_F(CanvasIconsTest, TurnedQuadsRotateTheirCorners)
{
	FScreenVertex Buffer[6] = {};
	FCanvasVertexOutput Output{Buffer, 6, 0};
	FCanvasRotatedQuad Quad;
	Quad.U1 = 0.f, Quad.V1 = 0.f, Quad.U2 = 1.f, Quad.V2 = 2.f;
	Quad.X1 = 0.f, Quad.Y1 = 0.f, Quad.X2 = 10.f, Quad.Y2 = 20.f;
	Quad.Output = &Output;
	auto Corners = [&]() {
		std::vector<std::pair<INT, INT>> Out;
		if (Vertices.Builds.size() == 1)
			for (const FScreenCorner& C : Vertices.Builds[0].Points)
				Out.push_back({(INT)std::lround(C.X), (INT)std::lround(C.Y)});
		Vertices.Builds.clear();
		return Out;
	};

	// Unturned: the corners in order round the quad.
	Canvas->DrawIconRotated3D(Quad);
	ASSERT_EQ(Vertices.Builds.size(), 1u);
	EXPECT_EQ(Vertices.Builds[0].Corners, 4);
	EXPECT_EQ(Vertices.Builds[0].Points[2].U, 1.f);
	EXPECT_EQ(Vertices.Builds[0].Points[2].V, 2.f);
	const std::vector<std::pair<INT, INT>> Square = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
	EXPECT_EQ(Corners(), Square);

	// A quarter turn about the middle (5, 10).
	Quad.Rotation = FRotator(0, 16384, 0);
	Quad.XOffset = 5.f, Quad.YOffset = 10.f;
	Canvas->DrawIconRotated3D(Quad);
	const std::vector<std::pair<INT, INT>> Turned = {{15, 5}, {15, 15}, {-5, 15}, {-5, 5}};
	EXPECT_EQ(Corners(), Turned);

	// Mirrored about y = 10 - 0: top and bottom change places.
	GMirrorRotatedTiles = 1;
	Quad.Rotation = FRotator();
	Quad.XOffset = 0.f, Quad.YOffset = 0.f;
	Canvas->DrawIconRotated3D(Quad);
	const std::vector<std::pair<INT, INT>> Mirrored = {{0, 20}, {10, 20}, {10, 0}, {0, 0}};
	EXPECT_EQ(Corners(), Mirrored);

	// No room for six vertices: nothing.
	Output.Capacity = 5;
	Canvas->DrawIconRotated3D(Quad);
	EXPECT_TRUE(Vertices.Builds.empty());
}
