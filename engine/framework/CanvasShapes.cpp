// The canvas's lines and circles, single actors drawn into the screen,
// portals onto other cameras, and the projection of world points onto the
// screen.
#include "core/math/Coords.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/CanvasLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "platform/ImageSection.h"

#include <cmath>
#include <new>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The console's screen, which the lines' camera is built for.
	constexpr INT LINE_VIEW_WIDTH = 480;
	constexpr INT LINE_VIEW_HEIGHT = 272;
	// The most lines a circle is drawn with: each is a draw of its own.
	constexpr INT MAX_CIRCLE_SEGMENTS = 256;
	// A mesh actor's draw type.
	constexpr BYTE DRAW_TYPE_MESH = 2;
	// How far back the camera of a positioned actor stands, and the size
	// its bounding sphere is scaled to.
	constexpr FLOAT POSITIONED_CAMERA_DISTANCE = 1500.f;
	constexpr FLOAT POSITIONED_ACTOR_SIZE = 1000.f;
	// Opaque black as an engine colour.
	constexpr DWORD OPAQUE_BLACK = 0xFF000000u;
	// The field of view a portal has when the script gives none, and the
	// one the actor natives use without a view actor.
	constexpr INT DEFAULT_PORTAL_FOV = 90;
	constexpr FLOAT FALLBACK_FOV = 90.f;

	// The camera of the viewport's view actor: where it stands and looks,
	// the actor it views from and its field of view.
	struct FCanvasCamera
	{
		AActor* Viewer = nullptr;
		AActor* ViewedFrom = nullptr;
		FVector Location;
		FRotator Rotation;
		FLOAT FOV = FALLBACK_FOV;
	};

	FCanvasCamera ViewportCamera(UObject* Viewport)
	{
		FCanvasCamera Camera;
		Camera.Viewer = ClientLink->GetViewportActor(Viewport);
		if (Camera.Viewer)
		{
			SceneViewLink->GetLastView(Camera.Viewer, Camera.Location, Camera.Rotation);
			Camera.ViewedFrom = SceneViewLink->GetCameraActor(Camera.Viewer);
			Camera.FOV = SceneViewLink->GetFieldOfView(Camera.Viewer);
		}
		return Camera;
	}

	// The view actor's wireframe switch, set for one drawing when asked
	// and put back after it.
	class FWireframeScope
	{
	public:
		FWireframeScope(AActor* InViewer, UBOOL Wireframe)
			: Viewer(InViewer)
		{
			if (!Viewer)
				return;
			Saved = SceneViewLink->IsWireframe(Viewer);
			if (Wireframe)
				SceneViewLink->SetWireframe(Viewer, true);
		}
		~FWireframeScope()
		{
			if (Viewer)
				SceneViewLink->SetWireframe(Viewer, Saved);
		}

	private:
		AActor* Viewer;
		bool Saved = false;
	};

	// The batcher's colour word: red, green, blue, alpha from the lowest
	// byte up.
	DWORD BatcherColour(const FColor& C)
	{
		return (DWORD)C.R | (DWORD)C.G << 8 | (DWORD)C.B << 16 | (DWORD)C.A << 24;
	}

	// The camera view that screen projection uses, kept for the whole run
	// and built again once per engine frame; empty until the first
	// projection.
	struct FScreenProjectionView
	{
		FCameraSceneNode Node;
		INT Frame = 0;
		bool Built = false;
	};
	ENGINE_IMAGE_DATA FScreenProjectionView ScreenView;

	// Draws actors for the engine's code through a canvas.
	class FEngineCanvasLink : public FCanvasLink
	{
	public:
		void DrawActor(UObject* Canvas, AActor* Actor, UBOOL bWireframe, UBOOL bClearZ, FLOAT FOV) override
		{
			if (UCanvas* C = Cast<UCanvas>(Canvas))
				C->DrawActor(Actor, bWireframe, bClearZ, FOV);
		}
	};
	FEngineCanvasLink EngineCanvas;

	FNativeRow CanvasShapeNatives[] = {
		{"intUCanvasexecDrawLine2D", &UCanvas::execDrawLine2D, nullptr},
		{"intUCanvasexecDrawCircle", &UCanvas::execDrawCircle, nullptr},
		{"intUCanvasexecDrawActor", &UCanvas::execDrawActor, nullptr},
		{"intUCanvasexecDrawPositionedActor", &UCanvas::execDrawPositionedActor, nullptr},
		{"intUCanvasexecDrawPortal", &UCanvas::execDrawPortal, nullptr},
		{"intUCanvasexecScreenProject", &UCanvas::execScreenProject, nullptr},
		{nullptr, nullptr, nullptr},
	};
} // namespace

