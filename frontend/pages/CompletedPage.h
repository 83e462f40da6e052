#pragma once
#include "frontend/pages/ResultPage.h"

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
class FCompletedPage : public FResultPage
{
public:
	explicit FCompletedPage(const char* InPageSection);

	INT OnFocus(OrvelInteractiveInstance* Instance) override;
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
	// PageSection holds the page's own texts' section: "MenuCompleted"
	// for a story mission, "MenuSkrCompletedorFailed" for a skirmish. The
	// mission, the questions' box, the exchange and the departures are
	// the result page's.
	INT Choice = CHOICE_None;
	BYTE bSavePrompt = 0;
	BYTE bContinue = 0;
	BYTE bTourCompleted = 0;
	BYTE bCanContinue = 0;
	BYTE bUpPressed = 0;
	BYTE bDownPressed = 0;
	BYTE bReplay = 0;
	INT PopupKind = POPUP_None;
	BYTE bMedal = 0;
	BYTE bSaving = 0;
	BYTE bNewProgress = 0;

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

	// The next two-console game: the next map chosen first (the offline
	// module only moves the selection).
	void TravelAsHost() override;
	void TravelAsClient() override;

protected:
	// A tour of duty goes on to its next map.
	bool ProposesNextMap() const override { return bContinue != 0; }

private:
	void StoryKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	void SoloSkirmishKeyUp(const OrvelEvent* Key) override;
	void NetKeyUp(const OrvelEvent* Key) override;
	void LayOutStory();
	void LayOutSkirmish();
	void PrepareNextSkirmish(INT TourKind);
	void ChooseNextSkirmishOnce();
	// The story questions.
	void AskSave();
	void AskQuit();
	void StartSave();
	void SilenceAndDismiss();
	void GoOnByChoice();
	void Continue();
	void OnFinished(INT State, INT Status) override;

	// The next two-console map has been chosen for this showing.
	BYTE bNextChosen = 0;
};

// The page's instances.
constexpr DWORD COMPLETED_TITLE_ID = RESULT_TITLE_ID;
constexpr DWORD COMPLETED_LINE1_ID = 0x25EE45B7;
constexpr DWORD COMPLETED_LINE2_ID = 0xBCE7140D;
constexpr DWORD COMPLETED_LINE4_ID = 0x5584B138;
constexpr DWORD COMPLETED_QUIT_BUTTON_ID = RESULT_QUIT_BUTTON_ID;
constexpr DWORD COMPLETED_QUIT_TEXT_ID = RESULT_QUIT_TEXT_ID;
constexpr DWORD COMPLETED_SELECT_BUTTON_ID = RESULT_SELECT_BUTTON_ID;
constexpr DWORD COMPLETED_SELECT_TEXT_ID = RESULT_SELECT_TEXT_ID;
constexpr DWORD COMPLETED_BAR_ID = RESULT_BAR_ID;
constexpr DWORD COMPLETED_MEDAL_TEXT_ID = 0x98D28943;
constexpr DWORD COMPLETED_MEDAL_IDS[5] = {0x41169568, 0x3611A5FE, 0xAF18F444, 0xD81FC4D2, 0x467B5171};
constexpr DWORD COMPLETED_COVER_ID = RESULT_COVER_ID;
// The two-console panel (the result pages').
static constexpr const DWORD (&COMPLETED_PANEL_IDS)[8] = RESULT_PANEL_IDS;
constexpr DWORD COMPLETED_PANEL_TITLE_ID = RESULT_PANEL_TITLE_ID;
constexpr DWORD COMPLETED_PANEL_MESSAGE_ID = RESULT_PANEL_MESSAGE_ID;
constexpr DWORD COMPLETED_PANEL_FIRST_PICTURE_ID = RESULT_PANEL_FIRST_PICTURE_ID;
constexpr DWORD COMPLETED_PANEL_FIRST_TEXT_ID = RESULT_PANEL_FIRST_TEXT_ID;
constexpr DWORD COMPLETED_PANEL_SECOND_PICTURE_ID = RESULT_PANEL_SECOND_PICTURE_ID;
constexpr DWORD COMPLETED_PANEL_SECOND_TEXT_ID = RESULT_PANEL_SECOND_TEXT_ID;
constexpr INT COMPLETED_DEPARTURE_COUNT = RESULT_DEPARTURE_COUNT;
