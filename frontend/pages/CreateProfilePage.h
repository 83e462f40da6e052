#pragma once
#include "frontend/pages/MenuPage.h"

class OrvelEditBoxElement;

// Profile creation, "P_CreateProfile": the player types a profile name on
// the page's keyboard (its keys are buttons of the menu document, each
// typing its caption's first character; "UL" types '_', "BS" deletes,
// "DONE" confirms). A confirmed name becomes a fresh profile in the live
// record, which is handed to the profile store and saved on the stick
// while the profile page watches the save. An empty name is refused with a
// one-button message. Circle leaves without creating anything: back to the
// boot page when a cold start's boot sent the player here, else to the
// profile page.
class FCreateProfilePage : public FMenuPage
{
public:
	explicit FCreateProfilePage(const char* InPageSection) : FMenuPage(InPageSection) {}

	// The edit box emptied, the legends and the two named keys' captions.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	// Activating a key never closes the page.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	// Cross closes the empty-name message.
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;

	OrvelEditBoxElement* NameEdit = nullptr;
	FMenuPage* MessagePage = nullptr;

private:
	void TypeKey(OrvelInteractiveInstance* Instance);
	void SendToEdit(OrvelInteractiveInstance* Instance, DWORD Code, char16_t Character);
	void Validate();
};

// The page's named instances.
constexpr DWORD CREATE_PROFILE_NAME_ID = 0xEAF7576F;
constexpr DWORD CREATE_PROFILE_BACKSPACE_ID = 0x71F43F36;
constexpr DWORD CREATE_PROFILE_DONE_ID = 0x26B80D1F;
// The hidden profile name that unlocks every chapter and the top
// difficulty (compared without case), and what it sets.
constexpr const char* CREATE_PROFILE_UNLOCK_NAME = "GRAVELMOTHS";
constexpr INT CREATE_PROFILE_UNLOCKED_MISSION = 19;
