#include "launch/client/MoviePlayer.h"
#include "platform/Display.h"
#include "platform/MemoryMap.h"

#include <cmath>
#include <cstring>

// The picture's colour conversion in software, pass for pass as the
// graphics engine does it: luma through palette 0 (over the picture darkened
// by the alpha plane when there is one), then the blue difference added and
// subtracted through palettes 3 and 4, then the red difference through 1
// and 2, each step clamped as the frame buffer clamps; every plane sampled
// with linear filtering and clamped at its edges.

namespace
{
	constexpr INT MaxScreen = 512;

	struct FSample
	{
		INT I0, I1; // texels
		INT W;      // weight of I1 in 256ths
	};

	// Texel positions for Count screen pixels that cover Texels texels
	// starting at First, in a plane of Size texels.
	void MapSamples(FSample* Out, INT Count, double First, double Texels, INT Size)
	{
		double Step = Texels / (double)Count;
		for (INT i = 0; i < Count; i++)
		{
			double U = First + ((double)i + 0.5) * Step - 0.5;
			if (U < 0.0)
				U = 0.0;
			double Floor = std::floor(U);
			INT I0 = (INT)Floor;
			INT W = (INT)((U - Floor) * 256.0 + 0.5);
			if (W >= 256)
			{
				I0++;
				W = 0;
			}
			INT I1 = I0 + 1;
			if (I0 > Size - 1)
				I0 = Size - 1;
			if (I1 > Size - 1)
				I1 = Size - 1;
			Out[i] = FSample{I0, I1, W};
		}
	}

	// One row of a plane filtered between its two source rows; the source
	// row itself when the weight is 0.
	const BYTE* FilterRow(const BYTE* Plane, INT Pitch, INT Width, const FSample& Y, BYTE* Line)
	{
		const BYTE* R0 = Plane + (size_t)Y.I0 * Pitch;
		if (Y.W == 0)
			return R0;
		const BYTE* R1 = Plane + (size_t)Y.I1 * Pitch;
		INT W1 = Y.W, W0 = 256 - Y.W;
		for (INT x = 0; x < Width; x++)
			Line[x] = (BYTE)((R0[x] * W0 + R1[x] * W1 + 128) >> 8);
		return Line;
	}

	inline INT Filter(const BYTE* Line, const FSample& X)
	{
		return (Line[X.I0] * (256 - X.W) + Line[X.I1] * X.W + 128) >> 8;
	}

	// One colour channel of each pass's table.
	struct FChannelTables
	{
		BYTE Luma[256];
		BYTE CbAdd[256], CbSub[256], CrAdd[256], CrSub[256];
	};

	void SplitTables(const DWORD* Tables, INT Shift, FChannelTables& Out)
	{
		for (INT i = 0; i < 256; i++)
		{
			Out.Luma[i] = (BYTE)(Tables[i] >> Shift);
			Out.CrAdd[i] = (BYTE)(Tables[256 + i] >> Shift);
			Out.CrSub[i] = (BYTE)(Tables[512 + i] >> Shift);
			Out.CbAdd[i] = (BYTE)(Tables[768 + i] >> Shift);
			Out.CbSub[i] = (BYTE)(Tables[1024 + i] >> Shift);
		}
	}

	// The passes for one channel, each clamped as the frame buffer clamps.
	inline BYTE Convert(const FChannelTables& T, INT Base, INT Y, INT Cb, INT Cr)
	{
		INT C = Base + T.Luma[Y];
		C = C > 255 ? 255 : C;
		C += T.CbAdd[Cb];
		C = C > 255 ? 255 : C;
		C -= T.CbSub[Cb];
		C = C < 0 ? 0 : C;
		C += T.CrAdd[Cr];
		C = C > 255 ? 255 : C;
		C -= T.CrSub[Cr];
		C = C < 0 ? 0 : C;
		return (BYTE)C;
	}

	// The same passes as signed offsets, for tables where no entry both
	// adds and subtracts in one channel (the player's own tables): then each
	// plane's two passes are one offset clamped once.
	struct FFastTables
	{
		SWORD Luma[3][256];
		SWORD Cb[3][256];
		SWORD Cr[3][256];
		BYTE Clamp[1024]; // value + 384, clamped to 0..255
	};

	bool BuildFastTables(const FChannelTables* Channel, FFastTables& Out)
	{
		for (INT c = 0; c < 3; c++)
		{
			for (INT i = 0; i < 256; i++)
			{
				const FChannelTables& T = Channel[c];
				if ((T.CbAdd[i] && T.CbSub[i]) || (T.CrAdd[i] && T.CrSub[i]))
					return false;
				Out.Luma[c][i] = T.Luma[i];
				Out.Cb[c][i] = (SWORD)(T.CbAdd[i] - T.CbSub[i]);
				Out.Cr[c][i] = (SWORD)(T.CrAdd[i] - T.CrSub[i]);
			}
		}
		for (INT i = 0; i < 1024; i++)
			Out.Clamp[i] = (BYTE)(i < 384 ? 0 : (i > 384 + 255 ? 255 : i - 384));
		return true;
	}

