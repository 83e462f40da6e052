#pragma once
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MenuPage.h"
#include "core/containers/String.h"

class FMessageBoxPage;
class OrvelInstance;

// What the mission complete and mission failed pages share: the mission
// they show, the YES/NO questions, the departure that runs from the fourth
// update after it was decided, the skirmish result lines read from the
// local player's results record, and the two-console exchange in which
// host and client agree on the next game or on leaving, over the four
// commands the engine carries to the other console. Neither page is ever
// closed back to the game.
class FResultPage : public FMenuPage, public FMemoryStickRoute
{
public:
	// The ids of the page's three skirmish result lines: the outcome, the
	// time or waves, the enemies defeated.
	struct FResultLineIds
	{
		DWORD Outcome;
		DWORD Value;
		DWORD Enemies;
	};
	FResultPage(const char* InPageSection, const FResultLineIds& InLines) : FMenuPage(InPageSection),
																			Lines(InLines) {}

	// Does nothing: the page is never closed by its items.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	// A key released, to the keys of the mission's kind; none while a
	// departure is under way.
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;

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

	// Copies of the mission list's skirmish mode and kind.
	INT SkirmishMode = 0;
	INT Kind = 0;
	// The message box this page opened while it is open.
	FMessageBoxPage* MessagePage = nullptr;
	// Two-console host: the client left or the connection failed.
	BYTE bClientGone = 0;
	INT NetState = NET_None;
	// The frame counter of a pending departure (0 when none) and the
	// departures that run once it reaches RESULT_DEPARTURE_COUNT.
	INT DelayFrames = 0;
	BYTE bGoMenu = 0;
	BYTE bStartCurrent = 0;
	BYTE bHostTravel = 0;
	BYTE bClientTravel = 0;
	// The skirmish quit question is open.
	BYTE bSkirmishQuitDialog = 0;
	INT WarningKind = WARNING_None;

	// The exchange's panel with its texts for the current flags.
	void ShowNetworkStatus();
	// The panel's message while the panel shows one (the state report's),
	// and its key of "PopMsg".
	OrvelInstance* MessageInstance() const override;
	const TCHAR* MessageKey() const { return PanelMessageKey; }
	void SendHostRestart();
	void SendClientRestart();
	// The next game's start: the host's listening game, the client
	// joining the host (the offline module does nothing).
	virtual void TravelAsHost();
	virtual void TravelAsClient();
	// The travel URLs, the profile name made safe for a URL.
	static FString HostTravelURL(const TCHAR* Map, INT Difficulty, INT Mode, const TCHAR* Name);
	static FString ClientTravelURL(const TCHAR* Host, const TCHAR* Map, INT Difficulty, INT Mode, const TCHAR* Name);

protected:
	// The keys of a story mission, a solo skirmish and a two-console one.
	virtual void StoryKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) = 0;
	virtual void SoloSkirmishKeyUp(const OrvelEvent* Key) = 0;
	virtual void NetKeyUp(const OrvelEvent* Key) = 0;
	// Whether the exchange goes on to another map ("CONTINUE" texts)
	// rather than playing the map again ("RESTART").
	virtual bool ProposesNextMap() const { return false; }

	// The YES/NO box "CONFIRM" with MessageKey of the pop-up texts, its
	// texts changed, and closed (once).
	void Ask(const TCHAR* MessageKey);
	void Reask(const TCHAR* MessageKey);
	void Dismiss();
	// The menu map from the fourth update on, the controller's keys back
	// to the game.
	void GoMenu();

	// The showing: Kind, SkirmishMode and bClientGone from the mission
	// list and the manager's status; the exchange's state and its four
	// flags cleared; on a joined client or a host whose client is gone
	// only the quit button, in the select button's place; the results of
	// a two-console game marked as up (the partner's continue-failed page
	// no longer opens over them); no departure.
	void ReadMission();
	void ClearExchange();
	void KeepOnlyQuitButton();
	void MarkNetResultsUp();
	void ClearDepartures();
	// The skirmish's title key by mode ("TITLE_OBJ" for any other mode).
	const TCHAR* SkirmishTitleKey() const;
	// The value and enemies lines from the results record: the value line
	// shown with the time left (mode 1) or the waves held (mode 2), any
	// other mode leaving it to the page; the enemies defeated.
	void WriteResultLines();
	// The three lines with their focused look (again on every frame).
	void FocusResultLines();
	// The lines shown placed by mode: defense the value and enemies lines
	// in the first two places, the objectives and the tour the outcome
	// and enemies lines; the time mode keeps the document's places.
	void PlaceResultLines();

	// The frame: a departure under way counts on, shows the cover and,
	// once the count is reached, runs (true: the rest of the frame is
	// skipped).
	bool CountDeparture();
	// A host whose client left or whose connection failed takes it as the
	// client's quit.
	void WatchNetwork();
	// The exchange flags of a two-console game, while no departure is
	// pending.
	void FollowNetFlags();
	// Whether the other console has quit.
	bool OtherSideQuit() const;
	// This console's quit: its state, its own quit flag and the command.
	void SendQuit();
	// YES on the two-console quit question: the cover, then the quit.
	void NetQuitDialogKey();
	void SendCommand(const TCHAR* Command);

	void OnInterrupted(FMessageBoxPage* Box, INT PendingAnswer) override;
	bool BringsMusicBack() const override { return false; }
	// Whether a request's end leaves its work undone: backed out, failed,
	// no stick, damaged data or any other result (a full stick, 6, has a
	// way of its own: the deletion).
	static bool EndedUndone(INT Status);

