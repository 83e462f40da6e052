// The canvas's script natives of text drawing, measuring and layout, and
// of the full-screen mode pair.
#include "core/object/Property.h"
#include "core/script/NativeOperands.h"
#include "engine/framework/Canvas.h"

#include <cstring>

// Lets scripts call the canvas's text and full-screen mode operations, found by name through
// FindCanvasNative. The natives read their operands from the script stack in declared order, close
// the list with P_FINISH, and then check the canvas's state, do the work and write out operands.
// Reading everything first matters: a native that gives up early, for want of a font for instance,
// has still consumed its whole call. Context is cast to UCanvas unchecked, so these must be run on
// a canvas.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// A float out operand written when the script gave a variable.
	void PutOutFloat(BYTE* Out, FLOAT Value)
	{
		// Out is null when the script gave no variable, and the value is then dropped.
		if (Out)
			memcpy(Out, &Value, sizeof(Value));
	}

	// The reading half of an in-out operand: Otherwise stands in when there is no variable to
	// read.
	FLOAT ReadOutFloatValue(BYTE* Out, FLOAT Otherwise)
	{
		FLOAT V = Otherwise;
		if (Out)
			memcpy(&V, Out, sizeof(V));
		return V;
	}

	// The row of nulls closes the table, so new rows go above it.
	FNativeRow CanvasNatives[] = {
		{"intUCanvasexecStrLen", &UCanvas::execStrLen, nullptr},
		{"intUCanvasexecDrawText", &UCanvas::execDrawText, nullptr},
		{"intUCanvasexecDrawTextClipped", &UCanvas::execDrawTextClipped, nullptr},
		{"intUCanvasexecTextSize", &UCanvas::execTextSize, nullptr},
		{"intUCanvasexecWrapStringToArray", &UCanvas::execWrapStringToArray, nullptr},
		{"intUCanvasexecPushFullScreenMode", &UCanvas::execPushFullScreenMode, nullptr},
		{"intUCanvasexecPopFullScreenMode", &UCanvas::execPopFullScreenMode, nullptr},
		{"intUCanvasexecDrawTextJustified", &UCanvas::execDrawTextJustified, nullptr},
		{"intUCanvasexecDrawTextBounded", &UCanvas::execDrawTextBounded, nullptr},
		{"intUCanvasexecDrawTextRotated", &UCanvas::execDrawTextRotated, nullptr},
		{nullptr, nullptr, nullptr},
	};
} // namespace

// Searches the text natives, then the tile natives, then the shape natives; the first match wins,
// and the shape lookup's answer is returned as it is.
FNativeRow* FindCanvasNative(const TCHAR* Name)
{
	if (FNativeRow* Row = FindNativeRow(CanvasNatives, Name))
		return Row;
	if (FNativeRow* Row = FindCanvasTileNative(Name))
		return Row;
	return FindCanvasShapeNative(Name);
}

DWORD UCanvas::execStrLen(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	BYTE* XL = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	BYTE* YL = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	// Without a font the scales default to 1 (nothing is measured then).
	UFont* Font = Canvas->CurrentFont;
	// The scales default to the font's own here, whereas the drawing natives below that take
	// optional scales default to 1.
	const FLOAT ScaleX = Stack.ReadFloatParm(Font ? Font->ScaleX : 1.f);
	const FLOAT ScaleY = Stack.ReadFloatParm(Font ? Font->ScaleY : 1.f);
	P_FINISH;
	// The cursor is set to zero for the measurement and put back after it, so a script can measure
	// in the middle of drawing without losing its place.
	const FLOAT SavedX = Canvas->CursorX, SavedY = Canvas->CursorY;
	Canvas->CursorX = 0.f;
	Canvas->CursorY = 0.f;
	INT W = 0, H = 0;
	// The text goes through "%s" so that a percent sign in it is not taken as a format.
	Canvas->StrLen(ScaleX, ScaleY, Canvas->CurrentFont, W, H, "%s", *Text);
	Canvas->CursorX = SavedX;
	Canvas->CursorY = SavedY;
	PutOutFloat(XL, (FLOAT)W);
	PutOutFloat(YL, (FLOAT)H);
	return NR_NoValue;
}

