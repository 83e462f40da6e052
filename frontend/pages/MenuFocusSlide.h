#pragma once
#include "ui/base/Geometry.h"
#include "core/base/Types.h"

class FMenuPage;
class OrvelInstance;

// Follows the focus of its owner page: each time the focus moves it keeps
// where the focus was and where it went, hands the source instance's
// shown state to the target instance (the trail the box's drawing leaves
// behind the focus), clears the source's, and lets the progress run down
// from 1 to 0 over 350 ms, unless the owner refuses the new focus
// (FMenuPage::AcceptsFocusSlide), which holds the next move still. It does
// nothing until both instances are set.
class FMenuFocusSlide
{
public:
	explicit FMenuFocusSlide(FMenuPage* InOwner = nullptr) : Owner(InOwner) {}
	virtual ~FMenuFocusSlide() = default;
	virtual void Update(DWORD Milliseconds);

	FMenuPage* Owner;
	OrvelInstance* LastFocus = nullptr;
	OrvelInstance* Source = nullptr;
	OrvelInstance* Target = nullptr;
	OrvelPoint Current;
	OrvelPoint Previous;
	BYTE bHeld = 0;
	FLOAT Progress = 0.f;
};

// How long a slide runs.
constexpr FLOAT MENU_FOCUS_SLIDE_MS = 350.f;
