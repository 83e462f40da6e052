#pragma once
// The checks the HUD text fuzz target runs on one input; the corpus replay
// test runs the same ones. An input is one byte giving where it splits (its
// value times the rest's length / 256), then the replacement of a word of
// the HUD's GlyphWords ("@", a plain replacement, tried after the table's
// own words) up to the split and the message text after it (each cut at a
// zero byte). The message is converted (every loop bounded) and laid out
// in boxes of several widths and heights, measured only: the text stays
// within its bound, every box is a number, a wrapped text makes progress.
#include "engine/framework/Canvas.h"
#include "game/hud/WargameHUD.h"

#include <cmath>
#include <cstdint>
#include <string>

// Null when every rule holds, else what broke. HUD is reused from input to
// input (its last word is replaced); Canvas holds the font measured with.
inline const char* RunHudTextFuzzInput(AWargameHUD& HUD, UCanvas& Canvas, const uint8_t* Bytes, size_t Size)
{
	if (Size < 1)
		return nullptr;
	const size_t Rest = Size - 1;
	const size_t Split = (size_t)Bytes[0] * Rest / 256;
	const std::string Replacement((const char*)Bytes + 1, Split);
	const std::string Message((const char*)Bytes + 1 + Split, Rest - Split);
	FGlyphWord* Word = nullptr;
	for (INT i = 0; i < HUD.GlyphWords.Num; i++)
		if (strcmp(*HUD.GlyphWords[i].Word, "@") == 0)
			Word = &HUD.GlyphWords[i];
	if (!Word)
	{
		FGlyphWord Added;
		Added.Word = "@";
		HUD.GlyphWords.AddItem(Added);
		Word = &HUD.GlyphWords[HUD.GlyphWords.Num - 1];
	}
	Word->Replacement = Replacement.c_str();
	FString Text = Message.c_str();
	const INT Before = Text.Len();
	HUD.ConvertToButtonizedMessage(Text);
	if (Text.Len() > std::max(Before, (INT)AWargameHUD::ButtonizedTextLimit))
		return "the converted text passed its bound";
	for (const FLOAT Width : {-1.f, 0.f, 1.f, 7.f, 64.f, 448.f})
		for (const FLOAT Height : {0.f, 40.f})
		{
			FLOAT X = 16.f, Y = 20.f, W = Width, H = Height;
			HUD.DrawTextBoundedWithButtons(&Canvas, *Text, 1, 1, X, Y, W, 1.f, 1.f, H, 0);
			if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(W) || !std::isfinite(H) || W < 0.f)
				return "a laid-out box is not a box";
			if (Width > 0.f)
			{
				TArray<FString> Lines;
				INT Tallest = 0;
				HUD.WrapButtonText(&Canvas, *Text, Lines, Tallest, '|', 1.f, 1.f, Width);
				if (Lines.Num > Text.Len() + 1)
					return "wrapping made more lines than characters";
			}
		}
	return nullptr;
}