DWORD UCanvas::execDrawText(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	const UBOOL LineBreak = Stack.ReadBoolParm(1);
	const FLOAT ScaleX = Stack.ReadFloatParm(1.f);
	const FLOAT ScaleY = Stack.ReadFloatParm(1.f);
	P_FINISH;
	// The font is demanded just for a non-zero DrawStyle; with style 0 the call goes on to
	// DrawText even without one.
	if (Canvas->DrawStyle != 0 && !Canvas->CurrentFont)
	{
		Stack.LogfEvent(NAME_ScriptWarning, "DrawText: No font");
		return NR_NoValue;
	}
	Canvas->DrawText(*Text, LineBreak, ScaleX, ScaleY);
	return NR_NoValue;
}

DWORD UCanvas::execDrawTextClipped(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	const UBOOL CheckHotKey = Stack.ReadBoolParm();
	const FLOAT ScaleX = Stack.ReadFloatParm(1.f);
	const FLOAT ScaleY = Stack.ReadFloatParm(1.f);
	P_FINISH;
	if (!Canvas->CurrentFont)
	{
		Stack.LogfEvent(NAME_ScriptWarning, "DrawTextClipped: No font");
		return NR_NoValue;
	}
	// The cursor is cut to whole pixels for this call: 10.9 draws at 10.
	Canvas->DrawStringZ(Canvas->CurrentFont, *Text, ~0u, FloatToIntTruncate(Canvas->CursorX), FloatToIntTruncate(Canvas->CursorY),
		Canvas->DrawColourFloats(), 1, ScaleX, ScaleY, CheckHotKey, 0);
	return NR_NoValue;
}

DWORD UCanvas::execTextSize(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	BYTE* XL = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	BYTE* YL = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	P_FINISH;
	// Returning here leaves the script's XL and YL variables as they were, not zeroed.
	if (!Canvas->CurrentFont)
	{
		Stack.LogfEvent(NAME_ScriptWarning, "TextSize: No font");
		return NR_NoValue;
	}
	INT W = 0, H = 0;
	// Measured at scale 1, with no scale operands; a script that needs scaled sizes uses StrLen.
	Canvas->GetTextSize(Canvas->CurrentFont, W, H, *Text, 1.f, 1.f);
	PutOutFloat(XL, (FLOAT)W);
	PutOutFloat(YL, (FLOAT)H);
	return NR_NoValue;
}

DWORD UCanvas::execWrapStringToArray(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	BYTE* LinesOut = ReadOutVariable(Stack, (INT)sizeof(TArray<FString>));
	// Only an array of strings can take the lines.
	UArrayProperty* Lines = Cast<UArrayProperty>(LinesOut ? ScriptProperty : nullptr);
	// LinesOut is raw memory that is cast to an array of strings below, so the element type is
	// checked as well as the array itself. Treating an array of another type as strings would
	// corrupt it.
	const bool Writable = Lines && Cast<UStrProperty>(Lines->ElementProperty);
	const FLOAT Width = Stack.ReadFloatParm();
	// Lines split at '|' unless the script names another separator. Just the first character of
	// that string is used, so "ab" splits at 'a'.
	FString EOL("|");
	FStringParm EOLParm;
	ReadStringParm(Stack, EOLParm);
	if (EOLParm.Text)
		EOL = EOLParm.Text;
	P_FINISH;
	// An unsuitable array makes the call do nothing, but its remaining operands have been read by
	// now, so the script carries on at the right place.
	if (Writable)
		Canvas->WrapStringToArray(*Text, *(TArray<FString>*)LinesOut, Canvas->CurrentFont, (*EOL)[0], Width);
	return NR_NoValue;
}