private:
	void RunDepartures();
	// The URL of the next game (the host's own, or the host's address
	// joined), the live record into graphics memory and the module
	// switch.
	void SwitchToNetGame(bool bJoin);

	const FResultLineIds Lines;
	const TCHAR* PanelMessageKey = nullptr;
};

// Silences the game before a departure: every sound and the music stopped,
// the sound engine pumped a moment so the stop is heard.
void StopGameSounds();

// A result line's time: "<label> : m: s", each of minutes and seconds
// below 10 with a leading 0.
FString FormatResultTime(const TCHAR* Label, INT Seconds);

// The instances both pages have: the title, the legend's quit and select
// buttons with their texts, the loading cover.
constexpr DWORD RESULT_TITLE_ID = 0x8EFD67A5;
constexpr DWORD RESULT_QUIT_BUTTON_ID = 0xBB8AD014;
constexpr DWORD RESULT_QUIT_TEXT_ID = 0x5E4214EF;
constexpr DWORD RESULT_SELECT_BUTTON_ID = 0xCC8DE082;
constexpr DWORD RESULT_SELECT_TEXT_ID = 0x9C4FF55E;
constexpr DWORD RESULT_BAR_ID = 0x87897C97;
constexpr DWORD RESULT_COVER_ID = 0x7CADF362;
// The two-console panel: two background pieces, the title, the message,
// the second button's picture and text, the first button's picture and
// text.
constexpr DWORD RESULT_PANEL_IDS[8] = {
	0x856192E2, 0xF266A274, 0xA0AB9BCA, 0x18D0ECBD, 0x4E834B2C, 0x9596E003, 0xDC8EF798, 0x6CDAC43E};
constexpr DWORD RESULT_PANEL_TITLE_ID = 0xA0AB9BCA;
constexpr DWORD RESULT_PANEL_MESSAGE_ID = 0x18D0ECBD;
constexpr DWORD RESULT_PANEL_FIRST_PICTURE_ID = 0xDC8EF798;
constexpr DWORD RESULT_PANEL_FIRST_TEXT_ID = 0x6CDAC43E;
constexpr DWORD RESULT_PANEL_SECOND_PICTURE_ID = 0x4E834B2C;
constexpr DWORD RESULT_PANEL_SECOND_TEXT_ID = 0x9596E003;
// The departure runs once the delay counter reaches this: the fourth
// update after it was set to 1.
constexpr INT RESULT_DEPARTURE_COUNT = 5;
