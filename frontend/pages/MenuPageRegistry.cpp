/*
 * Keeps a table of menu page objects keyed by page id and hands them out with a counted reference.
 * Find calls Build, so the table fills itself on the first lookup, and an id it does not know gets
 * a shared plain page. Clear gives the registry's references back, while Forget drops the pointers
 * without touching the objects. Count doubles as the built flag: zero means the next Build fills
 * the table.
 */
#include "frontend/pages/MenuPageRegistry.h"
#include "frontend/pages/MenuPage.h"
#include "core/base/BuildConfig.h"
#include "platform/ImageSection.h"
#include "ui/base/NameHash.h"

namespace
{
	ENGINE_IMAGE_DATA FMenuPageRegistry TheRegistry;
}

// Each screen's class replaces its plain entry when it is built; a section
// written "A+B" holds the page's two sections.
const FMenuPageId MenuPageIds[FMenuPageRegistry::MaxEntries] = {
	{"P_MainMenu", 0, "MenuMain", false},
	{"P_Story", 0, "MenuStory", false},
	{"P_Skirmish", 0, "MenuSkrMain", false},
	{"P_Difficulty", 0, "MenuDifficulty", false},
	{"P_SkrCoopPause", 0, "MenuSkrPause", false},
	{"P_SkirmishMode", 0, "MenuSkrLobby+MenuSkr", true},
	{"P_Pause", 0, "MenuPause", false},
	{"P_Completed", 0, "MenuCompleted", false},
	{"P_Failed", 0, "MenuFailed", false},
	{"P_ChaptersB", 0, "MenuChapters", false},
	{"P_SkirmishMission", 0, "MenuSkrCreate+MenuSkr", false},
	{nullptr, 0xAE7F1FC7, nullptr, true},
	{"P_SkirmishStart", 0, "MenuSkrStart", false},
	{"P_Options", 0, "MenuOptions", false},
	{"P_Game", 0, "MenuOptionsGame", false},
	{"P_Audio", 0, "MenuOptionsAudio", false},
	{"P_Cheat", 0, "MenuCheat", false},
	{"P_CntFailed", 0, "MenuSkrMsg", false},
	{"P_LOAD", 0, nullptr, false},
	{"P_Controls", 0, "MenuOptionsController", false},
	{"P_SkrPause", 0, "MenuSkrPause", false},
	{"P_Profile", 0, "MenuProfiles", false},
	{"P_CreateProfile", 0, nullptr, false},
	{"Dialog", 0, nullptr, false},
	{"P_MemoryCard", 0, "MemoryCardWarning", false},
	{"P_Observe", 0, nullptr, false},
};

FMenuPageRegistry& MenuPageRegistry()
{
	return TheRegistry;
}

void FMenuPageRegistry::Build()
{
	if (Count > 0)
		return;
	for (const FMenuPageId& Row : MenuPageIds)
	{
		// Skipped rows leave no gap, so in an offline build an index into Entries is not an index
		// into MenuPageIds: past "P_SkrCoopPause" the entries move up.
		if (Row.bOnlineOnly && IsOfflineBuild())
			continue;
		FMenuPage* Page = MakeMenuPageObject(Row);
		Page->AddRef();
		// A named row is keyed by its hash and its Id of 0 is ignored; the row with a null name is
		// keyed by the Id written in the table.
		Entries[Count++] = {Row.Name ? NameHash(Row.Name) : Row.Id, Page};
	}
}

FMenuPage* FMenuPageRegistry::Find(DWORD Id)
{
	Build();
	for (INT i = 0; i < Count; i++)
		if (Entries[i].Id == Id)
		{
			Entries[i].Page->AddRef();
			return Entries[i].Page;
		}
	if (!Plain)
	{
		Plain = new FMenuPage();
		Plain->AddRef();
	}
	// The first miss takes two references, one for the registry and one for the caller; later
	// misses take the caller's alone. Callers with different unknown ids share this one object and
	// its state.
	Plain->AddRef();
	return Plain;
}

void FMenuPageRegistry::Clear()
{
	const INT Held = Count;
	Count = 0;
	for (INT i = 0; i < Held; i++)
	{
		FMenuPage* Page = Entries[i].Page;
		// The slot is emptied before the Release, so the table never holds a pointer to an object
		// that the call may have destroyed.
		Entries[i] = FEntry();
		Page->Release();
	}
	// The shared plain page goes too: it lies in the heap the documents'
	// next load may not share.
	if (FMenuPage* Shared = Plain)
	{
		Plain = nullptr;
		Shared->Release();
	}
}

// Unlike Clear this calls no Release: the old pointers must not be followed once their heap is
// gone, so the members are just reset to their defaults.
void FMenuPageRegistry::Forget()
{
	*this = FMenuPageRegistry();
}
