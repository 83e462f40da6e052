#pragma once
#include "frontend/pages/MenuPage.h"

// The difficulty menu, "P_Difficulty": the last page before a story
// mission. EASY, NORMAL, DEFFICULT and AUTHENTIC (0 to 3; the last offered
// once the story is completed, drawn grey and skipped until then). Cross
// keeps the choice (in the record too for a new game), notes the mission's
// title in the record and starts the mission the previous page selected on
// the fourth update after it; Circle goes back to the page that came
// before.
class FDifficultyPage : public FMenuPage
{
public:
	explicit FDifficultyPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	// The description and the bar under the new focus, skipping a locked
	// AUTHENTIC in the direction of travel; no cue of its own.
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	// Activating an item never closes the page.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	// The texts, the profile name, the lock and its colour, the focus on
	// NORMAL, no start pending.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	// Counts the frames of a pending start; at the fifth count the mission
	// starts and every page is popped.
	INT Update(DWORD Milliseconds) override;

	OrvelInstance* LastKeyInstance = nullptr;
	BYTE bTopUnlocked = 0;
	INT StartDelay = 0;

private:
	void SetTexts();
	void Choose(OrvelInteractiveInstance* Instance);
};

constexpr DWORD DIFFICULTY_EASY_ID = 0x7C38F61C;
constexpr DWORD DIFFICULTY_NORMAL_ID = 0xBDF6314D;
constexpr DWORD DIFFICULTY_DIFFICULT_ID = 0xF44F7359;
constexpr DWORD DIFFICULTY_AUTHENTIC_ID = 0x78AA9FD7;
constexpr DWORD DIFFICULTY_DESCRIPTION_ID = 0x69AC7449;
// AUTHENTIC's colour, unlocked and locked (ARGB).
constexpr DWORD DIFFICULTY_UNLOCKED_COLOUR = 0xFFFFFFFF;
constexpr DWORD DIFFICULTY_LOCKED_COLOUR = 0xFF969696;
// The count at which a confirmed choice starts the mission.
constexpr INT DIFFICULTY_START_COUNT = 5;

// The difficulty an instance stands for (0 for any other).
INT DifficultyOfItem(DWORD Id);
