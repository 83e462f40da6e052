/*
 * Builds the matrices, clip planes and fog of a view and draws the level, a player's whole screen
 * or one actor through them. Points are row vectors, so a product of matrices applies its left
 * factor first. A camera node finds its zone and builds its matrices from the eye; a sky or mirror
 * node starts from its parent's matrices and puts a transform of its own in front. WorldToScreen,
 * ScreenToWorld and Determinant are derived, so UpdateScreenMatrices has to run after
 * WorldToCamera or CameraToScreen changes. The Render methods nest by calling their base class
 * inside their own PushState and PopState, and they flush the canvas before the device state it
 * relies on goes away.
 */
#include "engine/render/SceneNode.h"
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "engine/actor/RenderInfo.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HudEffectLink.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/ActorLightSelection.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/FrameDrawing.h"
#include "engine/render/LevelDrawContext.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/RenderInterface.h"
#include "core/math/Coords.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/TacticalView.h"
#include "platform/ImageSection.h"
#include "platform/graphics/GfxStates.h"

#include <cmath>

ENGINE_IMAGE_DATA FLOAT RenderNearClip = 40.f;
// Doubles as the fog start and end of a zone without fog; SetZoneFog compares a stored fog start
// with it for equality, so the stored value must be this one exactly.
ENGINE_IMAGE_DATA FLOAT RenderFarClip = 45000.f;
ENGINE_IMAGE_DATA UBOOL SceneOverlayFlag = 0;

namespace
{
	// Render modes of the three orthographic views.
	constexpr INT REN_OrthoXY = 13;
	constexpr INT REN_OrthoXZ = 14;
	constexpr INT REN_OrthoYZ = 15;
	// The nearest a sky zone's view may clip.
	constexpr FLOAT SKY_MIN_NEAR_CLIP = 5.f;
	// Corners of the screen for the frustum built each frame: a view 40 %
	// wider than the screen.
	constexpr FLOAT WIDE_FRUSTUM_EXTENT = 1.4f;

	FMatrix TranslationMatrix(const FVector& V)
	{
		// The offset sits in the fourth row, where the W of 1 of a row vector picks it up.
		return FMatrix(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, V.X, V.Y, V.Z, 1.f);
	}

	// A row vector (X, Y, Z, W) times M.
	FPlane TransformRow(const FPlane& P, const FMatrix& M)
	{
		const FLOAT In[4] = {P.X, P.Y, P.Z, P.W};
		FLOAT Out[4];
		for (INT j = 0; j < 4; j++)
			Out[j] = In[0] * M.M[0][j] + In[1] * M.M[1][j] + In[2] * M.M[2][j] + In[3] * M.M[3][j];
		return FPlane(Out[0], Out[1], Out[2], Out[3]);
	}

	FVector TransformPoint(const FVector& P, const FMatrix& M)
	{
		// The resulting W is dropped without a division, so M has to be affine; a projection goes
		// through Project instead.
		const FPlane R = TransformRow(FPlane(P.X, P.Y, P.Z, 1.f), M);
		return FVector(R.X, R.Y, R.Z);
	}

	// A deprojected screen point as a world point.
	FVector ToPoint(const FPlane& P)
	{
		// A W of 0 has no finite point and a W of 1 needs no division, so both pass through as
		// they are.
		return P.W != 0.f && P.W != 1.f ? FVector(P.X / P.W, P.Y / P.W, P.Z / P.W) : FVector(P.X, P.Y, P.Z);
	}

	bool IsOrthographicMode(INT Mode)
	{
		// The range test holds only while the three orthographic modes keep consecutive values.
		return Mode >= REN_OrthoXY && Mode <= REN_OrthoYZ;
	}

	// 1 / Value, or 1 when Value is not positive: a target without a size
	// projects as a square one.
	FLOAT ReciprocalOrOne(FLOAT Value)
	{
		return Value > 0.f ? 1.f / Value : 1.f;
	}

	// Whether Actor is Of or stands on Of's owner chain. A chain that comes
	// back on itself ends the walk.
	bool IsOnOwnerChain(const AActor* Actor, const AActor* Of)
	{
		if (!Actor)
			return false;
		// Slow takes one step for two steps of A. On a plain chain it never catches up; on a loop
		// it meets A's next actor, by which time the loop has been walked in full. An actor that
		// owns itself ends the walk at the second step.
		const AActor* Slow = Of;
		INT Steps = 0;
		for (const AActor* A = Of; A; A = A->Owner)
		{
			if (A == Actor)
				return true;
			if (++Steps % 2 == 0)
			{
				Slow = Slow->Owner;
				if (Slow == A->Owner && A->Owner)
					return false;
			}
		}
		return false;
	}

	// The render mode whose state a view sets first, and the lit modes of
	// a drawn actor (16 only with the lighting preview).
	constexpr INT REN_StateMode = 8;
	constexpr INT REN_LitModes[] = {5, 7, 8, 30};
	constexpr INT REN_LightingPreview = 16;
	// Lights an actor drawn on a canvas gathers from its leaves.
	constexpr INT MAX_ACTOR_NODE_LIGHTS = 16;
	// The fog transition clock of a transition that has ended.
	constexpr FLOAT FOG_CLOCK_DONE = 1000000.f;
	constexpr BYTE DT_Mesh = 2;
	constexpr BYTE DT_StaticMesh = 8;

	// V within 0..1; NaN gives 0.
	FLOAT Clamp01(FLOAT V)
	{
		if (!(V > 0.f))
			return 0.f;
		return V < 1.f ? V : 1.f;
	}

	FLOAT Lerp(FLOAT A, FLOAT B, FLOAT Alpha)
	{
		return A + (B - A) * Alpha;
	}

