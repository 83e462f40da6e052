// A controller that the server made for a player of this console arrives:
// it is bound to a viewport of the engine's client. The first player rides
// on the real connection (viewport 0); a split-screen player on a child
// connection.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/containers/TextParse.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Input.h"
#include "engine/framework/Interactions.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Engine.h"
#include "engine/game_engine/LoadSaveManagerLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "net/connection/ChildConnection.h"

namespace
{
	// The view a network player's controller takes: autonomous proxy, the
	// view flags of a network player and the lit render mode.
	constexpr BYTE NetPlayerRole = 3;
	constexpr DWORD NetPlayerShowFlags = 0x334CC80C;
	constexpr INT NetPlayerRenderMode = 5;

	UClient* ClientOf(APlayerController* Controller)
	{
		ULevel* Level = Controller ? Controller->OwningLevel : nullptr;
		UEngine* Engine = Level ? Cast<UEngine>(Level->Engine) : nullptr;
		return Engine ? Engine->Client : nullptr;
	}

	UEngine* EngineOf(APlayerController* Controller)
	{
		ULevel* Level = Controller ? Controller->OwningLevel : nullptr;
		return Level ? Cast<UEngine>(Level->Engine) : nullptr;
	}

	// The viewport's earlier controller lets it go; the new one takes the
	// network player's view and the viewport.
	void BindController(APlayerController* Controller, UViewport* Viewport)
	{
		if (Viewport->Actor && Viewport->Actor != Controller)
			Viewport->Actor->Player = nullptr;
		Controller->Role = NetPlayerRole;
		Controller->ShowFlags = NetPlayerShowFlags;
		Controller->RendMap = NetPlayerRenderMode;
	}

	void MarkLevelReady(APlayerController* Controller)
	{
		if (ALevelInfo* Info = Controller->Level)
			Info->EngineStatus = ALevelInfo::STATUS_Idle;
	}
}

void UNetConnection::HandleClientPlayer(UObject* Object)
{
	APlayerController* Controller = Cast<APlayerController>(Object);
	UClient* Client = ClientOf(Controller);
	if (!Client || Client->Viewports.Num == 0 || !Client->Viewports[0])
		return;
	UViewport* Viewport = Client->Viewports[0];
	BindController(Controller, Viewport);
	Viewport->CurrentNetSpeed = CurrentNetSpeed;
	Controller->SetPlayer(Viewport);
	if (Viewport->Input)
		Viewport->Input->ClearInputState();
	if (UEngine* Engine = EngineOf(Controller))
		Engine->FlushCaches();
	MarkLevelReady(Controller);
	State = USOCK_Open;
	Actor = Controller;
	LoadPlayerProfile(Viewport);

	// Extra split-screen viewports the command line asks for.
	for (INT i = 1; i <= 3; i++)
	{
		INT Index = 0;
		if (ParseInt(GetCommandLineText(), *FString::Printf("VP%d=", i), Index))
			Client->Exec(*FString::Printf("ADDSPLIT INDEX=%d", Index), *GlobalLog);
	}
}

void UNetConnection::LoadPlayerProfile(UObject* Object)
{
	UViewport* Viewport = Cast<UViewport>(Object);
	if (!Viewport || !Viewport->Actor)
		return;
	const INT Gamepad = Viewport->PadIndex;
	FString Name;
	if (!ParseString(GetCommandLineText(), *FString::Printf("PROF%d=", Gamepad), Name))
		return;
	UClient* Client = Viewport->GetClient();
	if (Client && Client->LoadSaveManager)
		LoadSaveManagerLink->ExecManager(Client->LoadSaveManager,
			*FString::Printf("LOADSAVE PROFILE LOAD DEVICE=0 NAME=%s GAMEPADINDEX=%d", *Name, Gamepad), *GlobalLog);
	FStringOutputDevice Character;
	if (Client)
		Client->Exec(*FString::Printf("LOADSAVE PROFILE GETCHARACTER DEVICE=0 NAME=%s", *Name), Character);
	FString Text(*Character);
	CallEventWith(Viewport->Actor, FName("UpdatePlayer"), &Text, sizeof(Text));
}

void UChildConnection::HandleClientPlayer(UObject* Object)
{
	APlayerController* Controller = Cast<APlayerController>(Object);
	UClient* Client = ClientOf(Controller);
	if (!Client)
		return;
	const INT NewIndex = Client->Viewports.Num;
	Client->Exec("ADDSPLIT_MP INDEX=1", *GlobalLog);
	// Only a handler of that command adds the viewport; none does yet, and
	// the list is never read past its end.
	if (NewIndex <= 0 || NewIndex >= Client->Viewports.Num || !Client->Viewports[NewIndex])
		return;
	UViewport* Viewport = Client->Viewports[NewIndex];
	BindController(Controller, Viewport);
	if (Client->Viewports[0])
		Viewport->CurrentNetSpeed = Client->Viewports[0]->CurrentNetSpeed;
	Controller->SetPlayer(Viewport);
	if (Viewport->Input)
		Viewport->Input->AttachToViewport(Viewport);
	MarkLevelReady(Controller);
	if (Client->InteractionMaster)
		if (UInteraction* Console = Client->InteractionMaster->AddInteraction("ini:Engine.Engine.Console", Viewport))
		{
			Viewport->Console = Console;
			Console->OwnerViewport = Viewport;
		}
	Client->Exec("XLIVE WARN_GUEST_JOINED", *GlobalLog);
}
