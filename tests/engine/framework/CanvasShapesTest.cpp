// Canvas lines and circles, actors drawn into the screen, portals, and the
// projection of world points onto the screen.
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/framework/CanvasLink.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/Texture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/framework/CanvasFixture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	constexpr INT NATIVE_ShapesTestLine = 3750;
	constexpr INT NATIVE_ShapesTestCircle = 3751;
	constexpr INT NATIVE_ShapesTestPortal = 3752;
	constexpr INT NATIVE_ShapesTestProject = 3753;
	constexpr INT NATIVE_ShapesTestTile3D = 3754;

	// The render interface's state and clearing calls beside the draws.
	class FShapesTestRecorder : public FRecordingRenderInterface
	{
	public:
		std::vector<std::string> Calls;
		void PushState() override { Calls.push_back("push"); }
		void PopState() override { Calls.push_back("pop"); }
		void SetViewport(INT X, INT Y, INT W, INT H) override
		{
			Calls.push_back("viewport " + std::to_string(X) + " " + std::to_string(Y) + " " + std::to_string(W) + " " + std::to_string(H));
		}
		void Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth) override
		{
			char Line[64];
			snprintf(Line, sizeof(Line), "clear %d %08X %d", (int)ClearColor, (unsigned)Color, (int)ClearDepth);
			Calls.push_back(Line);
		}
		void SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End) override
		{
			Calls.push_back("fog " + std::to_string(Enabled) + " " + std::to_string(Color) + " " + std::to_string((int)Start) + " " +
				std::to_string((int)End));
		}
		void SetZoneFogRange(FLOAT Start, FLOAT End) override { Calls.push_back("zone fog " + std::to_string((int)Start) + " " + std::to_string((int)End)); }
	};

	// The viewport with a view actor, and the view scales it is given.
	class FShapesTestClient : public FCanvasTestClient
	{
	public:
		AActor* ViewActor = nullptr;
		std::vector<std::pair<FLOAT, FLOAT>> Scales;
		AActor* GetViewportActor(UObject* Viewport) override
		{
			(void)Viewport;
			return ViewActor;
		}
		void SetViewportSize(UObject* Viewport, INT SizeX, INT SizeY) override
		{
			(void)Viewport;
			Width = SizeX;
			Height = SizeY;
		}
		void SetViewportViewScales(UObject* Viewport, FLOAT ScaleX, FLOAT ScaleY) override
		{
			(void)Viewport;
			Scales.emplace_back(ScaleX, ScaleY);
		}
	};

	// The view actor's camera, and what the canvas writes back to it.
	class FShapesTestViews : public FSceneViewLink
	{
	public:
		AActor* CameraActor = nullptr;
		FVector Location;
		FRotator Rotation;
		FLOAT FOV = 90.f;
		bool Wireframe = false;
		std::vector<std::string> Writes;
		AActor* GetCameraActor(AActor* Controller) override
		{
			(void)Controller;
			return CameraActor;
		}
		FLOAT GetFieldOfView(AActor* Controller) override
		{
			(void)Controller;
			return FOV;
		}
		void SetFieldOfView(AActor* Controller, FLOAT InFOV) override
		{
			(void)Controller;
			FOV = InFOV;
			Writes.push_back("fov " + std::to_string((int)InFOV));
		}
		void GetLastView(AActor* Controller, FVector& OutLocation, FRotator& OutRotation) override
		{
			(void)Controller;
			OutLocation = Location;
			OutRotation = Rotation;
		}
		bool IsWireframe(AActor* Controller) override
		{
			(void)Controller;
			return Wireframe;
		}
		void SetWireframe(AActor* Controller, bool bWireframe) override
		{
			(void)Controller;
			Wireframe = bWireframe;
			Writes.push_back(bWireframe ? "wireframe on" : "wireframe off");
		}
	};

	class CanvasShapesTest : public CanvasTest
	{
	protected:
		FShapesTestRecorder Calls;
		FShapesTestClient Shapes;
		FShapesTestViews Views;
		AActor* Viewer = nullptr;
		INT SavedFrame = 0;

		void SetUp() override
		{
			CanvasTest::SetUp();
			Shapes.Interface = &Calls;
			SetClientLink(&Shapes);
			SetSceneViewLink(&Views);
			Canvas->Update();
			Canvas->CurrentFont = Font;
			Canvas->DrawStyle = 1;
			Viewer = NewActor("ShapesViewer");
			Shapes.ViewActor = Viewer;
			Views.CameraActor = Viewer;
			SavedFrame = EngineFrameCounter;
			// A frame the projection has not seen yet.
			EngineFrameCounter += 1000;
		}
		void TearDown() override
		{
			EngineFrameCounter = SavedFrame;
			SetSceneViewLink(nullptr);
			CanvasTest::TearDown();
		}
		AActor* NewActor(const TCHAR* Name)
		{
			return (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
		}
		// The line draws recorded since the last call: each is its own
		// draw of one line.
		std::vector<FCanvasVertex> Lines()
		{
			std::vector<FCanvasVertex> Ends;
			for (const FRecordedDraw& Draw : Calls.Draws)
			{
				EXPECT_EQ(Draw.PrimitiveType, 4);
				EXPECT_EQ(Draw.PrimitiveCount, 1);
				Ends.insert(Ends.end(), Draw.Vertices.begin(), Draw.Vertices.end());
			}
			Calls.Reset();
			return Ends;
		}
	};

	void ExpectShapesVertex(const FCanvasVertex& V, INT X, INT Y)
	{
		EXPECT_EQ(V.X, X);
		EXPECT_EQ(V.Y, Y);
	}
} // namespace

