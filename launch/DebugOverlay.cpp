/*
 * Draws small text over the finished picture, for output that must work without the render device.
 * DebugPrint turns each character into a positioned entry in the current list, and the graphics
 * library's callbacks later turn those entries into pixel stores. Both sides find their list
 * through Current, and the entry count in Queued is what hands the entries from one to the other.
 * The callbacks also keep the display's format, limits and buffer position up to date, which
 * printing and drawing read. The first DebugPrint registers the callbacks, and
 * ResetDebugTextOverlay undoes that.
 */
#include "launch/DebugOverlay.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"

#include <atomic>

// Indexed by character code less 32. The rows for codes 128 to 159 are blank, so those characters
// can be queued but leave no pixels. The header's extern declaration gives this const table its
// external linkage.
const DWORD DebugFont[DEBUG_FONT_GLYPHS][2] = {
	{0x00000000u, 0x00000000u}, // 32
	{0x04040404u, 0x00040004u}, // 33 !
	{0x000A0A0Au, 0x00000000u}, // 34 "
	{0x0A1F0A0Au, 0x000A0A1Fu}, // 35 #
	{0x0E051E04u, 0x00040F14u}, // 36 $
	{0x04081303u, 0x00181902u}, // 37 %
	{0x02050906u, 0x00160915u}, // 38 &
	{0x00020404u, 0x00000000u}, // 39 '
	{0x02020408u, 0x00080402u}, // 40 (
	{0x08080402u, 0x00020408u}, // 41 )
	{0x0E150400u, 0x00000415u}, // 42 *
	{0x1F040400u, 0x00000404u}, // 43 +
	{0x00000000u, 0x00020406u}, // 44 ,
	{0x1F000000u, 0x00000000u}, // 45 -
	{0x00000000u, 0x00060600u}, // 46 .
	{0x04081000u, 0x00000102u}, // 47 /
	{0x1519110Eu, 0x000E1113u}, // 48 0
	{0x04040604u, 0x000E0404u}, // 49 1
	{0x0810110Eu, 0x001F0204u}, // 50 2
	{0x0804081Fu, 0x000E1110u}, // 51 3
	{0x090A0C08u, 0x0008081Fu}, // 52 4
	{0x100F011Fu, 0x000E1110u}, // 53 5
	{0x0F01020Cu, 0x000E1111u}, // 54 6
	{0x0408101Fu, 0x00020202u}, // 55 7
	{0x0E11110Eu, 0x000E1111u}, // 56 8
	{0x1E11110Eu, 0x00060810u}, // 57 9
	{0x00060600u, 0x00000606u}, // 58 :
	{0x00060600u, 0x00020406u}, // 59 ;
	{0x01020408u, 0x00080402u}, // 60 <
	{0x001F0000u, 0x0000001Fu}, // 61 =
	{0x10080402u, 0x00020408u}, // 62 >
	{0x0810110Eu, 0x00040004u}, // 63 ?
	{0x1610110Eu, 0x000E1515u}, // 64 @
	{0x1F11110Eu, 0x00111111u}, // 65 A
	{0x0F11110Fu, 0x000F1111u}, // 66 B
	{0x0101110Eu, 0x000E1101u}, // 67 C
	{0x11110907u, 0x00070911u}, // 68 D
	{0x0F01011Fu, 0x001F0101u}, // 69 E
	{0x0F01011Fu, 0x00010101u}, // 70 F
	{0x1D01110Eu, 0x001E1111u}, // 71 G
	{0x1F111111u, 0x00111111u}, // 72 H
	{0x0404040Eu, 0x000E0404u}, // 73 I
	{0x0808081Cu, 0x00060908u}, // 74 J
	{0x03050911u, 0x00110905u}, // 75 K
	{0x01010101u, 0x001F0101u}, // 76 L
	{0x15151B11u, 0x00111111u}, // 77 M
	{0x15131111u, 0x00111119u}, // 78 N
	{0x1111110Eu, 0x000E1111u}, // 79 O
	{0x0F11110Fu, 0x00010101u}, // 80 P
	{0x1111110Eu, 0x00160915u}, // 81 Q
	{0x0F11110Fu, 0x00110905u}, // 82 R
	{0x0E01011Eu, 0x000F1010u}, // 83 S
	{0x0404041Fu, 0x00040404u}, // 84 T
	{0x11111111u, 0x000E1111u}, // 85 U
	{0x11111111u, 0x00040A11u}, // 86 V
	{0x15111111u, 0x000A1515u}, // 87 W
	{0x040A1111u, 0x0011110Au}, // 88 X
	{0x040A1111u, 0x00040404u}, // 89 Y
	{0x0408101Fu, 0x001F0102u}, // 90 Z
	{0x0202020Eu, 0x000E0202u}, // 91 [
	{0x04020100u, 0x00001008u}, // 92 backslash
	{0x0808080Eu, 0x000E0808u}, // 93 ]
	{0x00110A04u, 0x00000000u}, // 94 ^
	{0x00000000u, 0x001F0000u}, // 95 _
	{0x00080402u, 0x00000000u}, // 96 `
	{0x100E0000u, 0x001E111Eu}, // 97 a
	{0x130D0101u, 0x000F1111u}, // 98 b
	{0x010E0000u, 0x000E1101u}, // 99 c
	{0x19161010u, 0x001E1111u}, // 100 d
	{0x110E0000u, 0x000E011Fu}, // 101 e
	{0x0702120Cu, 0x00020202u}, // 102 f
	{0x111E0000u, 0x0E101E11u}, // 103 g
	{0x130D0101u, 0x00111111u}, // 104 h
	{0x04060004u, 0x000E0404u}, // 105 i
	{0x080C0008u, 0x06090808u}, // 106 j
	{0x05090101u, 0x00090503u}, // 107 k
	{0x04040406u, 0x000E0404u}, // 108 l
	{0x150B0000u, 0x00111115u}, // 109 m
	{0x130D0000u, 0x00111111u}, // 110 n
	{0x110E0000u, 0x000E1111u}, // 111 o
	{0x110F0000u, 0x01010F11u}, // 112 p
	{0x111E0000u, 0x10101E11u}, // 113 q
	{0x130D0000u, 0x00010101u}, // 114 r
	{0x010E0000u, 0x000F100Eu}, // 115 s
	{0x02070202u, 0x000C1202u}, // 116 t
	{0x11110000u, 0x00161911u}, // 117 u
	{0x11110000u, 0x00040A11u}, // 118 v
	{0x11110000u, 0x000A1515u}, // 119 w
	{0x0A110000u, 0x00110A04u}, // 120 x
	{0x11110000u, 0x0E101E11u}, // 121 y
	{0x081F0000u, 0x001F0204u}, // 122 z
	{0x02040408u, 0x00080404u}, // 123 {
	{0x04040404u, 0x00040404u}, // 124 |
	{0x08040402u, 0x00020404u}, // 125 }
	{0x15020000u, 0x00000008u}, // 126 ~
	{0x1111111Fu, 0x001F1111u}, // 127 \x7F
	{0x00000000u, 0x00000000u}, // 128 \x80
	{0x00000000u, 0x00000000u}, // 129 \x81
	{0x00000000u, 0x00000000u}, // 130 \x82
	{0x00000000u, 0x00000000u}, // 131 \x83
	{0x00000000u, 0x00000000u}, // 132 \x84
	{0x00000000u, 0x00000000u}, // 133 \x85
	{0x00000000u, 0x00000000u}, // 134 \x86
	{0x00000000u, 0x00000000u}, // 135 \x87
	{0x00000000u, 0x00000000u}, // 136 \x88
	{0x00000000u, 0x00000000u}, // 137 \x89
	{0x00000000u, 0x00000000u}, // 138 \x8A
	{0x00000000u, 0x00000000u}, // 139 \x8B
	{0x00000000u, 0x00000000u}, // 140 \x8C
	{0x00000000u, 0x00000000u}, // 141 \x8D
	{0x00000000u, 0x00000000u}, // 142 \x8E
	{0x00000000u, 0x00000000u}, // 143 \x8F
	{0x00000000u, 0x00000000u}, // 144 \x90
	{0x00000000u, 0x00000000u}, // 145 \x91
	{0x00000000u, 0x00000000u}, // 146 \x92
	{0x00000000u, 0x00000000u}, // 147 \x93
	{0x00000000u, 0x00000000u}, // 148 \x94
	{0x00000000u, 0x00000000u}, // 149 \x95
	{0x00000000u, 0x00000000u}, // 150 \x96
	{0x00000000u, 0x00000000u}, // 151 \x97
	{0x00000000u, 0x00000000u}, // 152 \x98
	{0x00000000u, 0x00000000u}, // 153 \x99
	{0x00000000u, 0x00000000u}, // 154 \x9A
	{0x00000000u, 0x00000000u}, // 155 \x9B
	{0x00000000u, 0x00000000u}, // 156 \x9C
	{0x00000000u, 0x00000000u}, // 157 \x9D
	{0x00000000u, 0x00000000u}, // 158 \x9E
	{0x00000000u, 0x00000000u}, // 159 \x9F
	{0x00000000u, 0x00000000u}, // 160 \xA0
	{0x00000000u, 0x00000000u}, // 161 \xA1
	{0x00000000u, 0x00000000u}, // 162 \xA2
	{0x00000000u, 0x00000000u}, // 163 \xA3
	{0x00000000u, 0x00000000u}, // 164 \xA4
	{0x00000000u, 0x00000000u}, // 165 \xA5
	{0x00000000u, 0x00000000u}, // 166 \xA6
	{0x00000000u, 0x00000000u}, // 167 \xA7
	{0x00000000u, 0x00000000u}, // 168 \xA8
	{0x00000000u, 0x00000000u}, // 169 \xA9
	{0x00000000u, 0x00000000u}, // 170 \xAA
	{0x00000000u, 0x00000000u}, // 171 \xAB
	{0x00000000u, 0x00000000u}, // 172 \xAC
	{0x00000000u, 0x00000000u}, // 173 \xAD
	{0x00000000u, 0x00000000u}, // 174 \xAE
	{0x00000000u, 0x00000000u}, // 175 \xAF
	{0x00000000u, 0x00000000u}, // 176 \xB0
	{0x00000000u, 0x00000000u}, // 177 \xB1
	{0x00000000u, 0x00000000u}, // 178 \xB2
	{0x00000000u, 0x00000000u}, // 179 \xB3
	{0x00000000u, 0x00000000u}, // 180 \xB4
	{0x00000000u, 0x00000000u}, // 181 \xB5
	{0x00000000u, 0x00000000u}, // 182 \xB6
	{0x00000000u, 0x00000000u}, // 183 \xB7
	{0x00000000u, 0x00000000u}, // 184 \xB8
	{0x00000000u, 0x00000000u}, // 185 \xB9
	{0x00000000u, 0x00000000u}, // 186 \xBA
	{0x00000000u, 0x00000000u}, // 187 \xBB
	{0x00000000u, 0x00000000u}, // 188 \xBC
	{0x00000000u, 0x00000000u}, // 189 \xBD
	{0x00000000u, 0x00000000u}, // 190 \xBE
	{0x00000000u, 0x00000000u}, // 191 \xBF
	{0x00000000u, 0x00000000u}, // 192 \xC0
	{0x00000000u, 0x00000000u}, // 193 \xC1
	{0x00000000u, 0x00000000u}, // 194 \xC2
	{0x00000000u, 0x00000000u}, // 195 \xC3
	{0x00000000u, 0x00000000u}, // 196 \xC4
	{0x00000000u, 0x00000000u}, // 197 \xC5
	{0x00000000u, 0x00000000u}, // 198 \xC6
	{0x00000000u, 0x00000000u}, // 199 \xC7
	{0x00000000u, 0x00000000u}, // 200 \xC8
	{0x00000000u, 0x00000000u}, // 201 \xC9
	{0x00000000u, 0x00000000u}, // 202 \xCA
	{0x00000000u, 0x00000000u}, // 203 \xCB
	{0x00000000u, 0x00000000u}, // 204 \xCC
	{0x00000000u, 0x00000000u}, // 205 \xCD
	{0x00000000u, 0x00000000u}, // 206 \xCE
	{0x00000000u, 0x00000000u}, // 207 \xCF
	{0x00000000u, 0x00000000u}, // 208 \xD0
	{0x00000000u, 0x00000000u}, // 209 \xD1
	{0x00000000u, 0x00000000u}, // 210 \xD2
	{0x00000000u, 0x00000000u}, // 211 \xD3
	{0x00000000u, 0x00000000u}, // 212 \xD4
	{0x00000000u, 0x00000000u}, // 213 \xD5
	{0x00000000u, 0x00000000u}, // 214 \xD6
	{0x00000000u, 0x00000000u}, // 215 \xD7
	{0x00000000u, 0x00000000u}, // 216 \xD8
	{0x00000000u, 0x00000000u}, // 217 \xD9
	{0x00000000u, 0x00000000u}, // 218 \xDA
	{0x00000000u, 0x00000000u}, // 219 \xDB
	{0x00000000u, 0x00000000u}, // 220 \xDC
	{0x00000000u, 0x00000000u}, // 221 \xDD
	{0x00000000u, 0x00000000u}, // 222 \xDE
	{0x00000000u, 0x00000000u}, // 223 \xDF
	{0x00000000u, 0x00000000u}, // 224 \xE0
	{0x00000000u, 0x00000000u}, // 225 \xE1
	{0x00000000u, 0x00000000u}, // 226 \xE2
	{0x00000000u, 0x00000000u}, // 227 \xE3
	{0x00000000u, 0x00000000u}, // 228 \xE4
	{0x00000000u, 0x00000000u}, // 229 \xE5
	{0x00000000u, 0x00000000u}, // 230 \xE6
	{0x00000000u, 0x00000000u}, // 231 \xE7
	{0x00000000u, 0x00000000u}, // 232 \xE8
	{0x00000000u, 0x00000000u}, // 233 \xE9
	{0x00000000u, 0x00000000u}, // 234 \xEA
	{0x00000000u, 0x00000000u}, // 235 \xEB
	{0x00000000u, 0x00000000u}, // 236 \xEC
	{0x00000000u, 0x00000000u}, // 237 \xED
	{0x00000000u, 0x00000000u}, // 238 \xEE
	{0x00000000u, 0x00000000u}, // 239 \xEF
	{0x00000000u, 0x00000000u}, // 240 \xF0
	{0x00000000u, 0x00000000u}, // 241 \xF1
	{0x00000000u, 0x00000000u}, // 242 \xF2
	{0x00000000u, 0x00000000u}, // 243 \xF3
	{0x00000000u, 0x00000000u}, // 244 \xF4
	{0x00000000u, 0x00000000u}, // 245 \xF5
	{0x00000000u, 0x00000000u}, // 246 \xF6
	{0x00000000u, 0x00000000u}, // 247 \xF7
	{0x00000000u, 0x00000000u}, // 248 \xF8
	{0x00000000u, 0x00000000u}, // 249 \xF9
	{0x00000000u, 0x00000000u}, // 250 \xFA
	{0x00000000u, 0x00000000u}, // 251 \xFB
	{0x00000000u, 0x00000000u}, // 252 \xFC
	{0x00000000u, 0x00000000u}, // 253 \xFD
	{0x00000000u, 0x00000000u}, // 254 \xFE
	{0x00000000u, 0x00000000u}, // 255 \xFF
};

