#pragma once
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/PauseMenuPage.h"

// The story mission's pause menu, "P_Pause", over the paused mission:
// RESUME, OPTIONS, RELOAD (only while a checkpoint of this boot is saved),
// RESTART, QUIT and the cheat page. Restart, reload and quit ask for a
// confirmation; quitting with unsaved progress (options changed in the
// game, or a mission reached past the record's highest completed one)
// first offers to save the profile to the memory stick, waits for that
// save and reports a request a standby interrupted. The page acts on key
// releases only after a key press reached it, so the release of the START
// that opened it does not resume. A restart or quit shows the cover
// "BG_00" and travels on the fourth tick; a reload goes through "P_LOAD".
class FPausePage : public FPauseMenuPage, public FMemoryStickRoute
{
public:
	explicit FPausePage(const char* InPageSection) : FPauseMenuPage(InPageSection) {}

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;

	// What the box asks: 0 nothing, 1 a confirmation, 2 whether to save
	// first, 3 whether to quit without saving.
	enum ESavePrompt
	{
		PROMPT_None = 0,
		PROMPT_Confirm = 1,
		PROMPT_Save = 2,
		PROMPT_WithoutSaving = 3,
	};
	// The interruption warning shown last: 0 none, 2 load, 3 save, 4
	// delete.
	enum EStickWarning
	{
		WARNING_None = 0,
		WARNING_Load = 2,
		WARNING_Save = 3,
		WARNING_Delete = 4,
	};

	INT SavePrompt = PROMPT_None;
	// Kept across showings.
	INT StickWarning = WARNING_None;

	void Resume();
	void PerformAction(INT Action);
	// The live record, its reached mission raised, saved to the stick.
	void SaveProfile();

private:
	void SetTexts();
	void Ask(const TCHAR* MessageKey);
	void Reask(const TCHAR* MessageKey, INT Prompt);
	void CloseBox();
	bool UnsavedProgress() const;
	// The memory-stick monitor's route: the interruption's warning kept,
	// the end of the save before leaving, no menu music over the mission.
	void OnInterrupted(FMessageBoxPage* Box, INT PendingAnswer) override;
	void OnFinished(INT State, INT Status) override;
	bool BringsMusicBack() const override { return false; }
};

constexpr DWORD PAUSE_RESUME_ID = 0xA6C3D29A;
constexpr DWORD PAUSE_HIDDEN_ID = 0x8AE7635B;
