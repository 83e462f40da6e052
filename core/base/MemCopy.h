#pragma once
#include "core/base/Types.h"

// Block copies: aligned 16-byte multiples go through DMA from a measured
// size on, word-aligned blocks a word at a time.

extern INT MemCopyDmaThreshold; // copies of at least this many bytes use DMA

void MemCopy(void* Dest, const void* Src, INT Count);
void MemMove(void* Dest, const void* Src, INT Count);
void NoOpCheck();

// Measures the size from which a 16-byte aligned copy goes faster through
// DMA and sets MemCopyDmaThreshold (2147483647 when DMA never wins).
void CalibrateMemCopyDma();