	// Each byte of two engine colours, blended by Alpha and truncated.
	DWORD LerpColour(DWORD A, DWORD B, FLOAT Alpha)
	{
		DWORD Out = 0;
		for (INT Shift = 0; Shift < 32; Shift += 8)
		{
			// Bytes are blended one by one so that no carry crosses into the next: 10 and 20 at an
			// Alpha of 0.25 give 12.5, stored as 12.
			const FLOAT From = (FLOAT)((A >> Shift) & 0xFF), To = (FLOAT)((B >> Shift) & 0xFF);
			Out |= ((DWORD)FloatToIntTruncate(Lerp(From, To, Alpha)) & 0xFF) << Shift;
		}
		return Out;
	}

	// A colour byte of a 0..1 value.
	DWORD FlashByte(FLOAT V)
	{
		const INT B = FloatToIntTruncate(std::floor(V * 255.f));
		if (B < 0)
			return 0;
		return B < 255 ? (DWORD)B : 255;
	}

	UCanvas* CanvasOf(UObject* Viewport)
	{
		return Cast<UCanvas>(ClientLink->GetViewportCanvas(Viewport));
	}
} // namespace

FMatrix MirrorMatrix(const FPlane& Plane)
{
	// Reflects P to P - 2(N.P)N + 2WN, which needs a normal of unit length. With the plane (0, 0,
	// 1) at W 100, a Z of 30 becomes 30 - 60 + 200 = 170. The matrix has a negative determinant,
	// which is how BuildSidePlanes recognises a mirrored view.
	const FLOAT N[3] = {Plane.X, Plane.Y, Plane.Z};
	FMatrix M = IdentityMatrix;
	for (INT i = 0; i < 3; i++)
		for (INT j = 0; j < 3; j++)
			M.M[i][j] -= 2.f * N[i] * N[j];
	for (INT j = 0; j < 3; j++)
		M.M[3][j] = 2.f * Plane.W * N[j];
	return M;
}

FMatrix ViewRotationMatrix(const FRotator& Rotation)
{
	const FCoords Axes = FCoords(FVector(0.f, 0.f, 0.f)) / Rotation;
	// The origin is zero, so the matrix only turns; callers multiply in the translations before or
	// after it.
	return FCoords(FVector(0.f, 0.f, 0.f), Axes.XAxis, Axes.YAxis, Axes.ZAxis).ToMatrix();
}

// FSceneNode.

FSceneNode::FSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget)
	: Viewport(InViewport),
	  RenderTarget(InRenderTarget)
{}

// Starts as a copy of the parent's view, one recursion deeper, and derived constructors then
// change the matrices. InParent is read at once and must not be null. A set Parent later keeps
// nested views away from the volume fog and the fog transition state.
FSceneNode::FSceneNode(FSceneNode* InParent)
	: Viewport(InParent->Viewport),
	  RenderTarget(InParent->RenderTarget),
	  Parent(InParent),
	  Recursion(InParent->Recursion + 1),
	  WorldToCamera(InParent->WorldToCamera),
	  CameraToScreen(InParent->CameraToScreen),
	  WorldToScreen(InParent->WorldToScreen),
	  ScreenToWorld(InParent->ScreenToWorld),
	  ViewOrigin(InParent->ViewOrigin),
	  Determinant(InParent->WorldToScreen.Determinant())
{}

FPlane FSceneNode::Project(const FVector& Point) const
{
	const FPlane R = TransformRow(FPlane(Point.X, Point.Y, Point.Z, 1.f), WorldToScreen);
	// W is handed back undivided so that Deproject can undo the division. In perspective W is the
	// depth before the eye: negative behind it, and 0 in the eye's own plane, where the quotients
	// are not usable.
	return FPlane(R.X / R.W, R.Y / R.W, R.Z / R.W, R.W);
}

FPlane FSceneNode::Deproject(const FPlane& Screen) const
{
	// Takes what Project returns: X, Y and Z are multiplied by W again before the inverse matrix
	// is applied. The result may have a W other than 1, which ToPoint divides out.
	return TransformRow(FPlane(Screen.X * Screen.W, Screen.Y * Screen.W, Screen.Z * Screen.W, Screen.W), ScreenToWorld);
}

void FSceneNode::GetTargetSize(INT& Width, INT& Height) const
{
	// A render target's own size wins over the viewport's, since the two can differ when drawing
	// into a texture.
	if (RenderTarget)
	{
		Width = RenderTarget->GetWidth();
		Height = RenderTarget->GetHeight();
	}
	else
		ClientLink->GetViewportSize(Viewport, Width, Height);
}

// FLevelSceneNode.

FLevelSceneNode::FLevelSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget)
	: FSceneNode(InViewport, InRenderTarget)
{
	// The default camera node passes no viewport; it then keeps the default Level and Model and
	// makes no client calls here.
	if (!InViewport)
		return;
	AActor* Viewer = GetViewportActor();
	Level = Viewer ? Viewer->OwningLevel : nullptr;
	Model = Level ? Level->Model : nullptr;
	// Render data is built on demand by the first view that finds nodes but no sections; a model
	// without nodes is left alone.
	if (Model && Model->SectionList.Num == 0 && Model->NodeList.Num > 0)
		Model->BuildRenderData();
	if (Level && !Level->RenderListsBuilt)
	{
		// A replayed load brings the cache already relocated.
		if (!LinearLoadReplayGiven)
			CachedDisplayLists->FinishRecording();
		Level->BuildRenderLists();
	}
}

