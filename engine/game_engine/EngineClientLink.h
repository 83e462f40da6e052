/*
 * Lets code that knows only the FClientLink interface reach a running client and its viewports.
 * Viewports cross the interface as UObject pointers and are checked against the client's list in
 * the source file. The Client pointer is the link's only state, so setting or clearing it switches
 * the answers of all methods at once.
 */
#pragma once
#include "engine/game_engine/ClientLink.h"

// Names alone are enough here, since both classes appear only as pointers; includers are spared
// the client and viewport headers.
class UClient;
class UViewport;

// The engine's link to a real client (UClient) and its viewports: every
// query of FClientLink answered from them. Each client holds one and
// installs it when it is made.
class FEngineClientLink : public FClientLink
{
public:
	// A plain pointer that the link never deletes. It may be null, but must not outlive the
	// client, because the methods follow it whenever it is set.
	UClient* Client = nullptr;

	// True says nothing about viewports: GetViewportCount may still be 0.
	bool HasClient() override { return Client != nullptr; }
	INT GetViewportCount() override;
	UObject* GetViewport(INT Index) override;
	AActor* GetViewportActor(UObject* Viewport) override;
	void SetViewportActor(UObject* Viewport, AActor* Actor) override;
	// Copies from viewport to actor; CopyViewFromActor goes the other way.
	void CopyViewToActor(UObject* Viewport, AActor* Actor) override;
	void CopyViewFromActor(UObject* Viewport, AActor* Actor) override;
	bool ViewportWaitsForVerticalSync() override;
	INT GetTextureDetailOffset(BYTE LODGroup) override;
	void ReadViewportInput(UObject* Viewport, FLOAT DeltaSeconds) override;
	void TickInteractionMaster(FLOAT DeltaSeconds) override;
	void Exec(const TCHAR* Cmd, FString& Reply) override;
	UBOOL ExecClient(const TCHAR* Cmd, FOutputDevice& Ar) override;
	void FlushClient() override;
	void UpdateGamma() override;
	void RestoreGamma() override;
	UBOOL ProcessKeyEvent(UObject* Viewport, BYTE Key, BYTE Action, FLOAT Delta) override;
	UBOOL ProcessKeyType(UObject* Viewport, BYTE Key, TCHAR Character) override;
	UBOOL ViewportExec(UObject* Viewport, const TCHAR* Cmd, FOutputDevice& Ar) override;
	INT GetViewportPadIndex(UObject* Viewport) override;
	// Accepts any object, and is true only for one in the client's viewport list.
	bool IsViewport(UObject* Player) override;
	// Null when the viewport is not found, so test the result before walking the list.
	TArray<class UInteraction*>* GetViewportInteractions(UObject* Viewport) override;
	FOutputDevice* GetViewportOutput(UObject* Viewport) override;
	void SetViewportTravel(UObject* Viewport, const TCHAR* URL) override;
	UObject* GetViewportInput(UObject* Viewport) override;
	UObject* GetViewportGUIController(UObject* Viewport) override;
	FRenderInterface* GetViewportRenderInterface(UObject* Viewport) override;
	void GetViewportSize(UObject* Viewport, INT& SizeX, INT& SizeY) override;
	void SetViewportSize(UObject* Viewport, INT SizeX, INT SizeY) override;
	INT GetViewportSharing(UObject* Viewport) override;
	void SetViewportTacticalView(UObject* Viewport, INT Value) override;
	INT GetViewportTacticalView(UObject* Viewport) override;
	FViewportDrawState** GetViewportDrawStates(UObject* Viewport) override;
	FRenderTarget* GetViewportRenderTarget(UObject* Viewport) override;
	void GetViewportViewScales(UObject* Viewport, FLOAT& ScaleX, FLOAT& ScaleY) override;
	void SetViewportViewScales(UObject* Viewport, FLOAT ScaleX, FLOAT ScaleY) override;
	BYTE GetViewportRecursionMask(UObject* Viewport) override;
	void SetViewportRecursionMask(UObject* Viewport, BYTE Mask) override;
	bool ViewportOverridesZone(UObject* Viewport) override;
	void ClearViewportCinematic(UObject* Viewport) override;
	void SetViewportCinematic(UObject* Viewport) override;
	void FlushViewportDevice(UObject* Viewport) override;
	UObject* GetViewportCanvas(UObject* Viewport) override;
	bool GetViewportLetterbox(UObject* Viewport, FLOAT& Scale) override;
	UObject* GetInteractionMaster() override;
	bool ScreenFlashesOn() override;
	FRenderResourceFlush* GetViewportResourceFlush(UObject* Viewport) override;

private:
	// Viewport as one of this client's viewports, or null.
	UViewport* Find(UObject* Viewport) const;
};
