// Buttonized text laid out in a box and drawn in two passes over one
// layout: the glyph pictures (pass 1) and the characters (pass 2), each in
// a colour of its own. Every step of a character is truncated to whole
// pixels, so a drawn line is a sum of whole steps.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "game/hud/GlyphTables.h"
#include "game/hud/HudPackage.h"
#include "game/hud/WargameHUD.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
	// The same value that ConvertToButtonizedMessage writes before a glyph's code byte; the two
	// must change together.
	constexpr TCHAR GlyphLead = 27;
	// The bar that ConvertToButtonizedMessage puts in place of "%newline%".
	constexpr TCHAR LineBreak = '|';

	INT Trunc(FLOAT Value) { return (INT)Value; }
	// Codes 9 to 13 are also valid code bytes after a lead byte, so this may be asked only of a
	// byte that begins a character, as WrapButtonText does.
	bool IsLayoutSpace(TCHAR Ch) { return Ch == ' ' || (Ch >= 9 && Ch <= 13); }

	// The justification a code byte after the lead sets (left, centre,
	// right), or -1.
	INT JustifyOfCode(TCHAR Code)
	{
		// The codes do not follow the order of the results: 1 is left, 3 centre and 2 right.
		return Code == 1 ? 0 : Code == 3 ? 1
			: Code == 2                  ? 2
										 : -1;
	}

	// "W"'s height: an empty line's, and the characters' centring.
	INT LetterHeight(UCanvas* Canvas, UFont* Font)
	{
		INT W = 0, H = 0;
		Canvas->GetCharSize(Font, 'W', W, H);
		return H;
	}
} // namespace

// Adds up the width of one line, each step cut to whole pixels, and takes the height of its
// tallest part. Both results are zero without a canvas or a font.
void AWargameHUD::MeasureButtonLine(UCanvas* Canvas, UFont* Font, INT& Width, INT& Height, const TCHAR* Line, FLOAT ScaleX, FLOAT ScaleY)
{
	Width = 0;
	Height = 0;
	if (!Canvas || !Font)
		return;
	const INT Length = (INT)strlen(Line);
	if (Length == 0)
	{
		// An empty line still has a height, so that it keeps its room in the layout.
		Height = LetterHeight(Canvas, Font);
		return;
	}
	const FLOAT Spacing = Canvas->LetterSpacing + (FLOAT)Font->Kerning;
	for (INT i = 0; i < Length;)
	{
		if (Line[i] == GlyphLead)
		{
			// A lead byte at the very end takes no room.
			if (i + 1 >= Length)
				break;
			const FGlyphCode Code = ClassifyGlyphCode(this, Line[i + 1]);
			if (Code.Button)
			{
				// A record width of 20 with all scales at 1 takes 30 pixels.
				Width += Trunc(Code.Button->Width * ButtonGlyphScaleX * HUDScaleX * 1.5f);
				Height = std::max(Height, Trunc(Code.Button->Height * ButtonGlyphScaleY * HUDScaleY));
			}
			else if (Code.Icon)
			{
				Width += Trunc(Code.Icon->Width * IconGlyphScaleX * HUDScaleX);
				Height = std::max(Height, Trunc(Code.Icon->Height * IconGlyphScaleY * HUDScaleY));
			}
			// The code byte is passed over even when it names no glyph, so justification codes
			// take no room.
			i += 2;
			continue;
		}
		INT CharW = 0, CharH = 0;
		Canvas->GetCharSize(Font, Line[i], CharW, CharH);
		const bool Last = i == Length - 1;
		// Spacing counts between characters, so a character that ends the line goes without it:
		// three of width 10 with a spacing of 1 make 11 + 11 + 10 = 32.
		Width += Trunc((Last ? (FLOAT)CharW : CharW + Spacing) * ScaleX);
		Height = std::max(Height, Trunc(CharH * ScaleY));
		i++;
	}
}