FNativeRow* FindCanvasShapeNative(const TCHAR* Name)
{
	return FindNativeRow(CanvasShapeNatives, Name);
}

FCanvasLink* GetEngineCanvasLink()
{
	return &EngineCanvas;
}

void UCanvas::DrawLine(FLOAT X, FLOAT Y)
{
	const FCanvasCamera Camera = ViewportCamera(Viewport);
	INT SavedWidth = 0, SavedHeight = 0;
	ClientLink->GetViewportSize(Viewport, SavedWidth, SavedHeight);
	ClientLink->SetViewportSize(Viewport, LINE_VIEW_WIDTH, LINE_VIEW_HEIGHT);
	INT Width = 0, Height = 0;
	ClientLink->GetViewportSize(Viewport, Width, Height);
	{
		FCameraSceneNode Node(Viewport, ClientLink->GetViewportRenderTarget(Viewport), Camera.ViewedFrom, Camera.Location, Camera.Rotation,
			Camera.FOV, RenderNearClip, RenderFarClip);
		FCanvasUtil Lines(Width, Height, ClientLink->GetViewportRenderInterface(Viewport));
		Lines.DrawLine(BatcherColour(DrawColour), CursorX, CursorY, X, Y);
		SetCursorPosition(X, Y);
		ClientLink->SetViewportSize(Viewport, SavedWidth, SavedHeight);
		// The batcher draws the line as it goes.
	}
}

void UCanvas::DrawCircle(FLOAT Radius, INT Segments)
{
	const FLOAT CX = CursorX, CY = CursorY;
	SetCursorPosition(CX + Radius, CY);
	if (Segments > MAX_CIRCLE_SEGMENTS)
		Segments = MAX_CIRCLE_SEGMENTS;
	for (INT i = 1; i <= Segments; i++)
	{
		const FLOAT Angle = 2.f * ROTATOR_PI * (FLOAT)i / (FLOAT)Segments;
		DrawLine(CX + Radius * std::cos(Angle), CY + Radius * std::sin(Angle));
	}
}

void UCanvas::DrawActor(AActor* Actor, UBOOL Wireframe, UBOOL ClearDepth, FLOAT FOV)
{
	if (!Actor)
		return;
	FlushBatcher();
	const FCanvasCamera Camera = ViewportCamera(Viewport);
	FWireframeScope WireframeScope(Camera.Viewer, Wireframe);
	FRenderInterface* RI = ClientLink->GetViewportRenderInterface(Viewport);
	if (RI)
	{
		if (ClearDepth)
			RI->Clear(0, OPAQUE_BLACK, 1);
		RI->SetDistanceFog(0, 0, 0.f, 0.f);
		RI->SetZoneFogRange(0.f, 0.f);
	}
	// A mesh is drawn about the camera: the node stands at the origin and
	// the mesh is moved back by the camera's place.
	const bool AboutCamera = Actor->DrawType == DRAW_TYPE_MESH && Actor->Mesh;
	const FVector Location = AboutCamera ? FVector(0.f, 0.f, 0.f) : Camera.Location;
	FActorSceneNode Node(Viewport, ClientLink->GetViewportRenderTarget(Viewport), Actor, Camera.ViewedFrom, Location, Camera.Rotation, FOV,
		RenderNearClip, RenderFarClip);
	if (AboutCamera)
		Node.ActorOffset = FVector(Camera.Location.X, Camera.Location.Y, Camera.Location.Z);
	Node.Render(RI);
}

