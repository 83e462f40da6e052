#pragma once
#include "core/math/Geometry.h"
#include "core/math/Matrix.h"
#include "core/math/Rotator.h"

class UObject;
class AActor;
class UCameraEffect;

// A camera to build a view from: where it stands, where it looks, and its
// field of view in degrees.
struct FSceneViewCamera
{
	FVector Location;
	FRotator Rotation;
	FLOAT FOV;
};

// A zone's or a physics volume's distance fog: start, end, colour (the
// colour's four bytes as one word, red in the low byte, as the graphics
// engine takes it), the seconds a change of zone fades over, and two
// further range values the render interface takes.
struct FZoneFog
{
	FLOAT Start = 0.f;
	FLOAT End = 0.f;
	DWORD Colour = 0;
	FLOAT TransitionTime = 0.f;
	FLOAT RangeA = 0.f;
	FLOAT RangeB = 0.f;
};

// The fog a player controller carries from frame to frame for its fog
// transitions: the zone it last fogged in, the fog it fades from, the end
// it showed last, and the seconds of game time since the zone changed
// (advanced by the controller's tick).
struct FViewFogState
{
	INT LastFogZone = 0;
	FLOAT FogStart = 0.f;
	FLOAT FogEnd = 0.f;
	FLOAT CurrentFogEnd = 0.f;
	DWORD FogColour = 0;
	FLOAT TransitionClock = 0.f;
};

// What code outside the renderer reaches of a view: a player controller's
// view fields as the scene reads them (its camera actor, field of view and
// the camera location and rotation of its last computed view), the camera
// scene node built for a viewport and its render target from a camera
// (between the engine's near and far clip distances), and the screen
// matrices of the viewport's canvas batcher. The engine's class
// registration installs the engine's views (engine/render/SceneViews.h);
// until then no controller has a camera actor, every point projects to
// the origin of clip space and deprojects onto the camera itself, and the
// batcher's matrices are the identity.
class FSceneViewLink
{
public:
	virtual ~FSceneViewLink() = default;

	virtual AActor* GetCameraActor(AActor* Controller)
	{
		(void)Controller;
		return nullptr;
	}
	virtual FLOAT GetFieldOfView(AActor* Controller)
	{
		(void)Controller;
		return 90.f;
	}
	virtual void GetLastView(AActor* Controller, FVector& Location, FRotator& Rotation)
	{
		(void)Controller;
		Location = FVector(0.f, 0.f, 0.f);
		Rotation = FRotator(0, 0, 0);
	}

	// Through the camera scene node: a world point to clip space (x, y,
	// z, w), and a clip-space point back to the world.
	virtual FPlane Project(UObject* Viewport, const FSceneViewCamera& Camera, const FVector& Point)
	{
		(void)Viewport;
		(void)Camera;
		(void)Point;
		return FPlane(0.f, 0.f, 0.f, 1.f);
	}
	virtual FVector Deproject(UObject* Viewport, const FSceneViewCamera& Camera, const FPlane& Point)
	{
		(void)Viewport;
		(void)Point;
		return Camera.Location;
	}

	// The canvas batcher's matrices between projection space and the
	// screen's pixels.
	virtual FMatrix GetProjectionToScreen(UObject* Viewport)
	{
		(void)Viewport;
		return IdentityMatrix;
	}
	virtual FMatrix GetScreenToProjection(UObject* Viewport)
	{
		(void)Viewport;
		return IdentityMatrix;
	}

	// The engine's near clip distance, the first of its two view values.
	virtual FLOAT GetNearClip() { return 1.f; }

