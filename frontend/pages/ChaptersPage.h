#pragma once
#include "frontend/pages/MenuPage.h"

// The chapter select, "P_ChaptersB": one story chapter at a time, up to
// the highest the profile has reached, with its title, briefing, date,
// picture, marker on the campaign map and the medals won on it; Left and
// Right step, Cross plays the chapter again through the difficulty page,
// Circle goes back to the story menu.
class FChaptersPage : public FMenuPage
{
public:
	explicit FChaptersPage(const char* InPageSection);

	// The texts, the markers, the highest chapter shown, chapter 0.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	// Right and Left focus their arrow while held.
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;

	static constexpr INT MarkerCount = 11;
	static constexpr INT MedalCount = 5;
	INT Chapter = 0;
	INT MaxChapter = 0;
	OrvelInstance* Markers[MarkerCount] = {};
	// Nothing on the page takes the focus: its keys come through a page
	// listener of its own.
	FPageKeyListener KeyListener{this};

	// Shows the chapter: its texts and pictures, its marker, the arrows
	// and its medals.
	void Refresh();

private:
	void SetTexts();
	void SetPicture(DWORD InstanceId, const char* Name);
};

// The map marker (0..10) of a chapter.
INT ChapterMarker(INT Chapter);
// The background picture of a chapter.
const char* ChapterBackground(INT Chapter);
// How many medals a chapter's best difficulty (-1 never completed, 0..3)
// shows.
INT ChapterMedals(INT Difficulty);
// The profile name that shows every chapter.
constexpr const char* CHAPTERS_ALL_PROFILE = "GRAVELMOTHS";
