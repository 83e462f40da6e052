#pragma once
#include "core/containers/Array.h"
#include "core/math/Matrix.h"
#include "core/math/Rotator.h"
#include "engine/render/ConvexVolume.h"

class UObject;
class AActor;
class ULevel;
class UModel;
class FRenderInterface;
class FRenderTarget;
class FLevelSceneNode;
class FCameraSceneNode;
class FActorSceneNode;
class FSkySceneNode;
class FMirrorSceneNode;

// The renderer's near and far clip distances. The level's preparation for
// drawing may set the near one from the level, and the frame draw may
// change it around one frame.
extern FLOAT RenderNearClip;
extern FLOAT RenderFarClip;
// Set while the local player's first-person overlay is drawn: the
// skinned draws leave its projection for their chunks and go back to it.
extern UBOOL SceneOverlayFlag;

// One view being drawn: the viewport and render target it draws into and
// how world space maps onto the screen. Points are row vectors multiplied
// on the left of the matrices. Nodes live for one draw and are never
// saved.
class FSceneNode
{
public:
	UObject* Viewport = nullptr;
	FRenderTarget* RenderTarget = nullptr;
	FSceneNode* Parent = nullptr;
	INT Recursion = 0;
	FMatrix WorldToCamera;
	FMatrix CameraToScreen;
	FMatrix WorldToScreen;
	FMatrix ScreenToWorld;
	FVector ViewOrigin;
	// Of WorldToScreen; negative for a mirrored view.
	FLOAT Determinant = 0.f;

	// A top-level node.
	FSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget);
	// A child of Parent: its viewport, target, matrices and eye, one level
	// deeper.
	explicit FSceneNode(FSceneNode* InParent);
	virtual ~FSceneNode() = default;

	virtual FSceneNode* GetSceneNode() { return this; }
	virtual void Render(FRenderInterface* RI) = 0;
	virtual void ReservedSlot() {}
	virtual FLevelSceneNode* AsLevelSceneNode() { return nullptr; }
	virtual FCameraSceneNode* AsCameraSceneNode() { return nullptr; }
	virtual FActorSceneNode* AsActorSceneNode() { return nullptr; }
	virtual FSkySceneNode* AsSkySceneNode() { return nullptr; }
	virtual FMirrorSceneNode* AsMirrorSceneNode() { return nullptr; }
	virtual FSceneNode* AsReservedSceneNode() { return nullptr; }

	// (P, 1) through WorldToScreen, divided by its fourth value, which is
	// returned as it is: (X/W, Y/W, Z/W, W).
	FPlane Project(const FVector& Point) const;
	// (X·W, Y·W, Z·W, W) through ScreenToWorld, not divided.
	FPlane Deproject(const FPlane& Screen) const;

protected:
	// The width and height the projections use: the render target's, or
	// the viewport's without one.
	void GetTargetSize(INT& Width, INT& Height) const;
};

// A view of a level from inside its BSP model.
class FLevelSceneNode : public FSceneNode
{
public:
	ULevel* Level = nullptr;
	UModel* Model = nullptr;
	AActor* ViewActor = nullptr;
	INT ViewZone = -1;
	INT PortalZone = -1;
	// This node's bit among the nodes of the frame.
	BYTE RecursionMask = 0;
	// What the visibility walk collected for this node.
	TArray<void*> RenderItems;
	FConvexVolume ViewFrustum;

	// A view of the viewport's view actor's level; prepares the level and
	// its model for drawing the first time.
	FLevelSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget);
	// A child view of Parent (a level node) standing in Zone, its world
	// moved by Transform before the parent's camera sees it; it takes the
	// viewport's current mask bit and doubles the viewport's mask.
	FLevelSceneNode(FSceneNode* InParent, INT Zone, const FMatrix& Transform);
	~FLevelSceneNode() override;

	// The world render of a level view (the scene's frame drawing).
	void Render(FRenderInterface* RI) override;
	FLevelSceneNode* AsLevelSceneNode() override { return this; }
	// The level draw: visibility, then the drawing in its order.
	void DrawLevel(FRenderInterface* RI);

	// The view's frustum: four side planes, the far plane unless the
	// viewport's render-mode test answers true, and the sky near plane of
	// a zone that has one. Its planes face outward.
	virtual void BuildViewFrustum(FConvexVolume& Volume);
	virtual FConvexVolume& GetViewFrustum() { return ViewFrustum; }
	// ViewFrustum's four side planes for a view 40 % wider than the
	// screen (perspective views).
	virtual void UpdateViewFrustum();
	// Whether the visibility walk draws Actor in this view.
	virtual UBOOL ShouldDrawActor(AActor* Actor);
	virtual UBOOL ShouldDrawModel() { return 1; }
	// Whether Actor's owner rule lets the viewer see it.
	virtual UBOOL IsVisibleToViewer(AActor* Actor);
	// The owner rule of the two visibility tests: whether Actor is hidden
	// from this view; the view actor's Instigator counts as an owner only
	// with WithInstigator.
	bool IsHiddenByOwnership(AActor* Actor, bool WithInstigator) const;

