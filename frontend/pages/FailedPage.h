#pragma once
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MenuPage.h"

class FMessageBoxPage;

// The mission failed page, "P_Failed", opened by the player controller's
// menu native when a story mission or a skirmish is lost. After a story
// mission it offers the last checkpoint, the mission again or the main
// menu (with the profile saved first when there is something to keep);
// after a skirmish it shows the result and plays the map again or leaves,
// on one console also loading a checkpoint saved in this boot; after a
// two-console skirmish host and client agree over the network on a
// restart or a quit. The page is never closed back to the game: it stays
// up until a departure reboots, or the loading page takes the checkpoint.
class FFailedPage : public FMenuPage, public FMemoryStickRoute
{
public:
	explicit FFailedPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	// Does nothing: the page is never closed by its items.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;

	// What the open story question is about.
	enum EAction
	{
		ACTION_Quit = 0,
		ACTION_Reload = 1,
		ACTION_Restart = 2,
	};
	// The story quit's questions.
	enum EQuitStage
	{
		QUIT_None = 0,
		QUIT_Asked = 1,
		QUIT_SaveAsked = 2,
		QUIT_WithoutSavingAsked = 3,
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

	// PageSection holds the page's own texts' section: "MenuFailed" for a
	// story mission, "MenuSkrCompletedorFailed" for a skirmish.
	INT SkirmishMode = 0;
	INT Kind = 0;
	FMessageBoxPage* MessagePage = nullptr;
	INT PendingAction = ACTION_Quit;
	BYTE bClientGone = 0;
	INT NetState = NET_None;
	INT QuitStage = QUIT_None;
	INT DelayFrames = 0;
	BYTE bGoMenu = 0;
	BYTE bStartCurrent = 0;
	BYTE bHostTravel = 0;
	BYTE bClientTravel = 0;
	BYTE bSkirmishQuitDialog = 0;
	INT WarningKind = WARNING_None;

	void SetTexts();
	void ShowResultButtons();

	// The two-console exchange.
	void ShowNetworkStatus();
	void SendHostRestart();
	void SendClientRestart();
	// The same map again: the host's listening game, the client joining
	// the host (the offline module does nothing).
	void TravelAsHost();
	void TravelAsClient();

private:
	void StoryKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key);
	void SoloSkirmishKeyUp(const OrvelEvent* Key);
	void NetKeyUp(const OrvelEvent* Key);
	void NetQuitDialogKey();
	void StoryDialogKey(bool bCross);
	void LayOutSkirmish();
	void FocusResultLines();
	void RunDepartures();
	void WatchNetwork();
	void FollowNetFlags();
	void Ask(const TCHAR* MessageKey);
	void Reask(const TCHAR* MessageKey);
	void Dismiss();
	void GoMenu();
	void SaveAndLeave();
	void LeaveWithoutSaving();
	void ReloadCheckpoint();
	void SendCommand(const TCHAR* Command);
	void OnInterrupted(FMessageBoxPage* Box, INT PendingAnswer) override;
	void OnFinished(INT State, INT Status) override;
	bool BringsMusicBack() const override { return false; }
};

// The page's instances.
constexpr DWORD FAILED_TITLE_ID = 0x8EFD67A5;
constexpr DWORD FAILED_RELOAD_ID = 0xA514CB63;
constexpr DWORD FAILED_RESTART_ID = 0x28441B9B;
constexpr DWORD FAILED_QUIT_ID = 0xE39878AB;
constexpr DWORD FAILED_BAR_ID = 0x87897C97;
constexpr DWORD FAILED_QUIT_BUTTON_ID = 0xBB8AD014;
constexpr DWORD FAILED_QUIT_TEXT_ID = 0x5E4214EF;
constexpr DWORD FAILED_SELECT_BUTTON_ID = 0xCC8DE082;
constexpr DWORD FAILED_SELECT_TEXT_ID = 0x9C4FF55E;
constexpr DWORD FAILED_SQUARE_BUTTON_ID = 0x8AE7635B;
constexpr DWORD FAILED_CHECKPOINT_TEXT_ID = 0xD2CFD087;
constexpr DWORD FAILED_COVER_ID = 0x7CADF362;