FLevelSceneNode::FLevelSceneNode(FSceneNode* InParent, INT Zone, const FMatrix& Transform)
	: FSceneNode(InParent)
{
	if (FLevelSceneNode* LevelParent = InParent->AsLevelSceneNode())
	{
		Level = LevelParent->Level;
		Model = LevelParent->Model;
	}
	ViewZone = Zone;
	// RecursionMask keeps the value from before the shift. Each nested view moves the viewport's
	// mask one bit left, 1 to 2 to 4, and the cast to a byte drops the bit that leaves the top.
	RecursionMask = ClientLink->GetViewportRecursionMask(Viewport);
	ClientLink->SetViewportRecursionMask(Viewport, (BYTE)(RecursionMask << 1));
	// A world point goes through Transform first and then through the parent's camera.
	WorldToCamera = Transform * InParent->WorldToCamera;
	UpdateScreenMatrices();
	// Moving the eye by Transform itself fits a transform that is its own inverse, as a reflection
	// is. FSkySceneNode has another kind and replaces this value using the inverse.
	ViewOrigin = TransformPoint(InParent->ViewOrigin, Transform);
}

// The render items' storage goes with the array.
FLevelSceneNode::~FLevelSceneNode() = default;

void FLevelSceneNode::Render(FRenderInterface* RI)
{
	// Volume fog takes precedence, and SetZoneFog is skipped while it applies, so a zone change
	// inside a fogged volume starts its transition only once the volume gives no fog. The fog and
	// the frustum are also set for the menu map.
	RI->PushState();
	if (!SetVolumeFog(RI))
		SetZoneFog(RI);
	UpdateViewFrustum();
	// The menu map draws no world.
	if (!MenuMapMode)
		DrawLevel(RI);
	RI->PopState();
}

bool FLevelSceneNode::SetVolumeFog(FRenderInterface* RI)
{
	// Only the outermost view takes fog from a volume; nested views answer false and get the fog
	// of their own zone.
	AActor* Viewer = GetViewportActor();
	if (Parent || !Viewer)
		return false;
	AActor* Volume = nullptr;
	if (APlayerController* Player = Cast<APlayerController>(Viewer))
	{
		// The volume is the pawn's if there is one, else the view target's, else the controller's
		// own.
		if (Player->Pawn)
			Volume = (AActor*)Player->Pawn->PhysicsVolume;
		else if (Player->ViewTarget)
			Volume = (AActor*)Player->ViewTarget->PhysicsVolume;
		else
			Volume = (AActor*)Player->PhysicsVolume;
	}
	else
		Volume = (AActor*)Viewer->PhysicsVolume;
	FZoneFog Fog;
	if (!Volume || !SceneViewLink->GetVolumeFog(Volume, Fog))
		return false;
	RI->SetDistanceFog(!ClientLink->IsSpecialRenderMode(Viewport), Fog.Colour, Fog.Start, Fog.End);
	return true;
}

void FLevelSceneNode::SetZoneFog(FRenderInterface* RI)
{
	AActor* Viewer = GetViewportActor();
	AActor* Zone = GetZoneActor(ViewZone);
	FZoneFog ZoneFog;
	const bool Fogged = Zone && SceneViewLink->GetZoneFog(Zone, ZoneFog);
	const bool FogOn = Viewer && SceneViewLink->HasDistanceFog(Viewer);
	// Nested views get no state: they look from other zones, and storing those in LastFogZone
	// would restart the viewer's transition again and again.
	FViewFogState* State = !Parent && Viewer && SceneViewLink->UsesFogTransitions(Viewer) ? SceneViewLink->GetFogState(Viewer) : nullptr;
	if (State)
	{
		if (State->LastFogZone != ViewZone)
		{
			// Coming from no fog, the new colour is taken at once, so the fog moves in from the
			// far clip in its own colour instead of blending from an old one.
			if (Fogged && State->FogStart == RenderFarClip)
				State->FogColour = ZoneFog.Colour;
			// A zone change restarts the clock, except when coming from zone 0, where the finished
			// clock makes the new fog apply without a blend.
			State->TransitionClock = State->LastFogZone == 0 ? FOG_CLOCK_DONE : 0.f;
			State->LastFogZone = ViewZone;
		}
		// A zone's transition time from its map that is not a positive
		// number of seconds switches at once, as a time of 0 does.
		FLOAT Alpha = ZoneFog.TransitionTime > 0.f ? State->TransitionClock / ZoneFog.TransitionTime : 1.f;
		// Catches a negative quotient and NaN, which fails the comparison too.
		if (!(Alpha >= 0.f))
			Alpha = 1.f;
		const FLOAT TargetStart = Fogged ? ZoneFog.Start : RenderFarClip;
		const FLOAT TargetEnd = Fogged ? ZoneFog.End : RenderFarClip;
		// Without fog in the new zone the target is the stored colour, so only the distances
		// change while the fog recedes.
		const DWORD TargetColour = Fogged ? ZoneFog.Colour : State->FogColour;
		// The stored values are replaced only here, at the end of a transition. Until then each
		// frame blends from the same starting values, so the result depends on the clock and not
		// on the frame rate.
		if (Alpha > 1.f || ViewZone == 0)
		{
			State->FogStart = TargetStart;
			State->FogEnd = TargetEnd;
			State->FogColour = TargetColour;
			State->TransitionClock = FOG_CLOCK_DONE;
			// Brings the blends below to their targets and lets the fog switch off when the zone
			// has none.
			Alpha = 1.f;
		}
		// With a stored start of 45000, a target of 5000, a clock of 1.5 and a transition time of
		// 3, Alpha is 0.5 and the start is 25000.
		const FLOAT Start = Lerp(State->FogStart, TargetStart, Alpha);
		const FLOAT End = Lerp(State->FogEnd, TargetEnd, Alpha);
		const DWORD Colour = LerpColour(State->FogColour, TargetColour, Alpha);
		State->CurrentFogEnd = End;
		// Fog stays on in a zone without fog until Alpha reaches 1, so that leaving a fogged zone
		// fades it out.
		RI->SetDistanceFog((Fogged || Alpha < 1.f) && FogOn, Colour, Start, End);
	}
	else
		RI->SetDistanceFog(Fogged && FogOn, ZoneFog.Colour, ZoneFog.Start, ZoneFog.End);
	RI->SetZoneFogRange(ZoneFog.RangeA, ZoneFog.RangeB);
}

