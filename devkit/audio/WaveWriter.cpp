/*
 * Builds a wave file in memory from front to back, each number low byte first whatever the
 * machine's byte order. Sizes are computed up front, so nothing is patched afterwards.
 */
#include "devkit/audio/WaveWriter.h"

#include <cstring>

namespace
{
	void Put(TArray<BYTE>& Out, const void* Bytes, INT Count)
	{
		const INT At = Out.Add(Count);
		memcpy(Out.GetData() + At, Bytes, (size_t)Count);
	}
	void PutDword(TArray<BYTE>& Out, DWORD Value)
	{
		const BYTE B[4] = {(BYTE)Value, (BYTE)(Value >> 8), (BYTE)(Value >> 16), (BYTE)(Value >> 24)};
		Put(Out, B, 4);
	}
	void PutWord(TArray<BYTE>& Out, _WORD Value)
	{
		const BYTE B[2] = {(BYTE)Value, (BYTE)(Value >> 8)};
		Put(Out, B, 2);
	}
}

TArray<BYTE> WriteWaveBytes(INT Channels, INT BitsPerSample, INT SampleRate, INT DataBytes)
{
	TArray<BYTE> Out;
	const INT Padded = DataBytes + (DataBytes & 1);
	const INT BlockAlign = Channels * BitsPerSample / 8;
	Put(Out, "RIFF", 4);
	// Counts what follows this field: 3 data bytes pad to 4, giving 40.
	PutDword(Out, (DWORD)(4 + 8 + 16 + 8 + Padded));
	Put(Out, "WAVE", 4);
	Put(Out, "fmt ", 4);
	PutDword(Out, 16);
	PutWord(Out, 1);
	PutWord(Out, (_WORD)Channels);
	PutDword(Out, (DWORD)SampleRate);
	PutDword(Out, (DWORD)(SampleRate * BlockAlign));
	PutWord(Out, (_WORD)BlockAlign);
	PutWord(Out, (_WORD)BitsPerSample);
	Put(Out, "data", 4);
	// The unpadded count, which keeps the pad byte out of the samples.
	PutDword(Out, (DWORD)DataBytes);
	const INT At = Out.Add(Padded);
	// The ramp wraps to 0 after 255.
	for (INT i = 0; i < Padded; i++)
		Out[At + i] = i < DataBytes ? (BYTE)i : 0;
	return Out;
}
