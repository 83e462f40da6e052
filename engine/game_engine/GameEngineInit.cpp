#include "engine/game_engine/GameEngineInit.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "core/config/URL.h"
#include "core/containers/TextParse.h"
#include "core/files/LinearLoad.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/HudSpriteLink.h"
#include "engine/framework/Input.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/framework/Interactions.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MissionListLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

#include <cstring>

ENGINE_IMAGE_DATA TCHAR SoundBankMapName[SOUND_BANK_MAP_NAME_SIZE] = "";
ENGINE_IMAGE_DATA FLOAT GLoadingProgress = 0.f;
ENGINE_IMAGE_DATA UObject* GameViewport = nullptr;
ENGINE_IMAGE_DATA UObject* TacticalViewTextures[TACTICAL_VIEW_TEXTURES] = {};
ENGINE_IMAGE_DATA BYTE SkirmishHostStarted = 0;

namespace
{
	// The textures of the tactical view, by surface kind 1 to 8.
	const TCHAR* const TacticalViewTextureNames[] = {"t_tactical_view.Wood_1", "t_tactical_view.Roof_2",
		"t_tactical_view.Grass_3", "t_tactical_view.Tree_4", "t_tactical_view.Sky_5", "t_tactical_view.Stone_6",
		"t_tactical_view.Street_7", "t_tactical_view.Destroyable_8"};
	constexpr DWORD TacticalTextureLoadFlags = 2;

	// The one-value parameter block of the "APause" event.
	struct FPauseParms
	{
		UBOOL Value;
	};

	// Sets the interaction master's script-side console (its class's
	// "Console" property), when the class declares one.
	void SetMasterConsole(UInteractionMaster* Master, UObject* Console)
	{
		UObjectProperty* Property = FindField<UObjectProperty>(Master->Class, "Console");
		if (Property)
			*(UObject**)((BYTE*)Master + Property->Offset) = Console;
	}
}

INT ChooseStartMode(const FURL& StartURL, const TCHAR* Token, const TCHAR* CommandLine)
{
	if (StartURL.HasOption("Listen"))
	{
		INT MaxPlayers = 0;
		if (!ParseInt(Token ? Token : "", "maxplayers=", MaxPlayers))
			MaxPlayers = 0;
		return MaxPlayers == 1 ? FGameEngineLink::StartSkirmish : FGameEngineLink::StartNetworkGame;
	}
	const TCHAR* Line = CommandLine ? CommandLine : "";
	if (StrFindNoCase(Line, "?port="))
		return FGameEngineLink::StartNetworkGame;
	if (ParseSwitch(Line, "ssk"))
		return FGameEngineLink::StartSkirmish;
	if (StrFindNoCase(*StartURL.Map, "menumap"))
		return FGameEngineLink::StartMenuMap;
	return FGameEngineLink::StartStoryMission;
}

FString ChooseSoundBankMapName(const FURL& StartURL, INT StartMode, const TCHAR* CommandLine)
{
	FString Map = StartURL.Map;
	const TCHAR* Dot = strchr(*Map, '.');
	if (Dot)
		Map = Map.Mid(0, (INT)(Dot - *Map));

	FString Name;
	bool Found = false;
	if (StartMode == FGameEngineLink::StartStoryMission)
		Found = MissionListLink->MapNameToUMDName(*Map, 2, 0, Name) || MissionListLink->MapNameToUMDName(*Map, 5, 0, Name);
	else if (StartMode == FGameEngineLink::StartSkirmish || StartMode == FGameEngineLink::StartNetworkGame)
		Found = MissionListLink->MapNameToUMDName(*Map, 3, 0, Name);
	if (!Found)
		Name = "menumap0";

	const TCHAR* Line = CommandLine ? CommandLine : "";
	if (FindKeyNoCase(Line, "Editor"))
	{
		const TCHAR* Open = strchr(Line, '(');
		if (Open)
		{
			Name = Open + 1;
			const TCHAR* Close = strchr(*Name, ')');
			if (Close)
				Name = Name.Mid(0, (INT)(Close - *Name));
		}
	}
	return Name;
}

void UGameEngine::ReadServerPackageNames()
{
	// Each "ServerPackages" line of the system ini's game-engine section,
	// in order: the packages a listening server shares beyond its map's.
	FIniSection* Section = GlobalConfigCache ? GlobalConfigCache->FindSection("Engine.GameEngine", 0, 1) : nullptr;
	if (!Section)
		return;
	for (const auto& Pair : Section->Pairs)
		if (!StrCompareNoCase(*Pair.Key, "ServerPackages") && !Pair.Value.IsEmpty() && ServerPackageNames.FindItem(Pair.Value) == INDEX_NONE)
			ServerPackageNames.AddItem(Pair.Value);
}