protected:
	// The viewport's view actor (a player controller, or null).
	AActor* GetViewportActor() const;
	// Its render mode; 0 without one.
	INT GetRenderMode() const;
	bool IsOrthographic() const;
	// The four side planes through the deprojected corners at ±Extent.
	void BuildSidePlanes(FLOAT Extent, FPlane Planes[4]) const;
	// The zone actor of Zone, or the level's info when it has none.
	AActor* GetZoneActor(INT Zone) const;
	// WorldToScreen, ScreenToWorld and Determinant from the other two.
	void UpdateScreenMatrices();
	// The distance fog of the frame: a physics volume's, or the zone's
	// with the view actor's transitions; answers whether it came from a
	// volume.
	bool SetVolumeFog(FRenderInterface* RI);
	void SetZoneFog(FRenderInterface* RI);
};

// A view from a camera placed in the level.
class FCameraSceneNode : public FLevelSceneNode
{
public:
	FRotator ViewRotation;
	// Full horizontal angle in degrees.
	FLOAT FieldOfView = 0.f;
	FLOAT NearClip = 0.f;
	FLOAT FarClip = 0.f;

	// An empty node that projects nothing until it is built again.
	FCameraSceneNode();
	FCameraSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget, AActor* InViewActor, const FVector& Location,
		const FRotator& Rotation, FLOAT InFieldOfView, FLOAT InNearClip, FLOAT InFarClip);

	// The camera render (the frame drawing of a camera view).
	void Render(FRenderInterface* RI) override;
	FCameraSceneNode* AsCameraSceneNode() override { return this; }

	// The four matrices and the determinant from the eye, the rotation,
	// the field of view and the clip distances.
	virtual void UpdateMatrices();

protected:
	// The state of render mode 8, for the views of a viewer in that mode.
	void SetRenderModeState(FRenderInterface* RI);
	// Draws what the viewport's canvas has queued.
	void FlushCanvas();
};

// The player's own view of the frame, between the renderer's clip
// distances.
class FPlayerSceneNode : public FCameraSceneNode
{
public:
	FPlayerSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget, AActor* InViewActor, const FVector& Location,
		const FRotator& Rotation, FLOAT InFieldOfView);

	// The player render (the frame drawing of the player's view).
	void Render(FRenderInterface* RI) override;
};

// One actor drawn into a box of the screen.
class FActorSceneNode : public FCameraSceneNode
{
public:
	AActor* DrawnActor = nullptr;
	// Taken from a mesh actor's location while it is drawn.
	FVector ActorOffset;

	FActorSceneNode(UObject* InViewport, FRenderTarget* InRenderTarget, AActor* Actor, AActor* InViewActor, const FVector& Location,
		const FRotator& Rotation, FLOAT InFieldOfView, FLOAT InNearClip, FLOAT InFarClip);

	// The actor render (drawing the one actor).
	void Render(FRenderInterface* RI) override;
	FActorSceneNode* AsActorSceneNode() override { return this; }

private:
	// Up to 16 lights of the actor's leaves that reach it (sunlight at any
	// distance), into Out; answers the count.
	INT GatherLights(struct FActorRenderInfo* Info, struct FLightRenderInfo** Out);
};

// The sky zone seen through a sky surface, from where its zone actor
// stands.
class FSkySceneNode : public FLevelSceneNode
{
public:
	FSkySceneNode(FSceneNode* InParent, INT Zone);
	FSkySceneNode* AsSkySceneNode() override { return this; }
};

// The level reflected in a mirror surface.
class FMirrorSceneNode : public FLevelSceneNode
{
public:
	INT MirrorItem = 0;

	FMirrorSceneNode(FSceneNode* InParent, const FPlane& MirrorPlane, INT Zone, INT InMirrorItem);
	FMirrorSceneNode* AsMirrorSceneNode() override { return this; }
};

// The matrix that reflects points in the plane (N, W): rows i = 0..2 are
// the unit row minus 2·N_i·(N, 0), the last row (2W·N, 1).
FMatrix MirrorMatrix(const FPlane& Plane);
// The matrix that turns world directions into the axes of Rotation.
FMatrix ViewRotationMatrix(const FRotator& Rotation);
