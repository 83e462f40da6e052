// The game engine's frames: the frame draw of viewport 0, the frames drawn
// while a level loads, the progress lines handed to the player's scripts,
// the client's tick rate cap, the server's package map and the pointer.
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"
#include "core/math/Coords.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/Interactions.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "platform/Display.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"

#include <cstring>
#include <optional>

ENGINE_IMAGE_DATA UBOOL LoadingFrameBusy = 0;

namespace
{
	// The level info's fade state that blanks the screen.
	constexpr BYTE FADE_BlackScreen = 10;
	// A connection's open state.
	constexpr INT CONNECTION_Open = 3;
	// The near clip distance of a cinematic frame, and the ordinary one
	// that a zoomed camera moves forward from.
	constexpr FLOAT CINEMATIC_NEAR_CLIP = 100.f;
	constexpr FLOAT DEFAULT_NEAR_CLIP = 40.f;
	// A field of view below this (degrees) is a zoomed view.
	constexpr FLOAT ZOOM_FIELD_OF_VIEW = 10.f;
	// The engine's two display buffers: each this long, the second at the
	// first's address exclusive-or this value.
	constexpr DWORD DISPLAY_BUFFER_BYTES = 0x44000;
	// The tick rate cap of a network client, and the seconds a progress
	// line stands.
	constexpr FLOAT MAX_CLIENT_TICK_RATE = 90.f;
	constexpr FLOAT CONNECTING_MESSAGE_SECONDS = 60.f;
	// The loading clock runs from 0 to this over the expected steps.
	constexpr FLOAT LOADING_CLOCK_END = 2.f;
	// The connecting dots: one more every this many calls, back to one
	// after the seventh.
	constexpr INT CONNECTING_CALLS_PER_DOT = 30;
	constexpr INT CONNECTING_MAX_DOT_COUNT = 6;
	// The "show upgrade menu" request of SetProgress.
	constexpr FLOAT UPGRADE_MENU_SECONDS = -1.f;
	// Room for the parameters of an event that native code sends without
	// any (a script may still declare a flag or two).
	constexpr INT PLAIN_EVENT_BLOCK = 16;

	// Blanks the display buffer shown now and the engine's other one. On
	// the host a display that shows nothing from graphics memory (address
	// 0: black already) has nothing to blank.
	void BlankDisplayBuffers()
	{
		FDisplayFrame Shown = {};
		PlatformDisplayGetFrameBuf(&Shown);
		const DWORD Address = PlatformCachedAddr(Shown.Address);
		if (Address < EDRAM_BASE || Address - EDRAM_BASE >= EDRAM_SIZE)
			return;
		const DWORD Offset = Address - EDRAM_BASE;
		for (DWORD Buffer : {Offset, Offset ^ DISPLAY_BUFFER_BYTES})
			if (Buffer <= EDRAM_SIZE - DISPLAY_BUFFER_BYTES)
				memset(PlatformPtr(EDRAM_BASE + Buffer), 0, DISPLAY_BUFFER_BYTES);
	}

	// Sends a script event that takes no parameters from native code.
	void SendPlainEvent(UObject* Object, FName Name)
	{
		BYTE Block[PLAIN_EVENT_BLOCK] = {};
		if (Object)
			CallEventWith(Object, Name, Block, sizeof(Block));
	}

}

