/*
 * Steps through the story chapters and hands the chosen one to the difficulty page. Attach works
 * out the highest chapter on offer; the keys then move Chapter between 0 and that limit, and
 * Refresh redraws the page from Chapter, the mission list and the profile record. Page instances
 * are found by id, and pictures are looked up by name in the menu document. Arrow focus is kept
 * apart from the redraw: key down gives it and key up takes it away.
 */
#include "frontend/pages/ChaptersPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/StoryFlow.h"
#include "core/containers/String.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/Project.h"
#include "ui/element/ImageElement.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

#include <cstring>

namespace
{
	constexpr INT CueActionChoice = 0, CueForward = 2, CueBack = 3;
	constexpr DWORD MarkerIds[FChaptersPage::MarkerCount] = {0x39685813, 0x4E6F6885, 0xD766393F, 0xA06109A9, 0x3E059C0A,
		0x4902AC9C, 0xD00BFD26, 0xA70CCDB0, 0x37B3D021, 0x40B4E0B7, 0x6947C7E6};
	constexpr DWORD MedalIds[FChaptersPage::MedalCount] = {0x41169568, 0x3611A5FE, 0xAF18F444, 0xD81FC4D2, 0x467B5171};
	constexpr DWORD TitleId = 0xEAF7576F, SelectId = 0x9C4FF55E, BackId = 0x7026024D, ExtrasId = 0xF1267A4F,
					ExtrasBoxId = 0x8AE7635B, ChapterTitleId = 0x3C9249E9, BriefingId = 0xD07EB48F, DateId = 0xB776F400,
					BackgroundId = 0x6A540EAD, PictureId = 0x8E54B215, PreviousId = 0x3FA879C2, NextId = 0xC5A744A1;
	constexpr const char* MenuDocument = "QOR_Menu.mgb";

	INT StoryCount()
	{
		// Without a mission list the story counts 20 chapters, the same as the number of entries
		// in the record's ChapterDifficulty.
		return GMissionList ? GMissionList->StoryCount : 20;
	}

	void KillFocusOf(OrvelInstance* Instance)
	{
		// A null instance, or one with no interactive side, is passed over, so callers can hand on
		// the result of a lookup directly.
		if (OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr)
			Interactive->KillFocus();
	}

	void SetFocusOf(OrvelInstance* Instance)
	{
		if (OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr)
			Interactive->SetFocus();
	}
}

INT ChapterMarker(INT Chapter)
{
	// Several chapters share a marker: 0 to 2 give 0, and 12 to 14 give 7. The table covers
	// chapters 0 to 16; any other number, negative ones included, gives 10, so the result fits the
	// eleven markers.
	static constexpr INT Table[] = {0, 0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 6, 7, 7, 7, 8, 9};
	return Chapter >= 0 && Chapter < (INT)(sizeof(Table) / sizeof(Table[0])) ? Table[Chapter] : 10;
}

const char* ChapterBackground(INT Chapter)
{
	// Chapter 13 is the last with "BGTallis"; 14 is the first with "BGDE".
	return Chapter > 13 ? "BGDE" : "BGTallis";
}

INT ChapterMedals(INT Difficulty)
{
	// The fifth medal is never shown.
	return Difficulty < 0 ? 0 : Difficulty > 3 ? 4
											   : Difficulty + 1;
}

void FChaptersPage::SetTexts()
{
	SetInstanceNarrowText(FindPageInstance(Page, TitleId), GetText(PageSection, "TITLE"));
	SetInstanceNarrowText(FindPageInstance(Page, SelectId), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, BackId), GetText(CommonSection, "BACK"));
	SetInstanceNarrowText(FindPageInstance(Page, ExtrasId), GetText(CommonSection, "EXTRAS"));
}

FChaptersPage::FChaptersPage(const char* InPageSection) : FMenuPage(InPageSection) {}

void FChaptersPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	if (!Page || !GMenuManager)
		return;
	KeyListener.ListenTo(Page);
	SetTexts();
	for (INT i = 0; i < MarkerCount; i++)
		Markers[i] = FindPageInstance(Page, MarkerIds[i]);
	const FOptionsRecord& Options = GMenuManager->Options;
	// The comparison is bounded by the field's width, so a name that fills it without a zero is
	// not read past its end.
	const bool bAll = strncmp(Options.ProfileName, CHAPTERS_ALL_PROFILE, sizeof(Options.ProfileName)) == 0;
	// MaxChapter is an index, not a count: with 20 story chapters the full list ends at 19.
	MaxChapter = bAll ? StoryCount() - 1 : Options.UnlockedChapter;
	Chapter = 0;
	ShowInstance(FindPageInstance(Page, ExtrasBoxId), false);
	ShowInstance(FindPageInstance(Page, ExtrasId), false);
	for (DWORD Id : MedalIds)
		ShowInstance(FindPageInstance(Page, Id), false);
	Refresh();
	// Neither arrow starts out focused; KeyDown gives the focus while a key is held.
	KillFocusOf(FindPageInstance(Page, NextId));
	KillFocusOf(FindPageInstance(Page, PreviousId));
}