namespace
{
	// Only the first Queued[n] entries of list n count; what lies beyond them is left over from
	// earlier frames.
	FDebugTextEntry Lists[2][DEBUG_TEXT_ENTRIES];
	// Raised only after the entry below it is written, so a reader that acquires the count finds
	// the entries under it complete.
	std::atomic<INT> Queued[2];
	// The list that DebugPrint fills and OnDraw empties, 0 or 1.
	std::atomic<INT> Current{0};

	// The display as the graphics library reports it.
	std::atomic<INT> PixelFormat{DISPLAY_PSM_5650};
	// Exclusive limits in pixels: a glyph's last column and row must stay below them.
	std::atomic<INT> WidthLimit{DISPLAY_WIDTH};
	std::atomic<INT> HeightLimit{DISPLAY_HEIGHT};
	// In bytes from GraphicsStart to the buffer's first pixel.
	std::atomic<DWORD> BufferOffset{0};
	// In pixels, not bytes: OnDraw multiplies by the pixel size after adding the column. With a
	// stride of 512 and two bytes a pixel, pixel (3, 2) lies (3 + 1024) * 2 = 2054 bytes into the
	// buffer.
	std::atomic<INT> BufferStride{512};
	DWORD GraphicsStart = 0;
	// True while the callbacks are registered.
	std::atomic<bool> Initialised{false};