void UGameEngine::Draw(UObject* InViewport, UBOOL Blit, BYTE* HitData, INT* HitSize)
{
	UViewport* Viewport = Cast<UViewport>(InViewport);
	if (!EngineRunning || !Viewport || !GameEngineHostLink->DrawingAllowed())
		return;

	APlayerController* Player = Viewport->Actor;
	ALevelInfo* PlayerInfo = Player ? Player->Level : nullptr;
	if (PlayerInfo && PlayerInfo->FadeState == FADE_BlackScreen && !(PlayerInfo->LevelFlags & ALevelInfo::bNetworkGame) && !MenuMapMode)
	{
		BlankDisplayBuffers();
		return;
	}
	// A viewport that no player looks through has no camera.
	if (!Player)
		return;

	AActor* ViewActor = Player;
	FVector CameraLocation = Player->Location;
	FRotator CameraRotation = Player->Rotation;
	Player->PlayerCalcView(ViewActor, CameraLocation, CameraRotation);
	if (!ViewActor)
		ViewActor = Player;

	if (!GameEngineHostLink->HasDisplayListCache())
		return;

	// A joined client waits for the server's level before it draws.
	if (!IsOfflineBuild() && ViewActor->OwningLevel != CurrentLevel && !LevelLoadingFlag)
	{
		UObject* Server = ServerConnectionOf(CurrentLevel);
		if (Server && NetDriverLink->GetConnectionState(Server) == CONNECTION_Open)
			return;
	}

	if (PendingLevel)
		UpdateConnectingMessage();

	ALevelInfo* ViewInfo = ViewActor->Level;
	const BYTE KeptActivity = ViewInfo ? ViewInfo->EngineStatus : 0;
	URenderDevice* Device = Viewport->RenderDevice;
	const bool Precache = Device && Device->PrecacheRequested;
	if (Precache && ViewInfo)
		ViewInfo->EngineStatus = ALevelInfo::STATUS_Precaching;

	// The frame drawn by the previous call is shown now.
	if (Viewport->bPresented && !Precache)
		Viewport->Present();

	const FLOAT FieldOfView = Player->CurrentFOV;
	if (Precache)
	{
		Device->PrecacheRequested = 0;
		SendPlainEvent(ViewInfo, ENGINE_FillPrecacheMaterialsArray);
		SendPlainEvent(ViewInfo, ENGINE_FillPrecacheStaticMeshesArray);
		Viewport->bPrecaching = 1;

		// Two passes over the scene, each in its own precache mode; the
		// second also takes the materials the level listed.
		std::optional<FPlayerSceneNode> Node;
		for (INT Mode = 0; Mode < 2; Mode++)
		{
			if (!Viewport->Lock(HitData, HitSize))
				continue;
			if (!Node)
				Node.emplace(Viewport, &Viewport->RenderTarget, ViewActor, CameraLocation, CameraRotation, FieldOfView);
			Viewport->CurrentSceneNode = (FSceneNode*)&*Node;
			FRenderInterface* RI = Viewport->RenderInterface;
			RI->SetPrecacheMode(Mode);
			Node->Render(RI);
			if (Mode == 1 && ViewInfo)
			{
				for (INT i = 0; i < ViewInfo->PrecacheMaterialList.Num; i++)
					RI->SetMaterial(ViewInfo->PrecacheMaterialList[i]);
				ViewInfo->PrecacheMaterialList.Empty();
			}
			Viewport->CurrentSceneNode = nullptr;
			Viewport->Unlock();
		}
		Viewport->bPrecaching = 0;
		Viewport->bPresented = 0;
		if (ViewActor->OwningLevel)
			ViewActor->OwningLevel->bPrecacheDone = 1;
	}
	else if (Viewport->Lock(HitData, HitSize))
	{
		const FLOAT KeptNearClip = RenderNearClip;
		if (Viewport->bCinematic)
			RenderNearClip = CINEMATIC_NEAR_CLIP;
		const bool Zoomed = FieldOfView < ZOOM_FIELD_OF_VIEW && CurrentLevel;
		if (Zoomed)
		{
			const FVector Forward = (FCoords(FVector(0.f, 0.f, 0.f)) / CameraRotation).XAxis;
			ALevelInfo* LevelInfo = CurrentLevel->GetLevelInfo();
			if (LevelInfo && LevelInfo->ZoomNearClip > 0.f)
				RenderNearClip = LevelInfo->ZoomNearClip;
			CameraLocation += Forward * (RenderNearClip - DEFAULT_NEAR_CLIP);
		}
		Viewport->FrameCameraLocation = CameraLocation;

		FPlayerSceneNode Node(Viewport, &Viewport->RenderTarget, ViewActor, CameraLocation, CameraRotation, FieldOfView);
		Viewport->CurrentSceneNode = (FSceneNode*)&Node;
		FRenderInterface* RI = Viewport->RenderInterface;
		// Opaque black over the whole target, the depth cleared with it.
		RI->Clear(1, 0xFF000000u, 1);
		if (Audio)
			Audio->Update(&Node);
		Node.Render(RI);
		if (Viewport->Canvas)
			Viewport->Canvas->FlushBatcher();
		Viewport->CurrentSceneNode = nullptr;
		Viewport->Unlock();
		Viewport->bPresented = Blit ? 1 : 0;

		if (Viewport->bCinematic || Zoomed)
			RenderNearClip = KeptNearClip;
	}

	if (ViewInfo)
		ViewInfo->EngineStatus = KeptActivity;
}

