/*
 * Answers the renderer's questions about views by casting the actors it is handed to engine
 * classes and reading their fields, and installs nothing by itself. An actor of the wrong class
 * gets a neutral answer such as zero, null or false, so callers need not check the type first.
 * Projection builds a temporary camera scene node per call, while the canvas matrices come from
 * the viewport's batcher or are worked out from its size. The link object has no fields of its
 * own: state that lasts between frames lives in the controllers, and the clip distances are the
 * renderer's globals.
 */
#include "engine/render/SceneViews.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Volumes.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"

#include <cstring>

namespace
{
	// In degrees, and equal to what the base link answers, so a missing controller gives the same
	// angle whichever link is installed.
	constexpr FLOAT NO_CONTROLLER_FOV = 90.f;

	APlayerController* Player(AActor* Actor)
	{
		return Cast<APlayerController>(Actor);
	}

	// Flag may combine several bits; one of them being set is enough for true. UsesFogTransitions
	// relies on this to test two bits in one call.
	bool ViewFlag(AActor* Actor, DWORD Flag)
	{
		APlayerController* P = Player(Actor);
		return P && (P->ViewFlags & Flag);
	}

	// The colour's four bytes as one word (red in the low byte).
	DWORD PackedColour(const FColor& Colour)
	{
		DWORD Word = 0;
		// Copying the bytes keeps their order in memory and avoids reading an FColor through a
		// DWORD pointer, which the aliasing rules forbid. FColor must therefore stay at least four
		// bytes long, with its channels in the order the graphics engine takes.
		memcpy(&Word, &Colour, sizeof(Word));
		return Word;
	}

	// The distance fog's range and colour as a zone and a physics volume
	// both keep them.
	template<class T> void DistanceFogOf(const T* Source, FZoneFog& Out)
	{
		// T needs only these three member names, with no common base class. The transition time
		// and the two range values are left alone, since only zones supply them.
		Out.Start = Source->DistanceFogStart;
		Out.End = Source->DistanceFogEnd;
		Out.Colour = PackedColour(Source->DistanceFogColor);
	}

	class FEngineSceneViews : public FSceneViewLink
	{
	public:
		// The camera's actor is the one the player's last view was computed
		// from (PlayerCalcView keeps it); none before its first view.
		AActor* GetCameraActor(AActor* Controller) override
		{
			APlayerController* P = Player(Controller);
			return P ? P->CachedViewActor : nullptr;
		}
		// A controller without a field of view yet (0 before its defaults)
		// sees as one without a controller.
		FLOAT GetFieldOfView(AActor* Controller) override
		{
			AController* C = Cast<AController>(Controller);
			// Tests for AController, not the player class, so other controllers report their own
			// angle too. A negative angle falls back to 90 just as 0 does.
			return C && C->CurrentFOV > 0.f ? C->CurrentFOV : NO_CONTROLLER_FOV;
		}
		void SetFieldOfView(AActor* Controller, FLOAT FOV) override
		{
			if (AController* C = Cast<AController>(Controller))
				C->CurrentFOV = FOV;
		}
		void GetLastView(AActor* Controller, FVector& Location, FRotator& Rotation) override
		{
			if (APlayerController* P = Player(Controller))
			{
				Location = P->CachedViewLocation;
				Rotation = P->CachedViewRotation;
			}
			else if (Controller)
			{
				// An actor that is no player has no cached view, so its present location and
				// rotation stand in; only a null actor gets the base link's zeros.
				Location = Controller->Location;
				Rotation = Controller->Rotation;
			}
			else
				FSceneViewLink::GetLastView(Controller, Location, Rotation);
		}

		FPlane Project(UObject* Viewport, const FSceneViewCamera& Camera, const FVector& Point) override
		{
			const FCameraSceneNode Node = CameraNode(Viewport, Camera);
			const FPlane Divided = Node.Project(Point);
			// The node returns x, y and z already divided by w, but this link promises undivided
			// clip space, so the division is reversed. A clip point (2, 4, 6, 2) comes back from
			// the node as (1, 2, 3, 2) and leaves here as (2, 4, 6, 2) again.
			return FPlane(Divided.X * Divided.W, Divided.Y * Divided.W, Divided.Z * Divided.W, Divided.W);
		}
		FVector Deproject(UObject* Viewport, const FSceneViewCamera& Camera, const FPlane& Point) override
		{
			const FCameraSceneNode Node = CameraNode(Viewport, Camera);
			// The node multiplies x, y and z by w before applying ScreenToWorld, so the clip-space
			// point is divided first to cancel that: (2, 4, 6, 2) goes in as (1, 2, 3, 2). The
			// result is still homogeneous and gets its own division below.
			const FPlane World = Node.Deproject(FPlane(Point.X / Point.W, Point.Y / Point.W, Point.Z / Point.W, Point.W));
			// A zero w has no finite world position; the camera's location is returned, as the
			// base link does.
			if (World.W == 0.f)
				return Camera.Location;
			return FVector(World.X / World.W, World.Y / World.W, World.Z / World.W);
		}
		FMatrix GetProjectionToScreen(UObject* Viewport) override
		{
			FMatrix ScreenToClip, ClipToScreen;
			CanvasMatrices(Viewport, ScreenToClip, ClipToScreen);
			return ClipToScreen;
		}
		FMatrix GetScreenToProjection(UObject* Viewport) override
		{
			FMatrix ScreenToClip, ClipToScreen;
			CanvasMatrices(Viewport, ScreenToClip, ClipToScreen);
			return ScreenToClip;
		}
		// Read anew on each call, because the frame draw may change the near distance around one
		// frame.
		FLOAT GetNearClip() override { return RenderNearClip; }

