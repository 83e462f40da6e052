// The player controller's menu native (the in-game pages by mission kind
// and the end of a story mission with its title card and end movie), its
// travel, clipboard and voice-chat natives and the network addresses.
#include "engine/pawn/PlayerMenus.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/String.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/framework/HUD.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/MissionEndLink.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "platform/DiscDrive.h"
#include "platform/FileDevices.h"
#include "platform/ImageSection.h"

#include <cstdio>
#include <cstring>

// Turns a script's menu code into a page, choosing the set of pages by mission kind, and carries
// out the player's travel, clipboard, voice-chat and address requests through the engine's link
// objects. GPausedByMenu is the state the menu paths share: pause pages set it, closing clears it,
// and the menu native reads it last to decide whether to flag the HUD. Completing a story mission
// can first run a blocking end sequence, in which audio is shut down, a title card and movie play,
// and audio is started again before the page opens.
ENGINE_IMAGE_DATA INT GPausedByMenu = 0;

namespace
{
	// The menu codes: mission completed, failed, pause, the partner's
	// continue-failed page and the observer page.
	constexpr INT MENU_Completed = 0;
	constexpr INT MENU_Failed = 1;
	constexpr INT MENU_Pause = 2;
	constexpr INT MENU_ContinueFailed = 3;
	constexpr INT MENU_Observe = 4;
	// The menus' sound category whose volume survives the end movie, and
	// the audio volume of one of its levels.
	constexpr INT EndMovieSoundCategory = 13;
	// A level of 4 gives a volume of 80.
	constexpr INT VolumePerLevel = 20;
	// The title card's timing and grey level.
	constexpr FLOAT CardFadeSeconds = 5.f;
	// Five seconds of fade plus three at full; the fade out then lasts until second 13.
	constexpr FLOAT CardHoldEnd = 8.f;
	constexpr FLOAT CardFullGrey = 128.f;

	APlayerController* Self(UObject* Context) { return (APlayerController*)Context; }

	void OpenPage(const TCHAR* Name) { MenuManagerLink->OpenPage(Name); }

	void OpenPausePage(const TCHAR* Name)
	{
		// Only pause pages raise the flag; the completed and failed pages leave it as it was.
		OpenPage(Name);
		GPausedByMenu = 1;
	}

	// Pops the top page and gives the local player its actions and input
	// back.
	void CloseMenu()
	{
		MenuManagerLink->PopPage();
		// The viewport's actor need not be a player controller. In that case the input steps are
		// skipped, but the page is still popped and the pause flag cleared.
		if (APlayerController* Local = Cast<APlayerController>(MenuManagerLink->GetViewportActor()))
		{
			Local->UnblockAllActions();
			Local->ClearMenuInputFocus();
		}
		GPausedByMenu = 0;
	}

	// Whether Path starts with a device ("disc0:", ...): a name without one
	// would be taken relative to the current directory.
	bool NamesDevice(const TCHAR* Path)
	{
		// The colon has to come before any slash: "disc0:/a" can pass, "dir/a:b" cannot. The
		// platform must also know the device.
		const TCHAR* Colon = std::strchr(Path, ':');
		const TCHAR* Separator = std::strpbrk(Path, "/\\");
		return Colon && (!Separator || Colon < Separator) && PlatformPathDevice(Path) != FILE_DEVICE_NONE;
	}

	void ShowTitleCard(const TCHAR* EndMoviePath)
	{
		TCHAR Path[512];
		// snprintf returns the length it needed, so a path that would be cut off is dropped
		// instead of opening another file. Language 1 turns "end" into "end.TI1".
		if (std::snprintf(Path, sizeof(Path), "%s.TI%d", EndMoviePath, (int)MissionEndLink->GetLanguage()) >= (int)sizeof(Path))
			return;
		TArray<BYTE> Card;
		if (!ReadTitleCard(Path, Card))
			return;
		const DOUBLE Start = MissionEndLink->Seconds();
		// Blocks until the brightness falls below 0. Progress follows the clock and not a frame
		// count, so slow drawing gives fewer steps, not a longer card. Card holds at least one
		// byte here, because ReadTitleCard refuses empty files.
		for (;;)
		{
			const FLOAT Brightness = TitleCardBrightness((FLOAT)(MissionEndLink->Seconds() - Start));
			if (Brightness < 0.f)
				break;
			MissionEndLink->DrawTitleCard(&Card[0], Card.Num, (INT)(Brightness * CardFullGrey));
		}
	}