void FChaptersPage::SetPicture(DWORD InstanceId, const char* Name)
{
	OrvelElement* Element = GetInstanceElement(FindPageInstance(Page, InstanceId));
	OrvelProject* Document = GMenuManager ? GMenuManager->FindDocument(MenuDocument) : nullptr;
	// The kind is tested before the cast below, which is valid only for an image element. With no
	// element, another kind or no document, the picture stays as it was.
	if (!Element || Element->GetKind() != 5 || !Document)
		return;
	static_cast<OrvelImageElement*>(Element)->Image = Document->FindResource(NameHash(Name));
}

void FChaptersPage::Refresh()
{
	if (!Page || !GMenuManager)
		return;
	// The record's indices were bounded when it came in; a chapter past
	// the story (or the record's table) still shows nothing.
	const bool bKnown = Chapter >= 0 && Chapter < StoryCount() && Chapter < (INT)(sizeof(GMenuManager->Options.ChapterDifficulty) / sizeof(INT));
	if (bKnown && GMissionList)
	{
		FString Title, Briefing, Date, Image;
		GMissionList->GetLongName(Title, Chapter, MK_Story);
		GMissionList->GetBriefing(Briefing, Chapter, MK_Story);
		GMissionList->GetDate(Date, Chapter, MK_Story);
		GMissionList->GetImage(Image, Chapter, MK_Story);
		SetInstanceNarrowText(FindPageInstance(Page, ChapterTitleId), *Title);
		SetInstanceNarrowText(FindPageInstance(Page, BriefingId), *Briefing);
		SetInstanceNarrowText(FindPageInstance(Page, DateId), *Date);
		SetPicture(PictureId, *Image);
	}
	SetPicture(BackgroundId, ChapterBackground(Chapter));
	// The markers are hidden first because the one shown for the previous chapter is not
	// remembered.
	for (OrvelInstance* Marker : Markers)
		ShowInstance(Marker, false);
	ShowInstance(Markers[ChapterMarker(Chapter)], true);
	ShowInstance(FindPageInstance(Page, NextId), Chapter < MaxChapter);
	ShowInstance(FindPageInstance(Page, PreviousId), Chapter > 0);
	// An unknown chapter gets no medals. A best difficulty of 1 gives 2, so the loop shows medals
	// 0 and 1 and hides the rest.
	const INT Medals = bKnown ? ChapterMedals(GMenuManager->Options.ChapterDifficulty[Chapter]) : 0;
	for (INT i = 0; i < MedalCount; i++)
		ShowInstance(FindPageInstance(Page, MedalIds[i]), i < Medals);
}

INT FChaptersPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (Key && Key->Code == MenuKeyRight.Code)
		SetFocusOf(FindPageInstance(Page, NextId));
	else if (Key && Key->Code == MenuKeyLeft.Code)
		SetFocusOf(FindPageInstance(Page, PreviousId));
	return 0;
}

INT FChaptersPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !GMenuManager)
		return 0;
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueForward);
		// The choice, the selected mission and the flag are set before OpenPage, so they are in
		// place when the difficulty page opens.
		GChosenChapter = Chapter;
		if (GMissionList)
			GMissionList->SelectMission(Chapter);
		GDifficultyFromChapters = 1;
		GMenuManager->OpenPage("P_Difficulty", false, false);
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueBack);
		GMenuManager->OpenPage("P_Story", false, false);
	}
	else if (Key->Code == MenuKeyRight.Code)
	{
		PlayEventCue(CueActionChoice);
		KillFocusOf(FindPageInstance(Page, NextId));
		// The cue and the loss of focus happen at the last chapter too; only the step is held
		// back. With MaxChapter 4, Right on chapter 4 stays there.
		if (Chapter < MaxChapter)
			Chapter++;
	}
	else if (Key->Code == MenuKeyLeft.Code)
	{
		PlayEventCue(CueActionChoice);
		KillFocusOf(FindPageInstance(Page, PreviousId));
		if (Chapter > 0)
			Chapter--;
	}
	Refresh();
	return 0;
}

INT FChaptersPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FChaptersPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}
