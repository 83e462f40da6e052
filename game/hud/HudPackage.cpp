// The HUD package's glue: its script names, its natives and its lookup,
// the blink of text colours and the difference of two turns.
#include "game/hud/HudPackage.h"
#include "core/base/PlatformTime.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

#include <cmath>

#define JEXHUD_NAME(Text) ENGINE_IMAGE_DATA FName JEXHUD_##Text;
#include "game/hud/HudNames.inc"
#undef JEXHUD_NAME

const TCHAR* const JexHUDNameTexts[JexHUDNameCount] = {
#define JEXHUD_NAME(Text) #Text,
#include "game/hud/HudNames.inc"
#undef JEXHUD_NAME
};

namespace
{
	FName* const JexHUDNameGlobals[JexHUDNameCount] = {
#define JEXHUD_NAME(Text) &JEXHUD_##Text,
#include "game/hud/HudNames.inc"
#undef JEXHUD_NAME
	};
	constexpr INT CountedJexHUDNames = 0
#define JEXHUD_NAME(Text) +1
#include "game/hud/HudNames.inc"
#undef JEXHUD_NAME
		;
	static_assert(CountedJexHUDNames == JexHUDNameCount, "the name list and its count must agree");

	// The name table the names were registered in (0 before the first
	// registration). In the image with the name table.
	ENGINE_IMAGE_DATA DWORD JexHUDNamesTable = 0;

	// The blink's window: restart at the next call, and its start.
	ENGINE_IMAGE_DATA bool GBlinkRestart = true;
	ENGINE_IMAGE_DATA double GBlinkStart = 0.0;

	// FetchBlackTexture (Texture T).
	DWORD ExecFetchBlackTexture(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Context;
		(void)Result;
		RegisterJexHUDNames();
		UObject* Texture = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		GHUDBlackTexture = Cast<UTexture>(Texture);
		return NR_NoValue;
	}

	FNativeRow JexHUDNatives[JexHUDNativeCount + 1] = {
		{"intAWargameHUDexecFetchBlackTexture", &ExecFetchBlackTexture, nullptr},
		{"intAWargameHUDexecDrawContextUseMessage", &ExecDrawContextUseMessage, nullptr},
		{"intAWargameHUDexecConvertToButtonizedMessage", &ExecConvertToButtonizedMessage, nullptr},
		{"intAWargameHUDexecDrawTextBoundedWithButtons", &ExecDrawTextBoundedWithButtons, nullptr},
		{nullptr, nullptr, nullptr},
	};
} // namespace

ENGINE_IMAGE_DATA UTexture* GHUDBlackTexture = nullptr;

INT RegisterJexHUDNames()
{
	return FName::InternNativeNames(JexHUDNameTexts, JexHUDNameGlobals, JexHUDNameCount, JexHUDNamesTable);
}

FNativeRow* FindJexHUDNative(const TCHAR* Key)
{
	return FindNativeRow(JexHUDNatives, Key);
}

void RegisterJexHUDNatives()
{
	for (INT i = 0; i < JexHUDNativeCount; i++)
		RegisterNative(-1, JexHUDNatives[i].Routine);
}

INT RotationDelta(INT A, INT B)
{
	const INT D = (INT)((DWORD)(B - A) & 0xFFFFu);
	return D > 32767 ? D - 65536 : D;
}

bool BlinkDrawColorAt(UCanvas* Canvas, double Now)
{
	if (GBlinkRestart)
	{
		GBlinkStart = Now;
		GBlinkRestart = false;
	}
	const double Elapsed = Now - GBlinkStart;
	if (Elapsed > 15.0)
	{
		GBlinkRestart = true;
		return false;
	}
	const double Phase = Elapsed / 2.0 - std::floor(Elapsed / 2.0);
	if (Canvas)
		Canvas->DrawColour.A = Phase < 0.5 ? 0 : 255;
	return true;
}

bool BlinkDrawColor(UCanvas* Canvas)
{
	return BlinkDrawColorAt(Canvas, (double)GetSeconds());
}