DWORD UCanvas::execPushFullScreenMode(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	P_FINISH;
	// Flushing comes first so that what was batched under the current mode is drawn before the
	// mode changes.
	Canvas->FlushBatcher();
	Canvas->PushFullScreenMode();
	return NR_NoValue;
}

DWORD UCanvas::execPopFullScreenMode(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	P_FINISH;
	// Flushed for the same reason as in the push: work batched in full-screen mode must be drawn
	// before that mode ends.
	Canvas->FlushBatcher();
	Canvas->PopFullScreenMode();
	return NR_NoValue;
}

DWORD UCanvas::execDrawTextJustified(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	const BYTE Justification = Stack.ReadByteParm();
	const FLOAT X1 = Stack.ReadFloatParm();
	const FLOAT Y1 = Stack.ReadFloatParm();
	const FLOAT X2 = Stack.ReadFloatParm();
	const FLOAT Y2 = Stack.ReadFloatParm();
	const FLOAT ScaleX = Stack.ReadFloatParm(1.f);
	const FLOAT ScaleY = Stack.ReadFloatParm(1.f);
	P_FINISH;
	// The operands are passed on unchecked; a box with X2 not above X1 simply switches off the
	// shortening with dots in DrawTextJustified.
	Canvas->DrawTextJustified(Justification, X1, Y1, X2, Y2, ScaleX, ScaleY, "%s", *Text);
	return NR_NoValue;
}

DWORD UCanvas::execDrawTextBounded(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	const BYTE HJustify = Stack.ReadByteParm();
	const BYTE VJustify = Stack.ReadByteParm();
	BYTE* XOut = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	BYTE* YOut = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	BYTE* WOut = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	BYTE* HOut = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	const FLOAT ScaleX = Stack.ReadFloatParm(1.f);
	const FLOAT ScaleY = Stack.ReadFloatParm(1.f);
	const UBOOL MeasureOnly = Stack.ReadBoolParm();
	P_FINISH;
	// These four operands are both input and output: the box is read here and replaced by the used
	// rectangle below. One that is left out counts as 0, so a missing W means no wrapping and a
	// missing H no height limit. A script that reuses its variables for the next call must set the
	// box again.
	FLOAT X = ReadOutFloatValue(XOut, 0.f), Y = ReadOutFloatValue(YOut, 0.f);
	FLOAT W = ReadOutFloatValue(WOut, 0.f), H = ReadOutFloatValue(HOut, 0.f);
	Canvas->DrawTextBounded(*Text, HJustify, VJustify, X, Y, W, H, ScaleX, ScaleY, MeasureOnly);
	PutOutFloat(XOut, X);
	PutOutFloat(YOut, Y);
	PutOutFloat(WOut, W);
	PutOutFloat(HOut, H);
	return NR_NoValue;
}

DWORD UCanvas::execDrawTextRotated(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	const FLOAT ScaleX = Stack.ReadFloatParm();
	const FLOAT ScaleY = Stack.ReadFloatParm();
	const FLOAT PivotX = Stack.ReadFloatParm();
	const FLOAT PivotY = Stack.ReadFloatParm();
	const FRotator Rotation = ReadRotatorParm(Stack);
	P_FINISH;
	// Style 0 leaves quietly, ahead of the checks that log, so a canvas with drawing turned off
	// reports neither missing text nor a missing font.
	if (Canvas->DrawStyle == 0)
		return NR_NoValue;
	if (!(*Text)[0])
	{
		Stack.Logf("DrawTextRotated: Missing text");
		return NR_NoValue;
	}
	if (!Canvas->CurrentFont)
	{
		Stack.LogfEvent(NAME_ScriptWarning, "DrawTextRotated: No font");
		return NR_NoValue;
	}
	// Although a whole string is read, DrawCharRotated draws its first character alone: "AB" shows
	// a turned "A".
	Canvas->DrawCharRotated(*Text, ScaleX, ScaleY, PivotX, PivotY, Rotation);
	return NR_NoValue;
}
