#pragma once
#include <cstdint>

// What the graphics engine may read: its addresses are 28-bit physical
// (the uncached alias of graphics memory folds onto graphics memory), and
// only the mapped regions answer: the scratchpad, graphics memory, the
// volatile block (while the game holds it) and the user partition.

constexpr uint32_t GE_ADDRESS_MASK = 0x0FFFFFFFu;

// The host bytes of Size bytes at Address (masked to 28 bits) when they lie
// wholly inside one mapped region; null otherwise.
const uint8_t* PlatformGeBytes(uint32_t Address, uint32_t Size);
