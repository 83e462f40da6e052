// The game engine's console: UGameEngine::Exec takes its own commands
// (travel, disconnect and quit, the peer notices, saved games and
// checkpoints, the sound commands), then offers the text to the current
// level, the level's game info and the engine base. Words the other
// console sends arrive through UGameEngine::ExecPeerWord.
#include "engine/game_engine/GameEngineCommands.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/config/Localize.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/files/LinearLoad.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "core/object/Property.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MissionListLink.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "platform/ImageSection.h"

#include <cctype>
#include <climits>
#include <cstdlib>

ENGINE_IMAGE_DATA INT ReloadFromMenu = 0;
ENGINE_IMAGE_DATA INT HealRecoverCount = 0;
ENGINE_IMAGE_DATA INT SoundFadeValue = 0;
ENGINE_IMAGE_DATA INT CancelInProgress = 0;

namespace
{
	const TCHAR DisconnectOnlineURL[] = "menu_onl_ps2.jexmap?Menu=GUI.ps2_WaitReturnLobby";
	const TCHAR DisconnectOfflineURL[] = "Menumap01_ps2.jexmap?Menu=GUI.jex_MenuMain";
	constexpr FLOAT CancelledMessageSeconds = 2.f;
	constexpr INT SetWordSize = 256;
	// Checkpoint loads from the menu, since the last save, that make
	// "GETHEALRECOVER" answer "TRUE".
	constexpr INT HealRecoverLimit = 3;

	// The words the other console sends; only these run as commands when
	// they come from the network.
	const TCHAR* const PeerWords[] = {"ISHOSTQUIT", "ISHOSTRESTART", "ISCLIENTQUIT", "ISCLIENTRESTART", "HOSTQUIT", "CLIENTQUIT"};

	// The first viewport of the client, or null when there is none.
	UObject* FirstViewport()
	{
		return ClientLink->GetViewportCount() > 0 ? ClientLink->GetViewport(0) : nullptr;
	}

	// Sends Word as a line of text to each client connection of Driver,
	// flushing each when asked.
	void SendToClients(UObject* Driver, const TCHAR* Word, bool bFlush)
	{
		const INT Count = NetDriverLink->GetClientConnectionCount(Driver);
		for (INT i = 0; i < Count; i++)
			if (UObject* Connection = NetDriverLink->GetClientConnection(Driver, i))
			{
				NetDriverLink->SendConnectionText(Connection, Word);
				if (bFlush)
					NetDriverLink->FlushConnection(Connection);
			}
	}

	// The quit notice of "EXIT" and "QUIT" through one level's driver: a
	// client tells its server, a host its clients (each notice flushed at
	// once: the game ends right after, before any tick could send it); then
	// the server connection's control channel closes.
	void SendQuitNotice(ULevelBase* Level, bool bFlushClientQuit)
	{
		if (!Level || !Level->NetDriver)
			return;
		if (UObject* Server = NetDriverLink->GetServerConnection(Level->NetDriver))
		{
			NetDriverLink->SendConnectionText(Server, "CLIENTQUIT");
			if (bFlushClientQuit)
				NetDriverLink->FlushConnection(Server);
		}
		else
			SendToClients(Level->NetDriver, "HOSTQUIT", true);
		CloseServerChannel(Level);
		NetDriverLink->NotifyGameEnds(Level->NetDriver);
	}

	// The save slot of "SAVEGAME" and its kin: true with its decimal value
	// when the argument starts with a digit (values past the integer range
	// stop at its ends).
	bool ParseSaveSlot(const TCHAR* Text, INT& Slot)
	{
		if (!isdigit((unsigned char)*Text))
			return false;
		Slot = ParseSaveNumber(Text);
		return true;
	}