void UGameEngine::Init()
{
	const bool Online = !IsOfflineBuild();
	FURL DefaultURL("");
	DefaultURL.LoadOptionsFromConfig("DefaultPlayer", "User");
	TCHAR Token[START_TOKEN_SIZE] = "";
	FString Error;

	UEngine::Init();
	CurrentLevel = nullptr;
	ReadServerPackageNames();

	if (EngineIsClient)
	{
		UClass* ClientClass = LoadClassByName(UClient::GetClassObject(), nullptr, "ini:Engine.Engine.ViewportManager");
		Client = ClientClass ? (UClient*)ConstructObject(ClientClass, GetTransientPackage(), FName()) : nullptr;
		if (Client)
			Client->Init(this);
	}

	// The entry level stays loaded under every map; a player controller in
	// it draws the loading frames.
	if (Client && Online)
	{
		LoadMap(FURL("Entry"), nullptr, nullptr, Error);
		ULevel* Loaded = CurrentLevel;
		CurrentLevel = EntryLevel;
		EntryLevel = Loaded;
		if (!EntryPlayerController && EntryLevel)
			EntryPlayerController = (APlayerController*)EntryLevel->SpawnActor(APlayerController::GetClassObject(), FName(),
				FVector(0.f, 0.f, 0.f), FRotator());
	}

	FURL StartURL;
	BuildStartURL(StartURL, Token, START_TOKEN_SIZE);
	const TCHAR* Line = GetCommandLineText();
	StartMode = ChooseStartMode(StartURL, Token, Line);
	FString BankName = ChooseSoundBankMapName(StartURL, StartMode, Line);
	StrCopyBounded(SoundBankMapName, SOUND_BANK_MAP_NAME_SIZE, *BankName);

	FURL Travel(StartURL);
	// A start that is no URL at all is named as the command line gave it
	// (the travel's refusals name theirs).
	if (!StartURL.Valid)
		GlobalWarn->Logf("Cannot load the map: the start URL %s is refused: a map is named by its file name alone, without folders or a device", Token);
	if (!Browse(Travel, nullptr, Error) && Error.IsEmpty() && Online && StrCompareNoCase(Token, StartMapName) != 0)
	{
		MapLoadPhase = 1;
		FURL StartMap(&DefaultURL, StartMapName, TK_Partial);
		Browse(StartMap, nullptr, Error);
	}

	if (Client)
		InitClientSide(StartURL);

	if (SavedGameStore)
		EngineDelete(SavedGameStore);
	SavedGameStore = new (EC_EngineNew) FSavedGameStore();

	UViewport* FirstViewport = FirstViewportOf(Client);
	if (!MenuManagerLink->HasManager())
	{
		if (!MissionListLink->HasList())
			MissionListLink->CreateList();
		MissionListLink->LoadCounts();
		MissionListLink->SyncWithURL(StartURL, Token);

		StartMenus(FirstViewport, *StartURL.Map, StartURL,
			{.MenuSlot = -1, .MenuPage = "P_MemoryCard", .bEngineStart = true, .bSkirmishPageOnlyListening = false});
	}

	// The tactical view and the HUD exist outside the menu map only.
	if (MenuMapMode)
		for (UObject*& Texture : TacticalViewTextures)
			Texture = nullptr;
	else
	{
		TacticalViewTextures[0] = nullptr;
		for (INT i = 0; i < 8; i++)
			TacticalViewTextures[i + 1] =
				LoadObjectByName(UTexture::GetClassObject(), nullptr, TacticalViewTextureNames[i], nullptr, TacticalTextureLoadFlags);
		HudSpriteLink->InitSpriteTables();
	}
}