	// The end of a story mission when an end movie was named: the audio
	// stops, the title card shows, the movie plays, and drawing and audio
	// come back.
	void PlayMissionEnd(ULevel* Level)
	{
		// In other modes nothing is touched and the completed page opens at once.
		const INT Mode = MissionEndLink->GetMovieMode();
		if (Mode != 2 && Mode != 3)
			return;
		MissionEndLink->FinishFrame();
		const INT VolumeLevel = MenuManagerLink->GetCategoryVolumeLevel(EndMovieSoundCategory);
		UAudioSubsystem* Audio = Level ? EngineAudio(Level->Engine) : nullptr;
		// Destroy shuts the subsystem down but the object stays, as the same pointer is started
		// again with Init below.
		if (Audio)
			Audio->Destroy();
		const TCHAR* FrontMovie = MissionEndLink->GetFrontMoviePath();
		const TCHAR* EndMovie = MissionEndLink->GetEndMoviePath();
		// The front movie's path only decides whether the card shows; the end movie is played
		// either way.
		if (FrontMovie && FrontMovie[0] && EndMovie)
			ShowTitleCard(EndMovie);
		MissionEndLink->PlayMovie(EndMovie);
		MissionEndLink->RestoreDrawing();
		ULevel* Current = nullptr;
		ULevel* Entry = nullptr;
		if (Level)
			GameEngineLink->GetGameLevels(Level->Engine, Current, Entry);
		if (Audio)
		{
			// Init has to come before the level and volume, which would otherwise be set on a
			// subsystem that is shut down. Audio exists only if Level did, so the level lookup
			// above has run by now.
			Audio->Init();
			Audio->SetLevel(Current);
			Audio->SetCategoryVolume(EndMovieSoundCategory, VolumePerLevel * VolumeLevel);
		}
		MissionEndLink->CycleVolatileMemory();
	}

	void OpenStoryMenu(APlayerController* Controller, INT Code)
	{
		if (Code == MENU_Completed)
		{
			// Runs to its end before the page opens, so the page appears after the movie.
			PlayMissionEnd(Controller->OwningLevel);
			OpenPage("P_Completed");
		}
		else if (Code == MENU_Failed)
			OpenPage("P_Failed");
		else if (Code == MENU_Pause)
			OpenPausePage("P_Pause");
		else
			CloseMenu();
	}

	void OpenSkirmishMenu(INT Code)
	{
		if (Code == MENU_Completed)
			OpenPage("P_Completed");
		else if (Code == MENU_Failed)
			OpenPage("P_Failed");
		else if (Code == MENU_Pause)
			OpenPausePage("P_SkrPause");
		else
			CloseMenu();
	}

	void OpenNetworkSkirmishMenu(INT Code)
	{
		switch (Code)
		{
		case MENU_Completed:
			OpenPage("P_Completed");
			break;
		case MENU_Failed:
			// When the partner's failure is to be reported, the continue-failed state is set
			// before its page opens.
			if (MenuManagerLink->ReportsPartnerFailure())
			{
				MenuManagerLink->SetContinueFailed();
				OpenPage("P_CntFailed");
			}
			else
				OpenPage("P_Failed");
			break;
		case MENU_Pause:
			OpenPausePage("P_SkrCoopPause");
			break;
		case MENU_ContinueFailed:
			// When barred, the request is dropped: no page opens and the current one is not
			// closed.
			if (!MenuManagerLink->BarsContinueFailed())
				OpenPage("P_CntFailed");
			break;
		case MENU_Observe:
			OpenPage("P_Observe");
			break;
		default:
			CloseMenu();
		}
	}
}

