/*
 * Defines the values the menu pages share, each starting at zero.
 */
#include "frontend/pages/StoryFlow.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA INT GOptionsReturnPage = 0;
ENGINE_IMAGE_DATA INT GDifficultyFromChapters = 0;
ENGINE_IMAGE_DATA INT GChosenChapter = 0;
