#pragma once
#include "tests/ui/support/UiFixture.h"
#include "ui/document/TextStyle.h"
#include "ui/font/Font.h"
#include "ui/text/Text.h"

#include <memory>
#include <string>
#include <vector>

// Texts for the tests: a font of fixed advances that keeps every DrawText
// call, a text style over it, and text elements in a box.

// One DrawText call: the characters handed over, the pen position and
// what the call carried.
struct FUiDrawnText
{
	std::u16string Text;
	INT X = 0;
	INT Y = 0;
	OrvelTextDrawParams Params;
	float SpaceExtra = 0.0f;
};

// Advances: a blank 6 pixels, '.' 4, every other code 8 (13 included: the
// text code must give it no width). Nominal height 10, scalable.
class FUiRecordingFont : public OrvelFont
{
public:
	FUiRecordingFont() { NominalHeight = 10; }
	INT Load(const OrvelPath*, const char*, OrvelProject*) override { return 1; }
	void DrawText(const char16_t* Text, INT Count, INT X, INT Y, const OrvelTextDrawParams& Params, float SpaceExtra) override;
	INT GetCharWidth(char16_t Character) const override;
	INT GetTextWidth(const char16_t* Text) const override;
	INT IsScalable() const override { return Scalable; }
	INT GetType() const override { return ORVEL_FONT_PIXMAP; }

	// The calls, each as "<characters>@<x>,<y>" with "+<space extra>"
	// when it is not 0, separated by blanks; code 13 shows as '~', a soft
	// break as '^'.
	std::string Describe() const;

	INT Scalable = 1;
	std::vector<FUiDrawnText> Drawn;
};

// A text style named "Body" over a recording font (its font left null
// with NoFont).
struct FUiTextStyle
{
	explicit FUiTextStyle(bool NoFont = false);

	FUiRecordingFont Font;
	OrvelTextStyle Style;
};

// A text of the style (none: no font reference) with a text visual whose
// box is Box (font height and line height 10), its own string set with
// SetText.
std::unique_ptr<OrvelText> MakeUiText(OrvelTextStyle* Style, const OrvelBox& Box, const char16_t* Text = u"");
OrvelTextVisual& UiTextVisual(OrvelText& Text);
