/*
 * Answers the engine's questions about its client and viewports by passing each one on to the live
 * objects. Callers hand viewports over as plain UObject pointers; Find accepts one only if the
 * client lists it, and the methods that read or change a given viewport go through it first. A
 * viewport that Find rejects gives a fallback value or no effect, and the client-wide methods fall
 * back in the same way when there is no client. Nothing is cached, so each answer reflects the
 * viewport's state at the time of the call.
 */
#include "engine/game_engine/EngineClientLink.h"
#include "engine/render/RenderDevice.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"

UViewport* FEngineClientLink::Find(UObject* Viewport) const
{
	// Callers may pass null, and the link may have no client yet; both count as "not found", so
	// the methods below need no null checks of their own.
	if (!Client || !Viewport)
		return nullptr;
	UViewport* V = Cast<UViewport>(Viewport);
	// Being a viewport is not enough: one that this client does not list is refused too, so its
	// fields are neither read nor written through this link.
	return V && Client->Viewports.ContainsItem(V) ? V : nullptr;
}

INT FEngineClientLink::GetViewportCount()
{
	return Client ? Client->Viewports.Num : 0;
}

UObject* FEngineClientLink::GetViewport(INT Index)
{
	// With two viewports, indices 0 and 1 answer and -1 or 2 gives null, so a caller may probe
	// past the end.
	return Client && Index >= 0 && Index < Client->Viewports.Num ? Client->Viewports[Index] : nullptr;
}

AActor* FEngineClientLink::GetViewportActor(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? V->Actor : nullptr;
}

void FEngineClientLink::SetViewportActor(UObject* Viewport, AActor* Actor)
{
	// An actor that is not a player controller becomes null in the cast, so the viewport then
	// loses its old actor instead of keeping it.
	if (UViewport* V = Find(Viewport))
		V->Actor = Cast<APlayerController>(Actor);
}

namespace
{
	// The player controller's seven view fields, in the viewport's order.
	INT* ActorViewField(APlayerController* A, INT i)
	{
		// The order here is the mapping: entry i pairs with ViewFields[i], so index 0 is ShowFlags
		// and index 4 is RendMap. ShowFlags is reached as an INT so that one loop can copy its
		// bits with the rest. The index is not checked; callers stay below VIEWPORT_VIEW_FIELDS.
		INT* const Fields[VIEWPORT_VIEW_FIELDS] = {(INT*)&A->ShowFlags, &A->ViewMisc1, &A->ViewMisc2, &A->ViewMisc3, &A->RendMap,
			&A->ViewMisc4, &A->ViewMisc5};
		return Fields[i];
	}
}

void FEngineClientLink::CopyViewToActor(UObject* Viewport, AActor* Actor)
{
	// The actor need not be the one the viewport holds. Unless both casts succeed nothing is
	// copied, so the fields are never left half updated.
	UViewport* V = Find(Viewport);
	APlayerController* A = Cast<APlayerController>(Actor);
	if (V && A)
		for (INT i = 0; i < VIEWPORT_VIEW_FIELDS; i++)
			*ActorViewField(A, i) = V->ViewFields[i];
}

void FEngineClientLink::CopyViewFromActor(UObject* Viewport, AActor* Actor)
{
	UViewport* V = Find(Viewport);
	APlayerController* A = Cast<APlayerController>(Actor);
	if (V && A)
		for (INT i = 0; i < VIEWPORT_VIEW_FIELDS; i++)
			V->ViewFields[i] = *ActorViewField(A, i);
}

bool FEngineClientLink::ViewportWaitsForVerticalSync()
{
	// The first viewport alone decides; the settings of further viewports are not looked at.
	UViewport* V = FirstViewportOf(Client);
	return V && V->bWaitForVerticalSync;
}

INT FEngineClientLink::GetTextureDetailOffset(BYTE LODGroup)
{
	return Client ? Client->GetTextureDetailOffset(LODGroup) : 0;
}

