#pragma once
#include "core/base/Types.h"

// The flags the main menu, story, chapter, difficulty and options pages
// leave for each other.

// The page the options page returns to: 0 the main menu.
extern INT GOptionsReturnPage;
// Set by the chapter page before it opens the difficulty page (a chapter
// played again), cleared by the story page's new game: the difficulty page
// keeps the campaign difficulty only without it, and its Circle goes back
// by it.
extern INT GDifficultyFromChapters;

// The chapter last chosen on the chapter page.
extern INT GChosenChapter;

// The mission list's return pages the story pages set: the story page
// after a story mission, the chapter page after a chapter played again.
constexpr INT RETURN_PAGE_STORY = 1;
constexpr INT RETURN_PAGE_CHAPTERS = 2;