	// The rest of a player controller's view as the scene nodes and the
	// canvas read it: its field of view written back, its wireframe
	// switch, its show-volumes flag, its distance-fog flag with the fog's
	// current end distance, and its orthographic zoom.
	virtual void SetFieldOfView(AActor* Controller, FLOAT FOV)
	{
		(void)Controller;
		(void)FOV;
	}
	virtual bool IsWireframe(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual void SetWireframe(AActor* Controller, bool bWireframe)
	{
		(void)Controller;
		(void)bWireframe;
	}
	virtual bool ShowsVolumes(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual bool HasDistanceFog(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual FLOAT GetCurrentFogEnd(AActor* Controller)
	{
		(void)Controller;
		return 0.f;
	}
	virtual FLOAT GetOrthoZoom(AActor* Controller)
	{
		(void)Controller;
		return 0.f;
	}
	// An actor's hidden-from-owner flag: its owner's views leave it out
	// unless they look from behind.
	virtual bool IsHiddenFromOwner(AActor* Actor)
	{
		(void)Actor;
		return false;
	}
	// A zone's sky clip range (its sky near and far distances), and its
	// distance fog: false without one, else true with the fog's end
	// distance.
	virtual void GetZoneSkyRange(AActor* Zone, FLOAT& Near, FLOAT& Far)
	{
		(void)Zone;
		Near = 0.f;
		Far = 0.f;
	}
	virtual bool GetZoneDistanceFog(AActor* Zone, FLOAT& FogEnd)
	{
		(void)Zone;
		FogEnd = 0.f;
		return false;
	}
	// What the frame drawing reads of a player controller besides: its
	// draw-the-HUD and HUD-hidden flags, its camera effect (null: none), whether either fog-transition bit is set,
	// its fog state kept from frame to frame (null: none), its custom view
	// matrix (false without one) and its lighting-preview flag.
	virtual bool DrawsHUD(AActor* Controller)
	{
		(void)Controller;
		return true;
	}
	virtual bool IsHUDHidden(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual UCameraEffect* GetCameraEffect(AActor* Controller)
	{
		(void)Controller;
		return nullptr;
	}
	virtual bool UsesFogTransitions(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual struct FViewFogState* GetFogState(AActor* Controller)
	{
		(void)Controller;
		return nullptr;
	}
	virtual bool GetCustomViewMatrix(AActor* Controller, FMatrix& Out)
	{
		(void)Controller;
		(void)Out;
		return false;
	}
	virtual bool IsLightingPreview(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	// A zone's fog values, filled whether or not it fogs, and whether its
	// distance fog is on; the same of a physics volume.
	virtual bool GetZoneFog(AActor* Zone, struct FZoneFog& Out)
	{
		(void)Zone;
		(void)Out;
		return false;
	}
	virtual bool GetVolumeFog(AActor* Volume, struct FZoneFog& Out)
	{
		(void)Volume;
		(void)Out;
		return false;
	}
	// What the level draw reads of zones and actors beyond their native
	// members: a zone's sky zone (null: none), its near and far clip
	// distances (false: the renderer's own), its portal distance (0:
	// none), its switch that suppresses sky views and portal volumes, and
	// whether Other is on its excluded-zone list; an actor's draw distance
	// and a static-mesh group's cull distance (0: no limit).
	virtual AActor* GetZoneSkyZone(AActor* Zone)
	{
		(void)Zone;
		return nullptr;
	}
	virtual bool GetZoneClipRange(AActor* Zone, FLOAT& Near, FLOAT& Far)
	{
		(void)Zone;
		Near = 0.f;
		Far = 0.f;
		return false;
	}
	virtual FLOAT GetZonePortalDistance(AActor* Zone)
	{
		(void)Zone;
		return 0.f;
	}
	virtual bool ZoneSuppressesSkyAndPortals(AActor* Zone)
	{
		(void)Zone;
		return false;
	}
	virtual bool IsZoneExcluded(AActor* Zone, AActor* Other)
	{
		(void)Zone;
		(void)Other;
		return false;
	}
	virtual FLOAT GetDrawDistance(AActor* Actor)
	{
		(void)Actor;
		return 0.f;
	}
	virtual FLOAT GetGroupCullDistance(AActor* Group)
	{
		(void)Group;
		return 0.f;
	}
};

// The renderer's views as the engine reaches them; never null.
extern FSceneViewLink* SceneViewLink;
// Installs a link; null puts the do-nothing base back.
void SetSceneViewLink(FSceneViewLink* Link);
// Whether the do-nothing base is installed.
bool HasDefaultSceneViewLink();
