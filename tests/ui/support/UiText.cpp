/*
 * Records what text drawing hands to the font and renders it as one line for comparison.
 * FUiTextStyle ties a style to such a font, and MakeUiText puts a text over the style; after a
 * draw, Describe tells which pieces went where.
 */
#include "tests/ui/support/UiText.h"
#include "ui/element/ElementKind.h"

#include <cstdio>

void FUiRecordingFont::DrawText(const char16_t* Text, INT Count, INT X, INT Y, const OrvelTextDrawParams& Params, float SpaceExtra)
{
	FUiDrawnText Call;
	// Count sets the length, not a terminator, and the copy stays readable once the caller's
	// buffer is gone.
	Call.Text.assign(Text, (size_t)Count);
	Call.X = X;
	Call.Y = Y;
	Call.Params = Params;
	Call.SpaceExtra = SpaceExtra;
	Drawn.push_back(Call);
}

INT FUiRecordingFont::GetCharWidth(char16_t Character) const
{
	if (Character == u' ')
		return 6;
	return Character == u'.' ? 4 : 8;
}

INT FUiRecordingFont::GetTextWidth(const char16_t* Text) const
{
	INT Width = 0;
	for (; Text && *Text >= 32; Text++)
		Width += GetCharWidth(*Text);
	return Width;
}

namespace
{
	char Shown(char16_t Code)
	{
		if (Code == 13)
			return '~';
		if (Code == ORVEL_SOFT_BREAK)
			return '^';
		return Code < 128 ? (char)Code : '?';
	}
}

std::string FUiRecordingFont::Describe() const
{
	std::string Out;
	for (const FUiDrawnText& Call : Drawn)
	{
		if (!Out.empty())
			Out += ' ';
		for (char16_t Code : Call.Text)
			Out += Shown(Code);
		Out += "@" + std::to_string(Call.X) + "," + std::to_string(Call.Y);
		if (Call.SpaceExtra != 0.0f)
		{
			char Extra[32];
			// %g leaves out trailing zeros, so 10.0 shows as "+10".
			snprintf(Extra, sizeof(Extra), "+%g", Call.SpaceExtra);
			Out += Extra;
		}
	}
	return Out;
}

FUiTextStyle::FUiTextStyle(bool NoFont)
{
	Style.Name = "Body";
	// Points into this same object: a copied FUiTextStyle would still use the source's font.
	Style.Font = NoFont ? nullptr : &Font;
}

std::unique_ptr<OrvelText> MakeUiText(OrvelTextStyle* Style, const OrvelBox& Box, const char16_t* Text)
{
	std::unique_ptr<OrvelText> Made(static_cast<OrvelText*>(MakeUiElement(ORVEL_KIND_TEXT)));
	Made->Style = Style;
	UiTextVisual(*Made).Box = Box;
	Made->SetText(Text);
	return Made;
}

OrvelTextVisual& UiTextVisual(OrvelText& Text) { return *static_cast<OrvelTextVisual*>(Text.Visual); }