void UCanvas::DrawPositionedActor(AActor* Actor, UBOOL Wireframe, UBOOL ClearDepth, FLOAT FOV, const FRotator& ViewRotation)
{
	FlushBatcher();
	if (!Actor)
		return;
	const FVector Forward = (FCoords(FVector(0.f, 0.f, 0.f)) / ViewRotation).XAxis;
	const FVector CameraLocation = Actor->Location - Forward * POSITIONED_CAMERA_DISTANCE;
	if (UPrimitive* Primitive = Actor->GetPrimitive(0))
	{
		const FSphere Bounds = Primitive->GetRenderBoundingSphere(Actor);
		Actor->PrePivot = FVector(Bounds.X, Bounds.Y, Bounds.Z);
		// An empty sphere keeps the actor at its own size.
		Actor->SetDrawScale(Bounds.W > 0.f ? POSITIONED_ACTOR_SIZE / Bounds.W : 1.f);
	}
	AActor* Viewer = ClientLink->GetViewportActor(Viewport);
	FWireframeScope WireframeScope(Viewer, Wireframe);
	FRenderInterface* RI = ClientLink->GetViewportRenderInterface(Viewport);
	if (RI && ClearDepth)
		RI->Clear(0, OPAQUE_BLACK, 1);
	if (RI)
		RI->PushState();

	// The view scales fit the screen's shape into the clip box, whose
	// right and bottom edges ClipWidth and ClipHeight are here.
	FLOAT SavedScaleX = 1.f, SavedScaleY = 1.f;
	ClientLink->GetViewportViewScales(Viewport, SavedScaleX, SavedScaleY);
	INT ViewportWidth = 0, ViewportHeight = 0;
	ClientLink->GetViewportSize(Viewport, ViewportWidth, ViewportHeight);
	const FLOAT W = ClipWidth - OriginX, H = ClipHeight - OriginY;
	FLOAT ScaleX = 1.f, ScaleY = 1.f;
	if (W > 0.f && H > 0.f && ViewportWidth > 0 && ViewportHeight > 0)
	{
		const FLOAT VW = (FLOAT)ViewportWidth, VH = (FLOAT)ViewportHeight;
		const FLOAT Fit = W / VW < H / VH ? W / VW : H / VH;
		ScaleX = Fit * VW / W;
		ScaleY = Fit * VH / H;
	}
	ClientLink->SetViewportViewScales(Viewport, ScaleX, ScaleY);
	if (RI)
		RI->SetViewport(FloatToIntTruncate(OriginX), FloatToIntTruncate(OriginY), FloatToIntTruncate(W), FloatToIntTruncate(H));
	{
		FActorSceneNode Node(Viewport, ClientLink->GetViewportRenderTarget(Viewport), Actor, Viewer, CameraLocation, ViewRotation, FOV,
			RenderNearClip, RenderFarClip);
		Node.Render(RI);
	}
	ClientLink->SetViewportViewScales(Viewport, SavedScaleX, SavedScaleY);
	if (RI)
		RI->PopState();
}

void UCanvas::DrawPortal(INT X, INT Y, INT Width, INT Height, AActor* CamActor, const FVector& CamLocation, const FRotator& CamRotation, INT FOV)
{
	FRenderInterface* RI = ClientLink->GetViewportRenderInterface(Viewport);
	if (RI)
		RI->PushState();
	if (Batcher)
		Batcher->DrawTile(nullptr, OPAQUE_BLACK, 0, (FLOAT)X, (FLOAT)Y, (FLOAT)X + (FLOAT)Width, (FLOAT)Y + (FLOAT)Height, 0.f, 0.f, 0.f, 0.f);
	if (RI)
		RI->SetViewport(X, Y, Width, Height);
	{
		FCameraSceneNode Node(Viewport, ClientLink->GetViewportRenderTarget(Viewport), CamActor, CamLocation, CamRotation, (FLOAT)FOV,
			RenderNearClip, RenderFarClip);
		AActor* Viewer = ClientLink->GetViewportActor(Viewport);
		const FLOAT SavedFOV = Viewer ? SceneViewLink->GetFieldOfView(Viewer) : 0.f;
		if (Viewer)
			SceneViewLink->SetFieldOfView(Viewer, (FLOAT)FOV);
		Node.Render(RI);
		if (Viewer)
			SceneViewLink->SetFieldOfView(Viewer, SavedFOV);
		if (RI)
			RI->PopState();
	}
}

