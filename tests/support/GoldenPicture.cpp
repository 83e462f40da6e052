/*
 * Decodes a kept PNG and compares it with pixels in memory, or rewrites the kept file instead.
 * CompareFrameWithGolden converts a display frame to RGB and passes it to
 * CompareWithGoldenPicture, which reads the kept picture through ReadGoldenPng. A mismatch in
 * bytes leads to a per-pixel count and a difference picture.
 */
#include "tests/support/GoldenPicture.h"
#include "platform/Display.h"
#include "platform/RawDeflate.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
	// The casts come before the shifts, so a high first byte cannot reach an int's sign bit. The
	// bytes 0, 0, 1, 224 give 256 + 224 = 480.
	uint32_t GoldenBigEndian(const uint8_t* P)
	{
		return (uint32_t)P[0] << 24 | (uint32_t)P[1] << 16 | (uint32_t)P[2] << 8 | P[3];
	}

	// Picks the neighbour nearest to A + B - C, ties going to A, then B, as PNG demands. With A
	// 10, B 20 and C 12 the estimate is 18, the distances are 8, 2 and 6, and B wins.
	int GoldenPaeth(int A, int B, int C)
	{
		const int P = A + B - C, Pa = std::abs(P - A), Pb = std::abs(P - B), Pc = std::abs(P - C);
		return (Pa <= Pb && Pa <= Pc) ? A : (Pb <= Pc ? B : C);
	}
} // namespace

bool ReadGoldenPng(const std::string& Path, int Width, int Height, std::vector<uint8_t>* Rgb)
{
	FILE* F = fopen(Path.c_str(), "rb");
	if (!F)
		return false;
	std::vector<uint8_t> File;
	uint8_t Buf[4096];
	for (size_t N; (N = fread(Buf, 1, sizeof(Buf), F)) > 0;)
		File.insert(File.end(), Buf, Buf + N);
	fclose(F);
	std::vector<uint8_t> Zlib;
	// Chunks begin after the 8-byte PNG signature.
	size_t At = 8;
	while (At + 12 <= File.size())
	{
		const uint32_t Size = GoldenBigEndian(&File[At]);
		// The loop condition keeps this subtraction from wrapping. The 12 bytes are the chunk's
		// length, type and checksum around its body.
		if (Size > File.size() - At - 12)
			return false;
		const uint8_t* Type = &File[At + 4];
		const uint8_t* Body = &File[At + 8];
		if (!memcmp(Type, "IHDR", 4) && ((int)GoldenBigEndian(Body) != Width || (int)GoldenBigEndian(Body + 4) != Height || Body[8] != 8 || Body[9] != 2))
			return false;
		// The picture data may be split over several IDAT chunks, which form one stream only when
		// joined.
		if (!memcmp(Type, "IDAT", 4))
			Zlib.insert(Zlib.end(), Body, Body + Size);
		At += 12 + Size;
	}
	const size_t Row = (size_t)Width * 3;
	std::vector<uint8_t> Raw((Row + 1) * Height);
	// Skips the two zlib header bytes, as the inflater takes raw deflate data. Each row has a
	// filter byte in front, so 480 x 272 must give 1441 * 272 = 391952 bytes exactly.
	if (Zlib.size() < 2 || PlatformRawInflate(Raw.data(), (uint32_t)Raw.size(), Zlib.data() + 2, (uint32_t)Zlib.size() - 2) != (int)Raw.size())
		return false;
	Rgb->assign(Row * Height, 0);
	for (int y = 0; y < Height; y++)
	{
		const uint8_t Filter = Raw[y * (Row + 1)];
		const uint8_t* In = &Raw[y * (Row + 1) + 1];
		uint8_t* Out = &(*Rgb)[y * Row];
		const uint8_t* Up = y ? Out - Row : nullptr;
		// A row without a filter (as the frame files are written) is its
		// bytes; the loop below takes them one at a time, at -O0.
		if (Filter == 0)
		{
			memcpy(Out, In, Row);
			continue;
		}
		for (size_t i = 0; i < Row; i++)
		{
			// Neighbours come from decoded output, not from In, so rows must go top down and bytes
			// left to right. Outside the picture they count as 0.
			const int A = i >= 3 ? Out[i - 3] : 0, B = Up ? Up[i] : 0, C = (Up && i >= 3) ? Up[i - 3] : 0;
			int Predict = 0;
			if (Filter == 1)
				Predict = A;
			else if (Filter == 2)
				Predict = B;
			else if (Filter == 3)
				Predict = (A + B) / 2;
			else if (Filter == 4)
				Predict = GoldenPaeth(A, B, C);
			// The sum wraps at 256: 250 + 10 is stored as 4.
			Out[i] = (uint8_t)(In[i] + Predict);
		}
	}
	return true;
}

void CompareWithGoldenPicture(const std::string& KeptDir, const std::string& OutDir, const char* Name, const std::vector<uint8_t>& Rgb, int Width, int Height)
{
	const std::string Kept = KeptDir + "/" + Name + ".png";
	const char* Update = getenv("QOR_GOLDEN_UPDATE");
	if (Update && !strcmp(Update, "1"))
	{
		ASSERT_TRUE(PlatformWritePng(Kept.c_str(), Rgb.data(), Width, Height));
		return;
	}
	std::vector<uint8_t> Want;
	ASSERT_TRUE(ReadGoldenPng(Kept, Width, Height, &Want)) << Kept;
	ASSERT_EQ(Want.size(), Rgb.size());
	// The same pixels: nothing to count (the loop below walks them one at
	// a time, at -O0).
	if (Rgb.empty() || memcmp(Rgb.data(), Want.data(), Rgb.size()) == 0)
		return;
	size_t Changed = 0;
	std::vector<uint8_t> Diff(Rgb.size(), 0);
	for (size_t i = 0; i + 3 <= Rgb.size(); i += 3)
	{
		if (memcmp(&Rgb[i], &Want[i], 3) == 0)
			continue;
		Changed++;
		// Unchanged pixels stay black. In a changed pixel an equal channel gets 64, a difference
		// of 1 gets 68, and 48 or more is capped at 255.
		for (int c = 0; c < 3; c++)
			Diff[i + c] = (uint8_t)std::min(255, 64 + 4 * std::abs(Rgb[i + c] - Want[i + c]));
	}
	if (Changed)
	{
		const std::string Out = OutDir + "/" + Name + ".diff.png";
		PlatformWritePng(Out.c_str(), Diff.data(), Width, Height);
		ADD_FAILURE() << Changed << " pixels differ from " << Kept << "; differences in " << Out;
	}
}

void CompareFrameWithGolden(uint32_t Frame, const char* Dir, const char* OutDir, const char* Name)
{
	std::vector<uint8_t> Got((size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
	PlatformDisplayFrameToRgb({Frame, 512, DISPLAY_PSM_5650}, Got.data());
	CompareWithGoldenPicture(Dir, OutDir, Name, Got, DISPLAY_WIDTH, DISPLAY_HEIGHT);
}