void UGameEngine::DrawLoadingScreen()
{
	UViewport* Viewport = FirstViewportOf(Client);
	if (!Viewport || !Viewport->Canvas || !Viewport->RenderInterface)
		return;
	DrawAndPresent(Viewport, true);
}

void UGameEngine::DrawAndPresent(UViewport* Viewport, bool bLoadingScreen)
{
	if (Viewport->Canvas)
		Viewport->Canvas->Update();
	// The loading screen clears the depth alone: the last frame's picture
	// stays under the new one.
	if (bLoadingScreen)
		Viewport->RenderInterface->Clear(0, 0, 1);
	Draw(Viewport, 1, nullptr, nullptr);
	// A loading step shows its frame whether or not one was drawn; the
	// loading screen only the frame it drew.
	if (!bLoadingScreen || Viewport->bPresented)
		Viewport->Present();
}

void UGameEngine::UpdateConnectingMessage()
{
	ConnectingCallCount++;
	if (ConnectingDotCount >= CONNECTING_MAX_DOT_COUNT)
		ConnectingDotCount = 0;
	if (ConnectingCallCount % CONNECTING_CALLS_PER_DOT == 0)
		ConnectingDotCount++;
	TCHAR Dots[CONNECTING_MAX_DOT_COUNT + 3] = {};
	for (INT i = 0; i <= ConnectingDotCount && i < CONNECTING_MAX_DOT_COUNT + 1; i++)
		Dots[i] = '.';

	UViewport* Viewport = FirstViewportOf(Client);
	APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
	if (!PendingLevel || !Player)
		return;
	ALevelInfo* Info = Player->Level;
	if (Info && Player->ProgressEndTime < Info->TimeSeconds && PendingLevel->DemoRecDriver)
		SetProgress("", *PendingLevel->URL.Map, CONNECTING_MESSAGE_SECONDS);
	else
		SetProgress(LocalizeProgress("ConnectingText", "Engine"), Dots, CONNECTING_MESSAGE_SECONDS);
}

void UGameEngine::BuildServerPackageMap(UObject* NetDriver, ULevel* Level)
{
	UPackageMap* Map = NetDriverLink->GetMasterPackageMap(NetDriver);
	if (!Map || !Level)
		return;
	UObject::BeginLoad();
	if (Level->Loader)
		Map->AddLinker(Level->Loader);
	for (INT i = 0; i < ServerPackageNames.Num; i++)
		if (ULinkerLoad* Linker = UObject::GetPackageLoader(nullptr, *ServerPackageNames[i], 1, nullptr, nullptr))
			Map->AddLinker(Linker);
	ALevelInfo* Info = Level->GetLevelInfo();
	if (Info && Info->Game && Info->Game->GetClass()->Loader)
		Map->AddLinker(Info->Game->GetClass()->Loader);
	Map->Compute();
	UObject::EndLoad();
}

