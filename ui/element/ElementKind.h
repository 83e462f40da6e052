#pragma once
#include "core/base/Types.h"

// Element kinds, by the documents' names; the value is what an element's
// GetKind answers and what documents store.
enum EOrvelElementKind
{
	ORVEL_KIND_AREAINST = 0,
	ORVEL_KIND_AUTONOMOUSAREAINST = 1,
	ORVEL_KIND_BUTTONINST = 2,
	ORVEL_KIND_CHECKBOXINST = 3,
	ORVEL_KIND_RADIOBUTTONINST = 4,
	ORVEL_KIND_IMAGE = 5,
	ORVEL_KIND_RECTSHAPE = 6,
	ORVEL_KIND_MOVIE = 7,
	ORVEL_KIND_TEXT = 8,
	ORVEL_KIND_EDITBOX = 9,
	ORVEL_KIND_LIST = 10,
	ORVEL_KIND_PLACEHOLDER = 11,
	ORVEL_KIND_SLIDER = 12,
	ORVEL_KIND_RICHTEXT = 13,
	ORVEL_ELEMENT_KINDS = 14
};

// Visual kinds: the class of an element's posed visual. Kind 6 has no
// class; the scroll-box visual reports kind 3 like the box visual.
enum EOrvelVisualKind
{
	ORVEL_VISUAL_PIVOT = 0,
	ORVEL_VISUAL_PLACED = 1,
	ORVEL_VISUAL_TRANSFORM = 2,
	ORVEL_VISUAL_BOX = 3,
	ORVEL_VISUAL_IMAGE = 4,
	ORVEL_VISUAL_RECT = 5,
	ORVEL_VISUAL_TEXT = 7
};

// Whether the runtime has an element class for the kind: CHECKBOXINST,
// RADIOBUTTONINST, MOVIE, SLIDER, RICHTEXT and values outside 0 .. 13 are
// names only, and a document that uses them gets no element there.
bool OrvelKindHasElementClass(INT Kind);
// The visual kind of an element of the kind, or -1 for a kind without a
// class.
INT OrvelVisualKindOfElement(INT Kind);
// The kinds OrvelInstance::IsInteractive accepts: 2, 3, 4, 9, 10, 12 (only
// 2, 9 and 10 get an interactive instance).
bool OrvelIsInteractiveKind(INT Kind);
// Kinds whose bounds are a placed symbol's (or their own local bounds)
// moved and scaled: 0, 1, 2, 3, 4, 9, 10, 12.
bool OrvelIsSymbolInstanceKind(INT Kind);
// Kinds whose bounds are their visual's box: 5, 6, 8, 11, 13.
bool OrvelIsBoxKind(INT Kind);
