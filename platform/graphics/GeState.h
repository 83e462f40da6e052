#pragma once
#include <cstdint>

// The graphics engine's register state as a display list leaves it. Every
// command's last argument is kept in Regs (indexed by command number); the
// matrices, which are loaded one element per command, are kept decoded, as
// are the addresses that take BASE and OFFSET into account.

struct FGeState
{
	uint32_t Regs[256];
	// 4x3 matrices are four groups of three (the last group is the
	// translation); the projection is four groups of four.
	float World[12];
	float View[12];
	float Proj[16];
	float TexMatrix[12];
	float Bones[8 * 12];
	float MorphWeights[8];
	// Next element each matrix upload writes.
	uint32_t WorldIndex, ViewIndex, ProjIndex, TexIndex, BoneIndex;
	uint32_t VertexAddr; // 28-bit, from VADDR
	uint32_t IndexAddr;  // 28-bit, from IADDR
	uint32_t OffsetAddr; // from OFFSET or ORIGIN, added to BASE-relative addresses
	bool BoxOutside;     // result of the last bounding-box test
	// Changes whenever a register other than a draw's or an address's
	// does (and with every reset, never to an earlier value): while it
	// stays, what was decoded from the registers stands.
	uint64_t Revision;
	// The CLUT memory as the CLOADs left it.
	uint8_t Clut[1024];
	// A number each CLOAD gives the contents it leaves, never given twice
	// in a run: two states with the same nonzero number hold the same CLUT.
	// 0 (a state never loaded, or written some other way) says nothing.
	uint64_t ClutLoad;
};

// Identity matrices, morph weight 1 for the first copy, texture scale 1,
// everything else 0; a new revision.
void PlatformGeResetState(FGeState* State);

// A float argument (the register's 24 bits as the top of an IEEE single).
float PlatformGeRegFloat(const FGeState& State, uint32_t Command);
// An RGB argument as three values 0..1.
void PlatformGeRegColour(const FGeState& State, uint32_t Command, float* Rgb);
// Bit 0 of the command's argument.
inline bool PlatformGeRegOn(const FGeState& State, uint32_t Command)
{
	return (State.Regs[Command & 0xFF] & 1) != 0;
}
// Log2 of a texture level's width (Shift 0) or height (Shift 8) as the
// engine uses it: the TSIZE nibble, at most 9 (512 texels).
uint32_t PlatformGeTextureLog2(const FGeState& State, int Level, int Shift);
// A BASE-relative address (VADDR, IADDR, JUMP, BJUMP, CALL), 28 bits.
uint32_t PlatformGeRelativeAddr(const FGeState& State, uint32_t Argument);
