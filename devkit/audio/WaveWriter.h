#pragma once
#include "core/containers/Array.h"

// RIFF WAVE bytes in the plain PCM layout: "RIFF", the size, "WAVE", a
// 16-byte "fmt " chunk and a "data" chunk of DataBytes bytes (a simple
// ramp), padded to an even size.
TArray<BYTE> WriteWaveBytes(INT Channels, INT BitsPerSample, INT SampleRate, INT DataBytes);
