/*
 * Runs a viewport's HUD drawing, keeps the list of render resources waiting to be freed, and
 * builds the flash overlay's material on first use. Queued resources go to the front of the list
 * headed by GPendingReleases; each release pass counts them down, then flushes and deletes the
 * expired ones. The overlay's material is cached between calls and built again once it is no
 * longer a valid object.
 */
#include "engine/render/FrameDrawing.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GlobalTempObjects.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/SolidColorTexture.h"
#include "platform/ImageSection.h"

#include <cmath>

UBOOL GRenderDrawingHUD = 0;
DWORD GRenderHUDTextureFlags = 0;
FPendingReleaseResource* GPendingReleases = nullptr;

namespace
{
	// The flash overlay's blend mode: the overlay's alpha over the frame.
	constexpr BYTE FLASH_BLEND_MODE = 2;

	// The overlay's texture, a render resource made once; its two
	// materials are temporary objects that collections forget.
	ENGINE_IMAGE_DATA FSolidColorTexture* FlashWhite = nullptr;
	ENGINE_IMAGE_DATA UObject* FlashProxy = nullptr;
	ENGINE_IMAGE_DATA UObject* FlashBlend = nullptr;

	// At exit the list holder deletes the first entry left.
	struct FPendingReleaseHolder
	{
		~FPendingReleaseHolder()
		{
			if (GPendingReleases)
				delete GPendingReleases;
			GPendingReleases = nullptr;
		}
	} PendingReleaseHolder;
} // namespace

// The list takes ownership: Resource must be deletable and not already queued, since its
// NextPending is overwritten.
void QueueResourceRelease(FPendingReleaseResource* Resource, INT Frames)
{
	if (!Resource)
		return;
	Resource->FramesToLive = Frames;
	Resource->NextPending = GPendingReleases;
	GPendingReleases = Resource;
}

void ReleasePendingResources(UObject* Viewport)
{
	// Link addresses the pointer that leads to the current entry, so the head and later entries
	// unlink alike. An entry queued with 2 frames survives the first pass and goes in the second;
	// 1 or less goes in the first.
	FPendingReleaseResource** Link = &GPendingReleases;
	while (FPendingReleaseResource* Entry = *Link)
	{
		Entry->bDirty = 0;
		if (--Entry->FramesToLive > 0)
		{
			Link = &Entry->NextPending;
			continue;
		}
		*Link = Entry->NextPending;
		// The flush needs the entry's cache id, so it comes before the delete.
		if (FRenderResourceFlush* Device = ClientLink->GetViewportResourceFlush(Viewport))
			Device->FlushResource(Entry->GetCacheId());
		delete Entry;
	}
}

void DrawPlayerHUD(UObject* Viewport)
{
	APlayerController* Viewer = Cast<APlayerController>(ClientLink->GetViewportActor(Viewport));
	UCanvas* Canvas = Cast<UCanvas>(ClientLink->GetViewportCanvas(Viewport));
	GRenderDrawingHUD = 1;
	// A HUD draws on a canvas only.
	if (Viewer && Canvas && !SceneViewLink->IsHUDHidden(Viewer))
		if (AHUD* Hud = Cast<AHUD>(Viewer->HUD))
			Hud->DrawHUD(Canvas);
	GRenderDrawingHUD = 0;
}

UMaterial* FlashOverlayMaterial()
{
	if (FlashBlend && UObject::IsValidObject(FlashBlend))
		return (UMaterial*)FlashBlend;
	UClass* ProxyClass = UProxyBitmapMaterial::GetClassObject();
	UClass* BlendClass = UFinalBlend::GetClassObject();
	if (!ProxyClass || !BlendClass)
		return nullptr;
	if (!FlashWhite)
		FlashWhite = new (EC_EngineNew) FSolidColorTexture(0xFFFFFFFF);
	UObject* Outer = UObject::GetTransientPackage();
	UProxyBitmapMaterial* Proxy = (UProxyBitmapMaterial*)UObject::ConstructObject(ProxyClass, Outer, FName(), 0);
	UFinalBlend* Blend = (UFinalBlend*)UObject::ConstructObject(BlendClass, Outer, FName(), 0);
	// Nothing is cached on this path except FlashWhite, so a later call tries again.
	if (!Proxy || !Blend)
		return nullptr;
	SetProxyTexture(Proxy, FlashWhite);
	Blend->Material = Proxy;
	Blend->FrameBufferBlending = FLASH_BLEND_MODE;
	Blend->BlendFlags &= ~UFinalBlend::bWriteDepth;
	FlashProxy = Proxy;
	FlashBlend = Blend;
	AddGlobalTempObject(&FlashProxy);
	AddGlobalTempObject(&FlashBlend);
	return Blend;
}

// Drops the pointers without freeing anything; the next FlashOverlayMaterial call makes texture
// and materials anew.
void ForgetFlashOverlay()
{
	FlashWhite = nullptr;
	FlashProxy = nullptr;
	FlashBlend = nullptr;
}