	// Colour must already be in the buffer's format. A wide pixel goes out low half first, so
	// 0x11223344 is stored as 0x3344 and then 0x1122.
	void StorePixel(DWORD Address, DWORD Colour, bool Wide)
	{
		// Through the uncached mapping, as 16-bit stores.
		_WORD* P = (_WORD*)PlatformPtr(Address | UNCACHED_ALIAS_BIT);
		P[0] = (_WORD)Colour;
		// In a 16-bit format the second half would land on the pixel to the right.
		if (Wide)
			P[1] = (_WORD)(Colour >> 16);
	}

	// Draws the current list into the buffer described by the last OnFormat and OnBuffer calls,
	// then empties it. An entry that fails a check is skipped whole and is gone with the rest; it
	// is not kept for a later frame.
	void OnDraw()
	{
		// The index is read once, so the entries drawn and the count cleared at the end belong to
		// the same list.
		INT List = Current.load();
		INT Count = Queued[List].load(std::memory_order_acquire);
		if (Count <= 0)
			return;
		INT Format = PixelFormat.load();
		INT Width = WidthLimit.load(), Height = HeightLimit.load();
		INT Stride = BufferStride.load();
		DWORD Base = GraphicsStart + BufferOffset.load();
		// Every format other than 8888 is handled as two bytes a pixel.
		bool Wide = Format == DISPLAY_PSM_8888;
		DWORD PixelSize = Wide ? 4 : 2;
		for (INT i = 0; i < Count && i < DEBUG_TEXT_ENTRIES; i++)
		{
			const FDebugTextEntry& E = Lists[List][i];
			// Glyphs are never clipped, only dropped: with a width of 480 a glyph at X 472 ends in
			// column 479 and is drawn, while one at 473 is left out.
			if (E.X < 0 || E.Y < 0 || E.X + 7 >= Width || E.Y + 7 >= Height)
				continue;
			// Keeps the font lookup inside the table whatever the entry holds.
			if (E.Glyph < 0 || E.Glyph >= DEBUG_GLYPH_LIMIT)
				continue;
			// The whole glyph must lie in graphics memory.
			uint64_t Last = (uint64_t)Base + ((uint64_t)(E.X + 7) + (uint64_t)Stride * (uint64_t)(E.Y + 7)) * PixelSize;
			// Last is the address of the glyph's bottom right pixel, so that pixel's own size is
			// added to get the end. The sum is made in 64 bits because a 32-bit one could wrap
			// round and pass the test.
			if (Base < EDRAM_BASE || Last + PixelSize > (uint64_t)EDRAM_BASE + EDRAM_SIZE)
				continue;
			for (INT Row = 0; Row < 8; Row++)
			{
				// Row 5, for example, takes word 1 (5 >> 2) shifted down by 8 bits ((5 & 3) * 8).
				DWORD Bits = (DebugFont[E.Glyph][Row >> 2] >> ((Row & 3) * 8)) & 0xFF;
				// Shifting brings the next column's pixel into bit 0, and the loop ends early once
				// no set pixels remain in the row. Clear bits store nothing, so the picture shows
				// through behind the text.
				for (INT Col = 0; Bits && Col < 8; Col++, Bits >>= 1)
				{
					if (Bits & 1)
						StorePixel(Base + (DWORD)((E.X + Col) + Stride * (E.Y + Row)) * PixelSize, E.Colour, Wide);
				}
			}
		}
		// Emptied only after the last entry has been read, since a lower count lets DebugPrint
		// write over the entries from the start.
		Queued[List].store(0, std::memory_order_release);
	}