	const BYTE* PlaneData(const FMoviePlane& P)
	{
		return (P.Allocate && P.Buffer) ? (const BYTE*)PlatformPtr(PlatformCachedAddr(P.Buffer)) : nullptr;
	}
}

FLOAT MovieFitScale(INT Width, INT Height)
{
	if (Width <= 0 || Height <= 0)
		return 1.f;
	FLOAT SX = (FLOAT)DISPLAY_WIDTH / (FLOAT)Width;
	FLOAT SY = (FLOAT)DISPLAY_HEIGHT / (FLOAT)Height;
	return SX < SY ? SX : SY;
}

INT LayoutMovieStrips(INT Width, FLOAT Scale, INT FrameX, FMovieStrip* Out, INT MaxStrips)
{
	INT Count = 0;
	INT ScreenX = FrameX;
	for (INT Column = 0; Column < Width && Count < MaxStrips; Column += MOVIE_STRIP_COLUMNS)
	{
		INT Texels = Width - Column < MOVIE_STRIP_COLUMNS ? Width - Column : MOVIE_STRIP_COLUMNS;
		INT ScreenWidth = FloatToIntTruncate((FLOAT)Texels * Scale);
		Out[Count++] = FMovieStrip{Column, Texels, ScreenX, ScreenWidth};
		ScreenX += ScreenWidth;
	}
	return Count;
}

void BuildMovieColourTables(DWORD* Tables)
{
	auto Red = [](INT V) { return 0xFF000000u | (DWORD)V; };
	auto Green = [](INT V) { return 0xFF000000u | ((DWORD)V << 8); };
	auto Blue = [](INT V) { return 0xFF000000u | ((DWORD)(V > 255 ? 255 : V) << 16); };
	for (INT i = 0; i < 256; i++)
	{
		DWORD Luma;
		if (i < 16)
			Luma = 0;
		else if (i >= 235)
			Luma = 0xFFFFFFFFu;
		else
		{
			DWORD V = (DWORD)((i - 16) * 255 / 219);
			Luma = V | (V << 8) | (V << 16);
		}
		Tables[i] = Luma;
		Tables[256 + i] = i < 128 ? Green((128 - i) * 26656 / 32768) : Red((i - 128) * 52291 / 32768);
		Tables[512 + i] = i < 128 ? Red((128 - i) * 52291 / 32768) : Green((i - 128) * 26656 / 32768);
		Tables[768 + i] = i < 128 ? Green((128 - i) * 12827 / 32768) : Blue((i - 128) * 66120 / 32768);
		Tables[1024 + i] = i < 128 ? Blue((128 - i) * 66120 / 32768) : Green((i - 128) * 12827 / 32768);
		Tables[1280 + i] = (DWORD)i << 24;
	}
}