// A line goes from the cursor to the point in the draw colour, drawn at
// once, without the origin; the cursor moves to the point's end. Through
// script too.
TEST_F(CanvasShapesTest, LinesRunFromTheCursorInScreenPixels)
{
	Canvas->SetOrigin(30.f, 40.f);
	Canvas->SetCursorPosition(10.f, 20.f);
	Canvas->DrawColour = FColor(12, 34, 56, 78);
	Canvas->DrawLine(100.5f, 200.75f);
	std::vector<FCanvasVertex> Ends = Lines();
	ASSERT_EQ(Ends.size(), 2u);
	ExpectShapesVertex(Ends[0], 10, 20);
	ExpectShapesVertex(Ends[1], 100, 200);
	const BYTE Colour[4] = {12, 34, 56, 78};
	EXPECT_EQ(memcmp(Ends[1].Colour, Colour, 4), 0);
	EXPECT_EQ(Ends[0].Z, 0xFFFF);
	EXPECT_EQ(Canvas->CursorX, 100.5f);
	EXPECT_EQ(Canvas->CursorY, 200.75f);
	// The viewport keeps its size after the line's own view.
	Shapes.Width = 240;
	Canvas->DrawLine(0.f, 0.f);
	EXPECT_EQ(Shapes.Width, 240);
	Lines();

	ASSERT_TRUE(BindEngineNative(NATIVE_ShapesTestLine, "intUCanvasexecDrawLine2D"));
	FScriptAssembler Code;
	Code.Native(NATIVE_ShapesTestLine).FloatConst(5.f).FloatConst(6.f).EndParms();
	RunScriptStatements(Canvas, Pkg, Code);
	Ends = Lines();
	ASSERT_EQ(Ends.size(), 2u);
	ExpectShapesVertex(Ends[0], 0, 0);
	ExpectShapesVertex(Ends[1], 5, 6);
}

// A circle of 8 segments is an octagon round the cursor, which ends at
// (cursor X + radius, cursor Y); no segments draw nothing; a script's
// segment count is capped.
TEST_F(CanvasShapesTest, CirclesAreRingsOfLinesRoundTheCursor)
{
	Canvas->SetCursorPosition(100.f, 50.f);
	Canvas->DrawCircle(20.f, 8);
	const std::vector<FCanvasVertex> Ends = Lines();
	ASSERT_EQ(Ends.size(), 16u);
	// The corners at 45 degree steps from (120, 50), floored.
	// The last lands a hair short of the start.
	const INT Corners[9][2] = {{120, 50}, {114, 64}, {100, 70}, {85, 64}, {80, 50}, {85, 35}, {100, 30}, {114, 35}, {120, 49}};
	for (INT i = 0; i < 8; i++)
	{
		SCOPED_TRACE(i);
		ExpectShapesVertex(Ends[2 * i], Corners[i][0], Corners[i][1]);
		ExpectShapesVertex(Ends[2 * i + 1], Corners[i + 1][0], Corners[i + 1][1]);
	}
	EXPECT_NEAR(Canvas->CursorX, 120.f, 1e-4f);
	EXPECT_NEAR(Canvas->CursorY, 50.f, 1e-4f);

	Canvas->SetCursorPosition(10.f, 10.f);
	Canvas->DrawCircle(5.f, 0);
	Canvas->DrawCircle(5.f, -3);
	EXPECT_TRUE(Lines().empty());
	EXPECT_EQ(Canvas->CursorX, 20.f);
	EXPECT_EQ(Canvas->CursorY, 10.f);

	ASSERT_TRUE(BindEngineNative(NATIVE_ShapesTestCircle, "intUCanvasexecDrawCircle"));
	FScriptAssembler Code;
	Code.Native(NATIVE_ShapesTestCircle).FloatConst(5.f).IntConst(0x7FFFFFFF).EndParms();
	RunScriptStatements(Canvas, Pkg, Code);
	EXPECT_EQ(Calls.Draws.size(), 256u);
}