void FEngineClientLink::ReadViewportInput(UObject* Viewport, FLOAT DeltaSeconds)
{
	if (UViewport* V = Find(Viewport))
		V->UpdateInput(DeltaSeconds);
}

void FEngineClientLink::TickInteractionMaster(FLOAT DeltaSeconds)
{
	if (Client && Client->InteractionMaster)
		Client->InteractionMaster->DispatchTick(DeltaSeconds);
}

void FEngineClientLink::Exec(const TCHAR* Cmd, FString& Reply)
{
	// Output is gathered here first and then replaces whatever Reply held, even when there is no
	// client to run the command. Whether the command was recognised is dropped; ExecClient returns
	// that.
	FStringOutputDevice Out;
	if (Client)
		Client->Exec(Cmd, Out);
	Reply = Out;
}

UBOOL FEngineClientLink::ExecClient(const TCHAR* Cmd, FOutputDevice& Ar)
{
	return Client ? Client->Exec(Cmd, Ar) : 0;
}

void FEngineClientLink::FlushClient()
{
	if (Client)
		Client->Flush();
}

void FEngineClientLink::UpdateGamma()
{
	if (Client)
		Client->UpdateGamma();
}

void FEngineClientLink::RestoreGamma()
{
	if (Client)
		Client->RestoreGamma();
}

UBOOL FEngineClientLink::ProcessKeyEvent(UObject* Viewport, BYTE Key, BYTE Action, FLOAT Delta)
{
	// The viewport goes to the interactions as given, without passing through Find.
	// UEngine::InputEvent stops when this is nonzero and otherwise goes on to the key bindings.
	return Client && Client->InteractionMaster && Client->InteractionMaster->DispatchKeyEvent(Viewport, Key, Action, Delta);
}

UBOOL FEngineClientLink::ProcessKeyType(UObject* Viewport, BYTE Key, TCHAR Character)
{
	(void)Character;
	return Client && Client->InteractionMaster && Client->InteractionMaster->DispatchKeyType(Viewport, Key);
}

UBOOL FEngineClientLink::ViewportExec(UObject* Viewport, const TCHAR* Cmd, FOutputDevice& Ar)
{
	UViewport* V = Find(Viewport);
	return V ? V->Exec(Cmd, Ar) : 0;
}

INT FEngineClientLink::GetViewportPadIndex(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	// -1 marks a missing viewport, so that it cannot be mistaken for index 0.
	return V ? V->PadIndex : -1;
}

bool FEngineClientLink::IsViewport(UObject* Player)
{
	return Find(Player) != nullptr;
}

TArray<UInteraction*>* FEngineClientLink::GetViewportInteractions(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	// This is the viewport's own list, not a copy: what the caller adds or removes changes the
	// viewport.
	return V ? (TArray<UInteraction*>*)&V->LocalInteractions : nullptr;
}

FOutputDevice* FEngineClientLink::GetViewportOutput(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	// The static_cast moves the pointer to the viewport's output device base, which need not lie
	// at the object's start; a reinterpreting cast could give a wrong address.
	return V ? static_cast<FOutputDevice*>(V) : nullptr;
}

void FEngineClientLink::SetViewportTravel(UObject* Viewport, const TCHAR* URL)
{
	if (UViewport* V = Find(Viewport))
	{
		V->PendingTravelURL = FString(URL ? URL : "");
		// Type and item flag are reset along with the URL, so values left by an earlier travel
		// request do not carry over to this one.
		V->PendingTravelType = 0;
		V->TravelWithItems = 0;
	}
}

void FEngineClientLink::ClearViewportCinematic(UObject* Viewport)
{
	if (UViewport* V = Find(Viewport))
		V->bCinematic = 0;
}

void FEngineClientLink::SetViewportCinematic(UObject* Viewport)
{
	if (UViewport* V = Find(Viewport))
		V->bCinematic = 1;
}

void FEngineClientLink::FlushViewportDevice(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	if (V && V->RenderDevice)
		V->RenderDevice->Flush(V);
}

UObject* FEngineClientLink::GetViewportInput(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? (UObject*)V->Input : nullptr;
}

