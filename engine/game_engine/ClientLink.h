#pragma once
#include "core/containers/String.h"

class UObject;
class AActor;
class FOutputDevice;
class FRenderInterface;
class FRenderTarget;
class FViewportDrawState;

// The engine's client as the level reaches it: its viewports, each with
// the actor it looks through and the view state it keeps (show flags and
// the other view fields) while no level holds it. The client installs its
// own link with SetClientLink once it exists; until then the engine has
// no client and no viewport.
class FClientLink
{
public:
	virtual ~FClientLink() = default;

	// Whether the engine has a client (a local player) at all.
	virtual bool HasClient() { return false; }
	virtual INT GetViewportCount() { return 0; }
	// Viewport Index (0 .. count-1), a UViewport object.
	virtual UObject* GetViewport(INT Index)
	{
		(void)Index;
		return nullptr;
	}
	virtual AActor* GetViewportActor(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	virtual void SetViewportActor(UObject* Viewport, AActor* Actor)
	{
		(void)Viewport;
		(void)Actor;
	}
	// Copies the viewport's seven view fields into its actor, or back.
	virtual void CopyViewToActor(UObject* Viewport, AActor* Actor)
	{
		(void)Viewport;
		(void)Actor;
	}
	virtual void CopyViewFromActor(UObject* Viewport, AActor* Actor)
	{
		(void)Viewport;
		(void)Actor;
	}
	// Asks Viewport to take a new size (blit flags, width, height, a
	// flag); answers whether it did.
	virtual UBOOL ResizeViewport(UObject* Viewport, DWORD BlitFlags, INT Width, INT Height, INT Flag)
	{
		(void)Viewport;
		(void)BlitFlags;
		(void)Width;
		(void)Height;
		(void)Flag;
		return 1;
	}
	// Whether the console's viewport exists and its vertical-sync switch is
	// set: the end of each graphics frame then waits for the vertical blank.
	virtual bool ViewportWaitsForVerticalSync() { return false; }
	// The client's level-of-detail offset for a texture detail group, which
	// textures add to their own shift (0 without a client).
	virtual INT GetTextureDetailOffset(BYTE LODGroup)
	{
		(void)LODGroup;
		return 0;
	}
	// The paused level's input read of a viewport, and the interaction
	// master's frame.
	virtual void ReadViewportInput(UObject* Viewport, FLOAT DeltaSeconds)
	{
		(void)Viewport;
		(void)DeltaSeconds;
	}
	virtual void TickInteractionMaster(FLOAT DeltaSeconds) { (void)DeltaSeconds; }
	// Runs Cmd through the client's command interface; Reply receives
	// what the handler answers (nothing when none takes the command).
	virtual void Exec(const TCHAR* Cmd, FString& Reply)
	{
		(void)Cmd;
		(void)Reply;
	}
	// The engine's commands offered to the client (UClient::Exec): 1 when
	// the client took Cmd.
	virtual UBOOL ExecClient(const TCHAR* Cmd, FOutputDevice& Ar)
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}
	// The client's cache flush and its gamma (UClient::Flush,
	// UClient::UpdateGamma, UClient::RestoreGamma).
	virtual void FlushClient() {}
	virtual void UpdateGamma() {}
	virtual void RestoreGamma() {}
	// A key event and a typed character offered to the client's
	// interaction master (ProcessKeyEvent, ProcessKeyType): 1 when it took
	// them; 0 as well when the client has no interaction master.
	virtual UBOOL ProcessKeyEvent(UObject* Viewport, BYTE Key, BYTE Action, FLOAT Delta)
	{
		(void)Viewport;
		(void)Key;
		(void)Action;
		(void)Delta;
		return 0;
	}
	virtual UBOOL ProcessKeyType(UObject* Viewport, BYTE Key, TCHAR Character)
	{
		(void)Viewport;
		(void)Key;
		(void)Character;
		return 0;
	}
	// Runs a command line through Viewport's command execution (its input
	// object's commands, then the player's chain of handlers); 1 when one
	// of them took it.
	virtual UBOOL ViewportExec(UObject* Viewport, const TCHAR* Cmd, FOutputDevice& Ar)
	{
		(void)Viewport;
		(void)Cmd;
		(void)Ar;
		return 0;
	}
	// The pad index of Viewport, which "SETINPUT" compares with.
	virtual INT GetViewportPadIndex(UObject* Viewport)
	{
		(void)Viewport;
		return 0;
	}
	// Whether Player (a player controller's Player) is a local viewport.
	virtual bool IsViewport(UObject* Player)
	{
		(void)Player;
		return false;
	}