AActor* FLevelSceneNode::GetViewportActor() const
{
	return Viewport ? ClientLink->GetViewportActor(Viewport) : nullptr;
}

INT FLevelSceneNode::GetRenderMode() const
{
	// A viewer that is not a player controller answers 0, which counts as a perspective view.
	APlayerController* Viewer = Cast<APlayerController>(GetViewportActor());
	return Viewer ? Viewer->RendMap : 0;
}

bool FLevelSceneNode::IsOrthographic() const
{
	return IsOrthographicMode(GetRenderMode());
}

void FLevelSceneNode::UpdateScreenMatrices()
{
	WorldToScreen = WorldToCamera * CameraToScreen;
	// The inverse of a product is the product of the inverses in reverse order.
	ScreenToWorld = CameraToScreen.Inverse() * WorldToCamera.Inverse();
	Determinant = WorldToScreen.Determinant();
}

AActor* FLevelSceneNode::GetZoneActor(INT Zone) const
{
	// A zone out of range, or one without an actor of its own, falls back to the level info; the
	// result is null only when that is missing too.
	if (Model && Zone >= 0 && Zone < MAX_MODEL_ZONES)
		if (AActor* ZoneActor = Cast<AActor>(Model->ZoneTable[Zone].ZoneInfoActor))
			return ZoneActor;
	return Level ? Level->GetLevelInfo() : nullptr;
}

// Extent 1 is the edge of the screen and larger values widen the view. The planes follow the edges
// between neighbouring corners: X at -Extent, Y at Extent, X at Extent, Y at -Extent.
void FLevelSceneNode::BuildSidePlanes(FLOAT Extent, FPlane Planes[4]) const
{
	// Round the screen so that, seen from the eye, each plane's normal
	// points away from the view; a mirrored view turns the other way.
	const FLOAT CX[4] = {-Extent, -Extent, Extent, Extent};
	const FLOAT CY[4] = {-Extent, Extent, Extent, -Extent};
	// Swapping two of a plane's three points turns its normal round, which offsets the flip a
	// mirror causes.
	const bool Reversed = Determinant < 0.f;
	if (!IsOrthographic())
	{
		FVector Corners[4];
		// Depth 0 is the near plane. If this view's near clip is not RenderNearClip, the point
		// comes back with another W: for a near clip of 5 it is 40 / 5 = 8, and ToPoint's division
		// puts it on this view's near plane.
		for (INT i = 0; i < 4; i++)
			Corners[i] = ToPoint(Deproject(FPlane(CX[i], CY[i], 0.f, RenderNearClip)));
		for (INT i = 0; i < 4; i++)
		{
			const FVector& A = Corners[i];
			const FVector& B = Corners[(i + 1) % 4];
			Planes[i] = Reversed ? FPlane::FromPoints(ViewOrigin, B, A) : FPlane::FromPoints(ViewOrigin, A, B);
		}
		return;
	}
	// Parallel views have no common eye point, so each plane is laid through two points of one
	// corner line and one of the next.
	FVector Near[4], Far[4];
	for (INT i = 0; i < 4; i++)
	{
		Near[i] = ToPoint(Deproject(FPlane(CX[i], CY[i], -1.f, 1.f)));
		Far[i] = ToPoint(Deproject(FPlane(CX[i], CY[i], 1.f, 1.f)));
	}
	for (INT i = 0; i < 4; i++)
	{
		const INT Next = (i + 1) % 4;
		Planes[i] = Reversed ? FPlane::FromPoints(Near[i], Far[Next], Far[i]) : FPlane::FromPoints(Near[i], Far[i], Far[Next]);
	}
}

// Unlike UpdateViewFrustum, this fills the caller's volume with the exact screen edges and adds
// planes that limit depth.
void FLevelSceneNode::BuildViewFrustum(FConvexVolume& Volume)
{
	Volume.Init();
	FPlane Sides[4];
	BuildSidePlanes(1.f, Sides);
	for (const FPlane& Side : Sides)
		Volume.AddPlane(Side);

	// Stays zero for an orthographic view. The depth planes below then have a zero normal and a
	// zero distance, so they separate no points.
	FVector Direction(0.f, 0.f, 0.f);
	if (!IsOrthographic())
	{
		const FVector Centre = ToPoint(Deproject(FPlane(0.f, 0.f, 0.f, RenderNearClip)));
		const FVector Towards = Centre - ViewOrigin;
		const FLOAT Length = Towards.Size();
		if (Length >= 1e-7f)
			Direction = Towards * (1.f / Length);
	}

	AActor* Viewer = GetViewportActor();
	AActor* Zone = GetZoneActor(ViewZone);
	if (!ClientLink->IsSpecialRenderMode(Viewport))
	{
		FLOAT Distance = RenderFarClip;
		FLOAT ZoneFogEnd = 0.f;
		// The tactical view keeps the default distance.
		if (!GOracleDesaturateActive && Zone && SceneViewLink->GetZoneDistanceFog(Zone, ZoneFogEnd) && Viewer &&
			SceneViewLink->HasDistanceFog(Viewer))
		{
			const FLOAT ViewerFogEnd = SceneViewLink->GetCurrentFogEnd(Viewer);
			// The larger end is used so that, while fog closes in, geometry is not cut off before
			// the fog covers it: a zone end of 8000 with a current end of 20000 gives 20000.
			Distance = ZoneFogEnd > ViewerFogEnd ? ZoneFogEnd : ViewerFogEnd;
		}
		Volume.AddPlane(FPlane(Direction, (ViewOrigin + Direction * Distance) | Direction));
	}
	FLOAT SkyNear = 0.f, SkyFar = 0.f;
	if (Zone)
		SceneViewLink->GetZoneSkyRange(Zone, SkyNear, SkyFar);
	if (SkyNear > 0.f)
	{
		// The normal faces the eye, so what lies nearer than SkyNear is on the outer side.
		const FVector Back = Direction * -1.f;
		Volume.AddPlane(FPlane(Back, (ViewOrigin + Direction * SkyNear) | Back));
	}
}

