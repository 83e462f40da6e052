#include "launch/ScreenLinks.h"
#include "platform/ImageSection.h"

BYTE  MovieLogoMode = 0;
INT   MovieVolumeLevel = 3;
ENGINE_IMAGE_DATA BYTE LoadingImageFirstStart = 0;

INT   (*ScreenLanguageHook)() = nullptr;
UBOOL (*ScreenExitRequestedHook)() = nullptr;
void  (*ScreenExitGameHook)() = nullptr;
void  (*ScreenCheckCallbacksHook)() = nullptr;

INT ScreenLanguage()
{
	INT Language = ScreenLanguageHook ? ScreenLanguageHook() : 1;
	return (Language >= 1 && Language <= 3) ? Language : 1;
}

UBOOL ScreenExitRequested()
{
	return ScreenExitRequestedHook ? ScreenExitRequestedHook() : 0;
}

void ScreenCheckCallbacks()
{
	if (ScreenCheckCallbacksHook)
		ScreenCheckCallbacksHook();
}
