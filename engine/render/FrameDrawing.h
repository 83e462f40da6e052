#pragma once
#include "engine/render/RenderResource.h"

class UObject;
class UMaterial;

// The renderer's HUD-drawing flag, set while the view actor's HUD draws
// (the skinned-mesh drawing reads it), and its HUD-texture flag word (bit
// 0 set while the HUD's layer draws).
extern UBOOL GRenderDrawingHUD;
extern DWORD GRenderHUDTextureFlags;
constexpr DWORD HUDTEXTURE_Drawing = 1;

// A render resource waiting to be released: it lives FramesToLive more
// frames, then the render device drops its copy and the resource is
// deleted (it must come from the engine heap).
class FPendingReleaseResource : public FRenderResource
{
public:
	FPendingReleaseResource* NextPending = nullptr;
	INT FramesToLive = 0;
	INT PendingRevision = 0;
	UBOOL bDirty = 0;
};

// The release list's head: null at start-up.
extern FPendingReleaseResource* GPendingReleases;
// Puts Resource on the release list, to go after Frames frames.
void QueueResourceRelease(FPendingReleaseResource* Resource, INT Frames);
// The release pass of a frame drawn through Viewport: every entry is made
// clean and counts a frame down; those whose count has run out are
// unlinked, dropped by the viewport's render device and deleted.
void ReleasePendingResources(UObject* Viewport);

// The view actor's HUD drawn on the viewport's canvas, unless the view
// actor hides it, with the renderer's HUD-drawing flag set around it.
void DrawPlayerHUD(UObject* Viewport);

// The screen flash's overlay: a final blend (mode 2, no depth writes)
// over an opaque white texture, made on first use and forgotten by each
// garbage collection, after which the next flash makes it again. Null
// while the material classes are not registered.
UMaterial* FlashOverlayMaterial();
// Drops the overlay and its white texture without freeing them: their
// heap is gone (the end of a boot pass).
void ForgetFlashOverlay();
