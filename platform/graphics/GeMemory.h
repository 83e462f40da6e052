#pragma once
#include <cstdint>

// What the graphics engine may read: its addresses are 28-bit physical
// (the uncached alias of graphics memory folds onto graphics memory), and
// only the mapped regions answer: the scratchpad, graphics memory, the
// volatile block (while the game holds it) and the user partition.

constexpr uint32_t GE_ADDRESS_MASK = 0x0FFFFFFFu;

// An address given in two registers: the low 24 bits in one's argument, the
// high byte in bits 16..23 of the other's (a buffer width or high pointer).
constexpr uint32_t GeSplitAddress(uint32_t Low, uint32_t High)
{
	return (((High & 0xFF0000u) << 8) | (Low & 0xFFFFFFu)) & GE_ADDRESS_MASK;
}

// The host bytes of Size bytes at Address (masked to 28 bits) when they lie
// wholly inside one mapped region; null otherwise.
const uint8_t* PlatformGeBytes(uint32_t Address, uint32_t Size);