FLOAT TitleCardBrightness(FLOAT Seconds)
{
	// For example, 2.5 gives 0.5, 6 gives 1 and 10.5 gives 0.5 again. At 13 the result is 0, which
	// is still drawn; the first value beyond it is negative and ends the card.
	if (Seconds < CardFadeSeconds)
		return Seconds / CardFadeSeconds;
	if (Seconds < CardHoldEnd)
		return 1.f;
	return 1.f - (Seconds - CardHoldEnd) / CardFadeSeconds;
}

bool ReadTitleCard(const TCHAR* Path, TArray<BYTE>& Out)
{
	Out.Empty();
	if (!Path || !NamesDevice(Path))
		return false;
	const int Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
	if (Fd < 0)
		return false;
	int64_t Size = -1;
	bool bRead = false;
	// Inside the loop, continue means try again after a failed seek, while break gives up on a
	// size that another try would not cure. The disc is activated before each retry, not before
	// the first attempt.
	for (INT Attempt = 0; Attempt < TitleCardAttempts && !bRead; Attempt++)
	{
		if (Attempt)
			PlatformDiscActivate();
		Size = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
		if (Size < 0)
			continue;
		// Checked before the size is narrowed to INT and used to allocate; an empty file would
		// also leave no Out[0] to read into.
		if (Size == 0 || Size > TitleCardMaxBytes)
			break;
		if (PlatformIoSeek(Fd, 0, FILE_SEEK_SET) != 0)
			continue;
		// A retry that finds the same size reuses the buffer.
		if (Out.Num != (INT)Size)
		{
			Out.Empty();
			Out.AddZeroed((INT)Size);
		}
		// A short read counts as a failure and is tried again from the start.
		bRead = PlatformIoRead(Fd, &Out[0], (uint32_t)Size) == (int)Size;
	}
	PlatformIoClose(Fd);
	// Drops bytes of a partial read, so a false result always comes with an empty Out.
	if (!bRead)
		Out.Empty();
	return bRead;
}

DWORD APlayerController::execAOpenMenu(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Code = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	APlayerController* Controller = Self(Context);
	const INT Kind = MenuManagerLink->GetMissionKind();
	if (Kind == FMenuManagerLink::MISSION_Story)
		OpenStoryMenu(Controller, Code);
	else if (Kind == FMenuManagerLink::MISSION_Skirmish && !MenuManagerLink->HasLostPartner())
		OpenSkirmishMenu(Code);
	else if (Kind == FMenuManagerLink::MISSION_NetworkSkirmish || Kind == FMenuManagerLink::MISSION_Skirmish)
		OpenNetworkSkirmishMenu(Code);
	// The flag decides, not the code: a failed page opened while it is 0 marks the HUD just as
	// closing a menu does.
	if (!GPausedByMenu)
		if (AHUD* HUD = Cast<AHUD>(Controller->HUD))
			HUD->HUDFlags |= AHUD::bMenuClosed;
	return NR_NoValue;
}

void APlayerController::ClientTravel(const TCHAR* URL, BYTE TravelType, UBOOL bItems)
{
	if (!Player)
		return;
	// The event goes out before the travel is requested, so script can act while the request is
	// still unset.
	SendEvent(FName("PreClientTravel", FNAME_Add), nullptr);
	GameEngineLink->SetClientTravel(OwningLevel ? OwningLevel->Engine : nullptr, Player, URL, bItems, TravelType);
}

DWORD APlayerController::execClientTravel(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	FString URL;
	ReadStringParm(Stack, URL);
	const BYTE TravelType = Stack.ReadByteParm();
	const UBOOL bItems = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	Self(Context)->ClientTravel(*URL, TravelType, bItems);
	return NR_NoValue;
}