void FLevelSceneNode::UpdateViewFrustum()
{
	FPlane Sides[4];
	BuildSidePlanes(IsOrthographic() ? 1.f : WIDE_FRUSTUM_EXTENT, Sides);
	// Only side planes are kept, so this frustum never limits depth. The planes are written in
	// place and the count is set to match.
	for (INT i = 0; i < 4; i++)
		ViewFrustum.BoundingPlanes[i] = Sides[i];
	ViewFrustum.NumPlanes = 4;
}

bool FLevelSceneNode::IsHiddenByOwnership(AActor* Actor, bool WithInstigator) const
{
	AActor* Viewer = GetViewportActor();
	AActor* Instigator = WithInstigator && Viewer ? (AActor*)Viewer->Instigator : nullptr;
	// Owned means that the view actor, or the instigator if asked for, is Actor itself or one of
	// its owners.
	const bool Owned = IsOnOwnerChain(ViewActor, Actor) || IsOnOwnerChain(Instigator, Actor);
	if (Owned)
	{
		APlayerController* Player = Cast<APlayerController>(Viewer);
		const bool BehindView = Player && (Player->PlayerFlags1 & APlayerController::bThirdPersonView);
		const bool NotForOwner = (Actor->ActorFlags2 & AActor::bNotDrawnForOwner) || SceneViewLink->IsHiddenFromOwner(Actor);
		// An owned actor marked as not for its owner still shows in third person. An actor that is
		// not owned is hidden only if it is for its owner alone.
		return NotForOwner && !BehindView;
	}
	return (Actor->ActorFlags2 & AActor::bOnlyOwnerSee) != 0;
}

UBOOL FLevelSceneNode::ShouldDrawActor(AActor* Actor)
{
	if (!Actor)
		return 0;
	// Tested before bHidden, so a volume with a brush depends solely on the viewer's setting, even
	// when the actor is hidden.
	if (Actor->Brush && Actor->IsA(APhysicsVolume::GetClassObject()))
	{
		AActor* Viewer = GetViewportActor();
		return Viewer && SceneViewLink->ShowsVolumes(Viewer);
	}
	if (Actor->ActorFlags2 & AActor::bHidden)
		return 0;
	if ((Actor->ActorFlags2 & AActor::bOnlyDrawIfAttached) && !Actor->Base)
		return 0;
	if (IsHiddenByOwnership(Actor, true))
		return 0;
	// A bone's attachment is drawn with its base.
	if (Actor->Base && Actor->AttachmentBone != FName() && Actor->Base->Mesh && MeshLink->IsSkeletalMesh((UObject*)Actor->Base->Mesh))
		return 0;
	return 1;
}

UBOOL FLevelSceneNode::IsVisibleToViewer(AActor* Actor)
{
	// No actor counts as visible here, while ShouldDrawActor answers 0 for it. The viewer's
	// instigator is also left out of the ownership test.
	if (!Actor)
		return 1;
	if (ClientLink->IsSpecialRenderMode(Viewport))
		return 0;
	return !IsHiddenByOwnership(Actor, false);
}

// FCameraSceneNode.

FCameraSceneNode::FCameraSceneNode()
	: FLevelSceneNode(nullptr, nullptr)
{}

FCameraSceneNode::FCameraSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget, AActor* InViewActor, const FVector& Location,
	const FRotator& Rotation, FLOAT InFieldOfView, FLOAT InNearClip, FLOAT InFarClip)
	: FLevelSceneNode(InViewport, InRenderTarget),
	  ViewRotation(Rotation),
	  FieldOfView(InFieldOfView),
	  NearClip(InNearClip),
	  FarClip(InFarClip)
{
	// Without a model the view belongs to zone 0.
	INT Zone = 0;
	if (Model)
	{
		FModelRegion Region;
		Model->PointRegion(Region, Level ? Level->GetLevelInfo() : nullptr, Location);
		Zone = Region.ZoneNumber;
	}
	// Has to be set before UpdateMatrices, which reads it along with the rotation and the clip
	// distances.
	ViewOrigin = FVector(Location.X, Location.Y, Location.Z);
	ViewActor = InViewActor;
	ViewZone = ClientLink->ViewportOverridesZone(InViewport) ? 0 : Zone;
	UpdateMatrices();
}

void FCameraSceneNode::Render(FRenderInterface* RI)
{
	RI->PushState();
	SetRenderModeState(RI);
	FLevelSceneNode::Render(RI);
	ReleasePendingResources(Viewport);
	// Flushed before PopState, so that tiles still in the batcher are drawn with this view's
	// state.
	FlushCanvas();
	RI->PopState();
}

void FCameraSceneNode::SetRenderModeState(FRenderInterface* RI)
{
	if (GetRenderMode() == REN_StateMode)
		RI->SetRenderModeState(REN_StateMode);
}

void FCameraSceneNode::FlushCanvas()
{
	if (UCanvas* Canvas = CanvasOf(Viewport))
		Canvas->FlushBatcher();
}