	// Whether a network client must refuse "SET Class Property ...": an
	// actor class (not a game info) whose property is not configurable.
	bool IsRefusedClientSet(const TCHAR* Cmd)
	{
		const TCHAR* Str = Cmd;
		if (!ParseCommandWord(Str, "SET"))
			return false;
		TCHAR ClassName[SetWordSize], PropertyName[SetWordSize];
		if (!ParseToken(Str, ClassName, SetWordSize, 1) || !ParseToken(Str, PropertyName, SetWordSize, 1))
			return false;
		UClass* Class = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), ANY_PACKAGE, ClassName);
		if (!Class)
			return false;
		UProperty* Property = FindField<UProperty>(Class, PropertyName);
		return Property && Class->IsChildOf(AActor::GetClassObject()) && !Class->IsChildOf(AGameInfo::GetClassObject()) &&
			!(Property->PropFlags & (PF_Config | PF_GlobalConfig));
	}
}

UBOOL UGameEngine::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	const TCHAR* Str = Cmd;
	const bool Offline = IsOfflineBuild();

	// Travel: through the first viewport's travel request when there is
	// one (the next tick carries it out), otherwise at once.
	const bool Open = ParseCommandWord(Str, "OPEN");
	if (Open || ParseCommandWord(Str, "START"))
	{
		const INT TravelType = Open ? TK_Partial : TK_Absolute;
		if (UObject* Viewport = FirstViewport())
			SetClientTravel(Viewport, Str, 0, TravelType);
		else
		{
			FURL URL(&LastTravelURL, Str, (ETravelKind)TravelType);
			FString Error;
			if (!Browse(URL, nullptr, Error) && !Error.IsEmpty())
				Ar.Logf(Open ? "Open failed: %s" : "Start failed: %s", *Error);
		}
		return 1;
	}
	if (ParseCommandWord(Str, "SERVERTRAVEL"))
	{
		ALevelInfo* Info = InfoOf(CurrentLevel);
		if (!EngineIsServer || EngineIsClient || !Info)
			return 0;
		struct
		{
			FString URL;
			UBOOL bItems;
		} Parms;
		Parms.URL = Str;
		Parms.bItems = 0;
		Info->SendEvent(ENGINE_ServerTravel, &Parms);
		return 1;
	}
	if (ParseCommandWord(Str, "SAY"))
	{
		ALevelInfo* Info = InfoOf(CurrentLevel);
		if (!EngineIsServer || EngineIsClient || !Info || !Info->Game)
			return 0;
		struct
		{
			AActor* Sender;
			FString Msg;
			FName Type;
		} Parms;
		Parms.Sender = nullptr;
		Parms.Msg = Str;
		Parms.Type = FName();
		Info->Game->SendEvent(ENGINE_Broadcast, &Parms);
		return 1;
	}
	if (ParseCommandWord(Str, "DISCONNECT"))
	{
		if (UObject* Viewport = FirstViewport())
		{
			if (!Offline)
			{
				CloseServerChannel(CurrentLevel);
				CloseServerChannel(PendingLevel);
			}
			ClientLink->ExecClient("XLIVE DISCONNECT", Ar);
			SetClientTravel(Viewport, Offline ? DisconnectOfflineURL : DisconnectOnlineURL, 0, TK_Absolute);
		}
		else
		{
			FURL URL(&LastTravelURL, "?failed", TK_Absolute);
			FString Error;
			if (!Browse(URL, nullptr, Error) && !Error.IsEmpty())
				Ar.Logf("Disconnect failed: %s", *Error);
		}
		return 1;
	}
	if (ParseCommandWord(Str, "RECONNECT"))
	{
		if (UObject* Viewport = FirstViewport())
			SetClientTravel(Viewport, *LastTravelURL.ToString(0), 0, TK_Absolute);
		else
		{
			FURL URL = LastTravelURL;
			FString Error;
			if (!Browse(URL, nullptr, Error) && !Error.IsEmpty())
				Ar.Logf("Reconnect failed: %s", *Error);
		}
		return 1;
	}
	if (ParseCommandWord(Str, "HOSTQUIT") || ParseCommandWord(Str, "CLIENTQUIT"))
		return 0;

	// The peer notices. The console that quits or restarts sends the word;
	// the other one, which runs the word it receives, sets the menu
	// manager's notice.
	const bool HostRestart = ParseCommandWord(Str, "ISHOSTRESTART");
	if (HostRestart || ParseCommandWord(Str, "ISHOSTQUIT"))
	{
		if (Offline || !CurrentLevel || !CurrentLevel->NetDriver)
			return 0;
		if (NetDriverLink->GetServerConnection(CurrentLevel->NetDriver))
			MenuManagerLink->SetPeerNotice(HostRestart ? FMenuManagerLink::PEER_HostRestart : FMenuManagerLink::PEER_HostQuit);
		else
			SendToClients(CurrentLevel->NetDriver, HostRestart ? "ISHOSTRESTART" : "ISHOSTQUIT", true);
		return 1;
	}
	const bool ClientRestart = ParseCommandWord(Str, "ISCLIENTRESTART");
	if (ClientRestart || ParseCommandWord(Str, "ISCLIENTQUIT"))
	{
		if (Offline || !CurrentLevel || !CurrentLevel->NetDriver)
			return 0;
		if (UObject* Server = NetDriverLink->GetServerConnection(CurrentLevel->NetDriver))
		{
			NetDriverLink->SendConnectionText(Server, ClientRestart ? "ISCLIENTRESTART" : "ISCLIENTQUIT");
			NetDriverLink->FlushConnection(Server);
		}
		else if (NetDriverLink->GetClientConnectionCount(CurrentLevel->NetDriver) > 0)
			MenuManagerLink->SetPeerNotice(ClientRestart ? FMenuManagerLink::PEER_ClientRestart : FMenuManagerLink::PEER_ClientQuit);
		return 1;
	}
	if (ParseCommandWord(Str, "EXIT") || ParseCommandWord(Str, "QUIT"))
	{
		// The engine goes on: whoever asked ends the game or the pass.
		if (!Offline)
		{
			SendQuitNotice(CurrentLevel, true);
			SendQuitNotice(PendingLevel, false);
		}
		Ar.Log("Closing by request");
		return 1;
	}
	if (ParseCommandWord(Str, "GETCURRENTTICKRATE"))
	{
		Ar.Logf("%f", UEngine::MeasuredTickRate);
		return 1;
	}
	if (ParseCommandWord(Str, "GETMAXTICKRATE"))
	{
		Ar.Logf("%f", GetMaxTickRate());
		return 1;
	}
	if (ParseCommandWord(Str, "GSPYLITE"))
	{
		LaunchURL("GSpyLite.exe", "", nullptr);
		return 1;
	}

	// Saved games: the argument is the slot; without a digit the command
	// does nothing.
	INT Slot = 0;
	if (ParseCommandWord(Str, "SAVEGAME"))
	{
		if (ParseSaveSlot(Str, Slot))
			SaveGame(Slot);
		return 1;
	}
	if (ParseCommandWord(Str, "SAVEGAMEDELETE"))
	{
		if (ParseSaveSlot(Str, Slot))
			DeleteSaveGame(Slot);
		return 1;
	}
	if (ParseCommandWord(Str, "SAVEGAMEEXISTS"))
	{
		if (ParseSaveSlot(Str, Slot))
			Ar.Log(SaveGameExists(Slot) ? "TRUE" : "FALSE");
		return 1;
	}
	if (ParseCommandWord(Str, "GETHEALRECOVER"))
	{
		Ar.Log(HealRecoverCount < HealRecoverLimit ? "FALSE" : "TRUE");
		return 1;
	}

	// Checkpoints: the commands only ask; the tick saves or loads after
	// the delay, drawing the activity set here meanwhile.
	if (ParseCommandWord(Str, "CHECKPOINT_LOAD_KVO"))
	{
		if (MissionListLink->CheckpointsAllowed())
		{
			if (UObject* Viewport = FirstViewport())
				CloseAllMenus(ClientLink->GetViewportGUIController(Viewport), 0);
			if (ALevelInfo* Info = InfoOf(CurrentLevel))
				Info->EngineStatus = ALevelInfo::STATUS_Loading;
			CheckpointLoadRequested = 1;
			CheckpointDelay = 1;
			if (ReloadFromMenu)
				HealRecoverCount++;
		}
		return 1;
	}
	if (ParseCommandWord(Str, "CHECKPOINT_SAVE_KVO"))
	{
		if (MissionListLink->CheckpointsAllowed())
		{
			ALevelInfo* Info = InfoOf(CurrentLevel);
			if (Info)
				Info->EngineStatus = ALevelInfo::STATUS_Saving;
			CheckpointSaveRequested = 1;
			CheckpointDelay = 1;
			if (APlayerController* Player = Info ? Cast<APlayerController>(Info->GetLocalPlayerController()) : nullptr)
				Player->SetMenuInputFocus();
			HealRecoverCount = 0;
		}
		return 1;
	}
	if (ParseCommandWord(Str, "CANCEL"))
	{
		if (CancelInProgress)
			return 1;
		CancelInProgress = 1;
		if (PendingLevel)
		{
			if (NetDriverLink->SkipPendingFile(PendingLevel))
			{
				CancelInProgress = 0;
				return 1;
			}
			SetProgress(LocalizeProgress("CancelledConnect", "Engine"), "", CancelledMessageSeconds);
		}
		else
			SetProgress("", "", 0.f);
		CancelPending();
		CancelInProgress = 0;
		return 1;
	}
	if (ParseCommandWord(Str, "SoundFade"))
	{
		ParseInt(Str, "VALUE=", SoundFadeValue);
		return 1;
	}
	if (ParseCommandWord(Str, "IsSoundFade"))
	{
		Ar.Logf("%d", SoundFadeValue);
		return 1;
	}
	if (ParseCommandWord(Str, "PLAYCredit"))
		return 1;
	if (ParseCommandWord(Str, "PLAYQortutorial"))
		return 0;
	// The movie's name that follows is not used.
	if (ParseCommandWord(Str, "PLAYMOVIE"))
		return 0;
	if (ParseCommandWord(Str, "SOUND_REBOOT"))
	{
		// Only while a map change reads past the load stream: a new audio
		// subsystem listens through the old one's viewport.
		if (LinearLoadSuspended)
		{
			if (Audio)
			{
				UViewport* Viewport = Audio->GetViewport();
				UObject::DeleteObject(Audio);
				Audio = nullptr;
				CreateAudioSubsystem();
				if (Audio)
					Audio->SetViewport(Viewport);
			}
			LinearLoadSuspended = 0;
		}
		return 1;
	}

	// Everything else: the level, the game info's script commands, and
	// the engine base, which a network client may not use to change what
	// the server owns.
	if (CurrentLevel && CurrentLevel->Exec(Cmd, Ar))
		return 1;
	ALevelInfo* Info = InfoOf(CurrentLevel);
	if (Info && Info->Game && Info->Game->ExecScriptCommand(Cmd, Ar))
		return 1;
	if (Info && Info->NetMode == ALevelInfo::NM_Client && IsRefusedClientSet(Cmd))
		return 0;
	return UEngine::Exec(Cmd, Ar);
}

UBOOL UGameEngine::ExecPeerWord(const TCHAR* Word, FOutputDevice& Ar)
{
	if (!Word)
		return 0;
	// One of the protocol's words, alone on its line.
	for (const TCHAR* Known : PeerWords)
	{
		const TCHAR* Str = Word;
		if (!ParseCommandWord(Str, Known))
			continue;
		while (*Str == '\r' || *Str == '\n' || *Str == ' ' || *Str == '\t')
			Str++;
		return *Str ? 0 : Exec(Known, Ar);
	}
	return 0;
}