namespace
{
	struct FShapesProjectCase
	{
		FVector Point;
		FLOAT X, Y;
	};
} // namespace

// Screen projection through the view actor's camera (at the origin looking
// down X with a 90 degree view): the centre, the four edges, a point
// behind the eye (mirrored through it) and the depth between the clip
// distances.
TEST_F(CanvasShapesTest, ScreenProjectionPlacesPointsInPixels)
{
	const FLOAT Top = 1000.f * 272.f / 480.f;
	const FShapesProjectCase Cases[] = {
		{FVector(1000.f, 0.f, 0.f), 240.5f, 136.5f},
		{FVector(1000.f, 1000.f, 0.f), 480.5f, 136.5f},
		{FVector(1000.f, -1000.f, 0.f), 0.5f, 136.5f},
		{FVector(1000.f, 0.f, Top), 240.5f, 0.5f},
		{FVector(1000.f, 0.f, -Top), 240.5f, 272.5f},
		{FVector(1000.f, 500.f, -Top / 2.f), 360.5f, 204.5f},
		{FVector(-1000.f, 500.f, 0.f), 120.5f, 136.5f},
	};
	for (const FShapesProjectCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Point.X << " " << C.Point.Y << " " << C.Point.Z);
		const FVector S = Canvas->ScreenProject(C.Point);
		EXPECT_NEAR(S.X, C.X, 1e-3f);
		EXPECT_NEAR(S.Y, C.Y, 1e-3f);
	}
	const FLOAT N = RenderNearClip, F = RenderFarClip;
	EXPECT_NEAR(Canvas->ScreenProject(FVector(1000.f, 0.f, 0.f)).Z, F / (F - N) * (1.f - N / 1000.f), 1e-5f);
	EXPECT_NEAR(Canvas->ScreenProject(FVector(N, 0.f, 0.f)).Z, 0.f, 1e-5f);

	// Through script.
	ASSERT_TRUE(BindEngineNative(NATIVE_ShapesTestProject, "intUCanvasexecScreenProject"));
	FScriptAssembler Code;
	Code.Native(NATIVE_ShapesTestProject).VectorConst(1000.f, 1000.f, 0.f).EndParms();
	FLOAT Out[3] = {};
	RunScriptStatements(Canvas, Pkg, Code, 1, Out, sizeof(Out));
	EXPECT_NEAR(Out[0], 480.5f, 1e-3f);
	EXPECT_NEAR(Out[1], 136.5f, 1e-3f);
}

// The view is built once a frame: a camera that moves within the frame
// changes nothing until the next one. Without an actor to view from, or
// without a view actor, every point gives zeros.
TEST_F(CanvasShapesTest, ScreenProjectionBuildsItsViewOnceAFrame)
{
	const FVector Ahead(1000.f, 0.f, 0.f);
	EXPECT_NEAR(Canvas->ScreenProject(Ahead).X, 240.5f, 1e-3f);
	Views.Location = FVector(0.f, 500.f, 0.f);
	EXPECT_NEAR(Canvas->ScreenProject(Ahead).X, 240.5f, 1e-3f);
	EngineFrameCounter++;
	EXPECT_NEAR(Canvas->ScreenProject(Ahead).X, 120.5f, 1e-3f);

	Views.CameraActor = nullptr;
	const FVector None = Canvas->ScreenProject(Ahead);
	EXPECT_EQ(None.X, 0.f);
	EXPECT_EQ(None.Y, 0.f);
	EXPECT_EQ(None.Z, 0.f);
	Views.CameraActor = Viewer;
	Shapes.ViewActor = nullptr;
	EngineFrameCounter++;
	EXPECT_EQ(Canvas->ScreenProject(Ahead).X, 0.f);
}

