#pragma once
// The checks the subtitle fuzz target runs on one input; the corpus replay
// test runs the same ones. An input is a subtitle text, a zero byte, then
// a glyph map (no zero byte: the glyph map is empty). Both are parsed as
// the readers leave them (the file and two zero bytes), then the entries
// are played through on the subtitle clock and each shown one is drawn
// into a frame buffer. The texts, the texture and the frame are exact-sized
// host blocks, so that any read or write past them is caught.
#include "launch/client/Subtitles.h"
#include "platform/Display.h"

#include <cstring>
#include <vector>

// Null when every check holds, else what broke.
inline const char* RunSubtitleFuzzInput(const uint8_t* Bytes, size_t Size)
{
	const uint8_t* Split = (const uint8_t*)memchr(Bytes, 0, Size);
	const size_t TextSize = Split ? (size_t)(Split - Bytes) : Size;
	std::vector<TCHAR> Text(Bytes, Bytes + TextSize);
	Text.push_back(0);
	Text.push_back(0);
	std::vector<TCHAR> Map;
	if (Split)
		Map.assign(Split + 1, Bytes + Size);
	Map.push_back(0);
	Map.push_back(0);
	// The texture and the frame stay from one input to the next (their
	// contents do not matter, their sizes do).
	static std::vector<BYTE> Texture, Frame;
	if (Texture.empty())
	{
		Texture.resize(SUBTITLE_TEXTURE_BYTES);
		for (size_t i = 0; i < Texture.size(); i++)
			Texture[i] = (BYTE)(i * 7);
		Frame.assign((size_t)512 * DISPLAY_HEIGHT * 4, 100);
	}

	SubtitleManagerPreRendered S;
	S.Init();
	S.SubtitleText = Text.data();
	S.GlyphMapText = Map.data();
	S.Texture = Texture.data();
	S.ParseSubtitles();
	S.ParseGlyphMap();

	const char* Fault = nullptr;
	if (S.EntryCount < 0 || (size_t)S.EntryCount > TextSize / 15 || (S.EntryCount > 0 && (!S.Entries || !S.Positions)))
		Fault = "an entry count the text cannot hold";
	if (!Fault && (S.GlyphCount < 0 || (size_t)S.GlyphCount > Map.size() / 17 || (S.GlyphCount > 0 && !S.Glyphs)))
		Fault = "a glyph count the map cannot hold";
	for (INT i = 0; !Fault && i < S.EntryCount; i++)
	{
		const TCHAR* T = S.Entries[i].Text;
		if (T && (T < Text.data() || T >= Text.data() + Text.size()))
			Fault = "an entry's text outside the subtitle text";
		if (S.Positions[i].X < 0 || S.Positions[i].X > 999 || S.Positions[i].Y < 0 || S.Positions[i].Y > 999)
			Fault = "a position that is not three digits";
	}
	for (INT i = 0; !Fault && i < S.GlyphCount; i++)
	{
		const FSubtitleGlyph& G = S.Glyphs[i];
		if (G.U < 0 || G.U > 999 || G.V < 0 || G.V > 999 || G.Width < 0 || G.Width > 999 || G.Height < 0 || G.Height > 999)
			Fault = "a glyph that is not four three-digit numbers";
	}

	// The clock: start, then into each entry and past its end (an entry
	// that ends before it starts holds the rest back, as in the player).
	if (!Fault)
	{
		S.Update(0);
		S.Draw(Frame.data(), 512);
		for (INT Steps = 0; Steps < 16 && S.CurrentEntry < S.EntryCount; Steps++)
		{
			const INT Before = S.CurrentEntry;
			const FSubtitleEntry E = S.Entries[S.CurrentEntry];
			S.Paused = (BYTE)(Steps % 5 == 4);
			S.Update(E.StartMs + 1 + S.TotalPausedMs);
			S.Draw(Frame.data(), 512);
			S.Paused = 0;
			S.Update(E.EndMs + 1 + S.TotalPausedMs);
			if (S.CurrentEntry < Before || S.CurrentEntry > Before + 1)
			{
				Fault = "the clock skipped entries";
				break;
			}
			if (S.CurrentEntry == Before && Steps > 2 * S.EntryCount)
				break;
		}
	}

	// What is the caller's goes back to the caller.
	S.SubtitleText = nullptr;
	S.GlyphMapText = nullptr;
	S.Texture = nullptr;
	S.Free();
	return Fault;
}
