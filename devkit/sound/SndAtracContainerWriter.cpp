#include "devkit/sound/SndAtracContainerWriter.h"

namespace
{
	void Put32(std::vector<BYTE>& Out, DWORD Word)
	{
		for (INT Shift = 0; Shift < 32; Shift += 8)
			Out.push_back((BYTE)(Word >> Shift));
	}

	void Put16(std::vector<BYTE>& Out, DWORD Half)
	{
		Out.push_back((BYTE)Half);
		Out.push_back((BYTE)(Half >> 8));
	}

	void Tag(std::vector<BYTE>& Out, const char* Four)
	{
		Out.insert(Out.end(), Four, Four + 4);
	}
}

size_t SndAtracDataSizeOffset(const FSndAtracContainer& C)
{
	const size_t Format = 18 + C.CodecData.size();
	return 12 + 8 + Format + (Format & 1) + (C.FactChunk ? 16 : 0) + 4;
}

std::vector<BYTE> SndWriteAtracContainer(const FSndAtracContainer& C)
{
	std::vector<BYTE> Out;
	Tag(Out, "RIFF");
	Put32(Out, 0);
	Tag(Out, "WAVE");
	const DWORD Format = 18 + (DWORD)C.CodecData.size();
	Tag(Out, "fmt ");
	Put32(Out, Format);
	Put16(Out, 0xFFFE);
	Put16(Out, (DWORD)C.Channels);
	Put32(Out, 44100);
	Put32(Out, (DWORD)(C.BlockAlign * 44100 / 2048));
	Put16(Out, (DWORD)C.BlockAlign);
	Put16(Out, 0);
	Put16(Out, (DWORD)C.CodecData.size());
	Out.insert(Out.end(), C.CodecData.begin(), C.CodecData.end());
	if (Format & 1)
		Out.push_back(0);
	if (C.FactChunk)
	{
		Tag(Out, "fact");
		Put32(Out, 8);
		Put32(Out, (DWORD)(C.Frames.size() * 2048));
		Put32(Out, 0);
	}
	Tag(Out, "data");
	DWORD Bytes = 0;
	for (const std::vector<BYTE>& F : C.Frames)
		Bytes += (DWORD)F.size();
	Put32(Out, Bytes);
	for (const std::vector<BYTE>& F : C.Frames)
		Out.insert(Out.end(), F.begin(), F.end());
	const DWORD Riff = (DWORD)Out.size() - 8;
	for (INT i = 0; i < 4; i++)
		Out[4 + i] = (BYTE)(Riff >> (8 * i));
	return Out;
}