void UGameEngine::StartMenus(UViewport* Viewport, const TCHAR* Map, const FURL& URL, const FMenuStart& Start)
{
	if (!Start.bEngineStart)
	{
		MenuManagerLink->UnloadDocument(0);
		MenuManagerLink->DestroyManager();
	}
	MenuManagerLink->CreateManager();
	MenuManagerLink->Init(GameLanguage);
	MenuManagerLink->SetViewport(Viewport);
	MenuManagerLink->SetLevel(InfoOf(CurrentLevel));
	MenuManagerLink->SetCurrentLevel(CurrentLevel);
	MenuManagerLink->SetGUIController(Viewport ? Viewport->GUIController : nullptr);

	if (StrCompareNoCaseN(Map, "Menumap", 7) == 0)
	{
		if (Start.bEngineStart)
			MissionListLink->SelectMissionOfKind(0, FMenuManagerLink::MISSION_MenuMap);
		MenuManagerLink->LoadDocument("QOR_Menu.mgb", Start.MenuSlot);
		MenuManagerLink->SwitchToPage(Start.MenuPage);
		if (Start.bEngineStart)
			MenuMapMode = 1;
		return;
	}

	MenuManagerLink->LoadDocument("QOR_INGAME.mgb", -1);
	// The view actor of the menu manager's viewport (after a travel, the
	// new map's).
	APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
	if (Player)
	{
		Player->UnblockAllActions();
		Player->ClearMenuInputFocus();
	}
	if (StrCompareNoCaseN(Map, "SKR", 3) != 0)
		return;
	const bool Listen = URL.HasOption("Listen");
	if (Listen)
		SkirmishHostStarted = 1;
	else if (Start.bSkirmishPageOnlyListening)
		return;
	MenuManagerLink->SwitchToPage("P_SkirmishStart");
	if (Player)
	{
		FPauseParms Parms{1};
		CallEventWith(Player, ENGINE_APause, &Parms, sizeof(Parms));
	}
}

void UGameEngine::InitClientSide(FURL& StartURL)
{
	UInput::DeclareConfigProperties();

	UClass* MasterClass = LoadClassByName(UInteractionMaster::GetClassObject(), nullptr, "engine.InteractionMaster");
	UInteractionMaster* Master =
		MasterClass ? (UInteractionMaster*)ConstructObject(MasterClass, GetTransientPackage(), FName()) : nullptr;
	Client->InteractionMaster = Master;
	if (Master)
		Master->Client = Client;

	UViewport* Viewport = Client->CreateViewport(FName());
	GameViewport = Viewport;

	// The menus' controller and the console come from the master's script;
	// either may be missing (so are both without a master), and the game
	// then goes on without it.
	UInteraction* GUIController = Master ? Master->AddInteraction("ini:Engine.Engine.GUIController", nullptr) : nullptr;
	if (GUIController && GUIController->IsA(UBaseGUIController::GetClassObject()))
	{
		((UBaseGUIController*)GUIController)->StartController();
		if (Viewport)
			Viewport->GUIController = GUIController;
	}
	UInteraction* Console = Master ? Master->AddInteraction("ini:Engine.Engine.Console", nullptr) : nullptr;
	if (Console)
		SetMasterConsole(Master, Console);
	if (GUIController)
	{
		GUIController->OwnerViewport = Viewport;
		memset(&GUIController->InteractionScriptWord, 0, sizeof(GUIController->InteractionScriptWord));
	}
	if (Console)
		Console->OwnerViewport = Viewport;
	// The viewport's console is the one the master made (the first of its
	// shared interactions when its script lists the console first); none
	// leaves the viewport without a console.
	if (Viewport)
		Viewport->Console = Console;

	if (Viewport)
	{
		FString SpawnError;
		if (CurrentLevel)
			CurrentLevel->SpawnPlayActor(Viewport, 2, StartURL, SpawnError);
		if (Viewport->Input)
			Viewport->Input->AttachToViewport(Viewport);

		// Where a windowed client would sit, read as the game's own
		// settings file has it; the console's viewport is always full
		// screen and its Open takes no position.
		INT PosX = -1, PosY = -1;
		if (!IsOfflineBuild() && GlobalConfigCache)
		{
			GlobalConfigCache->GetInt("WinDrv.WindowsClient", "WindowedViewportPosX", PosX, "R2U.ini");
			GlobalConfigCache->GetInt("WinDrv.WindowsClient", "WindowedViewportPosY", PosY, "R2U.ini");
		}
		(void)PosX;
		(void)PosY;
		Viewport->Open(0, 0, -1, -1);
		RenderDevice = Viewport->RenderDevice;

		if (APlayerController* Player = Viewport->Actor)
		{
			if (StartMode == FGameEngineLink::StartNetworkGame)
				Player->PlayerFlags1 |= APlayerController::bNetClientFlagged;
			else
				Player->PlayerFlags1 &= ~APlayerController::bNetClientFlagged;
		}
	}

	// The listener follows the first viewport in every boot (a boot that
	// passed over linear loading also clears that mark here); without it
	// no sound heard by the player could play.
	CreateAudioSubsystem();
	if (Audio && Viewport)
		Audio->SetViewport(Viewport);
	LinearLoadSuspended = 0;

	if (!StartMenu.IsEmpty() && !StartURL.HasOption("Menu="))
		StartURL.AddOption(*FString::Printf("Menu=%s", *StartMenu));
	if (GUIController)
		OpenURLMenu(this, StartURL, GUIController);
}
