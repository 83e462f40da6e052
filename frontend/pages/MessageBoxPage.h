#pragma once
#include "frontend/pages/MenuFocusSlide.h"
#include "frontend/pages/MenuPage.h"

class OrvelElement;

// The front end's message box, the page "Dialog": a title, a message and
// the buttons YES and NO, or OK alone. The page that opens it (its owner,
// ShowMessage) gets every key the box receives and closes it with
// Validate; the box itself acts on no key and plays its cue on the
// confirming keys: Cross, and Circle when it has two buttons.
class FMessageBoxPage : public FMenuPage
{
public:
	FMessageBoxPage() : FMenuPage(nullptr),
						Slide(this) {}

	// Activating a button does nothing: only the owner closes the box.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	// A press: the owner's press hook; not consumed.
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	// A release: the cue on a confirming key, then the owner's OnDialogKey;
	// not consumed.
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	// The base's binding, the two texts found, the buttons' words.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT Update(DWORD Milliseconds) override;

	// The texts (already localised; null keeps the text shown, '|' breaks
	// lines) and the form: one button (OK) unless zero. Answers 1.
	INT Setup(const TCHAR* Title, const TCHAR* Message, INT OneButton);
	// New texts for the open box.
	void BindTexts(const TCHAR* Title, const TCHAR* Message);
	// Closes the box with the answer; the owner hears it in OnChildClosed.
	void Validate(DWORD Action);
	OrvelInstance* MessageInstance() const override;

	OrvelElement* TitleText = nullptr;
	OrvelElement* ContentText = nullptr;
	INT bOneButton = 0;
	FMenuFocusSlide Slide;

private:
	void FindTexts();
	void SetTexts(const TCHAR* Title, const TCHAR* Message);
};

// The YES/NO box Owner opens with the common "CONFIRM" title and the
// pop-up text MessageKey (null when none opened), and an open box's texts
// changed to that pair (nothing without a box).
FMessageBoxPage* OpenConfirmBox(FMenuPage& Owner, const TCHAR* MessageKey);
void RebindConfirmBox(const FMenuPage& Owner, FMessageBoxPage* Box, const TCHAR* MessageKey);

// The instance shown and hidden with "POP_NO".
constexpr DWORD MESSAGE_BOX_SECOND_FRAME_ID = 0xBCE7140D;
