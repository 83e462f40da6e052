#pragma once
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MenuPage.h"
#include "core/containers/String.h"

class FMessageBoxPage;
class OrvelInstance;

// The mission complete page, "P_Completed", opened by the player
// controller's menu native when a story mission or a skirmish is won. It
// shows the results; after a story mission it awards the medal of the
// difficulty when the record holds none as high, records the progress in
// the live options record, offers to save it on the memory stick before
// going on or quitting, and goes on to the next mission (after the last
// one the credits, then the menu map). After a solo skirmish it plays the
// next map (or the map again); after a two-console skirmish host and
// client agree over the network on going on or leaving. The page is never
// closed back to the game: it stays up until a departure reboots.
class FCompletedPage : public FMenuPage, public FMemoryStickRoute
{
public:
	explicit FCompletedPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	// Does nothing: the page is never closed by its items.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;

	// What the open question leads to.
	enum EChoice
	{
		CHOICE_None = 0,
		CHOICE_Continue = 1,
		CHOICE_Quit = 2,
	};
	// The question the message box shows on a story result.
	enum EPopup
	{
		POPUP_None = 0,
		POPUP_Quit = 1,
		POPUP_SaveAfterQuit = 2,
		POPUP_QuitWithoutSaving = 3,
		POPUP_SaveBeforeContinue = 4,
	};
	// The two-console exchange.
	enum ENetState
	{
		NET_None = 0,
		NET_Proposed = 1,
		NET_HostQuit = 3,
		NET_Accepted = 4,
		NET_ClientQuit = 6,
	};
	// The standby warning shown.
	enum EWarning
	{
		WARNING_None = 0,
		WARNING_Load = 2,
		WARNING_Save = 3,
		WARNING_Delete = 4,
	};

	// PageSection holds the page's own texts' section: "MenuCompleted"
	// for a story mission, "MenuSkrCompletedorFailed" for a skirmish.
	INT Choice = CHOICE_None;
	FMessageBoxPage* MessagePage = nullptr;
	BYTE bSavePrompt = 0;
	INT SkirmishMode = 0;
	INT Kind = 0;
	BYTE bContinue = 0;
	BYTE bTourCompleted = 0;
	INT NetState = NET_None;
	BYTE bCanContinue = 0;
	BYTE bUpPressed = 0;
	BYTE bDownPressed = 0;
	BYTE bReplay = 0;
	BYTE bClientGone = 0;
	INT PopupKind = POPUP_None;
	BYTE bMedal = 0;
	INT DelayFrames = 0;
	BYTE bGoMenu = 0;
	BYTE bStartCurrent = 0;
	BYTE bHostTravel = 0;
	BYTE bClientTravel = 0;
	BYTE bSaving = 0;
	BYTE bSkirmishQuitDialog = 0;
	BYTE bNewProgress = 0;
	INT WarningKind = WARNING_None;

	void SetResultTexts();
	// The medal text and the picture of Difficulty (1 to 4 their own,
	// any other value Medal0).
	void ShowMedal(INT Difficulty);
	void ShowResultButtons();

	// Story progress, i the mission list's index and d its difficulty;
	// nothing for a mission the story list does not name.
	bool HasNewProgress() const;
	bool WorthSaving() const;
	void RecordMedal();
	void RecordHighest();
	void RecordUnlock();
	void RecordAll();
	void MarkLast();
	void RecordTitle();

	// Goes on after a story mission: the next one on the fourth update,
	// after the last one the credits and the menu map.
	void ContinueStory();

