#pragma once
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MenuPage.h"

class FMessageBoxPage;

// The profiles page, "P_Profile": a new profile (after a warning that the
// current one is overwritten), a profile loaded from the memory stick, or
// the current one saved there, through the profile store and the system's
// save-data dialog. Its update runs the memory-stick monitor: it takes a
// loaded record over, finishes the save of a profile the creation page
// made (going on to the main menu after a profile created at boot), opens
// the deletion dialog when the stick is full, and warns of requests that
// a standby cut short or of a damaged save.
class FProfilePage : public FMenuPage, private FMemoryStickRoute
{
public:
	explicit FProfilePage(const char* InPageSection) : FMenuPage(InPageSection) {}

	// The texts, the resumed flag cleared, the focus on load.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	// The focus marker centred under the new item; no cue of its own.
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;

	// What Cross on the open box does.
	enum EPendingAnswer
	{
		ANSWER_None = 0,
		ANSWER_Overwrite = 1,
		ANSWER_RetryLoad = 2,
		ANSWER_RetrySave = 3,
		ANSWER_RetryDelete = 4,
	};
	const TCHAR* Section = "MenuProfiles";
	FMessageBoxPage* MessageBox = nullptr;
	INT PendingAnswer = ANSWER_None;

private:
	void SetTexts();
	void OnInterrupted(FMessageBoxPage* Box, INT Answer) override;
	void OnFinished(INT State, INT Status) override;
};

// The page's items.
constexpr DWORD PROFILE_PAGE_TITLE_ID = 0x8EFD67A5;
constexpr DWORD PROFILE_NEW_ID = 0x001E4FEA;
constexpr DWORD PROFILE_LOAD_ID = 0x5B061272;
constexpr DWORD PROFILE_SAVE_ID = 0x7CCA3DEA;
