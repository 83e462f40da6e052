#pragma once
#include <cstdint>

struct FGeState;

// The block transfer TRXKICK starts: a rectangle of 2- or 4-byte pixels
// (TRXKICK bit 0) of TRXSIZE from TRXSPOS in the source buffer (TRXSBP,
// TRXSBW: its stride in pixels in bits 0..15, address bits 24..31 in bits
// 16..23) to TRXDPOS in the destination buffer (TRXDBP, TRXDBW). Rows are
// copied from the top; a row that does not lie wholly in mapped memory,
// at either end, is skipped. Answers the 28-bit address range written
// ([*First, *End), empty when nothing was).
void PlatformGeBlockTransfer(const FGeState& State, uint32_t* First, uint32_t* End);