FVector UCanvas::ScreenProject(const FVector& Location)
{
	FScreenProjectionView& View = ScreenView;
	AActor* Viewer = ClientLink->GetViewportActor(Viewport);
	if (!Viewer)
		return FVector(0.f, 0.f, 0.f);
	// At most one view a frame, however many points are projected.
	if (!View.Built || View.Frame != EngineFrameCounter)
	{
		const FCanvasCamera Camera = ViewportCamera(Viewport);
		View.Node.~FCameraSceneNode();
		new (&View.Node) FCameraSceneNode(Viewport, ClientLink->GetViewportRenderTarget(Viewport), Camera.ViewedFrom, Camera.Location,
			Camera.Rotation, Camera.FOV, RenderNearClip, RenderFarClip);
		View.Frame = EngineFrameCounter;
		View.Built = true;
	}
	if (!SceneViewLink->GetCameraActor(Viewer) || !Batcher)
		return FVector(0.f, 0.f, 0.f);
	const FPlane Projected = View.Node.Project(Location);
	const FMatrix& M = Batcher->ClipToScreen;
	FLOAT Out[3];
	for (INT j = 0; j < 3; j++)
		Out[j] = Projected.X * M.M[0][j] + Projected.Y * M.M[1][j] + Projected.Z * M.M[2][j] + M.M[3][j];
	return FVector(Out[0], Out[1], Out[2]);
}

// Natives.

DWORD UCanvas::execDrawLine2D(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	const FLOAT X = Stack.ReadFloatParm();
	const FLOAT Y = Stack.ReadFloatParm();
	P_FINISH;
	Canvas->DrawLine(X, Y);
	return NR_NoValue;
}

DWORD UCanvas::execDrawCircle(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	const FLOAT Radius = Stack.ReadFloatParm();
	const INT Segments = Stack.ReadIntParm();
	P_FINISH;
	Canvas->DrawCircle(Radius, Segments);
	return NR_NoValue;
}

DWORD UCanvas::execDrawActor(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	AActor* Actor = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL Wireframe = Stack.ReadBoolParm();
	const UBOOL ClearDepth = Stack.ReadBoolParm();
	const FLOAT FOV = Stack.ReadFloatParm(ViewportCamera(Canvas->Viewport).FOV);
	P_FINISH;
	Canvas->DrawActor(Actor, Wireframe, ClearDepth, FOV);
	return NR_NoValue;
}

DWORD UCanvas::execDrawPositionedActor(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	AActor* Actor = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL Wireframe = Stack.ReadBoolParm();
	const UBOOL ClearDepth = Stack.ReadBoolParm();
	const FLOAT FOV = Stack.ReadFloatParm(ViewportCamera(Canvas->Viewport).FOV);
	const FRotator ViewRotation = ReadRotatorParmOr(Stack, FRotator(0, 0, 0));
	P_FINISH;
	Canvas->DrawPositionedActor(Actor, Wireframe, ClearDepth, FOV, ViewRotation);
	return NR_NoValue;
}

DWORD UCanvas::execDrawPortal(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	const INT X = Stack.ReadIntParm();
	const INT Y = Stack.ReadIntParm();
	const INT Width = Stack.ReadIntParm();
	const INT Height = Stack.ReadIntParm();
	AActor* CamActor = Cast<AActor>(Stack.ReadObjectParm());
	const FVector CamLocation = ReadVectorParm(Stack);
	const FRotator CamRotation = ReadRotatorParm(Stack);
	INT FOV = DEFAULT_PORTAL_FOV;
	Stack.ReadStructParmWithDefault(&FOV, (INT)sizeof(FOV));
	// Read for the script's sake; the portal never clears depth itself.
	const UBOOL ClearDepth = Stack.ReadBoolParm(1);
	(void)ClearDepth;
	P_FINISH;
	Canvas->DrawPortal(X, Y, Width, Height, CamActor, CamLocation, CamRotation, FOV);
	return NR_NoValue;
}

DWORD UCanvas::execScreenProject(UObject* Context, FFrame& Stack, void* Result)
{
	UCanvas* Canvas = (UCanvas*)Context;
	const FVector Location = ReadVectorParm(Stack);
	P_FINISH;
	return PutVector(Result, Canvas->ScreenProject(Location));
}