// An actor drawn into the screen: what is queued goes first, the depth is
// cleared with opaque black when asked, fog is switched off, the actor's
// node draws inside its own pushed state, and the wireframe switch is set
// for the drawing and put back. The engine's own code reaches it through
// the canvas link. No actor draws nothing.
TEST_F(CanvasShapesTest, DrawingAnActorClearsDepthAndSwitchesFogOff)
{
	Canvas->DrawText("AB", 0, 1.f, 1.f);
	AActor* Thing = NewActor("DrawnThing");
	Canvas->DrawActor(Thing, 1, 1, 60.f);
	EXPECT_EQ(Calls.Draws.size(), 1u);
	const std::vector<std::string> Expected = {"clear 0 FF000000 1", "fog 0 0 0 0", "zone fog 0 0", "push", "pop"};
	EXPECT_EQ(Calls.Calls, Expected);
	const std::vector<std::string> Writes = {"wireframe on", "wireframe off"};
	EXPECT_EQ(Views.Writes, Writes);

	Calls.Calls.clear();
	Views.Writes.clear();
	CanvasLink->DrawActor(Canvas, Thing, 0, 0, 60.f);
	const std::vector<std::string> NoClear = {"fog 0 0 0 0", "zone fog 0 0", "push", "pop"};
	EXPECT_EQ(Calls.Calls, NoClear);
	EXPECT_EQ(Views.Writes, std::vector<std::string>{"wireframe off"});

	Calls.Calls.clear();
	Canvas->DrawText("AB", 0, 1.f, 1.f);
	Canvas->DrawActor(nullptr, 1, 1, 60.f);
	EXPECT_TRUE(Calls.Calls.empty());
	EXPECT_EQ(Calls.Draws.size(), 1u);
}

// A positioned actor is scaled so its bounding sphere is 1000 units
// across (a sphere of radius 50 gives 20; an empty one keeps 1) and its
// pivot set to the sphere's centre; the view scales fit the screen's shape
// into the clip box for the drawing and come back after it.
TEST_F(CanvasShapesTest, APositionedActorIsScaledToItsBoundingSphere)
{
	UPrimitive* Bounds = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Pkg, FName("ShapesBounds", FNAME_Add), 0);
	AActor* Thing = NewActor("PositionedThing");
	Thing->StaticMesh = (UStaticMesh*)Bounds;
	Thing->CollisionRadius = 30.f;
	Thing->CollisionHeight = 40.f;
	Thing->PrePivot = FVector(1.f, 2.f, 3.f);
	Canvas->SetClip(0, 0, 240, 272);
	Canvas->DrawPositionedActor(Thing, 0, 0, 90.f, FRotator(0, 0, 0));
	EXPECT_FLOAT_EQ(Thing->DrawScale, 20.f);
	EXPECT_EQ(Thing->PrePivot.X, 0.f);
	EXPECT_EQ(Thing->PrePivot.Z, 0.f);
	const std::vector<std::string> Expected = {"push", "viewport 0 0 240 272", "push", "pop", "pop"};
	EXPECT_EQ(Calls.Calls, Expected);
	ASSERT_EQ(Shapes.Scales.size(), 2u);
	EXPECT_FLOAT_EQ(Shapes.Scales[0].first, 1.f);
	EXPECT_FLOAT_EQ(Shapes.Scales[0].second, 0.5f);
	EXPECT_FLOAT_EQ(Shapes.Scales[1].first, 1.f);
	EXPECT_FLOAT_EQ(Shapes.Scales[1].second, 1.f);

	// An empty sphere and an empty clip box leave the sizes alone.
	Thing->CollisionRadius = 0.f;
	Thing->CollisionHeight = 0.f;
	Shapes.Scales.clear();
	Canvas->SetClip(50, 50, 50, 10);
	Canvas->DrawPositionedActor(Thing, 0, 0, 90.f, FRotator(0, 0, 0));
	EXPECT_FLOAT_EQ(Thing->DrawScale, 1.f);
	ASSERT_EQ(Shapes.Scales.size(), 2u);
	EXPECT_FLOAT_EQ(Shapes.Scales[0].first, 1.f);
	EXPECT_FLOAT_EQ(Shapes.Scales[0].second, 1.f);
}