void UGameEngine::StepLoadingFrame()
{
	UViewport* Viewport = FirstViewportOf(Client);
	if (!Viewport)
		return;
	if (!Viewport->Actor && EntryPlayerController)
	{
		Viewport->Actor = EntryPlayerController;
		EntryPlayerController->Player = Viewport;
		// It views the loading frames as a viewport's camera would.
		EntryPlayerController->ShowFlags = ULevel::CAMERA_SHOW_FLAGS;
	}
	if (LoadingStepTotal == -1)
		return;
	if (!LoadingFrameBusy)
	{
		LoadingFrameBusy = 1;
		DrawAndPresent(Viewport, false);
		LoadingFrameBusy = 0;
	}
	LoadingStepCount++;
	// A total of 0 (or below) from the map's loading data would stop the
	// clock at infinity: the clock only runs over a known number of steps.
	ALevelInfo* Info = Viewport->Actor ? Viewport->Actor->Level : nullptr;
	if (Info && LoadingStepTotal > 0)
		Info->TimeSeconds = (FLOAT)LoadingStepCount / (FLOAT)LoadingStepTotal * LOADING_CLOCK_END;
}

void UGameEngine::SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
{
	UViewport* Viewport = FirstViewportOf(Client);
	APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
	if (!Player)
		return;
	if (Seconds == UPGRADE_MENU_SECONDS && Player->HUD)
		SendPlainEvent(Player->HUD, ENGINE_ShowUpgradeMenu);

	struct
	{
		INT Line;
		FString Text;
		FColor Colour;
	} Line0 = {0, FString(Message), FColor(255, 255, 255, 255)}, Line1 = {1, FString(Title), FColor(255, 255, 255, 255)};
	CallEventWith(Player, ENGINE_SetProgressMessage, &Line0, sizeof(Line0));
	CallEventWith(Player, ENGINE_SetProgressMessage, &Line1, sizeof(Line1));
	struct
	{
		FLOAT Seconds;
	} Time = {Seconds};
	CallEventWith(Player, ENGINE_SetProgressTime, &Time, sizeof(Time));
}

FLOAT UGameEngine::GetMaxTickRate()
{
	if (IsOfflineBuild())
		return 0.f;
	UObject* Server = ServerConnectionOf(CurrentLevel);
	ALevelInfo* Info = InfoOf(CurrentLevel);
	if (!Server || !Info || !(Info->LevelFlags & ALevelInfo::bCapClientTickRate))
		return 0.f;
	UPlayer* Connection = Cast<UPlayer>(Server);
	const FLOAT Rate = (FLOAT)(Connection ? Connection->CurrentNetSpeed : 0) / Info->ClientTickBytes;
	// No speed over no bytes a tick is no rate at all: no limit.
	if (Rate != Rate)
		return 0.f;
	return Rate < MAX_CLIENT_TICK_RATE ? Rate : MAX_CLIENT_TICK_RATE;
}

void UGameEngine::MouseCaptureNotify(UObject* InViewport, DWORD Flags, INT A, INT B)
{
	(void)A;
	(void)B;
	UViewport* Viewport = Cast<UViewport>(InViewport);
	if (!Viewport)
		return;
	if (Flags & 8)
	{
		if (Client && Client->Viewports.Num == 1 && CurrentLevel && !Viewport->IsFullscreen() && !CurrentLevel->IsPausedByPauser() &&
			!(Viewport->PlayerFlags & UPlayer::bShowWindowsMouse))
			Viewport->CaptureReleased(1, 1, 1);
	}
	else if (Flags & 16)
	{
		if (Client && !(Client->CaptureMouseWord & UClient::CaptureMouse))
			Viewport->CaptureReleased(0, 0, 0);
	}
}

void UGameEngine::SetPointerPosition(UObject* InPlayer, FLOAT X, FLOAT Y)
{
	if (UPlayer* Player = Cast<UPlayer>(InPlayer))
	{
		Player->WindowsMouseX = X;
		Player->WindowsMouseY = Y;
	}
}

UBOOL UGameEngine::IsMarkedClassObject(UObject* Object)
{
	return Object && !(Object->Flags & OF_Transient) && (Object->GetClass()->ClassFlags & CF_GameQuery);
}
