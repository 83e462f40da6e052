#pragma once
#include "frontend/pages/ResultPage.h"

// The mission failed page, "P_Failed", opened by the player controller's
// menu native when a story mission or a skirmish is lost. After a story
// mission it offers the last checkpoint, the mission again or the main
// menu (with the profile saved first when there is something to keep);
// after a skirmish it shows the result and plays the map again or leaves,
// on one console also loading a checkpoint saved in this boot; after a
// two-console skirmish host and client agree over the network on a
// restart or a quit. The page is never closed back to the game: it stays
// up until a departure reboots, or the loading page takes the checkpoint.
class FFailedPage : public FResultPage
{
public:
	explicit FFailedPage(const char* InPageSection);

	INT OnFocus(OrvelInteractiveInstance* Instance) override;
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
	// PageSection holds the page's own texts' section: "MenuFailed" for a
	// story mission, "MenuSkrCompletedorFailed" for a skirmish. The
	// mission, the questions' box, the exchange (the same map again) and
	// the departures are the result page's.
	INT PendingAction = ACTION_Quit;
	INT QuitStage = QUIT_None;

	void SetTexts();
	void ShowResultButtons();

private:
	void StoryKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	void SoloSkirmishKeyUp(const OrvelEvent* Key) override;
	void NetKeyUp(const OrvelEvent* Key) override;
	void StoryDialogKey(bool bCross);
	void SaveAndLeave();
	void LeaveWithoutSaving();
	void ReloadCheckpoint();
	void OnFinished(INT State, INT Status) override;
};

// The page's instances.
constexpr DWORD FAILED_TITLE_ID = RESULT_TITLE_ID;
constexpr DWORD FAILED_RELOAD_ID = 0xA514CB63;
constexpr DWORD FAILED_RESTART_ID = 0x28441B9B;
constexpr DWORD FAILED_QUIT_ID = 0xE39878AB;
constexpr DWORD FAILED_BAR_ID = RESULT_BAR_ID;
constexpr DWORD FAILED_QUIT_BUTTON_ID = RESULT_QUIT_BUTTON_ID;
constexpr DWORD FAILED_QUIT_TEXT_ID = RESULT_QUIT_TEXT_ID;
constexpr DWORD FAILED_SELECT_BUTTON_ID = RESULT_SELECT_BUTTON_ID;
constexpr DWORD FAILED_SELECT_TEXT_ID = RESULT_SELECT_TEXT_ID;
constexpr DWORD FAILED_SQUARE_BUTTON_ID = 0x8AE7635B;
constexpr DWORD FAILED_CHECKPOINT_TEXT_ID = 0xD2CFD087;
constexpr DWORD FAILED_COVER_ID = RESULT_COVER_ID;