void FCameraSceneNode::UpdateMatrices()
{
	const INT Mode = GetRenderMode();
	const bool Ortho = IsOrthographicMode(Mode);
	const FVector& O = ViewOrigin;

	// The eye moves to the origin first, so that the rotation after it turns the world about the
	// eye. Orthographic views ignore ViewRotation.
	WorldToCamera = TranslationMatrix(FVector(-O.X, -O.Y, -O.Z));
	if (!Ortho)
		WorldToCamera = WorldToCamera * ViewRotationMatrix(ViewRotation);
	FLOAT Sx = 1.f, Sy = 1.f;
	ClientLink->GetViewportViewScales(Viewport, Sx, Sy);
	FMatrix Axes;
	// The orthographic cases add the eye's coordinate back along the view axis, so depth does not
	// depend on where the eye is. In REN_OrthoXY, an eye Z of 100 and a point Z of 30 give -(30 -
	// 100) - 100 = -30.
	switch (Mode)
	{
	case REN_OrthoXY:
		Axes = FMatrix(Sx, 0.f, 0.f, 0.f, 0.f, -Sy, 0.f, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f, 0.f, -O.Z, 1.f);
		break;
	case REN_OrthoXZ:
		Axes = FMatrix(Sx, 0.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f, Sy, 0.f, 0.f, 0.f, 0.f, -O.Y, 1.f);
		break;
	case REN_OrthoYZ:
		Axes = FMatrix(0.f, 0.f, 1.f, 0.f, Sx, 0.f, 0.f, 0.f, 0.f, Sy, 0.f, 0.f, 0.f, 0.f, O.X, 1.f);
		break;
	default:
		// World X becomes depth, world Y screen X, world Z screen Y.
		Axes = FMatrix(0.f, 0.f, 1.f, 0.f, Sx, 0.f, 0.f, 0.f, 0.f, Sy, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f);
		break;
	}
	WorldToCamera = WorldToCamera * Axes;

	INT Width = 0, Height = 0;
	GetTargetSize(Width, Height);
	const FLOAT W = (FLOAT)Width, H = (FLOAT)Height;
	if (!Ortho)
	{
		// FieldOfView is the full horizontal angle in degrees, halved here: 90 gives a tangent of
		// 1. The aspect then scales Y, by 4/3 for an 800 by 600 target.
		const FLOAT Tan = std::tan(FieldOfView * ROTATOR_PI / 360.f);
		const FLOAT Aspect = W > 0.f && H > 0.f ? W / H : 1.f;
		const FLOAT N = NearClip, F = FarClip;
		// Maps depth N to 0 and F to 1 after the division by W, which is the camera depth. N and F
		// must differ.
		CameraToScreen = FMatrix(1.f / Tan, 0.f, 0.f, 0.f, 0.f, Aspect / Tan, 0.f, 0.f, 0.f, 0.f, F / (F - N), 1.f, 0.f, 0.f, N * F / (N - F), 0.f);
	}
	else
	{
		INT ViewportWidth = 0, ViewportHeight = 0;
		ClientLink->GetViewportSize(Viewport, ViewportWidth, ViewportHeight);
		AActor* Viewer = GetViewportActor();
		const FLOAT Zoom = Viewer ? SceneViewLink->GetOrthoZoom(Viewer) : 0.f;
		// World units per pixel: a zoom of 12000 in a viewport 800 wide gives 1, and an 800 wide
		// target then shows 400 units to each side. A width of 0 gives 0, which ReciprocalOrOne
		// turns into a scale of 1.
		const FLOAT S = ViewportWidth > 0 ? Zoom / ((FLOAT)ViewportWidth * 15.f) : 0.f;
		const FLOAT ScaleX = W > 0.f ? ReciprocalOrOne(S * W / 2.f) : 1.f;
		const FLOAT ScaleY = H > 0.f ? ReciprocalOrOne(S * H / 2.f) : 1.f;
		// Depths from -262144 to 262144 land in 0 to 1, with depth 0 at 0.5.
		CameraToScreen = FMatrix(ScaleX, 0.f, 0.f, 0.f, 0.f, ScaleY, 0.f, 0.f, 0.f, 0.f, 1.f / 524288.f, 0.f, 0.f, 0.f, 0.5f, 1.f);
	}
	UpdateScreenMatrices();
}

// FPlayerSceneNode.

FPlayerSceneNode::FPlayerSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget, AActor* InViewActor, const FVector& Location,
	const FRotator& Rotation, FLOAT InFieldOfView)
	: FCameraSceneNode(InViewport, InRenderTarget, InViewActor, Location, Rotation, InFieldOfView, RenderNearClip, RenderFarClip)
{}