void DrawMovieFrame(const FMovieFrameLayout& Layout, const FMovieFrameBuffer& Picture, const DWORD* Tables,
	FLOAT Scale, BYTE* Target, INT Stride)
{
	// The bars' colour everywhere first.
	for (INT y = 0; y < DISPLAY_HEIGHT; y++)
	{
		BYTE* Row = Target + (size_t)y * Stride * 4;
		for (INT x = 0; x < DISPLAY_WIDTH; x++, Row += 4)
		{
			Row[0] = (BYTE)MOVIE_CLEAR_COLOUR;
			Row[1] = (BYTE)(MOVIE_CLEAR_COLOUR >> 8);
			Row[2] = (BYTE)(MOVIE_CLEAR_COLOUR >> 16);
			Row[3] = 0;
		}
	}

	const FMovieFrameBuffers& K = Layout.Kit;
	const BYTE* Luma = PlaneData(Picture.Luma);
	const BYTE* Cb = PlaneData(Picture.CbPlane);
	const BYTE* Cr = PlaneData(Picture.CrPlane);
	const BYTE* Alpha = PlaneData(Picture.Alpha);
	INT Width = (INT)K.LumaWidth, Height = (INT)K.LumaHeight;
	INT CWidth = (INT)K.ChromaWidth, CHeight = (INT)K.ChromaHeight;
	if (!Luma || !Cb || !Cr || Width <= 0 || Height <= 0 || CWidth <= 0 || CHeight <= 0)
		return;
	INT LumaPitch = (INT)Picture.Luma.Pitch, CbPitch = (INT)Picture.CbPlane.Pitch, CrPitch = (INT)Picture.CrPlane.Pitch;
	INT AlphaPitch = (INT)Picture.Alpha.Pitch;

	FChannelTables Channel[3];
	for (INT c = 0; c < 3; c++)
		SplitTables(Tables, c * 8, Channel[c]);
	static thread_local FFastTables Fast;
	bool UseFast = !Alpha && BuildFastTables(Channel, Fast);

	SWORD FrameX = (SWORD)FloatToIntTruncate(((FLOAT)DISPLAY_WIDTH - Scale * (FLOAT)Width) / 2.f);
	SWORD FrameY = (SWORD)FloatToIntTruncate(((FLOAT)DISPLAY_HEIGHT - Scale * (FLOAT)Height) / 2.f);
	INT ScreenHeight = FloatToIntTruncate((FLOAT)Height * Scale);
	if (ScreenHeight <= 0)
		return;
	if (ScreenHeight > MaxScreen)
		ScreenHeight = MaxScreen;

	static thread_local FSample LumaRows[MaxScreen], ChromaRows[MaxScreen];
	static thread_local FSample LumaCols[DISPLAY_WIDTH], ChromaCols[DISPLAY_WIDTH];
	static thread_local BYTE LumaLine[MOVIE_MAX_SIZE], CbLine[MOVIE_MAX_SIZE], CrLine[MOVIE_MAX_SIZE], AlphaLine[MOVIE_MAX_SIZE];
	MapSamples(LumaRows, ScreenHeight, 0.0, (double)Height, Height);
	MapSamples(ChromaRows, ScreenHeight, 0.0, (double)((Height + 1) / 2), CHeight);

	// Where each screen column reads from: strips side by side, each
	// filtered within its own columns.
	FMovieStrip Strips[MOVIE_MAX_SIZE / MOVIE_STRIP_COLUMNS + 1];
	INT StripCount = LayoutMovieStrips(Width, Scale, FrameX, Strips, (INT)(sizeof(Strips) / sizeof(Strips[0])));
	INT XBegin = DISPLAY_WIDTH, XEnd = 0;
	for (INT s = 0; s < StripCount; s++)
	{
		const FMovieStrip& S = Strips[s];
		INT Cols = S.ScreenWidth > MaxScreen ? MaxScreen : S.ScreenWidth;
		if (Cols <= 0)
			continue;
		FSample Luma1[MaxScreen], Chroma1[MaxScreen];
		MapSamples(Luma1, Cols, (double)S.Column, (double)S.Texels, Width);
		MapSamples(Chroma1, Cols, (double)(S.Column / 2), (double)((S.Texels + 1) / 2), CWidth);
		for (INT dx = 0; dx < Cols; dx++)
		{
			INT X = S.ScreenX + dx;
			if (X < 0 || X >= DISPLAY_WIDTH)
				continue;
			LumaCols[X] = Luma1[dx];
			ChromaCols[X] = Chroma1[dx];
			XBegin = X < XBegin ? X : XBegin;
			XEnd = X + 1 > XEnd ? X + 1 : XEnd;
		}
	}
	if (XBegin >= XEnd)
		return;

	for (INT dy = 0; dy < ScreenHeight; dy++)
	{
		INT Y = FrameY + dy;
		if (Y < 0 || Y >= DISPLAY_HEIGHT)
			continue;
		const BYTE* LRow = FilterRow(Luma, LumaPitch, Width, LumaRows[dy], LumaLine);
		const BYTE* BRow = FilterRow(Cb, CbPitch, CWidth, ChromaRows[dy], CbLine);
		const BYTE* RRow = FilterRow(Cr, CrPitch, CWidth, ChromaRows[dy], CrLine);
		const BYTE* ARow = Alpha ? FilterRow(Alpha, AlphaPitch, Width, LumaRows[dy], AlphaLine) : nullptr;
		BYTE* Out = Target + ((size_t)Y * Stride + (size_t)XBegin) * 4;
		if (UseFast)
		{
			const FFastTables& T = Fast;
			const BYTE* Clamp = T.Clamp + 384;
			const FSample* LCols = LumaCols;
			const FSample* CCols = ChromaCols;
			for (INT X = XBegin; X < XEnd; X++, Out += 4)
			{
				INT L = Filter(LRow, LCols[X]);
				INT B = Filter(BRow, CCols[X]);
				INT R = Filter(RRow, CCols[X]);
				DWORD Red = Clamp[Clamp[T.Luma[0][L] + T.Cb[0][B]] + T.Cr[0][R]];
				DWORD Green = Clamp[Clamp[T.Luma[1][L] + T.Cb[1][B]] + T.Cr[1][R]];
				DWORD Blue = Clamp[Clamp[T.Luma[2][L] + T.Cb[2][B]] + T.Cr[2][R]];
				DWORD Pixel = Red | (Green << 8) | (Blue << 16);
				memcpy(Out, &Pixel, 4);
			}
			continue;
		}
		for (INT X = XBegin; X < XEnd; X++, Out += 4)
		{
			INT L = Filter(LRow, LumaCols[X]);
			INT B = Filter(BRow, ChromaCols[X]);
			INT R = Filter(RRow, ChromaCols[X]);
			if (ARow)
			{
				// The alpha pass darkens what lies under the picture first.
				INT Keep = 255 - Filter(ARow, LumaCols[X]);
				Out[0] = Convert(Channel[0], Out[0] * Keep / 255, L, B, R);
				Out[1] = Convert(Channel[1], Out[1] * Keep / 255, L, B, R);
				Out[2] = Convert(Channel[2], Out[2] * Keep / 255, L, B, R);
			}
			else
			{
				Out[0] = Convert(Channel[0], 0, L, B, R);
				Out[1] = Convert(Channel[1], 0, L, B, R);
				Out[2] = Convert(Channel[2], 0, L, B, R);
			}
			Out[3] = 0;
		}
	}
}