// Fills each line until the next character or glyph passes Width, then cuts at the last break
// seen. Lines are added to what Lines already holds; Tallest is the greatest height met in the
// whole text, which the caller uses as one height for all lines.
void AWargameHUD::WrapButtonText(UCanvas* Canvas, const TCHAR* Text, TArray<FString>& Lines, INT& Tallest, TCHAR Separator, FLOAT ScaleX,
	FLOAT ScaleY, FLOAT Width)
{
	Tallest = 0;
	if (!Canvas)
		return;
	UFont* Font = Canvas->CurrentFont;
	const FLOAT Spacing = Canvas->LetterSpacing + (Font ? (FLOAT)Font->Kerning : 0.f);
	const INT Length = (INT)strlen(Text);
	INT P = 0;
	while (P < Length)
	{
		while (P < Length && Text[P] == Separator)
		{
			// The separator that ended a line is consumed at the bottom of the loop, so those met
			// here are extra ones: "a||b" gives "a", an empty line and "b".
			Lines.AddItem(FString());
			P++;
		}
		if (P >= Length)
			break;
		INT X = 0;
		// Break is the length of the line if it were cut now; BreakSeen tells whether that is a
		// real break or just the last character that fits.
		INT Break = 0;
		bool BreakSeen = false;
		INT J = P;
		while (J < Length && Text[J] != Separator)
		{
			if (Text[J] == GlyphLead)
			{
				// A lead byte at the very end of the text stays on this line and ends the scan.
				if (J + 1 >= Length)
					J = Length;
				else
				{
					const FGlyphCode Code = ClassifyGlyphCode(this, Text[J + 1]);
					FLOAT GlyphW = 0.f;
					if (Code.Button)
					{
						GlyphW = Code.Button->Width * ButtonGlyphScaleX * HUDScaleX * 1.5f;
						Tallest = std::max(Tallest, Trunc(Code.Button->Height * ButtonGlyphScaleY * HUDScaleY * 1.5f));
					}
					else if (Code.Icon)
					{
						GlyphW = Code.Icon->Width * IconGlyphScaleX * HUDScaleX;
						Tallest = std::max(Tallest, Trunc(Code.Icon->Height * IconGlyphScaleY * HUDScaleY));
					}
					// Leaves the scan with J still on the lead byte, so the glyph is not split
					// from its code byte and goes to the next line.
					if (X + Trunc(GlyphW) > Width)
						break;
					X += Trunc(GlyphW);
					J += 2;
				}
			}
			else
			{
				INT CharW = 0, CharH = 0;
				Canvas->GetCharSize(Font, Text[J], CharW, CharH);
				Tallest = std::max(Tallest, Trunc(CharH * ScaleY));
				// Tested without the spacing, which the last character on a line does not need,
				// and added with it.
				if (X + Trunc(CharW * ScaleX) > Width)
					break;
				X += Trunc((CharW + Spacing) * ScaleX);
				J++;
			}
			// Until a break is seen, Break follows every character, so one long word is cut where
			// the room ends. Afterwards it moves only to breaks: with room for seven characters
			// "hello big" scans as far as "hello b" but is cut at 5, giving "hello".
			const bool AtBreak = J >= Length || Text[J] == ' ' || Text[J] == Separator;
			if (AtBreak || !BreakSeen)
				Break = J - P;
			BreakSeen = BreakSeen || AtBreak;
		}
		// Taking something here keeps P moving; otherwise a width smaller than one character would
		// loop for ever.
		if (Break == 0)
		{
			// Not even one character fits: it makes a line of its own (a
			// glyph code with its code byte: the two stay together).
			const INT Taken = Text[P] == GlyphLead && P + 1 < Length ? 2 : 1;
			FString Line;
			Line.AssignJoined(Text + P, Taken, "", 0);
			Lines.AddItem(Line);
			P += Taken;
		}
		else
		{
			FString Line;
			Line.AssignJoined(Text + P, Break, "", 0);
			Lines.AddItem(Line);
			P += Break;
		}
		// Drops the space the line was cut at, so that the next line does not begin with it.
		while (P < Length && IsLayoutSpace(Text[P]))
			P++;
		// Takes just one separator, the one that ended this line; a bar at the end of the text
		// therefore adds no empty line.
		if (P < Length && Text[P] == Separator)
			P++;
	}
}