		bool IsWireframe(AActor* Controller) override { return ViewFlag(Controller, APlayerController::bWireframe); }
		void SetWireframe(AActor* Controller, bool bWireframe) override
		{
			// Changes only the wireframe bit; the other view switches share the same word and must
			// survive.
			if (APlayerController* P = Player(Controller))
				P->ViewFlags = bWireframe ? P->ViewFlags | APlayerController::bWireframe : P->ViewFlags & ~APlayerController::bWireframe;
		}
		bool ShowsVolumes(AActor* Controller) override { return ViewFlag(Controller, APlayerController::bShowVolumes); }
		bool HasDistanceFog(AActor* Controller) override { return ViewFlag(Controller, APlayerController::bDistanceFog); }
		FLOAT GetCurrentFogEnd(AActor* Controller) override
		{
			APlayerController* P = Player(Controller);
			return P ? P->FogState.CurrentFogEnd : 0.f;
		}
		FLOAT GetOrthoZoom(AActor* Controller) override
		{
			APlayerController* P = Player(Controller);
			return P ? P->OrthoZoom : 0.f;
		}
		// Reports the flag alone. Whether the viewer is the owner, or looks from behind, is for
		// the caller to decide.
		bool IsHiddenFromOwner(AActor* Actor) override { return Actor && (Actor->ActorFlags3 & AActor::bOwnerNoSee); }

		// A view actor that is no player has no HUD switches: it draws
		// what the frame has for it.
		bool DrawsHUD(AActor* Controller) override
		{
			APlayerController* P = Player(Controller);
			return !P || (P->ViewFlags & APlayerController::bDrawHUD);
		}
		bool IsHUDHidden(AActor* Controller) override { return ViewFlag(Controller, APlayerController::bHUDHidden); }
		UCameraEffect* GetCameraEffect(AActor* Controller) override
		{
			APlayerController* P = Player(Controller);
			return P ? P->CameraEffect : nullptr;
		}
		bool UsesFogTransitions(AActor* Controller) override
		{
			return ViewFlag(Controller, APlayerController::bFogTransition | APlayerController::bFogTransitionOnEntry);
		}
		FViewFogState* GetFogState(AActor* Controller) override
		{
			APlayerController* P = Player(Controller);
			// Points into the controller itself, so what the caller writes is kept for the next
			// frame. The pointer must not outlive the controller.
			return P ? &P->FogState : nullptr;
		}
		bool GetCustomViewMatrix(AActor* Controller, FMatrix& Out) override
		{
			APlayerController* P = Player(Controller);
			// Out is written only when the answer is true; otherwise the caller's matrix stays as
			// it was.
			if (!P || !(P->ViewFlags & APlayerController::bCustomViewMatrix))
				return false;
			Out = P->CustomViewMatrix;
			return true;
		}
		bool IsLightingPreview(AActor* Controller) override { return ViewFlag(Controller, APlayerController::bLightingPreview); }

		bool GetZoneFog(AActor* Zone, FZoneFog& Out) override
		{
			AZoneInfo* Z = Cast<AZoneInfo>(Zone);
			if (!Z)
				return false;
			// The values are filled in before the flag is tested, so a zone with fog switched off
			// still reports its range. Only an actor that is no zone leaves Out untouched.
			DistanceFogOf(Z, Out);
			Out.TransitionTime = Z->DistanceFogBlendTime;
			Out.RangeA = Z->FogRangeA;
			Out.RangeB = Z->FogRangeB;
			return (Z->ZoneFlags & AZoneInfo::bDistanceFog) != 0;
		}
		bool GetZoneDistanceFog(AActor* Zone, FLOAT& FogEnd) override
		{
			FZoneFog Fog;
			const bool Fogged = GetZoneFog(Zone, Fog);
			// GetZoneFog fills the end distance even for a zone whose fog is off, so it is
			// replaced by 0 here to keep a stale distance from being used.
			FogEnd = Fogged ? Fog.End : 0.f;
			return Fogged;
		}
		bool GetVolumeFog(AActor* Volume, FZoneFog& Out) override
		{
			APhysicsVolume* V = Cast<APhysicsVolume>(Volume);
			if (!V)
				return false;
			// Fills start, end and colour only; the transition time and range values keep whatever
			// the caller's struct held.
			DistanceFogOf(V, Out);
			return (V->PhysicsVolumeFlags & APhysicsVolume::bDistanceFog) != 0;
		}

