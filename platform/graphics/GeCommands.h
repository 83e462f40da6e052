#pragma once

#include <bit>
#include <cstdint>

// The graphics engine's command words. A word holds the command number in
// bits 24..31 and a 24-bit argument below it. Numbers are the console's
// own (display lists recorded into files keep them), listed once in
// GeCommands.inc.

enum EGeCommand : uint32_t
{
#define GE_COMMAND(Number, Name) GE_CMD_##Name = Number,
#include "platform/graphics/GeCommands.inc"
};

// The command's name ("PRIM"), or null for a number the engine does not
// define.
const char* GeCommandName(uint32_t Command);

constexpr uint32_t GeWord(uint32_t Command, uint32_t Argument)
{
	return ((Command & 0xFF) << 24) | (Argument & 0xFFFFFF);
}

constexpr uint32_t GeWordCommand(uint32_t Word)
{
	return Word >> 24;
}

constexpr uint32_t GeWordArgument(uint32_t Word)
{
	return Word & 0xFFFFFF;
}

// Float arguments keep the top 24 bits of the IEEE single (sign, exponent
// and the upper 15 mantissa bits); the low 8 mantissa bits are dropped.
constexpr uint32_t GeFloat24(float Value)
{
	return std::bit_cast<uint32_t>(Value) >> 8;
}

constexpr float GeFloatFromArgument(uint32_t Argument)
{
	return std::bit_cast<float>((Argument & 0xFFFFFF) << 8);
}

// Addresses reach the engine in two parts: BASE carries bits 24..27 in its
// bits 16..19, the pointer command (VADDR, IADDR, JUMP, BJUMP, CALL) the
// low 24 bits.
constexpr uint32_t GeBaseArgument(uint32_t Address)
{
	return ((Address >> 24) & 0xF) << 16;
}

constexpr uint32_t GeAddressFromBase(uint32_t BaseArgument, uint32_t PointerArgument)
{
	return ((BaseArgument & 0x0F0000) << 8) | (PointerArgument & 0xFFFFFF);
}