// X, Y, W and H are the box on entry and the extent of the laid out lines on return, so a caller
// drawing the second pass must hand in the first box again to get the same layout. A DrawPass of 0
// measures without drawing.
void AWargameHUD::DrawTextBoundedWithButtons(UCanvas* Canvas, const TCHAR* Text, BYTE HorizontalJustify, BYTE VerticalJustify, FLOAT& X,
	FLOAT& Y, FLOAT& W, FLOAT ScaleX, FLOAT ScaleY, FLOAT& H, INT DrawPass)
{
	if (!Canvas)
		return;
	TArray<FString> Lines;
	INT L = 0;
	// Without a width the text stays one line, its bars included, and L remains 0.
	if (W <= 0.f)
		Lines.AddItem(FString(Text));
	else
		WrapButtonText(Canvas, Text, Lines, L, LineBreak, ScaleX, ScaleY, W);
	const INT N = Lines.Num;
	FLOAT LineY = Y;
	// With Y = 100, H = 100 and three lines of 20, centred text starts at 120 and bottom text at
	// 139.
	if (VerticalJustify == 1)
		LineY = Y + (H - (FLOAT)(N * L)) * 0.5f;
	else if (VerticalJustify != 0)
		LineY = Y + H - (FLOAT)(N * L) - 1.f;
	// Negative values mean not set yet.
	FLOAT First = -1.f, Left = -1.f, Used = 0.f;
	INT Widest = 0;
	INT Justify = HorizontalJustify;
	for (INT i = 0; i < N; i++)
	{
		const FString& LineText = Lines[i];
		const TCHAR* Line = *LineText;
		const INT LineLength = LineText.Len();
		// Text taller than its box can start above it; such lines are skipped whole, without
		// drawing them or reading their justification codes.
		if (H > 0.f && LineY < Y)
		{
			LineY += (FLOAT)L;
			continue;
		}
		if (First < 0.f)
			First = LineY;
		INT LineW = 0, LineH = 0;
		MeasureButtonLine(Canvas, Canvas->CurrentFont, LineW, LineH, Line, ScaleX, ScaleY);
		// A code at the very start already applies to this line, so it must be read before LineX
		// is worked out.
		if (LineLength >= 2 && Line[0] == GlyphLead && JustifyOfCode(Line[1]) >= 0)
			Justify = JustifyOfCode(Line[1]);
		const FLOAT LineX = Justify == 0 ? X : Justify == 1 ? X + (W - LineW) * 0.5f
															: X + W - LineW;
		Widest = std::max(Widest, LineW);
		if (Left < 0.f || LineX < Left)
			Left = LineX;
		if (DrawPass > 0)
		{
			const FLOAT Extra = i == 0 ? -2.f : 8.f;
			DrawButtonLine(Canvas, Justify, L, DrawPass, (INT)std::floor(LineX + 0.5f), (INT)std::floor(LineY + 0.5f),
				(INT)std::floor(LineX + LineW + 0.5f), (INT)std::floor(LineY + LineH + 3.f + Extra + 0.5f), ScaleX, ScaleY, Line);
		}
		// The last justification code of the line holds for the lines
		// after it.
		for (INT c = 0; c + 1 < LineLength; c++)
			if (Line[c] == GlyphLead)
			{
				if (JustifyOfCode(Line[c + 1]) >= 0)
					Justify = JustifyOfCode(Line[c + 1]);
				// Steps over the code byte, since 27 is itself a valid code (button 17) and would
				// otherwise be taken for a lead byte.
				c++;
			}
		LineY += (FLOAT)(LineH + 3);
		// Stops when a further line of the common height would pass the bottom, so a box with a
		// height never gets a line begun that is expected to overrun it.
		if (H > 0.f && LineY + L > Y + H)
		{
			Used = LineY - First;
			break;
		}
	}
	if (Used == 0.f)
		Used = LineY - First;
	H = Used;
	X = Left;
	Y = First;
	W = (FLOAT)Widest;
}

