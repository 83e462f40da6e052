/*
 * Builds a RIFF WAVE image in memory from a filled FSndAtracContainer and computes where its data
 * size word lands. Both functions derive the layout from the same fields, so a change to one needs
 * the other.
 */
#include "devkit/sound/SndAtracContainerWriter.h"

#include "devkit/sound/SndDataWriter.h"

namespace
{
	void Tag(std::vector<BYTE>& Out, const char* Four)
	{
		for (INT i = 0; i < 4; i++)
			Out.push_back((BYTE)Four[i]);
	}
}

size_t SndAtracDataSizeOffset(const FSndAtracContainer& C)
{
	// With 34 codec bytes and a fact chunk: 12 + 8 + 52 + 0 + 16 + 4 = 92; the first frame follows
	// at 96.
	const size_t Format = 18 + C.CodecData.size();
	return 12 + 8 + Format + (Format & 1) + (C.FactChunk ? 16 : 0) + 4;
}

std::vector<BYTE> SndWriteAtracContainer(const FSndAtracContainer& C)
{
	std::vector<BYTE> Out;
	Tag(Out, "RIFF");
	SndPut32(Out, 0);
	Tag(Out, "WAVE");
	const DWORD Format = 18 + (DWORD)C.CodecData.size();
	Tag(Out, "fmt ");
	SndPut32(Out, Format);
	SndPut16(Out, 0xFFFE);
	SndPut16(Out, (DWORD)C.Channels);
	SndPut32(Out, 44100);
	SndPut32(Out, (DWORD)(C.BlockAlign * 44100 / 2048));
	SndPut16(Out, (DWORD)C.BlockAlign);
	SndPut16(Out, 0);
	SndPut16(Out, (DWORD)C.CodecData.size());
	Out.insert(Out.end(), C.CodecData.begin(), C.CodecData.end());
	// RIFF chunks start on even offsets; the pad is not counted in Format.
	if (Format & 1)
		Out.push_back(0);
	if (C.FactChunk)
	{
		Tag(Out, "fact");
		SndPut32(Out, 8);
		SndPut32(Out, (DWORD)(C.Frames.size() * 2048));
		SndPut32(Out, 0);
	}
	Tag(Out, "data");
	DWORD Bytes = 0;
	for (const std::vector<BYTE>& F : C.Frames)
		Bytes += (DWORD)F.size();
	SndPut32(Out, Bytes);
	for (const std::vector<BYTE>& F : C.Frames)
		Out.insert(Out.end(), F.begin(), F.end());
	// Known only now, so it is patched over the zero written at offset 4.
	const DWORD Riff = (DWORD)Out.size() - 8;
	for (INT i = 0; i < 4; i++)
		Out[4 + i] = (BYTE)(Riff >> (8 * i));
	return Out;
}
