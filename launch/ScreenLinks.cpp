/*
 * Forwards the boot screens' questions to the installed host; with none installed, a plain
 * FScreenHost object answers, so callers use the pointer without a null check.
 */
#include "launch/ScreenLinks.h"
#include "platform/ImageSection.h"

BYTE MovieLogoMode = 0;
INT MovieVolumeLevel = 3;
ENGINE_IMAGE_DATA BYTE LoadingImageFirstStart = 0;

namespace
{
	FScreenHost BareScreenHost;
}

FScreenHost* ScreenHost = &BareScreenHost;

void SetScreenHost(FScreenHost* Host)
{
	ScreenHost = Host ? Host : &BareScreenHost;
}

INT ScreenLanguage()
{
	INT Language = ScreenHost->Language();
	return (Language >= 1 && Language <= 3) ? Language : 1;
}

UBOOL ScreenExitRequested()
{
	return ScreenHost->ExitRequested();
}

void ScreenCheckCallbacks()
{
	ScreenHost->CheckCallbacks();
}