// Makes the line's rectangle the canvas's origin and clip box for one call of DrawButtonGlyphs,
// then puts the canvas's own back; the cursor is left changed.
void AWargameHUD::DrawButtonLine(UCanvas* Canvas, INT Justify, INT LineHeight, INT DrawPass, INT X0, INT Y0, INT X1, INT Y1, FLOAT ScaleX,
	FLOAT ScaleY, const TCHAR* Line)
{
	TCHAR Buffer[CANVAS_TEXT_BUFFER];
	// A line longer than the buffer is cut to fit and still ends in a null byte.
	snprintf(Buffer, sizeof(Buffer), "%s", Line);
	const FCanvasColour Colour = Canvas->DrawColourFloats();
	Canvas->CursorX = 0.f;
	Canvas->CursorY = 0.f;
	INT LineW = 0, LineH = 0;
	MeasureButtonLine(Canvas, Canvas->CurrentFont, LineW, LineH, Buffer, ScaleX, ScaleY);
	const INT BoxW = X1 - X0;
	const INT BoxH = Y1 - Y0;
	Canvas->CursorY = BoxH * 0.5f - (FLOAT)(LineHeight / 2);
	// A centred line wider than its box starts at the left edge, while a right-aligned one gets a
	// negative cursor and loses its left part to the clipping.
	if (Justify == 1)
		Canvas->CursorX = LineW <= BoxW ? BoxW * 0.5f - (FLOAT)(LineW / 2) : 0.f;
	else if (Justify == 2)
		Canvas->CursorX = (FLOAT)(BoxW - LineW);
	const INT OriginX = (INT)Canvas->OriginX, OriginY = (INT)Canvas->OriginY;
	const INT ClipW = (INT)Canvas->ClipWidth, ClipH = (INT)Canvas->ClipHeight;
	Canvas->OriginX = (FLOAT)X0;
	Canvas->OriginY = (FLOAT)Y0;
	// 20 pixels wider than the box, so characters slightly past its right edge are still drawn.
	Canvas->ClipWidth = (FLOAT)(BoxW + 20);
	Canvas->ClipHeight = (FLOAT)BoxH;
	// 9999 stands for the whole line, as the last index is held to the line's length.
	DrawButtonGlyphs(Canvas, Canvas->CurrentFont, Buffer, 9999, (INT)Canvas->CursorX, (INT)Canvas->CursorY, LineHeight, ScaleX, ScaleY, DrawPass,
		Colour, 1);
	Canvas->OriginX = (FLOAT)OriginX;
	Canvas->OriginY = (FLOAT)OriginY;
	Canvas->ClipWidth = (FLOAT)ClipW;
	Canvas->ClipHeight = (FLOAT)ClipH;
}