void FPlayerSceneNode::Render(FRenderInterface* RI)
{
	RI->PushState();
	SetRenderModeState(RI);
	UCanvas* Canvas = CanvasOf(Viewport);
	if (Canvas)
		Canvas->Update();
	FlushCanvas();
	UInteractionMaster* Interactions = Cast<UInteractionMaster>(ClientLink->GetInteractionMaster());
	if (Interactions)
		Interactions->DispatchPreRender(Canvas);

	APlayerController* Viewer = Cast<APlayerController>(GetViewportActor());
	INT SizeX = 0, SizeY = 0;
	ClientLink->GetViewportSize(Viewport, SizeX, SizeY);
	FLOAT ScaleX = 1.f, ScaleY = 1.f;
	ClientLink->GetViewportViewScales(Viewport, ScaleX, ScaleY);
	FLOAT LetterboxScale = 1.f;
	// A band needs a scale to divide by.
	const bool Letterbox = ClientLink->GetViewportLetterbox(Viewport, LetterboxScale) && LetterboxScale > 0.f;
	// A letterboxed view runs no camera effect.
	UCameraEffect* Effect = Viewer && !Letterbox ? SceneViewLink->GetCameraEffect(Viewer) : nullptr;

	if (Letterbox)
	{
		// Clears the whole target to black first, since the world is then drawn only inside the
		// band.
		RI->Clear(1, 0xFF000000u, 0);
		ClientLink->SetViewportViewScales(Viewport, ScaleX, LetterboxScale);
		UpdateMatrices();
		// A height of 600 with a scale of 1.5 gives a band of 400 starting at 100. The same 1.5 as
		// the vertical view scale makes up for the lower viewport, so the picture keeps its
		// proportions.
		const INT Band = FloatToIntTruncate((FLOAT)SizeY / LetterboxScale);
		const INT Top = FloatToIntTruncate((FLOAT)(SizeY - Band) * 0.5f);
		RI->SetViewport(0, Top, SizeX, Band);
	}
	if (Effect)
		Effect->PreRender(Viewport, RI);
	// The player's scene effect goes under the world.
	if (Viewer && Viewer->SceneHUDEffect && Canvas)
		HudEffectLink->DrawToCanvas(Viewer->SceneHUDEffect, Canvas);

	// Calls the level's Render and not the camera's, because this method sets the mode state,
	// releases resources and does the last flush itself.
	FLevelSceneNode::Render(RI);
	// Empties the batcher while the band's viewport is still set.
	FlushCanvas();

	if (Letterbox)
	{
		ClientLink->SetViewportViewScales(Viewport, ScaleX, 1.f);
		// The matrices read the view scales, so they are rebuilt after the change; the flash and
		// the HUD below then have the full screen.
		UpdateMatrices();
		RI->SetViewport(0, 0, SizeX, SizeY);
	}
	if (Effect)
		Effect->PostRender(Viewport, RI);

	// The screen flash: only the scale's X counts.
	FVector FlashScale(1.f, 1.f, 1.f), FlashFog(0.f, 0.f, 0.f);
	if (Viewer && ClientLink->ScreenFlashesOn())
	{
		FlashScale = Viewer->ViewFlashScale;
		FlashFog = Viewer->ViewFlashFog;
	}
	// A scale of 1 means no flash, and it stays 1 when there is no player or flashes are off, so
	// no tile is drawn.
	const FLOAT Scale = Clamp01(FlashScale.X);
	if (Scale < 1.f && Canvas && Canvas->Batcher)
		if (UMaterial* Overlay = FlashOverlayMaterial())
		{
			// The fog colour fills the low three bytes, X lowest, and the missing part of the
			// scale becomes the opacity: a scale of 0.75 gives floor(63.75) = 63.
			const DWORD Colour = FlashByte(Clamp01(FlashFog.X)) | FlashByte(Clamp01(FlashFog.Y)) << 8 | FlashByte(Clamp01(FlashFog.Z)) << 16 |
				FlashByte(1.f - Scale) << 24;
			Canvas->Batcher->DrawTile(Overlay, Colour, 0, 0.f, 0.f, (FLOAT)SizeX, (FLOAT)SizeY, 0.f, 0.f, 1.f, 1.f);
		}

	if (Viewer && SceneViewLink->DrawsHUD(Viewer))
	{
		PlatformGfxDisable(GFX_FRAGMENT_2X);
		GRenderHUDTextureFlags |= HUDTEXTURE_Drawing;
		if (Viewer->HUD && !MenuMapMode)
			DrawPlayerHUD(Viewport);
		// The HUD's tiles must reach the device before the drawing flag is cleared and the
		// fragment state comes back on.
		FlushCanvas();
		GRenderHUDTextureFlags &= ~HUDTEXTURE_Drawing;
		PlatformGfxEnable(GFX_FRAGMENT_2X);
	}

	if (Interactions)
	{
		const bool FullScreen = ClientLink->GetViewportCount() > 1 && Canvas;
		if (FullScreen)
			Canvas->PushFullScreenMode();
		Interactions->DispatchPostRender(Canvas);
		if (FullScreen)
		{
			// Flushed before the pop, so that what the interactions queued is drawn in full screen
			// mode.
			FlushCanvas();
			Canvas->PopFullScreenMode();
		}
	}
	MenuManagerLink->Draw();

	ReleasePendingResources(Viewport);
	FlushCanvas();
	RI->PopState();
}

// FActorSceneNode.

FActorSceneNode::FActorSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget, AActor* Actor, AActor* InViewActor,
	const FVector& Location, const FRotator& Rotation, FLOAT InFieldOfView, FLOAT InNearClip, FLOAT InFarClip)
	: FCameraSceneNode(InViewport, InRenderTarget, InViewActor, Location, Rotation, InFieldOfView, InNearClip, InFarClip),
	  DrawnActor(Actor)
{}

void FActorSceneNode::Render(FRenderInterface* RI)
{
	AActor* A = DrawnActor;
	FMemStack& Scratch = GetRenderScratchStack();
	// Both marks are popped at the end, so whatever is taken from these two stacks while drawing
	// must not be kept past this method.
	FMemMark ScratchMark(Scratch);
	FMemMark SceneMark(GetSceneMemStack());
	RI->PushState();
	AActor* Viewer = GetViewportActor();
	// A custom view matrix goes into this copy alone; WorldToCamera and the matrices derived from
	// it stay as they were.
	FMatrix View = WorldToCamera;
	if (Viewer)
		SceneViewLink->GetCustomViewMatrix(Viewer, View);
	RI->SetTransform(TT_View, View);
	RI->SetTransform(TT_Projection, CameraToScreen);
	if (A)
	{
		A->ActorFlags1 |= AActor::bDrawnOnCanvas;
		FActorRenderInfo* Info = GetCurrentRenderInfo(A);
		FLightSetNode* Lights = nullptr;
		const INT Mode = GetRenderMode();
		bool Lit = false;
		for (INT LitMode : REN_LitModes)
			Lit = Lit || Mode == LitMode;
		if (Mode == REN_LightingPreview && Viewer && SceneViewLink->IsLightingPreview(Viewer))
			Lit = true;
		if (Viewer && Lit)
		{
			FLightRenderInfo* Gathered[MAX_ACTOR_NODE_LIGHTS];
			const INT Count = GatherLights(Info, Gathered);
			if (Count > 0)
			{
				const FSphere& S = Info->BoundingSphere;
				// The sphere is moved by the same offset that GatherLights uses, so gathering and
				// selection measure from the same centre.
				const FSphere Moved(FVector(S.X, S.Y, S.Z) + ActorOffset, S.W);
				Lights = SelectActorLights(this, Info, Moved, Gathered, Count);
			}
		}
		if (A->DrawType == DT_Mesh && A->Mesh)
		{
			const FVector Kept = A->Location;
			A->Location = Kept - ActorOffset;
			RenderActor(Info, this, Lights, RI);
			// Restored from the saved copy, since adding the offset back could leave a rounding
			// error that grows with each drawing.
			A->Location = Kept;
		}
		else
			RenderActor(Info, this, Lights, RI);
	}
	RI->PopState();
	SceneMark.Pop();
	ScratchMark.Pop();
}