		// A zone that gives no far distance keeps the renderer's range.
		void GetZoneSkyRange(AActor* Zone, FLOAT& Near, FLOAT& Far) override
		{
			AZoneInfo* Z = Cast<AZoneInfo>(Zone);
			Near = Z ? Z->SkyNearClip : 0.f;
			Far = Z && Z->SkyFarClip > 0.f ? Z->SkyFarClip : RenderFarClip;
		}
		bool GetZoneClipRange(AActor* Zone, FLOAT& Near, FLOAT& Far) override
		{
			AZoneInfo* Z = Cast<AZoneInfo>(Zone);
			// The zone's range counts only if far lies beyond near. With both at 0 the base link
			// answers 0, 0 and false, which tells the caller to use the renderer's own distances;
			// 10 and 5000 are returned with true.
			if (!Z || Z->SkyFarClip <= Z->SkyNearClip)
				return FSceneViewLink::GetZoneClipRange(Zone, Near, Far);
			Near = Z->SkyNearClip;
			Far = Z->SkyFarClip;
			return true;
		}
		AActor* GetZoneSkyZone(AActor* Zone) override
		{
			AZoneInfo* Z = Cast<AZoneInfo>(Zone);
			return Z ? Z->SkyZone : nullptr;
		}
		FLOAT GetZonePortalDistance(AActor* Zone) override
		{
			AZoneInfo* Z = Cast<AZoneInfo>(Zone);
			return Z ? Z->PortalDistance : 0.f;
		}
		bool ZoneSuppressesSkyAndPortals(AActor* Zone) override
		{
			AZoneInfo* Z = Cast<AZoneInfo>(Zone);
			return Z && (Z->ZoneFlags & AZoneInfo::bLonelyZone);
		}
		bool IsZoneExcluded(AActor* Zone, AActor* Other) override
		{
			AZoneInfo* Z = Cast<AZoneInfo>(Zone);
			// One-sided: only Zone's own list is searched, so Zone excluding Other does not mean
			// Other excludes Zone.
			return Z && Other && Z->ManualExcludes.ContainsItem(Other);
		}
		FLOAT GetDrawDistance(AActor* Actor) override { return Actor ? Actor->CullDistance : 0.f; }
		FLOAT GetGroupCullDistance(AActor* Group) override
		{
			AStaticMeshGroup* G = Cast<AStaticMeshGroup>(Group);
			return G ? G->GroupCullDistance : 0.f;
		}

	private:
		static FCameraSceneNode CameraNode(UObject* Viewport, const FSceneViewCamera& Camera)
		{
			// Built afresh for each projection, so it follows the current render target and clip
			// distances. It has no view actor, since only its matrices are used.
			return FCameraSceneNode(Viewport, ClientLink->GetViewportRenderTarget(Viewport), nullptr, Camera.Location, Camera.Rotation, Camera.FOV,
				RenderNearClip, RenderFarClip);
		}
		// The viewport canvas's batcher's, or those of a batcher of the
		// viewport's size.
		static void CanvasMatrices(UObject* Viewport, FMatrix& ScreenToClip, FMatrix& ClipToScreen)
		{
			// The canvas's batcher comes first, so that callers map pixels with the same matrices
			// the canvas holds.
			UCanvas* Canvas = Cast<UCanvas>(ClientLink->GetViewportCanvas(Viewport));
			if (Canvas && Canvas->Batcher)
			{
				ScreenToClip = Canvas->Batcher->ScreenToClip;
				ClipToScreen = Canvas->Batcher->ClipToScreen;
				return;
			}
			INT Width = 0, Height = 0;
			ClientLink->GetViewportSize(Viewport, Width, Height);
			// A viewport without area has no pixels to map, so both directions become the
			// identity, matching the base link.
			if (Width <= 0 || Height <= 0)
			{
				ScreenToClip = ClipToScreen = IdentityMatrix;
				return;
			}
			FCanvasUtil::ScreenMatrices(Width, Height, ScreenToClip, ClipToScreen);
		}
	};

	FEngineSceneViews EngineSceneViews;
}

FSceneViewLink* GetEngineSceneViewLink()
{
	return &EngineSceneViews;
}
