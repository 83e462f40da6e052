/*
 * Draws one actor from a light's position by borrowing the viewing actor as the camera.
 * GetAnimatedFrame saves the viewer and viewport state, moves the viewer, renders into
 * RenderTarget and puts the state back. Its early returns come before the first change, so they
 * need no restoring. The target is made on the first render, reused by later ones and freed in
 * Destroy.
 */
#include "engine/render/ShadowBitmapMaterial.h"
#include "core/base/Memory.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"

namespace
{
	constexpr BYTE DT_Mesh = 2;
}

IMPLEMENT_CLASS(UShadowBitmapMaterial, "Engine", "ShadowBitmapMaterial", 0)

#define NATIVE_MEMBER_CLASS UShadowBitmapMaterial
#define NATIVE_MEMBER_NAME "ShadowBitmapMaterial"
#define NATIVE_MEMBER_FILE "engine/render/ShadowBitmapMaterialMembers.inc"
#include "core/object/NativeMemberRows.inc"

void UShadowBitmapMaterial::Destroy()
{
	if (RenderTarget)
		EngineDelete(RenderTarget);
	RenderTarget = nullptr;
	RenderTargetWord = 0;
	UBitmapMaterial::Destroy();
}

UBitmapMaterial* UShadowBitmapMaterial::GetAnimatedFrame(void* DrawArgument)
{
	if (ShadowFlags & ShadowInvalidBits)
		return Cast<UBitmapMaterial>(StandbyMaterial);
	// With no actor, viewer or render interface the material still answers itself, with whatever
	// its target last held.
	if (!ShadowActor)
		return this;
	UObject* Viewport = (UObject*)DrawArgument;
	AActor* Viewer = ClientLink->GetViewportActor(Viewport);
	FRenderInterface* RI = ClientLink->GetViewportRenderInterface(Viewport);
	if (!Viewer || !RI)
		return this;

	// What the render changes, put back after it.
	FActorRenderInfo* const SavedRenderInfo = ShadowActor->RenderInfo;
	const FVector SavedLocation = Viewer->Location;
	const FRotator SavedRotation = Viewer->Rotation;
	INT SavedSizeX = 0, SavedSizeY = 0;
	ClientLink->GetViewportSize(Viewport, SavedSizeX, SavedSizeY);
	FLOAT SavedScaleX = 1.f, SavedScaleY = 1.f;
	ClientLink->GetViewportViewScales(Viewport, SavedScaleX, SavedScaleY);
	// A player controller views in the shadow's render mode; the view flag
	// it loses stays off.
	APlayerController* Player = Cast<APlayerController>(Viewer);
	const INT SavedRendMap = Player ? Player->RendMap : 0;

	// A skeletal mesh is seen from its root bone, anything else from just
	// above its location.
	FVector Origin = ShadowActor->Location + FVector(0.f, 0.f, 5.f);
	// The root bone position is added to the actor's location, replacing the raised origin. The
	// instance is tested for null before MeshLink is asked about it.
	if (ShadowActor->DrawType == DT_Mesh && ShadowActor->MeshInstance && MeshLink->IsSkeletalInstance(ShadowActor->MeshInstance))
		Origin = ShadowActor->Location + MeshLink->GetRootBonePosition(ShadowActor->MeshInstance);
	// With the origin at height 5, LightDirection (0, 0, 1) and LightDistance 200, the viewer goes
	// to height 205 and looks straight down.
	Viewer->Location = Origin + LightDirection * LightDistance;
	Viewer->Rotation = (-LightDirection).ToRotator();
	ClientLink->SetViewportViewScales(Viewport, 1.f, 1.f);
	if (Player)
	{
		Player->RendMap = ShadowRenderMode;
		Player->ShowFlags &= ~ShadowClearedShowFlag;
	}

	// Push and pop stand outside the target test, so they stay paired when no target can be
	// selected.
	RI->PushState();
	if (!RenderTarget)
		RenderTarget = new (EC_EngineNew) FRenderTargetResource();
	// Cleared before the query, so that values from an earlier frame cannot pass for this one's if
	// the query fills nothing.
	RenderTarget->Info = FRenderTargetInfo();
	RI->QueryRenderTarget(4, &RenderTarget->Info);
	if (RI->SelectRenderTarget(RenderTarget))
	{
		RI->Clear(1, 0x00808080u, 0);
		// Leaves a border one texel wide: a 256 x 256 target is drawn from (1, 1) over 254 x 254.
		RI->SetViewport(1, 1, RenderTarget->GetWidth() - 2, RenderTarget->GetHeight() - 2);
		FActorSceneNode Node(Viewport, RenderTarget, ShadowActor, Viewer, Viewer->Location, Viewer->Rotation, LightFOV, RenderNearClip, RenderFarClip);
		Node.Render(RI);
	}
	RI->PopState();

	// The viewer is a live actor, so its own place must be back before the caller goes on. The
	// viewport size is written back too, although this method sets no other size itself.
	ShadowActor->RenderInfo = SavedRenderInfo;
	Viewer->Location = SavedLocation;
	Viewer->Rotation = SavedRotation;
	if (Player)
		Player->RendMap = SavedRendMap;
	ClientLink->SetViewportSize(Viewport, SavedSizeX, SavedSizeY);
	ClientLink->SetViewportViewScales(Viewport, SavedScaleX, SavedScaleY);
	return this;
}
