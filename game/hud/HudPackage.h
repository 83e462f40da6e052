#pragma once
#include "core/containers/Name.h"

// The script names of the HUD package ("jexHUD") that its native code
// calls or that its script looks up: JEXHUD_<Name> for each name of
// HudNames.inc.
#define JEXHUD_NAME(Text) extern FName JEXHUD_##Text;
#include "game/hud/HudNames.inc"
#undef JEXHUD_NAME

constexpr INT JexHUDNameCount = 16;
extern const TCHAR* const JexHUDNameTexts[JexHUDNameCount];

// Registers the names in the name table, each marked native, once per name
// table; later calls return at once. The package's natives and its frame
// call it first. Answers how many names it made: 16 the first time in a
// name table, 0 after.
INT RegisterJexHUDNames();

class UCanvas;
class UObject;
class UTexture;
struct FFrame;
struct FNativeRow;

// The texts with buttons' natives of the wargame HUD (ButtonizedText.cpp,
// GlyphText.cpp): ConvertToButtonizedMessage (string Msg) answers the
// converted copy; DrawTextBoundedWithButtons (Canvas C, string Text, byte
// HorizontalJustify, byte VerticalJustify, out float X, Y, W, H, float
// ScaleX, ScaleY, int DrawPass); DrawContextUseMessage (Canvas C, int
// Pass).
DWORD ExecConvertToButtonizedMessage(UObject* Context, FFrame& Stack, void* Result);
DWORD ExecDrawTextBoundedWithButtons(UObject* Context, FFrame& Stack, void* Result);
DWORD ExecDrawContextUseMessage(UObject* Context, FFrame& Stack, void* Result);

// The package's native lookup: the row whose text equals Key exactly
// ("int" + class + "exec" + function, case-sensitive), or null.
FNativeRow* FindJexHUDNative(const TCHAR* Key);
constexpr INT JexHUDNativeCount = 4;
// Registers the package's natives with the native table under -1 each
// (bound by name only); the package's class registration runs it.
void RegisterJexHUDNatives();

// The texture of the full-screen fades that script hands over with
// FetchBlackTexture (none before); kept across levels.
extern UTexture* GHUDBlackTexture;

// The shortest signed turn from A to B in rotation units (65536 a turn):
// -32768 to 32767.
INT RotationDelta(INT A, INT B);

// The blink of a text's colour: for 15 s from its start the canvas colour's
// alpha is 0 for a second, then 255 for a second, and the answer is true;
// the first call after the 15 s answers false, leaves the colour and
// starts a new window at the next call. Now is the engine's running clock
// in seconds.
bool BlinkDrawColor(UCanvas* Canvas);
bool BlinkDrawColorAt(UCanvas* Canvas, double Now);
