/*
 * Shows a title and a message with one or two buttons and passes its keys to the page that opened
 * it. Attach finds the text elements and writes the two-button words, then Setup fills in the
 * texts and picks the form. The owner answers a key by calling Validate, which closes the box, or
 * BindTexts, which puts a new question in the open one.
 */
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/PageInstances.h"
#include "ui/base/Listener.h"
#include "ui/timeline/Instance.h"

INT FMessageBoxPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FMessageBoxPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (Parent)
		Parent->OnDialogInstanceKey(Instance, Key);
	return 0;
}

INT FMessageBoxPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	// With one button Circle is silent, but the owner still receives it below. The cue comes first
	// because the owner's hook may close this box.
	if (Key && (Key->Code == MenuKeyCross.Code || (Key->Code == MenuKeyCircle.Code && !bOneButton)))
		PlayEventCue(0);
	if (Parent)
		Parent->OnDialogKey(Instance, Key);
	return 0;
}

void FMessageBoxPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	FindTexts();
	SetInstanceNarrowText(FindPageInstance(Page, "POP_NO"), GetText(CommonSection, "NO"));
	SetInstanceNarrowText(FindPageInstance(Page, "POP_YES"), GetText(CommonSection, "YES"));
}

INT FMessageBoxPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	Slide.Update(Milliseconds);
	return Result;
}

OrvelInstance* FMessageBoxPage::MessageInstance() const
{
	return FindPageInstance(Page, "Content");
}

// Both pointers belong to the current Page, so they have to be looked up again after a new page is
// attached.
void FMessageBoxPage::FindTexts()
{
	TitleText = GetInstanceElement(FindPageInstance(Page, "Title"));
	ContentText = GetInstanceElement(FindPageInstance(Page, "Content"));
}

void FMessageBoxPage::SetTexts(const TCHAR* Title, const TCHAR* Message)
{
	if (Title && TitleText)
		SetMultilineText(TitleText, WidenLatin1(Title).c_str());
	if (Message && ContentText)
		SetMultilineText(ContentText, WidenLatin1(Message).c_str());
}

// Call it after Attach, which finds the texts and writes "YES"; with OneButton set, that word
// becomes "OK" here and the "NO" parts are hidden. Calling it again with 0 brings both back.
INT FMessageBoxPage::Setup(const TCHAR* Title, const TCHAR* Message, INT OneButton)
{
	bOneButton = OneButton;
	SetTexts(Title, Message);
	ShowInstance(FindPageInstance(Page, "POP_NO"), !OneButton);
	ShowInstance(FindPageInstance(Page, MESSAGE_BOX_SECOND_FRAME_ID), !OneButton);
	SetInstanceNarrowText(FindPageInstance(Page, "POP_YES"), GetText(CommonSection, OneButton ? "OK" : "YES"));
	return 1;
}

// The button form stays as Setup left it; just the texts change.
void FMessageBoxPage::BindTexts(const TCHAR* Title, const TCHAR* Message)
{
	FindTexts();
	SetTexts(Title, Message);
}

// Action is passed on to Close as the box's answer. Without a menu manager the cue is skipped and
// the box still closes.
void FMessageBoxPage::Validate(DWORD Action)
{
	if (GMenuManager)
		GMenuManager->PlayCue("Validate");
	Close(Action);
}

FMessageBoxPage* OpenConfirmBox(FMenuPage& Owner, const TCHAR* MessageKey)
{
	// The cast gives null when ShowMessage returns null or a page of another class, so callers
	// must test the result.
	return dynamic_cast<FMessageBoxPage*>(Owner.ShowMessage(
		Owner.GetText(Owner.CommonSection, "CONFIRM"), Owner.GetText(Owner.MessageSection, MessageKey), 0));
}

void RebindConfirmBox(const FMenuPage& Owner, FMessageBoxPage* Box, const TCHAR* MessageKey)
{
	if (Box)
		Box->BindTexts(Owner.GetText(Owner.CommonSection, "CONFIRM"), Owner.GetText(Owner.MessageSection, MessageKey));
}