DWORD APlayerController::execCopyToClipboard(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	FString Text;
	ReadStringParm(Stack, Text);
	Stack.SkipEndOfParms();
	ClipboardCopy(*Text);
	return NR_NoValue;
}

DWORD APlayerController::execPasteFromClipboard(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	Stack.SkipEndOfParms();
	// The local keeps the string alive while SetStringResult reads it.
	const FString Text = ClipboardPaste();
	SetStringResult(Result, *Text);
	return NR_Written;
}

DWORD APlayerController::execChangeVoiceChatter(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	// The record (a script struct ending in a string) is borrowed where
	// the caller keeps it, so no copy of its string is left to free.
	const BYTE* Record = Stack.ReadVariableParm();
	UObject* First = Stack.ReadObjectParm();
	UObject* Second = Stack.ReadObjectParm();
	Stack.SkipEndOfParms();
	// Without an audio subsystem the request is dropped, after its operands were consumed.
	if (UAudioSubsystem* Audio = ((AActor*)Context)->GetAudio())
		Audio->ChangeVoiceChatter(Record, First, Second);
	return NR_NoValue;
}

DWORD APlayerController::execLeaveVoiceChat(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	Stack.SkipEndOfParms();
	if (UAudioSubsystem* Audio = ((AActor*)Context)->GetAudio())
		Audio->LeaveVoiceChat();
	return NR_NoValue;
}

DWORD APlayerController::execGetServerNetworkAddress(UObject* Context, FFrame& Stack, void* Result)
{
	Stack.SkipEndOfParms();
	FString Address;
	APlayerController* Controller = Self(Context);
	// Offline builds, a level without a net driver and a driver without a server connection all
	// give an empty address.
	if (!IsOfflineBuild() && Controller->OwningLevel && Controller->OwningLevel->NetDriver)
		if (UObject* Server = NetDriverLink->GetServerConnection(Controller->OwningLevel->NetDriver))
			NetDriverLink->GetRemoteAddress(Server, Address);
	SetStringResult(Result, *Address);
	return NR_Written;
}

DWORD APlayerController::execGetPlayerNetworkAddress(UObject* Context, FFrame& Stack, void* Result)
{
	Stack.SkipEndOfParms();
	FString Address;
	APlayerController* Controller = Self(Context);
	// Only a net connection has a remote address; for a local viewport the result stays empty.
	if (!IsOfflineBuild() && Controller->Player && NetDriverLink->IsNetConnection(Controller->Player))
		NetDriverLink->GetRemoteAddress(Controller->Player, Address);
	SetStringResult(Result, *Address);
	return NR_Written;
}

namespace
{
	FNativeRow PlayerMenuNatives[] = {
		{"intAPlayerControllerexecAOpenMenu", &APlayerController::execAOpenMenu, nullptr},
		{"intAPlayerControllerexecViewFlash", &APlayerController::execViewFlash, nullptr},
		{"intAPlayerControllerexecViewShake", &APlayerController::execViewShake, nullptr},
		{"intAPlayerControllerexecUpdateRotation", &APlayerController::execUpdateRotation, nullptr},
		{"intAPlayerControllerexecClientTravel", &APlayerController::execClientTravel, nullptr},
		{"intAPlayerControllerexecCopyToClipboard", &APlayerController::execCopyToClipboard, nullptr},
		{"intAPlayerControllerexecPasteFromClipboard", &APlayerController::execPasteFromClipboard, nullptr},
		{"intAPlayerControllerexecChangeVoiceChatter", &APlayerController::execChangeVoiceChatter, nullptr},
		{"intAPlayerControllerexecLeaveVoiceChat", &APlayerController::execLeaveVoiceChat, nullptr},
		{"intAPlayerControllerexecGetServerNetworkAddress", &APlayerController::execGetServerNetworkAddress, nullptr},
		{"intAPlayerControllerexecGetPlayerNetworkAddress", &APlayerController::execGetPlayerNetworkAddress, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindPlayerMenuNative(const TCHAR* Name)
{
	return FindNativeRow(PlayerMenuNatives, Name);
}