// Walks the line once for each pass and returns the distance advanced. Pictures and characters
// both advance in either pass, whichever is drawn; if one pass skipped a step, the two would no
// longer line up.
INT AWargameHUD::DrawButtonGlyphs(UCanvas* Canvas, UFont* Font, const TCHAR* Line, INT LastIndex, INT CursorX, INT CursorY, INT LineHeight,
	FLOAT ScaleX, FLOAT ScaleY, INT DrawPass, const FCanvasColour& Colour, UBOOL Clip)
{
	if (!Canvas || !Canvas->Viewport)
		return 0;
	// Centres the characters in the line's height: 30 with letters of 20 moves them down by 5.
	const INT CharOffset = (LineHeight - Trunc(LetterHeight(Canvas, Font) * ScaleY)) / 2;
	const FLOAT Spacing = Canvas->LetterSpacing + (Font ? (FLOAT)Font->Kerning : 0.f);
	const FCanvasColour Fog;
	INT Advance = 0;
	const INT Length = std::min((INT)strlen(Line), LastIndex + 1);
	for (INT i = 0; i < Length;)
	{
		if (Line[i] == GlyphLead)
		{
			if (i + 1 >= Length)
				break;
			const FGlyphCode Code = ClassifyGlyphCode(this, Line[i + 1]);
			const FLOAT TileX = Canvas->OriginX + CursorX + Advance;
			if (Code.Button)
			{
				INT GlyphW = 0, GlyphH = 0;
				// The enlarged size is used for the tile, its centring and the advance alike.
				ButtonGlyphSize(Code.Index, *Code.Button, GlyphW, GlyphH);
				const FLOAT TileY = Canvas->OriginY + CursorY + (LineHeight - Trunc(GlyphH * ButtonGlyphScaleY)) / 2;
				if (DrawPass == 1)
					DrawButtonGlyph(this, Canvas, Code.Index, *Code.Button, GlyphW, GlyphH, TileX, TileY, Colour);
				Advance += Trunc(GlyphW * ButtonGlyphScaleX);
			}
			else if (Code.Icon)
			{
				const FLOAT TileY = Canvas->OriginY + CursorY + (LineHeight - Trunc(Code.Icon->Height * IconGlyphScaleY * HUDScaleY)) / 2;
				if (DrawPass == 1)
					DrawIconGlyph(this, Canvas, Code.Index, *Code.Icon, TileX, TileY, Colour, Line);
				Advance += Trunc(Code.Icon->Width * IconGlyphScaleX * HUDScaleX);
			}
			i += 2;
			continue;
		}
		// The byte is made unsigned so that characters from 128 on do not become negative indices.
		const FFontCharacter* Cell = Font ? Font->GetCell(Font->GlyphIndex((BYTE)Line[i])) : nullptr;
		UTexture* Page = Cell ? Font->GetCellPage(*Cell) : nullptr;
		// Moved on before the test below, so that a character without a page is passed over,
		// taking no room, instead of being met again.
		i++;
		if (!Page)
			continue;
		FLOAT DrawX = (FLOAT)(CursorX + Advance), DrawY = (FLOAT)(CursorY + CharOffset);
		FLOAT DrawW = Cell->USize * ScaleX, DrawH = Cell->VSize * ScaleY;
		FLOAT U = (FLOAT)Cell->StartU, V = (FLOAT)Cell->StartV, UL = (FLOAT)Cell->USize, VL = (FLOAT)Cell->VSize;
		bool Shown = true;
		if (Clip)
		{
			Shown = DrawX + Cell->USize > 0.f && DrawX <= Canvas->ClipWidth && DrawY + Cell->VSize > 0.f && DrawY <= Canvas->ClipHeight;
			// Parts outside the clip box are cut off, their texels with
			// them.
			auto Cut = [](FLOAT& Start, FLOAT& Size, FLOAT& TexStart, FLOAT& TexSize, FLOAT Limit, FLOAT Scale) {
				// With a start of -4, a size of 16 and a scale of 2, the tile starts at 0 with a
				// size of 12, and its texels start 2 later and are 2 fewer.
				if (Start < 0.f)
				{
					TexStart -= Start / Scale;
					TexSize += Start / Scale;
					Size += Start;
					Start = 0.f;
				}
				if (Start + Size > Limit)
				{
					// The texels are cut first, because the overhang is worked out from the size
					// that the next line changes.
					TexSize -= (Start + Size - Limit) / Scale;
					Size = Limit - Start;
				}
			};
			// The cut divides by the scales, so neither may be zero.
			if (Shown && ScaleX > 0.f && ScaleY > 0.f)
			{
				Cut(DrawX, DrawW, U, UL, Canvas->ClipWidth, ScaleX);
				Cut(DrawY, DrawH, V, VL, Canvas->ClipHeight, ScaleY);
			}
		}
		if (Shown && DrawPass == 2)
			Canvas->DrawTile(Page, Colour, Fog, 0, std::floor(Canvas->OriginX + DrawX + 0.5f), std::floor(Canvas->OriginY + DrawY + 0.5f),
				std::floor(DrawW + 0.5f), std::floor(DrawH + 0.5f), U, V, UL, VL, 0.f);
		// Added for clipped characters too, so that those after them keep their places.
		Advance += Trunc((Cell->USize + Spacing) * ScaleX);
	}
	return Advance;
}

