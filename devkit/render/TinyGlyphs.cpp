/*
 * Looks up single pixels of small letter shapes and scales them into font cells. A cell texel is
 * mapped back to a shape pixel and passed to the shape lookup, which turns down whatever falls
 * outside. The fit test and the drawing share one scale computation, so they agree on which cells
 * are too small.
 */
#include "devkit/render/TinyGlyphs.h"

namespace
{
	// Rows from the top as octal digits, each a row's three pixels with the
	// left one in the highest bit; from the space (32) to the tilde (126).
	const char* const Shapes[95] = {
		"00000", "22202", "55000", "57575", "36236", "51245", "25253", "22000", // space ! " # $ % & '
		"12221", "42224", "05250", "02720", "00024", "00700", "00002", "11244", // ( ) * + , - . /
		"75557", "26227", "71747", "71317", "55711", "74717", "74757", "71122", // 0-7
		"75757", "75717", "02020", "02024", "12421", "07070", "42124", "71302", // 8 9 : ; < = > ?
		"25743", "25755", "65656", "34443", "65556", "74647", "74644", "34553", // @ A-G
		"55755", "72227", "11152", "55655", "44447", "57755", "65555", "25552", // H-O
		"65644", "25573", "65655", "34216", "72222", "55557", "55552", "55775", // P-W
		"55255", "55222", "71247", "64446", "44211", "31113", "25000", "00007", // X Y Z [ \ ] ^ _
		"42000", "25755", "65656", "34443", "65556", "74647", "74644", "34553", // ` a-g
		"55755", "72227", "11152", "55655", "44447", "57755", "65555", "25552", // h-o
		"65644", "25573", "65655", "34216", "72222", "55557", "55552", "55775", // p-w
		"55255", "55222", "71247", "32623", "22222", "62326", "03600",          // x y z { | } ~
	};
	const char TradeMark[] = "72200";
}

bool TinyGlyphPixel(DWORD Code, INT X, INT Y)
{
	if (X < 0 || Y < 0 || X >= TinyGlyphWidth || Y >= TinyGlyphHeight)
		return false;
	const char* Shape = Code >= 32 && Code < 127 ? Shapes[Code - 32] : Code == 0x2122 ? TradeMark
																					  : nullptr;
	// Column 0 reads the highest of the three bits: the digit 4 (binary 100) lights only the left
	// pixel.
	return Shape && (((Shape[Y] - '0') >> (TinyGlyphWidth - 1 - X)) & 1) != 0;
}

namespace
{
	INT CellScale(INT Width, INT Height)
	{
		// Taking 1 off each side reserves the gap: an 8 x 12 cell gives 7 / 3 = 2 and 11 / 5 = 2,
		// while a width of 3 gives 0.
		const INT ScaleX = (Width - 1) / TinyGlyphWidth, ScaleY = (Height - 1) / TinyGlyphHeight;
		return ScaleX < ScaleY ? ScaleX : ScaleY;
	}
}

bool TinyGlyphFits(INT Width, INT Height)
{
	return CellScale(Width, Height) >= 1;
}

bool TinyGlyphCellPixel(DWORD Code, INT X, INT Y, INT Width, INT Height)
{
	const INT Scale = CellScale(Width, Height);
	if (Scale < 1)
		return false;
	const INT Left = (Width - TinyGlyphWidth * Scale) / 2, Top = (Height - TinyGlyphHeight * Scale) / 2;
	// Must come before the division, which rounds toward zero: with Left 1 and Scale 2, X = 0
	// would give -1 / 2 = 0 and light the margin.
	if (X < Left || Y < Top)
		return false;
	return TinyGlyphPixel(Code, (X - Left) / Scale, (Y - Top) / Scale);
}