UObject* FEngineClientLink::GetViewportGUIController(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? V->GUIController : nullptr;
}

FRenderInterface* FEngineClientLink::GetViewportRenderInterface(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? V->RenderInterface : nullptr;
}

void FEngineClientLink::GetViewportSize(UObject* Viewport, INT& SizeX, INT& SizeY)
{
	if (UViewport* V = Find(Viewport))
	{
		SizeX = V->SizeX;
		SizeY = V->SizeY;
	}
	else
		FClientLink::GetViewportSize(Viewport, SizeX, SizeY);
}

void FEngineClientLink::SetViewportSize(UObject* Viewport, INT SizeX, INT SizeY)
{
	if (UViewport* V = Find(Viewport))
	{
		// Only the recorded size changes; nothing is resized or reallocated here.
		V->SizeX = SizeX;
		V->SizeY = SizeY;
	}
}

INT FEngineClientLink::GetViewportSharing(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? V->Sharing : 0;
}

void FEngineClientLink::SetViewportTacticalView(UObject* Viewport, INT Value)
{
	if (UViewport* V = Find(Viewport))
	{
		V->TacticalView = Value;
		// Raised on every call, even when the value equals the old one.
		V->bTacticalViewChanged = 1;
	}
}

INT FEngineClientLink::GetViewportTacticalView(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? V->TacticalView : 0;
}

FViewportDrawState** FEngineClientLink::GetViewportDrawStates(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? V->SceneDrawing : nullptr;
}

FRenderTarget* FEngineClientLink::GetViewportRenderTarget(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? V->RenderTarget.GetRenderTarget() : nullptr;
}

void FEngineClientLink::GetViewportViewScales(UObject* Viewport, FLOAT& ScaleX, FLOAT& ScaleY)
{
	if (UViewport* V = Find(Viewport))
	{
		ScaleX = V->ViewScaleX;
		ScaleY = V->ViewScaleY;
	}
	else
		FClientLink::GetViewportViewScales(Viewport, ScaleX, ScaleY);
}

void FEngineClientLink::SetViewportViewScales(UObject* Viewport, FLOAT ScaleX, FLOAT ScaleY)
{
	if (UViewport* V = Find(Viewport))
	{
		V->ViewScaleX = ScaleX;
		V->ViewScaleY = ScaleY;
	}
}

BYTE FEngineClientLink::GetViewportRecursionMask(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	// The fallback is 1, not 0, so bit 0 stays set without a viewport. The cast keeps the low
	// eight bits of the stored mask.
	return V ? (BYTE)V->RecursionMask : 1;
}

void FEngineClientLink::SetViewportRecursionMask(UObject* Viewport, BYTE Mask)
{
	if (UViewport* V = Find(Viewport))
		V->RecursionMask = Mask;
}

bool FEngineClientLink::ViewportOverridesZone(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V && V->bOverrideZone;
}

UObject* FEngineClientLink::GetViewportCanvas(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? (UObject*)V->Canvas : nullptr;
}

bool FEngineClientLink::GetViewportLetterbox(UObject* Viewport, FLOAT& Scale)
{
	UViewport* V = Find(Viewport);
	// Scale is written in every case, and holds the viewport's ratio even while bCinematic is off;
	// the return value tells whether to apply it.
	Scale = V ? V->CinematicRatio : 1.f;
	return V && V->bCinematic;
}

UObject* FEngineClientLink::GetInteractionMaster()
{
	return Client ? (UObject*)Client->InteractionMaster : nullptr;
}

bool FEngineClientLink::ScreenFlashesOn()
{
	// Without a client, flashes count as on; with one, its ScreenFlashes bit decides.
	return !Client || (Client->ScreenFlashesWord & UClient::ScreenFlashes) != 0;
}

FRenderResourceFlush* FEngineClientLink::GetViewportResourceFlush(UObject* Viewport)
{
	UViewport* V = Find(Viewport);
	return V ? V->RenderDevice : nullptr;
}