INT FActorSceneNode::GatherLights(FActorRenderInfo* Info, FLightRenderInfo** Out)
{
	AActor* A = DrawnActor;
	const FVector Centre = FVector(Info->BoundingSphere.X, Info->BoundingSphere.Y, Info->BoundingSphere.Z) + ActorOffset;
	const FLOAT Radius = Info->BoundingSphere.W;
	// A static mesh with static lighting takes only lights that can move or are marked as
	// affecting static geometry, unless it is forced to dynamic light.
	const bool BakedOnly = A->DrawType == DT_StaticMesh && (A->ActorFlags1 & AActor::bStaticLighting) && !(A->ActorFlags1 & AActor::bForceDynamicLight);
	const bool SpecialLit = (A->ActorFlags1 & AActor::bSpecialLit) != 0;
	INT Count = 0;
	for (INT Leaf : A->Leaves)
	{
		ForEachLeafLight(Model, Leaf, [&](AActor* Light) {
			if (Count >= MAX_ACTOR_NODE_LIGHTS)
				return false;
			FLightRenderInfo* Record = LightRecordSource->GetCurrent(Light);
			if (!Record || Light->LightType == 0)
				return true;
			if (BakedOnly && !Record->bMovable && !Record->bAffectsStatic)
				return true;
			// Special lights reach only special-lit actors, and ordinary lights only ordinary
			// ones.
			if (((Light->ActorFlags1 & AActor::bSpecialLit) != 0) != SpecialLit)
				return true;
			const FVector P = Record->Position - Centre;
			const FLOAT Reach = Record->Radius + Radius;
			// Compares squares to avoid a root: a light radius of 300 and a sphere of 50 touch up
			// to a distance of 350. Sunlight skips the test.
			if (Light->LightEffect != LIGHTEFFECT_Sunlight && (P | P) > Reach * Reach)
				return true;
			// A light can be listed in several of the actor's leaves; a repeat must not use up one
			// of the limited places in Out.
			for (INT i = 0; i < Count; i++)
				if (Out[i] == Record)
					return true;
			Out[Count++] = Record;
			return true;
		});
		if (Count >= MAX_ACTOR_NODE_LIGHTS)
			break;
	}
	return Count;
}

// FSkySceneNode.

namespace
{
	// The transform from sky space to the parent's view: the zone actor's
	// place to the parent's eye, turned by the zone actor's rotation.
	FMatrix SkyTransform(FSceneNode* Parent, INT Zone)
	{
		// Looks the zone actor up on the parent, because this runs for the base constructor's
		// argument, before the new node has a Level or Model.
		FLevelSceneNode* LevelParent = Parent->AsLevelSceneNode();
		AActor* ZoneActor = nullptr;
		if (LevelParent && LevelParent->Model && Zone >= 0 && Zone < MAX_MODEL_ZONES)
			ZoneActor = Cast<AActor>(LevelParent->Model->ZoneTable[Zone].ZoneInfoActor);
		if (!ZoneActor && LevelParent && LevelParent->Level)
			ZoneActor = LevelParent->Level->GetLevelInfo();
		const FVector Location = ZoneActor ? ZoneActor->Location : FVector(0.f, 0.f, 0.f);
		const FRotator Rotation = ZoneActor ? ZoneActor->Rotation : FRotator(0, 0, 0);
		return TranslationMatrix(FVector(-Location.X, -Location.Y, -Location.Z)) * ViewRotationMatrix(Rotation) *
			TranslationMatrix(Parent->ViewOrigin);
	}
} // namespace

FSkySceneNode::FSkySceneNode(FSceneNode* InParent, INT Zone)
	: FLevelSceneNode(InParent, Zone, SkyTransform(InParent, Zone))
{
	// Made again because its inverse is needed below, after the base constructor has used the
	// first one.
	const FMatrix Transform = SkyTransform(InParent, Zone);
	WorldToCamera = Transform * InParent->WorldToCamera;
	if (!IsOrthographic())
	{
		FLOAT SkyNear = 0.f, SkyFar = 0.f;
		if (AActor* ZoneActor = GetZoneActor(Zone))
			SceneViewLink->GetZoneSkyRange(ZoneActor, SkyNear, SkyFar);
		const FLOAT N = SkyNear > SKY_MIN_NEAR_CLIP ? SkyNear : SKY_MIN_NEAR_CLIP;
		const FLOAT F = SkyFar;
		// Only the depth terms change, so the sky keeps its parent's field of view. With SkyFar at
		// 0 both terms are 0, and sky points project to depth 0.
		CameraToScreen.M[2][2] = F / (F - N);
		CameraToScreen.M[3][2] = F * N / (N - F);
	}
	UpdateScreenMatrices();
	// Takes the parent's eye back into sky space, which is the zone actor's location, or the world
	// origin without an actor.
	ViewOrigin = TransformPoint(InParent->ViewOrigin, Transform.Inverse());
}

// FMirrorSceneNode.

FMirrorSceneNode::FMirrorSceneNode(FSceneNode* InParent, const FPlane& MirrorPlane, INT Zone, INT InMirrorItem)
	: FLevelSceneNode(InParent, Zone, MirrorMatrix(MirrorPlane)),
	  MirrorItem(InMirrorItem)
{}
