#pragma once
#include "frontend/pages/MenuPage.h"
#include "core/base/Types.h"

class OrvelInstance;
class UAudioSubsystem;
struct OrvelEvent;

// What the three option pages (audio, controller, game) share: their
// pages hold nothing to focus, so a key listener of the page hands its
// keys to the object; focusing or activating an instance does nothing;
// leaving goes back to the options page, and a change kept there marks
// the manager's OptionsChanged (1 in a game, 2 in the front end).
class FOptionsSubPage : public FMenuPage
{
public:
	explicit FOptionsSubPage(const char* InPageSection);

	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	// The base's binding and the key listener added once.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;

protected:
	// Cross: the "Forward" cue, Accept and back to the options page;
	// Circle: Cancel, the "Back" cue and back. False for any other key.
	bool HandleLeaveKey(const OrvelEvent* Key);
	virtual void Accept() {}
	virtual void Cancel() {}
	// OptionsChanged from the page's mark.
	static void MarkOptionsChanged(bool bChanged);
	static void BackToOptions();
	// The page's instance of that id (or name), null when absent.
	OrvelInstance* Find(DWORD Id) const;
	OrvelInstance* Find(const char* Name) const;
	// A text of the page's section, or of the shared one.
	void SetOwnText(OrvelInstance* Instance, const char* Key);
	void SetCommonText(OrvelInstance* Instance, const char* Key);
	// The shared legends: Cross, Circle, Square and the profile.
	void SetLegendTexts(bool bProfile);
	void ShowProfileName();

	FPageKeyListener KeyListener{this};
};

// The row's label and value cells take the focused look, every other
// row's lose it.
void FocusRowCells(OrvelInstance* const (*Cells)[2], INT Count, INT Row);
// Which arrow a key presses: 0 Left, 1 Right, -1 neither.
INT ArrowSide(const OrvelEvent* Key);
// The engine's audio subsystem, or null.
UAudioSubsystem* OptionsAudio();
// The three volume levels (music, dialog, effects) sent to their sound
// groups at 20 per cent a level.
void SendVolumeLevels(const INT Levels[3]);
// The mission list's kind and difficulty (0 without a list).
INT OptionsMissionKind();
INT OptionsMissionDifficulty();
inline bool IsSkirmishKind(INT Kind)
{
	return Kind == 3 || Kind == 4;
}