	// What the interactions reach of a viewport: its own interaction list
	// (null reads as an empty list), the output device it is for a command
	// run on its behalf (null: the log), its pending travel (the URL, with
	// travel type and items flag 0), its input object (UInput, or null),
	// and its size as plain fields.
	virtual TArray<class UInteraction*>* GetViewportInteractions(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	virtual FOutputDevice* GetViewportOutput(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	virtual void SetViewportTravel(UObject* Viewport, const TCHAR* URL)
	{
		(void)Viewport;
		(void)URL;
	}
	virtual UObject* GetViewportInput(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	// The render interface Viewport's frame draws through (null while
	// no frame is being drawn): the canvas hands it to its batcher.
	virtual FRenderInterface* GetViewportRenderInterface(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	virtual void GetViewportSize(UObject* Viewport, INT& SizeX, INT& SizeY)
	{
		(void)Viewport;
		SizeX = 480;
		SizeY = 272;
	}
	virtual void SetViewportSize(UObject* Viewport, INT SizeX, INT SizeY)
	{
		(void)Viewport;
		(void)SizeX;
		(void)SizeY;
	}
	// A viewport's sharing word (0 for a viewport that shows on its own
	// part of the screen), and its tactical-view value, which sets the
	// viewport's tactical-view changed marker with it.
	virtual INT GetViewportSharing(UObject* Viewport)
	{
		(void)Viewport;
		return 0;
	}
	virtual void SetViewportTacticalView(UObject* Viewport, INT Value)
	{
		(void)Viewport;
		(void)Value;
	}
	// The viewport's tactical-view value (0: the tactical view is off),
	// and its draw-everything flag (1 passes every draw-distance test; any
	// non-zero value passes the zone test of the level's actors).
	virtual INT GetViewportTacticalView(UObject* Viewport)
	{
		(void)Viewport;
		return 0;
	}
	// The viewport's special-view flag (cleared when a viewport is made):
	// static meshes then draw section by section.
	virtual INT GetViewportSpecialView(UObject* Viewport)
	{
		(void)Viewport;
		return 0;
	}
	virtual INT GetViewportDrawEverything(UObject* Viewport)
	{
		(void)Viewport;
		return 0;
	}
	// The two slots a viewport keeps for the scene drawing between frames
	// (the level's weather: streaks in the first, flakes in the second),
	// which the viewport deletes when it goes; null without a viewport.
	virtual FViewportDrawState** GetViewportDrawStates(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	// The viewport's flag that makes skeletal meshes leave out their chunk
	// drawing.
	virtual bool SkipsSkeletalMeshes(UObject* Viewport)
	{
		(void)Viewport;
		return false;
	}

	// What the scene nodes read of a viewport: the render target its frame
	// draws into (null: the viewport's own size counts), its horizontal
	// and vertical view scales (1.0 unless letterboxing changes them), the
	// recursion-mask byte that each child scene node of a frame takes and
	// doubles, the zone-override flag (views then stand in zone 0), and
	// the render-mode test of its view actor (the scene then turns volume
	// fog, the far frustum plane and owner visibility off).
	virtual FRenderTarget* GetViewportRenderTarget(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	virtual void GetViewportViewScales(UObject* Viewport, FLOAT& ScaleX, FLOAT& ScaleY)
	{
		(void)Viewport;
		ScaleX = 1.f;
		ScaleY = 1.f;
	}
	virtual void SetViewportViewScales(UObject* Viewport, FLOAT ScaleX, FLOAT ScaleY)
	{
		(void)Viewport;
		(void)ScaleX;
		(void)ScaleY;
	}
	virtual BYTE GetViewportRecursionMask(UObject* Viewport)
	{
		(void)Viewport;
		return 1;
	}
	virtual void SetViewportRecursionMask(UObject* Viewport, BYTE Mask)
	{
		(void)Viewport;
		(void)Mask;
	}
	virtual bool ViewportOverridesZone(UObject* Viewport)
	{
		(void)Viewport;
		return false;
	}
	virtual bool IsSpecialRenderMode(UObject* Viewport)
	{
		(void)Viewport;
		return false;
	}

	// What the frame drawing of a view reads of a viewport besides: its
	// canvas (a UCanvas, or null), its letterbox (the cinematic band: on,
	// with the vertical view scale it draws with), the client's
	// interaction master (null without one), the client's screen-flash
	// setting, the static-mesh group suppression flag, and the render
	// device as the release of a render resource reaches it (null without
	// one).
	virtual UObject* GetViewportCanvas(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	virtual bool GetViewportLetterbox(UObject* Viewport, FLOAT& Scale)
	{
		(void)Viewport;
		Scale = 1.f;
		return false;
	}
	virtual UObject* GetInteractionMaster() { return nullptr; }
	virtual bool ScreenFlashesOn() { return true; }
	virtual bool SuppressesStaticMeshGroups(UObject* Viewport)
	{
		(void)Viewport;
		return false;
	}
	virtual class FRenderResourceFlush* GetViewportResourceFlush(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}

	// What the game engine's travel and map loading ask of a viewport: its
	// GUI controller (null when none), clearing its cinematic flag before a
	// level is left, and, once a map is in, resetting its input object and
	// flushing its render device (when it has one) with it. A scene
	// manager sets the cinematic flag while its scene runs.
	virtual UObject* GetViewportGUIController(UObject* Viewport)
	{
		(void)Viewport;
		return nullptr;
	}
	virtual void ClearViewportCinematic(UObject* Viewport) { (void)Viewport; }
	virtual void SetViewportCinematic(UObject* Viewport) { (void)Viewport; }
	virtual void ResetViewportInput(UObject* Viewport) { (void)Viewport; }
	virtual void FlushViewportDevice(UObject* Viewport) { (void)Viewport; }
};

// The client as the engine reaches it; never null.
extern FClientLink* ClientLink;
// Installs a link; null puts the do-nothing base back.
void SetClientLink(FClientLink* Link);