	// The two-console exchange.
	void ShowNetworkStatus();
	void SendHostRestart();
	void SendClientRestart();
	// The next game's start: the host's listening game, the client
	// joining the host (the offline module only moves the selection).
	void TravelAsHost();
	void TravelAsClient();
	// The travel URLs, the profile name made safe for a URL.
	static FString HostTravelURL(const TCHAR* Map, INT Difficulty, INT Mode, const TCHAR* Name);
	static FString ClientTravelURL(const TCHAR* Host, const TCHAR* Map, INT Difficulty, INT Mode, const TCHAR* Name);

private:
	INT StoryKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key);
	INT SoloSkirmishKeyUp(const OrvelEvent* Key);
	INT NetKeyUp(const OrvelEvent* Key);
	INT NetQuitDialogKey(bool bCross);
	void LayOutStory();
	void LayOutSkirmish();
	void FocusResultLines();
	void RunDepartures();
	void WatchNetwork();
	void FollowNetFlags();
	void PrepareNextSkirmish(INT TourKind);
	void ChooseNextSkirmishOnce();
	// The story questions.
	void Ask(const TCHAR* MessageKey);
	void Reask(const TCHAR* MessageKey);
	void AskSave();
	void AskQuit();
	void StartSave();
	void SilenceAndDismiss();
	void Dismiss();
	void GoMenu();
	void GoOnByChoice();
	void Continue();
	void SendCommand(const TCHAR* Command);
	void SetStatus(INT Which, BYTE Value);
	bool StatusSet(INT Which) const;
	void OnInterrupted(FMessageBoxPage* Box, INT PendingAnswer) override;
	void OnFinished(INT State, INT Status) override;
	bool BringsMusicBack() const override { return false; }

	// The next two-console map has been chosen for this showing.
	BYTE bNextChosen = 0;
};

// Silences the game before a departure: every sound and the music stopped,
// the sound engine pumped a moment so the stop is heard.
void StopGameSounds();

// A result line's time: "<label> : m: s", each of minutes and seconds
// below 10 with a leading 0.
FString FormatResultTime(const TCHAR* Label, INT Seconds);

// The page's instances.
constexpr DWORD COMPLETED_TITLE_ID = 0x8EFD67A5;
constexpr DWORD COMPLETED_LINE1_ID = 0x25EE45B7;
constexpr DWORD COMPLETED_LINE2_ID = 0xBCE7140D;
constexpr DWORD COMPLETED_LINE4_ID = 0x5584B138;
constexpr DWORD COMPLETED_QUIT_BUTTON_ID = 0xBB8AD014;
constexpr DWORD COMPLETED_QUIT_TEXT_ID = 0x5E4214EF;
constexpr DWORD COMPLETED_SELECT_BUTTON_ID = 0xCC8DE082;
constexpr DWORD COMPLETED_SELECT_TEXT_ID = 0x9C4FF55E;
constexpr DWORD COMPLETED_BAR_ID = 0x87897C97;
constexpr DWORD COMPLETED_MEDAL_TEXT_ID = 0x98D28943;
constexpr DWORD COMPLETED_MEDAL_IDS[5] = {0x41169568, 0x3611A5FE, 0xAF18F444, 0xD81FC4D2, 0x467B5171};
constexpr DWORD COMPLETED_COVER_ID = 0x7CADF362;
// The two-console panel: two background pieces, the title, the message,
// the first button's picture and text, the second button's picture and
// text.
constexpr DWORD COMPLETED_PANEL_IDS[8] = {
	0x856192E2, 0xF266A274, 0xA0AB9BCA, 0x18D0ECBD, 0x4E834B2C, 0x9596E003, 0xDC8EF798, 0x6CDAC43E};
constexpr DWORD COMPLETED_PANEL_TITLE_ID = 0xA0AB9BCA;
constexpr DWORD COMPLETED_PANEL_MESSAGE_ID = 0x18D0ECBD;
constexpr DWORD COMPLETED_PANEL_FIRST_PICTURE_ID = 0xDC8EF798;
constexpr DWORD COMPLETED_PANEL_FIRST_TEXT_ID = 0x6CDAC43E;
constexpr DWORD COMPLETED_PANEL_SECOND_PICTURE_ID = 0x4E834B2C;
constexpr DWORD COMPLETED_PANEL_SECOND_TEXT_ID = 0x9596E003;
// The departure runs once the delay counter reaches this: the fourth
// update after it was set to 1.
constexpr INT COMPLETED_DEPARTURE_COUNT = 5;