// Asks the script for the message, converts it when it has changed and draws it in two HUD passes:
// panel and pictures in pass 0, characters in pass 1.
void AWargameHUD::DrawContextMessage(UCanvas* Canvas, INT Pass)
{
	if (!Canvas || !ContextMessageActive)
		return;
	// An end time of zero or less means that the message does not run out.
	if (ContextMessageEndTime > 0.f && Level && ContextMessageEndTime < Level->TimeSeconds)
	{
		ContextMessageActive = 0;
		return;
	}
	Canvas->CurrentFont = HUDFont;
	RegisterJexHUDNames();
	struct
	{
		FString ReturnValue;
	} Parms;
	CallEventWith(this, JEXHUD_GetContextMessage, &Parms, sizeof(Parms));
	// The raw text is what is compared, as the converted one would differ wherever a token was
	// replaced. Conversion therefore runs only when the script's text changes, and a changed key
	// binding shows only after that.
	if (strcmp(*Parms.ReturnValue, *LastContextText) != 0)
	{
		LastContextText = Parms.ReturnValue;
		ContextMessageText = Parms.ReturnValue;
		ConvertToButtonizedMessage(ContextMessageText);
	}
	FLOAT TextW = 0.f, TextH = 0.f;
	Canvas->TextSize(*ContextMessageText, TextW, TextH, HUDScaleX, HUDScaleY);
	// With a text width of 200 and a scale of 1 the panel starts at (480 - 200 - 34) / 2 = 123.
	FLOAT BoxX = (FLOAT)Trunc(((480.f - TextW) - 34.f) * HUDScaleX * 0.5f);
	FLOAT Extra = 0.f;
	// For these two kinds the panel grows by 20 on both sides: its left edge moves out by 20 and
	// its width gains twice that.
	if (ContextActionKind == 19 || ContextActionKind == 25)
	{
		BoxX -= 20.f;
		Extra = 20.f;
	}
	const FLOAT TextY = HUDScaleY * 177.4f;
	// Set afresh in each pass, because the layout call overwrites all four and both passes must
	// start from the same box.
	FLOAT X = 0.f, Y = TextY, W = ReferenceWidth * HUDScaleX, H = ReferenceHeight * HUDScaleY;
	if (Pass == 0)
	{
		Canvas->SetDrawColour(26, 20, 14, 180);
		// The panel goes first so that the pictures lie on top of it.
		Canvas->SetCursorPosition(BoxX, TextY - 8.f);
		Canvas->DrawTileAtCursor(PlainTexture, TextW + 160.f * SpriteScaleX + 2.f * Extra + 20.f, TextH * 6.f + 16.f * SpriteScaleY, 10.f, 10.f, 10.f,
			10.f);
		Canvas->SetDrawColour(255, 255, 255, 255);
		DrawTextBoundedWithButtons(Canvas, *ContextMessageText, 1, 0, X, Y, W, 1.f, 1.f, H, 1);
	}
	else if (Pass == 1)
	{
		Canvas->SetDrawColour(228, 220, 197, 255);
		DrawTextBoundedWithButtons(Canvas, *ContextMessageText, 1, 0, X, Y, W, 1.f, 1.f, H, 2);
	}
}

DWORD ExecDrawTextBoundedWithButtons(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexHUDNames();
	UCanvas* Canvas = Cast<UCanvas>(Stack.ReadObjectParm());
	FString Text;
	ReadStringParm(Stack, Text);
	const BYTE HorizontalJustify = Stack.ReadByteParm();
	const BYTE VerticalJustify = Stack.ReadByteParm();
	// X, Y, W and H in the script's order; the C++ call takes H after the scales.
	FLOAT Box[4] = {0.f, 0.f, 0.f, 0.f};
	BYTE* Out[4];
	for (INT i = 0; i < 4; i++)
	{
		// The variable's address is kept, so that the result can be written back after the call; a
		// null one leaves its value at 0 and is not written.
		Out[i] = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
		if (Out[i])
			memcpy(&Box[i], Out[i], sizeof(FLOAT));
	}
	const FLOAT ScaleX = Stack.ReadFloatParm();
	const FLOAT ScaleY = Stack.ReadFloatParm();
	const INT DrawPass = Stack.ReadIntParm();
	// The parameters are read to the end before the objects are checked, so the script stream is
	// left in the right place even when nothing is drawn.
	Stack.SkipEndOfParms();
	AWargameHUD* HUD = Cast<AWargameHUD>(Context);
	if (!HUD || !Canvas)
		return NR_NoValue;
	HUD->DrawTextBoundedWithButtons(Canvas, *Text, HorizontalJustify, VerticalJustify, Box[0], Box[1], Box[2], ScaleX, ScaleY, Box[3], DrawPass);
	for (INT i = 0; i < 4; i++)
		if (Out[i])
			memcpy(Out[i], &Box[i], sizeof(FLOAT));
	return NR_NoValue;
}

DWORD ExecDrawContextUseMessage(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexHUDNames();
	UCanvas* Canvas = Cast<UCanvas>(Stack.ReadObjectParm());
	const INT Pass = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	// Read parameters are simply dropped when the context is not this HUD class.
	if (AWargameHUD* HUD = Cast<AWargameHUD>(Context))
		HUD->DrawContextMessage(Canvas, Pass);
	return NR_NoValue;
}
