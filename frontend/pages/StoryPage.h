#pragma once
#include "frontend/pages/MenuPage.h"

class FMessageBoxPage;

// The story menu, "P_Story": Continue (the mission after the highest one
// completed, offered while one remains), New game (asked first when it
// would lose progress) and Chapters. Circle goes back to the main menu.
class FStoryPage : public FMenuPage
{
public:
	explicit FStoryPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	// The texts, the profile name, whether Continue is offered, the focus
	// on Continue when it is, else on New game.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	// Skips an unavailable Continue in the direction of the last key, else
	// puts the focus bar under the new focus; no cue of its own.
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;

	BYTE bContinueAvailable = 0;
	BYTE bMovedUp = 0;
	BYTE bMovedDown = 0;
	FMessageBoxPage* ConfirmBox = nullptr;

private:
	void SetTexts();
	void AskNewGame();
	void StartNewGame();
	void ContinueStory();
};

constexpr DWORD STORY_CONTINUE_ID = 0x7E91585C;
constexpr DWORD STORY_NEW_GAME_ID = 0xCF1772D4;
constexpr DWORD STORY_CHAPTERS_ID = 0xAA5331F2;

// Whether Continue is offered for the highest story mission completed
// (-1 none) out of Count story missions: while a next one remains.
inline bool StoryCanContinue(INT Progress, INT Count)
{
	return Progress >= 0 && Progress < Count - 1;
}