// A portal queues an opaque black rectangle under its box, restricts the
// drawing to the box, gives the view actor the portal's field of view for
// the drawing (the camera's render and its world render each in a pushed
// state, the zone's fog set by the world render), and behaves the same
// whatever its depth-clearing argument.
TEST_F(CanvasShapesTest, APortalDrawsOverABlackBox)
{
	ASSERT_TRUE(BindEngineNative(NATIVE_ShapesTestPortal, "intUCanvasexecDrawPortal"));
	AActor* Camera = NewActor("PortalCamera");
	Views.FOV = 75.f;
	for (UBOOL ClearDepth : {1, 0})
	{
		SCOPED_TRACE(ClearDepth);
		Calls.Calls.clear();
		Views.Writes.clear();
		FScriptAssembler Code;
		Code.Native(NATIVE_ShapesTestPortal).IntConst(10).IntConst(20).IntConst(100).IntConst(50).ObjectConst(Camera);
		Code.VectorConst(1.f, 2.f, 3.f).RotationConst(0, 0, 0).IntConst(60).Token(ClearDepth ? Tok::True : Tok::False).EndParms();
		RunScriptStatements(Canvas, Pkg, Code);
		const std::vector<std::string> Expected = {
			"push", "viewport 10 20 100 50", "push", "push", "fog 0 0 0 0", "zone fog 0 0", "pop", "pop", "pop"};
		EXPECT_EQ(Calls.Calls, Expected);
		const std::vector<std::string> Writes = {"fov 60", "fov 75"};
		EXPECT_EQ(Views.Writes, Writes);
		Canvas->FlushBatcher();
		ASSERT_EQ(Calls.Tiles().size(), 1u);
		const FRecordedTile Box = Calls.Tiles()[0];
		EXPECT_EQ(Box.Material, nullptr);
		EXPECT_EQ(Box.X1, 10);
		EXPECT_EQ(Box.Y1, 20);
		EXPECT_EQ(Box.X2, 110);
		EXPECT_EQ(Box.Y2, 70);
		const BYTE Black[4] = {0, 0, 0, 255};
		EXPECT_EQ(memcmp(Box.Colour, Black, 4), 0);
		Calls.Reset();
	}
}

// A tile at a world point stands on the point's projection, moved by its
// pivots' shares of its size (a half each from script when left out,
// the window scaled by the material's texel scale); a point behind the eye
// draws nothing.
TEST_F(CanvasShapesTest, ATileInTheWorldStandsOnItsProjection)
{
	UTexture* T = ConstructObject<UTexture>(UTexture::GetClassObject(), Pkg, FName("ShapesTileTexture", FNAME_Add), 0);
	T->Format = TF_RGBA8;
	T->Init(8, 8);
	T->TexCoordScale = 1;
	Canvas->DrawColour = FColor(10, 20, 30, 40);
	Canvas->DrawTile3D(T, FVector(1000.f, 0.f, 0.f), 20.f, 10.f, 0.f, 0.f, 8.f, 8.f, 0.f, 1.f);
	Canvas->DrawTile3D(T, FVector(-1000.f, 0.f, 0.f), 20.f, 10.f, 0.f, 0.f, 8.f, 8.f, 0.f, 1.f);
	Canvas->FlushBatcher();
	std::vector<FRecordedTile> Tiles = Calls.Tiles();
	ASSERT_EQ(Tiles.size(), 1u);
	EXPECT_NEAR(Tiles[0].X1, 240, 1);
	EXPECT_NEAR(Tiles[0].Y1, 126, 1);
	EXPECT_NEAR(Tiles[0].X2, 260, 1);
	EXPECT_NEAR(Tiles[0].Y2, 136, 1);
	EXPECT_EQ(Tiles[0].U2, 8);
	Calls.Reset();

	T->TexCoordScale = 2;
	ASSERT_TRUE(BindEngineNative(NATIVE_ShapesTestTile3D, "intUCanvasexecDrawTile3D"));
	FScriptAssembler Code;
	Code.Native(NATIVE_ShapesTestTile3D)
		.ObjectConst(T)
		.VectorConst(1000.f, 0.f, 0.f)
		.FloatConst(20.f)
		.FloatConst(10.f)
		.FloatConst(0.f)
		.FloatConst(0.f)
		.FloatConst(4.f)
		.FloatConst(4.f)
		.EndParms();
	RunScriptStatements(Canvas, Pkg, Code);
	Canvas->FlushBatcher();
	Tiles = Calls.Tiles();
	ASSERT_EQ(Tiles.size(), 1u);
	EXPECT_NEAR(Tiles[0].X1, 230, 1);
	EXPECT_NEAR(Tiles[0].Y1, 131, 1);
	EXPECT_EQ(Tiles[0].U2, 8);
}