	// The exclusive or turns 0 into 1 and 1 into 0. The list left behind was emptied by OnDraw, so
	// it is ready to fill when its turn comes again.
	void OnSwap()
	{
		Current.store(Current.load() ^ 1);
	}

	// The format decides both how DebugPrint packs colours and how many bytes OnDraw stores for
	// each pixel.
	void OnFormat(int Format, int Width, int Height)
	{
		PixelFormat.store(Format);
		WidthLimit.store(Width);
		HeightLimit.store(Height);
	}

	void OnBuffer(uint32_t Offset, int Stride)
	{
		BufferOffset.store(Offset);
		BufferStride.store(Stride);
	}

	// The library is handed this table's address, so it has static storage and outlives every call
	// that registers it.
	const FGfxSwapCallbacks Callbacks = {OnDraw, OnSwap, OnFormat, OnBuffer};
}

void DebugPrint(INT X, INT Y, DWORD Colour, const TCHAR* Text)
{
	// Registration waits for the first call, so a run that prints nothing never hooks the buffer
	// swap. It happens even when Text is null.
	if (!Initialised.load())
	{
		GraphicsStart = EDRAM_BASE;
		Current.store(0);
		PlatformGfxSetSwapCallbacks(&Callbacks);
		Initialised.store(true);
	}
	INT List = Current.load();
	// Starting from the present count makes several calls in one frame add to the same list.
	INT Count = Queued[List].load(std::memory_order_acquire);
	if (Count >= DEBUG_TEXT_ENTRIES || !Text)
		return;
	// Converted once for the whole text, so that OnDraw can store the value as it is.
	DWORD Pixel = PlatformGfxPackColour(Colour, PixelFormat.load());
	INT PenX = X;
	for (const TCHAR* P = Text; *P && Count < DEBUG_TEXT_ENTRIES; P++)
	{
		BYTE Code = (BYTE)*P;
		if (Code == '\n')
		{
			Y += 8;
			PenX = X;
			continue;
		}
		// Glyph indices are kept as signed bytes: only codes 32 to 159 select a glyph.
		INT Glyph = (INT)(SBYTE)(BYTE)(Code - 32);
		// Code 32 gives 0 and 159 gives 127, while 160 gives 128, which is -128 as a signed byte.
		// Codes below 32 wrap round to negative values too: a tab, 9, gives -23.
		if (Glyph >= 0)
		{
			// Positions are not checked here: text off the screen still uses up entries and is
			// skipped when drawn.
			Lists[List][Count] = FDebugTextEntry{PenX, Y, Pixel, Glyph};
			Count++;
			Queued[List].store(Count, std::memory_order_release);
		}
		// Skipped characters advance the pen as well: "A", a tab and "B" printed at X 10 put the B
		// at 26 with only two entries queued.
		PenX += 8;
	}
}

// Falls to 0 once OnDraw has run, and after a swap it speaks of the other list.
INT DebugTextQueued()
{
	return Queued[Current.load()].load();
}

// Puts the state back to its starting values, so that the next DebugPrint registers the callbacks
// afresh.
void ResetDebugTextOverlay()
{
	// The callbacks are withdrawn before the state they read is cleared.
	if (Initialised.load())
		PlatformGfxSetSwapCallbacks(nullptr);
	Initialised.store(false);
	Queued[0].store(0);
	Queued[1].store(0);
	Current.store(0);
	PixelFormat.store(DISPLAY_PSM_5650);
	WidthLimit.store(DISPLAY_WIDTH);
	HeightLimit.store(DISPLAY_HEIGHT);
	BufferOffset.store(0);
	BufferStride.store(512);
}
