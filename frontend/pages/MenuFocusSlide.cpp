/*
 * Compares the page's focus with the last one seen and, on a change, records both positions and
 * starts or withholds the run-down.
 */
#include "frontend/pages/MenuFocusSlide.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/PageInstances.h"
#include "ui/base/Geometry.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

void FMenuFocusSlide::Update(DWORD Milliseconds)
{
	if (!Source || !Target)
		return;
	OrvelInstance* Focus = Owner && Owner->Page ? Owner->Page->GetFocus() : nullptr;
	if (Focus != LastFocus)
	{
		Previous = Current;
		Current = InstancePosition(Focus);
		if (LastFocus && !bHeld)
		{
			Target->SetVisible(Source->IsVisible());
			Progress = 1.f;
		}
		else
			Progress = 0.f;
		bHeld = Owner && Owner->AcceptsFocusSlide(Focus) ? 0 : 1;
		Source->SetVisible(false);
		LastFocus = Focus;
	}
	if (Progress > 0.f)
	{
		// Runs in the frame of the move too: at 35 ms, progress leaves it at 0.9.
		Progress -= (FLOAT)Milliseconds / MENU_FOCUS_SLIDE_MS;
		if (Progress < 0.f)
			Progress = 0.f;
	}
}
